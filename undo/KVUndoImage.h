#pragma once
// provisional: the picture undo record comes with the undo subsystem's record classes; until
// then it is only what the picture frame fills and pushes (its items, and the operation code).
// Undoing and redoing it is not dispatched yet.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class KVImgObj;
class KVUndoManager;

inline constexpr UINT kUndoImageCode = 8522;

// A picture frame's settings as they were before a change: what KVImgObj::SwapPictureState
// exchanges, and the rotation.
struct KVImageUndoItem {
    KVImgObj* frame = nullptr;  // not owned
    WORD flags = 0;
    WORD flags2 = 0;
    WORD edgeEffect = 0;
    DWORD transparentColor = static_cast<DWORD>(-1);
    SHORT brightness = 0;
    SHORT contrast = 0;
    SHORT extraTone = 0;
    SHORT colorMode = 0;
    RECT crop = {0, 0, 0, 0};
    LONG rotation = 0;
};

class KVUndoImage : public CObject {
public:
    std::vector<KVImageUndoItem> m_items;
};

// provisional: an item holding the frame's geometry and picture settings.
KVImageUndoItem* CreateImageUndo(KVUndoManager* undo, KVImgObj* frame);
