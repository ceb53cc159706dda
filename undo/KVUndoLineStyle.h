#pragma once
// The undo record of line colour, width and style changes (8488): per frame, kept by frame
// number, the graphic attributes of its drawing object (graphic frames) or of its outline shape
// (text frames and tables). Undo and redo exchange them with the live ones.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;
class KVGrapAtt;
class KVKivOp;
class KVSelectionSet;
class KVUndoManager;

inline constexpr UINT kUndoLineStyleCode = 8488;

struct KVUndoFrameCopy {
    KVUndoFrameCopy();
    ~KVUndoFrameCopy();
    // Keeps the number and the attributes of the frame; false when it has none to keep.
    bool Capture(KVFrame* frame, LONG member);

    DWORD number = 0;
    std::unique_ptr<KVGrapAtt> attributes;  // null for a group frame
    LONG member = 0;  // 1 for a member found inside a selected group
};

class KVUndoLineStyle : public CObject {
public:
    std::vector<std::unique_ptr<KVUndoFrameCopy>> m_items;
};

// One item per selected graphic frame, frame holding lines (not a table cell) or table, and for a
// selected group one for it and one per such member, recursively; null for an empty selection.
KVUndoLineStyle* CreateLineStyleUndo(KVUndoManager* manager, KVSelectionSet* selection);

// Exchange handler of undo and redo; 0 without document or selection set, and when none of the
// recorded frames is found any more.
int UndoLineStyle(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
