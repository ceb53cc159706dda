/*
 * Paints the pages of a document through GDI, from the paper background up to the frames that
 * float over the text. CKivDoc::DrawPages chooses the pages, puts each page's device origin into
 * one shared KVDrawContext, fills the paper and calls KVPage::Draw, which runs the other painters
 * from back to front. The painters turn twips into device units through that context, so m_originX
 * and m_originY must hold the page's origin before Draw is called. Two file-level variables carry
 * state beside the context: the single page painting may be restricted to, and a flag that is up
 * while master page items are drawn.
 */
#include "layout/PagePainting.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVViewArea.h"
#include "drawing/KVSimpleShapes.h"
#include "layout/DrawingHelpers.h"
#include "layout/PageBackground.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/KeptTextPainter.h"

// Page numbers here are 1-based and both ends are included. The range is widened by one page on
// each side unless option 12 is on, when option 13 gives the amount: visible pages 3 to 4 of 10
// give 2 to 5. With no pages the last number is 0 at most and the first at least 1, so the
// caller's loop does not run.
std::pair<int, int> PaintedPageRange(const KVDrawContext& context, int firstVisible,
                                     int lastVisible, int pageCount)
{
    int widen = 1;
    if (context.m_options.Get(12))
        widen = context.m_options.Get(13);
    return {std::max(1, firstVisible - widen), std::min(pageCount, lastVisible + widen)};
}

// Turns millimetres into twips, 1440 to the inch of 25.4 mm: 10 mm gives 567. A result of 0 tells
// the caller to draw no grid, as for a low zoom or a spacing that is not positive.
LONG GridStepTwips(int spacingMm, LONG zoom)
{
    if (zoom < 50 || spacingMm <= 0)
        return 0;
    LONG step = MulDiv(spacingMm, 14400, 254);
    // A 1 mm grid is thinned to every second step at smaller zooms, so 57 twips become 114.
    if (spacingMm == 1 && zoom < 300)
        step *= 2;
    return step;
}

// Uses the pen already selected. LineTo leaves out its end pixel, and the extra 1 makes both arms
// equal: a half of 1 covers x - 1 to x + 1.
void DrawCrossMark(HDC dc, int x, int y, int half)
{
    MoveToEx(dc, x - half, y, nullptr);
    LineTo(dc, x + half + 1, y);
    MoveToEx(dc, x, y - half, nullptr);
    LineTo(dc, x, y + half + 1);
}

// Returns how many lines or marks were drawn. The steps are counted from the context's origin,
// starting at 1, so that nothing falls on the paper's top or left edge, and they stop just short
// of the right and bottom edges.
int DrawPageGrid(HDC dc, const KVDrawContext& context, const RECT& P, COLORREF colour)
{
    if (!dc || !context.m_options.Get(9))
        return 0;
    const LONG step = GridStepTwips(context.m_options.Get(11), context.m_zoom);
    if (step <= 0)
        return 0;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const bool lines = context.m_options.Get(21) == 1;
    // The whole distance k * step is converted each time; adding up an already rounded pixel step
    // would let the grid drift away from the true positions.
    auto yAt = [&](int k) { return context.TwipsToDeviceY(k * step) + context.m_originY; };
    auto xAt = [&](int k) { return context.TwipsToDeviceX(k * step) + context.m_originX; };
    int drawn = 0;
    if (lines) {
        for (int k = 1; yAt(k) < P.bottom - 2; ++k, ++drawn) {
            MoveToEx(dc, P.left, yAt(k), nullptr);
            LineTo(dc, P.right, yAt(k));
        }
        for (int k = 1; xAt(k) < P.right - 2; ++k, ++drawn) {
            MoveToEx(dc, xAt(k), P.top, nullptr);
            LineTo(dc, xAt(k), P.bottom);
        }
    } else {
        for (int j = 1; yAt(j) < P.bottom - 2; ++j)
            for (int k = 1; xAt(k) < P.right - 2; ++k, ++drawn)
                DrawCrossMark(dc, xAt(k), yAt(j), 1);
    }
    // The old pen goes back first, since GDI does not delete a pen that is still selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
    return drawn;
}

namespace {
// Null means no restriction. DrawPages only compares this pointer with each page and does not own
// the page.
KVPage* g_onlyPage = nullptr;
// TRUE only while KVPage::Draw paints the guides and frames of a master page; frame code can ask
// through IsPaintingMasterItems.
BOOL g_masterItems = FALSE;

constexpr LONG kMaxPageBottom = 30000;
// An underlined page number is at least 20 mm wide.
constexpr LONG kPageNumberUnderlineMinTwips = 1134;
// The distance of a header or footer from the paper edge when the page has no settings.
constexpr LONG kDefaultAreaDistance = 1134;

// The index is 0-based, and -1 when the page is not in the array.
int GetPageIndexIn(const KVPageArray& pages, const KVPage* page)
{
    for (int i = 0; i < pages.GetSize(); ++i)
        if (pages.GetAt(i) == page)
            return i;
    return -1;
}

bool IsWebLayout(const CKivDoc* doc) { return (doc->m_flags & kivdoc_flags::kWebLayout) != 0; }
bool IsEditingMaster(const CKivDoc* doc) { return (doc->m_flags & kivdoc_flags::kEditingMaster) != 0; }

// The page colour setting of the document's mode: master editing, body pages, web layout.
COLORREF PageColourSetting(const CKivDoc* doc)
{
    // Web layout wins when both flags are set.
    const int index = IsWebLayout(doc) ? 2 : IsEditingMaster(doc) ? 0 : 1;
    if (const KVAppEnv* env = GetAppEnv())
        return env->deskColours[index];
    return index == 1 ? 0x808080 : GetSysColor(index == 0 ? COLOR_BACKGROUND : COLOR_WINDOW);
}

COLORREF WebPageColour()
{
    if (const KVAppEnv* env = GetAppEnv())
        return env->deskColours[2];
    return GetSysColor(COLOR_WINDOW);
}

COLORREF GuideColour(BOOL master)
{
    if (const KVAppEnv* env = GetAppEnv())
        return env->backgroundColours[master ? 1 : 0];
    // A COLORREF holds red in its low byte, so 0x0000FF is red.
    return master ? 0x808080 : 0x0000FF;
}

COLORREF GridColour()
{
    if (const KVAppEnv* env = GetAppEnv())
        return env->marginGuideColour;
    return kDefaultGridColour;
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The paper rectangle of a page with the context's origin: the page P of the painters.
RECT PaperRect(const KVPage* page, const KVDrawContext& context)
{
    RECT r = {0, 0, page->m_paper->m_width, page->m_paper->m_height};
    context.TwipsToDeviceRect(&r, TRUE);
    return r;
}
}  // namespace

void SetPaintOnlyPage(KVPage* page) { g_onlyPage = page; }
KVPage* GetPaintOnlyPage() { return g_onlyPage; }
BOOL IsPaintingMasterItems() { return g_masterItems; }

// One context serves all pages; only its origin changes from page to page. Nothing is painted
// without a window operation object, a page array, or a positive resolution and zoom.
void CKivDoc::DrawPages(CDC* dc)
{
    KVKivOp* op = m_kivOp.get();
    KVPageArray* pages = GetPageArray();
    if (!dc || !dc->GetSafeHdc() || !op || !pages)
        return;
    KVDrawContext context;
    op->GetPaintInfo(&context);
    if (context.m_dpiX <= 0 || context.m_dpiY <= 0 || context.m_zoom <= 0)
        return;
    const auto [first, last] =
        PaintedPageRange(context, op->m_firstVisiblePage, op->m_lastVisiblePage, pages->GetSize());
    // The background picture is selected into a memory context for the whole repaint.
    HDC picture = nullptr;
    HGDIOBJ pictureOld = nullptr;
    if (m_pageBackground.Bitmap()) {
        // When no memory context can be made, picture stays null and the pages fall back to the
        // plain colour fill below.
        picture = CreateCompatibleDC(dc->GetSafeHdc());
        if (picture)
            pictureOld = SelectObject(picture, m_pageBackground.Bitmap());
    }
    // The pages' text goes out through one painter for the whole repaint.
    KeptTextPainterScope keepText(dc->GetSafeHdc());
    for (int i = first; i <= last; ++i) {
        KVPage* page = pages->GetAt(i - 1);
        if (!page || !page->m_paper || (g_onlyPage && g_onlyPage != page))
            continue;
        RECT r = {0, 0, page->m_paper->m_width, page->m_paper->m_height};
        PageRectToDevice(*op, page, r);
        // The origin is taken before the rectangle is enlarged, otherwise the whole page would
        // shift by two pixels.
        context.m_originX = r.left;
        context.m_originY = r.top;
        // The two extra pixels take in the shadow that DrawPaperOutline draws outside the paper,
        // so a repaint touching only that strip still reaches the page.
        InflateRect(&r, 2, 2);
        // In web layout no page is skipped here; DrawVisibleFrames tests its frames one by one
        // instead.
        if (!IsWebLayout(this) && !dc->RectVisible(&r))
            continue;
        // Only the filled area is cut off at this limit. KVPage::Draw works out its own paper
        // rectangle from the paper size.
        r.bottom = std::min(r.bottom, kMaxPageBottom);
        RECT inner = r;
        InflateRect(&inner, -2, -2);
        // Solid fills of the whole page go through the opaque text output, the fast solid fill.
        if (picture)
            TilePageBackground(dc->GetSafeHdc(), picture, m_pageBackground.Width(), m_pageBackground.Height(), inner,
                               context.m_zoom);
        else if (m_backgroundColour != static_cast<COLORREF>(-1))
            FillSolidRectKeepBk(dc, inner, m_backgroundColour);
        else if (PageColourSetting(this) != static_cast<COLORREF>(-1))
            FillSolidRectKeepBk(dc, inner, WebPageColour());
        // Bit 0 of the page's flags decides whether its master page items are painted.
        page->Draw(dc, &context, (page->m_flags & 1) != 0, TRUE);
    }
    if (picture) {
        // The bitmap must be out of the memory context before that is deleted; the bitmap itself
        // is not deleted here.
        SelectObject(picture, pictureOld);
        DeleteDC(picture);
    }
}

// The master number is 1-based and 0 means none, so number 1 is the array's element 0. A page that
// is itself in the master array gets null, as does a number beyond the end, so callers must test
// the result.
KVPage* KVPage::GetMasterPage() const
{
    CKivDoc* doc = m_owner ? m_owner->m_document : nullptr;
    if (!doc || m_masterNumber == 0 || !doc->m_masterPages || m_owner == doc->m_masterPages.get())
        return nullptr;
    if (m_masterNumber > doc->m_masterPages->GetSize())
        return nullptr;
    return doc->m_masterPages->GetAt(m_masterNumber - 1);
}

// A layer of -1 draws the whole list; otherwise bit 1 of the frame's first flag word must equal
// the layer, 0 or 1.
void DrawFrameList(KVFrameList* frames, CDC* dc, KVDrawContext* context, int layer)
{
    if (!frames)
        return;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        if (layer != -1 && ((f->m_flags[0] >> 1) & 1) != layer)
            continue;
        f->Draw(dc, context);
    }
}

// The floating lists span the whole document, so frames of other pages are passed over here, and
// so are those placed in the text. The layer works as in DrawFrameList.
void DrawVisibleFrames(KVFrameList* frames, CDC* dc, KVPage* page, KVDrawContext* context, int layer)
{
    if (!frames || !context->m_document)
        return;
    CKivDoc* doc = context->m_document;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        if (f->m_pPage != page || f->IsPlacedInText())
            continue;
        if (layer != -1 && ((f->m_flags[0] >> 1) & 1) != layer)
            continue;
        if (IsWebLayout(doc) && doc->m_kivOp) {
            RECT bounds;
            f->GetBounds(&bounds, 1);
            if (RectVisibility(*doc->m_kivOp, page, bounds) != rect_visibility::kVisible)
                continue;
        }
        f->Draw(dc, context);
    }
}

// The order of the calls is the stacking order, since later items cover earlier ones. Moving a
// call changes what hides what.
void KVPage::Draw(CDC* dc, KVDrawContext* context, BOOL withMaster, BOOL withDecorations)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!dc || !dc->GetSafeHdc() || !doc || !m_paper)
        return;
    HDC hdc = dc->GetSafeHdc();
    doc->m_paintedBodyPage = m_pageNumber;
    const RECT P = PaperRect(this, *context);
    const bool web = IsWebLayout(doc);
    const bool editingMaster = IsEditingMaster(doc);

    if (withMaster && !editingMaster && !web) {
        // The master's guides and both layers of its floating frames are drawn first, below this
        // page's own content. They use this page's rectangle and origin, so they land on this
        // page.
        if (KVPage* master = GetMasterPage()) {
            g_masterItems = TRUE;
            master->DrawGuideLines(dc, context, P, TRUE);
            DrawVisibleFrames(doc->m_masterFrames.get(), dc, master, context, -1);
            g_masterItems = FALSE;
        }
    }
    if (withDecorations && !web) {
        DrawGrid(dc, context, P);
        DrawGuideLines(dc, context, P, FALSE);
        DrawPaperOutline(dc, context, P);
    }
    if (!editingMaster)
        DrawPageNumber(dc, context, P);

    const RECT& m = m_paper->m_margins;
    // The corner marks need bit 0 of the paper option and at least one margin that is not zero.
    // Their arms are 8 pixels long at every zoom.
    if ((m_paper->m_option & 1) && (m.left || m.top || m.right || m.bottom)) {
        const LONG ml = context->TwipsToDeviceX(m.left), mr = context->TwipsToDeviceX(m.right);
        const LONG mt = context->TwipsToDeviceY(m.top), mb = context->TwipsToDeviceY(m.bottom);
        HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
        HGDIOBJ old = SelectObject(hdc, pen);
        DrawCrossMark(hdc, P.left + ml, P.top + mt, 8);
        DrawCrossMark(hdc, P.left + ml, P.bottom - mb, 8);
        DrawCrossMark(hdc, P.right - mr, P.top + mt, 8);
        DrawCrossMark(hdc, P.right - mr, P.bottom - mb, 8);
        SelectObject(hdc, old);
        DeleteObject(pen);
    }

    const bool bodyOrWeb = m_owner && (m_owner == doc->m_bodyPages.get() || m_owner == doc->m_webPages.get());
    // Pages of the body and web arrays take their floating frames from the body list, other pages
    // from the master list.
    KVFrameList* floating = bodyOrWeb ? doc->m_bodyFrames.get() : doc->m_masterFrames.get();
    // Floating frames with the layer bit set go under the body text; those without it are drawn
    // last, over everything else.
    DrawVisibleFrames(floating, dc, this, context, 1);
    DrawFrameList(m_bodyList, dc, context, -1);
    DrawColumnLines(dc, context);
    DrawFrameList(m_objectList, dc, context, -1);
    DrawVisibleFrames(floating, dc, this, context, 0);
}

void KVPage::DrawGrid(CDC* dc, KVDrawContext* context, const RECT& pageRect)
{
    DrawPageGrid(dc->GetSafeHdc(), *context, pageRect, GridColour());
}

void KVPage::DrawGuideLines(CDC* dc, KVDrawContext* context, const RECT& P, BOOL masterColours)
{
    if (!context->m_options.Get(17))
        return;
    const COLORREF colour = GuideColour(masterColours);
    HDC hdc = dc->GetSafeHdc();
    // The stored count is held to the size of the position array, so a count out of range cannot
    // make the loop read past it.
    const LONG hc = std::clamp<LONG>(m_horizontalGuides.count, 0, KVGuideList::kMaxGuides);
    for (LONG i = 0; i < hc; ++i) {
        const LONG y = context->TwipsToDeviceY(m_horizontalGuides.pos[i]) + context->m_originY;
        // A guide beyond the far edge of the paper is left out; the others are two pixels thick.
        if (y < P.bottom)
            FillPatternRect(hdc, P.left, y, P.right, y + 2, 4, colour);
    }
    const LONG vc = std::clamp<LONG>(m_verticalGuides.count, 0, KVGuideList::kMaxGuides);
    for (LONG i = 0; i < vc; ++i) {
        const LONG x = context->TwipsToDeviceX(m_verticalGuides.pos[i]) + context->m_originX;
        if (x < P.right)
            FillPatternRect(hdc, x, P.top, x + 2, P.bottom, 4, colour);
    }
}

void KVPage::DrawPaperOutline(CDC* dc, KVDrawContext* context, const RECT& P)
{
    HDC hdc = dc->GetSafeHdc();
    {
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, P.left, P.top, P.right, P.bottom);
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
    }
    HPEN shadow = CreatePen(PS_SOLID, 2, 0x808080);
    HGDIOBJ old = SelectObject(hdc, shadow);
    // The shadow lies one pixel outside the right and bottom edges and starts two pixels in from
    // the corners, which makes the paper look raised.
    Line(hdc, P.left + 2, P.bottom + 1, P.right + 1, P.bottom + 1);
    Line(hdc, P.right + 1, P.top + 2, P.right + 1, P.bottom + 1);
    SelectObject(hdc, old);
    DeleteObject(shadow);

    if (!context->m_options.Get(20) && GetFirstFrame() && m_pageDef) {
        HPEN pen = CreatePen(PS_SOLID, 1, 0xC0C0C0);
        old = SelectObject(hdc, pen);
        // Each arm is half of 500 twips long, measured on the x scale for both directions so that
        // the arms are equal.
        const LONG f = context->TwipsToDeviceX(500) / 2;
        // This rectangle follows the page margins alone; unlike GetBodyRect it takes no account of
        // the header and footer areas.
        RECT B = {m_pageDef->leftMargin, m_pageDef->topMargin, m_paper->m_width - m_pageDef->rightMargin,
                  m_paper->m_height - m_pageDef->bottomMargin};
        context->TwipsToDeviceRect(&B, TRUE);
        // Each corner gets two arms that point outwards into the margins, so the marks stay clear
        // of the text area.
        Line(hdc, B.left, B.top, B.left, B.top - f);
        Line(hdc, B.left, B.top, B.left - f, B.top);
        Line(hdc, B.left, B.bottom, B.left, B.bottom + f);
        Line(hdc, B.left, B.bottom, B.left - f, B.bottom);
        Line(hdc, B.right, B.top, B.right, B.top - f);
        Line(hdc, B.right, B.top, B.right + f, B.top);
        Line(hdc, B.right, B.bottom, B.right, B.bottom + f);
        Line(hdc, B.right, B.bottom, B.right + f, B.bottom);
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    const KVAppEnv* env = GetAppEnv();
    if (env && env->showPaperName) {
        CString name = GetPaperKindName(m_paper->m_kind);
        CString orientation;
        orientation.LoadString(m_paper->m_landscape ? 22091 : 22090);
        name += orientation;
        RECT at = {P.left + 8, P.top + 8, P.left + 8, P.top + 8};
        KVTextInFontParams params;
        params.colour = 0x808080;
        params.faceName = u"굴림";
        DrawTextInFont(hdc, &at, name, 12, params);
    }
}

// Draws nothing in web layout, without pagination or page settings, or when the settings found for
// this page lack option bit 0. The shown number comes from the page's place in its array, while
// the settings are looked up by m_pageNumber.
void KVPage::DrawPageNumber(CDC* dc, KVDrawContext* context, const RECT& P)
{
    CKivDoc* doc = context->m_document;
    if (!doc || IsWebLayout(doc) || !doc->m_pagination || !m_pageDef)
        return;
    const int index = m_owner ? GetPageIndexIn(*m_owner, this) : -1;
    const int shown = doc->GetShownPageNumber(index);
    const KVPageNumberInfo* R = doc->m_pagination->FindInfo(m_pageNumber);
    if (shown <= 0 || !R || !(R->options & 1))
        return;
    TCHAR text[KVPageNumberInfo::kMaxTextUnits] = {};
    if (R->FormatText(text, shown, TRUE, TRUE) <= 0)
        return;
    text[127] = 0;
    const WCHAR* face = R->faceName[0] ? R->faceName : nullptr;
    int u = 0;
    // The underline is 0 for none, 1 for a plain thick line and 2 for a styled one. It needs
    // option bit 2 as well as a kind and a width that are not zero.
    if ((R->options & 4) && R->underlineKind != 0 && R->underlineWidth != 0)
        u = R->underlineKind == 1 && R->underlineStyle == 2 ? 1 : 2;
    const LONG mt = context->TwipsToDeviceY(m_pageDef->topMargin), mb = context->TwipsToDeviceY(m_pageDef->bottomMargin);
    const LONG ml = context->TwipsToDeviceX(m_pageDef->leftMargin), mr = context->TwipsToDeviceX(m_pageDef->rightMargin);
    // Sizes are in twips, so the default of 200 is 10 points. The box is 40 twips taller than the
    // text, 240 for the default, and neither height falls below 4 pixels.
    const int z = R->fontSize ? R->fontSize : 200;
    const int v = std::max(4, static_cast<int>(context->TwipsToDeviceY(z)));
    const int bh = std::max(4, static_cast<int>(context->TwipsToDeviceY(z + 40)));
    const int minWidth = u ? context->TwipsToDeviceX(kPageNumberUnderlineMinTwips) : 0;
    const int d = std::max(1, static_cast<int>(context->TwipsToDeviceY(R->distance)));
    auto areaDistance = [&](const KVHeaderFooter* settings) {
        return context->TwipsToDeviceY(settings ? settings->m_distance : kDefaultAreaDistance);
    };
    int top;
    // Place 1 centres the box between the top and bottom margins, and 2 puts it below the text
    // area. Places 5 and 6 measure from the paper's top and bottom edges by the header's or
    // footer's distance, and other values put it above the text area.
    switch (R->verticalPlace) {
    case 1: top = P.top + mt + (P.bottom - P.top - mt - mb) / 2 - bh / 2; break;
    case 2: top = P.bottom - mb + d; break;
    case 5: top = P.top + areaDistance(m_header); break;
    case 6: top = P.bottom - bh - areaDistance(m_footer); break;
    default: top = P.top + mt - d - bh; break;
    }
    int a = R->alignment;
    if (a == 3 || a == 4) {
        // Outside and inside become left or right by the page's parity.
        const bool even = m_pageNumber % 2 == 0;
        // Alignment 3 gives left on even pages and right on odd ones; 4 gives the reverse. From
        // here on 0 is left, 1 centre and 2 right.
        a = (a == 3) == even ? 0 : 2;
    }
    const int bw = std::max(MeasureTextInFont(text, v, R->fontStyle, 0, face), minWidth);
    int left;
    // Centred between the side margins, not on the paper: with P from 0 to 1000, margins of 100
    // and 200 and a width of 60, left is 420.
    if (a == 1)
        left = P.left + ml + (P.right - P.left - ml - mr) / 2 - bw / 2;
    else if (a == 2)
        left = P.right - mr - bw;
    else
        left = P.left + ml;
    RECT box = {left, top, left + bw, top + bh};
    HDC hdc = dc->GetSafeHdc();
    if (u) {
        const int w = std::max(1, static_cast<int>(context->TwipsToDeviceY(R->underlineWidth)));
        if (u == 1) {
            DrawThickLine(hdc, box.left, box.bottom, box.right, box.bottom, w, static_cast<COLORREF>(R->underlineColor));
        } else {
            KVDrawLine line;
            DrawStyledLine(&line, dc, box.left, box.bottom, box.right, box.bottom, R->underlineKind, w,
                           R->underlineStyle, static_cast<COLORREF>(R->underlineColor));
        }
    }
    KVTextInFontParams params;
    params.styleFlags = R->fontStyle;
    params.colour = static_cast<COLORREF>(R->textColor);
    params.faceName = face;
    DrawEffectText(hdc, &box, text, v, params);
}

void KVPage::DrawColumnLines(CDC* dc, KVDrawContext* context)
{
    if (!m_pageDef || !m_paper || m_pageDef->GetColumnCount(0) == 0)
        return;
    RECT B;
    // B stays in page twips. The separators are checked and clipped against it in the same units,
    // before they are converted to device points.
    GetBodyRect(&B);
    const bool vertical = m_pageDef->vertical != 0;
    const SIZE pageSize = {m_paper->m_width, m_paper->m_height};
    KVDrawLine line;
    line.SetDeviceScale(context->m_dpiX, context->m_dpiY, context->m_zoom);
    const int blocks = std::min(m_pageDef->GetBlockCount(), kMaxColumnBlocks);
    auto draw = [&](POINT start, POINT end, int style, LONG width, LONG colour, bool acrossY) {
        // acrossY: a line running along x, placed at a y inside the body and clipped to it in x.
        if (acrossY) {
            // A separator on or outside the body's edge is dropped, while one inside has its ends
            // clamped to the body, so it does not run into the header or footer area.
            if (!(B.top < start.y && start.y < B.bottom))
                return;
            start.x = std::clamp(start.x, B.left, B.right);
            end.x = std::clamp(end.x, B.left, B.right);
        } else {
            if (!(B.left < start.x && start.x < B.right))
                return;
            start.y = std::clamp(start.y, B.top, B.bottom);
            end.y = std::clamp(end.y, B.top, B.bottom);
        }
        // The thickness is measured across the line, so a line running along x takes its width
        // from the y scale. It is drawn at least one pixel wide.
        const LONG pixels = acrossY ? context->TwipsToDeviceY(width) : context->TwipsToDeviceX(width);
        context->TwipsToDevicePoint(&start, TRUE);
        context->TwipsToDevicePoint(&end, TRUE);
        DrawStyledLine(&line, dc, start.x, start.y, end.x, end.y, style, std::max<LONG>(1, pixels), 2,
                       static_cast<COLORREF>(colour));
    };
    // A colour of -1 means no line, as do a style or width of 0.
    auto shown = [](int style, LONG width, LONG colour) { return style != 0 && width > 0 && colour != -1; };
    if (blocks >= 2 && shown(m_pageDef->blockLineStyle, m_pageDef->blockLineWidth, m_pageDef->blockLineColor)) {
        // There is one separator fewer than there are blocks, so three blocks give two lines.
        for (int j = 0; j + 1 < blocks; ++j) {
            POINT a, b;
            // In horizontal text the lines between blocks run along x and those between columns
            // along y; vertical text swaps the two, hence the opposite flags in the two calls.
            if (m_pageDef->GetBlockSeparator(j, pageSize, a, b))
                draw(a, b, m_pageDef->blockLineStyle, m_pageDef->blockLineWidth, m_pageDef->blockLineColor,
                     !vertical);
        }
    }
    if (shown(m_pageDef->columnLineStyle, m_pageDef->columnLineWidth, m_pageDef->columnLineColor)) {
        for (int j = 0; j < blocks; ++j)
            for (int k = 0; k + 1 < m_pageDef->GetColumnCount(j); ++k) {
                POINT a, b;
                if (m_pageDef->GetColumnSeparator(j, k, pageSize, a, b))
                    draw(a, b, m_pageDef->columnLineStyle, m_pageDef->columnLineWidth,
                         m_pageDef->columnLineColor, vertical);
            }
    }
}

// Gives the text area in page twips: the paper less its margins, then less the header and footer
// areas. It is all zeros when the page has no paper or page settings. Unlike GetTextArea it uses
// the areas' outer margins and makes no overlap test.
void KVPage::GetBodyRect(RECT* out) const
{
    if (!out)
        return;
    *out = {};
    if (!m_paper || !m_pageDef)
        return;
    *out = {m_pageDef->leftMargin, m_pageDef->topMargin, m_paper->m_width - m_pageDef->rightMargin,
            m_paper->m_height - m_pageDef->bottomMargin};
    const bool vertical = m_pageDef->vertical != 0;
    if (const KVFrame* header = GetHeaderArea()) {
        if (!vertical)
            out->top = std::max(out->top, header->m_rect.bottom + header->m_outerMargins.bottom);
        else
            out->right = std::min(out->right, header->m_rect.left - header->m_outerMargins.left);
    }
    if (const KVFrame* footer = GetFooterArea()) {
        if (!vertical)
            out->bottom = std::min(out->bottom, footer->m_rect.top - footer->m_outerMargins.top);
        else
            out->left = std::max(out->left, footer->m_rect.right + footer->m_outerMargins.right);
    }
}
