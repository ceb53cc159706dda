/*
 * Runs the page number dialog and its options dialog and checks how fields correct each other
 * while they are worked and what is stored on OK. GetPageRange turns the mode and the page fields
 * into a first page and a count, where a count of 0 leaves the range open to the document's end.
 * Two subclasses answer for the nested dialogs, so a script's click returns without a second modal
 * loop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/PageNumberDialogs.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class PageNumberDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

// Answers for the options dialog: a new prefix.
class AnsweringPageNumber : public CDlgPageNumber {
public:
    INT_PTR answer = IDOK;
    // Called when control 3 is clicked; the prefix is written into the caller's info directly, as
    // the options dialog would leave it after OK.
    INT_PTR RunOptions(KVPageNumberInfo* info) override
    {
        info->SetPrefix(u"p.");
        return answer;
    }
};

TEST_F(PageNumberDialogs, FromTheCurrentPageToTheEndThenSomePages)
{
    CDlgPageNumber d;
    d.m_nPageCount = 12;
    d.m_nCurrentPage = 5;
    ASSERT_EQ(RunWith(d, [&] {
                  // A new dialog starts in the mode from the current page to the end, hence 5 to
                  // 12 in the fields.
                  EXPECT_TRUE(Checked(&d, 1480));
                  EXPECT_EQ(TextOf(&d, 229), CString(u"5"));
                  EXPECT_EQ(TextOf(&d, 230), CString(u"12"));
                  // Typing in a page field does two things: the number is held to the page count,
                  // 20 becoming 12, and the mode changes to a range of pages, 1478.
                  Retype(&d, 230, "20");
                  EXPECT_EQ(TextOf(&d, 230), CString(u"12"));
                  EXPECT_TRUE(Checked(&d, 1478));
                  Retype(&d, 229, "3");
                  ClickItem(&d, 1);
              }),
              IDOK);
    // The count starts at -1, so the 0 expected below can only have come from GetPageRange.
    int first = 0, count = -1;
    d.GetPageRange(&first, &count);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(count, 0);  // 3 ... 12 of 12 stays open
}

TEST_F(PageNumberDialogs, ARangeStartAboveTheEndRaisesTheEnd)
{
    CDlgPageNumber d;
    d.m_nPageCount = 12;
    d.m_nCurrentPage = 2;
    d.m_nMode = CDlgPageNumber::kCurrentPage;
    ASSERT_EQ(RunWith(d, [&] {
                  Retype(&d, 229, "7");
                  EXPECT_EQ(TextOf(&d, 230), CString(u"7"));
                  // The rule holds in the other direction too: an end of 4 below the start of 7
                  // pulls the start down to 4. The range is then 4 to 4, a count of 1.
                  Retype(&d, 230, "4");
                  EXPECT_EQ(TextOf(&d, 229), CString(u"4"));
                  ClickItem(&d, 1);
              }),
              IDOK);
    int first = 0, count = 0;
    d.GetPageRange(&first, &count);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(count, 1);
}

TEST_F(PageNumberDialogs, AllPagesChecksAndDisablesTheWholeDocumentBox)
{
    CDlgPageNumber d;
    d.m_nPageCount = 8;
    d.m_nCurrentPage = 2;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_TRUE(Enabled(&d, 1323));
                  EXPECT_FALSE(Checked(&d, 1323));
                  ClickItem(&d, 1476);
                  // All pages implies the whole document, so the box is ticked for the user and
                  // locked; the stored flag is 1 although 1323 was never clicked.
                  EXPECT_TRUE(Checked(&d, 1323));
                  EXPECT_FALSE(Enabled(&d, 1323));
                  EXPECT_EQ(TextOf(&d, 230), CString(u"8"));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_bWholeDocument, 1);
}

struct RangeCase {
    BYTE mode;
    LONG current, start, end;
    int first, count;
};

TEST_F(PageNumberDialogs, PageRangeOfEachMode)
{
    // Each case has 10 pages, and start and end matter for kSomePages alone: 2 to 6 gives 6 - 2 +
    // 1 = 5. A range that reaches page 10 gives 0 instead of its length, even when it is the
    // current page by itself. kToCurrent begins at page 1, so its count is the current page's
    // number.
    for (auto [mode, current, start, end, first, count] : std::initializer_list<RangeCase>{
             {CDlgPageNumber::kAllPages, 4, 1, 1, 1, 0},
             {CDlgPageNumber::kCurrentPage, 4, 1, 1, 4, 1},
             {CDlgPageNumber::kCurrentPage, 10, 1, 1, 10, 0},
             {CDlgPageNumber::kSomePages, 4, 2, 6, 2, 5},
             {CDlgPageNumber::kSomePages, 4, 2, 10, 2, 0},
             {CDlgPageNumber::kToCurrent, 4, 1, 1, 1, 4},
             {CDlgPageNumber::kFromCurrent, 4, 1, 1, 4, 0}}) {
        // The dialog is never opened here; GetPageRange works from the members alone.
        CDlgPageNumber d;
        d.m_nPageCount = 10;
        d.m_nMode = mode;
        d.m_nCurrentPage = current;
        d.m_nStart = start;
        d.m_nEnd = end;
        int f = 0, c = 0;
        d.GetPageRange(&f, &c);
        EXPECT_EQ(f, first) << int(mode);
        EXPECT_EQ(c, count) << int(mode);
    }
}

TEST_F(PageNumberDialogs, NumberShownRulesTheOtherControls)
{
    AnsweringPageNumber d;
    d.m_info.verticalPlace = 5;  // in the header: no distance from the body
    d.m_info.alignment = 9;      // unknown: the first item
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_TRUE(Checked(&d, 1475));
                  EXPECT_EQ(TextOf(&d, 100), CString(u"머리말 위치"));
                  EXPECT_EQ(TextOf(&d, 101), CString(u"왼쪽"));
                  EXPECT_FALSE(Enabled(&d, 1021));
                  // Item 2 is a place for which the distance from the body applies, so 1021 comes
                  // on; the index itself is stored as verticalPlace.
                  ChooseComboItem(&d, 100, 2);
                  EXPECT_TRUE(Enabled(&d, 1021));
                  // Switching the number off disables everything that describes it, even 1021,
                  // which the chosen place had just enabled.
                  ClickItem(&d, 1475);
                  EXPECT_FALSE(Enabled(&d, 3));
                  EXPECT_FALSE(Enabled(&d, 227));
                  EXPECT_FALSE(Enabled(&d, 100));
                  EXPECT_FALSE(Enabled(&d, 1021));
                  // Switched on again, since 227 has to be enabled for the typing below and bit 0
                  // of the options is expected to be set at the end.
                  ClickItem(&d, 1475);
                  Retype(&d, 227, "0");
                  // The start number is held to 1 to 9999 while typing, so 12345 below ends as
                  // 9999.
                  EXPECT_EQ(TextOf(&d, 227), CString(u"1"));
                  Retype(&d, 227, "12345");
                  EXPECT_EQ(TextOf(&d, 227), CString(u"9999"));
                  ClickItem(&d, 3);
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_info.verticalPlace, 2);
    EXPECT_EQ(d.m_info.startNumber, 9999);
    EXPECT_EQ(CString(d.m_info.prefix), CString(u"p."));
    EXPECT_EQ(d.m_info.options & 1, 1);
}

class AnsweringOptions : public CDlgPageNumberOption {
public:
    int underlineRuns = 0;
    // Only counts the calls, so the test can tell that 1434 asked for the underline exactly once.
    void ChooseUnderline() override { ++underlineRuns; }
};

TEST_F(PageNumberDialogs, OptionsStoreStyleTextsAndUnderline)
{
    AnsweringOptions d;
    d.m_info.numberStyle = 3;
    ASSERT_EQ(RunWith(d, [&] {
                  // The style number is the index of the combo item: 3 selects this text, and
                  // choosing item 8 stores 8.
                  EXPECT_EQ(TextOf(&d, 1431), CString(u"A, B, C, D, ..."));
                  EXPECT_EQ(TextOf(&d, 1427), CString(u"- "));
                  EXPECT_FALSE(Enabled(&d, 1434));
                  ChooseComboItem(&d, 1431, 8);
                  Retype(&d, 1427, "쪽 ");
                  Retype(&d, 1428, QString(45, QChar('x')));
                  // The field takes 38 characters at most, so 45 are cut to 38, and the stored
                  // suffix has the same length.
                  EXPECT_EQ(TextOf(&d, 1428).GetLength(), 38);
                  // Sets bit 2 of the options, value 4, and enables the button that chooses the
                  // underline.
                  ClickItem(&d, 1486);
                  EXPECT_TRUE(Enabled(&d, 1434));
                  ClickItem(&d, 1434);
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_info.numberStyle, 8);
    EXPECT_EQ(CString(d.m_info.prefix), CString(u"쪽 "));
    EXPECT_EQ(CString(d.m_info.suffix).GetLength(), 38);
    EXPECT_EQ(d.m_info.options & 4, 4);
    EXPECT_EQ(d.underlineRuns, 1);
}

TEST_F(PageNumberDialogs, UnderlineWidthOf5MillimetresIsStoredAs255)
{
    // 255 is a special value for 284 twips, which would not fit in a byte. A wider 300 becomes 255
    // as well and so reads back as 284, while a small width such as 6 is its own value.
    EXPECT_EQ(UnderlineWidthFromTwips(284), 255);
    EXPECT_EQ(UnderlineWidthToTwips(255), 284);
    EXPECT_EQ(UnderlineWidthFromTwips(300), 255);
    EXPECT_EQ(UnderlineWidthToTwips(6), 6);
}

TEST_F(PageNumberDialogs, LayoutsFitTheScreens)
{
    // Both dialogs are checked with their default members, as ExpectLayouts just creates and
    // destroys them and never runs them.
    ExpectLayouts([] { return std::make_unique<CDlgPageNumber>(); },
                  {1476, 1477, 1478, 1479, 1480, 229, 243, 461, 230, 244, 462, 1323, 1475, 464, 227, 228, 465, 100,
                   466, 101, 467, 1021, 3, 1, 2},
                  "page-number");
    ExpectLayouts([] { return std::make_unique<CDlgPageNumberOption>(); },
                  {460, 1431, 1433, 462, 1427, 463, 1428, 1486, 1434, 1, 2}, "page-number-option");
}

}  // namespace
