/*
 * Reads and writes what a paragraph's lines carry for marks and outline numbering. A line is taken
 * as leading control nodes, then generated mark text, then the rest, and the counting functions
 * walk it in that order. The setters start at the given line and stop after the paragraph's end,
 * so they must be given its first line.
 */
#include "docmodel/ParagraphMarks.h"

#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

bool IsMarkNode(const KVCharNode* node)
{
    return node && node->kind == node_kind::kText && (node->flags & node_flag::kGenerated);
}

int GetLineTextStart(const KVLine* line)
{
    int i = 0;
    const int count = line ? line->GetNodeCount() : 0;
    while (i < count && line->GetNode(i)->kind == node_kind::kBookmark && line->GetNode(i)->flags != 0)
        ++i;
    return i;
}

int CountMarkText(const KVLine* line)
{
    const int start = GetLineTextStart(line);
    int i = start;
    while (i < (line ? line->GetNodeCount() : 0) && IsMarkNode(line->GetNode(i)))
        ++i;
    return i - start;
}

int GetLineLevel(const KVLine* line)
{
    // The level is the high four bits: 0x35 gives 3, and 143 gives 8, the highest; 144 would give
    // 9.
    if (!line || line->m_flags[2] >= 144)
        return 0;
    return line->m_flags[2] >> 4;
}

void SetParagraphLines(KVLine* first, WORD paraAtt, int level, WORD bulletIndex)
{
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        l->m_paraAtt = paraAtt;
        l->m_bulletIndex = bulletIndex;
        // Only the high half changes: 0x25 set to level 3 becomes 0x35.
        l->m_flags[2] = static_cast<BYTE>((l->m_flags[2] & 0x0F) | ((level & 0x0F) << 4));
        l->MarkForLayout();
        if (l->IsParagraphEnd())
            break;
    }
}

void SetParagraphNumbering(KVLine* first, WORD numbering)
{
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        l->m_numbering = numbering;
        if (l->IsParagraphEnd())
            break;
    }
}

KVLine* GetPrevParagraphStart(KVLine* line)
{
    KVLine* first = line ? GetParagraphFirstLine(line) : nullptr;
    // The line before a paragraph's first line is the previous paragraph's last one.
    KVLine* prev = first ? GetPrevLineInFlow(first) : nullptr;
    return prev ? GetParagraphFirstLine(prev) : nullptr;
}

BOOL RangeHasMarkText(const KVLine* fromLine, int fromOffset, const KVLine* toLine, int toOffset)
{
    for (const KVLine* l = fromLine; l; l = GetNextLineInFlow(l)) {
        const int begin = l == fromLine ? fromOffset : 0;
        const int end = l == toLine ? toOffset : l->GetNodeCount();
        // Offsets outside the line are clamped to its nodes.
        for (int i = std::max(begin, 0); i < std::min(end, l->GetNodeCount()); ++i)
            if (IsMarkNode(l->GetNode(i)))
                return TRUE;
        if (l == toLine)
            break;
    }
    return FALSE;
}
