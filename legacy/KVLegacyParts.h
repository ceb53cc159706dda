#pragma once
// The parts of an older document that live in its compressed streams beside "Attribute": the
// pages, the anchored frames and the stored pictures.
//
// provisional: the readers of these streams come with the older page, frame and picture
// records. Until then each receiver takes its stream as given and keeps nothing of it:
// the stream must exist and open (a missing one fails the load as it will then), and the
// conversion carries no text, frames or pictures over.
#include "platform/base/CObject.h"

class CArchive;

class KVLegacyPage : public CObject {
public:
    void Serialize(CArchive& ar) override;
};

class KVLegacyFrameList : public CObject {
public:
    void Serialize(CArchive& ar) override;
};

class KVLegacyImgStack : public CObject {
public:
    void Serialize(CArchive& ar) override;
};
