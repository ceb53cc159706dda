/*
 * Cuts table cells in two along a horizontal line and puts such pieces together again. A cut
 * shortens each crossing cell, moves the lines that no longer fit into a new lower piece and
 * places the pieces in the row beginning at the line. All pieces of a cell carry the same link id,
 * which joining uses to find the piece to merge into, while the piece states (first, middle, last)
 * tell which cells continue another.
 */
#include "tables/TableCellCut.h"

#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
constexpr BYTE kAlignBits = 0x0C;  // frame flag byte 0: vertical alignment

bool Placed(const KVLine* line) { return line->m_position != KVLine::kUnplaced; }

KVLineList* LinesOf(KVFrame* frame)
{
    // Creates the text content if the frame has none and points the lines back at the frame, so
    // callers get a usable list for a frame without content.
    if (!frame)
        return nullptr;
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kCellText);
    KVLineList* lines = frame->GetLineList();
    if (lines)
        lines->m_pOwnerFrame = frame;
    return lines;
}

CTableCell* FindChain(const CTableRow* from, DWORD chain, CKivDoc* doc)
{
    for (const CTableRow* row = from; row; row = row->m_pNext)
        if (CTableCell* cell = row->FindChainPiece(chain, doc))
            return cell;
    return nullptr;
}

// Whether a piece of the chain lies in the receiving part or a part after it: a new part cut
// from a part whose next part already holds the rest of the cell comes between the two.
bool ChainGoesOnFrom(CKivDoc* doc, const CTable* receiver, DWORD chain)
{
    // More parts than this is a damaged chain of anchors, not a document.
    constexpr int kMaxParts = 10000;
    // The search begins with the receiver itself, then follows the next parts; a null receiver
    // gives false.
    const KVFrame* frame = receiver ? receiver->m_pOwnerFrame : nullptr;
    const CTable* part = receiver;
    for (int n = 0; part && n < kMaxParts; ++n) {
        if (FindChain(part->m_pFirstRow, chain, doc))
            return true;
        frame = frame ? GetNextTablePart(doc, frame) : nullptr;
        part = GetFrameTable(frame);
    }
    return false;
}

// Moves the lines of the cell that no longer fit in height to the lower piece's frame.
void MoveLinesBelow(CTableCell* cell, KVFrame* lower, LONG height)
{
    KVLineList* from = LinesOf(cell->m_pFrame);
    KVLineList* to = LinesOf(lower);
    if (!from || !to)
        return;
    const LONG margin = cell->m_pFrame->m_textMargins.bottom;
    const bool continuation = cell->GetPieceState() == cell_piece::kMiddle || cell->GetPieceState() == cell_piece::kLast;
    KVLine* first = from->GetHead();
    KVLine* moving = nullptr;
    // The first line that is unplaced or too low starts the move. With height 1000 and margin 50,
    // position 900 plus extra 40 gives 990 and stays; position 960 without extra gives 1010 and
    // moves.
    for (KVLine* line = first; line; line = from->GetNext(line))
        if (!Placed(line) || line->m_position + line->m_extra + margin > height) {
            moving = line;
            break;
        }
    // A piece keeps at least its first line.
    if (moving == first && (continuation || cell->GetPieceState() == cell_piece::kFirst))
        moving = from->GetNext(first);
    // All later lines follow the first one, keeping their order. Their old places are void in the
    // new frame, so they are marked for layout; next is read before unlinking.
    while (moving) {
        KVLine* next = from->GetNext(moving);
        from->Unlink(moving);
        to->AddTail(moving);
        moving->m_position = KVLine::kUnplaced;
        moving->m_flags[2] |= line_flag::kNeedsLayout;
        moving = next;
    }
}
}  // namespace

// Returns the row that holds the lower pieces, or null when nothing was cut. The row stays in
// part; moving it to the receiver is left to the caller, and the receiver serves only to choose
// piece states.
CTableRow* CutCellsAcross(CKivDoc* doc, KVFrame* holder, CTable* part, CTable* receiver, LONG cutLine)
{
    if (!doc || !part || !part->m_pOwnerFrame)
        return nullptr;
    std::vector<CTableCell*> crossing;
    CTableRow* onLine = nullptr;
    CTableRow* lastAbove = nullptr;
    for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext) {
        if (!row->m_pFirstCell)
            continue;
        // Rows are taken to run from top to bottom, so the search ends at the first one at or
        // below the line.
        if (row->m_pFirstCell->GetTop() >= cutLine) {
            if (row->m_pFirstCell->GetTop() == cutLine)
                onLine = row;
            break;
        }
        lastAbove = row;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pFrame && cell->GetTop() < cutLine && cutLine < cell->GetBottom())
                crossing.push_back(cell);
    }
    if (crossing.empty() || !lastAbove)
        return nullptr;
    // Zero means that no height limit applies.
    const LONG room = holder ? holder->GetHeight() - holder->m_textMargins.top - holder->m_textMargins.bottom : 0;

    struct Cut {
        CTableCell* cell;
        CTableCell* piece;
        int oldState;
        LONG oldBottom;
        LONG oldMinimum;
    };
    // Keeps what each cell was before, so that the cuts can be undone together.
    std::vector<Cut> cuts;
    bool movedLines = false;
    for (CTableCell* cell : crossing) {
        // The cut goes below the lines that fit, so they must have their places first.
        if (cell->m_pFrame->GetFirstLine() && !Placed(cell->m_pFrame->GetLastLine()))
            doc_layout::ComposeFrameLines(*doc, cell->m_pFrame);
        const int state = cell->GetPieceState();
        auto* piece = new CTableCell;
        piece->m_borders = cell->m_borders;
        piece->SetDiagonals(cell->m_pDiagonals);
        piece->m_flags = static_cast<WORD>(cell->m_flags & cell_flags::kSizeLocked);
        DWORD chain = cell->m_pFrame->m_linkId;
        // A whole cell starts a chain named after its own frame number: frame 37 gives link id 37
        // to both pieces. Cells already split pass on the id they have.
        if (state == cell_piece::kWhole) {
            chain = cell->m_pFrame->m_frameNumber;
            cell->m_pFrame->m_linkId = chain;
            cell->SetPieceState(cell_piece::kFirst);
            piece->SetPieceState(cell_piece::kLast);
        } else if (state == cell_piece::kFirst) {
            // The new piece is the last one only if no further piece of the cell follows in the
            // receiver or beyond.
            const bool later = ChainGoesOnFrom(doc, receiver, chain);
            piece->SetPieceState(later ? cell_piece::kMiddle : cell_piece::kLast);
        } else if (state == cell_piece::kMiddle) {
            piece->SetPieceState(cell_piece::kMiddle);
        } else {
            // The former last piece now has one after it, so it becomes a middle piece.
            cell->SetPieceState(cell_piece::kMiddle);
            piece->SetPieceState(cell_piece::kLast);
        }
        const LONG oldBottom = cell->GetBottom();
        const RECT lowerRect{cell->GetLeft(), cutLine, cell->GetRight(), oldBottom};
        KVFrame* lower = piece->CreateFrame(doc, cell->m_pFrame->m_pPage, &lowerRect, cell->m_pFrame, TRUE, nullptr);
        lower->m_linkId = chain;
        if (KVLineList* copied = lower->GetLineList())
            copied->DeleteAll();  // the frame came with a copy of the cell's text
        lower->m_flags[0] = static_cast<BYTE>(lower->m_flags[0] & ~kAlignBits);
        const LONG oldMinimum = cell->m_minHeight;
        // A minimum above the room could not be met on one holder: with room 900 and minimum 1200,
        // both pieces get 900.
        if (room > 0 && room < cell->m_minHeight)
            cell->m_minHeight = room;
        piece->m_minHeight = std::min(cell->m_minHeight, room > 0 ? room : cell->m_minHeight);
        const bool aligned = (cell->m_pFrame->m_flags[0] & kAlignBits) != 0;
        // The alignment is taken off before the lines are measured against the cut, and applied
        // again once the cell has its new height.
        if (aligned)
            doc->ResetVerticalAlignment(cell->m_pFrame, TRUE);
        cell->SetBottom(cutLine);
        MoveLinesBelow(cell, lower, cutLine - cell->GetTop());
        if (lower->GetFirstLine()) {
            movedLines = true;
            doc_layout::ComposeFrameLines(*doc, lower);
        } else {
            // A piece without text must not demand height of its own.
            piece->m_minHeight = 0;
        }
        if (aligned)
            doc->ApplyVerticalAlignment(cell->m_pFrame, TRUE);
        cuts.push_back(Cut{cell, piece, state, oldBottom, oldMinimum});
    }
    // One cell with moved lines is enough to keep every cut, including pieces left empty.
    // Otherwise no text has to be returned, and the new pieces are in no row yet, so restoring the
    // cells and deleting the pieces suffices.
    if (!movedLines) {
        // Nothing runs on below the line: the cut is taken back.
        for (Cut& c : cuts) {
            c.cell->SetPieceState(c.oldState);
            c.cell->SetBottom(c.oldBottom);
            c.cell->m_minHeight = c.oldMinimum;
            delete c.piece;
        }
        return nullptr;
    }
    // The pieces in left-to-right order, in the row that begins on the line or a new one.
    CTableRow* row = onLine;
    std::vector<CTableCell*> cells;
    if (row) {
        // Cells can only be appended here, so the row is emptied and refilled in sorted order.
        while (CTableCell* cell = row->m_pFirstCell) {
            row->RemoveCell(cell);
            cells.push_back(cell);
        }
    } else {
        row = new CTableRow(part, 0);
        // The new row always has a row above it, so the table's first row pointer stays as it is.
        CTableRow* after = lastAbove->m_pNext;
        lastAbove->m_pNext = row;
        row->m_pPrev = lastAbove;
        row->m_pNext = after;
        if (after)
            after->m_pPrev = row;
    }
    for (Cut& c : cuts)
        cells.push_back(c.piece);
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CTableCell* a, const CTableCell* b) { return a->GetLeft() < b->GetLeft(); });
    for (CTableCell* cell : cells)
        row->AppendCell(cell);
    return row;
}

// Merges continuation pieces in row into earlier pieces of their chains, searched from the row
// given as from, and returns how many were merged. With an owner, a row left without cells is
// deleted, so the caller must not use it afterwards.
int JoinPiecesAtSeam(CKivDoc* doc, CTable* owner, CTableRow* row, CTableRow* from)
{
    if (!doc || !row || !from)
        return 0;
    int joined = 0;
    std::vector<CTableCell*> composed;
    for (CTableCell* cell = row->m_pFirstCell; cell;) {
        // Read now, since the cell may be deleted below.
        CTableCell* next = cell->m_pNext;
        const int state = cell->GetPieceState();
        if ((state == cell_piece::kMiddle || state == cell_piece::kLast) && cell->m_pFrame) {
            CTableCell* into = nullptr;
            for (const CTableRow* r = from; r && !into; r = r->m_pNext)
                if (r != row)
                    into = r->FindChainPiece(cell->m_pFrame->m_linkId, doc);
            // If no target is found or the merge is refused, the piece stays in the row.
            if (into && into->JoinSplitPiece(cell)) {
                // The editor is told while both cells still exist, before the merged piece is
                // removed and deleted.
                doc->m_tableEditor.TakeOverJoinedPiece(cell, into);
                row->RemoveCell(cell);
                delete cell;
                composed.push_back(into);
                ++joined;
            }
        }
        cell = next;
    }
    // Layout waits until all merges are done.
    for (CTableCell* cell : composed)
        doc_layout::ComposeFrameLines(*doc, cell->m_pFrame);
    if (!row->m_pFirstCell && owner) {
        if (owner->m_pFirstRow == row)
            owner->m_pFirstRow = row->m_pNext;
        if (row->m_pPrev)
            row->m_pPrev->m_pNext = row->m_pNext;
        if (row->m_pNext)
            row->m_pNext->m_pPrev = row->m_pPrev;
        row->m_pPrev = row->m_pNext = nullptr;
        delete row;
    }
    return joined;
}

// Uses the same strict test as the cut, so a cell that merely touches y does not count; a null
// part gives FALSE.
BOOL HasCellsAcross(const CTable* part, LONG y)
{
    for (const CTableRow* row = part ? part->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->GetTop() < y && y < cell->GetBottom())
                return TRUE;
    return FALSE;
}
