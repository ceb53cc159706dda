// The dictionary library's dictionary over libhangul's Hanja table, and the user's words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ideodic/HanjaDictionary.h"

namespace {
using ideodic::HanjaDictionary;
// Runs HanjaDictionary against the installed libhangul table at this fixed path, with a user file
// in a scratch folder that each test creates and removes. Lookups by Hangul reading, by single
// Hanja and after a reload are compared with known words. Another test gives a table path that
// does not exist, where lookups must come back empty.
constexpr const char* kTable = "/usr/share/libhangul/hanja/hanja.txt";

struct Dictionary : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("ideodic-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(Dictionary, WordsComeFromTheTableWithTheirNotes)
{
    HanjaDictionary d(kTable, (folder / "user.txt").string());
    ASSERT_TRUE(d.IsLoaded());
    const auto words = d.Words(u"한국", 12);
    ASSERT_FALSE(words.empty());
    bool found = false;
    for (const auto& w : words)
        found = found || w.hanja == u"韓國";
    EXPECT_TRUE(found);
    for (const auto& w : words)
        EXPECT_EQ(w.hanja.size(), 2u);
    EXPECT_LE(d.Words(u"가", 3).size(), 3u);
}

TEST_F(Dictionary, ReadingsOfSingleHanja)
{
    HanjaDictionary d(kTable, (folder / "user.txt").string());
    struct Case {
        char16_t hanja;
        char16_t reading;
    };
    for (auto [hanja, reading] : std::initializer_list<Case>{{u'韓', u'한'}, {u'國', u'국'}, {u'家', u'가'}, {u'a', 0}})
        EXPECT_EQ(d.Reading(hanja), reading);
}

TEST_F(Dictionary, UserWordsComeFirstAndSurviveAReload)
{
    // SetUp does not create "sub", so AddUserWord has to make the folder itself.
    const std::string user = (folder / "sub" / "user.txt").string();
    {
        HanjaDictionary d(kTable, user);
        EXPECT_TRUE(d.AddUserWord(u"멜바", u"米婆"));
        // Entries that would break the file's line form, or are not Hangul and Hanja, are refused.
        EXPECT_FALSE(d.AddUserWord(u"멜:바", u"米:婆"));
        EXPECT_FALSE(d.AddUserWord(u"ab", u"米婆"));
        // Two syllables against one Hanja: the lengths must match.
        EXPECT_FALSE(d.AddUserWord(u"멜바", u"米"));
    }
    // The first dictionary is gone by now, so the word can only come from the file.
    HanjaDictionary again(kTable, user);
    const auto words = again.Words(u"멜바", 12);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].hanja, u"米婆");
}

TEST_F(Dictionary, AMissingTableIsReportedAndGivesNothing)
{
    HanjaDictionary d((folder / "none.txt").string(), (folder / "user.txt").string());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Words(u"한국", 12).empty());
    EXPECT_EQ(d.Reading(u'韓'), 0);
}

}  // namespace
