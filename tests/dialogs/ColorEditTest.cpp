/*
 * Checks how the read-only colour edit paints and how it manages its brush. Until SetBkColor is
 * called it has no brush and must look like an ordinary edit; afterwards CtlColor gives the
 * colours and the brush. The painting tests compare screen grabs, the last one looks at GDI
 * handles.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "dialogs/CKivColorEdit.h"
#include "platform/gdi/Gdi.h"

namespace {

class ColorEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0));
        ASSERT_TRUE(edit.CreateEx(0, u"EDIT", u"글자 ABC", WS_CHILD | WS_VISIBLE | ES_READONLY,
                                  RECT{0, 0, 200, 30}, &parent, 10));
    }
    // Declared before the edit, so the child is destroyed first.
    CWnd parent;
    CKivColorEdit edit;
};

TEST_F(ColorEdit, BeforeAColourItPaintsLikeAPlainEdit)
{
    CEdit plain;
    // Same text, style and size as the fixture's edit, only 40 pixels lower, so the two grabs can
    // be compared pixel by pixel.
    ASSERT_TRUE(plain.CreateEx(0, u"EDIT", u"글자 ABC", WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{0, 40, 200, 70},
                               &parent, 11));
    EXPECT_EQ(edit.GetBrush(), nullptr);
    EXPECT_EQ(edit.CtlColor(nullptr), nullptr);
    EXPECT_EQ(edit.GetWidget()->grab().toImage(), plain.GetWidget()->grab().toImage());
}

TEST_F(ColorEdit, AWhiteBackgroundShowsBlackTextOnWhite)
{
    edit.SetBkColor(0xFFFFFF);
    const QImage shot = edit.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString::fromStdString(::testing::TempDir() + "color-edit.png"));
    int white = 0, dark = 0, other = 0;
    // Four pixels are left out on each side to keep the border out of the counts.
    for (int y = 4; y < shot.height() - 4; ++y)
        for (int x = 4; x < shot.width() - 4; ++x) {
            const QRgb c = shot.pixel(x, y);
            if (c == qRgb(255, 255, 255))
                ++white;
            else if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qGray(c) < 128)
                ++dark;
            else if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                ++other;
        }
    // More than ten full rows of white, which is over 2000 pixels in a grab 200 wide.
    EXPECT_GT(white, shot.width() * 10);
    EXPECT_GT(dark, 10);
    EXPECT_EQ(other, 0);  // no coloured pixels: black text only
}

TEST_F(ColorEdit, SettingAColourTwiceLeavesOneBrush)
{
    edit.SetBkColor(0x00FF00);
    const HBRUSH first = edit.GetBrush();
    ASSERT_NE(first, nullptr);
    edit.SetBkColor(0xFFFFFF);
    const HBRUSH second = edit.GetBrush();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetObjectType(second), OBJ_BRUSH);
    // The system may hand out the freed handle value again, and then the old handle cannot be told
    // from the new one.
    if (first != second) {
        EXPECT_EQ(GetObjectType(first), 0u);  // the first one is gone
    }
    // The control-colour answer: the colours on the DC and the brush.
    HDC memory = CreateCompatibleDC(nullptr);
    CDC* dc = CDC::FromHandle(memory);
    EXPECT_EQ(edit.CtlColor(dc), second);
    EXPECT_EQ(GetTextColor(memory), 0u);
    EXPECT_EQ(GetBkColor(memory), 0xFFFFFFu);
    DeleteDC(memory);
}

}  // namespace
