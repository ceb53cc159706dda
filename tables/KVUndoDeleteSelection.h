#pragma once
// The undo record of replacing what selected table cells hold (8227): Delete on a cell block
// empties every selected cell, and pasting copied cells into a block puts their text in. The
// record keeps the text the cells do not hold now (with the bookmarks and the objects placed as
// characters in it); undo and redo swap it with what the cells hold, so the record toggles
// between the two contents.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"

class CKivDoc;
class KVBkMkArray;
class KVFrameList;
class KVKivOp;
class KVLineList;
class KVTableEditor;
class KVUndoManager;

inline constexpr UINT kUndoDeleteSelectionCode = 8227;

// Per block row, per selected cell in block order, the line list taken out of the cell's frame;
// an entry is null once it has been put back.
using KVKeptCellText = std::vector<std::vector<std::unique_ptr<KVLineList>>>;

class KVUndoDeleteSelection : public CObject {
public:
    ~KVUndoDeleteSelection() override;
    // Deletes the line lists the record still holds.
    void FreeSavedLines();

    LONG m_tableId = -1;  // -1 until the cells were emptied
    LONG m_joined = 0;    // the parts of a table split across pages were joined first
    KVCellBlockList m_block;
    KVBkMkArray* m_bookmarks = nullptr;  // owned; null when none lay in the kept text
    KVFrameList* m_objects = nullptr;    // owned; null when none
    std::unique_ptr<KVKeptCellText> m_keptText;
};

// Empties the cells of the block: each cell's line list is taken out (its cell put on the
// editor's re-layout list) and the frame gets one empty line ending in a copy of the old text's
// last paragraph mark, with its paragraph attribute. Null without editor or block, or when the
// block's first row is not there.
std::unique_ptr<KVKeptCellText> TakeCellLines(KVKivOp* op, KVTableEditor* editor, const KVCellBlockList* block);
// Gives the cells of the block their kept line lists back (the present lists are deleted).
void PutCellLines(KVKivOp* op, KVTableEditor* editor, const KVCellBlockList* block, KVKeptCellText* kept);

// Builds the record from the editor's cell selection, emptying the selected cells on the way.
// Null without a context, a table editor or a cell selection.
KVUndoDeleteSelection* CreateDeleteSelectionUndo(KVUndoManager* manager, KVKivOp* op);

// The steps the record's undo and redo share with its capture.
namespace delete_selection {
// The bookmarks and the objects placed as characters in kept text leave the document with it.
// False when an object could not be taken off its page.
bool TakeControlsOfText(CKivDoc* document, KVKeptCellText& kept, KVUndoDeleteSelection& record);
// The record's bookmarks and objects back into the document.
void PutControlsBack(CKivDoc* document, KVUndoDeleteSelection& record);
// The current table's frame is placed in the text.
bool InTextFlow(const KVTableEditor& editor);
// A table in the text flow has its parts joined before its cells change; true when it had some.
bool JoinParts(KVTableEditor& editor);
}  // namespace delete_selection

// The Delete command on a cell block: the selected cells are emptied as one undo step (8227),
// re-laid out and repainted. 0 when no cell block is selected (or the document is read-only).
int DeleteCellSelection(KVKivOp* op);
