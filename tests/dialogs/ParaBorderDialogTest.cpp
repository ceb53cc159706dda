#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CDlgParaBorder.h"
#include "dialogs/CKivColorPalette.h"
#include "dialogs/CKivPickButton.h"
#include "platform/ui/Menu.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

class ParaBorderDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    // The palette's choice of an item, as a click in the popup makes it.
    static void Pick(CWnd* dialog, UINT id, int item) { GetPickButton(dialog, id)->SetSelection(item); }
};

TEST_F(ParaBorderDialog, TheBorderPartIsTheAttributesLastBytes)
{
    KVParaAtt att;
    const KVParaBorder b = KVParaBorder::FromParaAtt(att);
    EXPECT_EQ(b.sides, 0);
    EXPECT_EQ(b.lineStyle, 1);
    EXPECT_EQ(b.lineWidth, 11);
    EXPECT_EQ(b.fillColor, 0xFFFFFFu);
    KVParaBorder changed = b;
    changed.sides = 15;
    changed.lineColor = 0x0000FF;
    KVParaAtt out;
    changed.ToParaAtt(out);
    EXPECT_EQ(out.byte68, 15);
    EXPECT_EQ(out.long76, 0x0000FF);
    EXPECT_EQ(KVParaBorder::FromParaAtt(out).sides, 15);
}

TEST_F(ParaBorderDialog, AFillColourTurnsAMissingPatternSolidAndAPatternTurnsWhiteBlack)
{
    CDlgParaBorder dialog;
    dialog.m_border.fillPattern = 0;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(GetPickButton(&dialog, 107)->GetValue(), -1);
                  Pick(&dialog, 107, 0);  // the first colour of the palette
                  EXPECT_EQ(dialog.m_border.fillPattern, 2);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_NE(dialog.m_border.fillColor, 0xFFFFFFFFu);
    CDlgParaBorder white;
    white.m_border.fillColor = 0xFFFFFF;
    white.m_border.fillPattern = 0;
    ASSERT_EQ(RunWith(white, [&] {
                  Pick(&white, 106, 5);
                  EXPECT_EQ(GetPickButton(&white, 106)->GetValue(), 5);
                  Pick(&white, 106, 0);  // none becomes solid
                  ClickItem(&white, IDOK);
              }),
              IDOK);
    EXPECT_EQ(white.m_border.fillPattern, 2);
    EXPECT_EQ(white.m_border.fillColor, 0u);
}

TEST_F(ParaBorderDialog, NoFillColourDropsThePatternAndKeepsTheColour)
{
    CDlgParaBorder dialog;
    dialog.m_border.fillPattern = 2;
    dialog.m_border.fillColor = 0x00FF00;
    ASSERT_EQ(RunWith(dialog, [&] {
                  Pick(&dialog, 107, CKivColorPalette::kTransparent);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_border.fillPattern, 0);
    EXPECT_EQ(dialog.m_border.fillColor, 0x00FF00u);
}

TEST_F(ParaBorderDialog, AnUnknownSidesValueShowsTheFirstEntryAndIsKept)
{
    EXPECT_EQ(ParaBorderEntryOfSides(5), 0);
    EXPECT_EQ(ParaBorderEntryOfSides(47), 9);
    RecordingPopupMenuPresenter menus;
    CDlgParaBorder kept;
    kept.m_border.sides = 5;
    ASSERT_EQ(RunWith(kept, [&] { ClickItem(&kept, IDOK); }), IDOK);
    EXPECT_EQ(kept.m_border.sides, 5);
    CDlgParaBorder chosen;
    chosen.m_border.sides = 5;
    menus.Choose(508);
    ASSERT_EQ(RunWith(chosen, [&] {
                  ClickItem(&chosen, 101);
                  ClickItem(&chosen, IDOK);
              }),
              IDOK);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].items.size(), 10u);
    EXPECT_EQ(chosen.m_border.sides, 15);
}

TEST_F(ParaBorderDialog, EveryControlLiesInsideTheDialogAndNoneOverAnother)
{
    ExpectBothLayouts([] { return std::make_unique<CDlgParaBorder>(); }, CDlgParaBorder::IDD,
                      {101, 1494, 1093, 105, 107, 106, 108, 1091, 1, 2}, "para-border");
}

}  // namespace
