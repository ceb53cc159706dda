#include "tables/TablePartLines.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"

namespace {

constexpr BYTE kTableBits = line_flag::kHasTable | line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

KVLine* NextLine(const KVLine* line) { return line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr; }

}  // namespace

KVFrame* AnchoredTable(CKivDoc& doc, const KVLine* line, const KVCharNode* node)
{
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    KVFrame* frame = doc.FindFrameById(node->value, holder);
    return frame && frame->m_kind == frame_kind::kTable ? frame : nullptr;
}

BOOL IsTablePartLine(const KVLine* line) { return line && (line->m_flags[1] & kTableBits) != 0; }

BOOL CKivDoc::IsBetweenTableParts(KVLine* line, int offset)
{
    if (!line || offset < 0 || offset > line->GetNodeCount())
        return FALSE;
    // The anchors on either side of the place; the end of a line and the start of the next one
    // in the flow are one place, and so are a line's start and the end of the line before.
    const KVLine* beforeLine = line;
    const KVLine* afterLine = line;
    int before = offset - 1, after = offset;
    if (offset == 0) {
        beforeLine = GetPrevLineInFlow(line);
        before = beforeLine ? beforeLine->GetNodeCount() - 1 : -1;
    } else if (offset == line->GetNodeCount()) {
        afterLine = GetNextLineInFlow(line);
        after = 0;
    }
    if (!beforeLine || !afterLine || before < 0 || after >= afterLine->GetNodeCount())
        return FALSE;
    const KVFrame* first = AnchoredTable(*this, beforeLine, beforeLine->GetNode(before));
    const KVFrame* second = AnchoredTable(*this, afterLine, afterLine->GetNode(after));
    return first && second && first != second && first->IsPlacedInText() && second->IsPlacedInText() &&
           first->GetTableId() == second->GetTableId();
}

KVLine* CKivDoc::SkipTablePartLines(KVLine* line)
{
    if (!line)
        return nullptr;
    KVLine* last = line;
    for (KVLine* next = NextLine(line); next && IsTablePartLine(next); next = NextLine(next))
        last = next;
    return last;
}

KVLine* CKivDoc::SkipTablePartLinesFrom(KVLine* line)
{
    // Through the flow: the later parts of a table cut across pages stand on the next holders'
    // lines, and a place after them is what the caller wants. A flow that ends in part lines
    // gives none: no place there lies after them.
    KVLine* current = line;
    while (current && IsTablePartLine(current))
        current = GetNextLineInFlow(current);
    return current;
}

KVFrame* CKivDoc::GetTablePartBetweenLines(KVLine* prevLine, KVLine* line)
{
    if (!prevLine || !line || prevLine->GetNodeCount() == 0 || line->GetNodeCount() == 0)
        return nullptr;
    KVFrame* before = AnchoredTable(*this, prevLine, prevLine->GetLastNode());
    KVFrame* after = AnchoredTable(*this, line, line->GetNode(0));
    if (!before || !after || before == after || before->GetTableId() != after->GetTableId())
        return nullptr;
    return before;
}
