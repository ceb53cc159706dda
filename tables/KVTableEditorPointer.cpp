// The pointer on a table: a press on a cell's text, its left margin band, the table's top or
// left edge or near a cell's right or bottom edge; dragging out a block of cells; releasing and
// tapping.
#include <algorithm>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVViewArea.h"
#include "docmodel/KVViewPort.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVPageNavigation.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorGrid.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVTablePointer.h"
#include "tables/KVTextFrameAtPoint.h"
#include "tables/TableParts.h"

namespace {
// The value of m_dragKind between gestures; while it is set, OnPointer hands moves and releases
// back with 1.
constexpr int kNoDrag = 115;
constexpr int kDragBlock = 1;
constexpr int kDragHorizontalEdge = 2;
constexpr int kDragVerticalEdge = 3;
constexpr LONG kEdgeReach = 30;    // twips either side of a table's outer edge
constexpr LONG kEdgeInside = 60;   // twips inside a cell's right or bottom edge
constexpr LONG kMarginStart = 12;  // the left margin band starts this far inside the cell
constexpr LONG kMinMarginBand = 60;
constexpr DWORD kAllSizesFixed = 0x04;
constexpr SHORT kToggledBit = 0x1000;
constexpr int kLeftAlt = 0xA4;

// What a press leaves for the moves and the release that follow it.
struct PointerTracking {
    // Device point of the press. During an edge drag the coordinate that moves is replaced by the
    // last one passed on.
    POINT press{0, 0};
    // Stops both kinds of edge drag, while cellFixed stops only that of a bottom edge.
    int tableFixed = 0;
    int cellFixed = 0;
    // Set by a press on text, and cleared when the pointer enters another cell before a text block
    // exists.
    int pressedInText = 0;
    // Set once a move has been handed to ExtendCellTracking; it can fall back to 0 when the
    // pointer returns to the anchor cell.
    int leftStartCell = 0;
    // The cell of the last move, so that further moves inside it are skipped. Not owned.
    CTableCell* lastTracked = nullptr;
};

// All editors share this one state, so only one gesture can be tracked at a time.
PointerTracking& Tracking()
{
    static PointerTracking tracking;
    return tracking;
}

bool HasText(const CTableCell* cell) { return cell && cell->m_pFrame && cell->m_pFrame->HoldsLines(); }

bool Inside(LONG v, LONG low, LONG high) { return low < v && v < high; }

// The table frame under a page point: the cell the text hit test finds, or a table of the
// anchored frames on the page whose outline, grown by the edge reach, holds the point.
KVFrame* TableFrameAtPoint(KVKivOp& op, CKivDoc* document, KVPage* page, POINT point)
{
    // Cell text under the point decides before any outline, so the edge reach of a neighbouring
    // table cannot take a press that lies in a cell.
    if (KVFrame* holder = FindTextFrameAtPoint(op, page, nullptr, point, FALSE);
        holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell)
        return holder->m_pCell->GetTableFrame();
    const KVFrameList* lists[] = {document->GetAnchoredFrameList(), page->m_objectList};
    for (const KVFrameList* list : lists)
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
            if (f->m_kind != frame_kind::kTable || f->m_pPage != page)
                continue;
            const RECT& r = f->m_rect;
            if (point.x >= r.left - kEdgeReach && point.x <= r.right + kEdgeReach &&
                point.y >= r.top - kEdgeReach && point.y <= r.bottom + kEdgeReach)
                return f;
        }
    return nullptr;
}

// While a block is dragged out: a point on the client area's left or right border counts as
// beyond it (a pointer held at the screen's edge), and a point outside the view area less a
// 30-pixel band scrolls the view towards it. True when the view scrolled.
bool AutoScrollForBlock(KVKivOp& op, CDC* dc, POINT point)
{
    constexpr int kBand = 30;
    constexpr int kStep = 48;
    RECT client{};
    if (!op.m_view || !op.m_view->GetViewClientRect(&client))
        return false;
    if (point.x == client.left)
        --point.x;
    else if (point.x == client.right - 1)
        ++point.x;
    if (PointInViewArea(op, point, kBand, kBand))
        return false;
    // The change of origin is the test for a scroll: if the view could not move, the caller keeps
    // the page point it has.
    const POINT before{op.m_originX, op.m_originY};
    AutoScrollAt(op, dc, point, kStep, -1, TRUE);
    return op.m_originX != before.x || op.m_originY != before.y;
}

// RouteTablePointer sets bit 4 for Shift and 8 for Ctrl. So 4 gives 1, 8 gives 2, 0 gives 0, and
// 12 keeps the current mode.
int PressKeysMode(int keys, int current)
{
    const bool shift = (keys & 4) != 0;
    const bool ctrl = (keys & 8) != 0;
    if (shift && !ctrl)
        return 1;
    if (ctrl && !shift)
        return 2;
    return shift && ctrl ? current : 0;
}
}  // namespace

// All editors share the hooks, and each may be unset, so each use tests the pointer. Without
// beginEdgeDrag a press on an edge starts no drag.
KVTableEdgeDragHooks& TableEdgeDragHooks()
{
    static KVTableEdgeDragHooks hooks;
    return hooks;
}

// Takes page coordinates and returns 0 for the part's left edge, 1 for its top edge, 2 for a
// cell's bottom edge, 3 for its right edge, 4 for its text, 5 for its left margin band, or -1. The
// first match in row and cell order wins, so the order of the tests decides where zones overlap.
int KVTableEditor::HitTestTableEdge(KVPage* page, CTableCell** found, LONG x, LONG y) const
{
    if (found)
        *found = nullptr;
    if (!page || !m_currentTable || !m_currentTable->m_pOwnerFrame)
        return -1;
    for (const KVStackedPart& part : StackTableParts(GetDocument(), m_currentTable->m_pOwnerFrame)) {
        const KVFrame* frame = part.frame;
        if (frame->m_pPage != page)
            continue;
        const RECT& pr = frame->m_rect;
        for (CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext) {
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                const CRect r = cell->GetRect();
                const bool firstAtLeft = cell == row->m_pFirstCell && r.left == pr.left;
                // The whole part is searched for the cell at this height, so the cell found need
                // not be in the row that brought the test here. If none fits, the other tests go
                // on.
                if (firstAtLeft && std::labs(x - pr.left) <= kEdgeReach) {
                    for (CTableRow* rr = part.table->m_pFirstRow; rr; rr = rr->m_pNext)
                        for (CTableCell* c = rr->m_pFirstCell; c; c = c->m_pNext)
                            if (c->GetTop() <= y && y < c->GetBottom() && std::labs(c->GetLeft() - x) <= kEdgeReach) {
                                if (found)
                                    *found = c;
                                return 0;
                            }
                }
                // The left edge was tested before, so the top left corner gives 0. Within reach of
                // the top edge the answer is final: the cell at x, or -1 when no cell lies there.
                if (row == part.table->m_pFirstRow && r.top == pr.top && std::labs(y - pr.top) <= kEdgeReach) {
                    for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
                        if (c->GetLeft() <= x && x < c->GetRight()) {
                            if (found)
                                *found = c;
                            return 1;
                        }
                    return -1;
                }
                if (!HasText(cell))
                    continue;
                const RECT* margins = cell->GetTextMargins();
                // In a cell starting at 1000, a left margin of 140 makes x from 1013 to 1140 the
                // band; a margin under 60 still gives a band up to 1060.
                const LONG band = std::max(kMinMarginBand, margins ? margins->left : 0);
                // The right edge is tested before the bottom edge and wins in the corner. A cell
                // ending at 2000 claims x from 1941 to 2029, which includes the start of its right
                // neighbour, because it is visited first.
                int kind = -1;
                if (x > r.left + kMarginStart && x <= r.left + band && Inside(y, r.top, r.bottom))
                    kind = 5;
                else if (Inside(x, r.right - kEdgeInside, r.right + kEdgeReach) && Inside(y, r.top, r.bottom))
                    kind = 3;
                else if (Inside(y, r.bottom - kEdgeInside, r.bottom + kEdgeReach) && Inside(x, r.left, r.right))
                    kind = 2;
                else if (!firstAtLeft && Inside(x, r.left, r.right) && Inside(y, r.top, r.bottom))
                    kind = 4;
                else if (firstAtLeft && Inside(x, r.left + kEdgeReach, r.right) && Inside(y, r.top, r.bottom))
                    kind = 4;  // past the left edge's reach the first cell's text is pressed as usual
                if (kind >= 0) {
                    if (found)
                        *found = cell;
                    return kind;
                }
            }
        }
    }
    return -1;
}

// Handles a gesture in steps: the press picks m_dragKind, and the moves and the release act on it.
// The point comes in device coordinates. The result is 0 when the table has taken the event and 1
// when it is left to the caller.
int KVTableEditor::OnPointer(CDC* dc, CKivDoc* document, int kind, int x, int y, int keys)
{
    KVKivOp* op = m_viewContext;
    if (!op || !document)
        return 1;
    PointerTracking& t = Tracking();
    KVPage* page = op->PageFromPoint(x, y, TRUE);
    POINT at{x, y};
    if (page)
        DevicePointToPage(*op, page, at);
    KVCaret* caret = GetCaret();

    switch (kind) {
    case pointer_kind::kPressed: {
        ClearPendingFlag();
        // Leftovers of an earlier gesture are cleared before any early return, so a press off the
        // table cannot carry on an old drag.
        m_dragKind = kNoDrag;
        t.lastTracked = nullptr;
        t.leftStartCell = 0;
        t.pressedInText = 0;
        KVFrame* tableFrame = page ? TableFrameAtPoint(*op, document, page, at) : nullptr;
        const CTable* table = GetFrameTable(tableFrame);
        if (!table) {
            EndCellMode(dc);
            return 1;
        }
        // Cell mode ends while the former table is still the current one; SetCurrentTable replaces
        // it next.
        if (table->m_tableId != m_currentTableId)
            EndCellMode(dc);
        if (!SetCurrentTable(table->m_tableId, tableFrame)) {
            EndCellMode(dc);
            return 1;
        }
        // SetCurrentTable builds the grid only for a new id, so this covers a press on the same
        // table. Passing 0 keeps cells of width 0.
        BuildGridLines(0);
        t.press = POINT{x, y};
        t.tableFixed = (table->m_flags & kAllSizesFixed) ? 1 : 0;
        CTableCell* cell = nullptr;
        const int hit = HitTestTableEdge(page, &cell, at.x, at.y);
        t.cellFixed = cell && cell->IsSizeLocked() ? 1 : 0;
        if (hit >= 0 && hit != 4) {
            // The table takes the press: a text block or the caret goes.
            if (TableCaretMode(caret) == caret_mode::kBlock)
                document->InvalidateView();
            TableHideCaret(caret);
        }
        switch (hit) {
        case 0:
            SelectFromCellPieces(cell, nullptr, 4);
            m_dragKind = kDragBlock;
            // The phase repeats the number given to the selection call. Later moves read it, and a
            // value above 1 keeps an edge drag from tracking.
            m_trackPhase = 4;
            return 0;
        case 1:
            SelectFromCell(cell, nullptr, 3);
            m_dragKind = kDragBlock;
            m_trackPhase = 3;
            return 0;
        case 5:
            SelectCurrentCell(cell);
            m_dragKind = kDragBlock;
            m_trackPhase = 5;
            return 0;
        case 2:
            // m_dragKind is still kNoDrag here, so a locked edge takes the press, but the moves
            // after it go back to the caller.
            if (t.tableFixed || t.cellFixed)
                return 0;
            m_dragKind = kDragHorizontalEdge;
            if (auto begin = TableEdgeDragHooks().beginEdgeDrag)
                begin(this, document, cell, TRUE);
            else
                m_dragKind = kNoDrag;
            return 0;
        case 3: {
            // Only the table's flag stops a right edge; the cell's own lock is not asked.
            if (t.tableFixed)
                return 0;
            m_dragKind = kDragVerticalEdge;
            m_dragMode = PressKeysMode(keys, m_dragMode);
            const KVFrame* frame = cell->GetTableFrame();
            // The key test comes first and wins. Variant 2 needs selected cells and an edge left
            // of the table's right border, so without the key the outer border gets 0.
            if (GetKeyState(kLeftAlt) & kToggledBit)
                m_dragVariant = 1;
            else if (m_selectionState == 1 && frame && cell->GetRight() < frame->m_rect.right &&
                     IsOnSelectedCellEdge(at.x, at.y, 3))
                m_dragVariant = 2;
            else
                m_dragVariant = 0;
            if (auto begin = TableEdgeDragHooks().beginEdgeDrag)
                begin(this, document, cell, TRUE);
            else
                m_dragKind = kNoDrag;
            return 0;
        }
        case 4:
            if (m_selectionState == 1)
                CancelCellSelection(dc);
            t.pressedInText = 1;
            t.leftStartCell = 0;
            m_dragKind = kDragBlock;
            m_trackPhase = 0;
            BeginCellTracking(dc, cell);
            // Moves inside the start cell are now skipped, so selecting text there does not begin
            // a block of cells.
            t.lastTracked = cell;
            SetActiveCell(cell);
            return 1;
        default:
            return 1;
        }
    }
    case pointer_kind::kDragged: {
        if (m_dragKind == kDragHorizontalEdge || m_dragKind == kDragVerticalEdge) {
            const bool horizontal = m_dragKind == kDragHorizontalEdge;
            if (t.tableFixed || (horizontal && t.cellFixed) || m_trackPhase > 1)
                return 0;
            // Only movement across the edge counts: a bottom edge ignores a purely sideways move.
            // The stored point then follows, so the next move is compared with this one and not
            // with the press.
            if (horizontal ? y == t.press.y : x == t.press.x)
                return 0;
            (horizontal ? t.press.y : t.press.x) = horizontal ? y : x;
            if (auto track = TableEdgeDragHooks().trackEdgeDrag)
                track(this, POINT{x, y});
            return 0;
        }
        if (m_dragKind != kDragBlock)
            return 1;
        if (AutoScrollForBlock(*op, dc, POINT{x, y})) {
            // The document moved under the pointer.
            page = op->PageFromPoint(x, y, TRUE);
            at = POINT{x, y};
            if (page)
                DevicePointToPage(*op, page, at);
        }
        CTableCell* cell = nullptr;
        const int hit = m_currentTable && page ? HitTestTableEdge(page, &cell, at.x, at.y) : -1;
        // In phase 5 repeated moves in one cell pass too, since the hit can change there while the
        // cell stays the same.
        if (cell && (cell != t.lastTracked || m_trackPhase == 5)) {
            bool remember = true;
            if (t.leftStartCell) {
                if (cell == m_anchorCell) {
                    if (m_trackPhase == 5 || hit == 5) {
                        remember = false;
                    } else {
                        t.leftStartCell = 0;
                        if (t.pressedInText && caret && caret->m_anchorLine && caret->m_line) {
                            // Back in the start cell: its text block comes back.
                            caret->m_mode = caret_mode::kBlock;
                            document->InvalidateView();
                        }
                    }
                }
            } else {
                if (cell != m_anchorCell) {
                    // A text block is put away but pressedInText stays 1, so a return to the start
                    // cell can bring it back. Without a block the flag is cleared and nothing is
                    // restored.
                    if (TableCaretMode(caret) == caret_mode::kBlock) {
                        document->InvalidateView();
                        TableHideCaret(caret);
                        TableResetCaretModes(caret);
                    } else if (t.pressedInText) {
                        t.pressedInText = 0;
                        TableHideCaret(caret);
                        TableResetCaretModes(caret);
                    }
                }
                t.leftStartCell = 1;
            }
            ExtendCellTracking(dc, cell, 0, hit);
            t.lastTracked = remember && m_trackPhase != 5 ? cell : nullptr;
        }
        // The result is 1 only while the drag is still in the start cell's text, which leaves the
        // move to the caller.
        return t.pressedInText && !t.leftStartCell ? 1 : 0;
    }
    case pointer_kind::kReleasedAfterMove: {
        if (m_dragKind == kDragBlock) {
            if (AutoScrollForBlock(*op, dc, POINT{x, y})) {
                page = op->PageFromPoint(x, y, TRUE);
                at = POINT{x, y};
                if (page)
                    DevicePointToPage(*op, page, at);
            }
            CTableCell* cell = nullptr;
            const int hit = m_currentTable && page ? HitTestTableEdge(page, &cell, at.x, at.y) : -1;
            // A release off the cells ends the block at the last cell tracked.
            if (!cell)
                cell = t.lastTracked;
            if (cell)
                CompleteCellTracking(dc, cell, 0, hit);
            m_dragKind = kNoDrag;
            if (m_selectionState == 1) {
                TableHideCaret(caret);
                TableResetCaretModes(caret);
                InvertCellSelection(dc, TRUE);
            }
            return t.pressedInText && !t.leftStartCell ? 1 : 0;
        }
        if (m_dragKind == kDragHorizontalEdge || m_dragKind == kDragVerticalEdge) {
            if (t.tableFixed || (m_dragKind == kDragHorizontalEdge && t.cellFixed))
                return 0;
            if (auto commit = TableEdgeDragHooks().dragCellEdge)
                commit(this, document, dc, TRUE);
            m_dragKind = kNoDrag;
            return 0;
        }
        return 1;
    }
    case pointer_kind::kTapped: {
        CTableCell* cell = nullptr;
        if (m_currentTable && page)
            HitTestTableEdge(page, &cell, at.x, at.y);
        if (!cell) {
            m_dragKind = kNoDrag;
            return 1;
        }
        // The press has already run beginEdgeDrag, so a tap on an edge ends through the same hook
        // as a finished drag.
        if (m_dragKind == kDragHorizontalEdge || m_dragKind == kDragVerticalEdge) {
            if (auto commit = TableEdgeDragHooks().dragCellEdge)
                commit(this, document, dc, TRUE);
            m_dragKind = kNoDrag;
            return 0;
        }
        m_dragKind = kNoDrag;
        return 1;
    }
    default:
        return 1;
    }
}

// Turns mouse messages into gesture kinds, with -1 for those it does not use. The state is static,
// so press, moves and release must all come through here in order.
int TablePointerKind(UINT message, WPARAM wParam, POINT point)
{
    static bool down = false;
    static bool moved = false;
    static POINT press{0, 0};
    switch (message) {
    case WM_LBUTTONDOWN:
        down = true;
        moved = false;
        press = point;
        return pointer_kind::kPressed;
    case WM_MOUSEMOVE:
        // A button that went down elsewhere does not count as a drag.
        if (!down || !(wParam & MK_LBUTTON))
            return pointer_kind::kNoButton;
        // Once set, moved lasts until the next press: after a press at (10, 10), a move to (12,
        // 10) and back, the move is still kDragged and the release kReleasedAfterMove.
        if (point.x != press.x || point.y != press.y)
            moved = true;
        return moved ? pointer_kind::kDragged : pointer_kind::kHeld;
    case WM_LBUTTONUP:
        if (!down)
            return -1;
        down = false;
        return moved ? pointer_kind::kReleasedAfterMove : pointer_kind::kTapped;
    default:
        return -1;
    }
}

int RouteTablePointer(KVKivOp* op, UINT message, WPARAM wParam, POINT point)
{
    // Runs before the null checks, so the press and move state stays in step even when there is no
    // editor to serve.
    const int kind = TablePointerKind(message, wParam, point);
    if (kind < 0 || !op || !op->m_document)
        return 1;
    KVTableEditor* editor = GetTableEditor(op);
    if (!editor)
        return 1;
    const int keys = ((wParam & MK_SHIFT) ? 4 : 0) | ((wParam & MK_CONTROL) ? 8 : 0);
    return editor->OnPointer(nullptr, op->m_document, kind, point.x, point.y, keys);
}
