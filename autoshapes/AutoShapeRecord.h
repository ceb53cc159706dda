#pragma once
// The one record a shape family writes after the autoshape base's: a fixed body of 32-bit
// values.
#include <vector>

#include "platform/base/Types.h"

class CArchive;

// Writes the values as the body of a record with that tag.
void StoreFamilyRecord(CArchive& ar, DWORD tag, const std::vector<LONG>& values);
// Reads the record with that tag and the values' count x 4 bytes of body into values; a
// damaged record shows messageId and throws CUserException, leaving values as they were.
void LoadFamilyRecord(CArchive& ar, DWORD tag, UINT messageId, std::vector<LONG*> values);
