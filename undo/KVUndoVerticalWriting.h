#pragma once
// The undo record of a change of writing direction (8537): the direction bytes the change
// replaced, at the caret (its frame, or the pages of a body-text block), in the selected cells or
// frames, or the document's default. Undo and redo exchange them with the live ones.
#include <memory>
#include <vector>

#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"

class KVFrame;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoVerticalWritingCode = 8537;

class KVUndoVerticalWriting : public CObject {
public:
    std::unique_ptr<KVTextPosInfo> m_blockStart;  // null without a block
    std::unique_ptr<KVTextPosInfo> m_caret;       // null unless the change was at the caret
    std::vector<DWORD> m_frames;                  // the selected frames by number
    std::vector<BYTE> m_directions;               // one per frame or cell, or the one at the caret
    LONG m_tableId = 0;
    std::unique_ptr<KVCellBlockList> m_cells;     // null unless cells were changed
    BYTE m_documentDefault = 0;                   // flags bits 14-15 when nothing was selected
};

// What the direction change about to be made will replace, by what the edit context selects;
// null when it cannot be recorded.
KVUndoVerticalWriting* CreateVerticalWritingUndo(KVUndoManager* manager, KVKivOp* context);

int UndoVerticalWriting(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoVerticalWriting(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
