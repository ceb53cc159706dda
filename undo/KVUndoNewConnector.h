#pragma once
// The new-frame record (8493) of a connector. The shapes its ends are glued to keep it in their
// attachment lists; undo takes it out of them and redo puts it back, so that no shape, nor the
// file it is saved in, names a connector that is not in the document.
#include <vector>

#include "platform/base/Types.h"
#include "undo/KVUndoFrameRecords.h"

class KVFrame;
class KVKivOp;

class KVUndoNewConnector : public KVUndoNewFrame {
public:
    void AfterUndo(KVKivOp* context) override;
    void AfterRedo(KVKivOp* context) override;

    // The glue the last undo took away: the connector's and the shape's frame numbers and the
    // side the connector was glued by.
    struct Glue {
        LONG connector = 0;
        DWORD shape = 0;
        LONG side = 0;
    };
    std::vector<Glue> m_glued;
};

// The record for a connector frame, without entries yet; null for any other frame.
KVUndoNewConnector* NewConnectorRecord(KVFrame* frame);
