/*
 * Keeps a string with its outline points and one kind byte for each, stores them as one record,
 * and turns them into device polygons. Painting runs from DrawInContext through PrepareDraw, which
 * scales points, pen and shade into local copies, to the shadow and then the outline. The kinds
 * run parallel to the points of the base object: copying, storing and exporting read a missing
 * kind as 0, while the polygon builders stop at the shorter of the two arrays. GetDevicePolygons
 * fills the object's own path, whose closing marks DrawOutline consults, so the two are tied
 * through that member.
 */
#include "drawing/KVTexture.h"

#include <algorithm>
#include <new>
#include <set>

#include "docmodel/KVDrawContext.h"
#include "docmodel/KVRecordScope.h"
#include "drawing/DrawPaintSupport.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVTexture, KVDrawObj, 0)

using drawpaint::MapLength;

namespace {
// The message comes first because a user exception tells the framework that the user has already
// been informed.
[[noreturn]] void FailLoad()
{
    AfxMessageBox(KVTexture::kReadError);
    AfxThrowUserException();
}

// Written field by field, 92 bytes in all: five 32-bit values, eight single bytes and 32 UTF-16
// units of face name. LoadFont reads in the same order, so a change here needs its twin there.
void StoreFont(ByteWriter& w, const LOGFONT& f)
{
    w.I32(f.lfHeight);
    w.I32(f.lfWidth);
    w.I32(f.lfEscapement);
    w.I32(f.lfOrientation);
    w.I32(f.lfWeight);
    for (BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                   f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        w.U8(b);
    for (WCHAR c : f.lfFaceName)
        w.U16(static_cast<WORD>(c));
}

// Checks nothing itself; a body that ran short shows in the reader's failed state, which Serialize
// tests before it uses the font.
LOGFONT LoadFont(ByteReader& r)
{
    LOGFONT f;
    f.lfHeight = r.I32();
    f.lfWidth = r.I32();
    f.lfEscapement = r.I32();
    f.lfOrientation = r.I32();
    f.lfWeight = r.I32();
    for (BYTE* b : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet,
                    &f.lfOutPrecision, &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
        *b = r.U8();
    for (WCHAR& c : f.lfFaceName)
        c = static_cast<WCHAR>(r.U16());
    return f;
}

// The path mode of the platform's own path drawing: 2 below 501 points, else 1.
constexpr int kPlainPolygons = 0;
}  // namespace

KVTexture::KVTexture()
{
    m_kind = kTextArt;
    m_kinds.SetSize(0, 10);
}

// Returns null when the object cannot be allocated, so callers have to test the result, which they
// then own.
KVDrawObj* KVTexture::Clone() const
{
    auto* copy = new (std::nothrow) KVTexture;
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void KVTexture::CopyFrom(const KVTexture& source)
{
    // Without this test a copy onto itself would empty the very list of kinds it is about to read.
    if (&source == this)
        return;
    KVDrawObj::CopyFrom(source);
    m_text = source.m_text;
    m_font = source.m_font;
    std::copy(std::begin(source.m_layout), std::end(source.m_layout), m_layout);
    m_skipPolygons = source.m_skipPolygons;
    m_plainContours = source.m_plainContours;
    m_kinds.RemoveAll();
    // The base copy has to come first, since the count used here is the base object's. The path
    // member is not carried over.
    for (LONG i = 0; i < m_pointCount; ++i)
        m_kinds.Add(i < source.m_kinds.GetSize() ? source.m_kinds[i] : BYTE{0});
}

void KVTexture::Serialize(CArchive& ar)
{
    KVDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        ByteWriter w;
        // The layout values go out in this order, not by index, and the loading loop has to use
        // the same one.
        for (int i : {2, 3, 4, 5, 0, 1})
            w.I32(m_layout[i]);
        StoreFont(w, m_font);
        // The length field has 16 bits, so a longer text is cut to 65535 units, and the extra
        // block is written from the same cut length.
        const int length = std::min(m_text.GetLength(), 0xFFFF);
        w.U16(static_cast<WORD>(length));
        w.U8(static_cast<BYTE>(m_skipPolygons));
        w.U8(static_cast<BYTE>(m_plainContours));
        // Fills the body up to its fixed size: 24 bytes of layout, 92 of font, 2 of length, 2 of
        // flags and these 4 make 124. Loading leaves them unread.
        w.Zeros(4);
        ByteWriter extra;
        const char16_t* text = static_cast<LPCTSTR>(m_text);
        for (int i = 0; i < length; ++i)
            extra.U16(static_cast<WORD>(text[i]));
        // Exactly one kind for each point is written, since loading works out the size of this
        // block from the point count.
        for (LONG i = 0; i < m_pointCount; ++i)
            extra.U8(i < m_kinds.GetSize() ? m_kinds[i] : BYTE{0});
        WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
        return;
    }
    m_kind = kTextArt;
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    LONG layout[6];
    for (int i : {2, 3, 4, 5, 0, 1})
        layout[i] = r.I32();
    const LOGFONT font = LoadFont(r);
    const WORD length = r.U16();
    const BYTE skip = r.U8();
    const BYTE plain = r.U8();
    if (r.Failed())
        FailLoad();
    ByteReader e = RecordExtra(*record);
    // Two bytes for each text unit and one for each point: 5 units and 40 points need 50 bytes.
    // The sum is made in 64 bits so that it cannot wrap, and it is tested before the text and
    // kinds are read.
    const uint64_t needed = uint64_t{length} * 2 + static_cast<uint64_t>(std::max(m_pointCount, LONG{0}));
    if (!e.CanRead(needed))
        FailLoad();
    std::u16string text;
    for (WORD i = 0; i < length; ++i)
        text.push_back(static_cast<char16_t>(e.U16()));
    // The text ends at its first NUL.
    text.resize(std::min(text.size(), text.find(u'\0')));
    CByteArray kinds;
    kinds.SetSize(m_pointCount, 10);
    for (LONG i = 0; i < m_pointCount; ++i)
        kinds[i] = e.U8();
    if (e.Failed())
        FailLoad();
    // The members are set only after the last check, so a record that fails leaves text, font,
    // layout, flags and kinds as they were. The base object's part has been read by then.
    std::copy(std::begin(layout), std::end(layout), m_layout);
    m_font = font;
    m_text = CString(std::move(text));
    m_skipPolygons = skip;
    m_plainContours = plain;
    m_kinds.Copy(kinds);
}

void KVTexture::ExportPoints(KVPointArray& points, CByteArray& kinds) const
{
    points.RemoveAll();
    kinds.RemoveAll();
    // Off by default, because plain contours start at 1. When on, the kinds 6, 2, 2, 2, 2, 3 come
    // out as 6, 3: the closing 3 and the three before it go, and the second point takes the close
    // bit.
    const bool trim = m_skipPolygons && !m_plainContours;
    for (LONG i = 0; i < m_pointCount; ++i) {
        const BYTE kind = i < m_kinds.GetSize() ? m_kinds[i] : BYTE{0};
        if (trim && (kind & 1) != 0) {
            // Drop this point and the three before it; the one before those closes.
            for (int k = 0; k < 3 && points.GetSize() > 0; ++k) {
                // Both lists shrink together so that a point and its kind keep the same index.
                points.RemoveAt(points.GetSize() - 1);
                kinds.RemoveAt(kinds.GetSize() - 1);
            }
            if (kinds.GetSize() > 0)
                kinds[kinds.GetSize() - 1] |= 1;
            continue;
        }
        points.Add(m_points[i]);
        kinds.Add(kind);
    }
}

void KVTexture::MapPoints(const KVDrawContext& ctx, LONG x, LONG y, KVPointArray& out) const
{
    out.SetSize(std::max(m_pointCount, LONG{0}));
    // The placement is added before scaling, so the sum is rounded once; the origin is already in
    // device units and is added after it.
    for (LONG i = 0; i < m_pointCount; ++i)
        out[i] = {MapLength(x + m_points[i].x, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
                  MapLength(y + m_points[i].y, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
}

void KVTexture::PrepareDraw(CDC* dc, const KVDrawContext& ctx, LONG x, LONG y, KVPathData& path,
                            KVDPen& pen, KVDBrush& brush, KVDShade& shade)
{
    KVPointArray device;
    MapPoints(ctx, x, y, device);
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    pen.CopyFrom(m_pen);
    const LONG w = m_pen.GetEffectiveWidth(printing);
    if (w != 0) {
        // The larger of the two axes' widths counts, and a pen that has a width never falls below
        // one pixel at small zooms. A zero width skips this and stays as copied.
        pen.width = std::max({LONG{1}, MapLength(w, ctx.m_zoom, ctx.m_dpiX),
                              MapLength(w, ctx.m_zoom, ctx.m_dpiY)});
        pen.UpdateWidthMetrics();
    }
    // Taken from the device pen, so it has to follow the width change above.
    pen.dashStep = drawpaint::ClampWidthAt(pen.GetEffectiveWidth(printing), ctx.m_zoom,
                                           ctx.m_dpiX, ctx.m_dpiY);
    brush.CopyFrom(m_brush);
    brush.curveForm = FALSE;
    brush.xResolution = ctx.m_dpiX;
    brush.yResolution = ctx.m_dpiY;
    shade.foreColor = m_shade.foreColor;
    shade.pattern = m_shade.pattern;
    shade.shadowOn = m_shade.shadowOn;
    // Scaled here because DrawShadow moves a path that is already in device units.
    shade.offsetX = static_cast<SHORT>(MapLength(m_shade.offsetX, ctx.m_zoom, ctx.m_dpiX));
    shade.offsetY = static_cast<SHORT>(MapLength(m_shade.offsetY, ctx.m_zoom, ctx.m_dpiY));
    shade.dashStep = pen.dashStep;
    // Plain polygons: the platform's own path drawing serves only metafile contexts.
    const int n = static_cast<int>(std::min<INT_PTR>(device.GetSize(), m_kinds.GetSize()));
    path.SetFromKindsFlattened(device.GetData(), m_kinds.GetData(), n);
    path.m_curveForm = kPlainPolygons;
}

void KVTexture::DrawOutline(CDC* dc, KVPathData& path, KVDPen& pen)
{
    if (pen.style == 0 || pen.GetEffectiveWidth(FALSE) == 0 || pen.pattern == 0)
        return;
    // With the skip flag the polygons named (1-based) in the object's own closing list are
    // left out.
    std::set<int> skipped;
    // These marks come from the object's own path, not from the one being painted, so both have to
    // number their polygons alike.
    if (m_skipPolygons)
        for (INT_PTR i = 0; i < m_path.m_closingMarks.GetSize(); ++i)
            skipped.insert(m_path.m_closingMarks[i]);
    const POINT* p = path.GetPointData();
    int at = 0;
    for (int f = 0; f < path.m_figureCount && f < path.m_figureSizes.GetSize(); ++f) {
        const int size = path.GetFigureSize(f);
        if (p && size > 0 && !skipped.count(f + 1)) {
            // Style 1 is solid, 2 to 5 dashed and 6 to 9 multiple strokes; a style above 9 draws
            // nothing.
            if (pen.style == 1)
                pen.DrawSolidPolygon(dc, p + at, size);
            else if (pen.style >= 2 && pen.style <= 5)
                pen.DrawDashedPolygon(dc, p + at, size);
            else if (pen.style >= 6 && pen.style <= 9)
                pen.DrawMultiStrokePolygon(dc, p + at, size);
        }
        // Skipped polygons advance the start too: sizes 4, 3 and 5 start at 0, 4 and 7 whichever
        // are drawn.
        at += size;
    }
}

void KVTexture::DrawFill(CDC* /*dc*/, KVPathData& /*path*/, KVDBrush& /*brush*/)
{
    // Text art shows no fill: the glyph interiors are left as they are.
}

void KVTexture::DrawShadow(CDC* dc, KVPathData& path, KVDPen& pen, KVDBrush& brush,
                           KVDShade& shade)
{
    if (!shade.shadowOn)
        return;
    // The caller's path is moved in place and moved back at the end, because the object itself is
    // painted from it next; a return in between would leave it displaced.
    path.Offset(shade.offsetX, shade.offsetY);
    KVDPen shadowPen;
    shadowPen.CopyFrom(pen);
    shadowPen.dashStep = pen.dashStep;
    shadowPen.foreColor = shade.foreColor;
    shadowPen.pattern = shade.pattern;
    // Multiple strokes become one solid line in the shadow, while dashed styles keep their dashes.
    if (shadowPen.style > 5)
        shadowPen.style = 1;
    DrawOutline(dc, path, shadowPen);
    KVDBrush shadowBrush;
    shadowBrush.CopyFrom(brush);
    shadowBrush.foreColor = shade.foreColor;
    // Kind 21 is singled out before the test for kinds above 16, which would make it 2. So 21
    // gives 1, or 0 when the shade has no pattern, and 18 gives 2 with the colour list flag.
    LONG kind = brush.fillKind == 21 ? 1 : brush.fillKind;
    if (kind > 16) {
        kind = 2;
        shadowBrush.flags |= KVDBrush::kColorListFlag;
    }
    if (kind == 1 && shade.pattern == 0)
        kind = 0;
    shadowBrush.fillKind = kind;
    DrawFill(dc, path, shadowBrush);
    path.Offset(-shade.offsetX, -shade.offsetY);
}

int KVTexture::DrawInContext(CDC* dc, LONG x, LONG y, LONG /*right*/, LONG /*bottom*/,
                             const KVDrawContext& context)
{
    if (!dc)
        return 0;
    KVPathData path;
    KVDPen pen;
    KVDBrush brush;
    KVDShade shade;
    PrepareDraw(dc, context, x, y, path, pen, brush, shade);
    // Mode 1 leaves out the shadow, mode 2 leaves only the shadow, and other modes paint both,
    // shadow first so that it lies beneath.
    if (m_drawMode != 1)
        DrawShadow(dc, path, pen, brush, shade);
    if (m_drawMode != 2) {
        DrawFill(dc, path, brush);
        DrawOutline(dc, path, pen);
    }
    return 1;
}

void KVTexture::GetDevicePolygons(KVPointArray& points, CArray<INT, INT>& counts, int* n,
                                  const KVDrawContext& ctx, LONG x, LONG y, const RECT& rect,
                                  int mode)
{
    *n = 0;
    // A mode other than 0 places the points at (x, y); mode 0 places them by the rectangle and
    // ignores x and y.
    KVPointArray device;
    if (mode != 0) {
        MapPoints(ctx, x, y, device);
    } else {
        SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
        RECT r = rect;
        ctx.TwipsToDeviceRect(&r, TRUE);
        const LONG W = r.right - r.left, H = r.bottom - r.top;
        device.SetSize(std::max(m_pointCount, LONG{0}));
        for (LONG i = 0; i < m_pointCount; ++i) {
            // Shrinks by one part in the width plus one: at a width of 99, x 1000 becomes 990. A
            // width of -1 would divide by zero, so the point then stays as it is.
            const LONG px = W + 1 != 0 ? MulDiv(m_points[i].x, W, W + 1) : m_points[i].x;
            const LONG py = H + 1 != 0 ? MulDiv(m_points[i].y, H, H + 1) : m_points[i].y;
            device[i] = {r.left + MapLength(px, ctx.m_zoom, ctx.m_dpiX),
                         r.top + MapLength(py, ctx.m_zoom, ctx.m_dpiY)};
        }
    }
    const int count = static_cast<int>(std::min<INT_PTR>(device.GetSize(), m_kinds.GetSize()));
    KVPathData& path = m_path;
    path.SetFromKindsFlattened(device.GetData(), m_kinds.GetData(), count);
    const POINT* p = path.GetPointData();
    int at = 0;
    // Polygons are appended to what the caller's lists already hold, whereas the count returned
    // covers this object alone.
    for (int f = 0; f < path.m_figureCount; ++f) {
        const int size = path.GetFigureSize(f);
        for (int i = 0; i < size && p; ++i)
            points.Add(p[at + i]);
        counts.Add(size);
        at += size;
    }
    *n = path.m_figureCount;
}
