#pragma once
// A small document for the page and cloning tests: body pages with one body frame each whose
// lines are built from short node descriptions, an edit context with the document's caret and a
// selection set, and the texts of the message boxes shown meanwhile.
#include <initializer_list>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "platform/ui/MessageBox.h"

namespace page_test {

// A line of plain characters; the paragraph flags are set on its first and last line by Text.
inline KVLine* TextLine(const std::u16string& text, BYTE extraFlags0 = 0)
{
    auto* line = new KVLine;
    for (char16_t c : text)
        line->EnsureNodes().Add(MakeCharNode(c == u'\n' ? 10 : c, 0, node_kind::kText, 0));
    line->m_flags[0] = static_cast<BYTE>(line_flag::kParaStart | line_flag::kParaEnd | extraFlags0);
    return line;
}

inline KVLine* AddNode(KVLine* line, BYTE kind, BYTE flags, DWORD value, int index = -1)
{
    KVCharNode node{kind, flags, 0, value};
    if (index < 0)
        line->EnsureNodes().Add(node);
    else
        line->EnsureNodes().InsertAt(index, node);
    return line;
}

struct Document {
    CKivDoc doc;
    KVSelectionSet selection;
    RecordingMessageBoxPresenter boxes;

    // pages body pages (the first one is the new document's).
    explicit Document(int pages = 1)
    {
        doc.OnNewDocument();
        // The tests put their own lines in; a new document's empty paragraph goes.
        if (KVLineList* lines = Page(1)->GetFirstFrame()->GetLineList())
            lines->DeleteAll();
        while (doc.m_bodyPages->GetSize() < pages) {
            auto* page = new KVPage(doc.m_bodyPages.get());
            doc.m_bodyPages->InsertPage(doc.m_bodyPages->GetSize(), page);
            page->CreateColumnFrames();
        }
        for (int i = 0; i < doc.m_bodyPages->GetSize(); ++i)
            for (KVFrame* f = Page(i + 1)->m_bodyList->GetHead(); f; f = Page(i + 1)->m_bodyList->GetNext(f))
                f->m_frameNumber = doc.NextFrameNumber();
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_selection = &selection;
    }
    KVPage* Page(int n) const { return doc.m_bodyPages->GetAt(n - 1); }
    KVFrame* Body(int n) const { return Page(n)->GetFirstFrame(); }
    KVLineList* Lines(int n) const { return Body(n)->GetLineList(); }
    KVLine* Add(int page, KVLine* line)
    {
        Lines(page)->AddTail(line);
        return line;
    }
    // The ids of the string-table texts shown, by their texts.
    std::vector<std::u16string> Shown() const
    {
        std::vector<std::u16string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text.Str());
        return texts;
    }
};

inline std::u16string Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s.Str();
}

inline std::u16string LineText(const KVLine* line)
{
    std::u16string text;
    for (int i = 0; line && i < line->GetNodeCount(); ++i)
        text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
    return text;
}

}  // namespace page_test
