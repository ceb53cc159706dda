// Device-context state: selection, saved states, capabilities, mapping, clipping, regions,
// palettes, the control drawing calls, the recording DC and the class wrappers.
#include <gtest/gtest.h>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
}  // namespace

TEST(GdiDC, SelectObjectReturnsThePreviousObject)
{
    Canvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    // A new DC starts with the stock black pen and white brush, so these handles come back from
    // the first selections.
    EXPECT_EQ(SelectObject(c.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(c.dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
    // Null is refused and leaves nothing selected anew; the result is null rather than the
    // previous object.
    EXPECT_EQ(SelectObject(c.dc, nullptr), nullptr);
    // The null pen replaced this one above, so the deletion takes effect at once and the handle is
    // stale from here on.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // a stale handle is refused, not used
    EXPECT_EQ(SelectObject(c.dc, pen), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(GdiDC, AnObjectDeletedWhileSelectedLivesUntilDeselected)
{
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc, red);
    // Deleting succeeds, yet the DC goes on painting with the brush; the handle dies when the old
    // brush is selected again below.
    EXPECT_TRUE(DeleteObject(red));
    RECT rc{0, 0, 5, 5};
    // Without an outline, the pixel tested can only come from the brush.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 6, 6);
    EXPECT_EQ(c.At(2, 2), kRed);
    SelectObject(c.dc, old);
    EXPECT_EQ(GetObjectType(red), 0u);
    (void)rc;
}

TEST(GdiDC, SaveAndRestoreState)
{
    Canvas c(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SetTextColor(c.dc, RGB(1, 2, 3));
    // The result is the number of saved states, counted from 1, and can be passed to RestoreDC
    // later.
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SelectObject(c.dc, pen);
    SetTextColor(c.dc, RGB(4, 5, 6));
    SetViewportOrgEx(c.dc, 5, 5, nullptr);
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    EXPECT_EQ(SaveDC(c.dc), 2);
    SetBkMode(c.dc, TRANSPARENT);
    // A negative level counts back from the newest state. Only the background mode changed since
    // the second save, so the second text colour must survive.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(c.dc), RGB(4, 5, 6));
    // A positive level names a state directly; this returns to the first save and undoes pen,
    // colour, origin and clip together.
    EXPECT_TRUE(RestoreDC(c.dc, 1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(1, 2, 3));
    // The pen is out of the DC again, so deleting it at the end frees it.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    POINT org;
    GetViewportOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    RECT box;
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.right, 20);
    // Restoring level 1 used that state up, so the stack is empty.
    EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing left to restore
    DeleteObject(pen);
}

TEST(GdiDC, DeviceCapsAndCompatibleBitmaps)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    HDC mem = CreateCompatibleDC(screen);
    EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);  // its 1 x 1 monochrome bitmap
    HBITMAP colour = CreateCompatibleBitmap(screen, 30, 20);
    // The bitmap that comes back is the DC's initial 1 x 1 one. It is kept so that it can be put
    // back before colour is deleted.
    HGDIOBJ first = SelectObject(mem, colour);
    ASSERT_NE(first, nullptr);
    // A memory DC answers with the properties of the bitmap selected into it, so depth and size
    // change with the selection and change back below.
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 30);
    BITMAP bm;
    EXPECT_EQ(GetObject(colour, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 30);
    EXPECT_EQ(bm.bmHeight, 20);
    EXPECT_EQ(SelectObject(mem, first), colour);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);
    DeleteDC(mem);
    DeleteObject(colour);
    ReleaseDC(nullptr, screen);
    // An empty size and one of 2^40 pixels both give null rather than a bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 20, 1 << 20), nullptr);
}

// The screen's size is the one set last, whether or not anything has drawn on it yet, and
// what nothing drew on is white.
TEST(GdiDC, TheScreenIsOfTheSizeSetLastAndWhite)
{
    // Fetched once, before the sizes change, so the same handle has to report each new size.
    HDC screen = GetDC(nullptr);
    // The sizes both grow and shrink, and every pass reads a pixel, so a later size is set after
    // the screen has already been used.
    for (auto [width, height] : std::initializer_list<std::pair<int, int>>{{320, 240}, {200, 300}, {480, 800}}) {
        SetScreenSize(width, height);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), width);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), height);
        EXPECT_EQ(GetPixel(screen, width - 1, height - 1), kWhite) << width << "x" << height;
        // Columns run from 0 to width - 1; the first one beyond reads as CLR_INVALID.
        EXPECT_EQ(GetPixel(screen, width, 0), CLR_INVALID);
        // Asked again because reading pixels must not alter the size.
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), width);
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiDC, ViewportOriginMapsLogicalToDevice)
{
    Canvas c(40, 40);
    SetViewportOrgEx(c.dc, 10, 5, nullptr);
    SetWindowOrgEx(c.dc, 2, 1, nullptr);
    POINT p[2] = {{0, 0}, {7, 8}};
    // Device = logical - window origin + viewport origin. (0, 0) gives 0 - 2 + 10 = 8 and 0 - 1 +
    // 5 = 4; (7, 8) gives 15 and 12. The points are converted in place.
    LPtoDP(c.dc, p, 2);
    EXPECT_EQ(p[0].x, 8);
    EXPECT_EQ(p[0].y, 4);
    EXPECT_EQ(p[1].x, 15);
    EXPECT_EQ(p[1].y, 12);
    DPtoLP(c.dc, p, 2);
    EXPECT_EQ(p[1].x, 7);
    EXPECT_EQ(p[1].y, 8);
    SetPixel(c.dc, 0, 0, kRed);
    EXPECT_EQ(c.At(8, 4), kRed);
    POINT prev;
    // prev receives the origin from before the move, hence 10 and not 11.
    OffsetViewportOrgEx(c.dc, 1, 1, &prev);
    EXPECT_EQ(prev.x, 10);
}

TEST(GdiDC, ClippingLimitsDrawing)
{
    Canvas c(30, 30);
    RECT all{0, 0, 30, 30};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    IntersectClipRect(c.dc, 5, 5, 25, 25);
    // Leaves a square ring: 5 to 24 in both directions without the hole from 10 to 19.
    ExcludeClipRect(c.dc, 10, 10, 20, 20);
    FillRect(c.dc, &all, black);
    EXPECT_EQ(c.At(4, 4), kWhite);
    EXPECT_EQ(c.At(5, 5), kBlack);
    EXPECT_EQ(c.At(15, 15), kWhite);
    EXPECT_EQ(c.At(24, 24), kBlack);
    EXPECT_EQ(c.At(25, 25), kWhite);
    RECT inner{12, 12, 18, 18}, edge{0, 0, 6, 6};
    // inner lies wholly in the hole. edge reaches x = 5, y = 5 and so touches the ring by one
    // pixel, which is enough to be visible.
    EXPECT_FALSE(RectVisible(c.dc, &inner));
    EXPECT_TRUE(RectVisible(c.dc, &edge));

    // A polygon region as the clip, replaced by none.
    const POINT tri[3] = {{0, 0}, {30, 0}, {0, 30}};
    HRGN rgn = CreatePolygonRgn(tri, 3, ALTERNATE);
    Canvas d(30, 30);
    EXPECT_EQ(SelectClipRgn(d.dc, rgn), COMPLEXREGION);
    FillRect(d.dc, &all, black);
    EXPECT_EQ(d.At(2, 2), kBlack);
    // The slanted side runs along x + y = 30, so (27, 27) is far outside.
    EXPECT_EQ(d.At(27, 27), kWhite);
    // A null region removes the clip, leaving the whole bitmap, a plain rectangle.
    EXPECT_EQ(SelectClipRgn(d.dc, nullptr), SIMPLEREGION);
    FillRect(d.dc, &all, black);
    EXPECT_EQ(d.At(27, 27), kBlack);
    DeleteObject(rgn);
}

TEST(GdiDC, RegionsCombine)
{
    // CombineRgn writes into an existing region, so r is created empty first and reused for each
    // mode.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        POINT in, out;
    };
    // (2, 2) is in a alone, (7, 7) in both, (12, 12) in b alone and (12, 2) in neither; each mode
    // gets one point it must keep and one it must drop.
    for (auto [mode, in, out] : std::initializer_list<Case>{{RGN_AND, {7, 7}, {2, 2}},
                                                           {RGN_OR, {12, 12}, {12, 2}},
                                                           {RGN_XOR, {2, 2}, {7, 7}},
                                                           {RGN_DIFF, {2, 2}, {12, 12}}}) {
        EXPECT_NE(CombineRgn(r, a, b, mode), ERROR);
        EXPECT_TRUE(PtInRegion(r, in.x, in.y)) << mode;
        EXPECT_FALSE(PtInRegion(r, out.x, out.y)) << mode;
    }
    EXPECT_FALSE(PtInRegion(a, 10, 5));  // right edge excluded
    RECT box;
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    // RGN_AND needs both operands, so a null second region is an error.
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), ERROR);
    for (HRGN h : {a, b, r})
        DeleteObject(h);
}

TEST(GdiDC, PalettesChangeNothing)
{
    Canvas c(4, 4);
    // LOGPALETTE ends in an array of one entry; more adds the room directly behind it for the
    // second colour.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } pal{};
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = 2;
    pal.head.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
    pal.more[0] = PALETTEENTRY{0, 0, 255, 0};
    HPALETTE h = CreatePalette(&pal.head);
    ASSERT_NE(h, nullptr);
    HPALETTE old = SelectPalette(c.dc, h, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(c.dc), 0u);
    // Entry 1 is pure blue, just 5 away from the colour asked for.
    EXPECT_EQ(GetNearestPaletteIndex(h, RGB(0, 0, 250)), 1u);
    // The colour comes back exact although the selected palette holds only red and blue.
    EXPECT_EQ(GetNearestColor(c.dc, RGB(12, 34, 56)), RGB(12, 34, 56));
    EXPECT_EQ(SelectPalette(c.dc, old, FALSE), h);
    DeleteObject(h);
}

TEST(GdiDC, ControlDrawing)
{
    Canvas c(40, 40);
    RECT rc{5, 5, 25, 25};
    // BF_ADJUST shrinks rc by the two-pixel edge, so 5 becomes 7 and 25 becomes 23.
    ASSERT_TRUE(DrawEdge(c.dc, &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(rc.left, 7);
    EXPECT_EQ(rc.bottom, 23);
    // A sunken edge is dark at the top left and light at the bottom right.
    EXPECT_EQ(c.At(5, 5), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.At(24, 24), GetSysColor(COLOR_3DHIGHLIGHT));

    Canvas f(20, 20);
    RECT focus{2, 2, 12, 12};
    // The focus rectangle is drawn by inversion, which is why a second identical call removes it.
    DrawFocusRect(f.dc, &focus);
    EXPECT_GT(f.CountNot(), 0);
    DrawFocusRect(f.dc, &focus);
    EXPECT_EQ(f.CountNot(), 0);  // drawn twice, gone

    for (UINT state : {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONRADIO | DFCS_CHECKED,
                       DFCS_BUTTONPUSH}) {
        Canvas b(20, 20);
        RECT box{2, 2, 15, 15};
        EXPECT_TRUE(DrawFrameControl(b.dc, &box, DFC_BUTTON, state));
        // QRect built from two points includes both, so corner 14 matches the RECT's exclusive 15.
        EXPECT_TRUE(QRect(QPoint(2, 2), QPoint(14, 14)).contains(b.Ink())) << state;
    }
    Canvas b1(20, 20), b2(20, 20);
    RECT box{2, 2, 15, 15};
    DrawFrameControl(b1.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK);
    // The call takes a pointer to a writable RECT, so box is set again to give both drawings the
    // same input.
    box = RECT{2, 2, 15, 15};
    DrawFrameControl(b2.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_NE(b1.Image(), b2.Image());
}

TEST(GdiDC, RecordingDCKeepsTheCallsAndThePixels)
{
    HDC dc = CreateRecordingDC(50, 50);
    ASSERT_NE(dc, nullptr);
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 30, 2);
    Rectangle(dc, 5, 6, 7, 8);
    const POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    Polygon(dc, tri, 3);
    TextOutW(dc, 3, 4, u"가나", 2);
    // The DC is both source and destination here, and that must still be recorded as one call.
    BitBlt(dc, 0, 0, 5, 5, dc, 10, 10, SRCCOPY);
    std::vector<GdiCall> calls = GetRecordedCalls(dc);
    std::vector<std::string> names;
    for (const auto& c : calls)
        names.push_back(c.name);
    // One entry per call in call order: a shape drawn from several lines adds no entries for them.
    // TextOutW is recorded without its W.
    EXPECT_EQ(names, (std::vector<std::string>{"MoveToEx", "LineTo", "Rectangle", "Polygon", "TextOut", "BitBlt"}));
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{5, 6, 7, 8}));
    EXPECT_EQ(calls[4].text, u"가나");
    // The recording DC really draws: the line at y = 2 passes x = 10, which the later shapes leave
    // alone.
    EXPECT_EQ(GetPixel(dc, 10, 2), kBlack);
    ClearRecordedCalls(dc);
    EXPECT_TRUE(GetRecordedCalls(dc).empty());
    DeleteDC(dc);
}

TEST(GdiDC, ClassWrappersShareHandles)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bm;
    CDC* screen = CDC::FromHandle(GetDC(nullptr));
    ASSERT_TRUE(bm.CreateCompatibleBitmap(screen, 20, 20));
    CBitmap* oldBitmap = dc.SelectObject(&bm);
    ASSERT_NE(oldBitmap, nullptr);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
    // FromHandle has to find the existing wrapper for a handle, not make a second one.
    EXPECT_EQ(CPen::FromHandle(pen.m_hObject), &pen);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    CBrush brush(RGB(0, 0, 255));
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(CRect(0, 0, 10, 10));
    // The pen draws the outline at (0, 0) and the brush fills the inside.
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    CPoint old = dc.MoveTo(3, 3);
    EXPECT_EQ(old, CPoint(0, 0));
    dc.FillSolidRect(12, 12, 4, 4, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(1, 2, 3));
    // The filled square ends at 15; beyond it the new bitmap is still black, not white as in
    // Canvas.
    EXPECT_EQ(dc.GetPixel(16, 16), kBlack);
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 4, 4));
    EXPECT_TRUE(rgn.PtInRegion(CPoint(3, 3)));
    // The locals are destroyed in reverse order, so the brush, pen and bitmap go before dc; they
    // must be out of it by then.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBitmap);
    ReleaseDC(nullptr, screen->m_hDC);
}

TEST(GdiDC, ExtremeCoordinatesAreHarmless)
{
    // Coordinates a damaged document could produce: nothing may overflow, hang or write outside.
    Canvas c(20, 20);
    const int big = INT32_MAX, small = INT32_MIN;
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // With this origin, logical INT32_MAX maps to twice that value, beyond 32 bits, so the mapping
    // has to widen or clamp.
    SetViewportOrgEx(c.dc, big, small, nullptr);
    Rectangle(c.dc, small, small, big, big);
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    Rectangle(c.dc, small, small, big, big);
    Ellipse(c.dc, small, 0, big, 10);
    MoveToEx(c.dc, small, small, nullptr);
    LineTo(c.dc, big, big);
    const POINT far[3] = {{small, 0}, {big, 5}, {0, big}};
    Polygon(c.dc, far, 3);
    PatBlt(c.dc, big, big, big, big, PATINVERT);
    // INT32_MIN as an extent is the hard case for mirroring, as its positive counterpart does not
    // fit in 32 bits.
    StretchBlt(c.dc, 0, 0, small, big, c.dc, big, small, small, big, SRCCOPY);
    RECT rc{small, small, big, big};
    FillRect(c.dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextW(c.dc, u"가나 다라", -1, &rc, DT_WORDBREAK | DT_CENTER);
    // The two advances together exceed the int range.
    const INT dx[2] = {big, big};
    ExtTextOutW(c.dc, big, small, ETO_OPAQUE, &rc, u"가나", 2, dx);
    // No pixels are checked; the test passes if every call returns.
    SUCCEED();
}

TEST(GdiDC, WindowDCDrawsIntoTheWindowImage)
{
    QImage backing(30, 20, QImage::Format_RGB32);
    backing.fill(qRgb(255, 255, 255));
    // The window handle is just an address that the provider compares.
    auto* wnd = reinterpret_cast<HWND>(&backing);
    // The lambda refers to locals of this test, so the provider is removed again before they go.
    SetWindowImageProvider([&](HWND w) { return w == wnd ? &backing : nullptr; });
    HDC dc = GetDC(wnd);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 30);
    SetPixel(dc, 3, 4, RGB(10, 20, 30));
    EXPECT_EQ(ReleaseDC(wnd, dc), 1);
    EXPECT_EQ(RgbToColorRef(backing.pixel(3, 4)), RGB(10, 20, 30));
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&dc)), nullptr);  // a window without an image
    SetWindowImageProvider(nullptr);
}

TEST(GdiDC, ADeferredWindowDCMakesItsPictureOnlyWhenItIsDrawnOn)
{
    QImage picture;
    int made = 0;
    // The callback counts its runs and hands out a pointer to a local, so picture has to outlive
    // the DC.
    HDC dc = CreateDeferredImageDC(nullptr, QSize(30, 20), [&] {
        ++made;
        picture = QImage(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(255, 255, 255));
        return &picture;
    });
    ASSERT_NE(dc, nullptr);
    // Its size, its clipping and its capabilities are answered without the picture.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 40, 10), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 20);
    EXPECT_TRUE(GdiDCImagePending(dc));
    EXPECT_EQ(made, 0);
    RECT rc{0, 0, 30, 20};
    HBRUSH red = CreateSolidBrush(kRed);
    // The first drawing call runs the callback; the clip set before that must still apply to the
    // new picture.
    FillRect(dc, &rc, red);
    DeleteObject(red);
    EXPECT_FALSE(GdiDCImagePending(dc));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(RgbToColorRef(picture.pixel(1, 1)), kWhite);  // outside the clip
    EXPECT_EQ(RgbToColorRef(picture.pixel(5, 5)), kRed);
    // A second drawing call reuses the picture, so the count stays at 1.
    SetPixel(dc, 6, 6, kBlack);
    EXPECT_EQ(made, 1);
    DeleteDC(dc);
    EXPECT_EQ(CreateDeferredImageDC(nullptr, QSize(0, 5), [&] { return &picture; }), nullptr);
}

TEST(GdiDC, ADeferredDCWhoseWindowIsGoneDrawsNowhere)
{
    HDC dc = CreateDeferredImageDC(nullptr, QSize(10, 10), [] { return static_cast<QImage*>(nullptr); });
    ASSERT_NE(dc, nullptr);
    RECT rc{0, 0, 10, 10};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The failed request still ends the pending state, although there is no picture to draw on.
    EXPECT_FALSE(GdiDCImagePending(dc));
    DeleteDC(dc);
}
