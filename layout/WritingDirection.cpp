// The writing direction of the caret's text: of the pages of a body text selection, whose
// frames are made again and whose text is laid out again, or of the caret's frame.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/TextFlow.h"

namespace {
bool TextMode(const KVCaret* caret)
{
    return caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

void ReflowFrameText(CKivDoc* doc, KVFrame* frame)
{
    if (GetObjectFirstLine(frame))
        doc->ReflowFrame(frame);
}
}  // namespace

int KVKivOp::SetWritingDirection(int direction)
{
    CKivDoc* doc = m_document;
    KVCaret* caret = m_caret;
    if (!doc || !TextMode(caret) || !caret->m_line)
        return 0;
    KVFrame* frame = caret->GetFrame();
    if (!frame)
        return 0;
    caret->Hide();
    const BYTE d = static_cast<BYTE>(direction);
    if (frame->m_kind == frame_kind::kBodyText) {
        KVLine* anchorLine = caret->m_mode == caret_mode::kBlock && caret->m_anchorLine ? caret->m_anchorLine : caret->m_line;
        KVPage* from = GetHolderPage(anchorLine->m_pOwner ? anchorLine->m_pOwner->m_pOwnerFrame : nullptr);
        KVPage* to = caret->GetPage();
        int a = GetPageIndex(from);
        int b = GetPageIndex(to);
        if (a > b)
            std::swap(a, b);
        KVLine* firstLine = nullptr;
        KVLine* lastLine = nullptr;
        for (int i = a; i >= 0 && i <= b; ++i) {
            KVPage* page = GetDocPage(i + 1, doc);
            if (!page)
                break;
            if (KVPageDef* def = page->m_pageDef) {
                def->vertical = d;
                doc->RebuildPageFrames(this, page);
            }
            if (!firstLine)
                firstLine = GetPageFirstLine(page);
            if (KVLine* last = GetPageLastLine(page))
                lastLine = last;
        }
        if (firstLine)
            doc->ReflowFrom(firstLine, lastLine ? GetNextLineInFlow(lastLine) : nullptr, FALSE);
        // The pages' frames were made again: the caret's frame is the one its line is in now.
        caret->SetFrame(caret->m_line && caret->m_line->m_pOwner ? caret->m_line->m_pOwner->m_pOwnerFrame : nullptr);
        doc->UpdateAllViews(nullptr);
    } else {
        frame->m_direction = d;
        ReflowFrameText(doc, frame);
    }
    if (caret->m_mode == caret_mode::kCaret)
        caret->Update();
    return 1;
}
