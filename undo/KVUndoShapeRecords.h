#pragma once
// Undo records of edits that change the shape of frames: the corner curvature of rounded
// rectangles (8490), turning polygons into curves and back (8491) and editing a frame's outline
// autoshape (8489). Frames are kept by frame number and found again when a handler runs; each
// handler exchanges the kept state with the live one, so it serves undo and redo alike.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVSelectionSet;
class KVTemplate;
class KVUndoManager;

inline constexpr UINT kUndoShapeEditCode = 8489;
inline constexpr UINT kUndoCurvatureCode = 8490;
inline constexpr UINT kUndoCurveStraightCode = 8491;

// One value kept per frame.
struct KVUndoValueItem {
    DWORD frameNumber = 0;
    LONG value = 0;
    LONG flag = 0;  // curvature: whether the outline was curved with that roundness
};

class KVUndoFrameValues : public CObject {
public:
    std::vector<KVUndoValueItem> m_items;
};

// A frame's outline autoshape as it was, with the frame's rectangle and corners.
class KVUndoShapeEdit : public CObject {
public:
    ~KVUndoShapeEdit() override;
    // Takes a copy of the autoshape in the class its type code names, and the frame's geometry;
    // false when no class owns the code.
    bool Capture(KVFrame* frame, const KVTemplate* shape);

    KVTemplate* m_shape = nullptr;  // owned
    DWORD m_frameNumber = 0;
    RECT m_rect = {};
    POINT m_corners[4] = {};
};

// One item per selected rounded rectangle (its corner roundness) or polygon (its curve flag);
// null when the selection holds none.
KVUndoFrameValues* CreateCurvatureUndo(KVUndoManager* manager, KVSelectionSet* selection);
KVUndoFrameValues* CreateCurveStraightUndo(KVUndoManager* manager, KVSelectionSet* selection);
// The outline autoshape of the frame; null without one or when it cannot be copied.
KVUndoShapeEdit* CreateShapeEditUndo(KVUndoManager* manager, KVFrame* frame);

// Handlers in the dispatch form; 0 without document or selection set, and (shape edit) when the
// frame is gone. Frames no longer there are skipped by the value handlers.
int UndoCurvature(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoCurveStraight(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoShapeEdit(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
