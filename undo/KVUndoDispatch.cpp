#include "undo/KVUndoDispatch.h"

#include <algorithm>

#include "undo/CaseChangeUndoRecord.h"
#include "undo/HanjaUndoRecord.h"
#include "undo/KVAnchorUndoRecord.h"
#include "undo/KVUndoFramePlacement.h"
#include "undo/KVUndoHeaderFooter.h"
#include "tables/KVUndoDeleteSelection.h"
#include "undo/KVUndoFrameRecords.h"
#include "imaging/KVUndoImage.h"
#include "undo/KVUndoLineStyle.h"
#include "undo/KVUndoObjectInText.h"
#include "undo/KVUndoPageRange.h"
#include "undo/KVUndoPasteBlock.h"
#include "undo/KVUndoPointEdit.h"
#include "undo/ImageRecordHandlers.h"
#include "undo/KVUndoShapeRecords.h"
#include "undo/TableRecordHandlers.h"
#include "tables/KVUndoCellBorder.h"
#include "tables/KVUndoCellInsert.h"
#include "tables/KVUndoTableCells.h"
#include "tables/KVUndoTableLooks.h"
#include "tables/KVUndoTablePen.h"
#include "tables/KVUndoTableSize.h"
#include "tables/KVUndoTableStructure.h"
#include "undo/KVUndoTextRecords.h"
#include "undo/KVUndoTreatAsChar.h"
#include "undo/KVUndoVerticalWriting.h"

KVUndoDispatchTable::KVUndoDispatchTable(std::initializer_list<KVUndoOperation> operations)
    : m_operations(operations)
{
    std::sort(m_operations.begin(), m_operations.end(),
              [](const KVUndoOperation& a, const KVUndoOperation& b) { return a.code < b.code; });
}

const KVUndoOperation* KVUndoDispatchTable::Find(UINT code) const
{
    auto it = std::lower_bound(m_operations.begin(), m_operations.end(), code,
                               [](const KVUndoOperation& op, UINT c) { return op.code < c; });
    return it != m_operations.end() && it->code == code ? &*it : nullptr;
}

const KVUndoDispatchTable& KVUndoDispatchTable::Standard() { return StandardTable(); }

bool KVUndoDispatchTable::InstallStandardHandlers(UINT code, KVUndoHandler undo, KVUndoHandler redo)
{
    std::vector<KVUndoOperation>& operations = StandardTable().m_operations;
    auto it = std::lower_bound(operations.begin(), operations.end(), code,
                               [](const KVUndoOperation& op, UINT c) { return op.code < c; });
    if (it == operations.end() || it->code != code)
        return false;
    it->undo = undo;
    it->redo = redo;
    return true;
}

// Each line: code, undo handler, redo handler, their direction flags; the comment names the
// record class and the handlers that fill the line when that record class is built. Until then
// the code is known but cannot be undone or redone. The lines without handlers are those whose
// records editing or objedit owns and replays with its own commands: that folder installs their
// handlers at start-up.
KVUndoDispatchTable& KVUndoDispatchTable::StandardTable()
{
    static KVUndoDispatchTable table = {
        {8218, UndoInsertChars, UndoDeleteChars, 0, 0},  // typing: KVUndoChars
        {8219, UndoInsertChars, UndoDeleteChars, 0, 0},  // pasted plain text: KVUndoChars
        {8222, UndoDeleteChars, UndoInsertChars, 0, 0},  // deleted characters: KVUndoChars
        {8225, UndoDeleteBlock, RedoDeleteBlock, 0, 0},  // block deleted: KVUndoTextBlock
        // objects deleted: KVUndoPasteFrameItem; UndoDeleteObjects, RedoDeleteObjects
        {8226, UndoDeleteObjects, RedoDeleteObjects, 0, 0},
        // cell contents replaced: KVUndoDeleteSelection
        {8227, UndoDeleteSelection, RedoDeleteSelection, 1, 0},
        // text block pasted: KVUndoPasteBlock; taking the pasted text out is the redo of a block
        // deletion, putting it back the undo of one, each with the tables the paste changed
        {8229, UndoPasteBlock, RedoPasteBlock, 0, 0},
        // frames nudged: KVUndoFrameList; UndoMoveFrames, RedoMoveFrames
        {8293, UndoMoveFrames, UndoMoveFrames, 0, 0},
        // frames dragged: KVUndoDragFrames; UndoDragFrames, RedoDragFrames
        {8294, UndoDragFrames, UndoDragFrames, 0, 0},
        {8300, UndoCellDelete, RedoCellDelete, 0, 0},  // cells deleted: KVUndoCellDelete
        // cells inserted: KVUndoCellInsert; UndoCellInsert, RedoCellInsert
        {8303, UndoCellInsert, RedoCellInsert, 0, 0},
        {8309, UndoTableFix, RedoTableFix, 0, 0},  // table fixed: KVUndoTableFix
        // frame lock: KVUndoFrameValues; UndoFrameLock, RedoFrameLock
        {8310, UndoFrameLock, UndoFrameLock, 0, 0},
        {8311, UndoCellDiagonal, RedoCellDiagonal, 0, 0},  // cell diagonals: KVUndoCellDiagonal
        // table split: KVUndoTableSplit; UndoTableSplit, RedoTableSplit
        {8315, UndoTableSplit, RedoTableSplit, 0, 0},
        // tables joined: KVUndoTableJoin; UndoTableJoin, RedoTableJoin
        {8316, UndoTableJoin, RedoTableJoin, 0, 0},
        // title rows: KVUndoTitleRows; UndoTitleRows, RedoTitleRows
        {8317, UndoTitleRows, UndoTitleRows, 0, 0},
        {8318, UndoCellMerge, RedoCellMerge, 0, 0},  // cells merged: KVUndoCellMerge
        // row lines fixed: KVUndoTableLineFix; UndoTableLineFix, RedoTableLineFix
        {8321, UndoTableLineFix, RedoTableLineFix, 0, 0},
        // treat as character: KVUndoTreatAsChar; one toggle both ways
        {8362, ToggleTreatAsChar, ToggleTreatAsChar, 1, 0},
        {8398, UndoPageInsert, RedoPageInsert, 0, 0},  // pages inserted: KVUndoPageRange
        {8399, UndoPageDelete, RedoPageDelete, 0, 0},  // pages deleted: KVUndoPageRange
        // cell colour or border: KVUndoCellBorder; UndoColorBorder, RedoColorBorder
        {8400, UndoColorBorder, RedoColorBorder, 0, 0},
        {8401, UndoGroup, RedoGroup, 0, 0},  // frames grouped: KVUndoFrameList; UndoGroup, RedoGroup
        {8402, UndoUngroup, RedoUngroup, 0, 0},  // group dissolved: KVUndoUngroup; UndoUngroup, RedoUngroup
        // to front: KVUndoFrameList; UndoBringToFront, RedoBringToFront
        {8403, UndoBringToFront, RedoBringToFront, 0, 0},
        {8404, UndoSendToBack, RedoSendToBack, 0, 0},  // to back: KVUndoFrameList; UndoSendToBack, RedoSendToBack
        // forward: KVUndoFrameList; UndoBringForward, RedoBringForward
        {8405, UndoBringForward, RedoBringForward, 0, 0},
        // backward: KVUndoFrameList; RedoBringForward, RedoSendBackward
        {8406, RedoBringForward, RedoSendBackward, 0, 0},
        {8478, UndoCharAttr, UndoCharAttr, 0, 0},  // character attributes: KVUndoAttrChange
        {8479, UndoParaAttr, UndoParaAttr, 0, 0},  // paragraph attributes: KVUndoAttrChange
        // frames aligned: KVUndoFrameList; UndoAlignFrames, RedoAlignFrames
        {8480, UndoAlignFrames, UndoAlignFrames, 0, 0},
        // frames sized: KVUndoFrameList; UndoSizeFrames, RedoSizeFrames
        {8481, UndoSizeFrames, UndoSizeFrames, 0, 0},
        {8486, UndoCellSize, RedoCellSize, 1, 0},  // cell sizes: KVUndoCellSize
        // shape points: KVUndoPointEdit; UndoPointEdit, RedoPointEdit
        {8487, UndoPointEdit, UndoPointEdit, 0, 0},
        // line style: KVUndoLineStyle; UndoLineStyle, RedoLineStyle
        {8488, UndoLineStyle, UndoLineStyle, 0, 0},
        // shape edited: KVUndoShapeEdit; UndoShapeEdit, RedoShapeEdit
        {8489, UndoShapeEdit, UndoShapeEdit, 0, 0},
        // corner curvature: KVUndoFrameValues; UndoCurvature, RedoCurvature
        {8490, UndoCurvature, UndoCurvature, 0, 0},
        // curve or straight: KVUndoFrameValues; UndoCurveStraight, RedoCurveStraight
        {8491, UndoCurveStraight, UndoCurveStraight, 0, 0},
        {8492, UndoFlip, UndoFlip, 0, 0},  // flipped: KVUndoFrameList; UndoFlip, RedoFlip
        {8493, UndoNewFrame, RedoNewFrame, 0, 0},  // new frame: KVUndoNewFrame; UndoNewFrame, RedoNewFrame
        // row added by Tab: KVUndoTabAddRow; UndoTabAddRow, RedoTabAddRow
        {8494, UndoTabAddRow, RedoTabAddRow, 0, 0},
        // header or footer: KVUndoHeaderFooter; UndoHeaderFooter, RedoHeaderFooter
        {8495, UndoHeaderFooter, UndoHeaderFooter, 0, 0},
        // bookmark set: KVBookmarkUndoRecord; RemoveBookmarkMarks, InsertBookmarkMarks
        {8498, nullptr, nullptr, 1, 1},
        // bookmark deleted: KVBookmarkUndoRecord; UndoBookmarkDelete, RedoBookmarkDelete
        {8499, nullptr, nullptr, 0, 0},
        // inline object deleted: KVUndoInlineObject; UndoDeleteInlineObject, RedoDeleteInlineObject
        {8500, UndoDeleteInlineObject, RedoDeleteInlineObject, 0, 0},
        // note inserted: KVNoteUndoRecord; UndoNoteOperation, RedoNoteOperation
        {8501, nullptr, nullptr, 0, 0},
        // text added to a shape: KVUndoAddTextToShape; UndoAddTextToShape, RedoAddTextToShape
        {8502, UndoAddTextToShape, RedoAddTextToShape, 0, 0},
        // caption released: KVAnchorUndoRecord; UndoReleaseCaptionFrame, RedoReleaseCaptionFrame
        {8505, UndoReleaseCaptionFrame, RedoReleaseCaptionFrame, 0, 0},
        // bullets or outline numbers: KVUndoMarkOutline; UndoMarkOutline, RedoMarkOutline
        {8517, nullptr, nullptr, 0, 0},
        {8519, UndoNewTable, RedoNewTable, 0, 0},  // new table: KVUndoNewTable
        // object dropped into the text: KVUndoDrop; UndoDrop, RedoDrop
        {8521, nullptr, nullptr, 0, 0},
        {8522, UndoImage, RedoImage, 1, 0},  // picture settings: KVUndoImage; UndoImage, RedoImage
        // Hangul/Hanja conversion: KVUndoHanja; UndoHanja, RedoHanja
        {8524, UndoHanja, RedoHanja, 0, 0},
        // case conversion: KVUndoCaseChange; one exchange both ways
        {8525, UndoCaseChange, UndoCaseChange, 0, 0},
        // page pasted: KVUndoPageRange; UndoPagePaste, RedoPagePaste
        {8528, nullptr, nullptr, 0, 0},
        // frames pasted: KVUndoPasteFrameItem; UndoPasteFrames, UndoDeleteObjects
        {8531, UndoPasteFrames, UndoDeleteObjects, 0, 0},
        {8535, UndoPenDivide, RedoPenDivide, 0, 0},  // cells divided by the pen: KVUndoPenDivide
        {8536, UndoPenStroke, RedoPenStroke, 1, 0},  // pen stroke: KVUndoPenStroke
        // vertical writing: KVUndoVerticalWriting; UndoVerticalWriting, RedoVerticalWriting
        {8537, UndoVerticalWriting, RedoVerticalWriting, 0, 0},
        // frame layout: KVUndoFrameLayout; UndoFrameLayout, RedoFrameLayout
        {8544, UndoFrameLayout, UndoFrameLayout, 0, 0},
    };
    return table;
}
