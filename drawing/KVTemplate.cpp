/*
 * Keeps the data every autoshape shares and moves it between objects and archives: point outlines
 * with a kind per point, handles, connection points and attached connectors. Setting a type code
 * leads to Rebuild, which empties the geometry and then calls virtual steps that a family subclass
 * fills in. Copying and the outline setters go through one helper, so points and kinds stay equal
 * in length, and the stored record relies on that. Saving writes a fixed body followed by a
 * variable block; loading reads both in the same order and replaces this class's members only once
 * everything has been read.
 */
#include "drawing/KVTemplate.h"

#include <algorithm>
#include <new>

#include "docmodel/KVRecordScope.h"
#include "drawing/RectFields.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVTemplate, KVDrawObj, 0)

namespace {
// Tells the user first and then throws, because a CUserException conventionally means the message
// has already been shown. It never returns, so code after a failed check can rely on the check
// having passed.
[[noreturn]] void FailLoad()
{
    AfxMessageBox(KVTemplate::kReadError);
    AfxThrowUserException();
}

void StorePoints(ByteWriter& w, const KVPointArray& points)
{
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        w.I32(points[i].x);
        w.I32(points[i].y);
    }
}

void StoreKinds(ByteWriter& w, const CByteArray& kinds)
{
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i)
        w.U8(kinds[i]);
}

// The caller has checked that the extra block holds count points.
void LoadPoints(ByteReader& r, LONG count, KVPointArray& points)
{
    points.SetSize(count, KVTemplate::kArrayGrowth);
    for (LONG i = 0; i < count; ++i) {
        points[i].x = r.I32();
        points[i].y = r.I32();
    }
}

// Takes the same count as the LoadPoints call before it, since the record stores no separate
// length for kinds. The caller must already know that count bytes are there.
void LoadKinds(ByteReader& r, LONG count, CByteArray& kinds)
{
    kinds.SetSize(count, KVTemplate::kArrayGrowth);
    for (LONG i = 0; i < count; ++i)
        kinds[i] = r.U8();
}

// A point array and its kinds always have the same length; a short kind array is padded with
// kinds that walking skips, so a caller's mismatch never reads past either array.
void CopyOutline(KVPointArray& points, CByteArray& kinds, const KVPointArray& fromPoints,
                 const CByteArray& fromKinds)
{
    points.Copy(fromPoints);
    kinds.Copy(fromKinds);
    // Cuts as well as pads: 5 points with 3 kinds gain two zero kinds, and 3 points with 5 kinds
    // lose the last two. Zero is none of the kKind values.
    kinds.SetSize(points.GetSize());
}
}  // namespace

// Sizing the arrays to 0 only sets their growth step, so later additions reserve room for 10
// elements at a time. The virtual clears that Init calls resolve to this class's own versions
// here, because no subclass part exists yet.
KVTemplate::KVTemplate()
{
    for (KVPointArray* a : {&m_outline, &m_fillOutline, &m_shadingOutline, &m_handles,
                            &m_savedOutline, &m_savedShadingOutline, &m_savedFillOutline,
                            &m_scratch, &m_curvePoints})
        a->SetSize(0, kArrayGrowth);
    for (CByteArray* a : {&m_outlineKinds, &m_fillOutlineKinds, &m_shadingOutlineKinds})
        a->SetSize(0, kArrayGrowth);
    m_attachments.SetSize(0, kArrayGrowth);
    Init();
    // Has to follow Init, which marks the shape as open; a newly constructed shape is closed,
    // while one reset later through Init is not.
    SetClosed(TRUE);
    SetCurved(FALSE);
}

KVTemplate::~KVTemplate()
{
    m_attachments.RemoveAll();
    ClearOutlines();
    ClearHandles();
    ClearConnectionPoints();
}

void KVTemplate::Init()
{
    m_classTag = kRecordTag;
    m_shapeType = 0;
    m_kind = kAutoShape;
    m_attachments.RemoveAll();
    ClearOutlines();
    ClearHandles();
    ClearConnectionPoints();
    m_highlightedPoint = -1;
    SetClosed(FALSE);
    m_pointsShown = 0;
    m_updateSuppressed = 0;
    m_connectorsPending = 0;
    m_textRect = {};
    m_textMargins = {};
    m_shadingMode = 0;
}

// The caller owns the result, which is null when the object itself cannot be allocated. A family
// has to override this to keep its own class, since this version creates a plain KVTemplate.
KVTemplate* KVTemplate::Clone() const
{
    auto* copy = new (std::nothrow) KVTemplate;
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void KVTemplate::CopyFrom(const KVTemplate& source)
{
    // Without this test, copying a shape onto itself would reach the last statement and drop its
    // own connectors.
    if (&source == this)
        return;
    KVDrawObj::CopyFrom(source);
    m_shapeType = source.m_shapeType;
    CopyOutline(m_outline, m_outlineKinds, source.m_outline, source.m_outlineKinds);
    CopyOutline(m_fillOutline, m_fillOutlineKinds, source.m_fillOutline,
                source.m_fillOutlineKinds);
    CopyOutline(m_shadingOutline, m_shadingOutlineKinds, source.m_shadingOutline,
                source.m_shadingOutlineKinds);
    m_handles.Copy(source.m_handles);
    SetConnectionPoints(source.m_connectionPoints.get(), source.m_connectionCount);
    std::copy(std::begin(source.m_connectionSides), std::end(source.m_connectionSides),
              m_connectionSides);
    std::copy(std::begin(source.m_corners), std::end(source.m_corners), m_corners);
    m_textMargins = source.m_textMargins;
    m_textRect = source.m_textRect;
    m_reserved = source.m_reserved;
    // The connectors in the source's list are glued to the source, so the copy starts with none,
    // and any it had before are forgotten too.
    m_attachments.RemoveAll();
}

// The type code stays that of this shape, so the borrowed geometry lasts only until the next
// Rebuild replaces it.
void KVTemplate::CopyOutlinesFrom(const KVTemplate& source)
{
    CopyOutline(m_outline, m_outlineKinds, source.m_outline, source.m_outlineKinds);
    CopyOutline(m_fillOutline, m_fillOutlineKinds, source.m_fillOutline,
                source.m_fillOutlineKinds);
    CopyOutline(m_shadingOutline, m_shadingOutlineKinds, source.m_shadingOutline,
                source.m_shadingOutlineKinds);
    m_handles.Copy(source.m_handles);
    SetConnectionPoints(source.m_connectionPoints.get(), source.m_connectionCount);
    std::copy(std::begin(source.m_connectionSides), std::end(source.m_connectionSides),
              m_connectionSides);
    m_textRect = source.m_textRect;
}

void KVTemplate::CopyShape(const KVTemplate& source)
{
    CopyFrom(source);
}

void KVTemplate::SetShapeType(LONG code, BOOL dropAttachments)
{
    // Code -1 gets past this test even when it is already stored, so setting it forces a rebuild
    // each time.
    if (code != -1 && code == m_shapeType)
        return;
    // Stored before Rebuild runs, because the family steps work from this code.
    m_shapeType = code;
    if (dropAttachments)
        m_attachments.RemoveAll();
    Rebuild();
}

// The rectangle and text box are set first because the rebuild happens inside SetShapeType, where
// a family can read them or put its own text box in place. If code is already the type,
// SetShapeType returns at once and only the rectangle and text box change.
void KVTemplate::CreateShape(const RECT& rect, LONG code)
{
    SetRect(rect);
    m_textRect = rect;
    SetShapeType(code, TRUE);
}

// Everything is cleared before the family steps, so a type that builds less than the previous one
// inherits nothing from it. The shading outline has no step of its own; a family with shaded faces
// fills it in one of the others. Attachments are left alone. In the base class the steps are
// empty, so the shape ends up without geometry.
void KVTemplate::Rebuild()
{
    ClearOutlines();
    ClearHandles();
    ClearConnectionPoints();
    SetDefaults();
    BuildOutline();
    BuildFillOutline();
    BuildConnectionPoints();
}

void KVTemplate::ClearOutlines()
{
    m_outline.RemoveAll();
    m_outlineKinds.RemoveAll();
    m_fillOutline.RemoveAll();
    m_fillOutlineKinds.RemoveAll();
    m_shadingOutline.RemoveAll();
    m_shadingOutlineKinds.RemoveAll();
}

void KVTemplate::ClearHandles()
{
    m_handles.RemoveAll();
}

// Also discards the geometry saved around a drag and the scratch arrays of path walking, so a
// rebuild during a drag leaves nothing to restore. The side codes stay; with a count of 0 there
// are no points for them to describe.
void KVTemplate::ClearConnectionPoints()
{
    m_connectionPoints.reset();
    m_connectionCount = 0;
    m_savedOutline.RemoveAll();
    m_savedShadingOutline.RemoveAll();
    m_savedFillOutline.RemoveAll();
    m_savedConnectionPoints.reset();
    m_scratch.RemoveAll();
    m_curvePoints.RemoveAll();
}

void KVTemplate::GetStrokeOutline(KVPointArray& points, CByteArray& kinds) const
{
    CopyOutline(points, kinds, m_outline, m_outlineKinds);
}

void KVTemplate::GetShadingOutline(KVPointArray& points, CByteArray& kinds) const
{
    CopyOutline(points, kinds, m_shadingOutline, m_shadingOutlineKinds);
}

void KVTemplate::GetFillOutline(KVPointArray& points, CByteArray& kinds) const
{
    CopyOutline(points, kinds, m_fillOutline, m_fillOutlineKinds);
}

void KVTemplate::GetHandleArray(KVPointArray& points) const
{
    points.Copy(m_handles);
}

// The replacement holds until the next Rebuild, which clears all three outlines.
void KVTemplate::SetStrokeOutline(const KVPointArray& points, const CByteArray& kinds)
{
    CopyOutline(m_outline, m_outlineKinds, points, kinds);
}

void KVTemplate::SetShadingOutline(const KVPointArray& points, const CByteArray& kinds)
{
    CopyOutline(m_shadingOutline, m_shadingOutlineKinds, points, kinds);
}

void KVTemplate::SetFillOutline(const KVPointArray& points, const CByteArray& kinds)
{
    CopyOutline(m_fillOutline, m_fillOutlineKinds, points, kinds);
}

void KVTemplate::SetHandleArray(const KVPointArray& points)
{
    m_handles.Copy(points);
}

// The count is written even when there are no handles, so the pointer must not be null.
PointBuffer KVTemplate::GetHandlePoints(int* count) const
{
    *count = static_cast<int>(m_handles.GetSize());
    return CopyPoints(m_handles.GetData(), *count);
}

void KVTemplate::SetTextRect(LONG left, LONG top, LONG right, LONG bottom)
{
    m_textRect = {left, top, right, bottom};
}

void KVTemplate::SetTextMargins(LONG left, LONG top, LONG right, LONG bottom)
{
    m_textMargins = {left, top, right, bottom};
}

PointBuffer KVTemplate::GetConnectionPoints(int* count) const
{
    *count = m_connectionCount;
    return CopyPoints(m_connectionPoints.get(), m_connectionCount);
}

BOOL KVTemplate::SetConnectionPoints(const POINT* points, int count)
{
    // Checked before anything changes, so a refused call keeps the old points. A count of 0 with a
    // null pointer is accepted and empties the list.
    if (count < 0 || count > kMaxConnectionPoints || (count > 0 && !points))
        return FALSE;
    m_connectionPoints = CopyPoints(points, count);
    m_connectionCount = count;
    return TRUE;
}

// Gives all four codes however many connection points exist, each cut to its low 16 bits as in the
// stored record.
std::vector<WORD> KVTemplate::GetConnectionSides(int* count) const
{
    *count = kMaxConnectionPoints;
    std::vector<WORD> sides;
    for (LONG side : m_connectionSides)
        sides.push_back(static_cast<WORD>(side));
    return sides;
}

// Reads four entries whatever the number of connection points; the array parameter is really a
// pointer, so the caller must supply all four.
void KVTemplate::SetConnectionSides(const WORD sides[4], BOOL apply)
{
    if (!apply || !sides)
        return;
    for (int i = 0; i < kMaxConnectionPoints; ++i)
        m_connectionSides[i] = sides[i];
}

DWORD KVTemplate::GetRecordSize() const
{
    const auto points = static_cast<DWORD>(m_outline.GetSize() + m_fillOutline.GetSize() +
                                           m_shadingOutline.GetSize());
    const auto others = static_cast<DWORD>(m_attachments.GetSize() + m_connectionCount +
                                           m_handles.GetSize());
    // An outline point takes 9 bytes, two 32-bit coordinates and a kind byte; a handle, connection
    // point or attachment takes 8. With 4 stroke points, 4 connection points and nothing else,
    // this adds 100 + 36 + 32 = 168 to the base size.
    return KVDrawObj::GetRecordSize() + 100 + 9 * points + 8 * others;
}

void KVTemplate::Serialize(CArchive& ar)
{
    KVDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        StoreRecord(ar);
    } else {
        // Set after the base part has been read, so it overrides any kind that part left behind.
        m_kind = kAutoShape;
        LoadRecord(ar);
    }
}

// The field order is the file format and must match LoadRecord. The body has to come to kBodySize:
// seven counts and codes (28), two rectangles (32), the reserved value (4), four 16-bit sides (8)
// and the shading mode (4) make 76.
void KVTemplate::StoreRecord(CArchive& ar) const
{
    ByteWriter w;
    w.I32(m_shapeType);
    w.I32(static_cast<LONG>(m_outline.GetSize()));
    w.I32(static_cast<LONG>(m_fillOutline.GetSize()));
    w.I32(static_cast<LONG>(m_shadingOutline.GetSize()));
    w.I32(static_cast<LONG>(m_handles.GetSize()));
    w.I32(m_connectionCount);
    w.I32(static_cast<LONG>(m_attachments.GetSize()));
    StoreRect(w, m_textRect);
    StoreRect(w, m_textMargins);
    w.I32(m_reserved);
    for (LONG side : m_connectionSides)
        w.U16(static_cast<WORD>(side));
    w.I32(m_shadingMode);

    // Only point counts are in the body, so each kind array must be exactly as long as its points;
    // a different length would shift everything read after it.
    ByteWriter extra;
    StorePoints(extra, m_outline);
    StoreKinds(extra, m_outlineKinds);
    StorePoints(extra, m_fillOutline);
    StoreKinds(extra, m_fillOutlineKinds);
    StorePoints(extra, m_shadingOutline);
    StoreKinds(extra, m_shadingOutlineKinds);
    StorePoints(extra, m_handles);
    for (LONG i = 0; i < m_connectionCount; ++i) {
        extra.I32(m_connectionPoints[i].x);
        extra.I32(m_connectionPoints[i].y);
    }
    for (INT_PTR i = 0; i < m_attachments.GetSize(); ++i) {
        extra.I32(m_attachments[i].frameNumber);
        extra.I32(m_attachments[i].side);
    }
    WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
}

// By now Serialize has already read the base part, so a failure here protects only the members
// this class loads.
void KVTemplate::LoadRecord(CArchive& ar)
{
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    const LONG shapeType = r.I32();
    const LONG n1 = r.I32();
    const LONG n2 = r.I32();
    const LONG n3 = r.I32();
    const LONG nh = r.I32();
    const LONG nc = r.I32();
    const LONG na = r.I32();
    const RECT textRect = LoadRect(r);
    const RECT textMargins = LoadRect(r);
    const LONG reserved = r.I32();
    LONG sides[kMaxConnectionPoints];
    for (LONG& side : sides)
        side = r.U16();
    const LONG shadingMode = r.I32();

    // The counts come from the file: each must be a real count, the connection points must fit
    // their four side codes, and the extra block must hold everything they announce.
    if (n1 < 0 || n2 < 0 || n3 < 0 || nh < 0 || na < 0 || nc < 0 || nc > kMaxConnectionPoints)
        FailLoad();
    // Each count is widened before adding, because three counts near 2^31 times 9 would overflow
    // 32 bits. With n1 = 4, n2 = 4, nh = 1, nc = 4 and the rest 0, it needs 72 + 40 = 112 bytes.
    // Testing this before any array is sized also keeps a huge false count from causing a huge
    // allocation.
    const uint64_t needed = 9 * (static_cast<uint64_t>(n1) + static_cast<uint64_t>(n2) +
                                 static_cast<uint64_t>(n3)) +
                            8 * (static_cast<uint64_t>(nh) + static_cast<uint64_t>(nc) +
                                 static_cast<uint64_t>(na));
    ByteReader e = RecordExtra(*record);
    if (!e.CanRead(needed))
        FailLoad();

    // Built aside, so a failure leaves the object as it was.
    KVPointArray outline, fillOutline, shadingOutline, handles;
    CByteArray outlineKinds, fillOutlineKinds, shadingOutlineKinds;
    LoadPoints(e, n1, outline);
    LoadKinds(e, n1, outlineKinds);
    LoadPoints(e, n2, fillOutline);
    LoadKinds(e, n2, fillOutlineKinds);
    LoadPoints(e, n3, shadingOutline);
    LoadKinds(e, n3, shadingOutlineKinds);
    LoadPoints(e, nh, handles);
    PointBuffer connectionPoints;
    // With no connection points the buffer stays null, matching the count of 0.
    if (nc > 0) {
        connectionPoints.reset(new POINT[static_cast<size_t>(nc)]);
        for (LONG i = 0; i < nc; ++i) {
            connectionPoints[i].x = e.I32();
            connectionPoints[i].y = e.I32();
        }
    }
    KVAttachmentArray attachments;
    attachments.SetSize(na, kArrayGrowth);
    for (LONG i = 0; i < na; ++i) {
        attachments[i].frameNumber = e.I32();
        attachments[i].side = e.I32();
    }
    // The last point at which the record can be rejected; the members are assigned only after it.
    if (e.Failed())
        FailLoad();

    m_shapeType = shapeType;
    m_connectionCount = nc;
    m_textRect = textRect;
    m_textMargins = textMargins;
    m_reserved = reserved;
    m_outline.Copy(outline);
    m_outlineKinds.Copy(outlineKinds);
    m_fillOutline.Copy(fillOutline);
    m_fillOutlineKinds.Copy(fillOutlineKinds);
    m_shadingOutline.Copy(shadingOutline);
    m_shadingOutlineKinds.Copy(shadingOutlineKinds);
    m_handles.Copy(handles);
    // Hands the new buffer over and frees the old one. The count was set above from the same nc,
    // and the two must always change together because loops over the points trust the count.
    m_connectionPoints = std::move(connectionPoints);
    std::copy(std::begin(sides), std::end(sides), m_connectionSides);
    m_shadingMode = shadingMode;
    m_attachments.Copy(attachments);
}
