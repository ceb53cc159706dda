/*
 * Entry points that moving and resizing frames calls in place of operations other modules will
 * supply. Each function looks up its hook in the one table returned by FrameMoveServices, calls it
 * if set, and otherwise runs a small fallback or does nothing. The table is consulted on every
 * call, so a hook installed later takes effect at once.
 */
#include "objedit/ProvisionalFrameMoveServices.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

KVFrameMoveServices& FrameMoveServices()
{
    // Built on the first call with its hooks null, so it can be filled even during static
    // initialisation. Callers get a reference to this one object, and what they assign stays for
    // the rest of the run.
    static KVFrameMoveServices services;
    return services;
}

void InvalidateDocView(CKivDoc* doc, KVPage* page, const RECT& rect)
{
    // The null test on the document guards only the fallback; a hook receives whatever document
    // pointer the caller passed. The fallback has no use for the page or the rectangle.
    if (FrameMoveServices().invalidateView)
        FrameMoveServices().invalidateView(doc, page, rect);
    else if (doc)
        doc->InvalidateView();
}

void InvalidateDocFrame(CKivDoc* doc, KVFrame* frame)
{
    if (FrameMoveServices().invalidateFrame)
        FrameMoveServices().invalidateFrame(doc, frame);
    else if (doc)
        doc->InvalidateFrame(frame);
}

void InvalidateActiveView(CKivDoc* doc)
{
    if (FrameMoveServices().invalidateActiveView)
        FrameMoveServices().invalidateActiveView(doc);
    else if (doc)
        doc->InvalidateView();
}

BOOL IsRedrawLocked(const CKivDoc* doc)
{
    if (FrameMoveServices().isRedrawLocked)
        return FrameMoveServices().isRedrawLocked(doc);
    // A null document counts as unlocked.
    return doc && doc->m_redrawLocked;
}

BOOL IsLazyLayout(const CKivDoc* doc)
{
    return FrameMoveServices().isLazyLayout ? FrameMoveServices().isLazyLayout(doc) : FALSE;
}

BOOL HasTextDropPosition(const CKivDoc* doc)
{
    return FrameMoveServices().hasTextDropPosition ? FrameMoveServices().hasTextDropPosition(doc) : FALSE;
}

void ReflowFrame(CKivDoc* doc, KVFrame* frame)
{
    if (FrameMoveServices().reflowFrame)
        FrameMoveServices().reflowFrame(doc, frame);
}

void OffsetTableFrame(KVFrame* table, LONG dx, LONG dy, int flag)
{
    if (FrameMoveServices().offsetTableFrame) {
        FrameMoveServices().offsetTableFrame(table, dx, dy, flag);
        // The hook replaces the walk below; running both would shift the cells twice.
        return;
    }
    // A null table, a frame without content and a frame holding something else all end here as
    // null, and nothing moves.
    CTable* content = table ? dynamic_cast<CTable*>(table->m_pContent) : nullptr;
    if (!content)
        return;
    for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (KVFrame* frame = cell->m_pFrame) {
                // Both edges of an axis shift by the same amount, so the size is kept: (100, 50,
                // 300, 90) moved by (20, -10) becomes (120, 40, 320, 80). The table frame's own
                // rectangle is not touched here.
                RECT r = frame->m_rect;
                r.left += dx;
                r.right += dx;
                r.top += dy;
                r.bottom += dy;
                frame->SetRect(r, TRUE);
            }
}

void ScaleTableToRect(KVFrame* table, const RECT& rect)
{
    if (FrameMoveServices().scaleTableToRect) {
        FrameMoveServices().scaleTableToRect(table, rect);
        return;
    }
    if (table)
        table->SetRect(rect, TRUE);
}

BOOL IsConnectorAttached(const KVFrame* connector)
{
    return FrameMoveServices().isConnectorAttached ? FrameMoveServices().isConnectorAttached(connector) : FALSE;
}

void MoveConnectorToRect(KVKivOp* op, KVFrame* connector, const RECT& oldRect)
{
    if (FrameMoveServices().moveConnectorToRect)
        FrameMoveServices().moveConnectorToRect(op, connector, oldRect);
}

void SetConnectorMoving(KVFrame* connector, BOOL on)
{
    if (FrameMoveServices().setConnectorMoving)
        FrameMoveServices().setConnectorMoving(connector, on);
}

void FollowConnectors(KVFrame* frame, KVFrame* excluded)
{
    if (FrameMoveServices().followConnectors)
        FrameMoveServices().followConnectors(frame, excluded);
}

void SetShapeMoveFlags(KVFrame* frame, BOOL on)
{
    if (FrameMoveServices().setShapeMoveFlags)
        FrameMoveServices().setShapeMoveFlags(frame, on);
}

void GetLinePoints(const KVFrame* line, POINT* start, POINT* end)
{
    // A hook that returns false has its output overwritten by the diagonal below. A frame at (100,
    // 200, 400, 260) then gives start (0, 0) and end (300, 60). The frame and both output pointers
    // must not be null on that path.
    if (FrameMoveServices().getLinePoints && FrameMoveServices().getLinePoints(line, start, end))
        return;
    *start = {0, 0};
    *end = {line->m_rect.right - line->m_rect.left, line->m_rect.bottom - line->m_rect.top};
}

void SetLinePoints(KVFrame* line, POINT start, POINT end)
{
    if (FrameMoveServices().setLinePoints)
        FrameMoveServices().setLinePoints(line, start, end);
}

void ScaleDrawObject(KVFrame* frame, const RECT& relative)
{
    if (FrameMoveServices().scaleDrawObject)
        FrameMoveServices().scaleDrawObject(frame, relative);
}
