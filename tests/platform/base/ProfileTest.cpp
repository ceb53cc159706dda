/*
 * Checks how CProfile keeps integers and strings by section and entry name, and that they outlive
 * the objects that wrote them. Four tests hand the profile their own SettingsStore on a file in a
 * scratch folder; the other goes through the default store and reads the value back with the
 * registry calls. Values can be read one at a time from the store, or as a whole section that is
 * then independent of later writes.
 */
#include "platform/base/Profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace {

// Both names become part of the path of a section, so two profiles see the same entries only when
// they are set alike. Call it before the first read or write.
void Configure(CProfile& profile)
{
    profile.SetRegistryKey(u"TALVERN\\MelvarOrbitaCE");
    profile.SetProfileName(u"채별 Orbita CE");
}

} // namespace

TEST(Profile, SurvivesARestart)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    {
        // The inner block ends the profile before the store it points to, and both before the file
        // is opened again. What is read below therefore has to come from the file.
        SettingsStore store(file);
        CProfile profile(&store);
        Configure(profile);
        EXPECT_TRUE(profile.WriteProfileInt(u"Melvar Adept", u"FontQuality", 1));
        EXPECT_TRUE(profile.WriteProfileInt(u"Present Default", u"color dir", -6));
        EXPECT_TRUE(profile.WriteProfileInt(u"SearchStr", u"ItemCount", 2));
        EXPECT_TRUE(profile.WriteProfileString(u"SearchStr", u"0", u"도래채별"));
        // An empty string is a value of its own: it is read back below as empty and not as the
        // default. A null pointer would remove the entry instead.
        EXPECT_TRUE(profile.WriteProfileString(u"SearchStr", u"1", u""));
    }
    SettingsStore store(file);
    CProfile profile(&store);
    Configure(profile);
    EXPECT_EQ(profile.GetProfileInt(u"Melvar Adept", u"FontQuality", 5), 1u);
    // The integer comes back unsigned, so a negative setting has to be cast to int before it
    // compares as -6.
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt(u"Present Default", u"color dir", 6)), -6);
    EXPECT_EQ(profile.GetProfileInt(u"SearchStr", u"ItemCount", 0), 2u);
    EXPECT_EQ(profile.GetProfileString(u"SearchStr", u"0"), CString(u"도래채별"));
    EXPECT_EQ(profile.GetProfileString(u"SearchStr", u"1", u"default"), CString(u""));
    // Missing entries and entries of another type give the default.
    EXPECT_EQ(profile.GetProfileInt(u"Melvar Adept", u"Missing", 5), 5u);
    EXPECT_EQ(profile.GetProfileInt(u"SearchStr", u"0", 9), 9u);
    EXPECT_EQ(profile.GetProfileString(u"SearchStr", u"ItemCount", u"d"), CString(u"d"));
    EXPECT_EQ(profile.GetProfileString(u"image import/export", u"Open Path"), CString());
}

// A section read at once answers every entry as GetProfileInt does, and stays as it was read.
TEST(Profile, ASectionReadAtOnceAnswersAsEachEntryDoes)
{
    ScratchFolder dir;
    SettingsStore store(dir / "settings.txt");
    CProfile profile(&store);
    Configure(profile);
    ASSERT_TRUE(profile.WriteProfileInt(u"Present Default", u"color dir", -6));
    ASSERT_TRUE(profile.WriteProfileInt(u"Present Default", u"Page Delay", 7));
    // Text that looks like a number is still text, so reading it as an integer must give the
    // default 5 and not 3.
    ASSERT_TRUE(profile.WriteProfileString(u"Present Default", u"pencil", u"3"));
    const CProfileSection section = profile.ReadSection(u"Present Default");
    // Names in another letter case, an entry of the wrong type and a missing one are included, as
    // these are where the two ways of reading could drift apart.
    for (const char16_t* entry : {u"color dir", u"COLOR DIR", u"page delay", u"pencil", u"missing"})
        EXPECT_EQ(section.GetInt(entry, 5), profile.GetProfileInt(u"Present Default", entry, 5))
            << CString(entry).ToUtf8();
    EXPECT_EQ(static_cast<int>(section.GetInt(u"color dir", 0)), -6);
    EXPECT_EQ(section.GetInt(u"pencil", 5), 5u);
    EXPECT_EQ(profile.ReadSection(u"No Such Section").GetInt(u"color dir", 4), 4u);
    // The section read earlier goes on answering -6 after this write; the 2 is seen only by
    // reading the section again.
    ASSERT_TRUE(profile.WriteProfileInt(u"Present Default", u"color dir", 2));
    EXPECT_EQ(static_cast<int>(section.GetInt(u"color dir", 0)), -6);
    EXPECT_EQ(profile.ReadSection(u"Present Default").GetInt(u"color dir", 0), 2u);
}

// A section read again answers from what the store holds now, however it changed since the
// last read: a write through the profile, a write by another process, the file removed, another
// application name.
TEST(Profile, ASectionReadAgainFollowsEveryChangeOfTheStore)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    SettingsStore store(file);
    CProfile profile(&store);
    Configure(profile);
    struct Change {
        const char* what;
        std::function<void()> make;
        int expected;
    };
    // The rows build on each other and must run in this order: the second expects the 3 written by
    // the first, and the fifth writes when the file is gone. The value 6 is the default passed
    // below, so it means that the entry was not found. The last row changes no entry but points
    // the profile at another path.
    const std::vector<Change> changes = {
        {"written here", [&] { ASSERT_TRUE(profile.WriteProfileInt(u"Present Default", u"color dir", 3)); }, 3},
        {"unchanged", [] {}, 3},
        {"written by another process",
         [&] {
             // A second store on the same file plays the other process. The first store is not
             // told of the write and has to notice it by itself.
             SettingsStore other(file);
             CProfile writer(&other);
             Configure(writer);
             ASSERT_TRUE(writer.WriteProfileInt(u"Present Default", u"color dir", 4));
         },
         4},
        {"file removed", [&] { ASSERT_EQ(std::remove(file.c_str()), 0); }, 6},
        {"written again", [&] { ASSERT_TRUE(profile.WriteProfileInt(u"Present Default", u"color dir", 5)); }, 5},
        {"another application name", [&] { profile.SetProfileName(u"Other"); }, 6},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(static_cast<int>(profile.ReadSection(u"Present Default").GetInt(u"color dir", 6)),
                  change.expected)
            << change.what;
        // Nothing has changed since the read above, so this catches a repeated read that answers
        // differently from the first.
        EXPECT_EQ(static_cast<int>(profile.ReadSection(u"Present Default").GetInt(u"color dir", 6)),
                  change.expected)
            << change.what << ", read twice";
    }
}

TEST(Profile, SectionsLiveUnderTheRegistryKeyAndApplicationName)
{
    ScratchFolder dir;
    ScopedEnv env("MELVAR_CONFIG_DIR", dir.Path().c_str());
    // The reset comes after the variable is set, so that the default store starts from the scratch
    // folder and not from settings used before.
    ResetSettingsStoreForTest();
    // Without a store of its own the profile uses the default one, which the registry calls below
    // look into as well.
    CProfile profile;
    profile.SetRegistryKey(u"TALVERN\\MelvarOrbitaCE");
    // The application name defaults to the application title of the string table.
    CString title;
    title.LoadString(0xE000);
    EXPECT_EQ(profile.GetProfileName(), title);
    profile.SetProfileName(u"채별 Orbita CE");
    EXPECT_EQ(
        profile.GetSectionKey(u"Melvar Adept"),
        CString(
            u"HKEY_CURRENT_USER\\Software\\TALVERN\\MelvarOrbitaCE\\채별 Orbita CE\\Melvar Adept"));
    ASSERT_TRUE(profile.WriteProfileInt(u"Melvar Adept", u"FontQuality", 1));

    HKEY key = nullptr;
    // This is the section key from above without its root, which is passed separately as a handle.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER,
                           u"Software\\TALVERN\\MelvarOrbitaCE\\채별 Orbita CE\\Melvar Adept", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    // The size goes in as the room available in value, four bytes for a REG_DWORD.
    DWORD type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValueEx(key, u"FontQuality", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                              &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    RegCloseKey(key);
    // Lets go of the store tied to the scratch folder, so that a later test does not carry on with
    // it.
    ResetSettingsStoreForTest();
}

TEST(Profile, NullEntryOrValueRemoves)
{
    ScratchFolder dir;
    SettingsStore store(dir / "settings.txt");
    CProfile profile(&store);
    Configure(profile);
    ASSERT_TRUE(profile.WriteProfileString(u"ReplaceStr", u"0", u"a"));
    ASSERT_TRUE(profile.WriteProfileString(u"ReplaceStr", u"1", u"b"));
    // A null value removes this one entry and leaves its neighbour alone. The null entry name
    // further down removes the section with all it holds.
    EXPECT_TRUE(profile.WriteProfileString(u"ReplaceStr", u"0", nullptr));
    EXPECT_EQ(profile.GetProfileString(u"ReplaceStr", u"0", u"gone"), CString(u"gone"));
    EXPECT_EQ(profile.GetProfileString(u"ReplaceStr", u"1"), CString(u"b"));
    EXPECT_TRUE(profile.WriteProfileString(u"ReplaceStr", nullptr, nullptr));
    // Asks the store directly, because reading through the profile gives the default for an
    // emptied section just as for a removed one.
    EXPECT_FALSE(store.KeyExists(profile.GetSectionKey(u"ReplaceStr").Str()));
}
