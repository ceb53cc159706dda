/*
 * Converts positions among four systems: device pixels, document twips, twips within a page and
 * twips within a frame. Each step outward adds an origin: the frame's corner gives page
 * coordinates and the page's origin gives document coordinates; subtracting the view origin and
 * scaling by zoom and resolution then gives pixels. The way back undoes these steps in reverse.
 * The operation object supplies zoom, resolution, view origin and page origins, and PageFromPoint
 * uses the same conversions to find the page under a pixel.
 */
#include "docmodel/KVCoordinateMapping.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"

using melvar::geom::Add;
using melvar::geom::Sub;

namespace {

// 1440 twips per inch times 100, since zoom is a percentage. At zoom 100 and 96 dpi the scale is
// 9600, so 1440 twips become 1440 * 9600 / 144000 = 96 pixels. One pixel then covers 15 twips, and
// a round trip through pixels loses anything finer.
constexpr int kTwipsPercentPerInch = 144000;

// Zoom x resolution, wrapped as the 32-bit product it is on the handset.
int ScaleX(const KVKivOp& op) { return static_cast<int>(static_cast<uint32_t>(op.m_zoom) * static_cast<uint32_t>(op.m_dpiX)); }
int ScaleY(const KVKivOp& op) { return static_cast<int>(static_cast<uint32_t>(op.m_zoom) * static_cast<uint32_t>(op.m_dpiY)); }

LONG ToDeviceX(const KVKivOp& op, LONG twips) { return MulDiv(twips, ScaleX(op), kTwipsPercentPerInch); }
LONG ToDeviceY(const KVKivOp& op, LONG twips) { return MulDiv(twips, ScaleY(op), kTwipsPercentPerInch); }
LONG ToTwipsX(const KVKivOp& op, LONG pixels) { return MulDiv(pixels, kTwipsPercentPerInch, ScaleX(op)); }
LONG ToTwipsY(const KVKivOp& op, LONG pixels) { return MulDiv(pixels, kTwipsPercentPerInch, ScaleY(op)); }

POINT OriginOf(const KVKivOp& op, const KVPage& page) { return GetPageOrigin(op, page.m_pageNumber); }

LONG PageToDeviceX(const KVKivOp& op, POINT origin, LONG v) { return ToDeviceX(op, Sub(Add(v, origin.x), op.m_originX)); }
// Both origins are applied in twips, before the single scaling. With the page at 17000, the view
// at 16000 and v = 440, the document position is 17440 and the distance into the view 1440, which
// is 96 pixels at zoom 100 and 96 dpi.
LONG PageToDeviceY(const KVKivOp& op, POINT origin, LONG v) { return ToDeviceY(op, Sub(Add(v, origin.y), op.m_originY)); }
LONG DeviceToPageX(const KVKivOp& op, POINT origin, LONG v) { return Sub(Add(ToTwipsX(op, v), op.m_originX), origin.x); }
// Scaling comes first here, because the view and page origins are in twips and cannot be combined
// with pixels.
LONG DeviceToPageY(const KVKivOp& op, POINT origin, LONG v) { return Sub(Add(ToTwipsY(op, v), op.m_originY), origin.y); }

// One axis of a page <-> device mapping, given the page's origin in the document.
using PageAxisMap = LONG (*)(const KVKivOp&, POINT, LONG);

// The page-relative conversions below all leave their input as it is when there is no page.
void MapPageRect(const KVKivOp& op, const KVPage* page, RECT& rect, PageAxisMap mapX, PageAxisMap mapY)
{
    if (!page)
        return;
    // The corners are scaled independently, so rectangles of equal size in twips can differ by a
    // pixel depending on where they lie.
    const POINT o = OriginOf(op, *page);
    rect.left = mapX(op, o, rect.left);
    rect.top = mapY(op, o, rect.top);
    rect.right = mapX(op, o, rect.right);
    rect.bottom = mapY(op, o, rect.bottom);
}

void MapPageXY(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y, PageAxisMap mapX, PageAxisMap mapY)
{
    if (!page)
        return;
    const POINT o = OriginOf(op, *page);
    x = mapX(op, o, x);
    y = mapY(op, o, y);
}

LONG MapPageValue(const KVKivOp& op, const KVPage* page, LONG v, PageAxisMap map)
{
    return page ? map(op, OriginOf(op, *page), v) : v;
}

// A range whose high end lies below its low end (a damaged paper size) holds only its low end.
LONG Clamp(LONG v, LONG low, LONG high)
{
    if (high < low)
        high = low;
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

}  // namespace

POINT GetPageOrigin(const KVKivOp& op, int pageNumber)
{
    // Page numbers count from 1 and are passed on unreduced, so the last valid one equals the
    // size. Any other number, or no table, gives a zero origin, which makes page coordinates equal
    // to document coordinates.
    if (!op.m_pageOrigins || pageNumber < 1 || pageNumber > op.m_pageOrigins->GetSize())
        return POINT{0, 0};
    return op.m_pageOrigins->GetAt(pageNumber);
}

// These four scale without the view origin and so suit lengths. The similarly named DeviceXToDoc
// and DocXToDevice include the origin and suit positions; swapping them shows no error until the
// view is scrolled.
LONG DeviceToDocX(const KVKivOp& op, LONG v) { return ToTwipsX(op, v); }
LONG DeviceToDocY(const KVKivOp& op, LONG v) { return ToTwipsY(op, v); }
LONG DocToDeviceX(const KVKivOp& op, LONG v) { return ToDeviceX(op, v); }
LONG DocToDeviceY(const KVKivOp& op, LONG v) { return ToDeviceY(op, v); }

void DevicePointToDoc(const KVKivOp& op, POINT& point)
{
    // Scaling alone, as for a length; DeviceToDocXY is the one that also adds the view origin.
    point.x = ToTwipsX(op, point.x);
    point.y = ToTwipsY(op, point.y);
}

void DeviceToDocXYSize(const KVKivOp& op, LONG& x, LONG& y)
{
    x = ToTwipsX(op, x);
    y = ToTwipsY(op, y);
}

void DocPointToDevice(const KVKivOp& op, POINT& point)
{
    point.x = ToDeviceX(op, point.x);
    point.y = ToDeviceY(op, point.y);
}

LONG DeviceXToDoc(const KVKivOp& op, LONG v) { return Add(ToTwipsX(op, v), op.m_originX); }
LONG DeviceYToDoc(const KVKivOp& op, LONG v) { return Add(ToTwipsY(op, v), op.m_originY); }

void DeviceToDocXY(const KVKivOp& op, LONG& x, LONG& y)
{
    x = DeviceXToDoc(op, x);
    y = DeviceYToDoc(op, y);
}

LONG DocXToDevice(const KVKivOp& op, LONG v) { return ToDeviceX(op, Sub(v, op.m_originX)); }
LONG DocYToDevice(const KVKivOp& op, LONG v) { return ToDeviceY(op, Sub(v, op.m_originY)); }

void PageRectToDevice(const KVKivOp& op, const KVPage* page, RECT& rect)
{
    MapPageRect(op, page, rect, PageToDeviceX, PageToDeviceY);
}

void PagePointToDevice(const KVKivOp& op, const KVPage* page, POINT& point) { PageXYToDevice(op, page, point.x, point.y); }

void PageXYToDevice(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y)
{
    MapPageXY(op, page, x, y, PageToDeviceX, PageToDeviceY);
}

LONG PageXToDevice(const KVKivOp& op, const KVPage* page, LONG v) { return MapPageValue(op, page, v, PageToDeviceX); }
LONG PageYToDevice(const KVKivOp& op, const KVPage* page, LONG v) { return MapPageValue(op, page, v, PageToDeviceY); }

void DeviceRectToPage(const KVKivOp& op, const KVPage* page, RECT& rect)
{
    MapPageRect(op, page, rect, DeviceToPageX, DeviceToPageY);
}

void DevicePointToPage(const KVKivOp& op, const KVPage* page, POINT& point) { DeviceXYToPage(op, page, point.x, point.y); }

void DeviceXYToPage(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y)
{
    MapPageXY(op, page, x, y, DeviceToPageX, DeviceToPageY);
}

LONG DeviceXToPage(const KVKivOp& op, const KVPage* page, LONG v) { return MapPageValue(op, page, v, DeviceToPageX); }
LONG DeviceYToPage(const KVKivOp& op, const KVPage* page, LONG v) { return MapPageValue(op, page, v, DeviceToPageY); }

void PageToFramePoint(const KVFrame& frame, LONG& x, LONG& y)
{
    // Frame coordinates count from the frame's top left corner, and the frame's rectangle is
    // itself in page coordinates.
    x = Sub(x, frame.m_rect.left);
    y = Sub(y, frame.m_rect.top);
}

void PageToFramePt(const KVFrame& frame, POINT& point) { PageToFramePoint(frame, point.x, point.y); }

void PageToFrameRect(const KVFrame& frame, RECT& rect)
{
    // Both corners shift by the same amount, so the size stays unchanged.
    PageToFramePoint(frame, rect.left, rect.top);
    PageToFramePoint(frame, rect.right, rect.bottom);
}

void FrameToPagePoint(const KVFrame& frame, LONG& x, LONG& y)
{
    x = Add(x, frame.m_rect.left);
    y = Add(y, frame.m_rect.top);
}

void FrameToPageRect(const KVFrame& frame, RECT& rect)
{
    FrameToPagePoint(frame, rect.left, rect.top);
    FrameToPagePoint(frame, rect.right, rect.bottom);
}

void FramePointToDevice(const KVKivOp& op, const KVFrame& frame, LONG& x, LONG& y)
{
    // The frame offset is in twips and has to be added before scaling. For a frame on no page the
    // second step changes nothing, and the values stay in twips.
    FrameToPagePoint(frame, x, y);
    PageXYToDevice(op, frame.m_pPage, x, y);
}

LONG FrameXToDevice(const KVKivOp& op, const KVFrame& frame, LONG v)
{
    return PageXToDevice(op, frame.m_pPage, Add(v, frame.m_rect.left));
}

LONG FrameYToDevice(const KVKivOp& op, const KVFrame& frame, LONG v)
{
    return PageYToDevice(op, frame.m_pPage, Add(v, frame.m_rect.top));
}

void DevicePointToFrame(const KVKivOp& op, const KVFrame& frame, LONG& x, LONG& y)
{
    // The reverse order of FramePointToDevice: pixels become page twips before the frame's corner
    // is taken off.
    DeviceXYToPage(op, frame.m_pPage, x, y);
    PageToFramePoint(frame, x, y);
}

LONG DeviceXToFrame(const KVKivOp& op, const KVFrame& frame, LONG v)
{
    return Sub(DeviceXToPage(op, frame.m_pPage, v), frame.m_rect.left);
}

LONG DeviceYToFrame(const KVKivOp& op, const KVFrame& frame, LONG v)
{
    return Sub(DeviceYToPage(op, frame.m_pPage, v), frame.m_rect.top);
}

void ClampXYToPage(const KVPage* page, LONG& x, LONG& y)
{
    if (!page || !page->m_paper)
        return;
    // The far edge is kept: on paper 12000 wide, 12000 stays and 12001 becomes 12000.
    // PageFromPoint treats that same edge as outside the page.
    x = Clamp(x, 0, page->m_paper->m_width);
    y = Clamp(y, 0, page->m_paper->m_height);
}

void ClampOnePointToPage(const KVPage* page, POINT& point) { ClampXYToPage(page, point.x, point.y); }

void ClampPointToPage(const KVPage* page, POINT& first, POINT& second)
{
    ClampOnePointToPage(page, first);
    ClampOnePointToPage(page, second);
}

void ClampDevicePointToPage(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y)
{
    if (!page || !page->m_paper)
        return;
    RECT paper{0, 0, page->m_paper->m_width, page->m_paper->m_height};
    // The paper is brought to pixels instead of the point to twips, so a point already inside
    // comes back exactly as it was.
    PageRectToDevice(op, page, paper);
    x = Clamp(x, paper.left, paper.right);
    y = Clamp(y, paper.top, paper.bottom);
}

KVPage* KVKivOp::PageFromPoint(LONG x, LONG y, BOOL visibleOnly)
{
    KVPageArray* pages = m_document ? m_document->GetPageArray() : nullptr;
    if (!pages || pages->GetSize() == 0)
        return nullptr;
    // The cast tests the top bit of the flags. When it is set, every point belongs to the first
    // page and no geometry is looked at.
    if (static_cast<LONG>(m_document->m_flags) < 0)
        return pages->GetAt(0);
    LONG dx = x;
    LONG dy = y;
    // Page origins are document positions, so the view origin has to be included here.
    DeviceToDocXY(*this, dx, dy);
    // The visible range is cut to existing pages: first 0 and last 9 in a document of 4 pages
    // become 1 to 4. A range that ends before it starts finds nothing.
    const int first = visibleOnly ? std::max<int>(m_firstVisiblePage, 1) : 1;
    const int last = visibleOnly ? std::min<int>(m_lastVisiblePage, pages->GetSize()) : pages->GetSize();
    for (int n = first; n <= last; ++n) {
        KVPage* page = pages->GetAt(n - 1);
        if (!page || !page->m_paper)
            continue;
        const POINT origin = GetPageOrigin(*this, n);
        // Left and top edges count as inside, right and bottom as outside. With a page 16000 high
        // at 0 and the next at 16000, dy = 16000 belongs to the second alone. A point in a gap
        // between pages matches none.
        if (dx >= origin.x && dx < origin.x + page->m_paper->m_width && dy >= origin.y &&
            dy < origin.y + page->m_paper->m_height)
            return page;
    }
    return nullptr;
}
