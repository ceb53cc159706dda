/*
 * Tests that a string list survives being saved to and loaded from a profile section, where
 * ItemCount holds the length and the keys "0", "1" and so on hold the items. Each test writes
 * through a profile over a settings store on a temporary file, which TearDown removes.
 */
#include "editing/StringHistory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/base/Registry.h"

namespace {
std::vector<CString> Items(const CStringList& list)
{
    std::vector<CString> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

class StringHistoryTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(m_file); }
    // The process id keeps test processes running side by side off each other's file. The order of
    // the members matters: the store is built from this path and the profile from the store.
    std::string m_file = (std::filesystem::temp_directory_path() /
                          ("history-" + std::to_string(::getpid()) + ".txt"))
                             .string();
    SettingsStore m_store{m_file};
    CProfile m_profile{&m_store};
};
}  // namespace

TEST_F(StringHistoryTest, AShorterListOverALongerOneKeepsItsCountAndOrder)
{
    CStringList fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen.AddTail(CString::FromUtf8("old " + std::to_string(i)));
    SaveStringHistory(m_profile, fourteen, u"Find");
    CStringList three;
    for (const char16_t* text : {u"가장 최근", u"그 전", u"세 번째"})
        three.AddTail(text);
    // Overwrites keys 0 to 2 only; 3 to 13 stay, and the count of 3 keeps the load from reaching
    // them.
    SaveStringHistory(m_profile, three, u"Find");
    EXPECT_EQ(m_profile.GetProfileInt(u"Find", u"ItemCount", -1), 3u);
    EXPECT_EQ(m_profile.GetProfileString(u"Find", u"13"), CString(u"old 13")) << "left behind";

    CStringList loaded;
    // Must be gone after the load, which replaces the list's contents.
    loaded.AddTail(u"stale");
    LoadStringHistory(m_profile, loaded, u"Find");
    EXPECT_EQ(Items(loaded), Items(three));
}

TEST_F(StringHistoryTest, MissingValuesAndCounts)
{
    CStringList loaded;
    LoadStringHistory(m_profile, loaded, u"Nothing");
    EXPECT_EQ(loaded.GetCount(), 0);
    m_profile.WriteProfileInt(u"Gaps", u"ItemCount", 2);
    // Key "0" is left out: it loads as an empty string, so "second" keeps index 1.
    m_profile.WriteProfileString(u"Gaps", u"1", u"second");
    LoadStringHistory(m_profile, loaded, u"Gaps");
    EXPECT_EQ(Items(loaded), (std::vector<CString>{CString(), CString(u"second")}));
    // A damaged count does not make the load run for ever.
    m_profile.WriteProfileInt(u"Huge", u"ItemCount", 0x7FFFFFFF);
    LoadStringHistory(m_profile, loaded, u"Huge");
    EXPECT_EQ(loaded.GetCount(), 4096);
}
