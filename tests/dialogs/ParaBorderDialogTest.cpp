/*
 * Checks how a paragraph border is read from and written to a paragraph attribute, and how
 * CDlgParaBorder ties fill colour, fill pattern and sides together. Tests set m_border before the
 * run, pick items in the script and read m_border after OK. The sides menu is answered by a
 * presenter standing in for the real popup: one kind records the entries, the other lays them out
 * and paints them into an image whose pixels can be tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QImage>

#include "dialogs/CDlgParaBorder.h"
#include "dialogs/CKivColorPalette.h"
#include "dialogs/CKivPickButton.h"
#include "platform/gdi/GdiQt.h"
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
    // A second, fresh attribute, so the values found in byte68 and long76 must have come from
    // ToParaAtt.
    KVParaAtt out;
    changed.ToParaAtt(out);
    EXPECT_EQ(out.byte68, 15);
    EXPECT_EQ(out.long76, 0x0000FF);
    EXPECT_EQ(KVParaBorder::FromParaAtt(out).sides, 15);
}

// A colour needs a pattern to show, and a pattern needs a colour other than white. Picking a
// colour with pattern 0 sets pattern 2, and picking a pattern over white turns the fill colour to
// 0. While the pattern is 0 the colour button reports -1.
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

// The absence of a fill is held in fillPattern: transparent sets it to 0 while 0x00FF00 stays
// behind, so fillColor does not tell whether there is a fill.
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

// Sides 5 matches no menu entry and is shown as entry 0, yet the stored 5 must come back unless
// the user chooses something; otherwise opening the dialog and pressing OK would alter the
// paragraph.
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
    // The answer is set ahead because the menu is tracked while the click on 101 is being handled.
    // 508 is entry 8, which stores 15.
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

namespace {
// A presenter that lays the popup out and has its owner paint it, with one entry highlighted,
// as the program's popup does; it keeps the picture and chooses an entry.
class PaintingPresenter : public PopupMenuPresenter {
public:
    // Installs itself and remembers the presenter it displaced, so nested presenters must be
    // destroyed in reverse order of creation, as locals are.
    PaintingPresenter() : m_previous(SetPopupMenuPresenter(this)) {}
    ~PaintingPresenter() override { SetPopupMenuPresenter(m_previous); }
    UINT Track(HMENU menu, UINT, POINT, HWND owner) override
    {
        layout = LayOutOwnerDrawnMenu(menu, owner);
        // A width or height of 0 would give a null image, hence the minimum of 1.
        picture = QImage(std::max<int>(layout.size.cx, 1), std::max<int>(layout.size.cy, 1), QImage::Format_RGB32);
        // Green marks what has not been painted; a pixel still green afterwards was left out.
        picture.fill(Qt::green);
        HDC dc = CreateImageDC(&picture);
        DrawOwnerDrawnMenu(layout, owner, dc, highlighted);
        DeleteDC(dc);
        return answer;
    }
    OwnerDrawnMenuLayout layout;
    QImage picture;
    // An entry index, whereas answer is a command id: entry 6 is command 506.
    int highlighted = 6;
    UINT answer = 0;

private:
    PopupMenuPresenter* m_previous;
};

bool IsRed(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 0, 0); }
}  // namespace

TEST_F(ParaBorderDialog, TheBorderMenuShowsTenPicturesInTwoColumnsAndFramesTheHighlightedOne)
{
    RecordingPopupMenuPresenter recorded;
    recorded.Choose(0);
    CDlgParaBorder listed;
    ASSERT_EQ(RunWith(listed, [&] {
                  ClickItem(&listed, 101);
                  ClickItem(&listed, IDOK);
              }),
              IDOK);
    ASSERT_EQ(recorded.shown.size(), 1u);
    const auto& items = recorded.shown[0].items;
    ASSERT_EQ(items.size(), 10u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].ownerDraw) << i;
        EXPECT_EQ(items[i].columnBreak, i == 5) << i;
        EXPECT_EQ(items[i].itemData, i) << i;
        EXPECT_EQ(items[i].id, 500u + i) << i;
    }

    PaintingPresenter painted;
    painted.answer = 506;
    CDlgParaBorder dialog;
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 101);
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_border.sides, 12) << "entry 6: top and bottom";
    ASSERT_EQ(painted.layout.cells.size(), 10u);
    EXPECT_EQ(painted.layout.size.cx, 56);
    EXPECT_EQ(painted.layout.size.cy, 150);
    // Index 6 is the second row of the second column. Cells are 28 by 30, two across and five
    // down, which gives 56 by 150.
    const RECT sixth = painted.layout.cells[6].rect;
    EXPECT_EQ(sixth.left, 28);
    EXPECT_EQ(sixth.top, 30);
    const QImage& image = painted.picture;
    EXPECT_TRUE(IsRed(image, sixth.left + 1, sixth.top + 1)) << "the frame starts one pixel inside";
    EXPECT_TRUE(IsRed(image, sixth.left + 2, sixth.top + 2));
    EXPECT_FALSE(IsRed(image, sixth.left, sixth.top));
    // right and bottom are exclusive, so minus 2 is one pixel inside the cell's last pixel, the
    // mirror of left + 1.
    EXPECT_TRUE(IsRed(image, sixth.right - 2, sixth.bottom - 2));
    EXPECT_FALSE(IsRed(image, 1, 1)) << "entry 0 is not highlighted";
    // The centres of the first and last cells: (14, 15), and (28 + 14, 120 + 15).
    EXPECT_NE(image.pixel(14, 15), qRgb(0, 255, 0)) << "every entry is painted";
    EXPECT_NE(image.pixel(42, 135), qRgb(0, 255, 0));
    // Entry 1 has a left side, entry 0 none: a black line in the one and not in the other.
    auto blackIn = [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    return true;
        return false;
    };
    EXPECT_FALSE(blackIn(painted.layout.cells[0].rect));
    EXPECT_TRUE(blackIn(painted.layout.cells[1].rect));
}
