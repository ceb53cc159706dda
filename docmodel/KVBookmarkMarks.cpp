/*
 * Finds the two mark nodes that carry a bookmark's id, and takes marks out of text. The searches
 * all end in FindBookmarkMarksInFlow, which scans lines in flow order; the table and frame-list
 * versions only choose where such a scan starts. A result is a line plus a node index, so later
 * edits to that line can make it stale. Removal works either on the lines of one frame or on a
 * node array, where the bookmark objects leave the document's list together with their marks.
 */
#include "docmodel/KVBookmarkMarks.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTypesetInfo.h"

namespace {

// A line that still needs layout is searched even when its flag is clear, so marks on it are not
// missed.
bool MayHoldMarks(const KVLine* line)
{
    return (line->m_flags[0] & line_flag::kHasBookmarks) || line->NeedsLayout();
}

KVLine* NextInFlow(KVLine* line)
{
    return line->m_pOwner ? line->m_pOwner->GetNextInFlow(line) : nullptr;
}

BOOL FindInFrames(const KVFrameList* frames, WORD id, KVTextRange* range, int depth);

BOOL FindInTable(const KVFrame* frame, WORD id, KVTextRange* range, int depth)
{
    const KVCellContainer* table = CellContainerOf(frame);
    if (!table || depth > KVFrameList::kMaxGroupDepth)
        return FALSE;
    return table->AnyCellFrame([&](KVFrame* cell) {
        const KVLineList* lines = cell->GetLineList();
        return lines && FindBookmarkMarksInFlow(lines->GetHead(), id, range);
    });
}

// Each group or table entered adds one to depth, so nesting beyond kMaxGroupDepth ends in FALSE
// instead of unbounded recursion.
BOOL FindInFrames(const KVFrameList* frames, WORD id, KVTextRange* range, int depth)
{
    if (!frames || depth > KVFrameList::kMaxGroupDepth)
        return FALSE;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame)) {
        if (frame->HoldsLines()) {
            KVLineList* lines = frame->GetLineList();
            if (lines && FindBookmarkMarksInFlow(lines->GetHead(), id, range))
                return TRUE;
        } else if (frame->m_kind == frame_kind::kGroup) {
            const auto* members = dynamic_cast<const KVFrameList*>(frame->m_pContent);
            if (FindInFrames(members, id, range, depth + 1))
                return TRUE;
        } else if (FindInTable(frame, id, range, depth + 1)) {
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

BOOL FindBookmarkMarksInFrames(const KVFrameList* frames, WORD id, KVTextRange* range)
{
    return FindInFrames(frames, id, range, 0);
}

BOOL FindBookmarkMarksInTable(const KVFrame* tableFrame, WORD id, KVTextRange* range)
{
    return FindInTable(tableFrame, id, range, 0);
}

BOOL FindBookmarkPositionsInTable(const KVFrame* tableFrame, KVBookmark* bookmark)
{
    KVTextRange range;
    if (!bookmark || !FindBookmarkMarksInTable(tableFrame, bookmark->m_id, &range))
        return FALSE;
    bookmark->m_begin = range.m_start;
    bookmark->m_end = range.m_end;
    return TRUE;
}

// Order alone tells the marks apart: the node flags are not looked at. With matches at nodes 4 and
// 9 of one line, the range runs from 4 to 9. The positions gather in a local, so a begin without
// an end leaves range untouched. A null range only asks whether the pair exists.
BOOL FindBookmarkMarksInFlow(KVLine* line, WORD id, KVTextRange* range)
{
    bool haveBegin = false;
    KVTextRange found;
    for (; line; line = NextInFlow(line)) {
        if (!MayHoldMarks(line))
            continue;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (node->kind != node_kind::kBookmark || node->Code() != id)
                continue;
            if (!haveBegin) {
                found.m_start = KVTextPos(line, i);
                haveBegin = true;
                continue;
            }
            found.m_end = KVTextPos(line, i);
            if (range)
                *range = found;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL FindBookmarkPositionsInFlow(KVLine* line, KVBookmark* bookmark)
{
    KVTextRange range;
    if (!bookmark || !FindBookmarkMarksInFlow(line, bookmark->m_id, &range))
        return FALSE;
    bookmark->m_begin = range.m_start;
    bookmark->m_end = range.m_end;
    return TRUE;
}

void StripBookmarkMarks(KVFrame* frame)
{
    if (!frame || !frame->HoldsLines())
        return;
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        // Going backwards keeps the indexes still to be visited valid after a removal.
        for (int i = line->GetNodeCount() - 1; i >= 0; --i)
            if (line->GetNode(i)->kind == node_kind::kBookmark)
                line->RemoveNodes(i, 1);
        line->m_flags[0] &= static_cast<BYTE>(~line_flag::kHasBookmarks);
    }
}

// Removes only complete pairs: a begin (flags 1) followed by an end (flags 2) with the same value.
// A lone mark stays in the array. The bookmark object passes to target, or is deleted when there
// is no target.
void CKivDoc::RemoveEnclosedBookmarks(KVCharNodeArray* nodes, KVBkMkArray* target)
{
    if (!nodes)
        return;
    KVBkMkArray* bookmarks = m_typesetInfo ? m_typesetInfo->m_bookmarks : nullptr;
    for (int i = 0; i < nodes->Count();) {
        // Taken by value because begin.value is still needed after the node has been removed.
        const KVCharNode begin = *nodes->NodeAt(i);
        int end = -1;
        if (begin.kind == node_kind::kBookmark && begin.flags == 1)
            for (int j = i + 1; j < nodes->Count() && end < 0; ++j)
                if (nodes->NodeAt(j)->kind == node_kind::kBookmark && nodes->NodeAt(j)->flags == 2 &&
                    nodes->NodeAt(j)->value == begin.value)
                    end = j;
        if (end < 0) {
            ++i;
            continue;
        }
        // The end goes first so that index i stays right. With marks at 2 and 5, node 5 is
        // removed, then node 2; i stays 2, where the node once at 3 now stands.
        nodes->RemoveAt(end);
        nodes->RemoveAt(i);
        KVBookmark* bookmark = bookmarks ? bookmarks->RemoveById(static_cast<WORD>(begin.value)) : nullptr;
        if (bookmark && target)
            target->Add(bookmark);
        else
            delete bookmark;
    }
}
