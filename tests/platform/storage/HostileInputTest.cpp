// Damaged and hostile files: truncations and flipped bytes at many offsets, and hand-made
// structural faults, end in an error code (or a consistent tree), never a crash or a hang.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/ByteIO.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

// Feeds ParseCompoundFile damaged input and checks how it ends. A sample tree is serialised to
// bytes, which are then cut short, flipped or edited at chosen structure fields. The result must
// be one of the accepted error codes or, where parsing succeeds, a tree that stays within bounds
// or can be written and read again. One test builds a file with 4096-byte sectors by hand, and the
// last goes through StgOpenStorage with a path.
StgNodePtr SampleTree()
{
    StgNodePtr root = StgNode::NewStorage(u"Root Entry");
    uint32_t seed = 1;
    // The sizes straddle the 64-byte mini sector and the 4096 cut-off, so both kinds of stream
    // storage are present in the bytes to be damaged.
    for (size_t size : {0, 1, 63, 64, 65, 700, 4095, 4096, 4097, 20000}) {
        auto s = StgNode::NewStream(u"S" + U(std::to_string(size)));
        s->MutableBytes() = Pattern(size, seed++);
        // std::move only casts, so the key is still read from a live node before emplace takes the
        // pointer over.
        root->children.emplace(StgNameKey(s->name), std::move(s));
    }
    auto sub = StgNode::NewStorage(u"Sub");
    for (int i = 0; i < 20; ++i) {
        auto s = StgNode::NewStream(u"E" + U(std::to_string(i)));
        // Sizes run from 0 to 19 * 37 = 703 bytes.
        s->MutableBytes() = Pattern(i * 37, seed++);
        sub->children.emplace(StgNameKey(s->name), std::move(s));
    }
    // Children are keyed by upper-cased name while the node keeps its own spelling. Literal keys
    // must follow that form.
    sub->children.emplace(u"DEEPER", StgNode::NewStorage(u"Deeper"));
    root->children.emplace(u"SUB", std::move(sub));
    return root;
}

// The bytes are moved out because the sink ends with this function.
Bytes Serialise(const StgNode& root)
{
    MemorySink sink;
    EXPECT_TRUE(WriteCompoundFile(root, sink));
    return std::move(sink.Bytes());
}

// The only failures a damaged file may give. Any other code fails the tests that use this.
bool IsStorageError(HRESULT hr)
{
    return hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT || hr == STG_E_INSUFFICIENTMEMORY;
}

// A parsed hostile file must itself be a tree that writes and reads back.
void ExpectConsistent(const Bytes& bytes, const std::string& what)
{
    StgNodePtr tree;
    HRESULT hr = ParseCompoundFile(bytes.data(), bytes.size(), tree);
    if (FAILED(hr)) {
        EXPECT_TRUE(IsStorageError(hr)) << what << " " << std::hex << hr;
        return;
    }
    // Only the result code of the second parse is checked. The contents may differ from the
    // sample, as the damage may have hit stream data.
    Bytes again = Serialise(*tree);
    StgNodePtr back;
    EXPECT_EQ(ParseCompoundFile(again.data(), again.size(), back), S_OK) << what;
}

// Adds a node's own size to those of its descendants, which gives TruncationsAtManyOffsets a total
// to hold against the input length.
uint64_t TreeBytes(const StgNode& n)
{
    uint64_t total = n.Size();
    for (const auto& [k, c] : n.children)
        total += TreeBytes(*c);
    return total;
}

TEST(StorageHostileInput, TruncationsAtManyOffsets)
{
    Bytes file = Serialise(*SampleTree());
    // Starts with an empty input, then cuts densely through the header and first sector and more
    // thinly after. Neither 7 nor 61 divides 512, so the cuts drift through the sectors instead of
    // hitting the same place in each.
    for (size_t cut = 0; cut < file.size(); cut += (cut < 1024 ? 7 : 61)) {
        Bytes part(file.begin(), file.begin() + cut);
        StgNodePtr tree;
        HRESULT hr = ParseCompoundFile(part.data(), part.size(), tree);
        // Whatever survives a cut holds no more than the bytes there.
        if (SUCCEEDED(hr))
            EXPECT_LE(TreeBytes(*tree), part.size()) << cut;
        else
            EXPECT_TRUE(IsStorageError(hr)) << cut;
    }
}

TEST(StorageHostileInput, FlippedBytesAtManyOffsets)
{
    Bytes file = Serialise(*SampleTree());
    for (size_t at = 0; at < file.size(); at += (at < 2048 ? 3 : 97)) {
        // Flips the lowest bit, the highest bit and the whole byte, so a field changes by a
        // little, by a lot, or altogether.
        for (BYTE mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = file;
            damaged[at] ^= mask;
            ExpectConsistent(damaged, "offset " + std::to_string(at));
        }
    }
}

// One edit to a valid file and the code it must give. The edit is a plain function pointer, so the
// lambdas cannot capture and must find their offsets from the bytes.
struct Fault {
    const char* what;
    void (*apply)(Bytes& f);
    HRESULT expected;
};

// The header fills the first 512 bytes, so sector n starts at (n + 1) * 512, and sector 0 at 512.
// This holds for 512-byte sectors only.
uint32_t DirOffset(const Bytes& f) { return (LoadU32(f.data() + 48) + 1) * 512; }
// Finds the first FAT sector from the header's list. Entry n lies 4 * n bytes further on.
uint32_t FatOffset(const Bytes& f) { return (LoadU32(f.data() + 76) + 1) * 512; }

TEST(StorageHostileInput, StructuralFaults)
{
    StgNodePtr root = StgNode::NewStorage(u"Root Entry");
    auto big = StgNode::NewStream(u"Big");
    // 5000 bytes is above the cut-off, so this stream takes ten ordinary sectors with a FAT chain
    // to damage.
    big->MutableBytes() = Pattern(5000, 1);
    root->children.emplace(u"BIG", std::move(big));
    auto small = StgNode::NewStream(u"Small");
    // 100 bytes is below the cut-off and takes two 64-byte mini sectors, which gives the mini
    // stream case its target.
    small->MutableBytes() = Pattern(100, 2);
    root->children.emplace(u"SMALL", std::move(small));
    const Bytes good = Serialise(*root);
    // Directory ids: 0 root, 1 "Big", 2 "Small" (length order puts "Big" first).
    for (const auto& c : std::initializer_list<Fault>{
             {"signature", [](Bytes& f) { f[0] = 0; }, STG_E_INVALIDHEADER},
             {"sector shift", [](Bytes& f) { StoreU16(f.data() + 30, 12); }, STG_E_INVALIDHEADER},
             {"byte order", [](Bytes& f) { StoreU16(f.data() + 28, 0xFEFF); }, STG_E_INVALIDHEADER},
             {"absurd FAT sector count", [](Bytes& f) { StoreU32(f.data() + 44, 0xFFFFFFF0); }, STG_E_DOCFILECORRUPT},
             {"FAT sector beyond the file", [](Bytes& f) { StoreU32(f.data() + 76, 100000); }, STG_E_DOCFILECORRUPT},
             {"directory beyond the file", [](Bytes& f) { StoreU32(f.data() + 48, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
             {"directory chain cycle",
              [](Bytes& f) {
                  uint32_t dir = LoadU32(f.data() + 48);
                  // The directory's first sector names itself as its successor, so a reader
                  // without a cycle check would never finish.
                  StoreU32(f.data() + FatOffset(f) + 4 * dir, dir);
              },
              STG_E_DOCFILECORRUPT},
             {"stream chain cycle", [](Bytes& f) { StoreU32(f.data() + FatOffset(f) + 4 * 5, 0); }, STG_E_DOCFILECORRUPT},
             {"stream chain into the FAT",
              [](Bytes& f) { StoreU32(f.data() + FatOffset(f) + 4 * 4, LoadU32(f.data() + 76)); },
              STG_E_DOCFILECORRUPT},
             {"absurd stream size", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 128 + 120, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
             {"mini stream past its end", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 256 + 116, 60); }, STG_E_DOCFILECORRUPT},
             {"sibling link cycle", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 256 + 68, 2); }, STG_E_DOCFILECORRUPT},
             {"child link to the root", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 76, 0); }, STG_E_DOCFILECORRUPT},
             {"link beyond the directory", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 128 + 72, 1000); }, STG_E_DOCFILECORRUPT},
             {"link to an unused entry", [](Bytes& f) { StoreU32(f.data() + DirOffset(f) + 128 + 72, 3); }, STG_E_DOCFILECORRUPT},
             {"two streams one sector",
              [](Bytes& f) {
                  // "Small" claims the big stream's sectors as a big stream of its own.
                  StoreU32(f.data() + DirOffset(f) + 256 + 116, 0);
                  // A size of 4096 reaches the cut-off, so the start is taken as an ordinary
                  // sector number and not as a mini sector.
                  StoreU32(f.data() + DirOffset(f) + 256 + 120, 4096);
              },
              STG_E_DOCFILECORRUPT},
             {"duplicate names",
              [](Bytes& f) { std::memcpy(f.data() + DirOffset(f) + 256, f.data() + DirOffset(f) + 128, 66); },
              STG_E_DOCFILECORRUPT},
             {"odd name length", [](Bytes& f) { StoreU16(f.data() + DirOffset(f) + 128 + 64, 7); }, STG_E_DOCFILECORRUPT},
         }) {
        // A fresh copy each time, so faults do not add up.
        Bytes f = good;
        c.apply(f);
        StgNodePtr tree;
        EXPECT_EQ(ParseCompoundFile(f.data(), f.size(), tree), c.expected) << c.what;
    }
    StgNodePtr tree;
    // The undamaged bytes parse, which shows that the failures above come from the edits.
    ASSERT_EQ(ParseCompoundFile(good.data(), good.size(), tree), S_OK);
}

TEST(StorageHostileInput, ReadsVersion4Files)
{
    // A hand-made version-4 file: 4096-byte sectors, FAT, directory, mini FAT, mini stream and a
    // two-sector stream.
    constexpr uint32_t kS = 4096, kEnd = 0xFFFFFFFE;
    // One block for the header and six for sectors 0 to 5, so sector n starts at (n + 1) * 4096.
    Bytes f(kS * 7, 0);
    BYTE* h = f.data();
    std::memcpy(h, kCompoundFileSignature, 8);
    StoreU16(h + 24, 0x3E);
    StoreU16(h + 26, 4);
    StoreU16(h + 28, 0xFFFE);
    // Shifts, not sizes: 12 gives 4096-byte sectors, and the 6 below gives 64-byte mini sectors.
    StoreU16(h + 30, 12);
    StoreU16(h + 32, 6);
    StoreU32(h + 40, 1);
    StoreU32(h + 44, 1);
    StoreU32(h + 48, 1);
    StoreU32(h + 56, 4096);
    StoreU32(h + 60, 2);
    StoreU32(h + 64, 1);
    StoreU32(h + 68, kEnd);
    for (int i = 0; i < 109; ++i)
        StoreU32(h + 76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    BYTE* fat = f.data() + kS;
    for (uint32_t i = 0; i < kS / 4; ++i)
        StoreU32(fat + 4 * i, 0xFFFFFFFF);
    // Sector 0 is the FAT itself. Directory, mini FAT and mini stream take one sector each, and
    // sector 4 leads to 5 for the 5000 bytes of "Big".
    const uint32_t chain[] = {0xFFFFFFFD, kEnd, kEnd, kEnd, 5, kEnd};
    for (uint32_t i = 0; i < 6; ++i)
        StoreU32(fat + 4 * i, chain[i]);
    BYTE* dir = f.data() + 2 * kS;
    // A sector holds 4096 / 128 = 32 entries. Their links must be set to "none", because the zeros
    // the buffer starts with would point at entry 0, the root.
    for (int i = 0; i < 32; ++i)
        for (int off : {68, 72, 76})
            StoreU32(dir + 128 * i + off, 0xFFFFFFFF);
    auto entry = [&](int i, const std::u16string& name, BYTE type, uint32_t start, uint64_t size) {
        BYTE* e = dir + 128 * i;
        for (size_t j = 0; j < name.size(); ++j)
            StoreU16(e + 2 * j, name[j]);
        // The length is in bytes and counts the terminator, so "Small" gives 12.
        StoreU16(e + 64, static_cast<WORD>((name.size() + 1) * 2));
        e[66] = type;
        e[67] = 1;
        StoreU32(e + 116, start);
        StoreU32(e + 120, static_cast<uint32_t>(size));
        StoreU32(e + 124, static_cast<uint32_t>(size >> 32));
    };
    // The root's start and size describe the mini stream: sector 3, with one 64-byte mini sector
    // in use.
    entry(0, u"Root Entry", 5, 3, 64);
    // 10 bytes is below the cut-off, so start 0 means mini sector 0, while start 4 of "Big" is an
    // ordinary sector.
    entry(1, u"Small", 2, 0, 10);
    entry(2, u"Big", 2, 4, 5000);
    StoreU32(dir + 76, 1);
    // "Big" hangs to the left of "Small" because shorter names sort first.
    StoreU32(dir + 128 + 68, 2);
    dir[256 + 67] = 0; // red
    BYTE* miniFat = f.data() + 3 * kS;
    for (uint32_t i = 0; i < kS / 4; ++i)
        StoreU32(miniFat + 4 * i, i == 0 ? kEnd : 0xFFFFFFFF);
    Bytes small = Pattern(10, 1), big = Pattern(5000, 2);
    std::memcpy(f.data() + 4 * kS, small.data(), small.size());
    // Sectors 4 and 5 lie next to each other, so one copy fills both.
    std::memcpy(f.data() + 5 * kS, big.data(), big.size());

    TempDir tmp;
    std::string path = tmp.File("v4.cfb");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    Bytes b;
    // The case differs from the stored names on purpose, as lookup ignores it.
    EXPECT_EQ(ReadStream(root, u"small", b), S_OK);
    EXPECT_EQ(b, small);
    EXPECT_EQ(ReadStream(root, u"BIG", b), S_OK);
    EXPECT_EQ(b, big);
    root->Release();
    // olefile agrees on this hand-made file.
    std::vector<std::string> lines = OlefileListing(path);
    // The root and the two streams.
    EXPECT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
}

TEST(StorageHostileInput, DamagedFileOpenedByPathGivesTheCode)
{
    Bytes file = Serialise(*SampleTree());
    // The header survives the cut, so the code is the one for a corrupt file and not for an
    // invalid header.
    file.resize(file.size() / 2);
    TempDir tmp;
    std::string path = tmp.File("half.mlv");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10012, nullptr, 0, &root), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(root, nullptr);
    // The failed open holds no share on the file.
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x11012, 0, &root), S_OK);
    root->Release();
}

} // namespace
