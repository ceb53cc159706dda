/*
 * Answers where the parts of a split table stand in the text, from two sources: the table bits in
 * a line's flags, and the anchor nodes resolved to their frames. The line walks go by the bits
 * alone and look up no frame. The tests between nodes or lines, and the search for a part's
 * anchor, resolve nodes through the document, with the frame that holds the line as context. Parts
 * count as one table when their table ids agree.
 */
#include "layout/TablePartLines.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "editing/KVTextPos.h"
#include "objedit/KVObjectLookup.h"

namespace {

constexpr BYTE kTableBits = line_flag::kHasTable | line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

bool AnchorsTable(CKivDoc& doc, const KVLine* line, const KVCharNode* node)
{
    if (!node || !node->IsObjectAnchor())
        return false;
    // A line without an owner list is looked up with a null holder.
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    const KVFrame* frame = doc.FindFrameById(node->value, holder);
    return frame && frame->m_kind == frame_kind::kTable;
}

// The table frame a node anchors, or null.
KVFrame* AnchoredTable(CKivDoc& doc, const KVLine* line, const KVCharNode* node)
{
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    KVFrame* frame = doc.FindFrameById(node->value, holder);
    return frame && frame->m_kind == frame_kind::kTable ? frame : nullptr;
}

KVLine* NextLine(const KVLine* line) { return line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr; }

}  // namespace

BOOL IsTablePartLine(const KVLine* line) { return line && (line->m_flags[1] & kTableBits) != 0; }

BOOL CKivDoc::IsBetweenTableParts(KVLine* line, int offset)
{
    // The offset is a gap that needs a node on both sides: in a line of 2 nodes only offset 1
    // passes, and the line's start and end give FALSE.
    if (!line || offset < 1 || offset >= line->GetNodeCount())
        return FALSE;
    return AnchorsTable(*this, line, line->GetNode(offset - 1)) && AnchorsTable(*this, line, line->GetNode(offset));
}

KVLine* CKivDoc::SkipTablePartLines(KVLine* line)
{
    if (!line)
        return nullptr;
    // The starting line is not tested itself; it is the result when no table line follows
    // directly.
    KVLine* last = line;
    for (KVLine* next = NextLine(line); next && IsTablePartLine(next); next = NextLine(next))
        last = next;
    return last;
}

KVLine* CKivDoc::SkipTablePartLinesFrom(KVLine* line)
{
    // Here the starting line is tested too, and the result is the first line without table bits,
    // or null when the lines run out first.
    KVLine* current = line;
    while (current && IsTablePartLine(current))
        current = NextLine(current);
    return current;
}

KVFrame* CKivDoc::GetTablePartBetweenLines(KVLine* prevLine, KVLine* line)
{
    if (!prevLine || !line || prevLine->GetNodeCount() == 0 || line->GetNodeCount() == 0)
        return nullptr;
    KVFrame* before = AnchoredTable(*this, prevLine, prevLine->GetLastNode());
    KVFrame* after = AnchoredTable(*this, line, line->GetNode(0));
    // Two anchors that resolve to the same frame are not a boundary between parts, so different
    // frames with one table id are required.
    if (!before || !after || before == after || before->GetTableId() != after->GetTableId())
        return nullptr;
    return before;
}

BOOL CKivDoc::FindTablePartAnchor(KVPage* page, KVFrame* frame, LONG tableId, KVTextPos* pos)
{
    if (!frame || !pos)
        return FALSE;
    KVTextPos found;
    // The given page is searched first; the whole document is searched when that fails or no page
    // is given. A hit in the document also moves the frame to the page of the line found, so this
    // lookup can change the frame.
    bool onPage = page && FindIdOnPage(this, page, frame->m_frameNumber, &found, find_flags::kEverywhere) &&
                  found.IsValid();
    if (!onPage) {
        if (!FindIdInDoc(this, frame->m_frameNumber, &found, find_flags::kEverywhere) || !found.IsValid())
            return FALSE;
        if (KVPage* linePage = found.m_line->GetPage())
            frame->SetPage(linePage, 0);
    }
    const KVFrame* holder = found.m_line->m_pOwner ? found.m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (holder && holder->m_kind == frame_kind::kBodyText) {
        // The parts of one table stand side by side in the text: the first of the run counts.
        while (found.m_offset > 0) {
            // Steps back while the node before the position anchors a part with the table id. With
            // text at node 0 and parts at nodes 1, 2 and 3, a hit at offset 3 ends at 1. The walk
            // stays within the line.
            const KVFrame* part = AnchoredTable(*this, found.m_line, found.m_line->GetNode(found.m_offset - 1));
            if (!part || part->GetTableId() != tableId)
                break;
            found.Set(found.m_line, found.m_offset - 1);
        }
    }
    *pos = found;
    // The caller's position is written on success alone; after FALSE it keeps its old value.
    return TRUE;
}
