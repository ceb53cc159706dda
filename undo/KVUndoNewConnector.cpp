/*
 * Keeps the attachment lists of shapes in step while a new connector leaves the document and comes
 * back. AfterUndo detaches the connector and notes each glue it removed; AfterRedo attaches it
 * again from those notes and then clears them, so a redo depends on the undo before it.
 */
#include "undo/KVUndoNewConnector.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "undo/FrameRecordSupport.h"

namespace {
KVLinker* ConnectorOf(KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(frame->m_pContent) : nullptr;
}
}  // namespace

KVUndoNewConnector* NewConnectorRecord(KVFrame* frame)
{
    return ConnectorOf(frame) ? new (std::nothrow) KVUndoNewConnector : nullptr;
}

void KVUndoNewConnector::AfterUndo(KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    m_glued.clear();
    if (!doc)
        return;
    for (const std::unique_ptr<KVUndoPasteFrames>& entry : m_entries) {
        const KVLinker* connector = ConnectorOf(entry->frame);
        if (!connector)
            continue;
        // An end whose id is 0 has no shape and is skipped, as is a shape that does not list the
        // connector. The note is made only once the detach succeeds, so redo puts back just what
        // undo took away.
        for (LONG id : {connector->m_startFrameId, connector->m_endFrameId}) {
            KVTemplate* shape = id ? drawframe::OutlineShapeOf(frame_records::FindFrame(doc, static_cast<DWORD>(id))) : nullptr;
            const LONG side = shape ? shape->FindAttachment(static_cast<LONG>(entry->number)) : 0;
            if (side && shape->DetachConnector(entry->frame))
                m_glued.push_back(Glue{static_cast<LONG>(entry->number), static_cast<DWORD>(id), side});
        }
    }
}

void KVUndoNewConnector::AfterRedo(KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc)
        return;
    for (const Glue& glue : m_glued)
        if (KVTemplate* shape = drawframe::OutlineShapeOf(frame_records::FindFrame(doc, glue.shape)))
            shape->AttachConnector(glue.connector, glue.side);
    m_glued.clear();
}
