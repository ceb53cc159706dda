/*
 * Runs the page setup sheet on a KVPageSetupData record and checks what its paper, column and
 * block pages do to the fields and to the record. A test adjusts the fixture's record, which is in
 * twips, and calls Run with a script that works the open sheet and closes it by soft key 0 for OK
 * or 1 for Cancel. While open, the sheet works on its own copy, m_data, in millimetres, and the
 * fixture's record is compared after it closes. Typed column and block counts take effect through
 * posted messages, so Settle must run before m_data is read. The body order dialog is tested by
 * itself with RunWith.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PageLayoutSheet.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageLoop.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

LONG Tw(LONG mm) { return MillimetresToTwips(mm); }

class PageLayoutSheet : public ::testing::Test {
protected:
    // The fixture is made anew for each test, so every test starts from an upright 210 by 297 mm
    // sheet of kind 0 and may change data freely before Run.
    void SetUp() override
    {
        EnsureUiApplication();
        data.paper.SetSize(Tw(210), Tw(297));
        data.paper.m_kind = 0;
        data.paper.m_landscape = 0;
        data.leftDef.SetDefault();
        data.rightDef.SetDefault();
        data.pageCount = 4;
        data.currentPage = 2;
    }
    // RunPageSetupSheet is modal and returns only once the sheet is closed, so the script is
    // queued beforehand and runs inside the sheet's own loop. A script must therefore end by
    // pressing a soft key, or the call keeps waiting.
    INT_PTR Run(std::function<void(KVDlgPCSheet&)> script)
    {
        // The script runs once what the pages posted while they were made has been handled.
        QTimer::singleShot(0, [script] { QTimer::singleShot(0, [script] {
            Settle();
            // RunPageSetupSheet makes the sheet itself and gives back just a result, so the script
            // finds the sheet as the active window.
            auto* sheet = dynamic_cast<KVDlgPCSheet*>(CWnd::FromHandle(GetActiveWindow()));
            ASSERT_NE(sheet, nullptr);
            script(*sheet);
        }); });
        return RunPageSetupSheet(data);
    }
    // Columns of the shown block as typed: the gap first, then the count.
    static void TypeColumns(KVDlgPCColumn& page, const char* gap, const char* count)
    {
        Retype(&page, 314, gap);
        Retype(&page, 302, count);
        // The other column fields follow the new count only after its posted message has been
        // handled.
        Settle();
    }
    // The edit control holds twips whatever it displays, so the value is converted back for
    // comparison in whole millimetres.
    static LONG Shown(CWnd* page, UINT id) { return TwipsToMillimetres(GetNumEdit(page, id)->GetValue()); }
    // Handles Qt's events first, so that messages they post are met by the loop below. The loop
    // runs until the queue is empty, which also covers messages posted by the handlers it calls;
    // PM_REMOVE is needed, or the same message would be found again each time.
    static void Settle()
    {
        QCoreApplication::processEvents();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    KVPageSetupData data;
};

TEST_F(PageLayoutSheet, PaperKindsChooseTheirOrientation)
{
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCPaper& page = sheet.m_paperPage;
        EXPECT_EQ(TextOf(&page, 1347), CString(u"A4(국배판) 용지"));
        // The orientation follows the size of the chosen paper: item 14 is 335 wide and 279 high,
        // which checks 222 (landscape), and item 16 with 190 by 254 goes back to 221.
        ChooseComboItem(&page, 1347, 14);
        EXPECT_TRUE(Checked(&page, 222));
        EXPECT_EQ(Shown(&page, 1021), 335);
        EXPECT_EQ(Shown(&page, 1023), 279);
        ChooseComboItem(&page, 1347, 16);
        EXPECT_TRUE(Checked(&page, 221));
        EXPECT_EQ(Shown(&page, 1021), 190);
        EXPECT_EQ(Shown(&page, 1023), 254);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(data.paper.m_width, Tw(190));
    EXPECT_EQ(data.paper.m_height, Tw(254));
    // The kind stored is the index of the combo item.
    EXPECT_EQ(data.paper.m_kind, 16);
}

TEST_F(PageLayoutSheet, ATypedWidthMakesAUserPaper)
{
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCPaper& page = sheet.m_paperPage;
        // 300 is wider than the unchanged height of 297, so one edit both turns the paper to
        // landscape and makes it a user size.
        Retype(&page, 1021, "300");
        EXPECT_EQ(TextOf(&page, 1347), CString(u"사용자 정의 용지"));
        EXPECT_TRUE(Checked(&page, 222));
        Retype(&page, 1022, "200");  // above half of 297
        // A top margin may take half the paper's height at most: 297 / 2 in whole millimetres is
        // 148.
        EXPECT_EQ(Shown(&page, 1022), 148);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(data.paper.m_width, Tw(300));
    EXPECT_EQ(data.paper.m_kind, kPaperKindUser);
    EXPECT_EQ(data.rightDef.topMargin, Tw(148));
}

TEST_F(PageLayoutSheet, TwoSidedMarginTargets)
{
    data.twoSided = 1;
    // The two definitions get different left margins, so the value shown tells which side is being
    // edited.
    data.leftDef.leftMargin = Tw(30);
    data.rightDef.leftMargin = Tw(15);
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCPaper& page = sheet.m_paperPage;
        EXPECT_TRUE(Checked(&page, 239));
        EXPECT_TRUE(Checked(&page, 240));
        // With both sides checked the label reads "inner", as the margin lies on opposite edges of
        // the two pages; with one side alone it reads "left".
        EXPECT_EQ(TextOf(&page, 241), CString(u"안쪽"));
        ClickItem(&page, 240);  // only L
        // The target is 1 for the left side, 2 for the right, 3 for both, and 0 once the paper is
        // one-sided.
        EXPECT_EQ(sheet.m_data.target, 1);
        EXPECT_EQ(TextOf(&page, 241), CString(u"왼쪽"));
        EXPECT_EQ(Shown(&page, 1026), 30);  // a left-hand page's left margin is the second field
        ClickItem(&page, 239);  // the only one checked: R takes its place
        // One side always stays checked on this page, so clicking the last one moves the check to
        // the other side.
        EXPECT_TRUE(Checked(&page, 240));
        EXPECT_FALSE(Checked(&page, 239));
        EXPECT_EQ(sheet.m_data.target, 2);
        EXPECT_EQ(Shown(&page, 1025), 15);
        // The apply-to-all box is ticked before the switch to one-sided, to show that the switch
        // leaves it alone; it comes back as applyAll.
        ClickItem(&page, 102);
        ClickItem(&page, 223);  // one-sided
        EXPECT_EQ(sheet.m_data.target, 0);
        EXPECT_EQ(sheet.m_data.startSide, 0);
        EXPECT_FALSE(Enabled(&page, 239));
        EXPECT_FALSE(Checked(&page, 240));
        EXPECT_TRUE(Checked(&page, 102));
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(data.twoSided, 0);
    EXPECT_EQ(data.applyAll, 1);
}

TEST_F(PageLayoutSheet, LengthsComeBackInWholeMillimetres)
{
    // The paper's kind may say A4 still (a stale kind): the size is kept as the user's own.
    for (BYTE kind : {BYTE{kPaperKindUser}, BYTE{0}}) {
        // Set again in each round, because the OK of the first round writes rounded lengths into
        // data. 1004 tenths of a millimetre are 5692 twips, shown as 100 mm and stored as Tw(100).
        data.paper.m_width = MulDiv(1004, 14400, 2540);  // 100.4 mm
        data.paper.m_height = Tw(297);
        data.paper.m_kind = kind;
        // 254 tenths are exactly one inch, 1440 twips, and come back as 25 mm though the field is
        // never touched.
        data.rightDef.topMargin = MulDiv(254, 14400, 2540);  // 25.4 mm
        const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
            EXPECT_EQ(TextOf(&sheet.m_paperPage, 1347), CString(u"사용자 정의 용지"));
            sheet.m_wndSoftKeyBar.PressSoftKey(0);
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(data.paper.m_width, Tw(100)) << int(kind);
        EXPECT_EQ(data.paper.m_height, Tw(297)) << int(kind);
        // In the round with kind 0 the width of 100 mm contradicts the 210 of A4, so the kind
        // gives way to the size.
        EXPECT_EQ(data.paper.m_kind, kPaperKindUser) << int(kind);
        EXPECT_EQ(data.rightDef.topMargin, Tw(25)) << int(kind);
    }
}

TEST_F(PageLayoutSheet, CancelLeavesTheRecord)
{
    const KVPageDef before = data.rightDef;
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        Retype(&sheet.m_paperPage, 1022, "40");
        sheet.m_wndSoftKeyBar.PressSoftKey(1);
    });
    ASSERT_EQ(result, IDCANCEL);
    EXPECT_TRUE(data.rightDef == before);
    EXPECT_EQ(data.paper.m_width, Tw(210));
}

TEST_F(PageLayoutSheet, CountsAreHeldToTheirLimits)
{
    // This command opens the sheet on the column page, index 1, instead of the paper page.
    data.command = 4239;
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCColumn& columns = sheet.m_columnPage;
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        Retype(&columns, 302, "12");
        // The field corrects itself at once, while the definition receives the 8 only after
        // Settle.
        EXPECT_EQ(TextOf(&columns, 302), CString(u"8"));
        Settle();
        EXPECT_EQ(sheet.m_data.rightDef.GetColumnCount(0), 8);
        Retype(&columns, 302, "0");
        Settle();
        // With a count of 0 there are no columns to size, so the gap and the width fields are all
        // off.
        for (UINT id : {1021u, 1022u, 1023u, 1024u, 1025u, 314u})
            EXPECT_FALSE(Enabled(&columns, id)) << id;
        sheet.SetActivePage(2);
        KVDlgPCRegion& blocks = sheet.m_regionPage;
        Retype(&blocks, 401, "9");
        // Blocks have a lower limit than columns: 6 against 8.
        EXPECT_EQ(TextOf(&blocks, 401), CString(u"6"));
        Settle();
        EXPECT_EQ(sheet.m_data.rightDef.GetBlockCount(), 6);
        sheet.m_wndSoftKeyBar.PressSoftKey(1);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PageLayoutSheet, ColumnWidthsAreLimitedByTheirNeighbours)
{
    data.command = 4239;
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCColumn& page = sheet.m_columnPage;
        TypeColumns(page, "10", "2");
        // 170 mm of width: two columns of 80 with 10 between.
        EXPECT_EQ(Shown(&page, 1021), 80);
        EXPECT_EQ(Shown(&page, 1023), 10);
        EXPECT_EQ(Shown(&page, 1022), 80);
        EXPECT_EQ(page.FieldLimit(1021), 170);
        // TypeInto adds to the 80 already shown, where Retype would replace it; the resulting 800
        // is cut to the limit of 170.
        TypeInto(page.GetDlgItem(1021), "0");  // 800 mm
        EXPECT_EQ(Shown(&page, 1021), 170);
        // What no longer fits is taken back from the end, down to 5 mm an entry.
        EXPECT_EQ(Shown(&page, 1022), 5);
        EXPECT_EQ(Shown(&page, 1023), 5);
        // The definition keeps 170 - 5 - 5 = 160 for the first column, leaving room for the
        // smallest gap and second column, although the field still shows 170.
        EXPECT_EQ(sheet.m_data.rightDef.columnExtent[0], 160);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
}

TEST_F(PageLayoutSheet, TheLastColumnGrowsIntoTheFreeSpace)
{
    data.command = 4239;
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCColumn& page = sheet.m_columnPage;
        TypeColumns(page, "10", "2");
        Retype(&page, 1022, "60");  // 20 mm free now
        // The last column may take its own 60 plus the 20 left free: 170 - 80 - 10 = 80.
        EXPECT_EQ(page.FieldLimit(1022), 80);
        TypeInto(page.GetDlgItem(1022), "9");  // 609 mm
        EXPECT_EQ(Shown(&page, 1022), 80);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
}

TEST_F(PageLayoutSheet, AllBlocksTakeTheWidthTyped)
{
    data.command = 4239;
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        sheet.SetActivePage(2);
        // The second block has to exist before the column page is used, since an entry for "all"
        // must reach more than one block to prove anything.
        Retype(&sheet.m_regionPage, 401, "2");
        Settle();
        sheet.SetActivePage(1);
        KVDlgPCColumn& page = sheet.m_columnPage;
        EXPECT_EQ(TextOf(&page, 301), CString(u"전체"));
        TypeColumns(page, "10", "3");
        Retype(&page, 1022, "40");
        for (int block : {0, 1})
            EXPECT_EQ(sheet.m_data.rightDef.columnExtent[block * 8 + 1], 40) << block;
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
}

TEST_F(PageLayoutSheet, BothSidesMakeTheLeftDefinitionACopy)
{
    data.command = 4239;
    data.twoSided = 1;
    data.target = 3;
    // Differs from the right side's margin on purpose: an edit with both sides checked copies the
    // whole right definition over the left one, so this 40 is lost.
    data.leftDef.topMargin = Tw(40);
    const INT_PTR result = Run([](KVDlgPCSheet& sheet) {
        KVDlgPCColumn& page = sheet.m_columnPage;
        EXPECT_TRUE(Checked(&page, 304));
        EXPECT_TRUE(Checked(&page, 305));
        Retype(&page, 1021, "100");
        EXPECT_TRUE(sheet.m_data.leftDef == sheet.m_data.rightDef);
        ClickItem(&page, 304);  // left off: right only
        EXPECT_EQ(sheet.m_data.target, 2);
        // Unlike the paper page, where the other side takes the check over, clicking the only
        // checked side here checks both.
        ClickItem(&page, 305);  // the only side: both again
        EXPECT_EQ(sheet.m_data.target, 3);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(data.leftDef.topMargin, data.rightDef.topMargin);
}

TEST_F(PageLayoutSheet, BodyOrderNumbersColumnsInClickOrder)
{
    KVPageDef def;
    // The margins are set against the paper in twips and then converted; the columns come after
    // that, because the paper rectangle given to SetColumnCount is in millimetres.
    def.SetMargins(&data.paper, Tw(20), Tw(25), Tw(20), Tw(25));
    def.ToMillimetres();
    const RECT paper{0, 0, 210, 297};
    def.SetColumnCount(paper, 1, 3, 10);
    def.NumberColumns();
    CDlgBodyOrder d;
    d.m_nPaperWidth = 210;
    d.m_nPaperHeight = 297;
    d.m_def = def;
    ASSERT_EQ(RunWith(d, [&] {
                  // Clicks the middle of a column of block 0, asking for its rectangle each time
                  // so that the test doesn't depend on the scale of the drawing.
                  auto click = [&](int column) {
                      const RECT r = d.GetColumnRect(0, column);
                      Click(d.GetWidget(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                  };
                  click(2);
                  click(0);
                  click(2);  // numbered already in this pass
                  EXPECT_EQ(d.m_nClicks, 2);
                  click(1);
                  // columnOrder is indexed by column and holds its place in the reading order.
                  // Clicks on 2, 0 and 1 give columns 2, 0 and 1 the numbers 1, 2 and 3; the
                  // repeated click on 2 uses up no number.
                  EXPECT_EQ(d.m_def.columnOrder[2], 1);
                  EXPECT_EQ(d.m_def.columnOrder[0], 2);
                  EXPECT_EQ(d.m_def.columnOrder[1], 3);
                  // Starts a new pass, so the next column clicked gets number 1 again whatever it
                  // had before.
                  ClickItem(&d, 101);
                  EXPECT_EQ(d.m_nClicks, 0);
                  click(1);
                  EXPECT_EQ(d.m_def.columnOrder[1], 1);
                  d.GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + "body-order.png"));
                  ClickItem(&d, 1);
              }),
              IDOK);
}

TEST_F(PageLayoutSheet, LayoutsFitTheScreens)
{
    // These sheets are made directly and not through RunPageSetupSheet, so the copy of the record
    // has to be converted to millimetres here.
    auto make = [this] {
        auto sheet = std::make_unique<KVDlgPCSheet>();
        sheet->m_data = data;
        sheet->m_data.ToMillimetres();
        return sheet;
    };
    ExpectSheetPageLayouts(make, 0, {1347, 1021, 461, 1023, 221, 222, 223, 224, 225, 226, 239, 240, 465, 1022, 466, 1024,
                                     241, 1025, 242, 1026, 1473, 102},
                           "page-layout-paper");
    ExpectSheetPageLayouts(make, 1, {304, 305, 306, 307, 309, 308, 310, 463, 301, 464, 302, 303, 465, 314, 315, 316, 1021,
                                     467, 1023, 317, 1022, 468, 1024, 344, 318, 1025, 311, 312, 102},
                           "page-layout-columns");
    ExpectSheetPageLayouts(make, 2, {403, 404, 405, 406, 408, 407, 409, 464, 401, 402, 465, 412, 413, 414, 1021, 467, 1023,
                                     415, 1022, 468, 1024, 432, 416, 1025, 410, 411, 102},
                           "page-layout-regions");
    ExpectLayouts([] { return std::make_unique<CDlgBodyOrder>(); }, {460, 101, 1, 2}, "body-order");
}

}  // namespace
