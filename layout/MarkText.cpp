/*
 * Generated characters are recognised by a node flag; one function tests the two nodes around an
 * offset, the other scans from the line's start and moves the position.
 */
#include "layout/MarkText.h"

#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextPos.h"

namespace {
bool IsGeneratedChar(const KVCharNode* node)
{
    return node && node->IsTextLike() && (node->flags & node_flag::kGenerated) != 0;
}
}  // namespace

BOOL IsWithinMarkText(const KVLine* line, int offset)
{
    if (!line || offset < 1)
        return FALSE;
    return IsGeneratedChar(line->GetNode(offset)) && IsGeneratedChar(line->GetNode(offset - 1));
}

int SkipMarkTextForward(KVTextPos& pos)
{
    if (!pos.m_line)
        return 0;
    const int count = pos.m_line->GetNodeCount();
    int i = 0;
    while (i < count && IsGeneratedChar(pos.m_line->GetNode(i)))
        ++i;
    // The position only moves forward, so one already past the mark text stays put.
    if (i > pos.m_offset)
        pos.Set(pos.m_line, i);
    return i < count ? 1 : 0;
}
