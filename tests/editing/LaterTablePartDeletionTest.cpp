// A later part of a table cut across pages goes only with the parts before it: taken alone, its
// rows and the lower pieces of its cut cells would go, and the cells above be left without the
// rest of their text, which a saved file then lacked (random use, seeds 7550 and 7570, an imported
// Word table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {
using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

// Ctrl+Backspace and Ctrl+Delete take a word; an object in the text is no part of one. Next to the
// caret, the object goes as Backspace and Delete take it: selected first.
TEST(LaterTablePartDeletion, AWordDeletionBesideALaterPartLeavesTheTableWhole)
{
    struct Case {
        const char* what;
        bool backward;
    };
    for (const Case c : {Case{"Ctrl+Backspace after the part", true}, Case{"Ctrl+Delete before it", false}}) {
        SCOPED_TRACE(c.what);
        Layout l{6000, 3000};
        l.AddParagraph(u"ab");
        KVFrame* table = AddTableParagraph(l, 2, 40, 200);
        l.AddParagraph(u"cd");
        l.LayOut();
        const std::vector<KVFrame*> parts = PartsOf(l, table);
        ASSERT_GE(parts.size(), 2u);
        KVLine* line = parts[1]->m_pAnchorLine;
        ASSERT_NE(line, nullptr);
        int at = 0;
        while (at < line->GetNodeCount() && !line->GetNode(at)->IsObjectAnchor())
            ++at;
        ASSERT_LT(at, line->GetNodeCount());
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetPos(line, c.backward ? at + 1 : at, caret_mode::kCaret);
        if (c.backward)
            caret->DeletePrevWord();
        else
            caret->DeleteNextWord();
        l.LayOut();
        EXPECT_EQ(PartsOf(l, table).size(), parts.size()) << "the table kept its parts";
    }
}

// A block from a later part's line into the text after the table starts after the table's last
// part: the text goes, the table stays whole; typed over, the typing goes after the table.
TEST(LaterTablePartDeletion, ABlockStartingAtALaterPartTakesOnlyTheTextAfterTheTable)
{
    for (bool typedOver : {false, true}) {
        SCOPED_TRACE(typedOver ? "typed over" : "deleted");
        Layout l{6000, 3000};
        l.AddParagraph(u"ab");
        KVFrame* table = AddTableParagraph(l, 2, 40, 200);
        KVLine* after = l.AddParagraph(u"cd");
        l.LayOut();
        const std::vector<KVFrame*> parts = PartsOf(l, table);
        ASSERT_GE(parts.size(), 2u);
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetAnchor(parts[1]->m_pAnchorLine, 0);
        caret->SetPos(after, 1, caret_mode::kBlock);
        if (typedOver)
            ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
        else
            ASSERT_EQ(caret->DeleteBlock(TRUE), 1);
        l.LayOut();
        EXPECT_EQ(PartsOf(l, table).size(), parts.size()) << "the table kept its parts";
        const std::vector<std::u16string> texts = l.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), typedOver ? u"xd|" : u"d|") << "the text after the table went";
    }
}

}  // namespace
