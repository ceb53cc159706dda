// Files this layer writes are read by python3-olefile, and files written by libgsf's tool are
// read back here, with every name, size and byte equal.
#include <gtest/gtest.h>

#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

// Cross-checks the compound-file layer against two independent implementations, in both
// directions. One fixed set of streams and storages is written here and listed by olefile, or
// packed by gsf and listed here, and each listing is compared with lines computed from the same
// sizes and pattern seeds. The writer, the expected list and the gsf case therefore have to use
// the same names, sizes and seeds. Lines are sorted before comparing, as the vectors are compared
// in order.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Set on the root and on "Outer" only, so listings must show it there and "-" for the other
// elements.
constexpr CLSID kClass{0x89F415C0, 0x07BE, 0x11D0, {0xBD, 0xC0, 0x00, 0x00, 0xF0, 0x61, 0x04, 0x3F}};

struct StreamCase {
    const char16_t* name;
    size_t size;
};
// Sizes around the mini-stream cut-off and a stream spanning the FAT's first sector.
const StreamCase kStreams[] = {{u"Empty", 0},      {u"One", 1},          {u"Below", 4095},
                               {u"Cutoff", 4096},  {u"Above", 4097},     {u"Large", 300000},
                               {u"\x05SummaryInformation", 200}};

// Any change here needs the same change in ExpectedSample. A failed ASSERT leaves only this
// function, and the calling test goes on.
void WriteSample(IStorage* root)
{
    uint32_t seed = 1;
    for (const auto& s : kStreams)
        ASSERT_EQ(WriteStream(root, s.name, Pattern(s.size, seed++)), S_OK);
    ASSERT_EQ(WriteClassStg(root, kClass), S_OK);

    IStorage* outer = nullptr;
    ASSERT_EQ(root->CreateStorage(u"Outer", kCreate, 0, 0, &outer), S_OK);
    ASSERT_EQ(outer->SetClass(kClass), S_OK);
    ASSERT_EQ(WriteStream(outer, u"Inner stream", Pattern(5000, 77)), S_OK);
    IStorage* inner = nullptr;
    ASSERT_EQ(outer->CreateStorage(u"Inner", kCreate, 0, 0, &inner), S_OK);
    ASSERT_EQ(WriteStream(inner, u"Deep", Pattern(10, 78)), S_OK);
    IStorage* emptyStg = nullptr;
    // A storage with no children, three levels down, must still be listed.
    ASSERT_EQ(inner->CreateStorage(u"Empty storage", kCreate, 0, 0, &emptyStg), S_OK);
    emptyStg->Release();
    inner->Release();
    outer->Release();

    IStorage* many = nullptr;
    ASSERT_EQ(root->CreateStorage(u"Many", kCreate, 0, 0, &many), S_OK);
    // Many siblings make a deep directory tree. Sizes run from 0 to 699, for example 54 * 13 % 700
    // = 2, so these streams all stay below the 4096 cut-off.
    for (int i = 0; i < 500; ++i) {
        CString name;
        name.Format(u"File%d", i);
        ASSERT_EQ(WriteStream(many, name.Str(), Pattern(i * 13 % 700, 1000 + i)), S_OK);
    }
    many->Release();

    // Neither "Before rename" nor "Doomed" is in the expected list, so a leftover directory entry
    // for either would show up as an extra line.
    ASSERT_EQ(WriteStream(root, u"Before rename", Pattern(100, 5)), S_OK);
    ASSERT_EQ(root->RenameElement(u"Before rename", u"After rename"), S_OK);
    ASSERT_EQ(WriteStream(root, u"Doomed", Pattern(6000, 6)), S_OK);
    ASSERT_EQ(root->DestroyElement(u"Doomed"), S_OK);
}

// Computes the listing without touching a storage. A line holds the kind, path, size, checksum in
// hex and class id, with "-" where there is no value.
std::vector<std::string> ExpectedSample()
{
    std::vector<std::string> lines;
    auto stream = [&lines](const std::string& path, const Bytes& b) {
        char buf[64];
        // At most 20 digits of size and 16 of checksum, so with the spaces, dash and terminator 41
        // of the 64 characters are used.
        std::snprintf(buf, sizeof buf, " %zu %llx -", b.size(), static_cast<unsigned long long>(Checksum(b)));
        lines.push_back("stream " + path + buf);
    };
    lines.push_back("root - 0 0 " + ClsidText(kClass));
    // Restarts at 1 and steps in array order, as in WriteSample, so each stream gets the same
    // pattern.
    uint32_t seed = 1;
    for (const auto& s : kStreams)
        stream(EscapedName(s.name), Pattern(s.size, seed++));
    lines.push_back("storage Outer 0 0 " + ClsidText(kClass));
    stream("Outer/Inner stream", Pattern(5000, 77));
    lines.push_back("storage Outer/Inner 0 0 -");
    stream("Outer/Inner/Deep", Pattern(10, 78));
    lines.push_back("storage Outer/Inner/Empty storage 0 0 -");
    lines.push_back("storage Many 0 0 -");
    for (int i = 0; i < 500; ++i)
        stream("Many/File" + std::to_string(i), Pattern(i * 13 % 700, 1000 + i));
    stream("After rename", Pattern(100, 5));
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(StorageCheckers, OlefileReadsAnEmptyStorage)
{
    TempDir dir;
    std::string path = dir.File("empty.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreate | STGM_TRANSACTED, 0, &root), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    // A root without a class id or children gives this single line.
    EXPECT_EQ(OlefileListing(path), std::vector<std::string>{"root - 0 0 -"});
}

TEST(StorageCheckers, OlefileReadsEveryNameSizeAndByte)
{
    TempDir dir;
    std::string path = dir.File("sample.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreate | STGM_TRANSACTED, 0, &root), S_OK);
    WriteSample(root);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    std::vector<std::string> expected = ExpectedSample();
    EXPECT_EQ(OlefileListing(path), expected);

    // And this layer reads its own file back the same way.
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ListFile(root), expected);
    root->Release();
}

TEST(StorageCheckers, OlefileReadsAFileBeyondTheHeadersFatList)
{
    // 8 MB needs more than the 109 FAT sectors the header lists: DIFAT sectors follow.
    TempDir dir;
    std::string path = dir.File("big.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreate | STGM_TRANSACTED, 0, &root), S_OK);
    // 8 MB is 16384 sectors of 512 bytes. At 128 entries to a FAT sector that takes 128 FAT
    // sectors for this stream alone, 19 more than the header can list.
    Bytes big = Pattern(8 * 1024 * 1024, 3);
    ASSERT_EQ(WriteStream(root, u"Big", big), S_OK);
    ASSERT_EQ(WriteStream(root, u"Small", Pattern(10, 4)), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    // Here olefile's own listing becomes the expectation for this layer's reader. The "Big" line
    // is also checked against the checksum of the source bytes, so both readers cannot agree on
    // wrong data.
    std::vector<std::string> expected = OlefileListing(path);
    ASSERT_EQ(expected.size(), 3u);
    char buf[64];
    std::snprintf(buf, sizeof buf, "stream Big %zu %llx -", big.size(), static_cast<unsigned long long>(Checksum(big)));
    // In sorted order the root comes first, then "Big", then "Small".
    EXPECT_EQ(expected[1], buf);
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ListFile(root), expected);
    root->Release();
}

TEST(StorageCheckers, GsfListsWhatIsWritten)
{
    TempDir dir;
    std::string path = dir.File("sample.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreate, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Large", Pattern(300000, 9)), S_OK);
    root->Release(); // a direct storage is written when released
    int status = 0;
    // If gsf fails, cksum sees empty input and its result cannot match the one below.
    std::string out = RunCommand("gsf cat '" + path + "' Large | cksum", status);
    Bytes expected = Pattern(300000, 9);
    std::string file = dir.File("expected");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(expected.data()), expected.size());
    // Reading from standard input keeps the file name out of cksum's output, so the two texts can
    // be compared whole.
    std::string want = RunCommand("cksum < '" + file + "'", status);
    EXPECT_EQ(out, want);
}

TEST(StorageCheckers, ReadsFilesWrittenByGsf)
{
    TempDir dir;
    namespace fs = std::filesystem;
    fs::path src = dir.File("src");
    fs::create_directories(src / "Outer" / "Inner");
    fs::create_directories(src / "Many");
    // The source is a plain folder tree, which carries no class ids, so every storage line here
    // ends in "-".
    std::vector<std::string> expected{"root - 0 0 -"};
    auto put = [&](const fs::path& rel, const Bytes& b) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // gsf runs.
        std::ofstream((src / rel).string(), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        char buf[64];
        std::snprintf(buf, sizeof buf, " %zu %llx -", b.size(), static_cast<unsigned long long>(Checksum(b)));
        // The relative path doubles as the element path. It is escaped because one name starts
        // with a control character.
        expected.push_back("stream " + EscapedName(U(rel.string())) + buf);
    };
    uint32_t seed = 1;
    for (const auto& s : kStreams)
        put(ToUtf8(s.name), Pattern(s.size, seed++));
    put("Outer/Inner stream", Pattern(5000, 77));
    put("Outer/Inner/Deep", Pattern(10, 78));
    for (int i = 0; i < 500; ++i)
        put("Many/File" + std::to_string(i), Pattern(i * 13 % 700, 1000 + i));
    expected.push_back("storage Outer 0 0 -");
    expected.push_back("storage Outer/Inner 0 0 -");
    expected.push_back("storage Many 0 0 -");
    std::sort(expected.begin(), expected.end());

    std::string path = dir.File("gsf.ole");
    // The cd makes the shell expand * to bare names, so the entries of "src" become top-level
    // elements.
    std::string command = "cd '" + src.string() + "' && gsf createole '" + path + "' * >/dev/null 2>&1";
    int status = 0;
    RunCommand("bash -c \"" + command + "\"", status);
    ASSERT_EQ(status, 0);

    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ListFile(root), expected);
    root->Release();
}

} // namespace
