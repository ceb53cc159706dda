/*
 * Holds the caret as a line and an offset, plus the frame reached from the line through its list.
 * SetPos accepts a line only when that chain leads to a frame and resets the caret otherwise,
 * while SetAnchor checks its position by itself and clears only the anchor.
 */
#include "editing/KVCaret.h"

#include "app/MessageBoxes.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLineList.h"
#include "editing/KVTextPos.h"
#include "editing/TextFlow.h"

void KVCaret::Reset()
{
    m_offset = m_anchorOffset = 0;
    m_columnX1 = m_columnX2 = 0;
    m_fieldValue = 0;
    m_frame = nullptr;
    m_line = m_anchorLine = nullptr;
    m_mode = caret_mode::kNone;
    m_columnBlock = 0;
    m_secondHighlight = 0;
    m_frameKind = 0;
    m_frameNumber = 0;
    m_lineIndex = 0;
    m_pendingFootnote = m_pendingEndnote = 0;
}

void KVCaret::SetPos(KVLine* line, int offset, BYTE mode, BOOL, BOOL)
{
    if (!line) {
        Reset();
        return;
    }
    KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder) {
        ShowUnexpectedError(1001);
        Reset();
        return;
    }
    m_line = line;
    m_offset = static_cast<WORD>(offset);
    SetFrame(holder);
    if (mode != kKeepMode)
        m_mode = mode;
    m_lineIndex = 1;
}

void KVCaret::SetAnchor(KVLine* line, int offset)
{
    KVTextPos at(line, offset);
    if (at.IsValid()) {
        m_anchorLine = line;
        m_anchorOffset = static_cast<WORD>(offset);
    } else {
        m_anchorLine = nullptr;
        m_anchorOffset = 0;
    }
}

void KVCaret::SetFrame(KVFrame* frame)
{
    // A null frame clears the pointer alone; the kind and number keep their last values.
    m_frame = frame;
    if (frame) {
        m_frameKind = frame->m_kind;
        m_frameNumber = static_cast<LONG>(frame->m_frameNumber);
    }
}

KVFrame* KVCaret::GetFrame() const
{
    // The holder is looked up from the line on each call, not taken from m_frame, so it follows
    // the line into another list.
    if (m_mode == caret_mode::kNone || !m_line || !m_line->m_pOwner)
        return nullptr;
    return m_line->m_pOwner->m_pOwnerFrame;
}

KVPage* KVCaret::GetPage() const { return GetHolderPage(GetFrame()); }
