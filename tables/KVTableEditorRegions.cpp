// The screen areas of a cell block: the region its cells cover on the visible pages, the old and
// new regions around a rebuild of the block, and the places of the objects anchored in the
// selected cells' text, which an edit of those cells must repaint as well.
#include <cstdio>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"

namespace {
constexpr LONG kObjectMargin = 120;  // twips around an anchored object

// Both ends count: with visible pages 3 to 5, pages 3 and 5 pass. A frame without a page is
// treated as not visible.
bool OnVisiblePage(const KVKivOp& op, const KVPage* page)
{
    return page && page->m_pageNumber >= op.m_firstVisiblePage && page->m_pageNumber <= op.m_lastVisiblePage;
}

// Every cell frame of every cell of the table's parts gets on the re-layout list.
void ListAllCells(KVTableEditor& editor, KVFrame* tableFrame)
{
    CKivDoc* doc = editor.GetDocument();
    // Starting from the first part lets the caller pass any part of a split table. If no first
    // part is found, the given frame is handled alone.
    KVFrame* first = doc ? GetFirstTablePart(doc, tableFrame) : nullptr;
    int guard = 0;
    // The guard ends the walk after 100000 parts, so a chain linked back on itself cannot hang the
    // program.
    for (KVFrame* part = first ? first : tableFrame; part && guard < 100000;
         part = first ? GetNextTablePart(doc, part) : nullptr, ++guard) {
        // Content is prepared before the frame's table is fetched; keep this order, which
        // RepairTablesAfterLoad follows too.
        part->PrepareContent();
        CTable* table = GetFrameTable(part);
        for (CTableRow* row = table ? table->m_pFirstRow : nullptr; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                editor.AddCellToRelayoutList(cell);
    }
}
}  // namespace

// Joins the device rectangles of the selected cells into one region. A missing view context,
// region or row list returns 0 and leaves the region as it was; a failure while building also
// returns 0, but the region may then hold the cells joined so far.
int KVTableEditor::BuildSelectionRegion(CDC* /*dc*/, const CPtrArray& rows, LONG inflation, CRgn* region, LONG dx,
                                        LONG dy)
{
    const KVKivOp* op = GetViewContext();
    if (!op || !region || rows.GetSize() == 0)
        return 0;
    bool started = false;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(rows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            const KVFrame* frame = node->m_object;
            if (!frame || !OnVisiblePage(*op, frame->m_pPage))
                continue;
            // The inflation is added in page units and therefore scales with the view, whereas dx
            // and dy are added after the mapping and are device units. Swapping the steps would
            // change the size of both.
            RECT r{frame->m_rect.left - inflation, frame->m_rect.top - inflation, frame->m_rect.right + inflation,
                   frame->m_rect.bottom + inflation};
            PageRectToDevice(*op, frame->m_pPage, r);
            OffsetRect(&r, dx, dy);
            // GDI leaves the right and bottom edges out of a region. Device edges 10 and 20 become
            // 10 and 21, which keeps pixel 20 inside.
            ++r.right;
            ++r.bottom;
            CRgn piece;
            if (!piece.CreateRectRgnIndirect(&r)) {
                char text[128];
                std::snprintf(text, sizeof text, "Create Region Error!!! --- 2 : (%ld, %ld, %ld, %ld)",
                              static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                              static_cast<long>(r.bottom));
                const CString message(text);
                MessageBoxText(message, MB_OK);
                return 0;
            }
            // CombineRgn needs a destination that already exists, so the first piece creates the
            // region or replaces what the caller's region held. Later pieces are merged into it.
            if (!started) {
                if (region->m_hObject)
                    region->CopyRgn(&piece);
                else
                    region->CreateRectRgnIndirect(&r);
                started = true;
            } else {
                region->CombineRgn(region, &piece, RGN_OR);
            }
        }
    }
    if (!started) {
        // Nothing on a visible page: an empty region.
        if (region->m_hObject)
            region->SetRectRgn(0, 0, 0, 0);
        else
            region->CreateRectRgn(0, 0, 0, 0);
    }
    // The result is 1 even when no cell is on a visible page; it means the region is valid, not
    // that it covers anything.
    return 1;
}

// Rebuilds the block from the anchor and cursor cells and reports the area before and after. The
// old region must be taken first, because clearing the selection discards the rows it is built
// from.
void KVTableEditor::ReplaceCellBlock(CDC* dc, CRgn* oldRegion, CRgn* newRegion)
{
    // If there is no active block or its region fails, a region without a handle is made empty so
    // the caller can still combine or draw with it. One that already has a handle is not reset
    // here.
    if (m_selectionState != 1 || !BuildSelectionRegion(dc, m_selectedRows, 0, oldRegion, 0, 0))
        if (oldRegion && !oldRegion->m_hObject)
            oldRegion->CreateRectRgn(0, 0, 0, 0);
    ClearCellSelection();
    // Phases 2 to 8 serve directly as the collecting mode and others fall back to 2. Mode 5 is
    // kept only while anchor and cursor are the same cell: phase 0 gives 2, phase 7 stays 7, and
    // phase 5 with two different cells gives 2.
    const int mode = m_trackPhase >= 2 && m_trackPhase <= 8 ? m_trackPhase : 2;
    CollectSelectedCells(m_selectedRows, mode == 5 && m_cursorCell != m_anchorCell ? 2 : mode);
    if (!BuildSelectionRegion(dc, m_selectedRows, 0, newRegion, 0, 0) && newRegion && !newRegion->m_hObject)
        newRegion->CreateRectRgn(0, 0, 0, 0);
    SetSelectionState(1);
}

// Appends to the caller's list without clearing it. Objects are not filtered by visible page, so
// rectangles for pages out of view can be included, and nothing is added unless a block is active.
void KVTableEditor::AddAnchoredObjectRects(std::vector<RECT>* rects)
{
    const KVKivOp* op = GetViewContext();
    CKivDoc* doc = GetDocument();
    if (!rects || !op || !doc || m_selectionState != 1)
        return;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            KVFrame* cellFrame = node->m_object;
            KVLineList* lines = cellFrame && cellFrame->HoldsLines() ? cellFrame->GetLineList() : nullptr;
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
                // The line flag saves scanning the nodes of lines that hold no anchors.
                if (!(line->m_flags[0] & line_flag::kHasAnchors))
                    continue;
                for (int n = 0; n < line->GetNodeCount(); ++n) {
                    const KVCharNode* c = line->GetNode(n);
                    if (!c->IsObjectAnchor())
                        continue;
                    // An anchor node carries the object's id in its value. An id that finds no
                    // frame, or a frame not yet on a page, is skipped because there is no place to
                    // map.
                    const KVFrame* object = doc->FindFrameById(c->value, cellFrame);
                    if (!object || !object->m_pPage)
                        continue;
                    RECT r{object->m_rect.left - kObjectMargin, object->m_rect.top - kObjectMargin,
                           object->m_rect.right + kObjectMargin, object->m_rect.bottom + kObjectMargin};
                    PageRectToDevice(*op, object->m_pPage, r);
                    rects->push_back(r);
                }
            }
        }
    }
}

// Fits the cells of a pasted table to their text and descends into groups, so tables nested at any
// depth are reached. Other kinds of frame are left alone.
void KVTableEditor::RelayoutPastedFrame(KVFrame* frame, int relayoutParts)
{
    if (!frame)
        return;
    if (frame->m_kind == frame_kind::kTable) {
        // Listing only appends, and a relayout that stops early keeps its entries, so leftovers
        // must go before this table's cells are added.
        m_relayoutCells.RemoveAll();
        ListAllCells(*this, frame);
        RelayoutTouchedCells(relayoutParts);
    } else if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        KVFrameList* members = frame->GetMemberList();
        for (KVFrame* member = members ? members->GetHead() : nullptr; member; member = members->GetNext(member))
            RelayoutPastedFrame(member, relayoutParts);
    }
}
