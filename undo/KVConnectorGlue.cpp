/*
 * Cuts the ties between connectors and shapes when frames leave the document, and puts them back
 * later. Unglue searches the page of each leaving frame and notes the ties of the frames that stay
 * before it changes them. Restore finds those frames again by number and writes the notes back.
 * Unglue must therefore run while the leaving frames still have their page.
 */
#include "undo/KVConnectorGlue.h"

#include <set>

#include "docmodel/KVFrame.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "undo/FrameRecordSupport.h"

namespace {
KVLinker* ConnectorOf(const KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(frame->m_pContent) : nullptr;
}
}  // namespace

void KVConnectorGlue::NoteShape(const KVFrame* frame, const KVTemplate& shape)
{
    // The first note wins, because it holds the list before any cut. If connectors 7 and 8 both
    // leave shape 3, the note taken for 7 lists both; one taken for 8 would lack 7.
    for (const ShapeList& noted : m_shapes)
        if (noted.shape == frame->m_frameNumber)
            return;
    KVAttachmentArray pairs;
    shape.GetAttachments(pairs);
    ShapeList& noted = m_shapes.emplace_back();
    noted.shape = frame->m_frameNumber;
    for (INT_PTR i = 0; i < pairs.GetSize(); ++i)
        noted.pairs.push_back(pairs[i]);
}

void KVConnectorGlue::NoteConnector(const KVFrame* frame, LONG startId, LONG endId)
{
    // A connector between two leaving shapes is met twice, and only the first note still has both
    // ends.
    for (const ConnectorEnds& noted : m_connectors)
        if (noted.connector == frame->m_frameNumber)
            return;
    m_connectors.push_back(ConnectorEnds{frame->m_frameNumber, startId, endId});
}

void KVConnectorGlue::Unglue(const std::vector<KVFrame*>& leaving)
{
    // Every call starts with empty notes, so what an earlier call noted can no longer be restored.
    m_shapes.clear();
    m_connectors.clear();
    std::set<LONG> gone;
    for (const KVFrame* frame : leaving)
        if (frame)
            gone.insert(static_cast<LONG>(frame->m_frameNumber));
    for (KVFrame* frame : leaving) {
        if (!frame || !frame->m_pPage)
            continue;
        const LONG number = static_cast<LONG>(frame->m_frameNumber);
        const bool connector = ConnectorOf(frame) != nullptr;
        const bool shape = drawframe::OutlineShapeOf(frame) != nullptr;
        if (!connector && !shape)
            continue;
        drawframe::ForEachFrameOnPage(frame->m_pPage, [&](KVFrame* other) {
            // Frames that leave together keep their ties to each other, so only those that stay
            // are changed.
            if (gone.count(static_cast<LONG>(other->m_frameNumber)))
                return true;
            KVTemplate* otherShape = drawframe::OutlineShapeOf(other);
            if (connector && otherShape && otherShape->FindAttachment(number)) {
                NoteShape(other, *otherShape);
                // A connector may be attached to the shape more than once; the loop also ends when
                // a detach fails, so it cannot run forever.
                while (otherShape->FindAttachment(number) && otherShape->DetachConnector(frame)) {
                }
            }
            KVLinker* otherConnector = ConnectorOf(other);
            if (shape && otherConnector &&
                (otherConnector->m_startFrameId == number || otherConnector->m_endFrameId == number)) {
                NoteConnector(other, otherConnector->m_startFrameId, otherConnector->m_endFrameId);
                otherConnector->ReleaseFrameId(number);
            }
            return true;
        });
    }
}

void KVConnectorGlue::Restore(CKivDoc* doc) const
{
    if (!doc)
        return;
    for (const ShapeList& noted : m_shapes)
        if (KVTemplate* shape = drawframe::OutlineShapeOf(frame_records::FindFrame(doc, noted.shape))) {
            KVAttachmentArray pairs;
            for (const KVConnectorAttachment& pair : noted.pairs)
                pairs.Add(pair);
            // The whole list is replaced, including attachments made since Unglue. Frames that are
            // not found are passed over, and the notes stay for another Restore.
            shape->SetAttachments(pairs);
        }
    for (const ConnectorEnds& noted : m_connectors)
        if (KVLinker* connector = ConnectorOf(frame_records::FindFrame(doc, noted.connector))) {
            connector->m_startFrameId = noted.startId;
            connector->m_endFrameId = noted.endId;
        }
}
