// What a window shows after its paints, whether or not anything drew a picture for it: a window
// that only erases has none made, and must show just as one that has.
#include <gtest/gtest.h>

#include <functional>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowDC.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

void Fill(CDC& dc, RECT rc, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc.m_hDC, &rc, brush);
    DeleteObject(brush);
}

// A window whose erase and paint are what a case gives (the defaults when none is given).
class PaintedWnd : public CWnd {
public:
    std::function<void(CDC&)> erase, paint;
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        if (!erase)
            return CWnd::OnEraseBkgnd(dc);
        erase(*dc);
        return TRUE;
    }
    void OnPaint() override
    {
        if (!paint)
            return CWnd::OnPaint();
        CPaintDC dc(this);
        paint(dc);
    }
};

struct PictureCase {
    const char* name;
    std::function<void(CDC&)> erase, paint;
    std::function<void(PaintedWnd&)> afterPaint;  // what is done once the window has painted
    QRgb at5, at25;                               // the pixels shown at (5, 5) and (25, 25)
};

TEST(WindowPicture, AWindowShowsWhatItsPaintsDrewAndWhiteElsewhere)
{
    uitest::Init();
    const auto blueSquare = [](CDC& dc) { Fill(dc, RECT{0, 0, 10, 10}, kBlue); };
    const std::function<void(PaintedWnd&)> drawThroughGetDC = [&](PaintedWnd& w) {
        CClientDC dc(&w);
        blueSquare(dc);
    };
    const std::function<void(PaintedWnd&)> drawThenErase = [&](PaintedWnd& w) {
        drawThroughGetDC(w);
        w.InvalidateRect(nullptr, TRUE);
        w.UpdateWindow();
    };
    const QRgb blue = ColorRefToRgb(kBlue), green = ColorRefToRgb(kGreen);
    for (const PictureCase& c : std::initializer_list<PictureCase>{
             {"only erased", {}, {}, {}, kWhite, kWhite},
             {"painted", {}, blueSquare, {}, blue, kWhite},
             {"erased in a colour", [](CDC& dc) { Fill(dc, RECT{0, 0, 40, 40}, kGreen); }, {}, {}, green, green},
             {"drawn on after its paint", {}, {}, drawThroughGetDC, blue, kWhite},
             {"drawn on, then erased", {}, {}, drawThenErase, kWhite, kWhite},
         }) {
        PaintedWnd wnd;
        wnd.erase = c.erase;
        wnd.paint = c.paint;
        ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"picture", 0, RECT{0, 0, 40, 40}, nullptr, 0)) << c.name;
        wnd.ShowWindow(SW_SHOW);
        wnd.UpdateWindow();
        if (c.afterPaint)
            c.afterPaint(wnd);
        const QImage shot = wnd.GetWidget()->grab().toImage();
        EXPECT_EQ(shot.pixel(5, 5), c.at5) << c.name;
        EXPECT_EQ(shot.pixel(25, 25), c.at25) << c.name;
        wnd.DestroyWindow();
    }
}

// What the screen shows of a window with a child window over it: the window's picture around
// the child, opaque whatever a raster operation left in the picture's unused alpha bits, and
// the child's own picture over it.
TEST(WindowPicture, TheScreenShowsThePictureAroundAChildWindowAndOpaque)
{
    uitest::Init();
    PaintedWnd wnd, child;
    wnd.paint = [](CDC& dc) {
        Fill(dc, RECT{0, 0, 40, 40}, kBlue);
        ::PatBlt(dc.m_hDC, 30, 0, 10, 40, DSTINVERT);  // blue inverted: yellow
    };
    child.paint = [](CDC& dc) { Fill(dc, RECT{0, 0, 10, 10}, kGreen); };
    ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"picture", 0, RECT{0, 0, 40, 40}, nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, u"TestWindow", u"child", WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, &wnd, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    QWidget* window = wnd.GetWidget()->window();
    QImage shot;
    uitest::RunUntil([&] {
        uitest::Pump();
        shot = window->screen()->grabWindow(window->winId()).toImage();
        return !shot.isNull() && shot.width() >= 40 && QColor(shot.pixel(15, 15)).rgb() == ColorRefToRgb(kGreen);
    });
    ASSERT_FALSE(shot.isNull());
    const QPoint at = wnd.GetWidget()->mapTo(window, QPoint(0, 0));
    struct Pixel {
        int x, y;
        QRgb shown;
    };
    for (const Pixel& p : {Pixel{5, 5, ColorRefToRgb(kBlue)}, Pixel{15, 15, ColorRefToRgb(kGreen)},
                           Pixel{25, 25, ColorRefToRgb(kBlue)}, Pixel{35, 5, qRgb(255, 255, 0)},
                           Pixel{35, 35, qRgb(255, 255, 0)}}) {
        EXPECT_EQ(shot.pixel(at.x() + p.x, at.y() + p.y), p.shown) << p.x << "," << p.y;
        EXPECT_EQ(qAlpha(shot.pixel(at.x() + p.x, at.y() + p.y)), 255) << p.x << "," << p.y;
    }
    child.DestroyWindow();
    wnd.DestroyWindow();
}

}  // namespace
