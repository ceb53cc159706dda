#pragma once
// A new document whose characters measure by a fixed rule (codes below 256: half their size,
// others: their size), its first body frame cut to a chosen text width and height, and helpers
// that fill it with paragraphs and read the lines back.
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/MessageBox.h"

namespace layout_test {

inline int FixedMeasure(CKivDoc*, const KVTextAtt* att, WORD code, const KVCharNode*, const KVCharNodeArray*, int)
{
    if (!att || code == 9 || code == 10 || code == 11)
        return 0;
    return code < 256 ? att->sizeLatin / 2 : att->sizeWide;
}

struct Layout {
    CKivDoc doc;
    RecordingMessageBoxPresenter boxes;

    Layout(LONG width, LONG height)
    {
        static KVAppEnv settings;
        if (!GetAppEnv())
            SetAppEnv(&settings);
        LayoutHooks().measureChar = FixedMeasure;
        LayoutHooks().isKeyInputPending = [] { return FALSE; };
        doc.OnNewDocument();
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_document = &doc;
        Resize(Body(1), width, height);
        // Pages added at overflow take their body frames from the page definition.
        Page(1)->m_pageDef->blockExtent[0] = height;
        Page(1)->m_pageDef->columnExtent[0] = width;
        // A new document starts with one empty line; the tests put their own text in.
        if (KVLineList* lines = Body(1)->GetLineList())
            lines->DeleteAll();
    }
    ~Layout()
    {
        LayoutHooks().measureChar = nullptr;
        LayoutHooks().isKeyInputPending = nullptr;
    }
    static void Resize(KVFrame* frame, LONG width, LONG height)
    {
        frame->m_textMargins = {0, 0, 0, 0};
        frame->SetRect(RECT{frame->m_rect.left, frame->m_rect.top, frame->m_rect.left + width,
                            frame->m_rect.top + height},
                       TRUE);
    }
    KVPage* Page(int n) const { return doc.m_bodyPages->GetAt(n - 1); }
    KVFrame* Body(int n) const { return Page(n)->GetFirstFrame(); }
    int Pages() const { return doc.m_bodyPages->GetSize(); }
    WORD Para(const KVParaAtt& att) { return static_cast<WORD>(doc.m_paraAtts->FindOrAdd(att)); }

    // One unbroken line per paragraph, each ending with a paragraph end (code 10).
    KVLine* AddParagraph(const std::u16string& text, WORD paraAtt = 0, bool withEnd = true)
    {
        KVLineList* lines = Body(1)->GetLineList();
        if (!lines) {
            lines = new KVLineList;
            lines->m_pOwnerFrame = Body(1);
            Body(1)->m_pContent = lines;
        }
        auto* line = new KVLine;
        for (char16_t c : text)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        if (withEnd)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_paraAtt = paraAtt;
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
        if (doc.GetCaret()->m_mode == caret_mode::kNone)
            doc.GetCaret()->SetPos(line, 0, caret_mode::kCaret);
        return line;
    }
    KVLine* First() const { return GetDocFirstLine(const_cast<CKivDoc*>(&doc)); }
    void LayOut() { doc.ReflowFrom(First(), nullptr, TRUE); }

    // The text of every line in flow order (paragraph ends shown as '|').
    std::vector<std::u16string> Texts() const
    {
        std::vector<std::u16string> texts;
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l)) {
            std::u16string t;
            for (int i = 0; i < l->GetNodeCount(); ++i)
                t.push_back(l->GetNode(i)->Code() == 10 ? u'|' : static_cast<char16_t>(l->GetNode(i)->Code()));
            texts.push_back(t);
        }
        return texts;
    }
};

}  // namespace layout_test
