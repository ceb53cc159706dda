#include "tables/KVUndoDeleteSelection.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextControls.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
constexpr DWORD kReadOnly = 0x800;

// The cells of the block in block order: the row entry's index and the cell.
template <class Visit>
bool ForEachBlockCell(KVTableEditor* editor, const KVCellBlockList* block, Visit visit)
{
    for (int i = 0; i < block->GetCount(); ++i) {
        const KVCellBlockEntry* entry = block->GetAt(i);
        CTableCell* cell = editor->GetCellAt(entry->rowIndex, entry->firstCell);
        if (!cell)
            return i > 0;  // without the first row nothing was touched
        for (LONG n = 0; cell && n < entry->cellCount; ++n, cell = cell->m_pNext)
            visit(i, static_cast<int>(n), cell);
    }
    return true;
}

// One empty line in place of the old text, installed as the frame's text. It keeps the
// paragraph of the old text's end: a copy of its closing paragraph mark (with its character
// attribute) and its line's paragraph attribute and style. A text without that mark, as stored
// files may hold it (a cell without lines, or one whose last line holds no node), gets the empty
// paragraph of a new cell in the document's default attributes instead: the cell's text must
// end with a paragraph end all the same.
KVLineList* InstallEmptyParagraph(KVFrame* frame, const KVLineList* old, CKivDoc* document)
{
    auto* lines = new KVLineList;
    lines->m_pOwnerFrame = frame;
    auto* line = new KVLine(lines);
    const KVLine* last = old ? old->GetTail() : nullptr;
    const KVCharNode* mark = last ? last->GetLastNode() : nullptr;
    if (mark && mark->IsLineFeed()) {
        line->EnsureNodes().Add(*mark);
        line->m_paraAtt = last->m_paraAtt;
        line->m_styleNumber = last->m_styleNumber;
    }
    line->m_position = KVLine::kUnplaced;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->MarkForLayout();
    lines->AddTail(line);
    frame->m_pContent = lines;
    if (line->GetNodeCount() == 0) {
        if (document)
            document->InitFrameLines(frame, FALSE);
        else
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    }
    return lines;
}

// The caret must not stay in lines that leave their cell: it goes to the cell's new first line.
// The anchor is a block's other end only while the caret shows a block; otherwise it is not kept
// up (a line it named may be gone) and is not read.
void MoveCaretOffLines(KVCaret* caret, const KVLineList* leaving, KVLine* replacement)
{
    if (!caret || !leaving || !replacement)
        return;
    if (caret->m_line && caret->m_line->m_pOwner == leaving) {
        caret->m_line = replacement;
        caret->m_offset = 0;
        if (replacement->m_pOwner)
            caret->SetFrame(replacement->m_pOwner->m_pOwnerFrame);
    }
    const bool block = caret->m_mode == caret_mode::kBlock;
    if (block && caret->m_anchorLine && caret->m_anchorLine->m_pOwner == leaving) {
        caret->m_anchorLine = nullptr;
        caret->m_anchorOffset = 0;
    }
}

}  // namespace

namespace delete_selection {
bool TakeControlsOfText(CKivDoc* document, KVKeptCellText& kept, KVUndoDeleteSelection& record)
{
    auto bookmarks = std::make_unique<KVBkMkArray>();
    auto objects = std::make_unique<KVFrameList>();
    bool ok = true;
    for (auto& row : kept)
        for (auto& lines : row)
            if (lines && !TakeTextControls(document, lines.get(), bookmarks.get(), objects.get()))
                ok = false;
    record.m_bookmarks = bookmarks->GetSize() > 0 ? bookmarks.release() : nullptr;
    record.m_objects = objects->IsEmpty() ? nullptr : objects.release();
    return ok;
}

void PutControlsBack(CKivDoc* document, KVUndoDeleteSelection& record)
{
    PutTextControlsBack(document, record.m_bookmarks, record.m_objects);
}

bool InTextFlow(const KVTableEditor& editor)
{
    const CTable* table = editor.GetCurrentTable();
    return table && table->m_pOwnerFrame && table->m_pOwnerFrame->IsPlacedInText();
}

bool JoinParts(KVTableEditor& editor)
{
    if (!InTextFlow(editor))
        return false;
    CTable* first = table_commands::FirstPartOfCurrent(editor);
    const bool several = first && first->m_pOwnerFrame && GetNextTablePart(editor.GetDocument(), first->m_pOwnerFrame);
    if (first)
        editor.JoinTableParts(first, nullptr);
    return several;
}
}  // namespace delete_selection

using namespace delete_selection;

KVUndoDeleteSelection::~KVUndoDeleteSelection()
{
    FreeSavedLines();
    delete m_bookmarks;
    delete m_objects;
}

void KVUndoDeleteSelection::FreeSavedLines() { m_keptText.reset(); }

std::unique_ptr<KVKeptCellText> TakeCellLines(KVKivOp* op, KVTableEditor* editor, const KVCellBlockList* block)
{
    if (!editor || !block || block->GetCount() == 0)
        return nullptr;
    auto kept = std::make_unique<KVKeptCellText>(static_cast<size_t>(block->GetCount()));
    KVCaret* caret = op ? op->m_caret : nullptr;
    CKivDoc* document = op && op->m_document ? op->m_document : editor->GetDocument();
    const bool found = ForEachBlockCell(editor, block, [&](int row, int, CTableCell* cell) {
        KVFrame* frame = cell->m_pFrame;
        if (!frame)
            return;
        editor->AddCellToRelayoutList(cell);
        frame->PrepareContent();
        KVLineList* old = frame->GetLineList();
        if (old)
            for (KVLine* l = old->GetHead(); l; l = old->GetNext(l))
                l->ReleaseAnchoredFrames();
        if (old)
            old->m_pOwnerFrame = nullptr;
        KVLineList* fresh = InstallEmptyParagraph(frame, old, document);
        MoveCaretOffLines(caret, old, fresh->GetHead());
        (*kept)[static_cast<size_t>(row)].emplace_back(old);
    });
    return found ? std::move(kept) : nullptr;
}

void PutCellLines(KVKivOp* op, KVTableEditor* editor, const KVCellBlockList* block, KVKeptCellText* kept)
{
    if (!editor || !block || !kept)
        return;
    KVCaret* caret = op ? op->m_caret : nullptr;
    ForEachBlockCell(editor, block, [&](int row, int index, CTableCell* cell) {
        if (static_cast<size_t>(row) >= kept->size() || static_cast<size_t>(index) >= (*kept)[row].size())
            return;
        std::unique_ptr<KVLineList>& entry = (*kept)[row][index];
        KVFrame* frame = cell->m_pFrame;
        if (!entry || !frame)
            return;
        frame->PrepareContent();
        KVLineList* present = frame->GetLineList();
        KVLineList* back = entry.release();
        back->m_pOwnerFrame = frame;
        frame->m_pContent = back;
        MoveCaretOffLines(caret, present, back->GetHead());
        delete present;
        editor->AddCellToRelayoutList(cell);
    });
}

KVUndoDeleteSelection* CreateDeleteSelectionUndo(KVUndoManager*, KVKivOp* op)
{
    KVTableEditor* editor = op ? op->GetTableEditor() : nullptr;
    CKivDoc* document = op ? op->m_document : nullptr;
    if (!editor || !document || editor->m_selectionState != 1 || editor->m_selectedRows.GetSize() == 0)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoDeleteSelection;
    if (!record)
        return nullptr;
    // The table of the first selected cell.
    if (editor->m_firstSelectedPart && editor->m_firstSelectedPart->m_pOwnerFrame)
        editor->SetCurrentTable(editor->m_firstSelectedPart->m_tableId, editor->m_firstSelectedPart->m_pOwnerFrame);
    record->m_joined = JoinParts(*editor) ? 1 : 0;
    record->m_block.BuildFromSelection(editor->m_selectedRows);
    record->m_keptText = TakeCellLines(op, editor, &record->m_block);
    if (record->m_keptText) {
        record->m_tableId = editor->GetCurrentTableId();
        TakeControlsOfText(document, *record->m_keptText, *record);
    }
    return record;
}

int DeleteCellSelection(KVKivOp* op)
{
    CKivDoc* document = op ? op->m_document : nullptr;
    KVTableEditor* editor = op ? op->GetTableEditor() : nullptr;
    if (!document || !editor || !editor->GetCurrentTable() || editor->m_selectionState != 1)
        return 0;
    if (document->m_flags & kReadOnly)
        return 0;
    if (CTable* table = editor->GetCurrentTable(); table->m_pOwnerFrame && !table->m_pOwnerFrame->IsPlacedInText())
        table->ResetRedrawRect();
    // Building the record is what empties the cells. While nothing records, the record is made
    // all the same and dropped: the old text goes with its bookmarks and objects.
    std::unique_ptr<KVUndoDeleteSelection> record(
        CreateDeleteSelectionUndo(table_commands::UndoManagerOf(document), op));
    if (!record || record->m_tableId == -1)
        return 0;  // the block's first row is not there: nothing was emptied
    editor->RelayoutTouchedCells(1);
    if (op->m_caret)
        op->m_caret->m_mode = caret_mode::kNone;
    if (table_commands::UndoRecording(document))
        table_commands::PushOrClear(document, record, kUndoDeleteSelectionCode);
    record.reset();
    editor->BuildGridLines(1);
    editor->NormalizeCellSelection(0);
    document->SetModifiedFlag(TRUE);
    document->InvalidateView();
    return 1;
}
