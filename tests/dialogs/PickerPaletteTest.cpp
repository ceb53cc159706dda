/*
 * Checks the picker button and the popup palettes it opens, by sending mouse events and then
 * reading notified values or pixels of the rendered widgets. Each fixture makes one picker of its
 * kind on a parent window that records the value of every click notification. A test opens the
 * popup, finds a cell through the palette's item rectangle, clicks it and compares the recorded
 * values with what the picker now holds. Drawing is judged by counting dark pixels or looking for
 * exact colours, so the cell geometry and the colours used here have to agree with the palettes.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "dialogs/CKivArrowPalette.h"
#include "dialogs/CKivPatternPalette.h"
#include "dialogs/CKivStripPalette.h"
#include "dialogs/PaletteStrips.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Keyboard.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

constexpr QRgb kFace = qRgb(192, 192, 192);

// Whether any pixel of the rectangle differs from the face colour and from white.
bool HasInk(const QImage& image, const RECT& r)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // The mask drops the alpha byte, so pixels compare by red, green and blue alone.
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c != (kFace & 0xFFFFFF) && c != 0xFFFFFF)
                return true;
        }
    return false;
}

int CountDark(const QImage& image, const RECT& r)
{
    // The threshold of 100 separates black ink from the greys around it: the shadow grey 128 and
    // the face grey 192 are not counted, but strong colours such as pure blue, with a grey value
    // of 39, are.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

// ---- picker button ----

class PickButton : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteLineStyle); }
};

TEST_F(PickButton, APressWhileThePopupIsOpenOnlyClosesIt)
{
    ASSERT_NE(OpenPopup(picker), nullptr);
    // The click lands on the button's own face, not in the popup. It closes the popup without
    // choosing, so the parent hears nothing.
    Click(picker.GetWidget(), QPoint(20, 10));
    EXPECT_FALSE(picker.GetPalette()->IsOpen());
    EXPECT_TRUE(parent.values.empty());
}

TEST_F(PickButton, AClosedPopupLeavesItsPartSoTheNextPressOnlyClearsIt)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    // The part bits stay set after the popup has closed without a choice. That is why the next
    // OpenPopup returns null: its press clears the state, and only the one after it opens the
    // popup again.
    EXPECT_EQ(picker.GetPressState() & kPickPartBits, kPickMainPart);
    Release(popup, QPoint(-20, -20));  // released outside the popup: no choice
    EXPECT_FALSE(picker.GetPalette()->IsOpen());
    EXPECT_EQ(OpenPopup(picker), nullptr);
    EXPECT_EQ(picker.GetPressState(), 0u);
    EXPECT_NE(OpenPopup(picker), nullptr);
}

TEST_F(PickButton, ChoosingTheSelectedItemStillNotifies)
{
    picker.SetValue(3);
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    // The palette takes its selection from the picker when it opens, so item 3 is already selected
    // and the click below changes nothing. The parent must be told all the same.
    EXPECT_EQ(picker.GetPalette()->GetSelectedItem(), 3);
    Click(popup, Centre(picker.GetPalette()->GetItemRect(3)));
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 3);
    // A choice clears the press state, unlike a popup closed without one, so the next press can
    // open the popup straight away.
    EXPECT_EQ(picker.GetPressState(), 0u);
}

TEST_F(PickButton, ThePointerMovingOverTheCellsMakesThemHot)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    // The move carries no pressed button: hovering marks the cell as hot, and the value changes
    // only with the click that follows.
    Send(popup, QEvent::MouseMove, Centre(picker.GetPalette()->GetItemRect(5)), Qt::NoButton);
    EXPECT_EQ(picker.GetPalette()->GetHotItem(), 5);
    Click(popup, Centre(picker.GetPalette()->GetItemRect(5)));
    EXPECT_EQ(picker.GetValue(), 5);
}

TEST_F(PickButton, EscapeClosesThePopupAndGoesOnToTheDialog)
{
    ASSERT_NE(OpenPopup(picker), nullptr);
    MSG msg;
    msg.hwnd = picker.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    // A false result leaves the message to the dialog, so a single Escape both closes the popup
    // and reaches the dialog's own handling.
    EXPECT_FALSE(picker.PreTranslateMessage(&msg));  // the dialog sees it
    EXPECT_FALSE(picker.GetPalette()->IsOpen());
    msg.wParam = VK_RETURN;
    // With the popup closed, Return is consumed by the picker and sends one notification. The
    // count of one also shows that Escape sent none.
    EXPECT_TRUE(picker.PreTranslateMessage(&msg));
    ASSERT_EQ(parent.values.size(), 1u);
}

TEST_F(PickButton, APopupThatWouldReachTheLowerHalfOpensAboveTheButton)
{
    const HandsetScreen& screen = GetHandsetScreen();
    CKivPickButton low;
    // The button's top lies 60 pixels above the screen's end. The popup has nine cells of 24
    // pixels and a border, 218 in all, so it cannot fit below.
    ASSERT_TRUE(low.Create(kPaletteLineStyle, RECT{10, screen.height - 60, 90, screen.height - 36}, &parent, 301));
    ASSERT_NE(OpenPopup(low), nullptr);
    RECT popup, button;
    low.GetPalette()->GetWindowRect(&popup);
    low.GetWindowRect(&button);
    EXPECT_EQ(popup.bottom, button.top - 2);
    low.GetPalette()->Dismiss();
    ASSERT_NE(OpenPopup(picker), nullptr);
    picker.GetPalette()->GetWindowRect(&popup);
    picker.GetWindowRect(&button);
    // The fixture's button sits near the top of the screen, so its popup opens downwards. The gap
    // to the button is 2 pixels in both directions.
    EXPECT_EQ(popup.top, button.bottom + 2);
}

TEST(PickerClasses, TemplatesMakeEveryKindByItsClassName)
{
    EnsureUiApplication();
    RegisterPickerButtonClasses();
    struct Case {
        const char16_t* name;
        int kind;
    };
    for (auto [name, kind] : std::initializer_list<Case>{{u"kivcolor", kPaletteColor},
                                                         {u"kivpattern", kPalettePattern},
                                                         {u"kivlinestyle", kPaletteLineStyle},
                                                         {u"kivlinewidth", kPaletteLineWidth},
                                                         {u"kivarrow", kPaletteArrow},
                                                         {u"kivshadow", kPaletteShadow}}) {
        EXPECT_STREQ(reinterpret_cast<const char*>(PickerClassName(kind)), reinterpret_cast<const char*>(name));
        EXPECT_EQ(CKivPickButton(kind).CreatePalette(kind)->GetKind(), kind);
    }
    // A kind outside the table yields null instead of some default palette.
    EXPECT_EQ(CKivPickButton().CreatePalette(19), nullptr);
}

// ---- fill patterns ----

class PatternPalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPalettePattern, RECT{10, 10, 110, 34}); }
    // The cast holds because SetUp made the picker with the pattern kind; other fixtures must not
    // borrow it.
    CKivPatternPalette& palette() { return *static_cast<CKivPatternPalette*>(picker.GetPalette()); }
};

TEST_F(PatternPalette, CellsShowThePatternsOfTheBrushesInBothColours)
{
    picker.SetPatternColors(RGB(255, 0, 0), RGB(255, 255, 0));
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage shot = Shot(popup, "pattern-palette.png");
    const SIZE size = palette().CalcWindowSize();
    EXPECT_EQ(size.cx, 8 * 20 + 2);
    // The 64 patterns fill eight rows of eight cells, and the fill effects text takes a ninth. The
    // extra 2 pixels are the border, giving 162 by 182.
    EXPECT_EQ(size.cy, 9 * 20 + 2);
    // Item 0 paints the background colour alone; the solid pattern 2 is covered by it.
    const RECT none = palette().GetItemRect(0);
    // Item 0 spans three cells of 20 pixels, hiding items 1 and 2, which is why the loop over the
    // mixed patterns starts at 3.
    EXPECT_EQ(none.right - none.left, 60);
    EXPECT_EQ(shot.pixel(none.left + 6, none.top + 6), qRgb(255, 255, 0));
    // Item 5, a checkerboard: red and yellow alternate.
    const RECT five = palette().GetItemRect(5);
    const QPoint c = Centre(five);
    const QRgb a = shot.pixel(c), b = shot.pixel(c.x() + 1, c.y());
    EXPECT_NE(a, b);
    // Either colour may come first, since the phase of the checkerboard at the cell's centre is
    // not fixed here. What counts is that the neighbours to the right and below both hold the
    // other colour.
    EXPECT_TRUE((a == qRgb(255, 0, 0) && b == qRgb(255, 255, 0)) || (a == qRgb(255, 255, 0) && b == qRgb(255, 0, 0)));
    EXPECT_EQ(shot.pixel(c.x(), c.y() + 1), b);
    // Every mixed pattern shows both colours, each cell as its brush paints it.
    for (int item = 3; item < 64; ++item) {
        // The smaller rectangle keeps the edge of the cell out of the sample, so that red and
        // yellow are looked for in the pattern itself.
        const RECT r = palette_draw::Shrink(palette().GetItemRect(item), 3);
        bool red = false, yellow = false;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                red |= shot.pixel(x, y) == qRgb(255, 0, 0);
                yellow |= shot.pixel(x, y) == qRgb(255, 255, 0);
            }
        EXPECT_TRUE(red && yellow) << item;
    }
    const RECT effects = palette().GetItemRect(CKivPatternPalette::kFillEffects);
    EXPECT_EQ(effects.right - effects.left, 160);
    EXPECT_TRUE(HasInk(shot, effects));  // the text
}

TEST_F(PatternPalette, PressingTheCoveredCellsChoosesItemZero)
{
    picker.SetValue(7);
    for (int column : {1, 2}) {
        QWidget* popup = OpenPopup(picker);
        ASSERT_NE(popup, nullptr);
        // Points are computed by hand here because the covered cells have no reachable rectangle
        // of their own: columns 1 and 2 give x = 30 and x = 50, both within the 60 pixels of item
        // 0.
        Click(popup, QPoint(column * 20 + 10, 10));
        EXPECT_EQ(picker.GetValue(), 0) << column;
    }
    // In the second pass the value is already 0, and the click still adds its own notification.
    EXPECT_EQ(parent.values, (std::vector<LONG>{0, 0}));
}

TEST_F(PatternPalette, FillEffectsNotifiesAndTheFaceKeepsTheEarlierPattern)
{
    picker.SetValue(9);
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    Click(popup, Centre(palette().GetItemRect(CKivPatternPalette::kFillEffects)));
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 64);
    // Item 64 is a command, not a pattern: the parent receives 64, while the picker and the
    // palette both keep 9 as their value.
    EXPECT_EQ(picker.GetValue(), 9);
    EXPECT_EQ(palette().GetSelectedItem(), 9);
}

TEST_F(PatternPalette, TheFaceShowsThePatternOrTheText)
{
    picker.SetPatternColors(RGB(0, 0, 255), RGB(255, 255, 255));
    picker.SetValue(2);  // the foreground alone
    RECT left, main, right;
    picker.GetPartRects(&left, &main, &right);
    QImage face = picker.GetWidget()->grab().toImage();
    EXPECT_EQ(face.pixel(Centre(main)), qRgb(0, 0, 255));
    picker.SetWindowText(u"글");
    picker.SetTextFace(TRUE);
    face = picker.GetWidget()->grab().toImage();
    EXPECT_EQ(CountDark(face, main) > 0, true);
    // Pure blue counts as dark in CountDark, so the count above would also be met by the old
    // pattern. This check on the centre pixel is what shows that the text has replaced it.
    EXPECT_NE(face.pixel(Centre(main)), qRgb(0, 0, 255));
}

// ---- line style and width ----

TEST(StripPalettes, CellSizesFollowTheirStrips)
{
    EnsureUiApplication();
    struct Case {
        int kind, items, cellWidth;
    };
    for (auto [kind, items, cellWidth] : std::initializer_list<Case>{{kPaletteLineStyle, 9, 58}, {kPaletteLineWidth, 11, 66}}) {
        CKivStripPalette palette(kind);
        // The items have to be loaded before the counts and sizes are read; no window is needed
        // for that.
        ASSERT_TRUE(palette.LoadItems());
        EXPECT_EQ(palette.GetItemCount(), items);
        EXPECT_EQ(palette.GetCellSize().cx, cellWidth);
        EXPECT_EQ(palette.GetCellSize().cy, 24);
        // The height follows from the item count: 9 cells give 218 pixels and 11 give 266, border
        // included.
        EXPECT_EQ(palette.CalcWindowSize().cy, items * 24 + 2);
    }
}

class LineStylePalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteLineStyle); }
};

TEST_F(LineStylePalette, EachCellShowsItsStyle)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage shot = Shot(popup, "linestyle-palette.png");
    CKivPalette& palette = *picker.GetPalette();
    const int solid = CountDark(shot, palette.GetItemRect(0));
    const int dashed = CountDark(shot, palette.GetItemRect(1));
    const int dotted = CountDark(shot, palette.GetItemRect(2));
    const int triple = CountDark(shot, palette.GetItemRect(8));
    EXPECT_GT(solid, 30);
    // The styles are compared by their amount of ink in cells of equal size: gaps in a line lower
    // the count, and extra strokes raise it.
    EXPECT_LT(dashed, solid);
    EXPECT_LT(dotted, solid);
    EXPECT_GT(triple, solid);  // three strokes
    // A solid line runs unbroken across the middle row of its cell.
    const RECT r = palette.GetItemRect(0);
    int darkRows = 0;
    for (int y = r.top; y < r.bottom; ++y)
        if (qGray(shot.pixel((r.left + r.right) / 2, y)) < 100)
            ++darkRows;
    // The loop scans one column in the middle of the cell, so a count of one means a stroke a
    // single pixel thick that has no gap at that place.
    EXPECT_EQ(darkRows, 1);
}

class LineWidthPalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteLineWidth); }
};

TEST_F(LineWidthPalette, TheFaceShowsTheChosenWidthAndWiderStepsAreThicker)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage shot = Shot(popup, "linewidth-palette.png");
    CKivPalette& palette = *picker.GetPalette();
    // The sample lines of the steps grow: compare their right ends (the labels lie left).
    auto sample = [&](int item) {
        RECT r = palette.GetItemRect(item);
        // Skipping 48 of the cell's 66 pixels leaves the last 18, where the sample line runs clear
        // of its label.
        r.left += 48;
        return CountDark(shot, r);
    };
    EXPECT_EQ(sample(0), 0);
    for (int item = 2; item < 11; ++item)
        EXPECT_GE(sample(item), sample(item - 1)) << item;
    // The loop accepts equal neighbours, so samples of one thickness would pass it. This
    // comparison of the last step with the first demands real growth.
    EXPECT_GT(sample(10), sample(1) * 5);
    Click(popup, Centre(palette.GetItemRect(6)));
    ASSERT_EQ(parent.values, (std::vector<LONG>{6}));
    // The face: the 1 mm sample, as in the cell.
    RECT left, main, right;
    picker.GetPartRects(&left, &main, &right);
    const QImage face = picker.GetWidget()->grab().toImage();
    RECT faceSample = main;
    // The right half of the face leaves out the label, so the dark pixels counted belong to the
    // sample line.
    faceSample.left = (main.left + main.right) / 2;
    EXPECT_GT(CountDark(face, faceSample), 0);
    picker.SetValue(40);  // beyond the steps: only the face colour
    const QImage empty = picker.GetWidget()->grab().toImage();
    // The steps end at 10, so 40 has no picture to show. The rectangle is shrunk to keep the dark
    // edge of the button out of the count.
    EXPECT_EQ(CountDark(empty, palette_draw::Shrink(main, 3)), 0);
}

// ---- shadows ----

class ShadowPalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteShadow, RECT{10, 10, 110, 40}); }
};

TEST_F(ShadowPalette, SixRowsWithTheTextItemsAcrossTheFirstAndTheLast)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage shot = Shot(popup, "shadow-palette.png");
    CKivPalette& palette = *picker.GetPalette();
    // The 16 pictures fill four rows of four, and the two text items take a full row each: six
    // rows of 26 make 156, plus 2 for the border.
    EXPECT_EQ(shot.height(), 6 * 26 + 2);
    EXPECT_EQ(shot.width(), 4 * 26 + 2);
    const RECT none = palette.GetItemRect(0), more = palette.GetItemRect(17);
    EXPECT_EQ(none.right - none.left, 104);
    EXPECT_EQ(more.top, 130);
    EXPECT_EQ(more.bottom, 156);
    EXPECT_GT(CountDark(shot, none), 0);
    EXPECT_GT(CountDark(shot, more), 0);
    // Each picture: a box with a grey shadow toward its item's offsets.
    for (int item = 1; item <= 16; ++item) {
        const RECT r = palette.GetItemRect(item);
        EXPECT_EQ(r.right - r.left, 26);
        bool grey = false;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                grey |= shot.pixel(x, y) == qRgb(128, 128, 128);
        EXPECT_TRUE(grey) << item;
        // The grey of the shadow is too light for CountDark, so these pixels come from the box
        // drawn over it.
        EXPECT_GT(CountDark(shot, r), 20) << item;
    }
    // Item 14 (4, 4) casts its shadow down and right: grey right of the box's bottom right.
    const RECT r14 = palette.GetItemRect(14);
    const int cx = r14.left + 3, cy = r14.top + 3;  // the picture's origin
    const POINT off = ShadowItemOffset(14);
    // The box moves back by half the offset so that box and shadow stay centred together. For (4,
    // 4) it starts at 5 - 2 = 3 and ends at 13, and a point 2 beyond that corner still lies in a
    // shadow moved by 4.
    const int boxRight = cx + 5 - off.x / 2 + 10, boxBottom = cy + 5 - off.y / 2 + 10;
    EXPECT_EQ(shot.pixel(boxRight + 2, boxBottom + 2), qRgb(128, 128, 128));
}

TEST_F(ShadowPalette, ExtendedSettingsNotifies17AndTheFaceKeepsTheShadow)
{
    picker.SetValue(6);
    EXPECT_EQ(picker.GetValue(), 6);
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    Click(popup, Centre(picker.GetPalette()->GetItemRect(17)));
    ASSERT_EQ(parent.values, (std::vector<LONG>{17}));
    EXPECT_EQ(picker.GetValue(), 6);
    EXPECT_EQ(picker.GetStoredValue(), 6);
    // One click opens the popup again, because choosing item 17 cleared the press state although
    // the value did not change.
    popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    Click(popup, Centre(picker.GetPalette()->GetItemRect(11)));
    EXPECT_EQ(picker.GetValue(), 11);
}

TEST_F(ShadowPalette, TheLastRowShowsThePickersOwnText)
{
    picker.SetWindowText(u"더 보기");
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage own = popup->grab().toImage();
    picker.GetPalette()->Dismiss();
    CKivPickButton other;
    ASSERT_TRUE(other.Create(kPaletteShadow, RECT{120, 10, 220, 40}, &parent, 302));
    popup = OpenPopup(other);
    ASSERT_NE(popup, nullptr);
    const QImage standard = popup->grab().toImage();
    const RECT more = other.GetPalette()->GetItemRect(17);
    // Both pickers are of the same kind, so rectangles taken from one fit the pictures of both.
    // The row of item 17 must differ, since only the first picker was given a text.
    EXPECT_NE(own.copy(more.left, more.top, 104, 26), standard.copy(more.left, more.top, 104, 26));
    const RECT first = other.GetPalette()->GetItemRect(1);
    // Comparing a picture cell as well shows that the difference lies in the text row and not in
    // the rendering as a whole.
    EXPECT_EQ(own.copy(first.left, first.top, 26, 26), standard.copy(first.left, first.top, 26, 26));
}

// ---- arrowheads ----

class ArrowPalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteArrow, RECT{10, 10, 100, 34}); }
    CKivArrowPalette& palette() { return *static_cast<CKivArrowPalette*>(picker.GetPalette()); }
};

TEST_F(ArrowPalette, TheMiddleListHoldsTheFixedPairsAndTheCurrentOne)
{
    // A pair packs the left head into the upper 16 bits and the right head into the lower, so this
    // value means 3 on the left and 5 on the right.
    picker.SetValue(0x00030005);
    QWidget* popup = OpenPopup(picker, kPickMainPart);
    ASSERT_NE(popup, nullptr);
    Shot(popup, "arrow-pairs-palette.png");
    // The four fixed pairs are no head, left only, right only and both. The current pair is none
    // of them, so it is appended and selected at index 4.
    EXPECT_EQ(palette().GetPairs(), (std::vector<LONG>{0, 0x10000, 1, 0x10001, 0x00030005}));
    EXPECT_EQ(palette().GetSelectedItem(), 4);
    EXPECT_EQ(palette().GetCellSize().cx, 58);
    Click(popup, Centre(palette().GetItemRect(3)));
    EXPECT_EQ(parent.values, (std::vector<LONG>{0x10001}));
    popup = OpenPopup(picker, kPickMainPart);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(palette().GetItemCount(), 4);  // the current pair is one of the four
    EXPECT_EQ(palette().GetSelectedItem(), 3);
}

TEST_F(ArrowPalette, TheDropPartsReplaceTheirHalfOfThePair)
{
    // The left head is 0 and the right head 1, which is why the left list opens with item 0
    // selected and the right list with item 1.
    picker.SetValue(0x00000001);
    QWidget* popup = OpenPopup(picker, kPickLeftPart);
    ASSERT_NE(popup, nullptr);
    const QImage left = Shot(popup, "arrow-left-palette.png");
    EXPECT_EQ(palette().GetItemCount(), 18);
    EXPECT_EQ(palette().GetCellSize().cx, 34);
    EXPECT_EQ(palette().CalcWindowSize().cx, 3 * 34 + 2);
    EXPECT_EQ(palette().GetSelectedItem(), 0);
    EXPECT_EQ(palette().GetHotItem(), -1);
    Click(popup, Centre(palette().GetItemRect(7)));
    // Picking 7 on the left replaces the upper half and leaves the right head 1 in place. Picking
    // 2 on the right later changes the lower half alone, giving 0x00070002.
    EXPECT_EQ(parent.values, (std::vector<LONG>{0x00070001}));
    popup = OpenPopup(picker, kPickRightPart);
    ASSERT_NE(popup, nullptr);
    const QImage right = Shot(popup, "arrow-right-palette.png");
    EXPECT_EQ(palette().GetSelectedItem(), 1);
    Click(popup, Centre(palette().GetItemRect(2)));
    EXPECT_EQ(picker.GetValue(), 0x00070002);
    // The left list's heads point left: a filled triangle's dark mass lies at the left of its
    // cell there, at the right in the right list.
    const RECT cell = palette().GetItemRect(1);
    RECT leftHalf = cell, rightHalf = cell;
    // The chained assignment splits the cell at its middle. Both lists use the same cell size, so
    // one rectangle serves the two pictures.
    leftHalf.right = rightHalf.left = (cell.left + cell.right) / 2;
    EXPECT_GT(CountDark(left, leftHalf), CountDark(left, rightHalf));
    EXPECT_GT(CountDark(right, rightHalf), CountDark(right, leftHalf));
}

TEST_F(ArrowPalette, TheFaceShowsTheLeftHeadMirroredAndTheRightHead)
{
    RECT left, main, right;
    picker.GetPartRects(&left, &main, &right);
    EXPECT_EQ(left.right - left.left, 11);
    EXPECT_EQ(right.right - right.left, 11);
    picker.SetValue(0);
    // With no heads the face shows the bare line; this count is the baseline that a head has to
    // exceed.
    const int plain = CountDark(picker.GetWidget()->grab().toImage(), main);
    picker.SetValue(0x00010000);
    const QImage oneHead = picker.GetWidget()->grab().toImage();
    RECT mainLeft = main, mainRight = main;
    mainLeft.right = mainRight.left = (main.left + main.right) / 2;
    // The value puts a head on the left and none on the right, so the extra ink must fall in the
    // left half of the face.
    EXPECT_GT(CountDark(oneHead, mainLeft), CountDark(oneHead, mainRight));
    EXPECT_GT(CountDark(oneHead, main), plain);
}

}  // namespace
