#pragma once
// What the table undo records keep of a whole table: per row of the table over all its parts,
// per cell in row order, the cell frame's rectangle and the cell's minimum height, and for the
// pen records also the cell's border lines. Restoring puts them back cell by cell and gives
// each part's frame the bounds of its cells. Records also find their table again by its id.
#include <map>
#include <memory>
#include <vector>

#include "platform/base/Types.h"
#include "tables/KVCellBorders.h"

class KVFrame;
class KVKivOp;
class KVTableEditor;
class KVUndoManager;

struct KVCellGeometryItem {
    virtual ~KVCellGeometryItem() = default;
    RECT rect = {0, 0, 0, 0};
    LONG minHeight = 0;
    // The frame's corner points: mapped back from another size they would drift by rounding.
    POINT corners[4] = {};
};

struct KVCellGeometryBorderItem : KVCellGeometryItem {
    KVCellBorders borders;
};

using KVTableSnapshot = std::vector<std::vector<std::unique_ptr<KVCellGeometryItem>>>;

// Null without an editor or a current table.
KVTableSnapshot* CaptureTableGeometry(KVKivOp* op, KVTableEditor* editor);
void RestoreTableGeometry(KVKivOp* op, KVTableEditor* editor, const KVTableSnapshot* snapshot);
KVTableSnapshot* CaptureTableGeometryAndBorders(KVUndoManager* manager, KVTableEditor* editor);
// With an offset each saved rectangle is moved by it first.
void RestoreTableGeometryAndBorders(KVUndoManager* manager, KVTableEditor* editor, const KVTableSnapshot* snapshot,
                                    LONG dx = 0, LONG dy = 0);
// Gives every cell the corner points it had, moved with its rectangle when that moved: a move or
// resize maps the points from their own bounds, which layout leaves apart from the rectangle.
// Only the cells whose size is still the saved one; stops where the table no longer matches.
void RestoreTableCorners(KVTableEditor* editor, const KVTableSnapshot* snapshot);
void FreeTableSnapshot(KVTableSnapshot* snapshot);

// The context's table editor with the table of the id made current; null when the context has
// no editor or no table frame carries the id.
KVTableEditor* TableEditorForRecord(KVKivOp* op, LONG tableId);
// The same with no cell block left and the table's parts joined: where the handlers of records
// that change the table's structure start. Null when either fails.
KVTableEditor* TableEditorForStructure(KVKivOp* op, LONG tableId);

// The top-left corners of the cell frames of the table with the id, over all its parts.
std::map<KVFrame*, POINT> CellFrameCorners(KVKivOp* op, LONG tableId);
