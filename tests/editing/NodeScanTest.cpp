// The search's fast pass over a line's nodes lands on the first node carrying one of the codes
// or of a mark kind (anchor, field marker) wherever it stands in the vector-width blocks, with
// either width of vector, and on the end when there is none.
#include <gtest/gtest.h>

#include <vector>

#include "editing/NodeScan.h"

namespace {
struct SkipCase {
    int length;     // nodes of text of code 'a'
    int at;         // where the special node stands, -1 for none
    BYTE kind;      // its kind
    DWORD value;    // its value
    int from, to;   // the range scanned
    int expected;
};

TEST(SkipToCodeOrMark, LandsOnTheFirstCodeOrMark)
{
    constexpr WORD kWanted = 0xBB38;
    constexpr WORD kOther = u'A';
    for (auto [length, at, kind, value, from, to, expected] : std::initializer_list<SkipCase>{
             {12, -1, 0, 0, 0, 12, 12},                      // none: the end
             {12, 0, node_kind::kText, kWanted, 0, 12, 0},    // the first node
             {12, 5, node_kind::kText, kWanted, 0, 12, 5},    // inside a block of four
             {12, 10, node_kind::kText, kWanted, 0, 12, 10},  // in the tail after the blocks
             {12, 5, node_kind::kText, kWanted, 6, 12, 12},   // before the range start
             {12, 9, node_kind::kText, kWanted, 0, 9, 9},     // at the range end: not looked at
             {12, 7, node_kind::kAnchor, 4, 1, 12, 7},        // an anchor
             {12, 3, node_kind::kField, 0x20, 0, 12, 3},      // a field marker
             {12, 6, node_kind::kBookmark, 1, 0, 12, 12},     // other marks are passed
             {12, 6, node_kind::kText, kWanted | 0x10000u, 0, 12, 6},  // the high half is not the code
             {12, 6, node_kind::kText, DWORD{kWanted} << 16, 0, 12, 12},     // nor does the code stand there
             {3, 2, node_kind::kText, kWanted, 0, 3, 2},      // shorter than a block
             {12, 4, node_kind::kText, kOther, 0, 12, 4},     // the other code
             {40, 17, node_kind::kText, kOther, 1, 40, 17},   // in the second block of sixteen
             {40, 31, node_kind::kText, kWanted, 0, 40, 31},  // in its last register
             {40, 36, node_kind::kAnchor, 9, 0, 40, 36},      // after the blocks of sixteen
             {40, 22, node_kind::kField, 0x04, 3, 40, 22},
             {40, 13, node_kind::kText, 0, 0, 40, 40},        // code 0 is neither
         }) {
        std::vector<KVCharNode> nodes(static_cast<size_t>(length), KVCharNode{node_kind::kText, 0, 0, u'a'});
        if (at >= 0)
            nodes[static_cast<size_t>(at)] = KVCharNode{kind, 0, 0, value};
        EXPECT_EQ(SkipToCodeOrMark(nodes.data(), from, to, kWanted, kOther), expected)
            << length << " " << at << " " << int(kind) << " " << from << " " << to;
#if defined(MELVAR_NODE_SCAN_X86)
        EXPECT_EQ(node_scan::SkipSse2(nodes.data(), from, to, kWanted, kOther), expected)
            << length << " " << at << " " << int(kind) << " " << from << " " << to;
#endif
    }
}

// Only a node's kind and code count: its flags and attribute index never make it a hit, whatever
// their bytes hold.
TEST(SkipToCodeOrMark, PassesFlagsAndAttributesThatLookLikeHits)
{
    constexpr WORD kWanted = 0x0304;
    std::vector<KVCharNode> nodes(40, KVCharNode{node_kind::kText, node_kind::kAnchor, kWanted, u'a'});
    nodes[5].flags = node_kind::kField;
    nodes[6].attIndex = 0x0403;
    EXPECT_EQ(SkipToCodeOrMark(nodes.data(), 0, 40, kWanted), 40);
    nodes[29].value = DWORD{kWanted} | (DWORD{kWanted} << 16);
    EXPECT_EQ(SkipToCodeOrMark(nodes.data(), 0, 40, kWanted), 29);
#if defined(MELVAR_NODE_SCAN_X86)
    EXPECT_EQ(node_scan::SkipSse2(nodes.data(), 0, 40, kWanted, kWanted), 29);
#endif
}
}  // namespace
