#pragma once
// A saved document opened and laid out as the program opens it for editing: the document's
// operation object drives its caret, which stands at the given offset of the first line.
#include <filesystem>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "tests/layout/LayoutFixture.h"

namespace editing_test {

inline KVKivOp* OpenForEditing(layout_test::Layout& l, const std::filesystem::path& path, int offset = 0)
{
    if (!l.doc.OnOpenDocument(CString::FromUtf8(path.string())))
        return nullptr;
    KVKivOp* op = l.doc.m_kivOp.get();
    op->m_caret = l.doc.GetCaret();
    op->m_document = &l.doc;
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = op;
    caret->SetPos(l.First(), offset, caret_mode::kCaret, TRUE);
    return op;
}

}  // namespace editing_test
