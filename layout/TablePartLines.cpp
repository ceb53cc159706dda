#include "layout/TablePartLines.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

namespace {

constexpr BYTE kTableBits = line_flag::kHasTable | line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

bool AnchorsTable(CKivDoc& doc, const KVLine* line, const KVCharNode* node)
{
    if (!node || !node->IsObjectAnchor())
        return false;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    const KVFrame* frame = doc.FindFrameById(node->value, holder);
    return frame && frame->m_kind == frame_kind::kTable;
}

KVLine* NextLine(const KVLine* line) { return line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr; }

}  // namespace

BOOL IsTablePartLine(const KVLine* line) { return line && (line->m_flags[1] & kTableBits) != 0; }

BOOL CKivDoc::IsBetweenTableParts(KVLine* line, int offset)
{
    if (!line || offset < 1 || offset >= line->GetNodeCount())
        return FALSE;
    return AnchorsTable(*this, line, line->GetNode(offset - 1)) && AnchorsTable(*this, line, line->GetNode(offset));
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
    KVLine* current = line;
    while (current && IsTablePartLine(current))
        current = NextLine(current);
    return current;
}
