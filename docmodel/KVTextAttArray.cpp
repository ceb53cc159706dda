/*
 * Saves and loads the character attribute table under its header tag.
 */
#include "docmodel/KVTextAttArray.h"

IMPLEMENT_SERIAL(KVTextAttArray, CObject, 0)

void KVTextAttArray::Serialize(CArchive& ar)
{
    SerializeTable(ar, kHeaderTag, kHeaderSize, KVTextAtt::kStoredSize, 9618);
}
