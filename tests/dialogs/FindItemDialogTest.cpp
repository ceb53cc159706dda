// The find item dialog driven by Qt events over a laid-out document: lines and footnotes by
// number, shapes in page order with the status line, bookmarks without the program's own, the
// failure message, and the kind remembered after Cancel.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/FindItemDialog.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/ui/ListBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using namespace page_dialog_test;
using layout_test::Layout;

constexpr UINT kKinds = 10046, kTarget = 10011, kNames = 10047, kStatus = 205, kGo = 1, kPrevious = 1001;

// The layout check holds its dialogs in unique_ptr. The empty PostNcDestroy keeps the object alive
// after its window is gone, so that the owner alone deletes it.
struct KeptDialog : CDlgFindItem {
    using CDlgFindItem::CDlgFindItem;
    void PostNcDestroy() override {}
};

struct FindItem : ::testing::Test {
    std::unique_ptr<Layout> l;
    void SetUp() override
    {
        EnsureUiApplication();
        l = std::make_unique<Layout>(20000, 40000);
        for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five"})
            l->AddParagraph(text);
        l->LayOut();
        SetActiveKivDoc(&l->doc);
        // The last kind is static and survives from one dialog to the next, so it is reset to keep
        // the tests independent of their order.
        CDlgFindItem::s_nLastKind = 0;
    }
    void TearDown() override
    {
        // The dialog closes first, while the document it was opened on still exists. The pointer
        // is null when a test has closed the dialog itself.
        if (CDlgFindItem::s_pOpen)
            CDlgFindItem::s_pOpen->DestroyWindow();
        SetActiveKivDoc(nullptr);
        // The context's selection goes before the pages that hold what it names.
        if (KVSelectionSet* selection = Op()->Selection())
            selection->RemoveAll(FALSE);
        // Op() reads through the layout, so the layout can go only after the selection has been
        // emptied.
        l.reset();
    }
    KVKivOp* Op() { return l->doc.m_kivOp.get(); }
    // Opens the dialog and picks a kind as a user would. SetCurSel only moves the choice, so the
    // LBN_SELCHANGE that makes the dialog react is sent separately.
    CDlgFindItem* Open(int kind)
    {
        CDlgFindItem* d = OpenFindItemDialog(Op(), nullptr);
        EXPECT_NE(d, nullptr);
        auto* list = dynamic_cast<CListBox*>(d->GetDlgItem(kKinds));
        list->SetCurSel(kind);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(kKinds, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
        return d;
    }
    // Counts from 1: Line(1) is the first line and Line(3) is two steps further. Past the end the
    // result is null.
    KVLine* Line(int n)
    {
        KVLine* line = l->First();
        for (int i = 1; line && i < n; ++i)
            line = GetNextLineInFlow(line);
        return line;
    }
    // The number of message boxes shown so far. Tests compare it before and after a click, so
    // earlier boxes do not disturb them.
    size_t Boxes() const { return l->boxes.boxes.size(); }
};

TEST_F(FindItem, ALineByNumberAndPastTheEnd)
{
    CDlgFindItem* d = Open(find_item::kLine);
    // The button's text follows the target field: with an empty field it steps to the next item,
    // and with a number it goes straight there and the previous button is disabled.
    EXPECT_EQ(TextOf(d, kGo), CString(u"다음"));
    Retype(d, kTarget, "3");
    EXPECT_EQ(TextOf(d, kGo), CString(u"찾아가기"));
    EXPECT_FALSE(Enabled(d, kPrevious));
    ClickItem(d, kGo);
    EXPECT_EQ(l->doc.GetCaret()->m_line, Line(3));
    EXPECT_EQ(TextOf(d, kStatus), CString(u"현재 3번째 줄 입니다."));
    const size_t boxes = Boxes();
    Retype(d, kTarget, "10");
    ClickItem(d, kGo);
    ASSERT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(l->boxes.boxes.back().text, CString(u"더 이상 찾을 항목이 없습니다."));
    EXPECT_EQ(l->boxes.boxes.back().caption, CString(u"항목 찾기"));
    EXPECT_EQ(l->doc.GetCaret()->m_line, Line(3));
    // Without a number: the line after the caret's, and back.
    Retype(d, kTarget, "");
    EXPECT_TRUE(Enabled(d, kPrevious));
    ClickItem(d, kGo);
    EXPECT_EQ(l->doc.GetCaret()->m_line, Line(4));
    ClickItem(d, kPrevious);
    ClickItem(d, kPrevious);
    EXPECT_EQ(l->doc.GetCaret()->m_line, Line(2));
    EXPECT_EQ(CDlgFindItem::s_pOpen, d);  // moves keep it open
}

TEST_F(FindItem, PreviousOnTheFirstPageFails)
{
    CDlgFindItem* d = Open(find_item::kPage);
    EXPECT_EQ(TextOf(d, kStatus), CString(u"현재 1번째 쪽 입니다."));
    const size_t boxes = Boxes();
    ClickItem(d, kPrevious);
    EXPECT_EQ(Boxes(), boxes + 1);
}

TEST_F(FindItem, AFootnoteNumberPastTheLastGoesToTheLast)
{
    KVLine* line = Line(2);
    // Puts footnote marks 1 to 3 at node positions 1 to 3, so a mark's number is also the caret
    // offset expected for it.
    for (DWORD n = 1; n <= 3; ++n)
        line->EnsureNodes().InsertAt(static_cast<int>(n), KVCharNode{node_kind::kNote, node_flag::kFootnoteAnchor, 0, n});
    // The nodes are inserted directly, so the line's footnote flag is set by hand to match them.
    line->m_flags[0] |= line_flag::kHasFootnote;
    CDlgFindItem* d = Open(find_item::kFootnoteMark);
    Retype(d, kTarget, "7");
    ClickItem(d, kGo);
    KVCaret* caret = l->doc.GetCaret();
    EXPECT_EQ(caret->m_line, line);
    // 7 is past the three marks and ends at the third without a failure, unlike a line number past
    // the end.
    EXPECT_EQ(caret->m_offset, 3);
    EXPECT_EQ(TextOf(d, kStatus), CString(u"현재 3번째 각주 입니다."));
    // Without a number the marks come one after another; one more fails.
    caret->SetPos(Line(1), 0, caret_mode::kCaret);
    Retype(d, kTarget, "");
    ClickItem(d, kGo);
    EXPECT_EQ(caret->m_offset, 1);
    ClickItem(d, kGo);
    ClickItem(d, kGo);
    EXPECT_EQ(caret->m_offset, 3);
    const size_t boxes = Boxes();
    ClickItem(d, kGo);
    EXPECT_EQ(Boxes(), boxes + 1);
}

TEST_F(FindItem, ShapesGoInPageOrderAndTheStatusNamesTheSelectedOne)
{
    KVPage* page = l->Page(1);
    if (!page->m_objectList)
        page->SetObjectFrameList(new KVFrameList);
    // Kept in the list out of order: the order is by the bottom edge.
    KVFrame* shapes[2];
    // shapes[0] ends at 3000 and shapes[1] at 1000, so number 2 in page order is shapes[0],
    // although it is first in the list.
    const LONG bottoms[2] = {3000, 1000};
    for (int i = 0; i < 2; ++i) {
        auto* f = new KVFrame;
        f->m_kind = frame_kind::kRectangle;
        f->m_rect = RECT{100, bottoms[i] - 500, 900, bottoms[i]};
        f->m_pPage = page;
        page->m_objectList->AddTail(f);
        shapes[i] = f;
    }
    CDlgFindItem* d = Open(find_item::kShape);
    Retype(d, kTarget, "2");
    ClickItem(d, kGo);
    KVSelectionSet* selection = Op()->Selection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetHeadObject(), shapes[0]);
    EXPECT_EQ(TextOf(d, kStatus), CString(u"현재 2번째 도형 입니다."));
    Retype(d, kTarget, "");
    // With the target empty, a step starts from the selected shape: from number 2 back to 1, then
    // forward to 2 again.
    ClickItem(d, kPrevious);
    EXPECT_EQ(selection->GetHeadObject(), shapes[1]);
    ClickItem(d, kGo);
    EXPECT_EQ(selection->GetHeadObject(), shapes[0]);
    const size_t boxes = Boxes();
    ClickItem(d, kGo);  // on the last one
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(selection->GetHeadObject(), shapes[0]);
}

TEST_F(FindItem, BookmarksListWithoutTheProgramsOwnAndTheKindIsRemembered)
{
    KVBkMkArray* bookmarks = l->doc.m_typesetInfo ? l->doc.m_typesetInfo->m_bookmarks : nullptr;
    ASSERT_NE(bookmarks, nullptr);
    bookmarks->AddNew(u"zeta");
    bookmarks->AddNew(u"_hidden");
    bookmarks->AddNew(u"alpha");
    CDlgFindItem* d = Open(find_item::kBookmark);
    auto* names = dynamic_cast<CListBox*>(d->GetDlgItem(kNames));
    // Of the three names, the one with a leading underscore is left out and the other two are
    // sorted, so alpha comes before zeta.
    ASSERT_EQ(names->GetCount(), 2);
    CString first;
    names->GetText(0, first);
    EXPECT_EQ(first, CString(u"alpha"));
    // The first name is already in the target field, so the buttons behave as they do after a
    // number has been typed.
    EXPECT_EQ(TextOf(d, kTarget), CString(u"alpha"));
    EXPECT_EQ(TextOf(d, kGo), CString(u"찾아가기"));
    EXPECT_FALSE(Enabled(d, kPrevious));
    // Id 2 is IDCANCEL. Closing the dialog clears s_pOpen but keeps the kind for the next one.
    ClickItem(d, 2);
    EXPECT_EQ(CDlgFindItem::s_pOpen, nullptr);
    // Opened directly rather than through Open, which would choose a kind and hide whether the old
    // one was remembered.
    CDlgFindItem* again = OpenFindItemDialog(Op(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_nKind, find_item::kBookmark);
    // The command again only brings the open one forward.
    EXPECT_EQ(OpenFindItemDialog(Op(), nullptr), again);
}

TEST_F(FindItem, ControlsLieInsideTheDialogInBothLayouts)
{
    ExpectLayouts([this] { return std::make_unique<KeptDialog>(Op(), nullptr); },
                  {10046, 461, 201, 10011, 203, 205, 1, 1001, 2}, "find-item");
}

}  // namespace
