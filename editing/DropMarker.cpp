// The one drop marker that may be on the screen while text or an object is dragged over text: a
// dashed line drawn with an exclusive-or pen at the character position where the drag would
// land, so that drawing it again at the same place removes it.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineHolder.h"
#include "editing/DropMarker.h"
#include "layout/KVTextHitTest.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "tables/KVTextFrameAtPoint.h"

// The segment of the mark in page twips: across the line at the character's position.
BOOL DropMarkerSegment(CKivDoc* doc, KVLine* line, int offset, RECT* segment)
{
    KVFrame* holder = LineHolder(line);
    if (!doc || !line || !holder || !holder->m_pPage || line->m_position == KVLine::kUnplaced || !segment)
        return FALSE;
    const LONG x = doc->GetCharX(line, std::clamp(offset, 0, line->GetNodeCount()));
    const RECT& r = holder->m_rect;
    LONG position = line->m_position;
    if (!(doc->m_flags2 & 0x1)) {
        // Half of the gap below the line belongs to the mark, never past the holder's text.
        position += std::max<LONG>(0, doc->GetLineGap(line, FALSE)) / 2;
        position = std::min<LONG>(position, r.bottom - r.top);
    }
    *segment = RECT{x + r.left, position + r.top - line->m_height, x + r.left, position + r.top};
    return TRUE;
}

void KVKivOp::DrawDropMarker(KVViewPort* view, KVLine* line, int offset)
{
    RECT segment{};
    if (!view || !DropMarkerSegment(m_document, line, offset, &segment))
        return;
    KVFrame* holder = LineHolder(line);
    CDC* dc = view->GetViewDC();
    if (!dc)
        return;
    const int oldMode = dc->SetROP2(R2_XORPEN);
    CPen pen(PS_DASH, 3, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    PageRectToDevice(*this, holder->m_pPage, segment);
    dc->MoveTo(segment.left, segment.top);
    dc->LineTo(segment.left, segment.bottom);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldMode);
    ++DropMarker().drawCount;
    view->ReleaseViewDC();
}

void KVKivOp::EraseDropMarker()
{
    DropMarkerState& s = DropMarker();
    if (!s.view || !s.view->GetDocument())
        return;
    if (s.shown) {
        if (KVKivOp* op = s.view->GetKivOp())
            op->DrawDropMarker(s.view, s.line, s.offset);
        s.shown = 0;
    }
}

BOOL DropPositionAt(KVKivOp& op, POINT point, KVTextPos& position)
{
    // The text holder under the point: the page's, or a frame's or table's placed there.
    KVPage* page = op.PageFromPoint(point.x, point.y, TRUE);
    POINT pagePoint = point;
    if (page)
        DevicePointToPage(op, page, pagePoint);
    KVFrame* object = page ? FindTextFrameAtPoint(op, page, nullptr, pagePoint, FALSE) : nullptr;
    if (!object || (!object->m_pPage && !object->HoldsLines()))
        return FALSE;
    // A line still waiting for layout is laid out first: the mark shows where the drop lands.
    return HitTestTextPos(op, object, point, position, TRUE, FALSE, TRUE) && position.m_line;
}

void KVKivOp::TrackDropMarker(KVViewPort* view, POINT point)
{
    DropMarkerState& s = DropMarker();
    if (!view || !view->GetDocument() || !m_caret)
        return;
    if (!s.line)
        s.view = nullptr;
    KVTextPos position;
    if (!DropPositionAt(*this, point, position)) {
        EraseDropMarker();
        return;
    }
    if (s.shown && s.view == view && s.line.Get() == position.m_line && s.offset == position.m_offset)
        return;  // within one character cell nothing is redrawn
    EraseDropMarker();
    s.view = view;
    s.line = position.m_line;
    s.offset = position.m_offset;
    DrawDropMarker(view, s.line, s.offset);
    s.shown = 1;
}
