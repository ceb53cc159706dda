// The GDI pixel rules of lines, figures, brushes and ROP2 modes.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
}  // namespace

TEST(GdiShapes, RectangleCoversLeftToRightMinusOne)
{
    Canvas c(40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    ASSERT_TRUE(Rectangle(c.dc, 10, 10, 20, 20));
    EXPECT_EQ(c.Ink(), QRect(QPoint(10, 10), QPoint(19, 19)));
    // The black pen frames the box, the brush fills inside.
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(19, 19), kBlack);
    EXPECT_EQ(c.At(19, 14), kBlack);
    EXPECT_EQ(c.At(15, 15), kRed);
    SelectObject(c.dc, oldBrush);
    DeleteObject(red);
}

TEST(GdiShapes, RectangleWithNullPenFillsOneLess)
{
    Canvas c(40, 40);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(c.dc, 10, 10, 20, 20);
    EXPECT_EQ(c.Ink(), QRect(QPoint(10, 10), QPoint(18, 18)));
}

// A rectangle's brush covers what a polygon over its fill box covers, pixel for pixel, for every
// kind of brush and mix mode, through a clip region and past the canvas edges.
TEST(GdiShapes, RectangleFillsWhatThePolygonOfItsBoxFills)
{
    const BYTE rows[16] = {0xF0, 0, 0x0F, 0, 0xAA, 0, 0x55, 0, 0xFF, 0, 0x00, 0, 0x81, 0, 0x7E, 0};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    struct Brush {
        const char* name;
        HBRUSH brush;
    };
    const Brush brushes[] = {{"solid", CreateSolidBrush(kRed)},
                             {"hatched", CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 200))},
                             {"pattern", CreatePatternBrush(pattern)}};
    struct Box {
        RECT r;
    };
    const Box boxes[] = {{{5, 7, 31, 22}}, {{-6, -3, 12, 50}}, {{30, 4, 60, 13}}, {{9, 9, 10, 30}}};
    for (const Brush& b : brushes) {
        for (int rop2 : {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MASKPEN}) {
            for (int opaque : {0, 1}) {
                for (const Box& box : boxes) {
                    Canvas ours(40, 40, RGB(0x20, 0x90, 0xE0)), theirs(40, 40, RGB(0x20, 0x90, 0xE0));
                    for (Canvas* c : {&ours, &theirs}) {
                        HRGN clip = CreateRectRgn(2, 3, 33, 36);
                        SelectClipRgn(c->dc, clip);
                        DeleteObject(clip);
                        SelectObject(c->dc, GetStockObject(NULL_PEN));
                        SelectObject(c->dc, b.brush);
                        SetROP2(c->dc, rop2);
                        SetBkMode(c->dc, opaque ? OPAQUE : TRANSPARENT);
                        SetTextColor(c->dc, RGB(10, 200, 10));
                        SetBkColor(c->dc, RGB(250, 240, 0));
                        SetBrushOrgEx(c->dc, 3, 1, nullptr);
                    }
                    const RECT& r = box.r;
                    Rectangle(ours.dc, r.left, r.top, r.right, r.bottom);
                    const POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                              {r.left, r.bottom - 1}};
                    Polygon(theirs.dc, corners, 4);
                    EXPECT_EQ(ours.Image(), theirs.Image())
                        << b.name << " rop2 " << rop2 << " opaque " << opaque << " at " << r.left << "," << r.top;
                    for (Canvas* c : {&ours, &theirs})
                        SelectObject(c->dc, GetStockObject(WHITE_BRUSH));
                }
            }
        }
    }
    for (const Brush& b : brushes)
        DeleteObject(b.brush);
    DeleteObject(pattern);
}

TEST(GdiShapes, FiguresStayInsideTheirBox)
{
    struct Case {
        const char* name;
        BOOL (*draw)(HDC);
    };
    for (auto [name, draw] : std::initializer_list<Case>{
             {"Ellipse", [](HDC dc) { return Ellipse(dc, 10, 10, 30, 26); }},
             {"RoundRect", [](HDC dc) { return RoundRect(dc, 10, 10, 30, 26, 8, 8); }},
             {"Pie", [](HDC dc) { return Pie(dc, 10, 10, 30, 26, 30, 18, 20, 26); }},
             {"Arc", [](HDC dc) { return Arc(dc, 10, 10, 30, 26, 30, 10, 10, 10); }},
             {"Chord", [](HDC dc) { return Chord(dc, 10, 10, 30, 26, 30, 10, 10, 26); }}}) {
        Canvas c(50, 50);
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(draw(c.dc)) << name;
        QRect ink = c.Ink();
        EXPECT_FALSE(ink.isEmpty()) << name;
        EXPECT_TRUE(QRect(QPoint(10, 10), QPoint(29, 25)).contains(ink)) << name << " " << ink.right()
                                                                          << "," << ink.bottom();
    }
    // The full ellipse reaches every side of its box.
    Canvas c(50, 50);
    Ellipse(c.dc, 10, 10, 30, 26);
    EXPECT_EQ(c.Ink(), QRect(QPoint(10, 10), QPoint(29, 25)));
}

TEST(GdiShapes, PieCoversOnlyItsQuarter)
{
    Canvas c(50, 50);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter.
    Pie(c.dc, 10, 10, 31, 31, 40, 20, 20, 0);
    EXPECT_EQ(c.At(25, 15), kBlack);
    EXPECT_EQ(c.At(15, 25), kWhite);
    EXPECT_EQ(c.At(15, 15), kWhite);
    EXPECT_EQ(c.At(25, 25), kWhite);
}

TEST(GdiShapes, LineToLeavesItsEndPixel)
{
    for (auto [x0, y0, x1, y1] : std::initializer_list<std::array<int, 4>>{
             {5, 5, 20, 5}, {5, 5, 5, 20}, {5, 5, 20, 12}, {20, 20, 5, 8}}) {
        Canvas c(30, 30);
        MoveToEx(c.dc, x0, y0, nullptr);
        ASSERT_TRUE(LineTo(c.dc, x1, y1));
        EXPECT_EQ(c.At(x0, y0), kBlack);
        EXPECT_EQ(c.At(x1, y1), kWhite) << x1 << "," << y1;
        POINT pos;
        GetCurrentPositionEx(c.dc, &pos);
        EXPECT_EQ(pos.x, x1);
        EXPECT_EQ(pos.y, y1);
        int expected = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        EXPECT_EQ(c.CountNot(), expected);
    }
}

TEST(GdiShapes, XorTwiceRestoresEveryPixel)
{
    Canvas c(40, 40);
    // A background of many colours.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            SetPixel(c.dc, x, y, RGB(x * 6, y * 6, (x * y) & 0xFF));
    QImage before = c.Image().copy();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0x35, 0xC0, 0x7A));
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
    SetROP2(c.dc, R2_XORPEN);
    auto draw = [&] {
        Rectangle(c.dc, 3, 3, 30, 25);
        MoveToEx(c.dc, 0, 39, nullptr);
        LineTo(c.dc, 39, 0);
        Ellipse(c.dc, 10, 10, 38, 38);
    };
    draw();
    EXPECT_NE(c.Image(), before);
    draw();
    EXPECT_EQ(c.Image(), before);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiShapes, Rop2NotInvertsAndCopyPenPaints)
{
    Canvas c(20, 20, RGB(0x10, 0x80, 0xF0));
    SetROP2(c.dc, R2_NOT);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 10, 5);
    EXPECT_EQ(c.At(3, 5), RGB(0xEF, 0x7F, 0x0F));
    SetROP2(c.dc, R2_COPYPEN);
    MoveToEx(c.dc, 0, 6, nullptr);
    LineTo(c.dc, 10, 6);
    EXPECT_EQ(c.At(3, 6), kBlack);
}

TEST(GdiShapes, PatternBrushTakesTextAndBackgroundColoursAlignedToTheOrigin)
{
    // Rows of the 8 x 8 pattern, padded to 16 bits.
    const WORD rows[8] = {0xF000, 0x0F00, 0xAA00, 0x5500, 0xFF00, 0x0000, 0x8100, 0x7E00};
    BYTE bits[16];
    for (int i = 0; i < 8; ++i) {
        bits[2 * i] = static_cast<BYTE>(rows[i] >> 8);
        bits[2 * i + 1] = 0;
    }
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    ASSERT_NE(brush, nullptr);
    Canvas c(40, 40);
    SetTextColor(c.dc, kRed);
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT rc{3, 5, 35, 37};  // not on a multiple of 8: the pattern still starts at the origin
    FillRect(c.dc, &rc, brush);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            bool one = (rows[y % 8] >> 8) & (0x80 >> (x % 8));
            ASSERT_EQ(c.At(x, y), one ? RGB(0, 0, 255) : kRed) << x << "," << y;
        }
    EXPECT_EQ(c.At(2, 10), kWhite);
    // Moving the brush origin moves the pattern.
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    FillRect(c.dc, &rc, brush);
    bool one = (rows[8 % 8] >> 8) & (0x80 >> ((9 - 1) % 8));
    EXPECT_EQ(c.At(9, 8), one ? RGB(0, 0, 255) : kRed);
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST(GdiShapes, DibPatternBrushRepeatsItsColours)
{
    struct {
        BITMAPINFOHEADER h;
        BYTE px[2 * 2 * 4];
    } dib{};
    dib.h.biSize = 40;
    dib.h.biWidth = 2;
    dib.h.biHeight = -2;
    dib.h.biPlanes = 1;
    dib.h.biBitCount = 32;
    const COLORREF colours[4] = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(1, 2, 3)};
    for (int i = 0; i < 4; ++i) {
        dib.px[4 * i] = GetBValue(colours[i]);
        dib.px[4 * i + 1] = GetGValue(colours[i]);
        dib.px[4 * i + 2] = GetRValue(colours[i]);
    }
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    Canvas c(10, 10);
    RECT rc{0, 0, 10, 10};
    FillRect(c.dc, &rc, brush);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(c.At(x, y), colours[(y % 2) * 2 + x % 2]);
    DeleteObject(brush);
}

TEST(GdiShapes, AlternateAndWindingDifferOnAStar)
{
    // A five-pointed star drawn in one stroke crosses itself; its centre is inside for WINDING
    // only.
    const POINT star[5] = {{50, 5}, {79, 95}, {2, 38}, {98, 38}, {21, 95}};
    auto centre = [&](int mode) {
        Canvas c(100, 100);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(c.dc, mode);
        Polygon(c.dc, star, 5);
        EXPECT_EQ(c.At(50, 20), kBlack);  // a point of the star is inside in both modes
        return c.At(50, 55);
    };
    EXPECT_EQ(centre(ALTERNATE), kWhite);
    EXPECT_EQ(centre(WINDING), kBlack);
}

TEST(GdiShapes, PolygonFillFollowsThePixelRule)
{
    Canvas c(40, 40);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    const POINT square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    Polygon(c.dc, square, 4);
    EXPECT_EQ(c.Ink(), QRect(QPoint(10, 10), QPoint(19, 19)));
}

TEST(GdiShapes, DashedPenLeavesGapsFilledOnlyWhenOpaque)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Canvas c(60, 5);
        HPEN dash = CreatePen(PS_DASH, 1, kBlack);
        SelectObject(c.dc, dash);
        SetBkMode(c.dc, mode);
        SetBkColor(c.dc, kRed);
        MoveToEx(c.dc, 0, 2, nullptr);
        LineTo(c.dc, 60, 2);
        int black = 0, red = 0;
        for (int x = 0; x < 60; ++x) {
            black += c.At(x, 2) == kBlack;
            red += c.At(x, 2) == kRed;
        }
        EXPECT_GT(black, 0);
        EXPECT_LT(black, 60);
        EXPECT_EQ(red, mode == OPAQUE ? 60 - black : 0);
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        DeleteObject(dash);
    }
}

TEST(GdiShapes, InvertAndFrameRect)
{
    Canvas c(20, 20);
    RECT rc{2, 2, 10, 10};
    InvertRect(c.dc, &rc);
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(9, 9), kBlack);
    EXPECT_EQ(c.At(10, 10), kWhite);
    InvertRect(c.dc, &rc);
    EXPECT_EQ(c.CountNot(), 0);
    FrameRect(c.dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.CountNot(), 4 * 7);
    EXPECT_EQ(c.At(5, 5), kWhite);
}

// On white, a pen mixed in by AND (R2_MASKPEN) leaves exactly its own colour where it draws, and
// goes through the general stroke; a copied solid pen along axis-aligned lines writes its runs
// directly. Both give the same pixels, through a clip region, past the canvas edges, for open
// and closed figures and lines drawn in either direction.
TEST(GdiShapes, AxisAlignedCopyPenLinesMatchTheGeneralStroke)
{
    struct Figure {
        std::vector<POINT> points;
        bool closed;
    };
    const std::vector<Figure> figures = {
        {{{5, 5}, {30, 5}, {30, 25}, {5, 25}}, true},   // a rectangle's outline
        {{{30, 8}, {4, 8}}, false},                      // right to left
        {{{12, 35}, {12, 2}, {12, 2}, {20, 2}}, false},  // bottom to top, a repeated point
        {{{-5, 20}, {45, 20}, {45, -5}}, false},         // past the edges
        {{{2, 2}, {20, 14}, {20, 30}}, false},           // a slanted segment: the general stroke
    };
    for (size_t f = 0; f < figures.size(); ++f) {
        const Figure& figure = figures[f];
        for (bool clipped : {false, true}) {
            QImage images[2];
            for (int mode = 0; mode < 2; ++mode) {
                Canvas c(40, 40);
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x20, 0x60, 0xA0));
                HGDIOBJ old = SelectObject(c.dc, pen);
                HRGN clip = CreateRectRgn(8, 3, 26, 30);
                if (clipped)
                    SelectClipRgn(c.dc, clip);
                SetROP2(c.dc, mode == 0 ? R2_COPYPEN : R2_MASKPEN);
                SelectObject(c.dc, GetStockObject(NULL_BRUSH));
                const int n = static_cast<int>(figure.points.size());
                if (figure.closed)
                    Rectangle(c.dc, figure.points[0].x, figure.points[0].y, figure.points[2].x + 1, figure.points[2].y + 1);
                else
                    Polyline(c.dc, figure.points.data(), n);
                images[mode] = c.Image().copy();
                SelectClipRgn(c.dc, nullptr);
                DeleteObject(clip);
                SelectObject(c.dc, old);
                DeleteObject(pen);
            }
            EXPECT_NE(images[0], QImage()) << f;
            EXPECT_EQ(images[0], images[1]) << "figure " << f << (clipped ? " clipped" : "");
        }
    }
}

// A thin solid line drawn by LineTo alone (a thin dashed outline draws each of its pixel steps so)
// sets the pixels the general stroke sets, through no clip, one clip rectangle or two.
TEST(GdiShapes, SingleCopyPenLinesMatchTheGeneralStroke)
{
    const std::vector<std::pair<POINT, POINT>> lines = {
        {{3, 4}, {35, 17}},    // shallow
        {{30, 2}, {21, 37}},   // steep, leftwards
        {{10, 10}, {11, 11}},  // one step
        {{9, 9}, {9, 9}},      // no length
        {{5, 30}, {34, 30}},   // level
        {{-20, -8}, {60, 45}}, // past the edges
        {{2, 38}, {38, 2}},    // the diagonal upwards
    };
    for (size_t l = 0; l < lines.size(); ++l) {
        for (int clipKind = 0; clipKind < 3; ++clipKind) {
            QImage images[2];
            for (int mode = 0; mode < 2; ++mode) {
                Canvas c(40, 40);
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x20, 0x60, 0xA0));
                HGDIOBJ old = SelectObject(c.dc, pen);
                HRGN clip = CreateRectRgn(8, 3, 26, 30);
                if (clipKind == 2) {
                    HRGN second = CreateRectRgn(20, 20, 38, 38);
                    CombineRgn(clip, clip, second, RGN_OR);
                    DeleteObject(second);
                }
                if (clipKind != 0)
                    SelectClipRgn(c.dc, clip);
                SetROP2(c.dc, mode == 0 ? R2_COPYPEN : R2_MASKPEN);
                MoveToEx(c.dc, lines[l].first.x, lines[l].first.y, nullptr);
                LineTo(c.dc, lines[l].second.x, lines[l].second.y);
                images[mode] = c.Image().copy();
                SelectClipRgn(c.dc, nullptr);
                DeleteObject(clip);
                SelectObject(c.dc, old);
                DeleteObject(pen);
            }
            EXPECT_EQ(images[0], images[1]) << "line " << l << " clip " << clipKind;
        }
    }
}

// A wide stroke drawn again at the same place (the paper's shadow at every paint) gives the
// same pixels as the first time, and one drawn elsewhere is not taken for it.
TEST(GdiShapes, AWideStrokeRepeatsItsPixels)
{
    auto draw = [](int x) {
        Canvas c(40, 40);
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(0x80, 0x80, 0x80));
        HGDIOBJ old = SelectObject(c.dc, pen);
        MoveToEx(c.dc, x, 3, nullptr);
        LineTo(c.dc, x, 30);
        MoveToEx(c.dc, 3, 31, nullptr);
        LineTo(c.dc, x, 31);
        QImage image = c.Image().copy();
        SelectObject(c.dc, old);
        DeleteObject(pen);
        return image;
    };
    const QImage first = draw(20);
    EXPECT_EQ(draw(20), first);
    const QImage elsewhere = draw(24);
    EXPECT_NE(elsewhere, first);
    EXPECT_EQ(draw(24), elsewhere);
    EXPECT_EQ(draw(20), first);
}

// Round figures drawn again give what they gave drawn first by a thread that had kept nothing,
// and a figure differing in any one number from one drawn before is drawn as itself.
TEST(GdiShapes, RoundFiguresDrawnAgainMatchTheirFirstDrawing)
{
    enum Kind { kRoundRect, kEllipse, kArc, kPie, kChord };
    struct Figure {
        Kind kind;
        int n[8];
        int changedFrom = -1;  // the figure whose box this one has one pixel larger, if any
    };
    std::vector<Figure> figures;
    const Figure base[] = {{kRoundRect, {4, 5, 33, 30, 12, 9}},
                           {kEllipse, {4, 5, 33, 30}},
                           {kArc, {4, 5, 33, 30, 33, 18, 18, 5}},
                           {kPie, {4, 5, 33, 30, 33, 18, 18, 5}},
                           {kChord, {4, 5, 33, 30, 4, 30, 33, 5}}};
    for (const Figure& f : base) {
        const int from = static_cast<int>(figures.size());
        figures.push_back(f);
        const int numbers = f.kind == kEllipse ? 4 : f.kind == kRoundRect ? 6 : 8;
        for (int i = 0; i < numbers; ++i) {
            Figure changed = f;
            changed.n[i] += i < 4 ? 1 : 5;
            changed.changedFrom = i == 2 || i == 3 ? from : -1;
            figures.push_back(changed);
        }
    }
    auto draw = [](const Figure& f, int width) {
        Canvas c(40, 40);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0x20, 0x60, 0xA0));
        HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0x40, 0x10));
        HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, brush);
        const int* n = f.n;
        switch (f.kind) {
        case kRoundRect: RoundRect(c.dc, n[0], n[1], n[2], n[3], n[4], n[5]); break;
        case kEllipse: Ellipse(c.dc, n[0], n[1], n[2], n[3]); break;
        case kArc: Arc(c.dc, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]); break;
        case kPie: Pie(c.dc, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]); break;
        case kChord: Chord(c.dc, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]); break;
        }
        QImage image = c.Image().copy();
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        return image;
    };
    for (int width : {1, 3}) {
        // Each first drawing by a thread of its own.
        std::vector<QImage> first(figures.size());
        for (size_t i = 0; i < figures.size(); ++i) {
            std::thread fresh([&] { first[i] = draw(figures[i], width); });
            fresh.join();
        }
        for (int again = 0; again < 2; ++again)
            for (size_t i = 0; i < figures.size(); ++i)
                EXPECT_EQ(draw(figures[i], width), first[i])
                    << "figure " << i << " width " << width << " drawn again " << again;
        for (size_t i = 0; i < figures.size(); ++i)
            if (figures[i].changedFrom >= 0) {
                EXPECT_NE(first[i], first[static_cast<size_t>(figures[i].changedFrom)])
                    << "figure " << i << " width " << width;
            }
    }
}

// A solid figure is drawn straight into the page the first time and through a kept mask when drawn
// again: both give the same pixels, with and without a clip rectangle cutting the figure, for a
// polygon with its wide outline and a wide polyline.
TEST(GdiShapes, SolidFiguresDrawnAgainThroughTheirMasksMatchTheirFirstDrawing)
{
    const POINT star[] = {{20, 2}, {26, 36}, {3, 13}, {37, 13}, {14, 36}};
    const POINT zigzag[] = {{3, 30}, {12, 5}, {21, 33}, {30, 6}, {37, 31}};
    auto draw = [&](bool clipped, bool polygon) {
        Canvas c(40, 40);
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(0x20, 0x60, 0xA0));
        HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0x40, 0x10));
        HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, brush);
        HRGN clip = CreateRectRgn(7, 4, 29, 27);
        if (clipped)
            SelectClipRgn(c.dc, clip);
        SetPolyFillMode(c.dc, WINDING);
        if (polygon)
            Polygon(c.dc, star, 5);
        else
            Polyline(c.dc, zigzag, 5);
        QImage image = c.Image().copy();
        SelectClipRgn(c.dc, nullptr);
        DeleteObject(clip);
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        return image;
    };
    for (bool clipped : {false, true})
        for (bool polygon : {false, true}) {
            QImage first;
            std::thread fresh([&] { first = draw(clipped, polygon); });
            fresh.join();
            EXPECT_NE(first, draw(!clipped, polygon));
            for (int again = 0; again < 3; ++again)
                EXPECT_EQ(draw(clipped, polygon), first)
                    << (polygon ? "polygon" : "polyline") << (clipped ? " clipped" : "") << " drawn again " << again;
        }
}

// Polygons are kept by their device points between drawings: each drawn again, among others that
// share its points but not its rings, fill mode or place on the device, gives its first pixels.
TEST(GdiShapes, PolygonsDrawnAgainMatchTheirFirstDrawing)
{
    const POINT star[] = {{20, 2}, {26, 36}, {3, 13}, {37, 13}, {14, 36}, {20, 2}};
    struct Case {
        std::vector<INT> rings;  // the counts of star's points, in order
        int fillMode;
        POINT origin;  // the viewport origin
        int penWidth;  // 0: no pen
    };
    const Case cases[] = {{{5}, ALTERNATE, {0, 0}, 0},  {{5}, WINDING, {0, 0}, 0},
                          {{3, 3}, ALTERNATE, {0, 0}, 0}, {{4, 2}, ALTERNATE, {0, 0}, 0},
                          {{5}, ALTERNATE, {1, 0}, 0},  {{5}, ALTERNATE, {0, 0}, 1},
                          {{5}, WINDING, {0, 2}, 3}};
    auto draw = [&](const Case& k) {
        Canvas c(42, 42);
        HPEN pen = k.penWidth ? CreatePen(PS_SOLID, k.penWidth, RGB(0x20, 0x60, 0xA0)) : nullptr;
        HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0x40, 0x10));
        HGDIOBJ oldPen = SelectObject(c.dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(c.dc, brush);
        SetPolyFillMode(c.dc, k.fillMode);
        SetViewportOrgEx(c.dc, k.origin.x, k.origin.y, nullptr);
        PolyPolygon(c.dc, star, k.rings.data(), static_cast<int>(k.rings.size()));
        QImage image = c.Image().copy();
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        if (pen)
            DeleteObject(pen);
        DeleteObject(brush);
        return image;
    };
    std::vector<QImage> first(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::thread fresh([&] { first[i] = draw(cases[i]); });
        fresh.join();
    }
    for (size_t i = 1; i < std::size(cases); ++i)
        EXPECT_NE(first[i], first[i - 1]) << "case " << i;
    for (int again = 0; again < 3; ++again)
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(draw(cases[i]), first[i]) << "case " << i << " drawn again " << again;
}

// A wide outline is kept by its device points between drawings: an open and a closed outline of
// the same points, moved on the device or drawn with another width, each give their first pixels
// when drawn again.
TEST(GdiShapes, WideOutlinesDrawnAgainMatchTheirFirstDrawing)
{
    const POINT zigzag[] = {{3, 30}, {12, 5}, {21, 33}, {30, 6}, {37, 31}};
    struct Case {
        bool closed;
        int width;
        POINT origin;
    };
    const Case cases[] = {{false, 3, {0, 0}}, {true, 3, {0, 0}}, {true, 2, {0, 0}}, {true, 2, {0, 1}}};
    auto draw = [&](const Case& k) {
        Canvas c(42, 42);
        HPEN pen = CreatePen(PS_SOLID, k.width, RGB(0x20, 0x60, 0xA0));
        HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
        SetViewportOrgEx(c.dc, k.origin.x, k.origin.y, nullptr);
        if (k.closed)
            Polygon(c.dc, zigzag, 5);
        else
            Polyline(c.dc, zigzag, 5);
        QImage image = c.Image().copy();
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        DeleteObject(pen);
        return image;
    };
    std::vector<QImage> first(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::thread fresh([&] { first[i] = draw(cases[i]); });
        fresh.join();
    }
    for (size_t i = 1; i < std::size(cases); ++i)
        EXPECT_NE(first[i], first[i - 1]) << "case " << i;
    for (int again = 0; again < 3; ++again)
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(draw(cases[i]), first[i]) << "case " << i << " drawn again " << again;
}
