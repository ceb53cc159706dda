#pragma once
// A document of several pages written to a file as the program would save it: paragraphs of
// Korean and Latin words, laid out and saved in the own format. Used by the application tests
// and by the end-to-end test's document maker.
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"

namespace app_test {

inline std::u16string Paragraph(int n, const std::u16string& word)
{
    static const std::u16string korean[] = {u"\uD55C\uAE00", u"\uBB38\uC11C\uB97C", u"\uD3B8\uC9D1\uD558\uB294"};
    std::u16string s;
    for (int i = 0; s.size() < 300; ++i)
        s += (i % 2 ? word : korean[(i + n) % 3]) + u" ";
    return s;
}

// Writes paragraphs paragraphs to path; the number of body pages it was laid out on, 0 when
// the save failed. addObjects, when given, puts more into the laid-out document before it is
// saved.
inline int WriteDocument(const std::u16string& path, int paragraphs, const std::u16string& word = u"layout",
                         void (*addObjects)(CKivDoc&) = nullptr)
{
    static KVAppEnv settings;
    if (!GetAppEnv())
        SetAppEnv(&settings);
    CKivDoc doc;
    doc.OnNewDocument();
    doc.m_kivOp->m_caret = doc.GetCaret();
    doc.m_kivOp->m_document = &doc;
    KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    KVLineList* lines = body->GetLineList();
    lines->DeleteAll();
    for (int p = 0; p < paragraphs; ++p) {
        auto* line = new KVLine;
        for (char16_t c : Paragraph(p, word))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
    }
    doc.GetCaret()->SetPos(lines->GetHead(), 0, caret_mode::kCaret);
    {
        KVBulkReflowScope bulk;
        doc.ReflowFrame(body);
    }
    if (addObjects)
        addObjects(doc);
    if (!doc.SaveToStorage(path.c_str()))
        return 0;
    return doc.m_bodyPages->GetSize();
}

}  // namespace app_test
