#pragma once
// Lists of recent texts kept in a section of the program's profile (the find and replace
// histories): "ItemCount" and one value per item named by its index, "0" first.
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CProfile;

// Writes "ItemCount" and the items from the head as "0", "1", ...; values of a longer earlier list
// stay behind, the count says how many are valid.
void SaveStringHistory(const CStringList& list, LPCTSTR section);
// Empties the list and appends "0" to "ItemCount" - 1 in order (a missing value reads as empty).
void LoadStringHistory(CStringList& list, LPCTSTR section);

// The same on a given profile (the two above use the program's).
void SaveStringHistory(CProfile& profile, const CStringList& list, LPCTSTR section);
void LoadStringHistory(CProfile& profile, CStringList& list, LPCTSTR section);
