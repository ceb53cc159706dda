/*
 * Checks the reader of compound files, the container that holds named streams in 512-byte sectors
 * and 64-byte mini sectors. Files come from two writers, the gsf program and the in-memory
 * WriteCfb, and go to KVCompoundFile either as an open FILE or as a memory block with its size.
 * For whole files the streams found are compared with what python3-olefile reports, by size and
 * CRC-32. Other tests look at the runs behind a stream, or change single header, directory or FAT
 * fields and expect an error code or a short stream.
 */
#include "mlv2txt/KVCompoundFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "MlvBuilder.h"
#include "TestUtil.h"

using namespace mlvtest;

namespace {

// Gives the same bytes for the same size and seed, so expected data can be made again instead of
// being stored. The arithmetic wraps at 32 bits, and each byte is taken from the top of x.
Bytes Pattern(size_t n, uint32_t seed)
{
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = static_cast<uint8_t>(x >> 24);
    }
    return b;
}

// Reads until a call delivers less than a full chunk. A stream whose size is a multiple of the
// chunk needs one more call that returns 0: 4000 bytes in chunks of 1000 take five reads.
Bytes ReadAll(KVCompoundStream* s, int chunk = 1000)
{
    Bytes out;
    Bytes buf(static_cast<size_t>(chunk));
    for (;;) {
        int got = s->Read(buf.data(), chunk);
        out.insert(out.end(), buf.begin(), buf.begin() + got);
        if (got < chunk)
            break;
    }
    return out;
}

struct Listed {
    uint64_t size;
    uint32_t crc;
};

// The streams as python3-olefile reads them: path -> size and CRC-32.
std::map<std::string, Listed> OlefileStreams(const std::string& file)
{
    std::string out;
    std::string script = std::string(MELVAR_FIXTURES) + "/mlv2txt/olefile_streams.py";
    int rc = RunCommand(Quote(MELVAR_PYTHON) + " " + Quote(script) + " " + Quote(file), &out);
    EXPECT_EQ(rc, 0) << "olefile could not read " << file;
    std::map<std::string, Listed> streams;
    std::istringstream in(out);
    std::string line;
    // Each line of the script's output is path, decimal size and hexadecimal CRC, separated by
    // tabs.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path, size, crc;
        std::getline(fields, path, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, crc, '\t');
        streams[path] = {std::stoull(size), static_cast<uint32_t>(std::stoul(crc, nullptr, 16))};
    }
    return streams;
}

// Our reading of the same file: every stream of the root storage (the root entry aside).
std::map<std::string, Listed> OurStreams(const std::string& file)
{
    std::map<std::string, Listed> streams;
    FILE* f = std::fopen(file.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f)
        return streams;
    KVCompoundFile cf(f, nullptr, 0);
    EXPECT_EQ(cf.Error(), KVCompoundFile::kNone);
    for (const auto& s : cf.Streams()) {
        // Type 5 is the root entry, whose data is the container of the mini stream and not a
        // stream that olefile lists.
        if (s->Type() == 5)
            continue;
        // Opening by name must lead back to the very object in the list, which shows that the
        // lookup does not land on another entry.
        KVCompoundStream* opened = cf.OpenStream(s->Name());
        EXPECT_EQ(opened, s.get());
        Bytes data = ReadAll(opened, 4097);
        EXPECT_EQ(static_cast<int64_t>(data.size()), s->Size()) << s->Name();
        streams[s->Name()] = {data.size(), Crc32(data)};
    }
    return streams;
}

// Root-level entries only: olefile lists the nested streams too, with their storage paths.
std::map<std::string, Listed> RootLevel(const std::map<std::string, Listed>& all)
{
    // A slash can't be part of an entry's name in a compound file, so a path with one always lies
    // inside a storage.
    std::map<std::string, Listed> root;
    for (const auto& [path, listed] : all)
        if (path.find('/') == std::string::npos)
            root[path] = listed;
    return root;
}

// Equal counts together with every olefile name being found mean that both lists hold the same
// names. A failed ASSERT leaves this helper but not the test that called it.
void ExpectSameAsOlefile(const std::string& file)
{
    auto theirs = OlefileStreams(file);
    auto ours = OurStreams(file);
    auto root = RootLevel(theirs);
    // Two empty lists would agree with each other, so a failed olefile run must not count as a
    // match.
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(ours.size(), root.size());
    for (const auto& [name, listed] : root) {
        auto it = ours.find(name);
        ASSERT_NE(it, ours.end()) << "stream " << name << " not listed";
        EXPECT_EQ(it->second.size, listed.size) << name;
        EXPECT_EQ(it->second.crc, listed.crc) << name;
    }
}

// Writes the files under dir/in and makes a compound file of them with gsf.
std::string MakeWithGsf(const TempDir& dir, const std::vector<std::pair<std::string, Bytes>>& files,
                        const std::vector<std::string>& top)
{
    std::filesystem::create_directories(dir / "in");
    for (const auto& [name, data] : files) {
        // A name such as "Sub/Inner" needs its folder before the file can be written.
        std::filesystem::create_directories(std::filesystem::path(dir / ("in/" + name)).parent_path());
        EXPECT_TRUE(WriteFile(dir / ("in/" + name), data));
    }
    std::string out = dir / "made.ole";
    std::string command = "gsf createole " + Quote(out);
    // Just the top entries go on the command line; gsf takes a folder among them with all it holds
    // and makes it a storage.
    for (const std::string& t : top)
        command += " " + Quote(dir / ("in/" + t));
    EXPECT_EQ(RunCommand(command + " >/dev/null 2>&1"), 0) << command;
    return out;
}

}  // namespace

TEST(CompoundFile, ReadsFilesWrittenByGsfAsOlefileDoes)
{
    TempDir dir;
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<std::string> top;
    int seed = 1;
    // The sizes lie on both sides of the 64-byte mini sector and of the 4096-byte limit below
    // which a stream is kept in mini sectors. The two largest need more than the 128 sectors one
    // FAT sector can describe: 70000 bytes take 137.
    for (size_t size : {1, 63, 64, 65, 1000, 4095, 4096, 4097, 5000, 70000, 300000}) {
        std::string name = "s" + std::to_string(size);
        // Each file gets its own seed, so data taken from the wrong stream shows up as a different
        // CRC.
        files.push_back({name, Pattern(size, seed++)});
        top.push_back(name);
    }
    files.push_back({"Sub/Inner", Pattern(5000, seed++)});
    files.push_back({"Sub/Small", Pattern(100, seed++)});
    files.push_back({"Sub/Deeper/Leaf", Pattern(10, seed++)});
    top.push_back("Sub");
    std::string file = MakeWithGsf(dir, files, top);
    ExpectSameAsOlefile(file);

    // The streams of the storage "Sub" are olefile's, not ours: they do not lie in the root.
    auto theirs = OlefileStreams(file);
    EXPECT_EQ(theirs.count("Sub/Inner"), 1u);
    EXPECT_EQ(theirs.count("Sub/Deeper/Leaf"), 1u);
    FILE* f = std::fopen(file.c_str(), "rb");
    KVCompoundFile cf(f, nullptr, 0);
    // A nested stream isn't reachable by its bare name, and a storage can't be opened as a stream.
    // Neither failure stops later openings, as "s4096" shows.
    EXPECT_EQ(cf.OpenStream("Inner"), nullptr);
    EXPECT_EQ(cf.Error(), KVCompoundFile::kNotFound);
    EXPECT_EQ(cf.OpenStream("Sub"), nullptr);
    EXPECT_NE(cf.OpenStream("s4096"), nullptr);
    EXPECT_NE(cf.FindRootStream(), nullptr);
}

TEST(CompoundFile, ReadsAFileLargeEnoughToNeedDifatSectors)
{
    // 7600000 bytes take 14844 sectors, which need at least 116 FAT sectors, while the header
    // itself has room for the numbers of 109.
    TempDir dir;
    // More than 109 FAT sectors (109 x 128 x 512 bytes) need the DIFAT chain.
    std::vector<std::pair<std::string, Bytes>> files = {
        {"Big", Pattern(7600000, 7)}, {"Small", Pattern(300, 8)}, {"Edge", Pattern(4096, 9)}};
    std::string file = MakeWithGsf(dir, files, {"Big", "Small", "Edge"});
    Bytes head = ReadFile(file);
    ASSERT_GE(head.size(), 512u);
    // Offsets 44 and 72 of the header hold the counts of FAT and DIFAT sectors. Checking them
    // proves that the file really has a DIFAT chain before the reader is judged on it.
    EXPECT_GT(GetU32(head, 44), 109u) << "FAT sectors";
    EXPECT_GT(GetU32(head, 72), 0u) << "DIFAT sectors";
    ExpectSameAsOlefile(file);
}

TEST(CompoundFile, TheTestWriterIsReadAlikeByOlefileAndUs)
{
    TempDir dir;
    // The nodes cover both sides of the 4096-byte limit, a stream without data and a stream inside
    // a storage.
    std::vector<CfbNode> nodes = {{"Alpha", false, Pattern(4096, 1), {}},
                                  {"Beta", false, Pattern(4095, 2), {}},
                                  {"Gamma", false, Pattern(20000, 3), {}},
                                  {"Delta", false, Pattern(9000, 4), {}},
                                  {"Empty", false, {}, {}},
                                  {"Store", true, {}, {{"Nested", false, Pattern(50, 5), {}}}}};
    for (bool interleave : {false, true}) {
        std::string file = dir / (interleave ? "i.ole" : "c.ole");
        ASSERT_TRUE(WriteFile(file, WriteCfb(nodes, {interleave})));
        ExpectSameAsOlefile(file);
    }
}

TEST(CompoundFile, StreamsOfExactly4096BytesUseBigSectorsAndSmallerOnesMiniSectors)
{
    Bytes a = Pattern(4096, 1), b = Pattern(4095, 2);
    Bytes file = WriteCfb({{"A", false, a, {}}, {"B", false, b, {}}});
    KVCompoundFile cf(nullptr, file.data(), static_cast<int64_t>(file.size()));
    ASSERT_EQ(cf.Error(), KVCompoundFile::kNone);
    // The runs of the root stream are the places in the file where the mini stream lies, so they
    // tell mini sectors from sectors of a stream's own.
    KVCompoundStream* root = cf.FindRootStream();
    ASSERT_NE(root, nullptr);
    KVCompoundStream* sa = cf.OpenStream("A");
    KVCompoundStream* sb = cf.OpenStream("B");
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    // A lies in sectors of its own, outside the mini stream; B inside the mini stream.
    auto inside = [&](int64_t offset) {
        for (const KVSectorRun& r : root->Runs())
            if (offset >= r.offset && offset < r.offset + r.length)
                return true;
        return false;
    };
    for (const KVSectorRun& r : sa->Runs()) {
        // The header fills the first 512 bytes, so big sectors also begin at multiples of 512.
        EXPECT_EQ(r.offset % 512, 0);
        EXPECT_FALSE(inside(r.offset));
    }
    for (const KVSectorRun& r : sb->Runs())
        EXPECT_TRUE(inside(r.offset));
    EXPECT_EQ(ReadAll(sa), a);
    // Chunks of 7 bytes don't divide a 64-byte mini sector, so reads cross its borders. As 4095 is
    // 585 times 7, the last call returns 0.
    EXPECT_EQ(ReadAll(sb, 7), b);
}

TEST(CompoundFile, SectorsInOrderMakeOneRunPerStreamAndScatteredOnesSeveral)
{
    std::vector<CfbNode> nodes = {{"One", false, Pattern(10000, 1), {}},
                                  {"Two", false, Pattern(10000, 2), {}},
                                  {"Tiny", false, Pattern(700, 3), {}}};
    Bytes ordered = WriteCfb(nodes);
    KVCompoundFile a(nullptr, ordered.data(), static_cast<int64_t>(ordered.size()));
    // The three streams and the root entry make four.
    ASSERT_EQ(a.Streams().size(), 4u);
    for (const auto& s : a.Streams())
        EXPECT_EQ(s->Runs().size(), 1u) << s->Name();

    Bytes scattered = WriteCfb(nodes, {true});
    KVCompoundFile b(nullptr, scattered.data(), static_cast<int64_t>(scattered.size()));
    KVCompoundStream* two = b.OpenStream("Two");
    ASSERT_NE(two, nullptr);
    // 10000 bytes take 20 sectors, and with the streams interleaved no two of them are neighbours,
    // so each is a run of its own.
    EXPECT_EQ(two->Runs().size(), 20u);
    EXPECT_EQ(ReadAll(two, 333), nodes[1].data);

    // Seeking into the middle of a scattered stream and reading across runs.
    ASSERT_EQ(two->Seek(1000), 1);
    // Bytes 1000 to 3999 lie in sectors 1 to 7 of the stream, so one call has to gather data from
    // seven runs.
    Bytes part(3000);
    EXPECT_EQ(two->Read(part.data(), 3000), 3000);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), nodes[1].data.begin() + 1000));
    // Offset 512 is the first byte of the second run. An offset far past the stream is mapped to
    // the end of the last run.
    EXPECT_EQ(two->MapOffset(512), two->Runs()[1].offset);
    EXPECT_EQ(two->MapOffset(1 << 30), two->Runs().back().offset + two->Runs().back().length);
    // At the end, reads deliver nothing.
    EXPECT_EQ(two->Seek(10000), 1);
    EXPECT_EQ(two->Read(part.data(), 10), 0);
    EXPECT_EQ(b.Error(), KVCompoundFile::kReadPastEnd);
}

TEST(CompoundFile, AFileOrBlockThatIsNoCompoundFileHasNoStreams)
{
    Bytes file = WriteCfb({{"A", false, Pattern(100, 1), {}}});
    // The first eight bytes are the signature, and one changed bit in the last of them is enough
    // for refusal.
    file[7] ^= 0x01;
    KVCompoundFile bad(nullptr, file.data(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(bad.Error(), KVCompoundFile::kNotCompound);
    EXPECT_TRUE(bad.Streams().empty());
    EXPECT_EQ(bad.OpenStream("A"), nullptr);

    Bytes text = {'h', 'e', 'l', 'l', 'o'};
    KVCompoundFile small(nullptr, text.data(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(small.Error(), KVCompoundFile::kNotCompound);
    KVCompoundFile empty(nullptr, nullptr, 0);
    EXPECT_EQ(empty.Error(), KVCompoundFile::kNotCompound);
}

TEST(CompoundFile, NamesKeep31CharactersAndALengthAbove64IsDamage)
{
    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
    ASSERT_EQ(name31.size(), 31u);
    // 31 characters and the closing zero are 32 units, which fill the 64 bytes a directory entry
    // has for its name. The second name begins with code 5, and 'f' + 5 - 5 is 'f'.
    Bytes file = WriteCfb({{name31, false, Pattern(10, 1), {}}, {"\x05Summary", false, Pattern(8, 2), {}}});
    KVCompoundFile cf(nullptr, file.data(), static_cast<int64_t>(file.size()));
    EXPECT_NE(cf.OpenStream(name31.c_str()), nullptr);
    // A name that begins with a control character begins with 'f' + its code - 5 instead.
    EXPECT_NE(cf.OpenStream("fSummary"), nullptr);

    // The name length of the first stream's entry set to 66.
    uint32_t dirStart = GetU32(file, 48);
    // Sector n starts at (n + 1) * 512 because the header comes first. Directory entries are 128
    // bytes long and entry 0 is the root, so the first stream's entry is at 128, with its name
    // length at byte 64.
    size_t entry1 = (dirStart + 1) * 512 + 128;
    PutU16(file, entry1 + 64, 66);
    KVCompoundFile damaged(nullptr, file.data(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(damaged.Error(), KVCompoundFile::kDamaged);
    // One bad entry empties the whole list, not just the stream it belongs to.
    EXPECT_TRUE(damaged.Streams().empty());
}

TEST(CompoundFile, DamagedTablesStopWithAnErrorOrAShortStream)
{
    // Each damage below is done to a fresh copy, so the cases don't influence one another.
    Bytes good = WriteCfb({{"Big", false, Pattern(9000, 1), {}}, {"Small", false, Pattern(200, 2), {}}});

    Bytes farFat = good;
    PutU32(farFat, 76, 0x00FFFFFF);  // the first FAT sector far beyond the file
    KVCompoundFile a(nullptr, farFat.data(), static_cast<int64_t>(farFat.size()));
    EXPECT_EQ(a.Error(), KVCompoundFile::kDamaged);
    EXPECT_TRUE(a.Streams().empty());

    Bytes manyFat = good;
    PutU32(manyFat, 44, 0xFFFFFFFF);  // more FAT sectors than the file has sectors
    KVCompoundFile b(nullptr, manyFat.data(), static_cast<int64_t>(manyFat.size()));
    EXPECT_EQ(b.Error(), KVCompoundFile::kDamaged);

    Bytes badMiniFat = good;
    PutU32(badMiniFat, 60, 0x7FFFFFF0);  // the mini-FAT chain starts outside the FAT
    KVCompoundFile c(nullptr, badMiniFat.data(), static_cast<int64_t>(badMiniFat.size()));
    EXPECT_EQ(c.Error(), KVCompoundFile::kDamaged);

    // A chain that loops back on itself: the stream is short, and reading it ends.
    Bytes loop = good;
    uint32_t fatSector = GetU32(loop, 76);
    size_t fatAt = (fatSector + 1) * 512;
    // FAT entries are four bytes each, so entry 2 is at byte 8. The chain now runs 0, 1, 2, 0 and
    // on without end, and the reader has to stop before it has delivered 9000 bytes.
    PutU32(loop, fatAt + 4 * 2, 0);  // sector 2 of "Big" links back to sector 0
    KVCompoundFile d(nullptr, loop.data(), static_cast<int64_t>(loop.size()));
    KVCompoundStream* big = d.OpenStream("Big");
    ASSERT_NE(big, nullptr);
    Bytes data = ReadAll(big);
    EXPECT_LT(data.size(), 9000u);

    // A file cut short: streams end where the file ends.
    Bytes cut(good.begin(), good.begin() + 512 * 8);
    // The first 8 * 512 bytes are the header and sectors 0 to 6. The directory may promise more
    // than is left, so a stream can be shorter than its stated size but never longer.
    KVCompoundFile e(nullptr, cut.data(), static_cast<int64_t>(cut.size()));
    for (const auto& s : e.Streams())
        EXPECT_LE(ReadAll(s.get()).size(), static_cast<size_t>(s->Size()));
}

TEST(CompoundFile, MemoryAndFileGiveTheSameStreams)
{
    TempDir dir;
    // One stream is above the 4096-byte limit and one below, so both ways of storing data are read
    // from both sources.
    Bytes file = WriteCfb({{"Contents", false, Pattern(5000, 1), {}}, {"PAGE0", false, Pattern(77, 2), {}}});
    ASSERT_TRUE(WriteFile(dir / "m.ole", file));
    KVCompoundFile fromFile(std::fopen((dir / "m.ole").c_str(), "rb"), nullptr, 0);
    KVCompoundFile fromMemory(nullptr, file.data(), static_cast<int64_t>(file.size()));
    ASSERT_EQ(fromFile.Streams().size(), fromMemory.Streams().size());
    for (const char* name : {"Contents", "PAGE0"})
        EXPECT_EQ(ReadAll(fromFile.OpenStream(name)), ReadAll(fromMemory.OpenStream(name))) << name;
}
