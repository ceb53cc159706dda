/*
 * Resets, copies, loads and stores a drawing object and gives access to its points, corners,
 * arrowheads and fill. The methods here change m_points and m_pointCount as a pair, and a null
 * array goes with a count of 0, so loops can run on the count alone. Arrow kinds are held twice,
 * in the attributes and in the two heads; the setters write both, and Serialize takes the heads'
 * values as final. Between BeginTracking and EndTracking the object also carries a snapshot of its
 * rect, corners and points, which Init drops.
 */
#include "drawing/KVDrawObj.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "docmodel/KVRecordScope.h"
#include "drawing/RectFields.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/MessageBox.h"

// Drawing objects name CObject as their base in their class record, as stored documents expect,
// although they carry the graphic attributes; class tests against KVGrapAtt fail for them.
IMPLEMENT_SERIAL(KVDrawObj, CObject, 0)

namespace {
// The message comes before the throw because a CUserException signals that the user has already
// been told. Being noreturn, it lets LoadRecord go on after a failed check as if the check had
// passed.
[[noreturn]] void FailLoad()
{
    AfxMessageBox(KVDrawObj::kReadError);
    AfxThrowUserException();
}
}  // namespace

KVDrawObj::KVDrawObj()
{
    Init();
}

KVDrawObj::~KVDrawObj() = default;

// Called from the constructor, where the virtual call reaches this version and not an override, so
// a derived class must set up its own fields itself. m_kind is not reset here. Clearing m_tracking
// together with the saved copies makes a later EndTracking do nothing instead of restoring old
// points.
void KVDrawObj::Init()
{
    KVGrapAtt::Init();
    m_rect = {};
    m_boundRect = {};
    m_rotation = 0;
    m_shearX = 0;
    m_shearY = 0;
    std::fill(std::begin(m_corners), std::end(m_corners), POINT{});
    m_drawMode = 0;
    m_freeForm = FALSE;
    m_tracking = FALSE;
    m_closed = FALSE;
    m_curved = FALSE;
    m_deviceScaleSet = FALSE;
    m_savedPoints.reset();
    m_savedCorners.reset();
    m_devicePoints.reset();
    m_devicePointCount = 0;
    m_mirrored = 0;
    m_points.reset();
    m_pointCount = 0;
    m_zoom = 100;
    m_dpiX = 100;
    m_dpiY = 100;
    m_deviceOrigin = {};
}

void KVDrawObj::ResetWithAttributes(const KVGrapAtt& attributes)
{
    Init();
    KVGrapAtt::CopyFrom(attributes);
}

void KVDrawObj::CopyFrom(const KVDrawObj& source)
{
    if (&source == this)
        return;
    KVGrapAtt::CopyFrom(source);
    m_kind = source.m_kind;
    m_startHead.CopyFrom(source.m_startHead);
    m_endHead.CopyFrom(source.m_endHead);
    m_curved = source.m_curved;
    m_closed = source.m_closed;
    m_rect = source.m_rect;
    m_freeForm = source.m_freeForm;
    PointBuffer points = CopyPoints(source.m_points.get(), source.m_pointCount);
    m_points = std::move(points);
    // A null copy must bring the count down to 0, or later loops over m_pointCount would index a
    // null array.
    m_pointCount = m_points ? source.m_pointCount : 0;
    std::copy(std::begin(source.m_corners), std::end(source.m_corners), m_corners);
}

// Creates a plain KVDrawObj, so a derived class has to override this to get a copy of its own
// class.
KVDrawObj* KVDrawObj::Clone() const
{
    auto* copy = new (std::nothrow) KVDrawObj;
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// Each point takes 8 bytes, two 32-bit coordinates. The 100 covers the 76-byte body with 24 bytes
// to spare, so an object with 10 points adds 180 to the sizes of the attributes and heads.
DWORD KVDrawObj::GetRecordSize() const
{
    return KVGrapAtt::GetRecordSize() + m_startHead.GetRecordSize() + m_endHead.GetRecordSize() +
           8 * static_cast<DWORD>(m_pointCount) + 100;
}

// The order is the stored format: attributes, object record, start head, end head. Both directions
// must keep it, since nothing here searches for a record.
void KVDrawObj::Serialize(CArchive& ar)
{
    KVGrapAtt::Serialize(ar);
    if (ar.IsStoring())
        StoreRecord(ar);
    else
        LoadRecord(ar);
    m_startHead.Serialize(ar);
    m_endHead.Serialize(ar);
    // The heads are read after the attributes, so their kinds replace those the attribute record
    // brought in and the two copies agree again.
    m_startArrow = m_startHead.m_kind;
    m_endArrow = m_endHead.m_kind;
}

// The body must come to exactly kBodySize: 4 bytes for kind and flags, 32 for the two rects, 32
// for the corners, 4 for the count, and 4 for the last two flags and the padding, 76 in all. The
// points go into the separate extra block because their number varies.
void KVDrawObj::StoreRecord(CArchive& ar) const
{
    ByteWriter w;
    w.Reserve(kBodySize);
    w.U16(static_cast<WORD>(m_kind));
    w.U8(static_cast<BYTE>(m_closed));
    w.U8(static_cast<BYTE>(m_curved));
    StoreRect(w, m_rect);
    StoreRect(w, m_boundRect);
    for (const POINT& p : m_corners) {
        w.I32(p.x);
        w.I32(p.y);
    }
    w.U32(static_cast<DWORD>(m_pointCount));
    w.U8(static_cast<BYTE>(m_freeForm));
    w.U8(m_mirrored);
    w.Zeros(2);
    ByteWriter extra;
    for (LONG i = 0; i < m_pointCount; ++i) {
        extra.I32(m_points[i].x);
        extra.I32(m_points[i].y);
    }
    WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
}

// Reads the fields in the order StoreRecord writes them, first into locals. The members are
// assigned only after the last check, so a throw from here leaves this record's fields as they
// were, although the attributes have already been read.
void KVDrawObj::LoadRecord(CArchive& ar)
{
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    const LONG kind = r.U16();
    const BOOL closed = r.U8();
    const BOOL curved = r.U8();
    const RECT rect = LoadRect(r);
    const RECT boundRect = LoadRect(r);
    POINT corners[4];
    for (POINT& p : corners) {
        p.x = r.I32();
        p.y = r.I32();
    }
    const DWORD count = r.U32();
    const BOOL freeForm = r.U8();
    const BYTE mirrored = r.U8();

    PointBuffer points;
    if (count != 0) {
        // The count comes from the file: it must fit an array and be backed by the extra block.
        ByteReader e = RecordExtra(*record);
        // The bound is the first count whose 8-byte points fill 0x100000000 bytes, more than 32
        // bits can express. It also keeps the later cast to LONG from going negative, and the
        // product is formed in 64 bits so that it cannot wrap.
        if (count >= kMaxPointCount || !e.CanRead(static_cast<uint64_t>(count) * 8))
            FailLoad();
        points.reset(new (std::nothrow) POINT[count]);
        if (!points)
            FailLoad();
        for (DWORD i = 0; i < count; ++i) {
            points[i].x = e.I32();
            points[i].y = e.I32();
        }
    }

    m_kind = kind;
    m_closed = closed;
    m_curved = curved;
    m_rect = rect;
    m_boundRect = boundRect;
    std::copy(std::begin(corners), std::end(corners), m_corners);
    m_points = std::move(points);
    m_pointCount = static_cast<LONG>(count);
    m_freeForm = freeForm;
    m_mirrored = mirrored;
}

// The copy replaces m_startArrow and m_endArrow but not the heads, so the new kinds are then
// passed through SetArrowKinds, which is virtual and lets a derived class react.
void KVDrawObj::SetAttributes(const KVGrapAtt& attributes)
{
    KVGrapAtt::CopyFrom(attributes);
    SetArrowKinds(m_startArrow, m_endArrow);
}

void KVDrawObj::GetAttributes(KVGrapAtt* attributes) const
{
    attributes->CopyFrom(*this);
}

void KVDrawObj::SetArrowKinds(LONG start, LONG end)
{
    m_startArrow = start;
    m_endArrow = end;
    m_startHead.m_kind = start;
    m_endHead.m_kind = end;
}

void KVDrawObj::GetArrowKinds(LONG* start, LONG* end) const
{
    *start = m_startArrow;
    *end = m_endArrow;
}

void KVDrawObj::GetStartArrowSize(LONG* length, LONG* width) const
{
    *length = m_startHead.m_length;
    *width = m_startHead.m_width;
}

void KVDrawObj::GetEndArrowSize(LONG* length, LONG* width) const
{
    *length = m_endHead.m_length;
    *width = m_endHead.m_width;
}

void KVDrawObj::SetStartArrowSize(LONG length, LONG width)
{
    m_startHead.m_length = length;
    m_startHead.m_width = width;
    // Marks the size as given explicitly; writing m_length and m_width directly would leave this
    // mark unset.
    m_startHead.m_sizeSet = 1;
}

void KVDrawObj::SetEndArrowSize(LONG length, LONG width)
{
    m_endHead.m_length = length;
    m_endHead.m_width = width;
    m_endHead.m_sizeSet = 1;
}

void KVDrawObj::BeginTracking()
{
    // A second begin must not take a new snapshot, or the half-dragged state would replace the one
    // to go back to.
    if (m_tracking)
        return;
    m_savedRect = m_rect;
    m_savedCorners = CopyPoints(m_corners, 4);
    m_savedPoints = CopyPoints(m_points.get(), m_pointCount);
    m_tracking = TRUE;
}

void KVDrawObj::EndTracking()
{
    if (!m_tracking)
        return;
    m_rect = m_savedRect;
    m_tracking = FALSE;
    // Corners and points are copied back into the existing arrays, so a pointer from
    // GetPointBuffer stays valid across the end of a drag. An object without points has no saved
    // array and skips that copy.
    if (m_savedCorners)
        std::copy(m_savedCorners.get(), m_savedCorners.get() + 4, m_corners);
    // A drag keeps the point count, so the saved copy matches the current array.
    if (m_savedPoints && m_points)
        std::copy(m_savedPoints.get(), m_savedPoints.get() + m_pointCount, m_points.get());
    m_savedCorners.reset();
    m_savedPoints.reset();
}

// Depends on m_kind, so the kind has to be set first. Other kinds store the roundness but keep
// their curved flag.
void KVDrawObj::SetCornerRoundness(LONG roundness)
{
    if (m_kind == kRectangle || m_kind == kRoundRect)
        SetCurved(roundness > 0);
    m_roundness = roundness;
}

void KVDrawObj::SetNoFill(BOOL flag)
{
    if (!flag)
        return;
    m_brush.fillKind = kNoFillKind;
    m_brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
}

// The 0 for an empty list can also be a real extreme, so a caller that must tell them apart has to
// check the count. The same holds for the three functions below.
LONG KVDrawObj::GetMinX(const POINT* points, int count)
{
    if (!points || count <= 0)
        return 0;
    return std::min_element(points, points + count,
                            [](const POINT& a, const POINT& b) { return a.x < b.x; })->x;
}

LONG KVDrawObj::GetMinY(const POINT* points, int count)
{
    if (!points || count <= 0)
        return 0;
    return std::min_element(points, points + count,
                            [](const POINT& a, const POINT& b) { return a.y < b.y; })->y;
}

LONG KVDrawObj::GetMaxX(const POINT* points, int count)
{
    if (!points || count <= 0)
        return 0;
    return std::max_element(points, points + count,
                            [](const POINT& a, const POINT& b) { return a.x < b.x; })->x;
}

LONG KVDrawObj::GetMaxY(const POINT* points, int count)
{
    if (!points || count <= 0)
        return 0;
    return std::max_element(points, points + count,
                            [](const POINT& a, const POINT& b) { return a.y < b.y; })->y;
}

PointBuffer KVDrawObj::GetCornerPoints(int* count) const
{
    *count = 4;
    return CopyPoints(m_corners, 4);
}

// Only the corners change; m_rect and the outline points do not follow.
BOOL KVDrawObj::SetCornerPoints(const POINT* points, int count)
{
    if (count != 4 || !points)
        return FALSE;
    std::copy(points, points + 4, m_corners);
    return TRUE;
}

PointBuffer KVDrawObj::GetPoints(int* count) const
{
    *count = m_pointCount;
    return CopyPoints(m_points.get(), m_pointCount);
}

BOOL KVDrawObj::SetPoints(const POINT* points, int count)
{
    // The copy is made before the old array is released, so the input may be the object's own
    // buffer. Rect and corners are not updated; the shape builders do that themselves.
    PointBuffer copy = CopyPoints(points, count);
    m_points = std::move(copy);
    m_pointCount = m_points ? count : 0;
    return TRUE;
}

const POINT* KVDrawObj::GetPointBuffer(int* count) const
{
    *count = m_pointCount;
    return m_points.get();
}

// Converts device units to twips, then to hundredths of a millimetre, clamps to 20..300 and
// converts back, rounding at each step. At zoom 100 and 100 dpi, d is 100: a width of 50 gives 720
// twips, then 1270, is cut to 300, and returns through 170 twips as 12. A width of 0 is raised to
// 20 and returns as 1. The lower of the two resolutions is used when they differ.
LONG KVDrawObj::ClampPaintWidth(LONG w) const
{
    const int d = MulDiv(m_zoom, std::min(m_dpiX, m_dpiY), 100);
    const int e = std::clamp(MulDiv(MulDiv(w, 1440, d), 254, 144), 20, 300);
    return MulDiv(MulDiv(e, 144, 254), d, 1440);
}

void KVDrawObj::DrawPolylineWithPen(CDC* dc, int width, COLORREF color, const POINT* points,
                                    int count)
{
    CPen pen(PS_SOLID, width, color);
    HGDIOBJ oldPen = dc->SelectObject(static_cast<HGDIOBJ>(pen.m_hObject));
    HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    dc->Polyline(points, count);
    // The old objects must go back before pen is destroyed at the end of the scope, since GDI does
    // not delete a pen that is still selected. The stock brush needs no deletion.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
