/*
 * Scripts the copy, delete, add, paste and go-to page dialogs as a user would work them, retyping
 * edits, clicking items and pressing spins. A test fills a dialog's members, gives RunWith a
 * script that must end the dialog through item 1 (IDOK) or 2 (IDCANCEL), and then reads the
 * members back. The copy, add and paste dialogs correct a number as it is typed, whereas the
 * delete dialog judges the range on OK. The last test checks the layouts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/PageRangeDialogs.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class PageRangeDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};


// The radio is worked out from the two edits, and the edits from the radio. With page 4 current
// out of 12, 4..4 checks 10051, 4..7 checks 10053 and 1..12 checks 10052; clicking 10051 or 10052
// writes 4..4 or 1..12 back.
TEST_F(PageRangeDialogs, CopyRadioFollowsTheTypedRange)
{
    CDlgCopyPage d;
    d.m_nLastPage = 12;
    d.m_nCurrentPage = d.m_nStart = d.m_nEnd = 4;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_TRUE(Checked(&d, 10051));
                  Retype(&d, 10012, "7");
                  EXPECT_TRUE(Checked(&d, 10053));
                  Retype(&d, 10011, "1");
                  Retype(&d, 10012, "30");  // above the last page: the last page
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"12"));
                  EXPECT_TRUE(Checked(&d, 10052));
                  ClickItem(&d, 10051);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"4"));
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"4"));
                  ClickItem(&d, 10052);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"12"));
                  // Leaves 3..12, neither the current page nor the whole document, so m_nRange
                  // ends as 2, the place of 10053 counted from 10051.
                  Retype(&d, 10011, "3");
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nStart, 3);
    EXPECT_EQ(d.m_nEnd, 12);
    EXPECT_EQ(d.m_nRange, 2);
}

TEST_F(PageRangeDialogs, CopyInAOnePageDocumentKeepsItsRadio)
{
    // No member is set, so the dialog runs on its constructor's values. In a document of one page
    // 1..1 fits more than one radio, so typing 1 must not take the check away from the 10053 just
    // clicked.
    CDlgCopyPage d;
    ASSERT_EQ(RunWith(d, [&] {
                  ClickItem(&d, 10053);
                  Retype(&d, 10011, "1");
                  EXPECT_TRUE(Checked(&d, 10053));
                  ClickItem(&d, 2);
              }),
              IDCANCEL);
}

// Spin 1003 moves the start and 1004 the end, and the start may not pass the end. From 2..2, start
// up gives 3..3; end down twice gives 2..2, then 1..1; end up gives 1..2.
TEST_F(PageRangeDialogs, CopySpinsPushTheOtherEndOfTheRange)
{
    CDlgCopyPage d;
    d.m_nLastPage = 5;
    d.m_nCurrentPage = d.m_nStart = d.m_nEnd = 2;
    ASSERT_EQ(RunWith(d, [&] {
                  PressSpin(&d, 1003, true);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"3"));
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"3"));
                  PressSpin(&d, 1004, false);
                  PressSpin(&d, 1004, false);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"1"));
                  PressSpin(&d, 1004, true);  // up on the end leaves the start
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nStart, 1);
    EXPECT_EQ(d.m_nEnd, 2);
}

struct DeleteCase {
    LONG pages;
    const char* start;
    const char* end;
    const char16_t* message;  // nullptr: the dialog ends with OK
};

// Typed values are not corrected here: 7 in a document of six pages stays until OK refuses it with
// a message. The refusals cover the whole document (1..6 of 6), a page past the end, a number
// outside 1 to 32767 and a start after the end (5..3).
TEST_F(PageRangeDialogs, DeleteChecksTheRangeOnOk)
{
    for (auto [pages, start, end, message] : std::initializer_list<DeleteCase>{
             {1, "1", "1", u"문서 내의 모든 쪽을 지울 수는 없습니다."},
             {6, "1", "6", u"문서 내의 모든 쪽을 지울 수는 없습니다."},
             {6, "2", "7", u"지정한 쪽이 문서 내에 존재하지 않습니다."},
             {6, "0", "3", u"1에서 32767 사이의 정수를 입력하십시오."},
             {6, "3", "9", u"지정한 쪽이 문서 내에 존재하지 않습니다."},
             {6, "5", "3", u"범위가 잘못되어 있습니다."},
             {6, "2", "6", nullptr}}) {
        RecordingMessageBoxPresenter boxes;
        CDlgDeletePage d;
        d.m_nLastPage = pages;
        // start and end are structured bindings, which a lambda could not capture directly before
        // C++20, so they get captures of their own.
        const INT_PTR result = RunWith(d, [&, start = start, end = end] {
            Retype(&d, 10011, start);
            Retype(&d, 10012, end);
            ClickItem(&d, 1);
            if (!boxes.boxes.empty())  // refused: the dialog is still open
                ClickItem(&d, 2);
        });
        if (!message) {
            EXPECT_EQ(result, IDOK) << start << " " << end;
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(d.m_nStart, 2);
            EXPECT_EQ(d.m_nEnd, 6);
            continue;
        }
        // IDCANCEL comes from the script's click on item 2; the refusal itself leaves the dialog
        // running.
        EXPECT_EQ(result, IDCANCEL) << start << " " << end;
        ASSERT_EQ(boxes.boxes.size(), 1u) << start << " " << end;
        EXPECT_EQ(QString::fromUtf16(boxes.boxes[0].text.Str().c_str()), QString::fromUtf16(message))
            << start << " " << end;
        EXPECT_EQ(boxes.boxes[0].caption, CString(u"채별 Orbita CE"));
    }
}

// From 4..4, start up gives 5..5, and two steps down on the end lead through 4..4 to 3..3.
TEST_F(PageRangeDialogs, DeleteSpinsPushTheOtherEnd)
{
    CDlgDeletePage d;
    d.m_nLastPage = 9;
    d.m_nStart = d.m_nEnd = 4;
    ASSERT_EQ(RunWith(d, [&] {
                  PressSpin(&d, 1003, true);
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"5"));
                  PressSpin(&d, 1004, false);
                  PressSpin(&d, 1004, false);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"3"));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nStart, 3);
    EXPECT_EQ(d.m_nEnd, 3);
}

// The count is held to 1..100 and the place to the last page while typing: 0 becomes 1, 150
// becomes 100, and 20 becomes 8.
TEST_F(PageRangeDialogs, AddHoldsTheCountAndPlaceWithinBounds)
{
    CDlgAddPage d;
    d.m_nCount = 1;
    d.m_nPosition = 3;
    d.m_nLastPage = 8;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_TRUE(Checked(&d, 10052));
                  Retype(&d, 10011, "0");
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                  Retype(&d, 10011, "150");
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"100"));
                  Retype(&d, 10012, "20");
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"8"));
                  ClickItem(&d, 10051);
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nCount, 100);
    EXPECT_EQ(d.m_nPosition, 8);
    EXPECT_EQ(d.m_nSide, 0);
}

// Typing a page moves the choice two radios on, from 10051 to 10053 or from 10052 to 10054, so
// which of the pair was chosen survives.
TEST_F(PageRangeDialogs, PasteTypingAPageChoosesTheGivenPage)
{
    for (auto [radio, expected] : {std::pair{10052u, 10054u}, std::pair{10051u, 10053u}}) {
        CDlgPastePage d;
        d.m_nCurrentPage = 2;
        d.m_nLastPage = 6;
        ASSERT_EQ(RunWith(d, [&, radio = radio, expected = expected] {
                      EXPECT_TRUE(Checked(&d, 10052));
                      EXPECT_EQ(TextOf(&d, 201), CString(u"2"));
                      ClickItem(&d, radio);
                      Retype(&d, 10011, "9");
                      EXPECT_EQ(TextOf(&d, 10011), CString(u"6"));
                      EXPECT_TRUE(Checked(&d, expected));
                      ClickItem(&d, 1);
                  }),
                  IDOK);
        EXPECT_EQ(d.m_nPage, 6);
        // m_nPlace counts from 10051: 10054 gives 3 and 10053 gives 2.
        EXPECT_EQ(d.m_nPlace, static_cast<LONG>(expected - 10051));
    }
}

// The edit opens on the current page. A number past the last page is handed back as typed, 77 with
// four pages.
TEST_F(PageRangeDialogs, GoToTakesAnyInteger)
{
    CDlgGoToPage d;
    d.m_nLastPage = 4;
    d.m_nCurrentPage = 2;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"2"));
                  Retype(&d, 10011, "77");
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nPage, 77);  // the move clamps it to the document
}

TEST_F(PageRangeDialogs, LayoutsFitTheScreens)
{
    ExpectLayouts([] { return std::make_unique<CDlgCopyPage>(); },
                  {10051, 10052, 10053, 10011, 1003, 461, 10012, 1004, 462, 1, 2}, "copy-page");
    ExpectLayouts([] { return std::make_unique<CDlgDeletePage>(); }, {10011, 1003, 461, 10012, 1004, 462, 1, 2},
                  "delete-page");
    ExpectLayouts([] { return std::make_unique<CDlgAddPage>(); },
                  {461, 10011, 1003, 462, 463, 10012, 1004, 464, 10051, 10052, 1, 2}, "add-page");
    ExpectLayouts([] { return std::make_unique<CDlgPastePage>(); },
                  {10051, 10052, 10053, 10054, 461, 201, 462, 10011, 1003, 1, 2}, "paste-page");
    ExpectLayouts([] { return std::make_unique<CDlgGoToPage>(); }, {10011, 1003, 461, 1, 2}, "go-to-page");
}

}  // namespace
