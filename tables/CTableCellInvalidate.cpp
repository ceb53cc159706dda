// Repainting one cell in the view.
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"
#include "tables/CTableCell.h"

namespace {
constexpr int kRepaintMargin = 16;  // device pixels around the cell
}  // namespace

void CTableCell::Invalidate(KVKivOp* op) const
{
    const KVFrame* frame = m_pFrame;
    if (!op || !op->m_view || !frame || !frame->m_pPage)
        return;
    RECT r = frame->m_rect;
    PageRectToDevice(*op, frame->m_pPage, r);
    InflateRect(&r, kRepaintMargin, kRepaintMargin);
    op->m_view->InvalidateDocRect(&r, FALSE);
}
