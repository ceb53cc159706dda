/*
 * Takes back or does again a change of cell looks by exchanging borders, diagonals, picture
 * frames, margins and outline shapes between the table and the record, so one routine serves both
 * directions. Rows and cells meet their kept looks by position, and those beyond the record's
 * lists are left alone. If the record carries table geometry, that is exchanged too, after the
 * looks. Every cell is then laid out again before the grid lines are rebuilt.
 */
#include "tables/KVUndoCellBorder.h"
#include "undo/TableRecordHandlers.h"

#include <new>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "imaging/KVImgObj.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellBlockWalk.h"
#include "tables/CellImageFrame.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"

namespace {
const KVImgObj* PictureOf(const KVFrame* frame) { return dynamic_cast<const KVImgObj*>(frame); }

// The item's frame and the cell's change places when one shows a picture the other does not
// show; the frame in the cell keeps the cell frame's own fields, its text and outline shape.
void SwapCellFrame(KVTableEditor& editor, CTableCell* cell, KVCellLookItem& item)
{
    KVFrame* live = cell->m_pFrame;
    const KVImgObj* kept = PictureOf(item.frame);
    const KVImgObj* shown = PictureOf(live);
    // Without a kept frame, only a picture in the cell counts as a difference. With one, a picture
    // against a plain frame differs, and so do two pictures with unequal image ids; two plain
    // frames do not, and the cell keeps its frame.
    const bool differ = item.frame ? (!kept != !shown) || (kept && shown && kept->m_imageId != shown->m_imageId) : shown != nullptr;
    if (!live || !differ)
        return;
    KVFrame* replacement = item.frame ? item.frame : MakeImageFrame(live, nullptr);
    if (!replacement)
        return;
    item.frame = nullptr;
    // The qualified call runs the base class's Clone whatever the type of the live frame, so the
    // copy does not go through a picture's own override.
    live->KVFrame::Clone(replacement);
    replacement->SetImageFlag(PictureOf(replacement) != nullptr);
    // Stays null when no selected row names the live frame; otherwise it points at the selection
    // node's own slot, not at a copy.
    KVFrame** entry = nullptr;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize() && !entry; ++i) {
        auto* set = static_cast<KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (n->m_object == live) {
                entry = &n->m_object;
                break;
            }
    }
    ReplaceCellFrame(editor.GetDocument(), entry, live, replacement, false);
    // The record keeps the frame that left the cell, so the next run finds it as the kept one and
    // swaps it back.
    item.frame = live;
}
}  // namespace

int UndoColorBorder(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoCellBorder*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    if (!editor)
        return 0;
    // Captured before the first swap: a failure here returns 0 with the looks still unexchanged.
    KVTableSnapshot* now = record->m_geometry ? CaptureTableGeometry(op, editor) : nullptr;
    if (record->m_geometry && !now)
        return 0;
    ForEachRowAcrossParts(*editor, [&](int index, CTableRow* row) {
        if (index >= static_cast<int>(record->m_looks.size()))
            return;
        auto& items = record->m_looks[index];
        size_t i = 0;
        for (CTableCell* cell = row->m_pFirstCell; cell && i < items.size(); cell = cell->m_pNext, ++i) {
            KVCellLookItem& item = *items[i];
            std::swap(cell->m_borders, item.borders);
            // The diagonal record changes places, its absence included.
            KVCellDiagonalInfo* kept = item.diagonals.release();
            // The kept record was released first, because reset would otherwise delete it before
            // the cell receives it.
            item.diagonals.reset(cell->m_pDiagonals);
            cell->m_pDiagonals = kept;
            SwapCellFrame(*editor, cell, item);
            // Read from the cell again, since SwapCellFrame may have put another frame there.
            if (KVFrame* frame = cell->m_pFrame) {
                std::swap(frame->m_textMargins, item.margins);
                std::swap(frame->m_pOutlineShape, item.shape);
                std::swap(frame->m_outlineShapeTag, item.shapeTag);
            }
        }
    });
    if (record->m_geometry) {
        editor->m_relayoutCells.RemoveAll();
        RestoreTableGeometry(op, editor, record->m_geometry);
        // Freed only once the table has been restored from it; the record then holds the geometry
        // for the opposite run.
        FreeTableSnapshot(record->m_geometry);
        record->m_geometry = now;
    }
    ForEachRowAcrossParts(*editor, [&](int, CTableRow* row) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            editor->AddCellToRelayoutList(cell);
    });
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    if (CKivDoc* doc = editor->GetDocument())
        doc->InvalidateView();
    return 1;
}

int RedoColorBorder(KVUndoManager* manager, KVKivOp* op, CObject* record, int) { return UndoColorBorder(manager, op, record, 0); }
