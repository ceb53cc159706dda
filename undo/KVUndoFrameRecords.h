#pragma once
// Undo records of edits that put floating frames and drawing objects into the document or take
// them out: frames pasted (8531), selected objects deleted (8226), new frames (8493) and frame
// layout changes that replace a frame by an edited copy (8544). Frames are kept by frame number
// and page number; a record holds frame objects only while they are out of the document, and a
// record destroyed while it holds one lets it take its references back before deleting it, so
// that what the frame holds is released exactly once.
#include <memory>
#include <vector>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "undo/KVConnectorGlue.h"

class KVFrame;
class KVKivOp;
class KVSelectionSet;
class KVUndoManager;

inline constexpr UINT kUndoDeleteObjectsCode = 8226;
inline constexpr UINT kUndoNewFrameCode = 8493;
inline constexpr UINT kUndoPasteFramesCode = 8531;
inline constexpr UINT kUndoFrameLayoutCode = 8544;

// One frame taken out of, or put into, a page.
struct KVUndoPasteFrames {
    KVUndoPasteFrames() = default;
    ~KVUndoPasteFrames();
    KVUndoPasteFrames(const KVUndoPasteFrames&) = delete;
    KVUndoPasteFrames& operator=(const KVUndoPasteFrames&) = delete;
    // Keeps the frame, which has left the document; a frame kept before is deleted.
    void Keep(KVFrame* frame);
    // Gives the frame back; the entry no longer holds it.
    KVFrame* Release();

    DWORD previous = 0;  // the frame before it in its list, 0 when it was first
    SHORT page = 0;
    KVFrame* frame = nullptr;  // owned while not null
    DWORD number = 0;
    KVTextPosInfo anchor;  // for frames placed in the text
    BYTE anchorBits = 0;
};

using KVUndoFrameEntries = std::vector<std::unique_ptr<KVUndoPasteFrames>>;

class KVUndoPasteFrameItem : public CObject {
public:
    KVUndoFrameEntries m_entries;
    KVFrameList m_innerObjects;  // objects anchored inside the taken frames
    // Their places in the anchored-frame list, which they take again once the frames are back.
    std::vector<std::pair<DWORD, int>> m_innerPlaces;
    KVBkMkArray m_bookmarks;     // bookmarks that lay inside them
    LONG m_wholeTable = 0;       // after a restore select the single restored table whole
    KVConnectorGlue m_glue;      // what the frames that stayed were glued by to the taken ones
};

class KVUndoNewFrame : public CObject {
public:
    KVUndoFrameEntries m_entries;
    // What a kind of new frame changed beside the page, given back once the frames are out
    // (undo) or back (redo).
    virtual void AfterUndo(KVKivOp* /*context*/) {}
    virtual void AfterRedo(KVKivOp* /*context*/) {}
};

// Each entry's frame is a full copy of a frame as it was.
class KVUndoFrameLayout : public CObject {
public:
    KVUndoFrameEntries m_entries;
};

// Builders; null when nothing applies.
// One entry per selected frame; the frames stay in the document.
KVUndoPasteFrameItem* CreatePasteFramesUndo(KVUndoManager* manager, KVKivOp* context);
// Takes the selected objects out of the document into the record, with the objects anchored
// inside them and the bookmarks they enclose; the selection is then empty.
KVUndoPasteFrameItem* CreateObjectItemUndo(KVUndoManager* manager, KVKivOp* context);
// A picture frame placed in the text is anchored one character before the caret.
KVUndoNewFrame* CreateNewFrameUndo(KVUndoManager* manager, KVKivOp* context, KVFrame* frame, BOOL picture);
KVUndoNewFrame* CreateDraggedFrameUndo(KVUndoManager* manager, KVKivOp* context, KVSelectionSet* selection);
// Builds the record with a copy of every selected frame and pushes it under 8544; 0 when
// nothing was pushed.
int PushFrameLayoutUndo(KVUndoManager* manager, KVKivOp* context, KVSelectionSet* selection);

// Handlers in the dispatch form; 0 without document or selection set.
// Takes the recorded frames out again (also the redo of a deletion).
int UndoPasteFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoDeleteObjects(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// Puts the kept frames back (also the redo of a paste); 0 without entries.
int UndoDeleteObjects(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoNewFrame(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
// 0 when a recorded anchor position no longer resolves.
int RedoNewFrame(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoFrameLayout(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
