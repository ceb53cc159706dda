#pragma once
// The undo record of picture settings (8522, and the picture part of a dragged picture frame):
// per picture frame, kept by frame number, the settings a picture edit changes, its rotation and
// its rectangle. Undo and redo exchange the kept values with the frame's, so one handler serves
// both directions.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVImgObj;
class KVUndoManager;

inline constexpr UINT kUndoImageCode = 8522;

struct KVUndoImageItem {
    DWORD number = 0;
    // The picture's flip bits and display words, its edge effect, transparent colour and colour
    // effects, and its four placement (crop) values.
    WORD flags = 0;
    WORD flags2 = 0;
    WORD edgeEffect = 0;
    DWORD transparentColor = static_cast<DWORD>(-1);
    SHORT brightness = 0;
    SHORT contrast = 0;
    SHORT extraTone = 0;
    SHORT colorMode = 0;
    RECT crop = {0, 0, 0, 0};
    double angle = 0;  // degrees
    RECT rect = {0, 0, 0, 0};
};

class KVUndoImage : public CObject {
public:
    std::vector<KVUndoImageItem> m_items;
};

// One item for the picture frame; null without a frame.
KVUndoImage* CreateImageUndo(KVUndoManager* manager, KVImgObj* frame);
// Fills an item from the frame as it is now.
void CaptureImageItem(KVUndoImageItem& item, KVImgObj& frame);
