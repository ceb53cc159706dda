/*
 * Keeps a string list in one profile section, where the stored count decides how many indexed
 * values belong to it. Two overloads work on a given profile, and the other two hand them the
 * application's.
 */
#include "editing/StringHistory.h"

#include <string>

#include "platform/base/Profile.h"

namespace {
constexpr const char16_t* kItemCount = u"ItemCount";
// A damaged settings file cannot make a load run for ever; the lists kept are far shorter.
constexpr UINT kMaxLoadedItems = 4096;

CString IndexName(UINT index) { return CString::FromUtf8(std::to_string(index)); }
}  // namespace

void SaveStringHistory(CProfile& profile, const CStringList& list, LPCTSTR section)
{
    profile.WriteProfileInt(section, kItemCount, static_cast<int>(list.GetCount()));
    UINT index = 0;
    // GetNext returns the item and moves pos on, becoming null after the last; an empty list
    // writes only the count 0.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        profile.WriteProfileString(section, IndexName(index++), list.GetNext(pos));
}

void LoadStringHistory(CProfile& profile, CStringList& list, LPCTSTR section)
{
    list.RemoveAll();
    const UINT count = profile.GetProfileInt(section, kItemCount, 0);
    // A stored count of 5000 loads items 0 to 4095 only.
    for (UINT index = 0; index < count && index < kMaxLoadedItems; ++index)
        list.AddTail(profile.GetProfileString(section, IndexName(index)));
}

void SaveStringHistory(const CStringList& list, LPCTSTR section)
{
    SaveStringHistory(GetAppProfile(), list, section);
}

void LoadStringHistory(CStringList& list, LPCTSTR section)
{
    LoadStringHistory(GetAppProfile(), list, section);
}
