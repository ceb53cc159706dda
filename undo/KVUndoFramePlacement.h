#pragma once
// Undo records of edits that change floating frames and drawing objects in place: moves by the
// arrow keys (8293) and by the pointer (8294), flips (8492), the four z-order commands
// (8403-8406), grouping (8401) and ungrouping (8402), alignment (8480), sizing (8481) and the
// position lock (8310). Frames are kept by frame number and found again when a handler runs; most
// handlers exchange the kept state with the live one, so one routine serves undo and redo.
#include <memory>
#include <vector>

#include "docmodel/KVTextPosInfo.h"
#include "imaging/KVUndoImage.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVDrawObj;
class KVFrame;
class KVKivOp;
class KVSelectionSet;
class KVUndoFrameValues;
class KVUndoManager;

inline constexpr UINT kUndoMoveFramesCode = 8293;
inline constexpr UINT kUndoDragFramesCode = 8294;
inline constexpr UINT kUndoFrameLockCode = 8310;
inline constexpr UINT kUndoGroupCode = 8401;
inline constexpr UINT kUndoUngroupCode = 8402;
inline constexpr UINT kUndoBringToFrontCode = 8403;
inline constexpr UINT kUndoSendToBackCode = 8404;
inline constexpr UINT kUndoBringForwardCode = 8405;
inline constexpr UINT kUndoSendBackwardCode = 8406;
inline constexpr UINT kUndoAlignFramesCode = 8480;
inline constexpr UINT kUndoSizeFramesCode = 8481;
inline constexpr UINT kUndoFlipCode = 8492;

// Where the anchor node of a floating frame stood in the text, and its attribute: a moved frame
// goes back there. Anchored again under its rectangle it could land in another paragraph, or
// before text typed ahead of it (or in a note's text made since it was anchored), and the records
// below this one would no longer fit the text.
struct KVUndoAnchorPlace {
    bool anchored = false;
    KVTextPosInfo anchor;
    WORD attribute = 0;
};

struct KVUndoFrameListItem {
    DWORD number = 0;
    LONG previous = -1;  // order records: the frame before it in its list, -1 when none
    RECT rect = {0, 0, 0, 0};  // geometry records
    KVUndoAnchorPlace anchorPlace;  // move records
};

// A list of frames and the part of the edit that its code needs.
class KVUndoFrameList : public CObject {
public:
    std::vector<KVUndoFrameListItem> m_items;
    // Move.
    LONG m_offsetX = 0;
    LONG m_offsetY = 0;
    SHORT m_pageBefore = 0;
    SHORT m_pageAfter = 0;
    // Order and group: the page; group: the group frame's number (the items are its members
    // while the group is dissolved).
    LONG m_page = 0;
    DWORD m_groupNumber = 0;
    // Flip.
    LONG m_vertical = 0;
    LONG m_horizontal = 0;
};

struct KVUndoGroupItem {
    std::vector<DWORD> members;
    DWORD groupNumber = 0;
    LONG page = 0;
};

class KVUndoUngroup : public CObject {
public:
    std::vector<KVUndoGroupItem> m_groups;
};

struct KVUndoDragItem {
    KVUndoDragItem();
    ~KVUndoDragItem();
    DWORD number = 0;
    RECT rect = {0, 0, 0, 0};
    std::unique_ptr<KVDrawObj> object;   // graphic frames only
    LONG member = 0;                     // 1 for a member of a dragged group
    std::unique_ptr<KVUndoImage> picture;  // picture frames only
    KVUndoAnchorPlace anchorPlace;
};

class KVUndoDragFrames : public CObject {
public:
    std::vector<std::unique_ptr<KVUndoDragItem>> m_items;
};

// Builders; null when nothing applies.
KVUndoFrameList* CreateFrameMoveUndo(KVUndoManager* manager, KVSelectionSet* selection,
                                     SHORT pageBefore, SHORT pageAfter, LONG dx, LONG dy);
// A run of nudges is one step: the record that replaces the run's last keeps the anchor places
// the run started from.
void KeepRunStartAnchors(KVUndoFrameList& record, const KVUndoFrameList& runSoFar);
KVUndoFrameList* CreateFlipUndo(KVUndoManager* manager, KVSelectionSet* selection, LONG vertical,
                                LONG horizontal);
KVUndoFrameList* CreateZOrderUndo(KVUndoManager* manager, KVSelectionSet* selection);
KVUndoFrameList* CreateGroupUndo(KVUndoManager* manager, KVFrame* group);
KVUndoUngroup* CreateUngroupUndo(KVUndoManager* manager, KVSelectionSet* selection);
// Locked frames are left out.
KVUndoFrameList* CreateAlignSizeUndo(KVUndoManager* manager, KVSelectionSet* selection);
KVUndoFrameValues* CreateFrameLockUndo(KVUndoManager* manager, KVSelectionSet* selection);
KVUndoDragFrames* CreateDragUndo(KVUndoManager* manager, KVSelectionSet* selection);

// Handlers in the dispatch form; 0 without document or selection set (the lock handler
// excepted) and where each says.
int UndoMoveFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// 0 for a record without items.
int UndoDragFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoFlip(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoBringToFront(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoBringToFront(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoSendToBack(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoSendToBack(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// One step forward (also the undo of a step backward) and one step backward (also the undo of a
// step forward).
int RedoBringForward(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoBringForward(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoSendBackward(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// Group and ungroup; a failing step shows the internal error 6100 and gives 0.
int UndoGroup(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoGroup(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoUngroup(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoUngroup(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// 0 when none of the frames could be selected.
int UndoAlignFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoSizeFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// 1 even without a document.
int UndoFrameLock(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
