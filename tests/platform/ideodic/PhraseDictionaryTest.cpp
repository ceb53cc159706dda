// The user's phrases of the dictionary library: registered, replaced, removed and looked up,
// kept in their file across instances, and a damaged file read without harm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ideodic/PhraseDictionary.h"

namespace {
using ideodic::PhraseDictionary;

// Checks PhraseDictionary through its own file: phrases are added, replaced and removed, then
// looked up again by a fresh instance built on the same path. SetUp makes only the outer folder,
// so the dictionary has to create "config" on its first successful Add. Further tests feed it
// entries its tab-separated lines cannot hold, and a file with broken lines among good ones.
struct Phrases : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("phrases-" + std::to_string(::getpid()));
    std::string File() const { return (folder / "config" / "phrase-user.txt").string(); }
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(Phrases, RegisteredPhrasesAreFoundAgainByANewInstance)
{
    {
        PhraseDictionary d(File());
        // An unknown abbreviation gives an empty string, not an error.
        EXPECT_EQ(d.Lookup(u"ㄱㅅ"), u"");
        ASSERT_TRUE(d.Add(u"ㄱㅅ", u"감사합니다."));
        ASSERT_TRUE(d.Add(u"addr", u"서울시 종로구 1번지"));
        ASSERT_TRUE(d.Add(u"ㄱㅅ", u"대단히 감사합니다.")) << "the same abbreviation is replaced";
        EXPECT_EQ(d.Lookup(u"ㄱㅅ"), u"대단히 감사합니다.");
    }
    PhraseDictionary again(File());
    EXPECT_EQ(again.Lookup(u"ㄱㅅ"), u"대단히 감사합니다.");
    EXPECT_EQ(again.Lookup(u"addr"), u"서울시 종로구 1번지");
    // Three Adds but two entries, since the second "ㄱㅅ" took the place of the first.
    EXPECT_EQ(again.Entries().size(), 2u);
    ASSERT_TRUE(again.Remove(u"addr"));
    EXPECT_FALSE(again.Remove(u"addr"));
    // The temporary instance reads the file while "again" still lives, so Remove must have written
    // its change at once.
    EXPECT_EQ(PhraseDictionary(File()).Lookup(u"addr"), u"");
    struct stat info{};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user's own file";
}

TEST_F(Phrases, EntriesTheLineFormCannotHoldAreRefused)
{
    PhraseDictionary d(File());
    // Each is one character over its limit, the shortest length that must be refused.
    const std::u16string tooLongPhrase(PhraseDictionary::kMaxPhrase + 1, u'가');
    const std::u16string tooLongKey(PhraseDictionary::kMaxAbbreviation + 1, u'a');
    for (const auto& [key, phrase] : std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"", u"text"}, {u"k", u""}, {u"a b", u"text"}, {u"k", u"two\nlines"}, {u"k\t", u"text"},
             {u"k", u"tab\there"}, {tooLongKey, u"text"}, {u"k", tooLongPhrase}}) {
        EXPECT_FALSE(d.Add(key, phrase)) << key.size() << " " << phrase.size();
    }
    EXPECT_TRUE(d.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing was written";
}

TEST_F(Phrases, ADamagedFileKeepsItsGoodLines)
{
    // The test writes the file itself here, so it must also make the folder.
    std::filesystem::create_directories(folder / "config");
    {
        std::ofstream out(File(), std::ios::binary);
        // Only the first and last lines count: the comment line is skipped although it has a tab,
        // and the last line is taken without a newline.
        out << "good\tphrase\n"
            << "no tab here\n"
            << "\tempty key\n"
            << "bad\xff\xfe\tbytes\n"
            << std::string(100000, 'x') << "\tlong\n"
            << "# a comment\ttext\n"
            << "last\tone";
    }
    PhraseDictionary d(File());
    EXPECT_EQ(d.Lookup(u"good"), u"phrase");
    EXPECT_EQ(d.Lookup(u"last"), u"one");
    EXPECT_EQ(d.Entries().size(), 2u);
}

TEST_F(Phrases, TheFileLivesBesideTheUsersHanjaWords)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere", 1);
    EXPECT_EQ(ideodic::DefaultPhraseFilePath(), "/somewhere/melvar-adept/phrase-user.txt");
    if (old)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
}  // namespace
