// Ctrl+Backspace and Ctrl+Delete take a word; an object in the text is no part of one. Next to
// the caret, the object goes as Backspace and Delete take it: selected first. Before, the word's
// block took a later part of a table cut across pages on its own, with the pieces of the cells cut
// there, and the cells of the part before were left without the end of their text (random use,
// seed 7570, an imported Word table).
#include <gtest/gtest.h>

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

TEST(WordDeletionAtAnObject, ALaterTablePartBesideTheCaretStaysWithItsTable)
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

}  // namespace
