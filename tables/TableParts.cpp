/*
 * Walks the parts of a table cut up along the text flow, and the pieces of its cells. One step
 * starts at a part's recorded anchor node and passes over neighbouring anchors, crossing line
 * ends, until it meets a table placed in the text; a matching table id makes that the adjacent
 * part. The step writes the found anchor into the frame it returns, so the searches for the first
 * and last part can repeat it from there. The cell lookups take one such step and search the
 * neighbour's rows for the same chain id.
 */
#include "tables/TableParts.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {
LONG PartId(const KVFrame* part)
{
    // A null part ends up as -1 here too, and GetAdjacentTablePart tests for -1 before it reads
    // the part.
    const CTable* table = GetFrameTable(part);
    return table ? table->m_tableId : -1;
}

// Parts cannot outnumber the frames of a document; the bound keeps a damaged chain of anchors
// (two parts anchored in each other's text) from walking forever.
constexpr int kMaxParts = 100000;

DWORD ChainId(const CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->m_pFrame : nullptr;
    // A frame with link id 0 goes by its own number: number 7 without a link gives chain 7, the
    // same as a piece whose link id is 7.
    return frame ? (frame->m_linkId ? frame->m_linkId : frame->m_frameNumber) : 0;
}

// The piece of the chain in the part, or null.
CTableCell* PieceInPart(const CTable* part, DWORD chain)
{
    // A null part skips the loop, so callers can pass on the result of a step that found nothing.
    for (const CTableRow* row = part ? part->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->IsSplitPiece() && ChainId(cell) == chain)
                return cell;
    return nullptr;
}
}  // namespace

CTable* GetFrameTable(const KVFrame* frame)
{
    if (!frame || frame->m_kind != frame_kind::kTable)
        return nullptr;
    return dynamic_cast<CTable*>(frame->m_pContent);
}

KVFrame* FrameOfAnchor(const KVLine* line, DWORD number)
{
    if (!line)
        return nullptr;
    // Where this service is installed it replaces the document's search, and its null is final.
    if (auto find = FrameServices().findFrameByNumber)
        return find(line, number);
    CKivDoc* doc = line->GetDocument();
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return doc ? doc->FindFrameById(number, holder) : nullptr;
}

KVFrame* GetAdjacentTablePart(CKivDoc*, const KVFrame* part, BOOL backwards)
{
    const LONG id = PartId(part);
    if (id == -1 || !part->m_pAnchorLine || !part->IsPlacedInText())
        return nullptr;
    // Only anchor nodes may stand between two parts; the first table met decides.
    KVLine* line = part->m_pAnchorLine;
    int i = static_cast<int>(part->m_anchorIndex) + (backwards ? -1 : 1);
    for (int steps = 0; line && steps < kMaxParts; ++steps) {
        // Past a line's end the walk enters the adjacent line at its near end. An empty line gives
        // an index out of range again (0 or -1), so the next step passes over it.
        if (i < 0 || i >= line->GetNodeCount()) {
            line = backwards ? GetPrevLineInFlow(line) : GetNextLineInFlow(line);
            i = backwards ? (line ? line->GetNodeCount() - 1 : -1) : 0;
            continue;
        }
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            return nullptr;
        KVFrame* frame = FrameOfAnchor(line, node->value);
        if (const CTable* table = GetFrameTable(frame); table && frame->IsPlacedInText()) {
            if (frame == part || table->m_tableId != id)
                return nullptr;
            frame->m_pAnchorLine = line;
            frame->m_anchorIndex = static_cast<WORD>(i);
            return frame;
        }
        i += backwards ? -1 : 1;
    }
    return nullptr;
}

KVFrame* GetNextTablePart(CKivDoc* document, const KVFrame* part) { return GetAdjacentTablePart(document, part, FALSE); }

KVFrame* GetPrevTablePart(CKivDoc* document, const KVFrame* part) { return GetAdjacentTablePart(document, part, TRUE); }

KVFrame* GetFirstTablePart(CKivDoc* document, KVFrame* part)
{
    // If the bound runs out, the part reached so far is returned.
    for (int i = 0; part && i < kMaxParts; ++i) {
        KVFrame* prev = GetPrevTablePart(document, part);
        if (!prev)
            return part;
        part = prev;
    }
    return part;
}

KVFrame* GetLastTablePart(CKivDoc* document, KVFrame* part)
{
    for (int i = 0; part && i < kMaxParts; ++i) {
        KVFrame* next = GetNextTablePart(document, part);
        if (!next)
            return part;
        part = next;
    }
    return part;
}

CTableCell* GetNextCellPiece(CKivDoc* document, const CTableCell* cell)
{
    const int state = cell ? cell->GetPieceState() : 0;
    if (state != cell_piece::kFirst && state != cell_piece::kMiddle)
        return nullptr;
    const KVFrame* part = cell->GetTableFrame();
    return part ? PieceInPart(GetFrameTable(GetNextTablePart(document, part)), ChainId(cell)) : nullptr;
}

CTableCell* GetPrevCellPiece(CKivDoc* document, const CTableCell* cell)
{
    const int state = cell ? cell->GetPieceState() : 0;
    if (state != cell_piece::kMiddle && state != cell_piece::kLast)
        return nullptr;
    const KVFrame* part = cell->GetTableFrame();
    return part ? PieceInPart(GetFrameTable(GetPrevTablePart(document, part)), ChainId(cell)) : nullptr;
}
