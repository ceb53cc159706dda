/*
 * Text queries used when a point is turned into a text position. Table questions go to a hook if
 * one is set, otherwise they are answered from the line's flag bits or from the frames its nodes
 * anchor. Character-group questions go straight to the document, and generated mark text is
 * recognised from node flags alone.
 */
#include "objedit/ProvisionalTextServices.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

namespace {

// Any one of these bits marks the line as holding a table or a piece of one.
constexpr BYTE kTableBits = line_flag::kHasTable | line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

bool IsGeneratedChar(const KVCharNode* node)
{
    return node && node->IsTextLike() && (node->flags & node_flag::kGenerated) != 0;
}

// An anchor node stores the frame's id in its value. The lookup also gets the frame that owns the
// line's list, if there is one, and an id that finds no frame counts as no table.
bool AnchorsTable(CKivDoc* doc, const KVLine* line, const KVCharNode* node)
{
    if (!doc || !node || !node->IsObjectAnchor())
        return false;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    const KVFrame* frame = doc->FindFrameById(node->value, holder);
    return frame && frame->m_kind == frame_kind::kTable;
}

KVLine* NextLine(const KVLine* line) { return line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr; }

}  // namespace

KVTextServices& TextServices()
{
    static KVTextServices services;
    return services;
}

void ReflowParagraphsFrom(CKivDoc* doc, KVLine* line)
{
    if (TextServices().reflowParagraphsFrom)
        TextServices().reflowParagraphsFrom(doc, line);
    else if (doc && line)
        doc->ReflowParagraphsFrom(line);
}

BOOL IsBetweenTableParts(CKivDoc* doc, KVLine* line, int offset)
{
    // Tested before the hook, so a hook is never handed a null line.
    if (!line)
        return FALSE;
    if (TextServices().isBetweenTableParts)
        return TextServices().isBetweenTableParts(doc, line, offset);
    // A node is needed on both sides: with 5 nodes only offsets 1 to 4 can qualify.
    if (offset < 1 || offset >= line->GetNodeCount())
        return FALSE;
    return AnchorsTable(doc, line, line->GetNode(offset - 1)) && AnchorsTable(doc, line, line->GetNode(offset));
}

BOOL IsTablePartLine(const KVLine* line) { return line && (line->m_flags[1] & kTableBits) != 0; }

KVLine* SkipTablePartLines(CKivDoc* doc, KVLine* line)
{
    if (!line)
        return nullptr;
    if (TextServices().skipTablePartLines)
        return TextServices().skipTablePartLines(doc, line);
    // The starting line is not tested itself and is the result when no table part follows. From a
    // plain line followed by two table-part lines and another plain line, the second table-part
    // line is returned.
    KVLine* last = line;
    for (KVLine* next = NextLine(line); next && IsTablePartLine(next); next = NextLine(next))
        last = next;
    return last;
}

KVLine* SkipTablePartLinesFrom(CKivDoc* doc, KVLine* line)
{
    if (!line)
        return nullptr;
    if (TextServices().skipTablePartLinesFrom)
        return TextServices().skipTablePartLinesFrom(doc, line);
    // Here the starting line is tested too, so a plain line returns itself. The result is null
    // when table parts run to the end of the list.
    KVLine* current = line;
    while (current && IsTablePartLine(current))
        current = NextLine(current);
    return current;
}

BOOL IsInsideCharGroup(CKivDoc* doc, KVLine* line, int offset)
{
    return doc && line ? doc->IsInsideCharGroup(line, offset) : FALSE;
}

void FindCharGroupEnd(CKivDoc* doc, KVTextPos& pos)
{
    if (doc)
        doc->FindCharGroupEnd(pos);
}

void SetPendingCharGroup(KVCaret* caret, KVLine* line, int offset)
{
    if (caret && TextServices().setPendingCharGroup)
        TextServices().setPendingCharGroup(caret, line, offset);
}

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
    // The scan starts at node 0 whatever the offset, and the position only moves forward. With
    // three generated nodes, offset 1 becomes 3 and offset 4 stays.
    const int count = pos.m_line->GetNodeCount();
    int i = 0;
    while (i < count && IsGeneratedChar(pos.m_line->GetNode(i)))
        ++i;
    if (i > pos.m_offset)
        pos.Set(pos.m_line, i);
    // A line made up wholly of generated nodes, or an empty one, gives 0, though the position may
    // have moved to its end.
    return i < count ? 1 : 0;
}
