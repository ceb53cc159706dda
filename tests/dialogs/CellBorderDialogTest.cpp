/*
 * Drives the cell border dialog on a KVCellShapeInfo bundle and checks what it leaves there. A
 * test fills the bundle, hands it over with SetShapeInfo before RunWith, then clicks and picks
 * inside the callback while the dialog is open. Lines and pen in the bundle already change during
 * that time, while the change flags are read after the dialog has closed. The preset test opens no
 * dialog and asks GetBorderSetState directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CDlgCellBorder.h"
#include "dialogs/CKivPickButton.h"
#include "layout/DrawingHelpers.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

// The fixed 1 and 2 are the same numbers FillAllSidesBlack puts into the pen as style and pattern,
// so a line made here differs from the pen only in what the caller passes.
KVBorderLineInfo Line(COLORREF colour, LONG width)
{
    KVBorderLineInfo line;
    SetBorderLine(&line, colour, 0xFFFFFF, 1, width, 2);
    return line;
}

// A block of several cells whose six sides carry the same black line.
void FillAllSidesBlack(KVCellShapeInfo& s)
{
    s.innerVerticalExist = s.innerHorizontalExist = 1;
    s.innerVerticalState = s.innerHorizontalState = s.topState = s.bottomState = s.leftState = s.rightState = 1;
    s.left = s.top = s.right = s.bottom = s.innerVertical = s.innerHorizontal = Line(0, 6);
    s.att.m_pen.style = 1;
    s.att.m_pen.width = 6;
    // Comes after the width is assigned, so that it works from 6 and not from an earlier width.
    s.att.m_pen.UpdateWidthMetrics();
    s.att.m_pen.pattern = 2;
    s.att.m_pen.foreColor = 0;
}

class CellBorderDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    // Selects by item index without opening the popup; the dialog still reacts, as the checks
    // after each pick show.
    static void Pick(CWnd* dialog, UINT id, int item) { GetPickButton(dialog, id)->SetSelection(item); }
};

TEST_F(CellBorderDialog, TheStartingPresetFollowsTheBundle)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(KVCellShapeInfo&);
        int preset;
    };
    for (auto [what, change, preset] : std::initializer_list<Case>{
             {"all", [](KVCellShapeInfo&) {}, 1},
             {"none", [](KVCellShapeInfo& s) {
                  // Clearing the states alone gives preset 0, although the six lines keep their
                  // colour and width.
                  s.innerVerticalState = s.innerHorizontalState = s.topState = s.bottomState = s.leftState =
                      s.rightState = 0;
              }, 0},
             {"outline", [](KVCellShapeInfo& s) { s.innerVerticalState = s.innerHorizontalState = 0; }, 2},
             {"inside", [](KVCellShapeInfo& s) { s.topState = s.bottomState = s.leftState = s.rightState = 0; }, 3},
             {"mixed", [](KVCellShapeInfo& s) { s.top = Line(0xFF, 6); }, -1},
             {"diagonals", [](KVCellShapeInfo& s) { s.hasDiagonals = 1; }, -1},
             {"single", [](KVCellShapeInfo& s) {
                  // In a block these states would be the outline, preset 2. With singleCell set
                  // they count as preset 1, since a lone cell has no inner lines that could be
                  // missing.
                  s.singleCell = 1;
                  s.innerVerticalState = s.innerHorizontalState = 0;
              }, 1}}) {
        // A fresh bundle for each case keeps one change from leaking into the next.
        KVCellShapeInfo s;
        FillAllSidesBlack(s);
        change(s);
        EXPECT_EQ(GetBorderSetState(&s), preset) << what;
    }
}

TEST_F(CellBorderDialog, WithAllSidesALineColourRecoloursAllSix)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(dialog.m_nPreset, 1);
                  Pick(&dialog, 1487, 3);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    const COLORREF chosen = s.att.m_pen.foreColor;
    // The pen and all six lines start as colour 0, so without this check the loop below would also
    // pass if the pick had done nothing.
    EXPECT_NE(chosen, 0u);
    for (const KVBorderLineInfo* line : {&s.left, &s.top, &s.right, &s.bottom, &s.innerVertical, &s.innerHorizontal})
        EXPECT_EQ(line->lineColor, chosen);
    EXPECT_EQ(s.sidesChanged, cell_sides::kAll);
    EXPECT_EQ(s.applySides[0], 1);
    EXPECT_EQ(s.mask.lineColor, 1);
}

TEST_F(CellBorderDialog, WithTheOutlinePresetAWidthChangesOnlyTheOuterLines)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    // The inner lines get a colour and width of their own, so that overwriting them with the pen's
    // black line of width 6 would show.
    s.innerVertical = s.innerHorizontal = Line(0x00FF00, 20);
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 1634);  // "윤곽"
                  Pick(&dialog, 587, 5);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(s.top.width, LineWidthIndexToTwips(5));
    EXPECT_EQ(s.left.width, LineWidthIndexToTwips(5));
    EXPECT_EQ(s.innerVertical.width, 20);  // as the dialog opened with them
    EXPECT_EQ(s.innerHorizontal.lineColor, 0x00FF00u);
    // 15 is binary 1111: four flags for the four outer lines, with nothing set for the inner two.
    EXPECT_EQ(s.sidesChanged, 15);
}

TEST_F(CellBorderDialog, ATickedSideMakesThePresetCustom)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 1632);  // "없음"
                  // Read while the dialog is still open: the preset has already emptied the lines
                  // in the bundle, before OK.
                  EXPECT_EQ(s.top.width, 0);
                  ClickItem(&dialog, 549);  // top
                  EXPECT_EQ(dialog.m_nPreset, -1);
                  // With preset -1 a new colour goes to the pen only. A line takes it when its
                  // side is ticked, as the bottom does below.
                  Pick(&dialog, 1487, 3);
                  EXPECT_EQ(s.top.lineColor, 0u);  // no longer recoloured
                  ClickItem(&dialog, 551);         // bottom takes the current line
                  EXPECT_EQ(s.bottom.lineColor, s.att.m_pen.foreColor);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    // All six count as changed, though only two sides were ticked by hand, because the preset
    // before had cleared the rest.
    EXPECT_EQ(s.sidesChanged, cell_sides::kAll);
    EXPECT_EQ(s.diagonalsChanged, 1);
}

TEST_F(CellBorderDialog, ADoubleLineTakesTheFirstWidthAndDisablesTheWidthPicker)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  Pick(&dialog, 586, 5);  // picker item 5: the double line
                  EXPECT_EQ(s.att.m_pen.style, 6);
                  EXPECT_FALSE(Enabled(&dialog, 587));
                  EXPECT_EQ(GetPickButton(&dialog, 587)->GetValue(), 1);
                  // Going back to a single line must free the width picker again, otherwise it
                  // would stay locked at the first width.
                  Pick(&dialog, 586, 0);
                  EXPECT_TRUE(Enabled(&dialog, 587));
                  ClickItem(&dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(s.sidesChanged, 0);  // Cancel writes nothing into the bundle's flags
}

TEST_F(CellBorderDialog, ASingleCellHasNoInnerLineBoxes)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    s.singleCell = 1;
    // FillAllSidesBlack sets both flags to 1, so they have to be cleared after it.
    s.innerVerticalExist = s.innerHorizontalExist = 0;
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_FALSE(Enabled(&dialog, 550));
                  EXPECT_FALSE(Enabled(&dialog, 554));
                  EXPECT_TRUE(Enabled(&dialog, 549));
                  ClickItem(&dialog, IDCANCEL);
              }),
              IDCANCEL);
}

// The margin dialog answered at once with new margins.
class MarginsAnswered : public CDlgCellBorder {
public:
    // Stands in for the nested modal dialog, which would wait for input. It fills the members the
    // real one would fill and reports OK, so the code after the call runs as usual.
    INT_PTR RunMarginDialog() override
    {
        m_nMarginLeft = m_nMarginTop = m_nMarginRight = m_nMarginBottom = 170;
        return IDOK;
    }
};

TEST_F(CellBorderDialog, NewMarginsReachTheBundleOnOk)
{
    KVCellShapeInfo s;
        FillAllSidesBlack(s);
    MarginsAnswered dialog;
    dialog.SetShapeInfo(&s);
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 1638);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(s.marginsChanged, 1);
    EXPECT_EQ(s.marginTop, 170);
    // Pressing OK after a margin change alone must not mark the border lines, or the caller would
    // apply lines nobody touched.
    EXPECT_EQ(s.sidesChanged, 0);
    EXPECT_EQ(s.applySides[0], 0);
}

TEST_F(CellBorderDialog, EveryControlLiesInsideTheDialogAndNoneOverAnother)
{
    // Static, so that the lambda can use it without a capture and the dialog's pointer to it stays
    // valid after the lambda has returned.
    static KVCellShapeInfo s;
        FillAllSidesBlack(s);
    ExpectBothLayouts(
        [] {
            auto d = std::make_unique<CDlgCellBorder>();
            d->SetShapeInfo(&s);
            return d;
        },
        CDlgCellBorder::IDD,
        {1632, 1633, 1634, 1635, 553, 549, 555, 551, 550, 554, 552, 556, 461, 1487, 462, 586, 463, 587, 464, 589,
         1638, 1, 2},
        "cell-border");
}

}  // namespace
