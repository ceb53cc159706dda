// Streams read from a file refer into the file's bytes while their sectors follow one another,
// and are copied when they do not: either way a stream reads as it was written, and writing one
// changes no other stream, no copy of the tree and not the file's bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/base/ByteIO.h"
#include "platform/storage/CompoundFile.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

const Bytes kBig = Pattern(5000, 1);   // ten sectors of the file
const Bytes kSmall = Pattern(200, 2);  // four sectors of the mini stream

// Directory ids: 0 the root, 1 "Big", 2 "Small" (the shorter name first).
Bytes TwoStreamFile()
{
    StgNodePtr root = StgNode::NewStorage(u"Root Entry");
    auto big = StgNode::NewStream(u"Big");
    big->MutableBytes() = kBig;
    root->children.emplace(u"BIG", std::move(big));
    auto small = StgNode::NewStream(u"Small");
    small->MutableBytes() = kSmall;
    root->children.emplace(u"SMALL", std::move(small));
    MemorySink sink;
    EXPECT_TRUE(WriteCompoundFile(*root, sink));
    return std::move(sink.Bytes());
}

uint32_t EntryOffset(const Bytes& f, uint32_t id) { return (LoadU32(f.data() + 48) + 1) * 512 + id * 128; }

// The chain of entry id starts at its second sector, which leads back to the first and then to
// the third; the two sectors' contents change places, so the stream's bytes stay the same.
// table is the offset of the FAT (or mini FAT) in the file, at and unit where sector n lies.
void SwapFirstTwoSectors(Bytes& f, uint32_t id, uint32_t table, const std::function<uint32_t(uint32_t)>& at,
                         uint32_t unit)
{
    const uint32_t first = LoadU32(f.data() + EntryOffset(f, id) + 116);
    const uint32_t second = LoadU32(f.data() + table + 4 * first);
    ASSERT_EQ(second, first + 1);
    const uint32_t third = LoadU32(f.data() + table + 4 * second);
    std::swap_ranges(f.begin() + at(first), f.begin() + at(first) + unit, f.begin() + at(second));
    StoreU32(f.data() + EntryOffset(f, id) + 116, second);
    StoreU32(f.data() + table + 4 * second, first);
    StoreU32(f.data() + table + 4 * first, third);
}

Bytes BytesOf(const StgNode& root, std::u16string_view name)
{
    const StgNode* node = root.Find(name);
    if (!node || !node->IsStream())
        return {};
    return Bytes(node->data.data(), node->data.data() + node->data.size());
}

TEST(StreamRanges, StreamsReadAsWrittenWhetherTheirSectorsFollowOneAnotherOrNot)
{
    const auto fatAt = [](const Bytes& f) { return (LoadU32(f.data() + 76) + 1) * 512; };
    const auto miniFatAt = [](const Bytes& f) { return (LoadU32(f.data() + 60) + 1) * 512; };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"in order", [](Bytes&) {}},
             {"large stream out of order",
              [&](Bytes& f) { SwapFirstTwoSectors(f, 1, fatAt(f), [](uint32_t s) { return (s + 1) * 512; }, 512); }},
             {"small stream out of order",
              [&](Bytes& f) {
                  const uint32_t mini = (LoadU32(f.data() + EntryOffset(f, 0) + 116) + 1) * 512;
                  SwapFirstTwoSectors(f, 2, miniFatAt(f), [mini](uint32_t m) { return mini + m * 64; }, 64);
              }},
         }) {
        Bytes file = TwoStreamFile();
        c.change(file);
        auto shared = std::make_shared<const Bytes>(file);
        StgNodePtr tree;
        ASSERT_EQ(ParseCompoundFile(shared, tree), S_OK) << c.what;
        EXPECT_EQ(BytesOf(*tree, u"Big"), kBig) << c.what;
        EXPECT_EQ(BytesOf(*tree, u"Small"), kSmall) << c.what;
        shared.reset();  // the tree keeps what it refers to
        EXPECT_EQ(BytesOf(*tree, u"Big"), kBig) << c.what;
        EXPECT_EQ(BytesOf(*tree, u"Small"), kSmall) << c.what;
    }
}

TEST(StreamRanges, WritingAStreamChangesNothingElseThatSharedTheFilesBytes)
{
    const Bytes file = TwoStreamFile();
    auto shared = std::make_shared<const Bytes>(file);
    StgNodePtr tree;
    ASSERT_EQ(ParseCompoundFile(shared, tree), S_OK);
    StgNodePtr copy = tree->Clone();
    for (std::u16string_view name : {u"Big", u"Small"}) {
        std::vector<BYTE>& bytes = copy->Find(name)->MutableBytes();
        bytes[0] ^= 0xFF;
        bytes.push_back(7);
    }
    EXPECT_EQ(BytesOf(*tree, u"Big"), kBig);
    EXPECT_EQ(BytesOf(*tree, u"Small"), kSmall);
    EXPECT_EQ(*shared, file);
    EXPECT_EQ(BytesOf(*copy, u"Big").size(), kBig.size() + 1);
    EXPECT_EQ(BytesOf(*copy, u"Small")[0], kSmall[0] ^ 0xFF);
}

}  // namespace
