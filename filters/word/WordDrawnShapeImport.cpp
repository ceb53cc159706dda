// Drawn shapes of a Word file as frames: groups with their members, lines, arcs, freeforms and
// autoshapes (text frames with an outline of the autoshape family, pictures for picture shapes
// and picture fills).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFbse.h"
#include "filters/word/KVWordFspa.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordShape.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordShapeData.h"
#include "filters/word/WordRanges.h"

namespace {

constexpr WORD kPib = 260;
constexpr WORD kVertices = 325;
constexpr WORD kSegments = 326;
constexpr int kPictureFrameType = 75;
// Shapes nest no deeper than this; a damaged file cannot make the import recurse without end.
constexpr int kMaxGroupDepth = 32;

// Linear search in stored order, so if an id occurs twice the first entry wins. The result points
// into the shape's own property list and must not outlive it; a shape without a list gives null,
// as an absent id does.
const KVWordShapeProp* FindProperty(const KVWordShape& shape, WORD pid)
{
    if (!shape.properties)
        return nullptr;
    for (const KVWordShapeProp& p : *shape.properties) {
        if (p.pid == pid)
            return &p;
    }
    return nullptr;
}

// The fallback is used only when the property is absent; a stored 0 is returned as 0. The stored
// value is read as signed, so 0xFFFFFF9C gives -100.
LONG PropertyOr(const KVWordShape& shape, WORD pid, LONG fallback)
{
    const KVWordShapeProp* p = FindProperty(shape, pid);
    return p ? static_cast<LONG>(p->op) : fallback;
}

// Both ranges include their ends. ImportAutoShape turns these types into 202, so a shape of type
// 140 is built like one of type 202.
bool IsTextShape(int type) { return (type >= 24 && type <= 31) || (type >= 136 && type <= 175); }

// Where the converter stands: the section's left edge and the frame being filled.
struct ShapePlace {
    LONG left = 0;      // gutter + left margin
    LONG top = 0;       // top margin
    LONG frameLeft = 0; // the current frame's left and top
    LONG frameTop = 0;
    LONG used = 0;      // the height used in the current frame
};

// Takes a snapshot of the position, which does not follow later changes of the converter. Without
// section properties or a current frame the offsets concerned stay 0.
ShapePlace PlaceOf(const KVWordConverter& c)
{
    ShapePlace place;
    if (g_pWordSep) {
        place.left = Clamp32(LONGLONG{g_pWordSep->dzaGutter} + g_pWordSep->dxaLeft);
        place.top = g_pWordSep->dyaTop;
    }
    if (c.currentFrame) {
        place.frameLeft = c.currentFrame->m_rect.left;
        place.frameTop = c.currentFrame->m_rect.top;
    }
    place.used = c.usedHeight;
    return place;
}

// The anchor rectangle with x page-relative and y frame-relative (in a group) or
// paragraph-relative.
RECT ShapeRect(const KVWordConverter& c, const KVWordFspa& a, BOOL inGroup)
{
    const ShapePlace p = PlaceOf(c);
    // The height already used counts only outside a group. With a frame top of 1000, 300 used and
    // yaTop 200, the shape's top is 1500 outside a group and 1200 inside one.
    const LONGLONG dy = LONGLONG{p.frameTop} + (inGroup ? 0 : p.used);
    // The sums are formed in 64 bits and clamped afterwards, so extreme anchor values cannot wrap
    // around.
    return RECT{ClampCoordinate(LONGLONG{a.xaLeft} + p.left), ClampCoordinate(a.yaTop + dy),
                ClampCoordinate(LONGLONG{a.xaRight} + p.left), ClampCoordinate(a.yaBottom + dy)};
}

// A drawing object given to a new frame of its kind.
template <typename Object>
Object* GiveContent(KVFrame* frame)
{
    auto* object = new Object;
    // The frame owns its content, so what it held is freed before the new object replaces it. The
    // caller must choose an Object that fits the kind the frame was created with.
    delete frame->m_pContent;
    frame->m_pContent = object;
    return object;
}

// The frame takes ownership of the outline and frees the one it had, so the outline passed must
// not be the one it already holds. Null removes the outline and sets the tag to 0.
void GiveOutline(KVFrame* frame, KVTemplate* outline)
{
    delete frame->m_pOutlineShape;
    frame->m_pOutlineShape = outline;
    frame->m_outlineShapeTag = outline ? outline->m_classTag : 0;
}

// A length times num / den, truncated and kept within the range of coordinates.
LONGLONG Scaled(LONGLONG length, LONGLONG num, LONGLONG den)
{
    // A zero denominator means no scaling and also keeps the division below defined.
    if (den == 0)
        return length;
    // Truncation goes towards zero for both signs: -7 times 1/2 gives -3. The product is formed in
    // floating point, where it cannot overflow as an integer product could.
    const double v = std::trunc(static_cast<double>(length) * static_cast<double>(num) / static_cast<double>(den));
    return static_cast<LONGLONG>(std::clamp(v, -4294967296.0, 4294967296.0));
}

// Moves and scales the rectangle of a frame and of every member of a group alike.
// The factors are kx = xNum / xDen and ky = yNum / yDen.
struct GroupScale {
    // The defaults are the identity, so an axis that is left alone keeps its size.
    LONGLONG xNum = 1, xDen = 1, yNum = 1, yDen = 1;
};

// (f, g) is the fixed point of the scaling, and (dx, dy) is added afterwards. With f = 0, factor
// 100/200 and dx = 1000, a member from 50 to 150 becomes 25 to 75 and then 1025 to 1075.
void TransformFrame(KVFrame* frame, LONG f, LONG g, const GroupScale& k, LONG dx, LONG dy, int depth)
{
    const RECT r = frame->m_rect;
    const LONGLONG left = f + Scaled(LONGLONG{r.left} - f, k.xNum, k.xDen);
    const LONGLONG top = g + Scaled(LONGLONG{r.top} - g, k.yNum, k.yDen);
    // The far edges come from the scaled size and not from scaling their own position, so members
    // of equal size stay equal after truncation wherever they stand.
    const LONGLONG right = left + Scaled(LONGLONG{r.right} - r.left, k.xNum, k.xDen);
    const LONGLONG bottom = top + Scaled(LONGLONG{r.bottom} - r.top, k.yNum, k.yDen);
    frame->SetRect(RECT{ClampCoordinate(left + dx), ClampCoordinate(top + dy), ClampCoordinate(right + dx),
                        ClampCoordinate(bottom + dy)},
                   TRUE);
    // Members hold coordinates in the same system as their group, so they get the same factors and
    // shift, not ones relative to the parent.
    if (KVFrameList* members = frame->GetMemberList(); members && depth < kMaxGroupDepth) {
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            TransformFrame(m, f, g, k, dx, dy, depth + 1);
    }
}

// Counts the ImportGroupShape calls now open on this thread. The recursion passes through
// CreateShapeFrame, so the depth is kept here instead of in a parameter.
thread_local int g_groupDepth = 0;

} // namespace

// Fits the members to the group in two passes: the first finds the box around their rectangles,
// the second maps that box onto the group's rectangle. The members must all be in the list by
// then, because each one can widen the box.
void KVWordConverter::ScaleGroupChildren(const RECT& group, KVFrameList& children)
{
    KVFrame* first = children.GetHead();
    if (!first)
        return;
    RECT box = first->m_rect;
    for (KVFrame* f = children.GetNext(first); f; f = children.GetNext(f)) {
        box.left = std::min(box.left, f->m_rect.left);
        box.top = std::min(box.top, f->m_rect.top);
        box.right = std::max(box.right, f->m_rect.right);
        box.bottom = std::max(box.bottom, f->m_rect.bottom);
    }
    const LONGLONG boxWidth = LONGLONG{box.right} - box.left, boxHeight = LONGLONG{box.bottom} - box.top;
    const LONGLONG width = LONGLONG{group.right} - group.left, height = LONGLONG{group.bottom} - group.top;
    GroupScale k;
    if (boxWidth != width || boxHeight != height) {
        // A box without extent, such as that of a single upright line, gives no usable
        // denominator. That axis then keeps the factor 1 and is only moved.
        if (boxWidth > 0)
            k.xNum = width, k.xDen = boxWidth;
        if (boxHeight > 0)
            k.yNum = height, k.yDen = boxHeight;
    }
    const LONG dx = Clamp32(LONGLONG{group.left} - box.left), dy = Clamp32(LONGLONG{group.top} - box.top);
    for (KVFrame* f = first; f; f = children.GetNext(f))
        TransformFrame(f, box.left, box.top, k, dx, dy, 0);
}

// Chooses the importer by shape type and stamps the shape's id on the resulting frame. Null means
// that the shape gives no frame, and callers have to skip it.
KVFrame* KVWordConverter::CreateShapeFrame(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    if (shape.fGroup)
        return ImportGroupShape(anchor, shape, inGroup);
    const int type = shape.shapeType;
    if ((type >= 32 && type <= 40) || (type >= 189 && type <= 201) || type > 203)
        return nullptr;
    // Set anew before each single shape is imported, so distances from the shape before it do not
    // carry over.
    wrapDistances = RECT{180, 0, 180, 0};
    KVFrame* frame = nullptr;
    switch (type) {
    case 0: frame = ImportFreeformShape(anchor, shape, inGroup); break;
    case 14: case 17: case 18: case 100: case 129: return nullptr;
    case 19: frame = ImportArcShape(anchor, shape, inGroup); break;
    case 20: frame = ImportLineShape(anchor, shape, inGroup); break;
    default: frame = ImportAutoShape(anchor, shape, inGroup); break;
    }
    if (frame)
        frame->m_importId = shape.spid;
    return frame;
}

KVFrame* KVWordConverter::ImportGroupShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    // Null here makes the enclosing group's loop drop this group and go on with its next child.
    if (g_groupDepth >= kMaxGroupDepth)
        return nullptr;
    const RECT rect = ShapeRect(*this, anchor, inGroup);
    KVFrame* group = NewFrame(frame_kind::kGroup, rect, FALSE, TRUE);
    group->m_importId = shape.spid;
    KVFrameList* members = group->GetMemberList();
    if (shape.children && members) {
        const ShapePlace place = PlaceOf(*this);
        struct Nesting {
            Nesting() { ++g_groupDepth; }
            ~Nesting() { --g_groupDepth; }
        } nesting;
        for (const std::unique_ptr<KVWordShape>& child : *shape.children) {
            // The copy keeps the group's other anchor settings; only the id and the rectangle are
            // the child's own.
            KVWordFspa childAnchor = anchor;
            childAnchor.spid = child->spid;
            // ShapeRect adds the section's left edge again, so the child's own x results: 500 -
            // 1800 + 1800 = 500. In y a common shift may remain, which ScaleGroupChildren removes
            // when it maps the members' box to the group.
            childAnchor.xaLeft = Clamp32(LONGLONG{child->left} - place.left);
            childAnchor.xaRight = Clamp32(LONGLONG{child->right} - place.left);
            childAnchor.yaTop = Clamp32(LONGLONG{child->top} - place.top);
            childAnchor.yaBottom = Clamp32(LONGLONG{child->bottom} - place.top);
            KVFrame* frame = nullptr;
            // A picture child with a picture reference is built here directly, without the outline
            // that ImportAutoShape would give it.
            const KVWordShapeProp* pib = child->shapeType == kPictureFrameType ? FindProperty(*child, kPib) : nullptr;
            if (pib) {
                if (!reader->blips.empty() && pib->op != 0 && !(pib->op & 0x80000000)) {
                    // The reference counts from 1, and one beyond the table takes the last
                    // picture: with 3 pictures, 5 gives index 2. A reference of 0 or with the top
                    // bit set gives no frame.
                    const size_t index = std::min<size_t>(pib->op - 1, reader->blips.size() - 1);
                    frame = CreatePictureFrame(ShapeRect(*this, childAnchor, TRUE), nullptr, reader->blips[index].get(),
                                               g_pWordDocumentStream, FALSE);
                }
            } else {
                frame = CreateShapeFrame(childAnchor, *child, TRUE);
            }
            if (!frame)
                continue;
            // Picture children do not pass through CreateShapeFrame, so their id has to be set
            // here.
            frame->m_importId = child->spid;
            members->AddTail(frame);
        }
        ScaleGroupChildren(rect, *members);
        if (currentPage)
            group->SetPage(currentPage, 4);
    }
    return group;
}

namespace {
// The rectangle of a line or arc: x and y as the anchor's relations say, or as in a group.
RECT LineRect(const KVWordConverter& c, const KVWordFspa& a, BOOL inGroup)
{
    // Children inherit the group's bx and by through the copied anchor, but their coordinates are
    // already the group's, so the relations are ignored.
    if (inGroup)
        return ShapeRect(c, a, TRUE);
    const ShapePlace p = PlaceOf(c);
    // For x, 0 measures from the section's left edge, 2 from the current frame and other values
    // from 0. For y, 2 also adds the height used: frame top 1440 and 600 used shift by 2040.
    const LONGLONG dx = a.bx == 0 ? p.left : a.bx == 2 ? p.frameLeft : 0;
    const LONGLONG dy = a.by == 0 ? p.top : a.by == 2 ? LONGLONG{p.frameTop} + p.used : 0;
    return RECT{ClampCoordinate(a.xaLeft + dx), ClampCoordinate(a.yaTop + dy), ClampCoordinate(a.xaRight + dx),
                ClampCoordinate(a.yaBottom + dy)};
}

// The end points (0, 0) and (w, h) of a line or arc in its frame, as the flips turn them.
void EndPoints(const KVWordShape& shape, LONG w, LONG h, POINT& first, POINT& second, bool& swapHeads)
{
    first = POINT{0, 0};
    second = POINT{w, h};
    if (shape.fFlipV) {
        first = POINT{0, h};
        second = POINT{w, 0};
    }
    swapHeads = false;
    if (shape.fFlipH) {
        // Only the y values change places, so the first point keeps x = 0. A horizontal flip
        // really moves the start to the right side, which the caller makes good by exchanging the
        // arrow heads. With both flips the points are (0, 0) and (w, h) again, but the heads are
        // still exchanged.
        std::swap(first.y, second.y);
        swapHeads = true;
    }
}
} // namespace

KVFrame* KVWordConverter::ImportLineShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    KVFrame* frame = NewFrame(frame_kind::kLine, LineRect(*this, anchor, inGroup), FALSE, FALSE);
    auto* line = GiveContent<KVDrawLine>(frame);
    ApplyShapeProperties(frame, line, shape, nullptr);
    POINT first, second;
    bool swapHeads = false;
    // The points are relative to the frame, so they use its width and height and not the anchor's
    // page coordinates.
    EndPoints(shape, frame->GetWidth(FALSE), frame->GetHeight(FALSE), first, second, swapHeads);
    line->MakeLine(first, second);
    // The kinds are read back from the line, so this must follow ApplyShapeProperties. Without
    // heads at either end there is nothing to exchange.
    if (swapHeads && (line->GetStartArrowKind() != 0 || line->GetEndArrowKind() != 0))
        line->SetArrowKinds(line->GetEndArrowKind(), line->GetStartArrowKind());
    return frame;
}

KVFrame* KVWordConverter::ImportArcShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    KVFrame* frame = NewFrame(frame_kind::kArc, LineRect(*this, anchor, inGroup), FALSE, FALSE);
    auto* arc = GiveContent<KVDrawArc>(frame);
    ApplyShapeProperties(frame, arc, shape, nullptr);
    POINT first, second;
    bool swapHeads = false;
    EndPoints(shape, frame->GetWidth(FALSE), frame->GetHeight(FALSE), first, second, swapHeads);
    arc->MakeArc(first, second);
    // As for a line: the arc was built from the left point, so a horizontal flip exchanges its
    // heads.
    if (swapHeads && (arc->GetStartArrowKind() != 0 || arc->GetEndArrowKind() != 0))
        arc->SetArrowKinds(arc->GetEndArrowKind(), arc->GetStartArrowKind());
    return frame;
}

KVFrame* KVWordConverter::ImportFreeformShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    const KVWordComplexSpan vertices = ComplexDataOf(shape, kVertices);
    // The vertex array starts with a 6-byte header. This is checked before the frame is created,
    // so a shape without vertices leaves no empty frame behind.
    if (shape.shapeType == 0 && (!vertices.data || vertices.size < 6))
        return nullptr;
    KVFrame* frame = NewFrame(frame_kind::kPolygon, ShapeRect(*this, anchor, inGroup), FALSE, FALSE);
    auto* poly = GiveContent<KVDrawPoly>(frame);
    ApplyShapeProperties(frame, poly, shape, nullptr);
    // The polygon starts open and straight; the segment entries below may make it curved or
    // closed.
    poly->SetClosed(FALSE);
    poly->SetCurved(FALSE);
    if (shape.shapeType != 0)
        return frame;
    // The vertices are in the shape's own coordinate box, which the frame's rectangle shows.
    const LONGLONG geoLeft = PropertyOr(shape, 320, 0), geoTop = PropertyOr(shape, 321, 0);
    // An extent of at least 1 keeps the scaling defined for an empty or reversed box. With the
    // default 21600 and a frame width of 4320, x = 10800 lands at 2160.
    const LONGLONG geoWidth = std::max<LONGLONG>(PropertyOr(shape, 322, 21600) - geoLeft, 1);
    const LONGLONG geoHeight = std::max<LONGLONG>(PropertyOr(shape, 323, 21600) - geoTop, 1);
    const LONGLONG width = frame->GetWidth(FALSE), height = frame->GetHeight(FALSE);
    const WORD count = ReadLEWord(vertices.data, 0);
    // Elements of two 16-bit values (the size 0xFFF0 stands for those), or of two 32-bit values.
    const WORD elementSize = ReadLEWord(vertices.data, 4) == 8 ? 8 : 4;
    // The stored count is not relied on alone: 30 bytes with elements of 8 hold (30 - 6) / 8 = 3
    // points, even if the header says 5.
    const size_t available = (vertices.size - 6) / elementSize;
    std::vector<POINT> points;
    points.reserve(std::min<size_t>(count, available));
    for (size_t i = 0; i < count && i < available; ++i) {
        const size_t at = 6 + i * elementSize;
        LONGLONG x = elementSize == 8 ? ReadLELong(vertices.data, at) : ReadLEShort(vertices.data, at);
        LONGLONG y = elementSize == 8 ? ReadLELong(vertices.data, at + 4) : ReadLEShort(vertices.data, at + 2);
        x = std::max<LONGLONG>(x, 0);
        y = std::max<LONGLONG>(y, 0);
        points.push_back(POINT{Clamp32(Scaled(x - geoLeft, width, geoWidth)), Clamp32(Scaled(y - geoTop, height, geoHeight))});
    }
    if (!points.empty())
        poly->MakePoly(points.data(), static_cast<int>(points.size()));
    const KVWordComplexSpan segments = ComplexDataOf(shape, kSegments);
    if (segments.data && segments.size >= 6) {
        // The count is cut to the entries that fit behind the 6-byte header, so entry() stays
        // inside the data for indexes below c.
        const size_t c = std::min<size_t>(ReadLEWord(segments.data, 0), (segments.size - 6) / 2);
        auto entry = [&segments](size_t i) { return ReadLEWord(segments.data, 6 + 2 * i); };
        // Looks at every second entry from index 2 and stops before the closing ones: c = 8 gives
        // (8 - 3) / 2 = 2 steps, at 2 and 4. The test c >= 3 keeps the unsigned subtraction from
        // wrapping. One curve entry makes the whole polygon curved.
        for (size_t k = 0, i = 2; c >= 3 && k < (c - 3) / 2 && i < c; ++k, i += 2) {
            if (entry(i) == 0x2001)
                poly->SetCurved(TRUE);
        }
        if (c >= 2 && entry(c - 2) == 0x6001)
            poly->SetClosed(TRUE);
    }
    return frame;
}

KVFrame* KVWordConverter::ImportAutoShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup)
{
    const RECT rect = ShapeRect(*this, anchor, inGroup);
    int type = shape.shapeType;
    auto ownRect = [](const KVFrame* f) { return RECT{0, 0, f->GetWidth(FALSE), f->GetHeight(FALSE)}; };
    // A picture shape, or a shape whose fill turned out to be a picture: a picture frame with
    // the shape's outline.
    auto pictureFrame = [&](size_t index) -> KVFrame* {
        KVFrame* picture = CreatePictureFrame(rect, nullptr, reader->blips[index].get(), g_pWordDocumentStream, FALSE);
        if (!picture)
            return nullptr;
        if (KVTemplate* outline = CreateAutoShape(ownRect(picture), MapShapeType(type))) {
            ApplyShapeProperties(picture, outline, shape, nullptr);
            // Set after the properties are applied, so the outline's fill kind is 21 whatever fill
            // they gave.
            outline->m_brush.fillKind = 21;
            GiveOutline(picture, outline);
        }
        pictureFillIndex = -1;
        return picture;
    };
    if (type == kPictureFrameType) {
        const KVWordShapeProp* pib = FindProperty(shape, kPib);
        if (!pib || reader->blips.empty() || pib->op == 0 || (pib->op & 0x80000000))
            return nullptr;
        return pictureFrame(std::min<size_t>(pib->op - 1, reader->blips.size() - 1));
    }
    if (IsTextShape(type))
        type = 202;
    KVFrame* frame = NewFrame(frame_kind::kTextFrame, rect, FALSE, type == 202);
    KVTemplate* outline = CreateAutoShape(ownRect(frame), MapShapeType(type));
    RECT insets{};
    // Cleared first because the test after ApplyShapeProperties reads it; an index left by an
    // earlier shape would turn this one into a picture.
    pictureFillIndex = -1;
    textureFill = 0;
    ApplyShapeProperties(frame, outline, shape, &insets);
    frame->m_textMargins = insets;
    if (outline && outline->m_brush.fillKind == 21 && pictureFillIndex >= 0 &&
        static_cast<size_t>(pictureFillIndex) < reader->blips.size()) {
        --body->m_frameCounter;
        // The outline has not been given to the frame yet, so deleting the frame would not free
        // it.
        delete outline;
        const size_t index = static_cast<size_t>(pictureFillIndex);
        delete frame;
        return pictureFrame(index);
    }
    GiveOutline(frame, outline);
    // Text is looked up by shape id and attached to text frames alone; the picture paths have
    // returned before this.
    AttachTextBoxText(frame, shape.spid);
    return frame;
}
