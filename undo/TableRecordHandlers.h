#pragma once
// The undo and redo handlers of the table edits' records, which the dispatch table runs by
// operation code; the records and their capture live with the tables.
#include "platform/base/CObject.h"

class CTableCell;
class KVKivOp;
class KVTableEditor;
class KVUndoManager;
struct KVUndoPenTextMove;

// The records of tables/KVUndoTableSize.h
int UndoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoTableLooks.h
int UndoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTableLineFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTableLineFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoCellBorder.h
int UndoColorBorder(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoColorBorder(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoTableCells.h
int UndoCellMerge(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellMerge(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoCellDelete(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellDelete(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoTablePen.h
int UndoPenDivide(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoPenDivide(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoPenStroke(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoPenStroke(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
// The text a horizontal division moved into the created cell goes back to the cell above it
// that it was cut from, and comes back on redo.
void ReturnCellTextToOrigin(KVKivOp* op, KVTableEditor* editor, CTableCell* created, const KVUndoPenTextMove& move);
void SplitCellTextToNewCell(KVKivOp* op, KVTableEditor* editor, CTableCell* created, const KVUndoPenTextMove& move);

// The records of tables/KVUndoCellInsert.h
int UndoCellInsert(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellInsert(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoTableStructure.h
int UndoNewTable(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoNewTable(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTabAddRow(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTabAddRow(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTitleRows(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTableSplit(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTableSplit(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTableJoin(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTableJoin(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);

// The records of tables/KVUndoDeleteSelection.h
// flag 1 from undo, 0 from redo: both swap the kept text with the cells' text.
int UndoDeleteSelection(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoDeleteSelection(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
