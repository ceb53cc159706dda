// The keep rules move a paragraph's lines on into the next holder and lay them out there. When
// that holder is wider, the moved lines take in the text of the lines after them, and the lines
// left empty go: the line the layout started from, or the one it ended at, among them. The layout
// that ran the rules goes on from what is still there.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "docmodel/KVTypesetInfo.h"
#include "layout/NoteNumbering.h"
#include "tests/layout/FootnoteNumbers.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Footnotes;
using layout_test::Layout;

enum class Keeps { kWholeDocument, kParagraphProtect };
enum class Entry { kLayoutOnDemand, kReflowFrom, kRelayoutAfterEdit };

struct WiderHolderCase {
    const char* name;
    std::u16string paragraph;  // ten characters take a line of page 1
    Keeps keeps;
    Entry entry;
    bool fromLastLine;       // the layout starts at the paragraph's last line, else at its first
    bool stopAtStart;        // the reflow may stop right after its start line
    bool footnotesPerPage;   // footnotes numbered page by page, one on page 1, one in the paragraph
};

// A one-line paragraph, then the case's paragraph, and one-line paragraphs put in between until
// the paragraph's last line begins page 2 and the lines before it end page 1. Then page 2 is made
// three times as wide, so that the whole paragraph fits in one of its lines.
void BuildSplitParagraph(Layout& t, const WiderHolderCase& c)
{
    KVParaAtt protect;
    protect.spacingKind = 0x08;
    const WORD paragraph = c.keeps == Keeps::kParagraphProtect ? t.Para(protect) : 0;
    KVLine* filler = t.AddParagraph(u"aaaaa");
    KVLine* split = t.AddParagraph(c.paragraph, paragraph);
    t.LayOut();
    if (c.footnotesPerPage) {
        t.doc.m_typesetInfo->m_footnote->m_placement = 0;
        for (KVLine* line : {filler, split}) {
            t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
            ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
            t.LayOut();
        }
    }
    for (int i = 0; i < 10 && t.Pages() == 1; ++i) {
        KVLine* more = t.AddParagraph(u"cccccccccc");
        more->m_pOwner->Unlink(more);
        filler->m_pOwner->InsertAfter(filler, more);
        filler = more;
        t.LayOut();
    }
    ASSERT_EQ(split->GetPage(), t.Page(1));
    Layout::Resize(t.Body(2), 3000, 2000);
    if (c.keeps == Keeps::kWholeDocument)
        t.doc.m_flags |= layout_flags::kOrphanProtection;
    else
        t.doc.m_flags2 |= layout_flags::kParagraphKeeps;
}

// The text characters of a line, its paragraph end as '|'.
std::u16string TextOf(const KVLine* line)
{
    std::u16string text;
    for (int i = 0; line && i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->kind == node_kind::kText)
            text.push_back(line->GetNode(i)->Code() == 10 ? u'|' : static_cast<char16_t>(line->GetNode(i)->Code()));
    return text;
}

}  // namespace

TEST(KeepRulesIntoAWiderHolder, TheLayoutGoesOnFromTheLinesLeft)
{
    const std::u16string twoLines = u"bbbbbbbbbbbbb";
    const std::u16string threeLines = u"bbbbbbbbbbbbbbbbbbbbbbb";
    for (const WiderHolderCase& c : std::vector<WiderHolderCase>{
             {"a widow at the top of the page laid out on demand", twoLines, Keeps::kWholeDocument,
              Entry::kLayoutOnDemand, true, false, false},
             {"a widow reflowed with footnotes numbered per page", twoLines, Keeps::kWholeDocument,
              Entry::kReflowFrom, true, false, true},
             {"an orphan reflowed alone, each paragraph keeping its lines", twoLines, Keeps::kParagraphProtect,
              Entry::kReflowFrom, false, true, false},
             {"a widow edited, laid out from the line before it and shown", threeLines, Keeps::kWholeDocument,
              Entry::kRelayoutAfterEdit, true, false, false},
         }) {
        SCOPED_TRACE(c.name);
        Layout t(1000, 2000);
        BuildSplitParagraph(t, c);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(t.Pages(), 2);
        KVLine* last = t.Body(2)->GetFirstLine();
        KVLine* first = GetParagraphFirstLine(last);
        ASSERT_EQ(first->m_pOwner->m_pOwnerFrame, t.Body(1));
        ASSERT_EQ(GetPrevLineInFlow(last)->m_pOwner->m_pOwnerFrame, t.Body(1));
        std::u16string text;
        for (KVLine* l = first; l; l = l == last ? nullptr : GetNextLineInFlow(l))
            text += TextOf(l);
        ASSERT_EQ(text, c.paragraph + u"|");

        KVLine* start = c.fromLastLine ? last : first;
        start->MarkForLayout();
        if (c.entry == Entry::kLayoutOnDemand) {
            t.doc.m_pendingLayoutPage = 2;
            t.doc.m_kivOp->ReflowToPage(t.Pages(), FALSE);
            EXPECT_EQ(t.doc.m_pendingLayoutPage, 0);
        } else if (c.entry == Entry::kRelayoutAfterEdit) {
            t.doc.RelayoutAfterEdit(start, start, 0, 0, t.doc.m_kivOp.get());
        } else {
            KVLine* stopped = t.doc.ReflowFrom(start, c.stopAtStart ? start : nullptr, TRUE);
            // The line it names is one the layout left.
            if (stopped) {
                EXPECT_NE(stopped->m_pOwner, nullptr);
            }
        }
        if (c.footnotesPerPage) {
            // The paragraph's note is the first of page 2 now.
            EXPECT_EQ(Footnotes(t), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 1, 1}}));
        }
        // The paragraph went on to page 2, where it takes one line.
        EXPECT_EQ(TextOf(t.Body(1)->GetLastLine()), u"cccccccccc|");
        EXPECT_EQ(TextOf(t.Body(2)->GetFirstLine()), c.paragraph + u"|");
        EXPECT_EQ(t.Body(2)->GetLineList()->GetNext(t.Body(2)->GetFirstLine()), nullptr);
    }
}
