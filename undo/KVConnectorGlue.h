#pragma once
// The glue between connectors and shapes that a deletion breaks. Frames that leave the document
// must not stay named by the frames that remain: a shape that stays forgets a connector that
// goes, and a connector that stays lets go of a shape that goes (its end stays where it is).
// What the remaining frames had is noted, so that undo gives both sides back as they were.
#include <vector>

#include "drawing/KVTemplate.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;

class KVConnectorGlue {
public:
    // Frees the frames that stay from the leaving frames, which must still be on their pages;
    // what was noted before is forgotten.
    void Unglue(const std::vector<KVFrame*>& leaving);
    // Gives the noted attachment lists and connector ends back, once the leaving frames are back.
    void Restore(CKivDoc* doc) const;

private:
    struct ShapeList {
        DWORD shape = 0;
        std::vector<KVConnectorAttachment> pairs;
    };
    struct ConnectorEnds {
        DWORD connector = 0;
        LONG startId = 0;
        LONG endId = 0;
    };
    void NoteShape(const KVFrame* frame, const KVTemplate& shape);
    void NoteConnector(const KVFrame* frame, LONG startId, LONG endId);

    std::vector<ShapeList> m_shapes;
    std::vector<ConnectorEnds> m_connectors;
};
