#include "legacy/KVLegacyParts.h"

void KVLegacyPage::Serialize(CArchive&) {}
void KVLegacyFrameList::Serialize(CArchive&) {}
void KVLegacyImgStack::Serialize(CArchive&) {}
