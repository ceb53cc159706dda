#pragma once
// What the selection display asks of object editing before its selection marks exist.
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "layout/DrawingHelpers.h"
#include "objedit/KVCoordinateMapping.h"
#include "platform/gdi/CDC.h"

// provisional: KVKivOp::DrawSelectionMarks draws (mode 1) or erases (mode 0, an XOR redraw) the
// handles and outlines of the selected objects. Until object editing draws its own marks, each
// selected object's rectangle gets an XOR dotted frame, which the same call takes back.
inline void DrawSelectionMarks(KVKivOp& op, CDC* dc, int /*mode*/)
{
    if (!dc || !op.m_selection)
        return;
    for (KVSelectionNode* n = op.m_selection->GetHeadNode(); n; n = op.m_selection->GetNextNode(n)) {
        KVFrame* frame = n->m_object;
        if (!frame || !frame->m_pPage)
            continue;
        RECT r = frame->m_rect;
        PageRectToDevice(op, frame->m_pPage, r);
        DrawXorFrame(dc->GetSafeHdc(), r);
    }
}
