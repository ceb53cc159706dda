#pragma once
// The undo record of editing the points of a shape (8487): per frame, kept by frame number, the
// frame's geometry and a copy of its drawing object (graphic frames) or of its outline autoshape
// (other frames). Undo and redo exchange the kept state with the live one.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVDrawObj;
class KVFrame;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoPointEditCode = 8487;

struct KVUndoPointItem {
    KVUndoPointItem();
    ~KVUndoPointItem();
    std::unique_ptr<KVDrawObj> shape;  // null for a group frame
    LONG selected = 0;  // 1: selected when recorded (re-selected by the exchange)
    LONG picture = 0;
    DWORD number = 0;
    RECT rect = {0, 0, 0, 0};
    RECT pictureValues = {0, 0, 0, 0};  // the placement (crop) values of a picture frame
    POINT corners[4] = {};
};

class KVUndoPointEdit : public CObject {
public:
    // An item for the frame and, for a group, one for each member (recursively, not selected).
    // False when a copy could not be made.
    bool AddFrame(KVFrame* frame, LONG selected);

    std::vector<std::unique_ptr<KVUndoPointItem>> m_items;
};

// One item for the frame (selected), taken when point editing starts; null without a frame.
KVUndoPointEdit* CreatePointEditUndo(KVUndoManager* manager, KVFrame* frame);

// Exchange handler of undo and redo; 0 without document or selection set.
int UndoPointEdit(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
