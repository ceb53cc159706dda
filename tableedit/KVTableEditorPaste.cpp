// Copied cells pasted into a selected block of cells: the copied block laid over the selection
// (repeated over a larger one), each cell taking its source cell's text, one undo step.
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ProcessFlags.h"
#include "tables/Cloning.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoDeleteSelection.h"
#include "tables/TableCommandSupport.h"

namespace {
constexpr DWORD kVerticalAlignment = 0x0C;

// The destination takes a clone of the source's lines in place of its own.
void ReplaceCellLines(CKivDoc* document, KVCaret* caret, KVFrame* target, const KVFrame* source, KVClipData* clip)
{
    target->SetFlagWord((target->GetFlagWord() & ~kVerticalAlignment) | (source->GetFlagWord() & kVerticalAlignment));
    KVLineList* clone = CloneLineList(source->GetLineList());
    if (!clone)
        return;
    // Text of another document brings its attributes into this document's tables.
    if (clip && clip->m_mode != KVClipData::kPasteMode)
        clip->PasteText(document, clone, FALSE, FALSE);
    target->PrepareContent();
    KVLineList* old = target->GetLineList();
    if (caret && caret->m_line && old && caret->m_line->m_pOwner == old) {
        caret->m_line = clone->GetHead();
        caret->m_offset = 0;
        caret->SetFrame(target);
    }
    // The anchor is kept up only while the caret shows a block: otherwise its line may be gone.
    const bool block = caret && caret->m_mode == caret_mode::kBlock;
    if (block && caret->m_anchorLine && old && caret->m_anchorLine->m_pOwner == old)
        caret->m_anchorLine = nullptr;
    if (old)
        for (KVLine* l = old->GetHead(); l; l = old->GetNext(l))
            l->ReleaseAnchoredFrames();
    delete old;
    clone->m_pOwnerFrame = target;
    target->m_pContent = clone;
    for (KVLine* l = clone->GetHead(); l; l = clone->GetNext(l))
        l->MarkForLayout();
}
}  // namespace

int KVTableEditor::PasteLinesIntoCells(CKivDoc* document, const CTable* copied, KVClipData* clip)
{
    const CTableRow* sourceRow = copied ? copied->m_pFirstRow : nullptr;
    if (!document || !sourceRow)
        return 0;
    KVCaret* caret = GetCaret();
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[i]);
        const CTableCell* source = sourceRow->m_pFirstCell;
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node && source; node = set->GetNextNode(node)) {
            KVFrame* target = node->m_object;
            CTableCell* cell = target ? target->m_pCell : nullptr;
            if (cell && source->m_pFrame) {
                ReplaceCellLines(document, caret, target, source->m_pFrame, clip);
                cell->SetStringPair(nullptr);
                AddCellToRelayoutList(cell);
            }
            source = source->m_pNext ? source->m_pNext : sourceRow->m_pFirstCell;
        }
        sourceRow = sourceRow->m_pNext ? sourceRow->m_pNext : copied->m_pFirstRow;
    }
    return 1;
}

int KVTableEditor::PasteIntoCells(CKivDoc* document, const CTable* copied, KVClipData* clip)
{
    if (!document || m_selectionState != 1 || !copied || !copied->GetFirstCell() || !m_viewContext)
        return 0;
    if (SelectionHasLockedCell())
        return 0;
    // The record is made first: making it empties the cells and keeps what they held.
    std::unique_ptr<KVUndoDeleteSelection> record;
    if (!g_undoSuspended)
        record.reset(CreateDeleteSelectionUndo(table_commands::UndoManagerOf(document), m_viewContext));
    PasteLinesIntoCells(document, copied, clip);
    RelayoutTouchedCells(1);
    BuildGridLines(1);
    NormalizeCellSelection(0);
    // Without a record the cells changed unrecorded: no older step may be applied across them.
    if (!g_undoSuspended) {
        if (record && record->m_tableId == -1)
            record.reset();
        table_commands::PushOrClear(document, record, kUndoDeleteSelectionCode);
    }
    document->SetModifiedFlag(TRUE);
    document->InvalidateView();
    return 1;
}
