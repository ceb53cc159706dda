// A table pasted from a document laid out under other layout settings fits its cells to the
// document it lands in; under the same settings it is left as it came.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVClipData.h"
#include "tables/PastedTableLayout.h"

namespace {
using namespace table_commands_test;

TEST(PastedTableLayout, TheClipsRecordedLayoutFlagsAreComparedWithTheDocuments)
{
    struct Case {
        DWORD clipA, clipB, documentFlags;
        bool differ;
    };
    CKivDoc document;
    for (const Case& c : {Case{0, 0, 0, false}, Case{0x40, 1, 0x41, false}, Case{0x40, 0, 0x41, true},
                          Case{0, 1, 0x01, false}, Case{0x40, 0, 0, true}, Case{0, 0, 0x02, false},
                          Case{0, 0, 0x40, true}}) {
        KVClipData clip;
        clip.m_layoutFlagA = c.clipA;
        clip.m_layoutFlagB = c.clipB;
        document.m_flags2 = c.documentFlags;
        EXPECT_EQ(PasteLayoutFlagsDiffer(clip, document), c.differ) << c.clipA << " " << c.clipB << " " << c.documentFlags;
    }
}

// How far the fitting grew the cells.
LONG g_grownBy = 0;

class PastedTableRelayout : public TableCommandDoc {
protected:
    void SetUp() override
    {
        TableCommandDoc::SetUp();
        g_grownBy = 0;
        // Under the document's settings every cell's text needs 700 twips.
        TableEditorServices().getCellTextHeight = [](CKivDoc*, KVPage*, KVFrame*, KVFrame*, BOOL) { return LONG(700); };
        TableEditorServices().moveCellEdge = [](CTableCell*, LONG, LONG dy, LONG) { g_grownBy += dy; };
    }
    LONG PastedAndLaidOut(DWORD clipFlagA)
    {
        KVClipData clip;
        clip.m_layoutFlagA = clipFlagA;
        KVSelectionSet selection;
        selection.AddTail(tableFrame);
        RelayoutPastedSelection(m_doc.get(), clip, &selection);
        selection.RemoveAll(FALSE);
        return g_grownBy;
    }
};

TEST_F(PastedTableRelayout, OtherLayoutFlagsFitTheCellsAgain)
{
    Open(Grid(2, 2));
    m_doc->m_flags2 &= ~0x41u;
    EXPECT_EQ(PastedAndLaidOut(0x40), 4 * 300) << "each of the four cells grows by 300";
}

TEST_F(PastedTableRelayout, TheSameLayoutFlagsLeaveTheTableAsItCame)
{
    Open(Grid(2, 2));
    m_doc->m_flags2 &= ~0x41u;
    EXPECT_EQ(PastedAndLaidOut(0), 0);
}

// Objects anchored in the pasted lines are found by their new numbers in the document.
TEST_F(PastedTableRelayout, ATableAnchoredInThePastedLinesIsFittedToo)
{
    Open(Grid(1, 1));
    m_doc->m_flags2 &= ~0x41u;
    KVFrameList* anchored = m_doc->GetAnchoredFrameList();
    m_doc->m_bodyFrames->Unlink(tableFrame);
    anchored->AddFrame(tableFrame, KVFrame::kNoOrder);
    KVLineList lines;
    lines.AddTail(docbuild::MakeLine({u"a\n"}));
    KVCharNode node{};
    node.kind = node_kind::kAnchor;
    node.value = tableFrame->m_frameNumber;
    lines.GetHead()->EnsureNodes().InsertAt(0, node);
    KVClipData clip;
    clip.m_layoutFlagB = 1;
    RelayoutPastedInlineFrames(m_doc.get(), clip, &lines);
    EXPECT_EQ(g_grownBy, 300);
    lines.DeleteAll();
}
}  // namespace
