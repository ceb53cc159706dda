#pragma once
// The undo records of edits that change which tables there are or how a table is built as a
// whole: a new table put into the text (8519), a row added by Tab in the last cell (8494) and
// the number of title rows (8317). A record names its table by id; what the edit took out of
// the document (the table frames, the row) lives in the record while the edit is undone.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"

class CKivDoc;
class CTableRow;
class KVFrame;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoNewTableCode = 8519;
inline constexpr UINT kUndoTabAddRowCode = 8494;
inline constexpr UINT kUndoTitleRowsCode = 8317;
inline constexpr UINT kUndoTableSplitCode = 8315;
inline constexpr UINT kUndoTableJoinCode = 8316;

class KVUndoNewTable : public CObject {
public:
    ~KVUndoNewTable() override;

    KVTextPosInfo m_position;
    LONG m_tableId = -1;
    LONG m_marksBefore = 0;
    LONG m_marksAfter = 0;
    // While undone: the frames of the table's parts, first part first (owned).
    std::vector<KVFrame*> m_frames;
    // The document's frame counter and the table-id counter before and after the insertion:
    // undo gives the numbers back when nothing has taken one since.
    DWORD m_frameCounterBefore = 0;
    DWORD m_frameCounterAfter = 0;
    int m_idCounterBefore = 0;
    int m_idCounterAfter = 0;
};

class KVUndoTabAddRow : public CObject {
public:
    ~KVUndoTabAddRow() override;

    LONG m_tableId = -1;
    LONG m_tableLeft = 0;
    KVCellCoord m_caretCell;
    CTableRow* m_row = nullptr;  // owned while undone
    // The cells of the old last row's bottom lines that the new row's top took over.
    DWORD m_frameCounterBefore = 0;
    DWORD m_frameCounterAfter = 0;
};

class KVUndoTitleRows : public CObject {
public:
    LONG m_tableId = -1;
    LONG m_caretFlag = 0;
    KVCellCoord m_caretCell;
    KVCellBlockList m_block;
    LONG m_blockFlag = 0;
    // The count to set on the next undo or redo.
    LONG m_titleRows = 0;
};

class KVUndoTableSplit : public CObject {
public:
    LONG m_tableId = -1;
    LONG m_newTableId = -1;
    KVCellCoord m_caretCell;
    int m_idCounterBefore = 0;
    int m_idCounterAfter = 0;
    DWORD m_frameCounterBefore = 0;
    DWORD m_frameCounterAfter = 0;
    // The top of the row the table was cut at; the cells above it whose bottoms the cut lowered,
    // with their bottoms before; the frame numbers of the empty cells made under the cells that
    // reach across the cut.
    LONG m_cutTop = 0;
    std::vector<KVTableEditor::CellBottom> m_cellBottoms;
    std::vector<DWORD> m_fillers;
};

class KVUndoTableJoin : public CObject {
public:
    LONG m_tableId = -1;
    LONG m_joinedTableId = -1;
    LONG m_firstJoinedRow = 0;
    LONG m_joinedTitleRows = 0;
    LONG m_joinedFixed = 0;
    // The lower table's frame number, given back to its frame when the join is undone.
    DWORD m_joinedFrameNumber = 0;
    // The paragraph mark after the upper table's anchor and the separating paragraph's node.
    std::vector<KVCharNode> m_separator;
    KVCellCoord m_caretCell;
    DWORD m_frameCounter = 0;
};

// Null when document, frame or line is missing, the position cannot be recorded or the frame
// holds no table. The caller sets the marks.
KVUndoNewTable* CreateNewTableUndo(KVUndoManager* manager, CKivDoc* document, KVFrame* tableFrame, KVLine* line,
                                   int offset);
// The editor's current table and the cell's coordinate; null without them.
KVUndoTabAddRow* CreateTabAddRowUndo(KVUndoManager* manager, KVKivOp* op, CTableCell* cell);
// Null without editor or current table.
KVUndoTitleRows* CreateTitleRowsUndo(KVUndoManager* manager, KVKivOp* op);

// From the caret's cell; null without one.
KVUndoTableSplit* CreateTableSplitUndo(KVUndoManager* manager, KVKivOp* op);
KVUndoTableJoin* CreateTableJoinUndo(KVUndoManager* manager, KVKivOp* op);
