// The table whose text must be laid out again after a table held in one of its cells changed:
// walking out from cell to enclosing cell until a table standing in body text is reached.
#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
constexpr int kMaxDepth = 64;

// The frame holding the line a table part is anchored in; null when it has none.
KVFrame* AnchorHolder(CKivDoc* doc, KVFrame* part)
{
    if (!part->IsPlacedInText() || !TableLocateSplitFrameAnchor(doc, part) || !part->m_pAnchorLine ||
        !part->m_pAnchorLine->m_pOwner)
        return nullptr;
    return part->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
}
}  // namespace

CTable* KVTableEditor::GetOuterSplitTable(CTable* part, int stop)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !part || !part->m_pOwnerFrame)
        return nullptr;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        KVFrame* frame = part->m_pOwnerFrame;
        KVFrame* holder = frame ? AnchorHolder(doc, frame) : nullptr;
        if (holder && holder->m_kind == frame_kind::kBodyText) {
            if (stop)
                return part;
            KVFrame* first = GetFirstTablePart(doc, frame);
            return first ? GetFrameTable(first) : part;
        }
        CTable* outer = holder && holder->m_pCell ? holder->m_pCell->GetTable() : nullptr;
        if (!outer || outer == part)
            return part;
        part = outer;
        stop = 0;
    }
    return part;
}

void KVTableEditor::ReflowSplitTableRange(CTable* part)
{
    CKivDoc* doc = GetDocument();
    KVFrame* frame = part ? part->m_pOwnerFrame : nullptr;
    if (!doc || !frame)
        return;
    KVFrame* last = GetLastTablePart(doc, frame);
    if (!last)
        last = frame;
    if (!TableLocateSplitFrameAnchor(doc, frame) || !TableLocateSplitFrameAnchor(doc, last) || !frame->m_pAnchorLine ||
        !last->m_pAnchorLine)
        return;
    doc_layout::ReflowFrom(*doc, frame->m_pAnchorLine, last->m_pAnchorLine, TRUE);
}
