// A frame's lines moved as one across the frame to its vertical alignment (top, middle or
// bottom of the room inside its margins), or back to the top; the objects placed in them go too.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineStrips.h"
#include "tables/KVFrameMove.h"

namespace {
// Adds delta to each placed line of the frame and, on request, moves the anchored objects by the
// same amount.
void MoveLinesBy(CKivDoc& doc, KVFrame* frame, LONG delta, BOOL moveObjects)
{
    KVLineList* lines = frame->GetLineList();
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l)) {
        // kUnplaced is a marker held in the position itself; adding delta would turn it into an
        // ordinary position.
        if (l->m_position == KVLine::kUnplaced)
            continue;
        l->m_position += delta;
        l->m_flags[2] |= line_flag::kInLayout;
    }
    // The objects placed in the moved lines go with them.
    if (moveObjects)
        MoveAnchoredObjects(&doc, frame, 0, delta, FALSE);
}
}  // namespace

BOOL CKivDoc::ApplyVerticalAlignment(KVFrame* frame, BOOL moveObjects)
{
    if (!frame)
        return FALSE;
    frame->PrepareContent();
    KVLine* first = frame->GetFirstLine();
    KVLine* last = frame->GetLastLine();
    if (!first || !last || first->m_position == KVLine::kUnplaced || last->m_position == KVLine::kUnplaced)
        return FALSE;
    const bool vertical = frame->m_direction != 0;
    // A line's position lies m_height below its top, so the subtraction gives the top of the text.
    const LONG textTop = first->m_position - first->m_height;
    const LONG used = GetLineBottom(this, last) - textTop;
    const RECT& r = frame->m_rect;
    const LONG room = vertical ? (r.right - r.left) - frame->m_textMargins.left - frame->m_textMargins.right
                               : (r.bottom - r.top) - frame->m_textMargins.top - frame->m_textMargins.bottom;
    // Text that fills the room exactly still passes in a cell, but not in other frames: with used
    // and room both 500, only the cell goes on.
    const bool fits = frame->m_kind == frame_kind::kCellText ? used <= room : used < room;
    if (!fits)
        return FALSE;
    // The alignment sits in bits 2 and 3; values 0 and 3 both leave the shift at 0, which is the
    // top.
    const int value = (frame->m_flags[0] >> 2) & 3;
    LONG shift = 0;
    if (value == 1)
        shift = (room - used) / 2;
    else if (value == 2)
        shift = room - used;
    const LONG margin = vertical ? frame->m_textMargins.right : frame->m_textMargins.top;
    // Measured from where the text stands now, so repeating the call moves nothing. With margin
    // 100, room 1000, used 400 and middle alignment, text at 100 moves by 300; at 400 the delta is
    // 0.
    const LONG delta = margin - textTop + shift;
    if (delta == 0)
        return FALSE;
    MoveLinesBy(*this, frame, delta, moveObjects);
    return TRUE;
}

BOOL CKivDoc::ResetVerticalAlignment(KVFrame* frame, BOOL moveObjects)
{
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!first || !last || first->m_position == KVLine::kUnplaced || last->m_position == KVLine::kUnplaced)
        return FALSE;
    // Neither the alignment bits nor the room count here: the text goes back to its starting
    // margin, the right one when the direction is not 0.
    const LONG margin = frame->m_direction ? frame->m_textMargins.right : frame->m_textMargins.top;
    const LONG delta = margin - (first->m_position - first->m_height);
    if (delta == 0)
        return FALSE;
    MoveLinesBy(*this, frame, delta, moveObjects);
    return TRUE;
}
