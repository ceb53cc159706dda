/*
 * Saves a table's geometry by position and puts it back the same way. Capture walks the rows
 * across all parts and writes one entry per row, then one for the part frames; Restore and
 * RestoreTableCorners walk the table in the same order and pair rows and cells with entries by
 * index, stopping at the first mismatch. No pointers are kept, so a snapshot survives cells being
 * replaced, but it fits only a table with the same row and cell order. The remaining functions
 * make a record's table current again and prepare it for structural changes.
 */
#include "tables/KVUndoTableSnapshot.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
// After the rows, one more entry holds per part its frame's rectangle and corner points: a
// frame given its rectangle back maps its corners by scale and may miss them by a twip. The
// entry is marked so that a table with more rows than were saved never takes it for a row.
constexpr LONG kPartEntryMark = -0x7fffffff;

// An entry without items is a row without cells, not the part entry, so the mark is looked for
// only in a first item.
bool IsPartEntry(const std::vector<std::unique_ptr<KVCellGeometryItem>>& items)
{
    return !items.empty() && items.front()->minHeight == kPartEntryMark;
}

KVTableSnapshot* Capture(KVTableEditor* editor, bool withBorders)
{
    CTable* first = editor ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    if (!first)
        return nullptr;
    auto* snapshot = new (std::nothrow) KVTableSnapshot;
    if (!snapshot)
        return nullptr;
    for (CTableRow* row = first->m_pFirstRow; row; row = editor->GetNextRowAcrossParts(row)) {
        // A row without cells still gets its empty entry; skipping it would shift every later row
        // by one against the index used on restoring.
        auto& items = snapshot->emplace_back();
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            std::unique_ptr<KVCellGeometryItem> item;
            if (withBorders) {
                auto bordered = std::make_unique<KVCellGeometryBorderItem>();
                bordered->borders = cell->m_borders;
                item = std::move(bordered);
            } else {
                item = std::make_unique<KVCellGeometryItem>();
            }
            item->rect = cell->GetRect();
            item->minHeight = cell->m_minHeight;
            if (cell->m_pFrame)
                cell->m_pFrame->GetCorners(item->corners);
            items.push_back(std::move(item));
        }
    }
    auto& parts = snapshot->emplace_back();
    // The part frames are saved in chain order, which Restore matches by counting parts. The size
    // limit ends the walk should the chain not end by itself.
    for (KVFrame* frame = first->m_pOwnerFrame ? first->m_pOwnerFrame : nullptr; frame && parts.size() < 100000;
         frame = GetNextTablePart(editor->GetDocument(), frame)) {
        auto item = std::make_unique<KVCellGeometryItem>();
        item->rect = frame->m_rect;
        item->minHeight = kPartEntryMark;
        frame->GetCorners(item->corners);
        parts.push_back(std::move(item));
    }
    // Dropping the empty entry leaves the last entry a plain row, so Restore finds no part data
    // and sets frame rectangles without corner points.
    if (parts.empty())
        snapshot->pop_back();
    return snapshot;
}

void Restore(KVTableEditor* editor, const KVTableSnapshot* snapshot, LONG dx, LONG dy, bool withBorders)
{
    CTable* first = editor && snapshot ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    if (!first)
        return;
    const std::vector<std::unique_ptr<KVCellGeometryItem>>* parts =
        !snapshot->empty() && IsPartEntry(snapshot->back()) ? &snapshot->back() : nullptr;
    size_t part = 0;
    size_t i = 0;
    CRect box;
    bool boxStarted = false;
    for (CTableRow* row = first->m_pFirstRow; row && i < snapshot->size(); ++i) {
        const auto& items = (*snapshot)[i];
        // Cells restored before this point keep their saved state; the return undoes nothing and
        // leaves the current part's frame as it was.
        if (IsPartEntry(items))
            return;  // more rows now than were saved
        size_t j = 0;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext, ++j) {
            if (j >= items.size())
                return;  // the table no longer matches what was saved
            const KVCellGeometryItem& item = *items[j];
            CRect saved(item.rect);
            saved.OffsetRect(dx, dy);
            const CRect now = cell->GetRect();
            // Only a changed size needs new layout of the cell's text; a cell that merely moved
            // keeps its line breaks. The test must come before the rectangle is set, while the old
            // size can still be read.
            if (saved.Width() != now.Width() || saved.Height() != now.Height())
                editor->AddCellToRelayoutList(cell);
            if (saved != now)
                table_commands::SetCellRect(cell, saved);
            // Done after SetCellRect, since setting a rectangle maps the corners by scale and
            // would overwrite exact ones. The saved points are absolute, so they fit only when no
            // offset was applied.
            if (cell->m_pFrame && dx == 0 && dy == 0)
                cell->m_pFrame->SetCorners(item.corners);
            cell->m_minHeight = item.minHeight;
            if (withBorders)
                if (const auto* bordered = dynamic_cast<const KVCellGeometryBorderItem*>(&item))
                    cell->m_borders = bordered->borders;
            if (!boxStarted)
                box = saved;
            else
                box.UnionRect(box, saved);
            boxStarted = true;
        }
        CTableRow* next = editor->GetNextRowAcrossParts(row);
        // The last row of a part is the one whose successor belongs to another table object or is
        // missing. There the box, the union of the part's restored cells, becomes the frame's
        // rectangle. With rows 0 to 2 in one part and 3 to 4 in the next, frames are set after
        // rows 2 and 4, and the box starts afresh in between.
        if (!next || next->m_pTable != row->m_pTable) {
            // An unchanged frame keeps its corner points as they are.
            if (boxStarted && row->m_pTable && row->m_pTable->GetFrameRect() != box) {
                row->m_pTable->SetFrameRect(box);
                KVFrame* frame = row->m_pTable->m_pOwnerFrame;
                // The saved corner points are used only if the saved frame rectangle equals the
                // box just set; otherwise they would belong to other bounds.
                if (frame && parts && part < parts->size() && dx == 0 && dy == 0 &&
                    CRect((*parts)[part]->rect) == box)
                    frame->SetCorners((*parts)[part]->corners);
            }
            ++part;
            boxStarted = false;
        }
        row = next;
    }
}
}  // namespace

KVTableSnapshot* CaptureTableGeometry(KVKivOp*, KVTableEditor* editor) { return Capture(editor, false); }

void RestoreTableGeometry(KVKivOp*, KVTableEditor* editor, const KVTableSnapshot* snapshot)
{
    Restore(editor, snapshot, 0, 0, false);
}

KVTableSnapshot* CaptureTableGeometryAndBorders(KVUndoManager*, KVTableEditor* editor) { return Capture(editor, true); }

void RestoreTableGeometryAndBorders(KVUndoManager*, KVTableEditor* editor, const KVTableSnapshot* snapshot, LONG dx,
                                    LONG dy)
{
    Restore(editor, snapshot, dx, dy, true);
}

void RestoreTableCorners(KVTableEditor* editor, const KVTableSnapshot* snapshot)
{
    CTable* first = editor && snapshot ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    size_t i = 0;
    for (CTableRow* row = first ? first->m_pFirstRow : nullptr; row && i < snapshot->size();
         row = editor->GetNextRowAcrossParts(row), ++i) {
        const auto& items = (*snapshot)[i];
        if (IsPartEntry(items))
            return;
        size_t j = 0;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext, ++j) {
            if (j >= items.size())
                return;
            const CRect saved(items[j]->rect);
            const CRect now = cell->GetRect();
            // Shifting points is right only for an unchanged size, so a resized cell keeps its
            // present corners while the walk goes on with the next cell.
            if (!cell->m_pFrame || saved.Width() != now.Width() || saved.Height() != now.Height())
                continue;
            POINT corners[4];
            // Each point moves by as much as the rectangle's top-left did: with a saved left of
            // 100 and a present left of 140, a corner at x 105 goes to 145.
            for (int k = 0; k < 4; ++k)
                corners[k] = {items[j]->corners[k].x + now.left - saved.left,
                              items[j]->corners[k].y + now.top - saved.top};
            cell->m_pFrame->SetCorners(corners);
        }
    }
}

void FreeTableSnapshot(KVTableSnapshot* snapshot) { delete snapshot; }

KVTableEditor* TableEditorForRecord(KVKivOp* op, LONG tableId)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || tableId < 0)
        return nullptr;
    // The switch is confirmed by reading the id back, because the editor may still have another
    // table current. On success the table stays current for the code that follows.
    editor->SetCurrentTableById(tableId);
    return editor->GetCurrentTable() && editor->GetCurrentTableId() == tableId ? editor : nullptr;
}

KVTableEditor* TableEditorForStructure(KVKivOp* op, LONG tableId)
{
    KVTableEditor* editor = TableEditorForRecord(op, tableId);
    if (!editor)
        return nullptr;
    // The selection goes before the join, so no cell block is left over while the parts' rows are
    // brought together.
    if (editor->m_selectionState == 1)
        editor->CancelCellSelection(nullptr);
    editor->ClearCellSelection();
    return editor->JoinTableParts(table_commands::FirstPartOfCurrent(*editor), nullptr) ? editor : nullptr;
}

std::map<KVFrame*, POINT> CellFrameCorners(KVKivOp* op, LONG tableId)
{
    std::map<KVFrame*, POINT> corners;
    KVTableEditor* editor = TableEditorForRecord(op, tableId);
    CKivDoc* doc = editor ? editor->GetDocument() : nullptr;
    CTable* current = editor ? editor->GetCurrentTable() : nullptr;
    if (!doc || !current || !current->m_pOwnerFrame)
        return corners;
    // The walk starts at the first part whichever one is current. Cells without a frame are left
    // out, and the keys are plain pointers, valid only while those frames exist.
    for (KVFrame* part = GetFirstTablePart(doc, current->m_pOwnerFrame); part && corners.size() < 1000000;
         part = GetNextTablePart(doc, part))
        if (CTable* table = GetFrameTable(part))
            for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    if (cell->m_pFrame)
                        corners[cell->m_pFrame] = POINT{cell->m_pFrame->m_rect.left, cell->m_pFrame->m_rect.top};
    return corners;
}

