#pragma once
// Undo records of two object edits made where the text holds the object: an object placed in
// the text and deleted with the selection (8500), and a drawing object turned into a text frame
// of the same outline (8502). Each holds the frame that is out of the document and finds the one
// in it again by number; undo and redo each put one of them back.
#include <utility>
#include <vector>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "undo/KVConnectorGlue.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoInlineObjectCode = 8500;
inline constexpr UINT kUndoAddTextToShapeCode = 8502;

// An object placed in the text that was deleted: where its anchor node stood, its number, and
// while it is out of the document the frame with the objects anchored in its own text and the
// bookmarks that lay inside it.
class KVUndoInlineObject : public CObject {
public:
    KVUndoInlineObject() = default;
    ~KVUndoInlineObject() override;
    KVUndoInlineObject(const KVUndoInlineObject&) = delete;
    KVUndoInlineObject& operator=(const KVUndoInlineObject&) = delete;

    KVTextPosInfo m_position;
    int m_value = 1;
    DWORD m_number = 0;
    KVFrame* m_object = nullptr;  // owned while not null
    // The frame before it in the anchored-frame list (0: it was first), so that the list and
    // with it the saved file come back as they were.
    DWORD m_previous = 0;
    KVFrameList m_innerObjects;
    // The objects anchored in its text and their places in the anchored-frame list, which they
    // take again once it is back.
    std::vector<std::pair<DWORD, int>> m_innerPlaces;
    KVBkMkArray m_bookmarks;
    KVConnectorGlue m_glue;  // what the frames that stayed were glued by to the object
};

// The shape frame and the text frame that took its place: the record holds the one that is out
// of the document; both carry the same frame number.
class KVUndoAddTextToShape : public CObject {
public:
    KVUndoAddTextToShape(KVFrame* removed, DWORD inDocument);
    ~KVUndoAddTextToShape() override;
    KVUndoAddTextToShape(const KVUndoAddTextToShape&) = delete;
    KVUndoAddTextToShape& operator=(const KVUndoAddTextToShape&) = delete;

    KVFrame* m_frame = nullptr;  // owned
    DWORD m_number = 0;          // of the frame in the document
};

// Takes the object anchored by the node at index of the line out of the document's lists: the
// record keeps it, the objects anchored in its text and the bookmarks inside it. The anchor node
// stays for the caller to remove. Null when no object is anchored there or the place cannot be
// described (nothing changes then).
KVUndoInlineObject* CreateInlineObjectUndo(KVUndoManager* manager, CKivDoc* document, KVLine* line, int index);
// The record of a conversion: owns the shape frame, which is out of the document.
KVUndoAddTextToShape* CreateAddTextToShapeUndo(KVUndoManager* manager, KVFrame* textFrame, KVFrame* shapeFrame);

// Handlers in the dispatch form. 0 without document or selection set, when the position no
// longer resolves or (8502) the frame in the document is gone.
int UndoDeleteInlineObject(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoDeleteInlineObject(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoAddTextToShape(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoAddTextToShape(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
