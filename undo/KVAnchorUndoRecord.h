#pragma once
// The undo record of a caption released from its object (code 8505): the caption frame that
// stood in the object's place, the object, how the caption frame was anchored, and whether the
// record owns the caption frame (while it is out of the document).
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoReleaseCaption = 8505;

class KVAnchorUndoRecord : public CObject {
public:
    // Made only with a non-zero first argument, a caption frame and an object; it then owns the
    // caption frame.
    KVAnchorUndoRecord(int make, KVFrame* captionFrame, KVFrame* object, BYTE anchorBits);
    ~KVAnchorUndoRecord() override;
    KVAnchorUndoRecord(const KVAnchorUndoRecord&) = delete;
    KVAnchorUndoRecord& operator=(const KVAnchorUndoRecord&) = delete;

    KVFrame* m_captionFrame = nullptr;
    KVFrame* m_object = nullptr;
    BYTE m_anchorBits = 0;  // of the caption frame: 0 floating, else anchored in the text
    BOOL m_ownsFrame = FALSE;
};

// The caption frame taken out and the object in its place (redo of the release), and the
// reverse (its undo); 1 when done, 0 for a missing context, record, frame or object.
int ReplaceFrameByObject(KVKivOp* context, KVAnchorUndoRecord* record);
int RestoreCaptionFrame(KVKivOp* context, KVAnchorUndoRecord* record);
int UndoReleaseCaptionFrame(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoReleaseCaptionFrame(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
