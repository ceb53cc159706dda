// Page copy and paste: copied pages pasted before or after a page, within a document or into
// another one, any number of times; the seams end with page breaks, the pasted frames get new
// numbers, and the paste is undone and redone as one step.
#include <gtest/gtest.h>

#include <set>

#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "editing/PageClip.h"
#include "tests/editing/FootnoteAnchors.h"
#include "tests/editing/PageTestSupport.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

// Pages holding "a", "b", "c", ...: one paragraph each, every page but the last ending in a
// page break.
struct Pages : Document {
    explicit Pages(int n, char16_t first = u'a') : Document(n)
    {
        for (int p = 1; p <= n; ++p)
            Add(p, TextLine(std::u16string(1, static_cast<char16_t>(first + p - 1)) + u"\n"));
        for (int p = 1; p < n; ++p)
            Lines(p)->GetTail()->m_pNodes->GetAt(1).flags = node_flag::kPageBreak;
        doc.GetCaret()->SetPos(Lines(1)->GetHead(), 0, caret_mode::kCaret);
        doc.GetCaret()->m_context = doc.m_kivOp.get();
    }
    ~Pages() { g_systemEnv.m_pageClipData.reset(); }
    // Each page's text, a page break written as '^', a paragraph end as '|'.
    std::vector<std::u16string> PageTexts() const
    {
        std::vector<std::u16string> texts;
        for (int p = 1; p <= doc.GetPageCount(); ++p) {
            std::u16string t;
            for (KVFrame* f = Page(p)->m_bodyList->GetHead(); f; f = Page(p)->m_bodyList->GetNext(f))
                for (KVLine* l = f->GetLineList() ? f->GetLineList()->GetHead() : nullptr; l;
                     l = f->GetLineList()->GetNext(l))
                    for (int i = 0; i < l->GetNodeCount(); ++i) {
                        const KVCharNode* node = l->GetNode(i);
                        t.push_back(node->IsPageBreak() ? u'^' : node->IsLineFeed() ? u'|'
                                                                                    : static_cast<char16_t>(node->Code()));
                    }
            texts.push_back(t);
        }
        return texts;
    }
    KVUndoManager* Undo() { return doc.GetUndoManager(); }
};

using Texts = std::vector<std::u16string>;

std::set<DWORD> BodyFrameNumbers(const Pages& d)
{
    std::set<DWORD> numbers;
    for (int p = 1; p <= d.doc.GetPageCount(); ++p)
        for (KVFrame* f = d.Page(p)->m_bodyList->GetHead(); f; f = d.Page(p)->m_bodyList->GetNext(f))
            numbers.insert(f->m_frameNumber);
    return numbers;
}

TEST(PageClip, PagesPastedBeforeTheFirstComeFirstEachEndingInAPageBreak)
{
    Pages d(3);
    CopyPageToClipData(&d.doc, 2, 3);
    ASSERT_NE(g_systemEnv.m_pageClipData, nullptr);
    EXPECT_EQ(g_systemEnv.m_pageClipData->m_kind, clip_kind::kPages);
    EXPECT_EQ(g_systemEnv.m_pageClipData->m_pageCount, 2);
    ASSERT_EQ(PastePageFromClipData(&d.doc, 1, TRUE), 2);
    EXPECT_EQ(d.PageTexts(), (Texts{u"b^", u"c^", u"a^", u"b^", u"c|"}));
    EXPECT_EQ(BodyFrameNumbers(d).size(), 5u) << "the pasted body frames have numbers of their own";
}

TEST(PageClip, PastedAfterTheLastPageTheDocumentStillEndsWithoutAPageBreak)
{
    Pages d(2);
    CopyPageToClipData(&d.doc, 1, 1);
    ASSERT_EQ(PastePageFromClipData(&d.doc, 2, FALSE), 1);
    EXPECT_EQ(d.PageTexts(), (Texts{u"a^", u"b^", u"a|"}));
}

TEST(PageClip, ThePasteIsOneUndoStepAndRedoPutsTheSamePagesBack)
{
    Pages d(2);
    CopyPageToClipData(&d.doc, 1, 2);
    ASSERT_EQ(PastePageFromClipData(&d.doc, 2, FALSE), 2);
    ASSERT_EQ(d.PageTexts(), (Texts{u"a^", u"b^", u"a^", u"b|"}));
    KVPage* third = d.Page(3);
    ASSERT_TRUE(d.Undo()->CanUndo());
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(d.PageTexts(), (Texts{u"a^", u"b|"})) << "the page break put before the pasted pages goes too";
    ASSERT_EQ(d.Undo()->Redo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(d.PageTexts(), (Texts{u"a^", u"b^", u"a^", u"b|"}));
    EXPECT_EQ(d.Page(3), third);
}

TEST(PageClip, TheSameClipPastedTwiceGivesTwoSetsOfFramesWithDistinctNumbers)
{
    Pages d(1);
    CopyPageToClipData(&d.doc, 1, 1);
    ASSERT_EQ(PastePageFromClipData(&d.doc, 1, FALSE), 1);
    ASSERT_EQ(PastePageFromClipData(&d.doc, 2, FALSE), 1);
    EXPECT_EQ(d.PageTexts(), (Texts{u"a^", u"a^", u"a|"}));
    EXPECT_EQ(BodyFrameNumbers(d).size(), 3u);
}

TEST(PageClip, PagesCopiedFromOneDocumentPasteIntoAnotherWithTheirAttributes)
{
    Pages source(1);
    KVTextAtt bold = source.doc.m_textAtts->GetAttOrDefault(0);
    bold.sizeWide = static_cast<WORD>(bold.sizeWide + 200);
    const WORD boldIndex = static_cast<WORD>(source.doc.m_textAtts->FindOrAdd(bold));
    source.Lines(1)->GetHead()->m_pNodes->GetAt(0).attIndex = boldIndex;
    CopyPageToClipData(&source.doc, 1, 1);
    Pages target(1, u'x');
    ASSERT_EQ(PastePageFromClipData(&target.doc, 1, TRUE), 1);
    EXPECT_EQ(target.PageTexts(), (Texts{u"a^", u"x|"}));
    const KVCharNode* pasted = target.Lines(1)->GetHead()->GetNode(0);
    EXPECT_EQ(target.doc.m_textAtts->GetAttOrDefault(pasted->attIndex).sizeWide, bold.sizeWide);
}

TEST(PageClip, NothingIsPastedWithoutAPageClipOrOutsideThePages)
{
    Pages d(1);
    EXPECT_EQ(PastePageFromClipData(&d.doc, 1, TRUE), 0);
    CopyPageToClipData(&d.doc, 1, 1);
    EXPECT_EQ(PastePageFromClipData(&d.doc, 2, TRUE), 0);
    EXPECT_EQ(PastePageFromClipData(nullptr, 1, TRUE), 0);
    EXPECT_EQ(d.doc.GetPageCount(), 1);
    CopyPageToClipData(&d.doc, 3, 4);
    ASSERT_NE(g_systemEnv.m_pageClipData, nullptr);
    EXPECT_EQ(g_systemEnv.m_pageClipData->m_pageCount, 0) << "a missing page ends the copy";
}

}  // namespace

TEST(PageClip, APagePastedBeforeTheFirstNumbersItsFootnotesFromOneAndMovesTheOthersUp)
{
    layout_test::Layout l(9000, 12000);
    KVLine* line = l.AddParagraph(u"abc");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    caret->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(l.doc.m_kivOp->InsertFootnote(), 1);
    KVLine* own = l.doc.FindNoteText(1, 1);
    ASSERT_NE(own, nullptr);
    CopyPageToClipData(&l.doc, 1, 1);
    ASSERT_EQ(PastePageFromClipData(&l.doc, 1, TRUE), 1);
    g_systemEnv.m_pageClipData.reset();
    EXPECT_EQ(l.doc.GetPageCount(), 2);
    EXPECT_EQ(l.doc.GetFootnoteCount(), 2);
    EXPECT_EQ(own->m_noteNumber, 2) << "the document's note comes after the pasted page's";
    EXPECT_EQ(FootnoteAnchorNumbers(l.doc.GetFirstTextLine()), (std::vector<int>{1, 2}));
    KVLine* pasted = l.doc.FindNoteText(1, 1);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetPage(), l.Page(1));
    ASSERT_EQ(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()), 1);
    EXPECT_EQ(l.doc.GetPageCount(), 1);
    EXPECT_EQ(l.doc.GetFootnoteCount(), 1);
    EXPECT_EQ(own->m_noteNumber, 1);
    EXPECT_EQ(FootnoteAnchorNumbers(l.doc.GetFirstTextLine()), (std::vector<int>{1}));
}

// The page clip outlives the document it was copied from: nothing in it names that document's
// pages. A copied table's cells named the page they were copied from, and a paste into another
// document after the first was closed painted from the freed page (found by the random-use run).
TEST(PageClip, ACopiedTablesCellsNameNoPageOfTheDocumentCopiedFrom)
{
    layout_test::Layout source(9000, 12000);
    table_layout_test::AddTableParagraph(source, 2, 2, 400);
    source.LayOut();
    CopyPageToClipData(&source.doc, 1, 1);
    const KVClipData* clip = g_systemEnv.m_pageClipData.get();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->m_pInlineObjects, nullptr);
    std::set<const KVPage*> sourcePages;
    for (int p = 1; p <= source.doc.GetPageCount(); ++p)
        sourcePages.insert(source.Page(p));
    int cells = 0;
    for (KVFrame* f = clip->m_pInlineObjects->GetHead(); f; f = clip->m_pInlineObjects->GetNext(f)) {
        const CTable* table = GetFrameTable(f);
        if (!table)
            continue;
        EXPECT_EQ(sourcePages.count(f->m_pPage), 0u);
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                ASSERT_NE(cell->m_pFrame, nullptr);
                EXPECT_EQ(sourcePages.count(cell->m_pFrame->m_pPage), 0u);
                ++cells;
            }
    }
    EXPECT_EQ(cells, 4);
    g_systemEnv.m_pageClipData.reset();
}

namespace {

// A group of two rectangles on the page, the first of them a group of its own.
KVFrame* NewNestedGroup(CKivDoc& doc, KVPage* page)
{
    auto rectangle = [&doc](LONG left) {
        KVFrame* f = doc.NewFrame(frame_kind::kRectangle);
        f->SetRect(RECT{left, 1000, left + 500, 1500}, TRUE);
        return f;
    };
    KVFrame* inner = doc.NewFrame(frame_kind::kGroup);
    inner->GetMemberList()->AddTail(rectangle(1000));
    inner->SetRect(RECT{1000, 1000, 1500, 1500}, TRUE);
    KVFrame* group = doc.NewFrame(frame_kind::kGroup);
    group->GetMemberList()->AddTail(inner);
    group->GetMemberList()->AddTail(rectangle(2000));
    group->SetRect(RECT{1000, 1000, 2500, 1500}, TRUE);
    group->SetPage(page, 5);
    return group;
}

// The pages the members of the groups of the list stand on, at every depth.
void CollectMemberPages(const KVFrameList* list, std::vector<const KVPage*>& pages, bool members = false)
{
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
        if (members)
            pages.push_back(f->m_pPage);
        CollectMemberPages(f->GetMemberList(), pages, true);
    }
}

}  // namespace

// A group's members stand on the group's page in the clip and where the group is pasted: copied,
// they kept the page they were copied from, so that after the document copied from was closed,
// a group pasted from the clip and dragged, or saved, read the freed page (the random-use runs of
// seeds 6363 and 2222).
TEST(PageClip, ACopiedGroupsMembersStandOnTheGroupsPageInTheClipAndWherePasted)
{
    Pages source(1);
    source.doc.m_bodyFrames->AddTail(NewNestedGroup(source.doc, source.Page(1)));  // floating
    source.Page(1)->m_objectList->AddTail(NewNestedGroup(source.doc, source.Page(1)));
    CopyPageToClipData(&source.doc, 1, 1);
    const KVClipData* clip = g_systemEnv.m_pageClipData.get();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->m_pInlineObjects, nullptr);
    ASSERT_EQ(clip->m_pages->GetSize(), 1);
    const KVPage* clipPage = clip->m_pages->GetAt(0);
    std::vector<const KVPage*> inClip;
    CollectMemberPages(clip->m_pInlineObjects.get(), inClip);
    CollectMemberPages(clipPage->m_objectList, inClip);
    EXPECT_EQ(inClip, std::vector<const KVPage*>(6, clipPage));

    Pages target(1, u'x');
    ASSERT_EQ(PastePageFromClipData(&target.doc, 1, TRUE), 1);
    const KVPage* pasted = target.Page(1);
    std::vector<const KVPage*> inTarget;
    CollectMemberPages(target.doc.m_bodyFrames.get(), inTarget);
    CollectMemberPages(pasted->m_objectList, inTarget);
    EXPECT_EQ(inTarget, std::vector<const KVPage*>(6, pasted));
}
