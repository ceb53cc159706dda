/*
 * Creates a text frame on a page, sets its flag bits, enters it among the floating frames, and
 * only then attaches it to the text, lays it out and moves the caret in. Failures up to that entry
 * return null.
 */
#include "editing/TextFrameCreation.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVViewPort.h"

KVFrame* CreateTextFrameAt(KVKivOp& op, KVPage* page, const RECT& rect, int optionA, int optionB, LONG order,
                           BOOL setRect)
{
    CKivDoc* doc = op.m_document;
    KVFrameList* floating = doc ? doc->GetAnchoredFrameList() : nullptr;
    if (!page || !floating)
        return nullptr;
    KVFrame* frame = doc->CreateTextFrame(page, rect);
    if (!frame)
        return nullptr;
    if (setRect)
        frame->SetRect(rect, TRUE);
    const bool a = optionA != -1 && optionA != 0;
    // With optionA -1 and optionB 3, bit 4 ends clear and bit 5 set.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~0x30) | (a ? 0x10 : 0) | ((optionB & 1) ? 0x20 : 0));
    frame->m_flags[1] &= static_cast<BYTE>(~0x03);
    // Until the list accepts the frame, this function owns it and must delete it.
    if (!floating->AddFrame(frame, order)) {
        delete frame;
        return nullptr;
    }
    frame->AttachToText();
    frame->UpdateAnchorOffset();
    if (KVLine* first = frame->GetFirstLine()) {
        doc->ReflowFrom(first, nullptr, TRUE);
        doc->InvalidateFrame(frame);
        if (op.m_view)
            op.m_view->SetTextTool(TRUE);
        if (KVCaret* caret = op.m_caret) {
            caret->SetToFrameStart(frame, TRUE);
            caret->Update();
        }
        doc->SetModifiedFlag(TRUE);
    }
    return frame;
}
