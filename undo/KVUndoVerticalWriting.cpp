#include "undo/KVUndoVerticalWriting.h"

#include <new>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "tables/CellSelectionTargets.h"
#include "tables/CTableCell.h"
#include "tables/CellBlockWalk.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

namespace {
constexpr int kDirectionShift = 14;

bool TextMode(const KVCaret* caret)
{
    return caret && caret->m_line && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

std::unique_ptr<KVTextPosInfo> Remember(CKivDoc* doc, KVLine* line, int offset)
{
    auto info = std::make_unique<KVTextPosInfo>();
    if (!info->Set(doc, LineHolder(line), line, offset))
        return nullptr;
    return info;
}

void ReflowText(CKivDoc* doc, KVFrame* frame)
{
    if (frame->HoldsLines() && GetObjectFirstLine(frame))
        doc->ReflowFrame(frame);
}

int ExchangeAtCaret(KVKivOp* op, KVUndoVerticalWriting& record)
{
    CKivDoc* doc = op->m_document;
    KVTextPos caretPos;
    if (record.m_directions.empty() || !record.m_caret->Resolve(doc, &caretPos, 0) || !caretPos.m_line)
        return 0;
    KVCaret* caret = op->m_caret;
    KVTextPos start;
    if (record.m_blockStart && record.m_blockStart->Resolve(doc, &start, 0) && start.m_line) {
        caret->SetAnchor(start.m_line, start.m_offset);
        caret->SetPos(caretPos.m_line, caretPos.m_offset, caret_mode::kBlock, TRUE, TRUE);
    } else {
        caret->SetPos(caretPos.m_line, caretPos.m_offset, caret_mode::kCaret, TRUE, TRUE);
    }
    KVFrame* frame = caret->GetFrame();
    if (!frame)
        return 0;
    const BYTE current = frame->m_direction;
    op->SetWritingDirection(record.m_directions[0]);
    record.m_directions[0] = current;
    return 1;
}

int ExchangeCells(KVKivOp* op, KVUndoVerticalWriting& record)
{
    CKivDoc* doc = op->m_document;
    KVTableEditor* editor = TableEditorForRecord(op, record.m_tableId);
    if (!editor)
        return 0;
    editor->SelectCellBlock(record.m_cells.get());
    size_t next = 0;
    const bool found = ForEachBlockCell(*editor, *record.m_cells, [&](int, int, CTableCell* cell) {
        KVFrame* frame = cell->m_pFrame;
        if (!frame || next >= record.m_directions.size())
            return;
        std::swap(frame->m_direction, record.m_directions[next++]);
        ReflowText(doc, frame);
        editor->AddCellToRelayoutList(cell);
    });
    if (!found)
        return 0;
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(0);
    editor->NormalizeCellSelection(1);
    return 1;
}

int ExchangeFrames(KVKivOp* op, KVUndoVerticalWriting& record)
{
    CKivDoc* doc = op->m_document;
    KVSelectionSet* selection = op->Selection();
    if (!selection)
        return 0;
    selection->RemoveAll(FALSE);
    for (size_t i = 0; i < record.m_frames.size() && i < record.m_directions.size(); ++i) {
        KVFrame* frame = FindObjectById(doc, record.m_frames[i]);
        if (!frame)
            return 0;
        if (selection->AddTail(frame))
            frame->m_flags[2] |= KVSelectionSet::kSelectedMark;
        std::swap(frame->m_direction, record.m_directions[i]);
        ReflowText(doc, frame);
    }
    doc->InvalidateSelectionSet(selection);
    return 1;
}

int Exchange(KVKivOp* op, CObject* object)
{
    auto* record = dynamic_cast<KVUndoVerticalWriting*>(object);
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (!record || !doc || !op->m_caret)
        return 0;
    int result = 1;
    if (record->m_caret)
        result = ExchangeAtCaret(op, *record);
    else if (record->m_cells)
        result = ExchangeCells(op, *record);
    else if (!record->m_frames.empty())
        result = ExchangeFrames(op, *record);
    else {
        const BYTE current = static_cast<BYTE>((doc->m_flags >> kDirectionShift) & 3);
        doc->m_flags = (doc->m_flags & ~(3u << kDirectionShift)) |
                       (static_cast<DWORD>(record->m_documentDefault & 3) << kDirectionShift);
        record->m_documentDefault = current;
    }
    doc->SetModifiedFlag(TRUE);
    return result;
}
}  // namespace

KVUndoVerticalWriting* CreateVerticalWritingUndo(KVUndoManager*, KVKivOp* op)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (!doc || !op->m_caret)
        return nullptr;
    auto record = std::unique_ptr<KVUndoVerticalWriting>(new (std::nothrow) KVUndoVerticalWriting);
    if (!record)
        return nullptr;
    KVCaret* caret = op->m_caret;
    if (TextMode(caret)) {
        KVFrame* frame = caret->GetFrame();
        record->m_caret = Remember(doc, caret->m_line, caret->m_offset);
        if (!frame || !record->m_caret)
            return nullptr;
        if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine) {
            record->m_blockStart = Remember(doc, caret->m_anchorLine, caret->m_anchorOffset);
            if (!record->m_blockStart)
                return nullptr;
        }
        record->m_directions.push_back(frame->m_direction);
    } else if (HasCellSelection(doc)) {
        KVTableEditor& editor = doc->m_tableEditor;
        record->m_tableId = editor.GetCurrentTableId();
        record->m_cells = std::make_unique<KVCellBlockList>();
        if (!record->m_cells->BuildFromSelection(editor.m_selectedRows))
            return nullptr;
        for (KVSelectionSet* set : SelectedCellSets(doc))
            for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
                if (n->m_object)
                    record->m_directions.push_back(n->m_object->m_direction);
    } else if (op->Selection() && !op->Selection()->IsEmpty()) {
        KVSelectionSet* set = op->Selection();
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            if (n->m_object && n->m_object->HoldsLines()) {
                record->m_frames.push_back(n->m_object->m_frameNumber);
                record->m_directions.push_back(n->m_object->m_direction);
            }
    } else {
        record->m_documentDefault = static_cast<BYTE>((doc->m_flags >> kDirectionShift) & 3);
    }
    return record.release();
}

int UndoVerticalWriting(KVUndoManager*, KVKivOp* context, CObject* record, int) { return Exchange(context, record); }

int RedoVerticalWriting(KVUndoManager*, KVKivOp* context, CObject* record, int) { return Exchange(context, record); }
