#include "tables/TableParts.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"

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
