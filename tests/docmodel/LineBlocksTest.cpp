// The free lists that lines and node arrays come from: every block handed out is its own, whole
// and aligned, for sizes within a step and across the cut of one large block into the next; a
// freed block is handed out again for its size and no other; sizes past the lists use the heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/LineBlocks.h"

namespace {
// Static, so that the large blocks the lists never give back stay reachable.
line_blocks::SizedFreeLists g_lists;

struct Case {
    std::size_t size;
    int count;  // more than one large block holds for the small sizes
};
}  // namespace

TEST(LineBlocks, EachBlockIsWholeAlignedAndItsOwn)
{
    for (const Case c : {Case{1, 5000}, Case{16, 5000}, Case{17, 3000}, Case{104, 2000}, Case{256, 600},
                         Case{257, 10}, Case{4096, 4}}) {
        SCOPED_TRACE(c.size);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < c.count; ++i) {
            auto* b = static_cast<unsigned char*>(g_lists.Allocate(c.size));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
            std::memset(b, i & 0xFF, c.size);
            blocks.push_back(b);
        }
        for (int i = 0; i < c.count; ++i)
            for (std::size_t k = 0; k < c.size; ++k)
                ASSERT_EQ(blocks[static_cast<size_t>(i)][k], i & 0xFF) << "block " << i << " overwritten";
        for (unsigned char* b : blocks)
            g_lists.Free(b, c.size);
    }
}

TEST(LineBlocks, AFreedBlockReturnsForItsSizeOnly)
{
    void* a = g_lists.Allocate(96);
    void* b = g_lists.Allocate(96);
    g_lists.Free(a, 96);
    void* other = g_lists.Allocate(48);
    EXPECT_NE(other, a);
    EXPECT_EQ(g_lists.Allocate(90), a);  // 90 is in 96's step
    g_lists.Free(b, 96);
    g_lists.Free(a, 96);
    g_lists.Free(other, 48);
}

TEST(LineBlocks, LinesAndNodeArraysLiveAndDieThroughThem)
{
    std::vector<KVLine*> lines;
    for (int i = 0; i < 3000; ++i) {
        auto* line = new KVLine;
        line->m_pNodes = new KVCharNodeArray();
        line->m_pNodes->Add(KVCharNode{node_kind::kText, 0, 0, static_cast<DWORD>(u'a' + i % 26)});
        lines.push_back(line);
    }
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(lines[static_cast<size_t>(i)]->GetNode(0)->Code(), u'a' + i % 26);
    for (KVLine* line : lines)
        delete line;
}
