// Typing where the parts of a table cut across pages meet: nothing may stand between two parts,
// so every key there is refused with one message and the text stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "platform/ui/Keyboard.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {
using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

// A table of 40 rows 200 high on pages 3000 high, between two paragraphs: three parts.
struct SplitTable {
    Layout l{6000, 3000};
    KVCaret* caret = nullptr;
    std::vector<KVFrame*> parts;
    SplitTable()
    {
        l.AddParagraph(u"ab");
        KVFrame* table = AddTableParagraph(l, 2, 40, 200);
        l.AddParagraph(u"cd");
        l.LayOut();
        parts = PartsOf(l, table);
        caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
    }
    std::vector<std::u16string> Texts() const { return l.Texts(); }
};

CString Refusal()
{
    CString text;
    text.LoadString(21805);
    return text;
}

TEST(TypingBetweenTableParts, EveryKeyBetweenTwoPartsIsRefusedWithOneMessage)
{
    struct Place {
        const char* what;
        int part;  // the part whose anchor line holds the caret
        bool atEnd;  // at that line's end, else at its start
    };
    for (const Place& place : {Place{"after the first part", 0, true}, Place{"before the second part", 1, false},
                               Place{"after the second part", 1, true}, Place{"before the last part", 2, false}}) {
        for (UINT key : {UINT{'x'}, UINT{0xD55C}, UINT{10}, UINT{9}}) {
            SplitTable t;
            ASSERT_EQ(t.parts.size(), 3u) << place.what;
            KVLine* line = t.parts[place.part]->m_pAnchorLine;
            ASSERT_NE(line, nullptr) << place.what;
            const int offset = place.atEnd ? line->GetNodeCount() : 0;
            ASSERT_EQ(line->GetNode(place.atEnd ? offset - 1 : 0)->kind, node_kind::kAnchor) << place.what;
            t.caret->SetPos(line, offset, caret_mode::kCaret, TRUE);
            const auto before = t.Texts();
            const BOOL modified = t.l.doc.IsModified();
            t.l.boxes.boxes.clear();
            EXPECT_EQ(t.caret->InsertTextRun(key, 1, TRUE), 0) << place.what << " key " << key;
            EXPECT_EQ(t.Texts(), before) << place.what << " key " << key;
            ASSERT_EQ(t.l.boxes.boxes.size(), 1u) << place.what << " key " << key;
            EXPECT_EQ(t.l.boxes.boxes[0].text, Refusal()) << place.what;
            EXPECT_EQ(t.l.doc.IsModified(), modified) << place.what;
        }
    }
}

TEST(TypingBetweenTableParts, TypingBeforeTheFirstPartAndAfterTheLastIsAllowed)
{
    struct Place {
        const char* what;
        bool first;
    };
    for (const Place& place : {Place{"before the first part", true}, Place{"after the last part", false}}) {
        SplitTable t;
        ASSERT_EQ(t.parts.size(), 3u);
        KVLine* line = place.first ? t.parts.front()->m_pAnchorLine : t.parts.back()->m_pAnchorLine;
        // Before the first anchor, or after the last one (before its paragraph end).
        const int offset = place.first ? t.parts.front()->m_anchorIndex : t.parts.back()->m_anchorIndex + 1;
        t.caret->SetPos(line, offset, caret_mode::kCaret, TRUE);
        t.l.boxes.boxes.clear();
        EXPECT_EQ(t.caret->InsertTextRun('x', 1, TRUE), 1) << place.what;
        EXPECT_TRUE(t.l.boxes.boxes.empty()) << place.what;
        std::u16string all;
        for (const auto& text : t.Texts())
            all += text;
        EXPECT_NE(all.find(u'x'), std::u16string::npos) << place.what;
    }
}

// A block extended to the end of a page whose last line holds the first part: its moving end goes
// past every part, to the line after them on the last part's page, so that the block never ends
// between two parts (typed over, such a block took a later part without the first).
TEST(TypingBetweenTableParts, ABlockExtendedToThePageEndGoesPastTheParts)
{
    SplitTable t;
    ASSERT_EQ(t.parts.size(), 3u);
    KVLine* firstPartLine = t.parts.front()->m_pAnchorLine;
    KVLine* after = t.l.doc.SkipTablePartLinesFrom(firstPartLine);
    ASSERT_NE(after, nullptr);
    ASSERT_GT(after->GetNodeCount(), 0);
    EXPECT_EQ(after->GetNode(0)->Code(), u'c');
    EXPECT_EQ(t.l.doc.SkipTablePartLinesFrom(after), after) << "a line without parts is its own answer";

    t.caret->SetPos(firstPartLine, 0, caret_mode::kCaret, TRUE);
    t.caret->MoveByKey(VK_NEXT);
    EXPECT_EQ(t.caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(t.caret->m_line, after);
    EXPECT_EQ(t.caret->m_offset, 1);
    EXPECT_FALSE(t.l.doc.IsBetweenTableParts(t.caret->m_line, t.caret->m_offset));
}

}  // namespace
