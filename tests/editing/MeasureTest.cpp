/*
 * Checks the widths and heights a document works out for its text. Each test builds its own
 * document, so a changed flag or face does not carry over to the next. A helper makes the
 * attributes, which go into the measuring calls with the character's node and, where neighbours
 * matter, the node array and an index into it. Widths based on a cell are compared exactly, while
 * widths from a font are held to ranges or to each other. The last tests turn to runs of hanging
 * nodes and to nodes stored in a line.
 */
#include <gtest/gtest.h>

#include "docmodel/KFCache.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::TextLine;

constexpr WORD kHangul = 0xD55C;

// Wide and Latin fields get the same values, so a case does not depend on which of the two a
// character uses. A ratio of 0 measures like 100.
KVTextAtt Attribute(WORD size, WORD shape = 0, BYTE ratio = 0)
{
    KVTextAtt a;
    a.SetDefault();
    a.sizeWide = a.sizeLatin = size;
    a.shape = shape;
    a.widthWide = a.widthLatin = ratio;
    return a;
}

TEST(Measure, HangulInAFixedCellFaceTakesItsSize)
{
    Document d;
    // Face 0 becomes a fixed-cell double-byte face.
    d.doc.m_fonts->ElementAt(0).kindFlags |= 1;
    d.doc.m_fonts->ElementAt(0).styleClass &= ~1;
    const KVCharNode node{node_kind::kText, 0, 0, kHangul};
    struct Case {
        WORD size;
        WORD shape;
        BYTE ratio;
        int width;
    };
    // At size 200, shape 1 halves the cell to 100 and ratio 80 gives 200 * 80 / 100 = 160. Size 10
    // measures as if it were 20, and shape 2 then halves that to 10.
    for (auto [size, shape, ratio, width] : std::initializer_list<Case>{
             {200, 0, 0, 200}, {200, 1, 0, 100}, {200, 0, 80, 160}, {200, 0, 100, 200}, {10, 0, 0, 20}, {10, 2, 0, 10}}) {
        const KVTextAtt a = Attribute(size, shape, ratio);
        EXPECT_EQ(d.doc.MeasureChar(&a, kHangul, &node, nullptr, 0), width) << size << " " << shape << " " << ratio;
    }
    // Without a node every character of 160 and above takes its cell.
    const KVTextAtt a = Attribute(300);
    EXPECT_EQ(d.doc.MeasureChar(&a, 0x4E00, nullptr, nullptr, 0), 300);
}

TEST(Measure, ControlCharactersAndSpaces)
{
    Document d;
    // With this flag clear a space takes half its size, 200 / 2 = 100, and shape 0x10 halves it
    // again to 50.
    d.doc.m_flags &= ~0x1000000u;
    const KVTextAtt plain = Attribute(200);
    const KVTextAtt narrow = Attribute(200, 0x10);
    const KVCharNode space{node_kind::kText, 0, 0, 32};
    EXPECT_EQ(d.doc.MeasureChar(&plain, 9, &space, nullptr, 0), 0);
    EXPECT_EQ(d.doc.MeasureChar(&plain, 10, &space, nullptr, 0), 0);
    EXPECT_EQ(d.doc.MeasureChar(&plain, 12, &space, nullptr, 0), 100000);
    EXPECT_EQ(d.doc.MeasureChar(&plain, 32, &space, nullptr, 0), 100);
    EXPECT_EQ(d.doc.MeasureChar(&narrow, 32, &space, nullptr, 0), 50);
}

TEST(Measure, FontMeasuredSpacesFollowTheirNeighbours)
{
    Document d;
    d.doc.m_flags |= 0x1000000u;
    const KVTextAtt a = Attribute(200);
    KVCharNodeArray latin;
    for (WCHAR c : std::u16string(u"a b"))
        latin.Add(KVCharNode{node_kind::kText, 0, 0, c});
    KVCharNodeArray wide;
    for (WCHAR c : std::u16string(u"\uD55C \uAE00"))
        wide.Add(KVCharNode{node_kind::kText, 0, 0, c});
    const KVCharNode space{node_kind::kText, 0, 0, 32};
    // Index 1 is the space in both arrays, so only the characters beside it differ between the two
    // calls.
    const int betweenHangul = d.doc.MeasureChar(&a, 32, &space, &wide, 1);
    EXPECT_EQ(betweenHangul, 100);
    const int betweenLatin = d.doc.MeasureChar(&a, 32, &space, &latin, 1);
    EXPECT_GT(betweenLatin, 0);
    EXPECT_NE(betweenLatin, 100) << "measured in the Latin font";
    d.doc.m_flags2 |= 0x1;  // imported from HWP: every space in the font
    EXPECT_EQ(d.doc.MeasureChar(&a, 32, &space, &wide, 1), betweenLatin);
}

TEST(Measure, LatinCharactersComeFromTheFontAndScaleWithTheSize)
{
    Document d;
    const KVTextAtt small = Attribute(200);
    const KVTextAtt large = Attribute(400);
    const KVCharNode m{node_kind::kText, 0, 0, u'M'};
    const int w200 = d.doc.MeasureChar(&small, u'M', &m, nullptr, 0);
    const int w400 = d.doc.MeasureChar(&large, u'M', &m, nullptr, 0);
    EXPECT_GT(w200, 40);
    EXPECT_LT(w200, 400);
    // Doubling the size should double the width; the 8 units leave room for rounding in the font's
    // measurements.
    EXPECT_NEAR(w400, 2 * w200, 8);
    EXPECT_GT(d.doc.MeasureString(u"MM", 0, 200, 0, 0), 0);
    EXPECT_EQ(d.doc.MeasureString(u"", 0, 200, 0, 0), 0);
    EXPECT_EQ(d.doc.MeasureString(u" ", 0, 200, 0, 0), 100);
}

TEST(Measure, UiFacesAreAskedForUnderTheirPlainName)
{
    Document d;
    WCHAR* name = d.doc.m_fonts->ElementAt(0).logFont.lfFaceName;
    std::u16string ui = u"MS UI Gothic";
    std::copy(ui.begin(), ui.end(), name);
    // std::copy writes no terminator, and without this one the rest of the old name could follow.
    name[ui.size()] = 0;
    CFont* font = d.doc.GetFont(0, 200, 0, 0, 0);
    ASSERT_NE(font, nullptr);
    KVCachedFont* entry = d.doc.GetFontCache()->FindEntryByFont(font);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::u16string(entry->logFont.lfFaceName), u"MS Gothic");
}

TEST(Measure, HangingNodesAtALineEnd)
{
    Document d;
    struct Case {
        std::u16string text;
        int hanging;
    };
    // Counting starts at node 0 and stops at the first visible character or just after a line
    // feed, so the space behind the feed in the second case is left out.
    for (const auto& [text, hanging] : std::initializer_list<Case>{
             {u"  a", 2}, {u" \n ", 2}, {u"a ", 0}, {u"   ", 3}}) {
        KVCharNodeArray nodes;
        for (WCHAR c : text)
            nodes.Add(KVCharNode{node_kind::kText, 0, 0, c});
        EXPECT_EQ(d.doc.CountHangingNodes(d.Body(1), &nodes, 0, FALSE), hanging);
    }
}

TEST(Measure, NodeHeightsAndAnchors)
{
    Document d;
    KVTextAtt a = Attribute(240);
    // Different sizes show which one each node's height comes from: 240 for the Hangul, 180 for
    // the Latin letter.
    a.sizeLatin = 180;
    const WORD index = static_cast<WORD>(d.doc.m_textAtts->FindOrAdd(a));
    KVLine* line = d.Add(1, TextLine(u"\n"));
    line->m_pNodes->InsertAt(0, KVCharNode{node_kind::kText, 0, index, kHangul});
    line->m_pNodes->InsertAt(1, KVCharNode{node_kind::kText, 0, index, u'a'});
    line->m_pNodes->InsertAt(2, KVCharNode{node_kind::kAnchor, 0, 0, 9999});
    EXPECT_EQ(d.doc.GetNodeHeight(line, 0), 240);
    EXPECT_EQ(d.doc.GetNodeHeight(line, 1), 180);
    EXPECT_EQ(d.doc.GetNodeHeight(line, 2), 0);  // no such frame
    EXPECT_EQ(d.doc.MeasureNodeAt(line, 2), 0);
}

}  // namespace
