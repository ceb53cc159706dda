/*
 * Turns the points gathered by a drawing tool into a new frame with its drawing content.
 * CreateObjectByTool passes the points through device pixels, lets the tool choose a creator, then
 * inserts the frame and, for most shapes, applies the document's defaults and lays out text. The
 * creators in between clamp the points to the page, size the frame, and hand the drawing object
 * coordinates that count from the frame's top left corner. They mark the document modified but do
 * not insert the frame, so whoever calls one directly has to do that.
 */
#include "objedit/KVObjectCreation.h"

#include <algorithm>
#include <memory>

#include "autoshapes/AutoShapeAdjustValues.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/MessageBoxes.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "objedit/KVConnectorCreation.h"
#include "objedit/ObjectEditing.h"

namespace {
constexpr int kCreationError = 1998;
constexpr LONG kMinShape = 50;
constexpr LONG kSmallTextFrame = 400;
constexpr BYTE kFirstTextFrameOption = 0x10;
constexpr BYTE kGrowsWithText = 0x20;
constexpr COLORREF kWhite = 0xFFFFFF;

// The flowchart symbols that are filled white whatever the default fill colour is.
bool HasWhiteFill(LONG code) { return code == 201 || code == 202 || code == 208 || code == 209; }

// Orders two corners whatever way the drag went: (300, 50) and (100, 200) give left 100, top 50,
// right 300, bottom 200.
RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Valid only once the frame has its final rectangle, since its top left corner is the origin.
POINT ToFrame(const KVFrame& f, POINT p) { return POINT{p.x - f.m_rect.left, p.y - f.m_rect.top}; }

// A new frame of the kind on the page with its rectangle and a fresh drawing object as content.
KVDrawObj* NewDrawingFrame(KVKivOp& op, KVPage* page, BYTE kind, const RECT& rect, KVFrame** out)
{
    *out = nullptr;
    if (!op.m_document || !page)
        return nullptr;
    KVFrame* frame = op.m_document->NewFrame(kind);
    frame->SetPage(page, 0);
    frame->SetRect(rect, TRUE);
    // Content of another type is deleted and replaced. A frame without content takes the same
    // path, as the cast of a null pointer gives null and deleting null does nothing.
    auto* obj = dynamic_cast<KVDrawObj*>(frame->m_pContent);
    if (!obj) {
        delete frame->m_pContent;
        obj = CreateDrawObjectForFrameKind(kind);
        frame->m_pContent = obj;
    }
    // The frame has not been handed out yet, so it is freed here and the caller's pointer stays
    // null.
    if (!obj) {
        delete frame;
        return nullptr;
    }
    *out = frame;
    return obj;
}

// The common path of the shapes given by two points; make does the part that differs and gets both
// points relative to the frame. With minimum set, the shape is defined by its box and the
// direction of the drag is dropped. Without it the points keep their order, which a line needs to
// know its start from its end.
template <typename Make>
KVFrame* TwoPointShape(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att, BYTE kind,
                       bool minimum, Make make)
{
    if (!page || points.size() < 2)
        return nullptr;
    POINT a = points[0], b = points[1];
    ClampPointToPage(page, a, b);
    RECT rect = Normalised(a, b);
    if (minimum) {
        // The side grows to the right or downwards from the top left corner: 100 to 120 becomes
        // 100 to 150.
        if (rect.right - rect.left < kMinShape)
            rect.right = rect.left + kMinShape;
        if (rect.bottom - rect.top < kMinShape)
            rect.bottom = rect.top + kMinShape;
    }
    KVFrame* frame = nullptr;
    KVDrawObj* obj = NewDrawingFrame(op, page, kind, rect, &frame);
    if (!obj)
        return nullptr;
    // The points follow the enlarged rectangle, otherwise the shape would be smaller than its
    // frame.
    if (minimum) {
        a = POINT{rect.left, rect.top};
        b = POINT{rect.right, rect.bottom};
    }
    make(*obj, *frame, ToFrame(*frame, a), ToFrame(*frame, b), att);
    op.m_document->SetModifiedFlag(TRUE);
    return frame;
}

// The line keeps the direction of the drag; the arrow tools set their heads over the default
// attributes before the line is made.
KVFrame* LineWithArrows(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att, LONG start,
                        LONG end, bool arrows)
{
    return TwoPointShape(op, page, points, att, frame_kind::kLine, false,
                         [=](KVDrawObj& obj, const KVFrame&, POINT a, POINT b, const KVGrapAtt& g) {
                             obj.SetAttributes(g);
                             if (arrows)
                                 obj.SetArrowKinds(start, end);
                             obj.MakeLine(a, b);
                         });
}

// The wrap mode is the two-bit value in bits 4 and 5 of the document's flags, so 0x20 gives 2. A
// null page sets the frame's values without entering it in a run-around list, which suits a frame
// that is not inserted yet.
void TakeDocumentDefaults(KVKivOp& op, KVFrame* frame, KVPage* page)
{
    CKivDoc* doc = op.m_document;
    frame->SetWrapMode(static_cast<int>((doc->m_flags >> 4) & 3));
    frame->m_textMargins = doc->m_defaultInnerMargins;
    // A frame anchored in a line wraps the text from its anchor; only one anchored nowhere is an
    // entry of the page's list, as the list made again holds it.
    if (frame->GetWrapMode() != 0 && page && page->RunAroundTakesFloatingFrame(*frame))
        page->AddRunAroundObject(*frame);
}
}  // namespace

// Needs at least one point, because the first is read without a check; the callers here test the
// count beforehand.
RECT GetPointsBounds(const KVPointList& points)
{
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

KVFrame* CreateLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    return LineWithArrows(op, page, points, att, 0, 0, false);
}

KVFrame* CreateArrowLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    // Only the second point, where the drag ended, gets a head.
    return LineWithArrows(op, page, points, att, 0, 1, true);
}

KVFrame* CreateDoubleArrowLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    return LineWithArrows(op, page, points, att, 1, 1, true);
}

// A rectangle is made as a round rectangle with roundness 0, so its frame has the kind kRoundRect.
// Code that tests for kRectangle will not find the frames made here.
KVFrame* CreateRectangle(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    return TwoPointShape(op, page, points, att, frame_kind::kRoundRect, true,
                         [](KVDrawObj& obj, const KVFrame&, POINT a, POINT b, const KVGrapAtt& g) {
                             obj.SetAttributes(g);
                             obj.MakeRoundRect(a, b, 0);
                         });
}

KVFrame* CreateRoundRect(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    return TwoPointShape(op, page, points, att, frame_kind::kRoundRect, true,
                         [](KVDrawObj& obj, const KVFrame&, POINT a, POINT b, const KVGrapAtt& g) {
                             obj.MakeRoundRect(a, b, g.m_roundness);
                             obj.SetAttributes(g);
                         });
}

KVFrame* CreateEllipse(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    return TwoPointShape(op, page, points, att, frame_kind::kEllipse, true,
                         [](KVDrawObj& obj, const KVFrame&, POINT a, POINT b, const KVGrapAtt& g) {
                             obj.SetAttributes(g);
                             obj.MakeEllipse(Normalised(a, b));
                         });
}

KVFrame* CreateArc(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    // No minimum is asked for, so MakeArc gets the points in the order of the drag.
    return TwoPointShape(op, page, points, att, frame_kind::kArc, false,
                         [](KVDrawObj& obj, const KVFrame&, POINT a, POINT b, const KVGrapAtt& g) {
                             obj.SetAttributes(g);
                             obj.MakeArc(a, b);
                         });
}

// Works on a copy, so the caller's points stay as they were. The points are clamped one by one
// before the bounds are taken, so the frame is built from the clamped outline. Fewer than two
// points give null.
KVFrame* CreatePolyObject(KVKivOp& op, KVPage* page, const KVPointList& input, BOOL closed, BOOL curve,
                          const KVGrapAtt& att)
{
    if (!page || input.size() < 2)
        return nullptr;
    KVPointList points = input;
    for (POINT& p : points)
        ClampOnePointToPage(page, p);
    KVFrame* frame = nullptr;
    KVDrawObj* obj = NewDrawingFrame(op, page, frame_kind::kPolygon, GetPointsBounds(points), &frame);
    if (!obj)
        return nullptr;
    for (POINT& p : points)
        p = ToFrame(*frame, p);
    obj->SetCurved(curve);
    obj->SetClosed(closed);
    obj->SetAttributes(att);
    obj->MakePoly(points.data(), static_cast<int>(points.size()));
    op.m_document->SetModifiedFlag(TRUE);
    return frame;
}

// The pie is made twice. The first pass uses page coordinates, because the frame must take the
// rectangle that the object itself reports, and the bounds of the three points are just a starting
// value. The second pass uses the points relative to that final frame. Any count other than three
// gives null.
KVFrame* CreatePie(KVKivOp& op, KVPage* page, const KVPointList& input, const KVGrapAtt& att)
{
    if (!page || input.size() != 3)
        return nullptr;
    KVPointList points = input;
    for (POINT& p : points)
        ClampOnePointToPage(page, p);
    KVFrame* frame = nullptr;
    KVDrawObj* obj = NewDrawingFrame(op, page, frame_kind::kPie, GetPointsBounds(points), &frame);
    if (!obj)
        return nullptr;
    obj->MakePie(points[0], points[2], points[1]);
    obj->SetAttributes(att);
    frame->SetRect(obj->GetRect(), TRUE);
    for (POINT& p : points)
        p = ToFrame(*frame, p);
    obj->MakePie(points[0], points[2], points[1]);
    op.m_document->SetModifiedFlag(TRUE);
    return frame;
}

// Builds a text frame that carries the shape as its outline, which lets the shape hold text. When
// the type has no family tag or no shape can be made for it, the text frame is still returned,
// without an outline.
KVFrame* CreateAutoShape(KVKivOp& op, KVPage* page, const KVPointList& input, const KVGrapAtt& att, LONG shapeType,
                         const LONG adjust[8])
{
    CKivDoc* doc = op.m_document;
    if (!doc || !page || input.size() < 2)
        return nullptr;
    POINT a = input[0], b = input[1];
    ClampPointToPage(page, a, b);
    const RECT rect = Normalised(a, b);
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTextFrame;
    frame->m_frameNumber = doc->NextFrameNumber();
    frame->SetPage(page, 0);
    frame->m_direction = static_cast<BYTE>((doc->m_flags >> 14) & 3);
    frame->SetRect(rect, TRUE);
    frame->m_flags[1] = static_cast<BYTE>(frame->m_flags[1] & ~(kFirstTextFrameOption | kGrowsWithText));
    // The shape's text is centred: its first line takes a centred copy of the default paragraph
    // attribute, registered as an entry of its own (the default is the table's first entry).
    doc->InitFrameLines(frame, FALSE);
    KVParaAtt centred = doc->GetDefaultParaAtt();
    // The upper four bits stay and the lower four become 2: 0x31 turns into 0x32.
    centred.options = static_cast<BYTE>((centred.options & 0xF0) | 2);
    if (KVLine* first = frame->GetFirstLine())
        first->m_paraAtt = static_cast<WORD>(doc->m_paraAtts->FindOrAdd(centred));
    // Bits 2 and 3 form one value, so both are cleared before 1 is written there: 0x0D becomes
    // 0x05.
    frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | (1 << 2));
    TakeDocumentDefaults(op, frame, nullptr);
    frame->m_textMargins = RECT{0, 0, 0, 0};
    if (const DWORD tag = FamilyTagForShapeType(shapeType))
        if (KVTemplate* shape = CreateOutlineShapeByTag(tag)) {
            shape->SetAttributes(att);
            if (HasWhiteFill(shapeType))
                shape->SetFillForeColor(kWhite);
            StoreCreationAdjustValues(*shape, adjust);
            // The attributes, fill and adjust values are set before the shape is created. Its
            // rectangle starts at 0, 0 because it is relative to the frame.
            shape->CreateShape(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, shapeType);
            frame->m_pOutlineShape = shape;
            frame->m_outlineShapeTag = tag;
            RECT text{};
            shape->GetTextRect(&text);
            // A margin is the distance from a frame edge to the text rectangle: with a width of
            // 1000, text.left = 150 and text.right = 850 give 150 on both sides.
            frame->m_textMargins = RECT{std::abs(text.left), std::abs(text.top),
                                        std::abs((rect.right - rect.left) - text.right),
                                        std::abs((rect.bottom - rect.top) - text.bottom)};
        }
    doc->SetModifiedFlag(TRUE);
    return frame;
}

KVFrame* CreateObjectByTool(KVKivOp& op, CDC* /*dc*/, KVPointerEvent& event)
{
    KVPage* page = event.page;
    CKivDoc* doc = op.m_document;
    if (op.m_mode != edit_mode::kSelect || op.m_tool == tool::kSelect || op.m_tool == tool::kText || !page || !doc)
        return nullptr;
    // The way to device pixels and back puts each point on a position that a pixel stands for. The
    // event's own points are changed, so all creators below see the rounded values.
    for (POINT& p : event.points) {
        p.x = DeviceXToPage(op, page, PageXToDevice(op, page, p.x));
        p.y = DeviceYToPage(op, page, PageYToDevice(op, page, p.y));
    }
    if (event.points.size() < 2)
        return nullptr;
    // Not ordered: a drag to the left or upwards gives right below left or bottom below top, which
    // is why the size test takes absolute values.
    const RECT rect{event.points[0].x, event.points[0].y, event.points[1].x, event.points[1].y};
    const KVGrapAtt* defaults = doc->GetDefaultGrapAtt();
    KVGrapAtt att;
    if (defaults)
        att.CopyFrom(*defaults);
    if (op.m_tool == tool::kTextFrame) {
        // Both sides must be short: 399 by 399 counts as small, 399 by 400 does not.
        const bool small = std::abs(rect.right - rect.left) < kSmallTextFrame &&
                           std::abs(rect.bottom - rect.top) < kSmallTextFrame;
        KVFrame* frame = doc->CreateTextFrame(page, rect);
        if (!frame)
            return nullptr;
        frame->m_flags[1] = static_cast<BYTE>(frame->m_flags[1] | kFirstTextFrameOption);
        if (small)
            frame->m_flags[1] = static_cast<BYTE>(frame->m_flags[1] | kGrowsWithText);
        op.InsertFloatingObject(TRUE, frame, page, 0, 2, KVFrame::kNoOrder);
        return frame;
    }
    const KVPointList& pts = event.points;
    KVFrame* frame = nullptr;
    switch (op.m_tool) {
    case tool::kLine: frame = CreateLine(op, page, pts, att); break;
    case tool::kArrowLine: frame = CreateArrowLine(op, page, pts, att); break;
    case tool::kDoubleArrowLine: frame = CreateDoubleArrowLine(op, page, pts, att); break;
    case tool::kRectangle: frame = CreateRectangle(op, page, pts, att); break;
    case tool::kRoundRect: frame = CreateRoundRect(op, page, pts, att); break;
    case tool::kEllipse: frame = CreateEllipse(op, page, pts, att); break;
    case tool::kOpenPolygon: frame = CreatePolyObject(op, page, pts, FALSE, FALSE, att); break;
    case tool::kClosedPolygon: frame = CreatePolyObject(op, page, pts, TRUE, FALSE, att); break;
    case tool::kArc: frame = CreateArc(op, page, pts, att); break;
    case tool::kCurve: case tool::kFreehand: frame = CreatePolyObject(op, page, pts, FALSE, TRUE, att); break;
    case tool::kPie: frame = CreatePie(op, page, pts, att); break;
    case tool::kConnector: frame = CreateConnector(op, page, pts, att); break;
    // Returns at once and so skips the error message, the insertion and the defaults below.
    case tool::kTable: return op.CreateTableByTool(page, rect, KVFrame::kNoOrder);
    // Any tool not named above is taken as an auto shape, and m_autoShapeType says which one.
    default: {
        const LONG adjust[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        frame = CreateAutoShape(op, page, pts, att, op.m_autoShapeType, adjust);
        break;
    }
    }
    // A wrong number of points also ends here, for example a pie with two.
    if (!frame) {
        ShowUnexpectedError(kCreationError);
        return nullptr;
    }
    op.InsertFloatingObject(TRUE, frame, page, 0, 2, KVFrame::kNoOrder);
    // The ends are glued once the connector has been inserted. It returns before the defaults, so
    // it takes neither wrap mode nor margins from the document here.
    if (frame->m_kind == frame_kind::kConnector) {
        GlueConnectorEnds(op, frame);
        return frame;
    }
    // Follows the insertion, so that the run-around test sees the frame as it now stands, anchored
    // in a line or not.
    TakeDocumentDefaults(op, frame, page);
    if (frame->GetWrapMode() != 0)
        page->ReflowText();
    // A shape's first line is laid out now, so that the frame's repaint shows its text: painting
    // lays out no line that was never placed, and the first pointer over the shape would.
    if (frame->HoldsLines())
        doc->ReflowFrame(frame);
    return frame;
}
