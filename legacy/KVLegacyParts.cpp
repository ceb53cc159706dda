#include "legacy/KVLegacyParts.h"

void KVLegacyAttributes::Serialize(CArchive&) {}
void KVLegacyPage::Serialize(CArchive&) {}
void KVLegacyFrameList::Serialize(CArchive&) {}
void KVLegacyImgStack::Serialize(CArchive&) {}
