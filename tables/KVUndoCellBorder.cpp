/*
 * Copies how each cell of the current table looks into an undo record, row by row over all parts
 * of the table. The table is identified by its id and its geometry is captured before the cells
 * are walked. The record owns every copy, and the destructors here free those held by raw
 * pointers.
 */
#include "tables/KVUndoCellBorder.h"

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
}  // namespace

KVCellLookItem::~KVCellLookItem()
{
    delete shape;
    delete frame;
}

KVUndoCellBorder::~KVUndoCellBorder() { FreeTableSnapshot(m_geometry); }

KVUndoCellBorder* CreateBorderColourUndo(KVUndoManager* /*manager*/, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || !editor->GetCurrentTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellBorder;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    record->m_geometry = CaptureTableGeometry(op, editor);
    ForEachRowAcrossParts(*editor, [&](int, CTableRow* row) {
        auto& items = record->m_looks.emplace_back();
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            auto item = std::make_unique<KVCellLookItem>();
            item->borders = cell->m_borders;
            if (cell->m_pDiagonals)
                item->diagonals = std::make_unique<KVCellDiagonalInfo>(*cell->m_pDiagonals);
            // A cell without a frame keeps zero margins and null shape and frame.
            if (const KVFrame* frame = cell->m_pFrame) {
                if (const KVImgObj* picture = PictureOf(frame)) {
                    auto* copy = dynamic_cast<KVImgObj*>(picture->Clone());
                    if (copy) {
                        // The copy belongs to the record and stands in no cell, so it must not
                        // point at one.
                        copy->m_pCell = nullptr;
                        copy->Retire();
                    }
                    item->frame = copy;
                }
                item->margins = frame->m_textMargins;
                const auto clone = FrameServices().cloneOutlineShape;
                if (frame->m_pOutlineShape && clone) {
                    // The tag is kept only beside a cloned shape; when cloning yields null, it
                    // stays 0.
                    item->shape = clone(frame->m_pOutlineShape);
                    item->shapeTag = item->shape ? frame->m_outlineShapeTag : 0;
                }
            }
            // Items are added for frameless cells too, so item n of a row is always its nth cell.
            items.push_back(std::move(item));
        }
    });
    return record;
}
