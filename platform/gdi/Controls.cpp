// System colours and the control-drawing calls the dialogs use: DrawEdge, DrawFocusRect and
// DrawFrameControl.
#include <mutex>

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {
constexpr int kSysColors = 25;
// Indexed directly by the COLOR_ constants, so the order of the entries matters: inserting one in
// the middle would shift the colours after it.
const COLORREF kSysColorTable[kSysColors] = {
    RGB(200, 200, 200), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225)};

// Takes device pixels, not logical units. The brush is a local object and not a handle, so there
// is nothing to select or delete.
void Fill(DCObj* dc, const QRect& r, COLORREF c)
{
    BrushObj b;
    b.color = c;
    FillDeviceRect(dc, r, &b, PATCOPY);
}

// Draws one ring of an edge: top-left in one colour, bottom-right in the other.
void Ring(DCObj* dc, QRect& r, UINT flags, COLORREF topLeft, COLORREF bottomRight)
{
    // A rectangle used up by an earlier ring draws nothing and is not shrunk any further.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (flags & BF_TOP)
        Fill(dc, QRect(r.left(), r.top(), r.width(), 1), topLeft);
    if (flags & BF_LEFT)
        Fill(dc, QRect(r.left(), r.top(), 1, r.height()), topLeft);
    // Bottom and right are painted after top and left, so they own the top-right and bottom-left
    // corners. QRect's bottom() and right() are the last row and column inside: left 10 with width
    // 5 gives right 14.
    if (flags & BF_BOTTOM)
        Fill(dc, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    if (flags & BF_RIGHT)
        Fill(dc, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    // Shrinks just the sides that were drawn, so the next ring nests inside. With BF_RECT, a 10 by
    // 10 rectangle at (0, 0) becomes 8 by 8 at (1, 1).
    r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
             (flags & BF_BOTTOM) ? -1 : 0);
}
}  // namespace

DWORD GetSysColor(int index)
{
    // The result for a bad index equals black, so a caller can't tell it from a valid black entry.
    if (index < 0 || index >= kSysColors)
        return 0;
    return kSysColorTable[index];
}

HBRUSH GetSysColorBrush(int index)
{
    static HBRUSH brushes[kSysColors] = {};
    static std::once_flag once;
    // The first call builds the whole set and concurrent callers wait for it; after that the array
    // is just read, so it needs no lock. The brushes are shared between callers, who must not
    // delete them.
    std::call_once(once, [] {
        for (int i = 0; i < kSysColors; ++i) {
            brushes[i] = CreateSolidBrush(kSysColorTable[i]);
            brushes[i]->stock = true;
        }
    });
    if (index < 0 || index >= kSysColors)
        return nullptr;
    return brushes[index];
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !rc)
        return FALSE;
    Record(dc, "DrawEdge", {rc->left, rc->top, rc->right, rc->bottom, edge, flags});
    // Rings are drawn in device pixels, so an edge line stays one pixel wide whatever the mapping
    // mode.
    QRect r = ToDeviceRect(dc, *rc);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHIGHLIGHT),
                   shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW),
                   face = GetSysColor(COLOR_3DFACE);
    // BF_MONO is tested first and wins when BF_FLAT is set too.
    if (flags & BF_MONO) {
        if (edge & BDR_OUTER)
            Ring(dc, r, flags, dark, dark);
        if (edge & BDR_INNER)
            Ring(dc, r, flags, face, face);
    } else if (flags & BF_FLAT) {
        if (edge & BDR_OUTER)
            Ring(dc, r, flags, shadow, shadow);
        if (edge & BDR_INNER)
            Ring(dc, r, flags, face, face);
    } else {
        // Outer ring: raised is light then dark; sunken the reverse. Inner ring likewise.
        if (edge & BDR_RAISEDOUTER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? hilight : light, dark);
        else if (edge & BDR_SUNKENOUTER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? dark : shadow, hilight);
        // EDGE_RAISED thus gives light over dark outside and hilight over shadow inside; BF_SOFT
        // swaps the two top-left colours. If raised and sunken bits are both set for a ring,
        // raised wins.
        if (edge & BDR_RAISEDINNER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? light : hilight, shadow);
        else if (edge & BDR_SUNKENINNER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? shadow : dark, light);
    }
    // r has been reduced by the rings, so the fill does not cover them.
    if (flags & BF_MIDDLE)
        Fill(dc, r, face);
    if (flags & BF_ADJUST) {
        // Adds the width instead of using right(), because a RECT's right and bottom lie one past
        // the last pixel. For 0 to 20 with two full rings, left is 2 and width 16, giving 18.
        POINT tl{r.left(), r.top()}, br{r.left() + r.width(), r.top() + r.height()};
        POINT pts[2] = {tl, br};
        DPtoLP(hdc, pts, 2);
        *rc = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    }
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !rc)
        return FALSE;
    Record(dc, "DrawFocusRect", {rc->left, rc->top, rc->right, rc->bottom});
    // A dotted frame inverted pixel by pixel: drawing it twice removes it.
    QRect r = ToDeviceRect(dc, *rc);
    // An empty rectangle counts as success with nothing to draw.
    if (r.isEmpty())
        return TRUE;
    QImage* img = TargetImage(dc);
    // Pixels are written straight to the image, so clipping has to be tested here for each one.
    QRegion area = DrawableRegion(dc);
    auto invert = [&](int x, int y) {
        // The dots follow absolute device coordinates, not the rectangle's corner: (10, 10) is
        // inverted and (11, 10) is not. A repeat call with the same rectangle therefore hits the
        // same pixels.
        if (((x + y) & 1) == 0 && area.contains(QPoint(x, y)))
            img->setPixel(x, y, ApplyRop3(DSTINVERT, 0, 0, img->pixel(x, y)));
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        invert(x, r.top());
        // In a rectangle one pixel high, top and bottom are the same row, and a second inversion
        // would undo the first.
        if (r.bottom() != r.top())
            invert(x, r.bottom());
    }
    // Leaves out the top and bottom rows, whose corners the first loop has already inverted.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        invert(r.left(), y);
        if (r.right() != r.left())
            invert(r.right(), y);
    }
    return TRUE;
}

namespace {
void Check(DCObj* dc, const QRect& r, COLORREF c)
{
    // A tick of three short diagonals through the lower middle of the box.
    int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    int s = std::max(2, r.width() / 4);
    // Each pass draws the tick one pixel lower, making the strokes three pixels thick. In a 13 by
    // 13 box at (0, 0), s is 3, and the first pass goes down from (3, 5) to (4, 6), then up from
    // (5, 5) to (8, 2).
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i <= s / 2; ++i)
            Fill(dc, QRect(cx - s + i, cy + i - s / 4 + t - 1, 1, 1), c);
        for (int i = 0; i <= s; ++i)
            Fill(dc, QRect(cx - s / 2 + i, cy + s / 4 - i + t - 1, 1, 1), c);
    }
}

void Arrow(DCObj* dc, const QRect& r, UINT which, COLORREF c)
{
    int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    // The arrow is n lines deep, line i being 2 * i + 1 pixels long. A 16 by 16 box gives n = 4
    // and lines of 1, 3, 5 and 7 pixels, with the tip at i = 0.
    int n = std::max(2, std::min(r.width(), r.height()) / 4);
    for (int i = 0; i < n; ++i) {
        switch (which) {
        case DFCS_SCROLLUP: Fill(dc, QRect(cx - i, cy - n / 2 + i, 2 * i + 1, 1), c); break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX: Fill(dc, QRect(cx - i, cy + n / 2 - i, 2 * i + 1, 1), c); break;
        case DFCS_SCROLLLEFT: Fill(dc, QRect(cx - n / 2 + i, cy - i, 1, 2 * i + 1), c); break;
        case DFCS_SCROLLRIGHT: Fill(dc, QRect(cx + n / 2 - i, cy - i, 1, 2 * i + 1), c); break;
        default: break;
        }
    }
}
}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT kind, UINT state)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !rc)
        return FALSE;
    Record(dc, "DrawFrameControl", {rc->left, rc->top, rc->right, rc->bottom, kind, state});
    QRect r = ToDeviceRect(dc, *rc);
    const COLORREF face = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
    const COLORREF text = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    // The control is already recorded as one entry. Taking the recorder off the DC keeps nested
    // calls such as DrawEdge from adding their own, and each exit below has to put it back.
    auto rec = std::move(dc->recorder);
    // BF_ADJUST shrinks this copy to the interior, which the later fills and marks use, while the
    // caller's rectangle stays unchanged.
    RECT box = *rc;
    UINT edgeFlags = BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
    switch (kind) {
    case DFC_BUTTON:
        // The check box has no test of its own because DFCS_BUTTONCHECK is zero; it is what
        // remains after push and radio buttons.
        if (state & DFCS_BUTTONPUSH) {
            DrawEdge(hdc, &box, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED, edgeFlags | BF_MIDDLE);
        } else if (state & DFCS_BUTTONRADIO) {
            // Ellipse draws with the selected pen and brush, so the previous ones are kept and put
            // back at the end.
            HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
            HBRUSH fill = CreateSolidBrush((state & DFCS_PUSHED) ? face : window);
            HGDIOBJ oldBrush = SelectObject(hdc, fill);
            Ellipse(hdc, rc->left, rc->top, rc->right, rc->bottom);
            if (state & DFCS_CHECKED) {
                HBRUSH dot = CreateSolidBrush(text);
                SelectObject(hdc, dot);
                int w = melvar::geom::Sub(rc->right, rc->left), h = melvar::geom::Sub(rc->bottom, rc->top);
                // Insets the dot by a third on each side: for a box from 0 to 12 it spans 4 to 8.
                Ellipse(hdc, melvar::geom::Add(rc->left, w / 3), melvar::geom::Add(rc->top, h / 3),
                        melvar::geom::Sub(rc->right, w / 3), melvar::geom::Sub(rc->bottom, h / 3));
                // Selects fill again so that dot is no longer in use when it is deleted; fill gets
                // the same treatment below.
                SelectObject(hdc, fill);
                DeleteObject(dot);
            }
            SelectObject(hdc, oldBrush);
            SelectObject(hdc, oldPen);
            DeleteObject(fill);
        } else {
            // BF_MIDDLE is left out because the next line fills the interior itself, in the window
            // or face colour.
            DrawEdge(hdc, &box, EDGE_SUNKEN, edgeFlags);
            Fill(dc, ToDeviceRect(dc, box), (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? face : window);
            if (state & DFCS_CHECKED)
                Check(dc, ToDeviceRect(dc, box), text);
        }
        break;
    case DFC_SCROLL:
        DrawEdge(hdc, &box, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, edgeFlags | BF_MIDDLE);
        // The mask keeps the direction and drops state flags such as DFCS_PUSHED, which would
        // otherwise match no case in Arrow.
        Arrow(dc, ToDeviceRect(dc, box), state & 0xFF, text);
        break;
    case DFC_CAPTION: {
        DrawEdge(hdc, &box, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, edgeFlags | BF_MIDDLE);
        QRect in = ToDeviceRect(dc, box).adjusted(2, 2, -2, -2);
        // The cross fits a square at the top left of the inset area. If the button is too small, n
        // is zero or less and no pixel is drawn.
        int n = std::min(in.width(), in.height());
        for (int i = 0; i < n; ++i) {
            Fill(dc, QRect(in.left() + i, in.top() + i, 1, 1), text);
            Fill(dc, QRect(in.left() + n - 1 - i, in.top() + i, 1, 1), text);
        }
        break;
    }
    case DFC_MENU:
        Fill(dc, r, face);
        if (state & DFCS_MENUCHECK)
            Check(dc, r, text);
        break;
    default:
        // An unknown kind fails, but the recorder still has to go back first or later calls on
        // this DC would go unrecorded.
        dc->recorder = std::move(rec);
        return FALSE;
    }
    dc->recorder = std::move(rec);
    return TRUE;
}
