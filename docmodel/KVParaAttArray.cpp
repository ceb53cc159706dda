/*
 * Reads and writes the table through the base class's SerializeTable.
 */
#include "docmodel/KVParaAttArray.h"

IMPLEMENT_SERIAL(KVParaAttArray, CObject, 0)

void KVParaAttArray::Serialize(CArchive& ar)
{
    SerializeTable(ar, kHeaderTag, kHeaderSize, KVParaAtt::kEntryBodySize, 9610);
}
