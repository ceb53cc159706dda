// The table anchors of a line: a table is placed in the text by an anchor node, and layout
// asks lines for them.
#include <algorithm>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"

namespace {
// The table an anchor node stands for, or null.
KVFrame* TableOf(const KVLine& line, const KVCharNode& node)
{
    // The lookup is a service that may not be set; then no node counts as a table. The line goes
    // along with the number because the lookup takes both.
    auto find = FrameServices().findFrameByNumber;
    if (!find || !node.IsObjectAnchor())
        return nullptr;
    KVFrame* frame = find(&line, node.value);
    return frame && frame->m_kind == frame_kind::kTable ? frame : nullptr;
}

// Without force, a line that needs no layout answers as if it had no table, even when it holds
// one.
bool Looks(const KVLine& line, BOOL force) { return force || line.NeedsLayout(); }

// After the node at index left the line, the frames anchored behind it move down by one.
void ShiftAnchorsAfterRemoval(KVLine& line, int index)
{
    auto find = FrameServices().findFrameByNumber;
    // The nodes behind the removed one have already moved down, so the scan starts at index
    // itself. With the node at 2 removed, a frame recorded at 5 becomes 4. Frames recorded on
    // another line are left alone.
    for (int i = index; i < line.GetNodeCount(); ++i) {
        const KVCharNode& node = *line.GetNode(i);
        if (node.kind != node_kind::kAnchor)
            continue;
        KVFrame* frame = find(&line, node.value);
        if (frame && frame->m_pAnchorLine == &line && frame->m_anchorIndex > index)
            --frame->m_anchorIndex;
    }
}

void RecordAnchor(KVFrame* table, KVLine* line, int index)
{
    table->m_pAnchorLine = line;
    table->m_anchorIndex = static_cast<WORD>(index);
}
}  // namespace

// This search changes the line: it drops dead anchors and records the anchor place in the table it
// finds, so it is not a plain query. Anchors behind the first table are not looked at.
KVFrame* KVLine::FindTableFrame(BOOL force)
{
    auto find = FrameServices().findFrameByNumber;
    if (!find || !Looks(*this, force))
        return nullptr;
    for (int i = 0; i < GetNodeCount();) {
        const KVCharNode& node = *GetNode(i);
        if (node.kind == node_kind::kAnchor && !find(this, node.value)) {
            m_pNodes->RemoveAt(i);  // the frame is gone
            ShiftAnchorsAfterRemoval(*this, i);
            MarkForLayout();
            // The following node now stands at i, so i must not advance or that node would be
            // skipped.
            continue;
        }
        if (KVFrame* table = TableOf(*this, node)) {
            RecordAnchor(table, this, i);
            return table;
        }
        ++i;
    }
    return nullptr;
}

KVFrame* KVLine::FindLastTableFrame(BOOL force)
{
    int index = -1;
    KVFrame* table = FindTableFrameBackward(GetNodeCount(), force, &index);
    // The const search only reports the index; the table's record of its anchor is written here.
    if (table)
        RecordAnchor(table, this, index);
    return table;
}

// A negative index starts at the first node. When nothing is found, foundIndex keeps its old
// value, so callers should test the result first.
KVFrame* KVLine::FindTableFrameFrom(int index, BOOL force, int* foundIndex) const
{
    if (!Looks(*this, force))
        return nullptr;
    for (int i = std::max(index, 0); i < GetNodeCount(); ++i) {
        if (KVFrame* table = TableOf(*this, *GetNode(i))) {
            if (foundIndex)
                *foundIndex = i;
            return table;
        }
    }
    return nullptr;
}

// With ten nodes and a count of 3, nodes 9, 8, 7 and 6 are tried; a count of 0 tries the last node
// alone.
KVFrame* KVLine::FindTableFrameBackward(int count, BOOL force, int* foundIndex) const
{
    if (!Looks(*this, force))
        return nullptr;
    const int last = GetNodeCount() - 1;
    for (int i = last; i >= 0 && i >= last - count; --i) {
        if (KVFrame* table = TableOf(*this, *GetNode(i))) {
            if (foundIndex)
                *foundIndex = i;
            return table;
        }
    }
    return nullptr;
}

// The indexes come out in ascending order, and older contents are dropped even when the line is
// not searched.
int KVLine::CollectTableAnchors(CWordArray& indexes, BOOL force) const
{
    indexes.RemoveAll();
    if (!Looks(*this, force))
        return 0;
    for (int i = 0; i < GetNodeCount(); ++i)
        if (TableOf(*this, *GetNode(i)))
            indexes.Add(static_cast<WORD>(i));
    return static_cast<int>(indexes.GetSize());
}

// The search is forced, so a line that is already laid out is handled too. Only the first table
// qualifies; a later table in the same line gives false and nothing moves.
BOOL KVLine::MoveTableAnchorToStart(const KVFrame* table)
{
    int index = -1;
    if (!table || FindTableFrameFrom(0, TRUE, &index) != table)
        return FALSE;
    if (index > 0) {
        // The node is copied because its place in the array is removed before it is inserted
        // again.
        const KVCharNode node = *GetNode(index);
        m_pNodes->RemoveAt(index);
        m_pNodes->InsertAt(0, node);
        MarkForLayout();
    }
    return TRUE;
}

const KVCharNode* KVLine::GetFirstAnchorNode(int* index) const
{
    for (int i = 0; i < GetNodeCount(); ++i) {
        if (GetNode(i)->IsObjectAnchor()) {
            if (index)
                *index = i;
            return GetNode(i);
        }
    }
    return nullptr;
}

// This takes any object anchor, not just tables, and looks up no frame. Without an anchor, index
// is left unchanged.
const KVCharNode* KVLine::GetLastAnchorNode(int* index) const
{
    for (int i = GetNodeCount() - 1; i >= 0; --i) {
        if (GetNode(i)->IsObjectAnchor()) {
            if (index)
                *index = i;
            return GetNode(i);
        }
    }
    return nullptr;
}
