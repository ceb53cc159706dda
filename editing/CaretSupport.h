#pragma once
// Small questions the caret's operations ask of the document and its lines.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"

namespace caret_support {
// The document of the caret's view, else the document of its line.
inline CKivDoc* DocOf(const KVCaret& caret)
{
    if (caret.m_context && caret.m_context->m_document)
        return caret.m_context->m_document;
    return caret.m_line ? GetLineDocument(caret.m_line) : nullptr;
}

// A read-only document refuses edits, except while one is opened or filled by the program.
inline bool IsReadOnly(const CKivDoc* doc)
{
    constexpr DWORD kReadOnly = 0x800;
    return doc && (doc->m_flags & kReadOnly) && !g_documentBusy && !g_internalEdit;
}

inline bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }
}  // namespace caret_support
