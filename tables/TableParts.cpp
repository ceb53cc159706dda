#include "tables/TableParts.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {
// The part anchored at a node of line, when it is a table with that id other than self.
KVFrame* PartAt(const KVLine* line, int index, LONG tableId, const KVFrame* self)
{
    const KVCharNode* node = line->GetNode(index);
    auto find = FrameServices().findFrameByNumber;
    if (!node || !node->IsObjectAnchor() || !find)
        return nullptr;
    KVFrame* frame = find(line, node->value);
    const CTable* table = GetFrameTable(frame);
    return frame != self && table && table->m_tableId == tableId ? frame : nullptr;
}

LONG PartId(const KVFrame* part)
{
    const CTable* table = GetFrameTable(part);
    return table ? table->m_tableId : -1;
}

// Parts cannot outnumber the frames of a document; the bound keeps a damaged chain of anchors
// (two parts anchored in each other's text) from walking forever.
constexpr int kMaxParts = 100000;

DWORD ChainId(const CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->m_pFrame : nullptr;
    return frame ? (frame->m_linkId ? frame->m_linkId : frame->m_frameNumber) : 0;
}

// The piece of the chain in the part, or null.
CTableCell* PieceInPart(const CTable* part, DWORD chain)
{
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

KVFrame* GetNextTablePart(CKivDoc*, const KVFrame* part)
{
    const LONG id = PartId(part);
    if (id == -1 || !part->m_pAnchorLine)
        return nullptr;
    int from = part->m_anchorIndex + 1;
    for (const KVLine* line = part->m_pAnchorLine; line; line = GetNextLineInFlow(line), from = 0) {
        for (int i = from; i < line->GetNodeCount(); ++i)
            if (KVFrame* next = PartAt(line, i, id, part))
                return next;
    }
    return nullptr;
}

KVFrame* GetPrevTablePart(CKivDoc*, const KVFrame* part)
{
    const LONG id = PartId(part);
    if (id == -1 || !part->m_pAnchorLine)
        return nullptr;
    int from = static_cast<int>(part->m_anchorIndex) - 1;
    for (const KVLine* line = part->m_pAnchorLine; line;) {
        for (int i = from; i >= 0; --i)
            if (KVFrame* prev = PartAt(line, i, id, part))
                return prev;
        line = GetPrevLineInFlow(line);
        from = line ? line->GetNodeCount() - 1 : -1;
    }
    return nullptr;
}

KVFrame* GetFirstTablePart(CKivDoc* document, KVFrame* part)
{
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
