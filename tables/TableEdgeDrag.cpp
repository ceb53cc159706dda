// Dragging a cell edge with the pointer or moving it by key: the bottom edge of a cell moves up
// and down through the cell resizer, the right edge left and right by one of the edge movers
// the drag's variant and mode choose. Each finished drag is one undo step (8486).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "platform/gdi/CDC.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVTablePointer.h"
#include "tables/KVUndoTableSize.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
// Goes into m_dragKind when a key step is over. It equals neither edge kind, so DrawEdgeFeedback
// draws nothing for it.
constexpr int kNoDrag = 115;
constexpr int kHorizontalEdge = 2;
constexpr int kVerticalEdge = 3;
// A drag's phase runs from kPrepared through kMoving to kDone. BeginEdgeDrag sets kPrepared only
// when it accepts the edge, and DragCellEdge commits only from the first two phases.
constexpr int kPrepared = 0;
constexpr int kMoving = 1;
constexpr int kDone = 2;
// Least distance from a cell's top to its dragged bottom edge, in document units like the widths
// below.
constexpr LONG kLowestBottom = 60;
constexpr LONG kNarrowest = 100;
// The least width used instead of kNarrowest when m_dragMode is not 0, where the cells to the
// right of the edge move or stretch with it.
constexpr LONG kNarrowestWiden = 120;
constexpr BYTE kFrameLocked = 0x04;
constexpr DWORD kReadOnly = 0x800;
constexpr int kKeyStep = 3;  // device pixels

// A cell without a table frame counts as locked, so code that has passed this check can use
// GetTableFrame() without testing it again.
bool Locked(const CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    return !frame || (frame->m_flags[2] & kFrameLocked) != 0;
}

// A missing document counts as read-only, which lets callers use the document once this has
// returned false.
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kReadOnly) != 0; }

bool AllFixed(const CTable* table) { return table && (table->m_flags & table_flags::kSizesLocked) != 0; }

// Every part of the current table, first part first.
std::vector<CTable*> Parts(const KVTableEditor& editor)
{
    std::vector<CTable*> parts;
    CTable* first = table_commands::FirstPartOfCurrent(editor);
    KVFrame* frame = first ? first->m_pOwnerFrame : nullptr;
    // The guard ends the walk after 10000 frames, so a chain of parts that leads back into itself
    // cannot hang the editor.
    for (int guard = 0; frame && guard < 10000; ++guard) {
        if (CTable* t = GetFrameTable(frame))
            parts.push_back(t);
        // The walk goes on from the frame, not from the table, so a frame without a table is left
        // out of the result without cutting off the parts behind it.
        frame = GetNextTablePart(editor.GetDocument(), frame);
    }
    return parts;
}

// The callback gets the part along with the cell because the same column edge can have a different
// x in each part; callers convert with InPart before they compare.
template <class F>
void ForEachCell(const KVTableEditor& editor, F f)
{
    for (CTable* part : Parts(editor))
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                f(part, cell);
}

// The edge x of the dragged cell's part in another part's frame coordinates.
LONG InPart(const CTable* part, const CTable* from, LONG x)
{
    // Takes the distance from one part's frame left and adds it to the other's: x 3000 in a frame
    // starting at 1000 becomes 3500 in a frame starting at 1500. When either frame is missing, x
    // comes back unchanged.
    const KVFrame* a = part ? part->m_pOwnerFrame : nullptr;
    const KVFrame* b = from ? from->m_pOwnerFrame : nullptr;
    return a && b ? x - b->m_rect.left + a->m_rect.left : x;
}

// The undo record of a drag joins the table's parts into the first (the later parts, their
// frames and the later pieces of cut cells go), so a drag in a later part is carried over to the
// first part before: its frame and rectangle, and for the dragged cell its first piece. A bottom
// edge dragged on a middle piece is the cut itself, no edge of the joined cell: false, and
// nothing changes.
bool CarryDragToFirstPart(KVTableEditor& editor, CKivDoc* document, CTableCell*& cell, CTable*& part,
                          KVFrame*& frame, RECT& before, bool bottomEdge)
{
    // Must run before the undo record is made, since making it removes the later parts that cell,
    // part and frame may point into. With the drag already in the first part there is nothing to
    // carry over.
    CTable* first = table_commands::FirstPartOfCurrent(editor);
    if (!first || first == part || !first->m_pOwnerFrame)
        return true;
    CTableCell* survivor = bottomEdge && cell->GetPieceState() == cell_piece::kMiddle ? nullptr : cell;
    // Steps back from a middle or last piece until it meets a piece that is neither, which is the
    // one that survives the join. Running out of pieces counts as failure, like the middle piece
    // above.
    while (survivor && (survivor->GetPieceState() == cell_piece::kMiddle || survivor->GetPieceState() == cell_piece::kLast))
        survivor = GetPrevCellPiece(document, survivor);
    if (!survivor) {
        // The drag is ended before any of the caller's variables is touched, so the caller can
        // simply return.
        editor.m_trackPhase = kDone;
        return false;
    }
    // The caller's variables and m_dragCell change together; one left behind would point at a cell
    // or frame that the join removes. The rectangle is taken anew as well, so that the later
    // comparison for wrapped text is about the surviving frame.
    cell = survivor;
    editor.m_dragCell = survivor;
    part = first;
    frame = first->m_pOwnerFrame;
    before = frame->m_rect;
    return true;
}

void SetLeftRight(KVTableEditor& editor, CTableCell* cell, LONG left, LONG right)
{
    // Top and bottom stay as they are. The cell is only put on the relayout list here;
    // DragCellEdge calls RelayoutTouchedCells once, after all the edges have moved.
    CRect r = cell->GetRect();
    r.left = left;
    r.right = right;
    table_commands::SetCellRect(cell, r);
    editor.AddCellToRelayoutList(cell);
}

void SetFrameRight(KVFrame* frame, LONG right)
{
    RECT r = frame->m_rect;
    r.right = right;
    frame->SetRect(r, TRUE);
}

// The right of the frame that may hold the table: the holder of its anchor for a table in the
// text flow, else the paper.
LONG RightLimit(CKivDoc* doc, const CTableCell* cell, KVPage* page)
{
    // Needs a cell that has passed Locked, as the frame is used untested.
    KVFrame* frame = cell->GetTableFrame();
    if (frame->IsPlacedInText() && TableLocateSplitFrameAnchor(doc, frame) && frame->m_pAnchorLine &&
        frame->m_pAnchorLine->m_pOwner && frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame) {
        const KVFrame* holder = frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
        // The limit is never left of the cell's own right edge, so a table already wider than its
        // holder may stay as it is but gets no extra room.
        return std::max(holder->m_rect.right - holder->m_textMargins.right, cell->GetRight());
    }
    // Without a page or paper the limit is the edge's present place, which leaves no room to the
    // right.
    return page && page->m_paper ? page->m_paper->m_width : cell->GetRight();
}

CTableCell* RightNeighbourAt(const CTableCell* cell, LONG x)
{
    // Only a cell that starts exactly at x counts; after a gap or an overlap the next cell of the
    // row is no neighbour.
    CTableCell* next = cell ? cell->m_pNext : nullptr;
    return next && next->GetLeft() == x ? next : nullptr;
}

// The edge at x of the selected cells moves by dx: the selected cells whose right is at x (else
// those whose left is), the facing edge of each one's row neighbour, and the facing edges of the
// cells beside each run of them (edge cells standing one on the next in a part) that end within
// it. A cell of the part with an edge at x that reaches across the top or the bottom of a run
// would be torn from its neighbours: then nothing moves.
bool MoveSelectedCellsEdge(KVTableEditor& editor, LONG x, LONG dx)
{
    std::vector<CTableCell*> edge;
    bool rights = true;
    // The second pass runs only when no selected cell ends at x. rights keeps which side was found
    // and decides below which side of each cell moves.
    for (int pass = 0; pass < 2 && edge.empty(); ++pass) {
        rights = pass == 0;
        for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
            const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
            for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
                CTableCell* c = n->m_object ? n->m_object->m_pCell : nullptr;
                if (c && c->GetTable() && (rights ? c->GetRight() : c->GetLeft()) == x)
                    edge.push_back(c);
            }
        }
    }
    if (edge.empty())
        return false;
    struct Run {
        CTable* part;
        LONG top, bottom;
    };
    // Ordering by part and then by top puts cells that stand on one another next to each other,
    // which the run building below relies on.
    std::stable_sort(edge.begin(), edge.end(), [](const CTableCell* a, const CTableCell* b) {
        return a->GetTable() != b->GetTable() ? a->GetTable() < b->GetTable() : a->GetTop() < b->GetTop();
    });
    // Cells join a run when one's bottom is the next one's top: cells at 0-300, 300-500 and
    // 800-900 give the runs 0-500 and 800-900.
    std::vector<Run> runs;
    for (const CTableCell* c : edge) {
        if (!runs.empty() && runs.back().part == c->GetTable() && runs.back().bottom == c->GetTop())
            runs.back().bottom = c->GetBottom();
        else
            runs.push_back({c->GetTable(), c->GetTop(), c->GetBottom()});
    }
    auto onEdge = [x](const CTableCell* c) { return c->GetLeft() == x || c->GetRight() == x; };
    // Checked before any cell is changed, so a refusal leaves the table untouched. For a run
    // 300-600, a cell 500-900 with an edge at x reaches across 600 and stops the move, while a
    // cell 600-900 only touches the run and does not.
    for (const Run& run : runs)
        for (CTableRow* row = run.part->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
                if (onEdge(c) && ((c->GetTop() < run.top && run.top < c->GetBottom()) ||
                                  (c->GetTop() < run.bottom && run.bottom < c->GetBottom())))
                    return false;
    std::vector<CTableCell*> facing;
    // Keeps each cell to one entry and leaves out those already in edge, so no cell is set twice
    // below.
    auto addFacing = [&](CTableCell* c) {
        if (c && std::find(facing.begin(), facing.end(), c) == facing.end() &&
            std::find(edge.begin(), edge.end(), c) == edge.end())
            facing.push_back(c);
    };
    for (CTableCell* c : edge) {
        CTableCell* neighbour = rights ? c->m_pNext : c->m_pPrev;
        if (neighbour && (rights ? neighbour->GetLeft() : neighbour->GetRight()) == x)
            addFacing(neighbour);
    }
    // Looks through all rows of the part, because a cell facing the run may belong to a row that
    // has no selected cell ending at x. It must lie wholly within the run's height.
    for (const Run& run : runs)
        for (CTableRow* row = run.part->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
                if ((rights ? c->GetLeft() : c->GetRight()) == x && c->GetTop() >= run.top && c->GetBottom() <= run.bottom)
                    addFacing(c);
    // Only the side at x moves and the far side stays, so the selected cells gain exactly the
    // width that the facing cells lose, or the other way round.
    for (CTableCell* c : edge) {
        if (rights)
            SetLeftRight(editor, c, c->GetLeft(), x + dx);
        else
            SetLeftRight(editor, c, x + dx, c->GetRight());
    }
    for (CTableCell* c : facing) {
        if (rights)
            SetLeftRight(editor, c, x + dx, c->GetRight());
        else
            SetLeftRight(editor, c, c->GetLeft(), x + dx);
    }
    return true;
}

void FinishDrag(KVTableEditor& editor, CKivDoc* doc)
{
    // With the phase at kDone, another DragCellEdge call for the same drag returns 0 instead of
    // moving the edge twice.
    editor.m_trackPhase = kDone;
    if (KVCaret* caret = editor.GetCaret(); caret && TableCaretMode(caret) == caret_mode::kCaret)
        TableUpdateCaret(caret);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
}
}  // namespace

LONG KVTableEditor::GetShrinkableWidth(const CTableCell* cell) const
{
    // Tells how far the cell can be narrowed. Without anchored objects it keeps the larger of
    // kNarrowest and its side margins: a width of 1000 with margins 80 and 80 gives 840. With an
    // object 500 wide in its text it keeps the object and the margins, which gives 340.
    if (!cell || !cell->m_pFrame)
        return 0;
    const RECT& m = cell->m_pFrame->m_textMargins;
    // Minus one means that no object was found, which keeps an object of width 0 apart from none
    // at all.
    LONG widest = -1;
    if (const KVLineList* lines = cell->m_pFrame->GetLineList()) {
        CKivDoc* doc = GetDocument();
        KVFrameList* anchored = doc ? doc->GetAnchoredFrameList() : nullptr;
        // The walk stops at the list's tail rather than at a null m_pNext.
        for (KVLine* line = lines->IsEmpty() ? nullptr : lines->GetHead(); line;
             line = line == lines->GetTail() ? nullptr : line->m_pNext)
            for (int i = 0; i < line->GetNodeCount(); ++i)
                if (line->GetNode(i)->kind == node_kind::kAnchor && anchored)
                    if (const KVFrame* object = anchored->FindByNumber(line->GetNode(i)->value))
                        widest = std::max<LONG>(widest, object->m_rect.right - object->m_rect.left);
    }
    if (widest >= 0)
        return std::max<LONG>(0, cell->GetWidth() - widest - m.left - m.right);
    return std::max<LONG>(0, cell->GetWidth() - std::max<LONG>(kNarrowest, m.left + m.right));
}

LONG KVTableEditor::GetEdgeMinX(CTableCell* cell)
{
    const LONG x = cell->GetRight();
    const CTable* own = cell->GetTable();
    // The edge belongs to every cell that ends on it, in all parts, so the one that can give least
    // decides. With right 3000 and cells able to give 1500 and 700, the edge may go to 2300, but
    // not closer than kNarrowest to the dragged cell's left.
    if (m_dragMode == 0) {
        LONG allowance = cell->GetWidth();
        ForEachCell(*this, [&](CTable* part, CTableCell* c) {
            if (c->GetRight() == InPart(part, own, x))
                allowance = std::min(allowance, GetShrinkableWidth(c));
        });
        return std::max(x - allowance, cell->GetLeft() + kNarrowest);
    }
    // Here cells that the edge runs through count as well, since they change width with it. Cells
    // 1000 and 500 wide have 880 and 380 to give, so the edge may go 380 to the left.
    LONG allowance = cell->GetWidth() - kNarrowestWiden;
    bool pinned = false;
    ForEachCell(*this, [&](CTable* part, CTableCell* c) {
        const LONG at = InPart(part, own, x);
        if (c->GetLeft() < at && at <= c->GetRight()) {
            const LONG g = c->GetWidth() - kNarrowestWiden;
            // A cell no wider than kNarrowestWiden has nothing to give and holds the edge at its
            // present x, whatever the others allow.
            if (g <= 0)
                pinned = true;
            else if (g > kNarrowestWiden && g < allowance)
                allowance = g;
        }
    });
    return pinned ? x : x - std::max<LONG>(0, allowance);
}

LONG KVTableEditor::GetEdgeMaxX(CTableCell* cell)
{
    const LONG x = cell->GetRight();
    const CTable* own = cell->GetTable();
    const KVFrame* frame = cell->GetTableFrame();
    if (m_dragMode == 0) {
        // Starts with the room up to the table's right edge and is cut down by each cell that
        // starts on the edge, since these are the cells that get narrower.
        LONG allowance = frame->m_rect.right - x;
        ForEachCell(*this, [&](CTable* part, CTableCell* c) {
            if (c->GetLeft() == InPart(part, own, x))
                allowance = std::min(allowance, GetShrinkableWidth(c));
        });
        return x + allowance;
    }
    if (const CTableCell* next = RightNeighbourAt(cell, x)) {
        // The neighbour must keep kNarrowest: one from 2000 to 3000 lets the edge go to 2900, and
        // one 100 wide or less does not let it move right.
        if (m_dragMode == 2)
            return next->GetWidth() >= kNarrowest + 1 ? next->GetRight() - kNarrowest : x;
        // In this mode the cells to the right are pushed along and the table widens, so the room
        // is what lies between the table's right edge and the limit of its holder or the paper.
        return x + std::max<LONG>(0, RightLimit(GetDocument(), cell, m_dragPage) - frame->m_rect.right);
    }
    // With no neighbour in its own row, the edge may border a cell that began in an earlier row
    // and reaches down beside it. The nearest such row decides; if none has a cell starting at x,
    // the edge cannot go right.
    for (const CTableRow* row = cell->m_pRow ? cell->m_pRow->m_pPrev : nullptr; row; row = row->m_pPrev)
        for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetLeft() == x)
                return c->GetRight() - kNarrowestWiden;
    return x;
}

LONG KVTableEditor::SnapEdgeToCells(const CTableCell* cell, LONG x) const
{
    const CTable* own = cell ? cell->GetTable() : nullptr;
    const KVFrame* ownFrame = own ? own->m_pOwnerFrame : nullptr;
    if (!ownFrame || !m_viewContext)
        return x;
    // The snapping distance is one device pixel in document units, at least 1, so it follows the
    // view's scale.
    const LONG pixel = std::max<LONG>(1, DeviceToDocX(*m_viewContext, 1));
    // Positions are compared as distances from each part's own frame, so an edge can snap to a
    // cell of a part that lies at another x.
    const LONG at = x - ownFrame->m_rect.left;
    for (CTable* part : Parts(*this)) {
        const KVFrame* partFrame = part->m_pOwnerFrame;
        if (!partFrame || !partFrame->m_pPage)
            continue;
        const LONG origin = partFrame->m_rect.left;
        for (const CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                // The dragged cell is left out; otherwise a short move would snap back to the
                // edge's starting place.
                if (c == cell)
                    continue;
                const LONG left = c->GetLeft() - origin, right = c->GetRight() - origin;
                // An edge already in line with another cell's edge is kept, and the search ends
                // there.
                if (at == left || at == right)
                    return x;
                // For a cell at 1000-2000 and a pixel of 15, 1010 becomes 1000 and 1990 becomes
                // 2000, while 1500 stays. Edges less than a pixel apart would look like one on
                // screen and still be two on the grid.
                if (left < at && at < right) {
                    if (at - left <= pixel)
                        return ownFrame->m_rect.left + left;
                    if (right - at <= pixel)
                        return ownFrame->m_rect.left + right;
                }
            }
    }
    return x;
}

LONG KVTableEditor::ScaleDragOffset(LONG right, LONG x, LONG offset) const
{
    // With the dragged edge on the table's right edge there is no stretch to share the offset
    // over, and the division below would be by zero.
    if (right == m_dragStart)
        return 0;
    // The offset fades from its full value at the dragged edge to nothing at right: with right
    // 5000, start 3000 and offset 200, an edge at 4000 moves by 100. Equal x give equal offsets,
    // so cells that share an edge stay joined.
    return static_cast<LONG>(static_cast<float>(right - x) / static_cast<float>(right - m_dragStart) *
                             static_cast<float>(offset));
}

int KVTableEditor::CanTableGrowBy(CKivDoc* document, KVPage* page, CTableCell* cell, LONG dy)
{
    KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!document || !frame || !GetFrameTable(frame))
        return 0;
    // Moving the edge up needs no room, so it passes once the table is known to exist.
    if (dy <= 0)
        return 1;
    if (frame->IsPlacedInText()) {
        if (!TableLocateSplitFrameAnchor(document, frame) || !frame->m_pAnchorLine || !frame->m_pAnchorLine->m_pOwner)
            return 0;
        const KVFrame* holder = frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
        if (!holder)
            return 0;
        // A table cut across holders goes on in the next one; only a holder that cannot pass
        // rows on limits the growth.
        if (holder->m_kind == frame_kind::kBodyText)
            return 1;
        // The sum is made in long long so that a large dy cannot overflow LONG. Only the dragged
        // cell's new height is held against the holder, not the whole table's.
        const long long need = static_cast<long long>(cell->GetHeight()) + dy;
        return holder->m_rect.bottom - holder->m_rect.top >= need ? 1 : 0;
    }
    const LONG height = page && page->m_paper ? page->m_paper->m_height : 0;
    // A floating table must stay strictly above the paper's lower edge. Without paper the height
    // counts as 0, which refuses the growth.
    return static_cast<long long>(frame->m_rect.bottom) + dy < height ? 1 : 0;
}

void KVTableEditor::BeginEdgeDrag(CKivDoc* document, KVPage* page, CTableCell* cell, BOOL draw)
{
    // Set before the checks, so each early return leaves a drag that DragCellEdge will not commit.
    // The caller must have set m_dragKind, m_dragVariant and m_dragMode already, as the limits
    // depend on them.
    m_trackPhase = kDone;
    if (!cell || !cell->m_pFrame || Locked(cell) || ReadOnly(document))
        return;
    m_dragCell = m_dragStartCell = cell;
    m_dragPage = page ? page : cell->m_pFrame->m_pPage;
    const KVFrame* frame = cell->GetTableFrame();
    const bool atTableRight = cell->GetRight() >= frame->m_rect.right;
    if (m_dragKind == kHorizontalEdge) {
        m_dragStart = m_dragCurrent = cell->GetBottom();
        m_dragLowerLimit = cell->GetTop() + kLowestBottom;
        // The upper limit does not hold a bottom edge: tracking and key steps use only the lower
        // one, and room for growth is checked by CanTableGrowBy at the commit.
        m_dragUpperLimit = m_dragStart;
    } else if (m_dragKind == kVerticalEdge) {
        m_dragStart = m_dragCurrent = cell->GetRight();
        if (m_dragVariant == 0 || (m_dragVariant == 2 && m_dragMode != 0)) {
            m_dragLowerLimit = GetEdgeMinX(cell);
            if (atTableRight) {
                // In mode 2 the cells right of the edge share out its movement, and at the table's
                // right edge there are none, so no drag starts.
                if (m_dragMode == 2)
                    return;
                m_dragUpperLimit = RightLimit(document, cell, m_dragPage);
            } else {
                m_dragUpperLimit = GetEdgeMaxX(cell);
            }
        } else if (m_dragMode == 0) {
            if (atTableRight)
                return;
            if (m_dragVariant == 1) {
                // This variant moves the edge between the cell and its next one only, so just
                // these two set the limits.
                m_dragLowerLimit = std::max(cell->GetRight() - GetShrinkableWidth(cell), cell->GetLeft() + kNarrowest);
                const CTableCell* next = cell->m_pNext;
                const LONG more = next ? GetShrinkableWidth(next) : 0;
                // A next cell that can give kNarrowest or less counts as giving nothing: 90 leaves
                // the limit at the edge itself, 400 moves it 400 to the right.
                m_dragUpperLimit = cell->GetRight() + (more > kNarrowest ? more : 0);
            } else {
                m_dragLowerLimit = GetEdgeMinX(cell);
                m_dragUpperLimit = GetEdgeMaxX(cell);
            }
        } else if (m_dragVariant == 1 && m_dragMode == 1) {
            return;
        } else {
            // The limits meet at the start, so the drag is prepared but its edge cannot leave its
            // place.
            m_dragLowerLimit = m_dragUpperLimit = m_dragStart;
        }
    } else {
        return;
    }
    m_trackPhase = kPrepared;
    if (draw && document)
        document->InvalidateView();
}

int KVTableEditor::TrackEdgeDrag(POINT devicePoint)
{
    CKivDoc* document = GetDocument();
    if (!m_dragCell || Locked(m_dragCell) || ReadOnly(document) || !m_dragPage || !m_currentTable || !m_viewContext)
        return 0;
    if ((m_trackPhase == kPrepared || m_trackPhase == kMoving) &&
        (m_dragKind == kHorizontalEdge || m_dragKind == kVerticalEdge)) {
        POINT at = devicePoint;
        DevicePointToPage(*m_viewContext, m_dragPage, at);
        if (m_dragKind == kHorizontalEdge)
            m_dragCurrent = std::max<LONG>(at.y, m_dragLowerLimit);
        else
            m_dragCurrent = std::clamp<LONG>(at.x, m_dragLowerLimit, std::max(m_dragLowerLimit, m_dragUpperLimit));
        document->InvalidateView();
    }
    m_trackPhase = kMoving;
    return 1;
}

void KVTableEditor::DrawEdgeFeedback(CDC* dc, KVPage* page)
{
    if (!dc || !page || !m_viewContext || (m_dragKind != kHorizontalEdge && m_dragKind != kVerticalEdge) ||
        m_trackPhase > kMoving)
        return;
    // The pen is XORed with the page, so the colour seen is not the pen's: on white, (0, 128, 255)
    // shows as (255, 127, 0), which is orange, and yellow shows as blue. Drawing the same line a
    // second time removes it.
    const bool orange = m_dragVariant == 1 || (m_dragVariant == 2 && m_dragMode == 0);
    CPen pen(PS_SOLID, 0, orange ? RGB(0, 0x80, 0xFF) : RGB(0xFF, 0xFF, 0));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_XORPEN);
    const LONG paperW = page->m_paper ? page->m_paper->m_width : 0;
    const LONG paperH = page->m_paper ? page->m_paper->m_height : 0;
    auto line = [&](POINT a, POINT b) {
        PageXYToDevice(*m_viewContext, page, a.x, a.y);
        PageXYToDevice(*m_viewContext, page, b.x, b.y);
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
    };
    if (m_dragKind == kHorizontalEdge) {
        line(POINT{0, m_dragCurrent}, POINT{paperW, m_dragCurrent});
    } else if (m_dragMode == 0 || !m_dragCell) {
        line(POINT{m_dragCurrent, 0}, POINT{m_dragCurrent, paperH});
    } else {
        const LONG d = m_dragCurrent - m_dragStart;
        const LONG frameRight = m_dragCell->GetTableFrame()->m_rect.right;
        // One line for each right edge from the dragged cell to the end of its row, at the place
        // it would take: all by the same distance in mode 1, by the scaled distance in mode 2.
        for (const CTableCell* c = m_dragCell; c; c = c->m_pNext) {
            const LONG x = c->GetRight() + (m_dragMode == 1 ? d : ScaleDragOffset(frameRight, c->GetRight(), d));
            line(POINT{x, 0}, POINT{x, paperH});
        }
    }
    dc->SetROP2(rop);
    // The old pen has to be back in the device context before the local pen is destroyed at the
    // end of the function.
    dc->SelectObject(old);
}

// Commits the drag that BeginEdgeDrag prepared. It returns 1 when the drag is finished, even if
// nothing had to move, and 0 when it is refused.
int KVTableEditor::DragCellEdge(CKivDoc* document, CDC* /*dc*/, BOOL /*erase*/)
{
    CTableCell* cell = m_dragCell;
    if (!cell || !cell->m_pFrame || Locked(cell) || ReadOnly(document) || !document->GetUndoManager() || !GetCaret() ||
        (m_trackPhase != kPrepared && m_trackPhase != kMoving))
        return 0;
    if (!m_dragPage) {
        m_trackPhase = kDone;
        return 0;
    }
    CTable* part = cell->GetTable();
    KVFrame* frame = cell->GetTableFrame();
    // Kept for ReflowWrappedTextAround at the end, which compares it with the frame's new
    // rectangle.
    RECT before = frame->m_rect;
    // Parts and FirstPartOfCurrent start from the current table, so it must be the dragged cell's
    // before either is used.
    if (!m_currentTable || m_currentTable != part)
        SetCurrentTable(part->m_tableId, frame);
    if (m_dragKind == kHorizontalEdge) {
        const LONG dy = m_dragCurrent - m_dragStart;
        if (dy == 0) {
            m_trackPhase = kDone;
            return 1;
        }
        // The edge must still be where the drag began; if the cell's bottom has changed since, the
        // start no longer describes it.
        if (cell->GetBottom() != m_dragStart || m_dragCurrent < cell->GetTop())
            return 0;
        if (!CanTableGrowBy(document, m_dragPage, cell, dy)) {
            m_trackPhase = kDone;
            return 0;
        }
        std::unique_ptr<KVUndoCellSize> record;
        if (table_commands::UndoRecording(document)) {
            // Making the record joins the parts: a later part's rows come below the first's.
            const LONG bottomBefore = cell->GetBottom();
            const CTable* from = part;
            // Done before the record is made, while the later parts and their cells still exist.
            if (!CarryDragToFirstPart(*this, document, cell, part, frame, before, true))
                return 0;
            record.reset(CreateCellSizeUndo(document->GetUndoManager(), m_viewContext));
            if (part != from) {
                // Start and current y move by the same amount, so dy keeps its value: a bottom
                // that goes from 500 to 4500 through the join adds 4000 to both.
                const LONG shift = cell->GetBottom() - bottomBefore;
                m_dragStart += shift;
                m_dragCurrent += shift;
            }
        }
        // Looked up before the rows move and only for a table placed in text. It is laid out again
        // further down if it turns out to be another table than this one.
        CTable* outer = frame->IsPlacedInText() ? GetOuterSplitTable(table_commands::FirstPartOfCurrent(*this), 0) : nullptr;
        // The cells on the edge and across it keep their new heights as minimum heights.
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                // Worked out from the old positions, so it has to come before TableMoveCellEdge.
                // With the edge going from 1000 to 1200, a cell at 600-1000 gets 600, and one at
                // 400-1500 that the edge crosses gets 1300. A result below 1 leaves the old
                // minimum.
                LONG h = -1;
                if (c->GetBottom() == m_dragStart)
                    h = m_dragCurrent - c->GetTop();
                else if (c->GetTop() < m_dragStart && c->GetBottom() > m_dragStart)
                    h = c->GetHeight() + dy;
                if (h >= 1)
                    c->m_minHeight = h;
            }
        if (dy > 0) {
            TableMoveCellEdge(cell, m_dragStart, dy, 0);
        } else {
            // When the cell can shrink by less than asked, the edge moves only by s and the rest
            // goes along as the last argument, held to what total leaves. For dy -300, s 100 and
            // total 250 the call gets -100 and 150.
            LONG total = 0;
            const LONG s = TableGetCellShrink(cell, &total);
            if (s >= -dy)
                TableMoveCellEdge(cell, m_dragStart, dy, 0);
            else
                TableMoveCellEdge(cell, m_dragStart, -s, std::min<LONG>(std::max<LONG>(0, total - s), -dy - s));
        }
        // Rows that now start at the same y become one.
        MoveRowCellsUp(cell, record.get());
        if (frame->IsPlacedInText())
            doc_layout::RelayoutObjectAnchor(*document, frame);
        else
            TableRelayoutParts(document, frame, 0);
        if (outer && outer->m_tableId != part->m_tableId)
            ReflowSplitTableRange(outer);
        // Pushed only now that the change is complete. If the record could not be made,
        // PushOrClear empties the history, since older steps would no longer fit the table.
        if (table_commands::UndoRecording(document))
            table_commands::PushOrClear(document, record, kUndoCellSizeCode);
        BuildGridLines(1);
        RefreshGridCoords();
        table_commands::ReflowWrappedTextAround(frame, before);
        FinishDrag(*this, document);
        return 1;
    }
    if (m_dragKind != kVerticalEdge)
        return 0;
    if (m_dragVariant == 1 && m_dragMode != 0) {
        m_trackPhase = kDone;
        return 1;
    }
    // Snapping comes before dx is taken, so the distance tested and applied is the snapped one,
    // and a snap back to the start ends the drag without an undo step.
    m_dragCurrent = SnapEdgeToCells(cell, m_dragCurrent);
    const LONG dx = m_dragCurrent - m_dragStart;
    if (dx == 0) {
        m_trackPhase = kDone;
        return 1;
    }
    std::unique_ptr<KVUndoCellSize> record;
    if (table_commands::UndoRecording(document)) {
        // Making the record joins the parts: the start x goes over into the first part's frame.
        const CTable* from = part;
        if (!CarryDragToFirstPart(*this, document, cell, part, frame, before, false))
            return 0;
        // Needs the frames of both parts, so it must stand before the record is made, which
        // removes the later one. dx was taken earlier and stays the same.
        m_dragStart = InPart(part, from, m_dragStart);
        m_dragCurrent = m_dragStart + dx;
        record.reset(CreateCellSizeUndo(document->GetUndoManager(), m_viewContext));
    }
    CTable* outer = frame->IsPlacedInText() ? GetOuterSplitTable(table_commands::FirstPartOfCurrent(*this), 0) : nullptr;
    const LONG x = m_dragStart;
    const bool fixed = AllFixed(part);
    bool moved = false;
    if (m_dragVariant == 0 && m_dragMode == 0) {
        moved = true;
        // Moves the edge through the whole table: cells that end on it and cells that start on it,
        // in every part, so the column line stays straight.
        for (CTable* p : Parts(*this)) {
            const LONG at = InPart(p, part, x);
            for (CTableRow* row = p->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                    if (c->GetRight() == at) {
                        SetLeftRight(*this, c, c->GetLeft(), at + dx);
                        if (CTableCell* next = RightNeighbourAt(c, at)) {
                            SetLeftRight(*this, next, at + dx, next->GetRight());
                            // The neighbour has just been moved, so the loop continues behind it.
                            c = next;
                        }
                    } else if (c->GetLeft() == at) {
                        // Reached by a cell that starts on the edge with no cell of its own row
                        // ending there, as beside a taller cell from an earlier row.
                        SetLeftRight(*this, c, at + dx, c->GetRight());
                    }
                }
            // Where the edge is also the table's right side, the frame has to follow its cells.
            if (p->m_pOwnerFrame->m_rect.right == at)
                SetFrameRight(p->m_pOwnerFrame, at + dx);
        }
    } else if (m_dragMode == 1 && m_dragVariant != 1 && !fixed) {
        moved = true;
        // The table changes width and the cells behind the edge keep theirs. With the edge at 2000
        // and dx 300, a cell at 1000-2000 becomes 1000-2300 and one at 2000-3000 becomes
        // 2300-3300; the frame's right also moves by 300.
        for (CTable* p : Parts(*this)) {
            const LONG at = InPart(p, part, x);
            for (CTableRow* row = p->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                    if (c->GetRight() < at)
                        continue;
                    const bool whole = c->GetLeft() >= at;
                    SetLeftRight(*this, c, whole ? c->GetLeft() + dx : c->GetLeft(), c->GetRight() + dx);
                    // A cell pushed aside takes the objects anchored in its text along.
                    if (whole && c->m_pFrame)
                        MoveAnchoredObjects(document, c->m_pFrame, dx, 0, FALSE);
                }
            SetFrameRight(p->m_pOwnerFrame, p->m_pOwnerFrame->m_rect.right + dx);
        }
        // Notes in the undo record that anchored objects were shifted along with the cells.
        if (record)
            record->m_objectsMoved = 1;
    } else if (m_dragMode == 2 && m_dragVariant != 1 && !fixed) {
        moved = true;
        for (CTable* p : Parts(*this)) {
            const LONG at = InPart(p, part, x);
            const LONG right = p->m_pOwnerFrame->m_rect.right;
            const LONG start = m_dragStart;
            // ScaleDragOffset reads the edge's place from m_dragStart, so that is set to this
            // part's x for the loop and put back afterwards. With the edge at 2000, the right at
            // 4000 and dx 200, a cell at 2000-3000 becomes 2200-3100, and one at 3000-4000 becomes
            // 3100-4000.
            m_dragStart = at;
            for (CTableRow* row = p->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
                    if (c->GetRight() >= at) {
                        const LONG l = c->GetLeft() >= at ? c->GetLeft() + ScaleDragOffset(right, c->GetLeft(), dx) : c->GetLeft();
                        SetLeftRight(*this, c, l, c->GetRight() + ScaleDragOffset(right, c->GetRight(), dx));
                    }
            m_dragStart = start;
        }
    } else if (m_dragVariant == 1 && !fixed) {
        CTableCell* next = RightNeighbourAt(cell, x);
        // Only two cells of the same top and bottom trade width. With different heights, part of
        // the moved edge would face some other cell that stays where it is.
        if (next && next->GetTop() == cell->GetTop() && next->GetBottom() == cell->GetBottom()) {
            SetLeftRight(*this, cell, cell->GetLeft(), x + dx);
            SetLeftRight(*this, next, x + dx, next->GetRight());
            moved = true;
        }
    } else if (m_dragVariant == 2 && m_selectionState == 1 && !fixed) {
        moved = MoveSelectedCellsEdge(*this, x, dx);
    }
    // When no cell was moved, the record is dropped unpushed and the history stays as it was.
    if (!moved) {
        m_trackPhase = kDone;
        return 1;
    }
    // Follows once all cells have their new widths, and comes before the grid lines are built, so
    // that these are taken from the finished layout.
    RelayoutTouchedCells(1);
    if (outer && outer->m_tableId != part->m_tableId)
        ReflowSplitTableRange(outer);
    BuildGridLines(1);
    if (table_commands::UndoRecording(document)) {
        table_commands::PushOrClear(document, record, kUndoCellSizeCode);
        NormalizeCellSelection(0);
    }
    RefreshGridCoords();
    table_commands::ReflowWrappedTextAround(frame, before);
    FinishDrag(*this, document);
    return 1;
}

namespace {
// One key step of an edge: prepared from the cell, moved by three device pixels, committed.
int KeyDrag(KVTableEditor& editor, CTableCell* cell, int kind, int variant, int mode, UINT key)
{
    CKivDoc* document = editor.GetDocument();
    // Tables with locked sizes are refused here for both kinds of edge, before any drag state is
    // changed.
    if (!document || !cell || AllFixed(cell->GetTable()))
        return 0;
    editor.m_dragKind = kind;
    editor.m_dragVariant = variant;
    editor.m_dragMode = mode;
    editor.BeginEdgeDrag(document, cell->m_pFrame ? cell->m_pFrame->m_pPage : nullptr, cell, FALSE);
    int result = 0;
    // If BeginEdgeDrag declined the cell, the phase is still kDone and the result stays 0.
    if (editor.m_trackPhase == kPrepared) {
        // Three device pixels in document units, so a step looks the same at each zoom; without a
        // view context it is 45 units.
        const LONG step = editor.GetViewContext() ? std::max<LONG>(1, DeviceToDocX(*editor.GetViewContext(), kKeyStep))
                                                  : kKeyStep * 15;
        // 37 and 38 are the left and up arrow keys, 39 and 40 right and down.
        const bool back = key == 37 || key == 38;
        LONG to = editor.m_dragStart + (back ? -step : step);
        // A step that would pass a limit stops on it: from 3000 by 45 with the upper limit at 3020
        // it goes to 3020. If it ends where it began, DragCellEdge changes nothing and returns 1.
        if (kind == kVerticalEdge)
            to = std::clamp<LONG>(to, editor.m_dragLowerLimit, std::max(editor.m_dragLowerLimit, editor.m_dragUpperLimit));
        else
            to = std::max<LONG>(to, editor.m_dragLowerLimit);
        editor.m_dragCurrent = to;
        editor.m_trackPhase = kMoving;
        result = editor.DragCellEdge(document, nullptr, FALSE);
    }
    // Cleared whether or not the step succeeded, so that no later drawing takes the key step for a
    // pointer drag.
    editor.m_dragKind = kNoDrag;
    return result;
}

int KeyResize(KVTableEditor& editor, UINT key, int mode)
{
    // Works only in selection state 1 and for the four arrow keys; other input returns 0 with the
    // editor unchanged.
    if (editor.m_selectionState != 1 || key < 37 || key > 40)
        return 0;
    CTableCell* cell = editor.m_cursorCell;
    if (!cell)
        return 0;
    const bool vertical = key == 37 || key == 39;
    // Left and right move the cell's right edge, up and down its bottom edge, which the table must
    // first allow for this cell. The mode matters only for the right edge.
    if (!vertical && (!cell->GetTable() || !cell->GetTable()->IsCellResizable(cell)))
        return 0;
    return KeyDrag(editor, cell, vertical ? kVerticalEdge : kHorizontalEdge, 0, mode, key);
}
}  // namespace

// Mode 1: the cells behind the edge are pushed along and the table changes width.
int KVTableEditor::KeyResizeCell(UINT key) { return KeyResize(*this, key, 1); }

// Mode 2: the table keeps its right side and the cells behind the edge share the change. At the
// table's right edge nothing moves.
int KVTableEditor::KeyMoveCellEdge(UINT key) { return KeyResize(*this, key, 2); }

// Uses variant 2 with mode 0, which moves the edge for the selected cells and those facing them
// rather than for the whole column. The last cell of a row has no next cell to trade width with
// and is refused.
int KVTableEditor::KeyMoveColumnEdge(UINT key)
{
    CTableCell* cell = m_cursorCell;
    if (m_selectionState != 1 || (key != 37 && key != 39) || !cell || !cell->m_pNext)
        return 0;
    return KeyDrag(*this, cell, kVerticalEdge, 2, 0, key);
}

// The pointer's edge drags reach the editor through these.
void EditorBeginEdgeDrag(KVTableEditor* editor, CKivDoc* document, CTableCell* cell, BOOL draw)
{
    // The page comes from the cell's own frame. A missing cell or frame is passed on and turned
    // down by BeginEdgeDrag, which leaves the phase at kDone.
    if (editor)
        editor->BeginEdgeDrag(document, cell && cell->m_pFrame ? cell->m_pFrame->m_pPage : nullptr, cell, draw);
}

// A missing editor gives 0, the same answer as a refused drag, so the caller needs no separate
// check.
int EditorTrackEdgeDrag(KVTableEditor* editor, POINT point) { return editor ? editor->TrackEdgeDrag(point) : 0; }

int EditorDragCellEdge(KVTableEditor* editor, CKivDoc* document, CDC* dc, BOOL erase)
{
    return editor ? editor->DragCellEdge(document, dc, erase) : 0;
}
