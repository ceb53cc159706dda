#pragma once
// The lines of the caret's block in document order, each with the node range the block holds on
// it: from the anchor offset on the first line to the caret offset on the last, or for a column
// block the span of the column on every line.
#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"

// The block's ends in document order; false when the caret holds no block.
inline bool OrderedBlockEnds(const KVCaret& caret, KVLine*& first, int& firstOffset, KVLine*& last, int& lastOffset)
{
    if (caret.m_mode != caret_mode::kBlock || !caret.m_anchorLine || !caret.m_line)
        return false;
    first = caret.m_anchorLine;
    firstOffset = caret.m_anchorOffset;
    last = caret.m_line;
    lastOffset = caret.m_offset;
    OrderTextPositions(first, firstOffset, last, lastOffset);
    return true;
}

// Calls visit(line, from, to) for every line of the block; visit returning false ends the walk.
template <typename Visit>
void ForEachBlockSpan(KVCaret& caret, Visit visit)
{
    KVLine* a = nullptr;
    KVLine* b = nullptr;
    int ao = 0;
    int bo = 0;
    if (!OrderedBlockEnds(caret, a, ao, b, bo))
        return;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        int from = l == a ? ao : 0;
        int to = l == b ? bo : l->GetNodeCount();
        if (caret.m_columnBlock && !caret.GetColumnBlockSpan(l, &from, &to))
            from = to = 0;
        if (to > l->GetNodeCount())
            to = l->GetNodeCount();
        if (!visit(l, from, to) || l == b)
            return;
    }
}
