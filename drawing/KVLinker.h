#pragma once
// A connector: a drawing object of kind 8 in a frame of kind 21 that draws an orthogonal
// polyline between two points. Each end may be glued to a connection site of an autoshape on
// the same page; glued ends are kept by frame number, enter or leave through a side (1 top,
// 2 right, 3 bottom, 4 left) and follow their shape. The route is rebuilt from the two ends
// and sides by one of sixteen rules, one per pair of sides. Stored as record 0x11010a00 after
// the drawing object's records.
//
// Construction: auto* c = new KVLinker;  c->ChooseAttachSide(x1, y1, x2, y2, FALSE);
#include "drawing/KVDrawObj.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;

class KVLinker : public KVDrawObj {
    DECLARE_SERIAL(KVLinker)
public:
    static constexpr DWORD kRecordTag = 0x11010a00;
    static constexpr DWORD kBodySize = 40;
    static constexpr UINT kReadError = 470;
    static constexpr LONG kSmallMargin = 20;
    static constexpr LONG kLargeMargin = 250;

    KVLinker();

    // A damaged record shows 470 and throws CUserException.
    void Serialize(CArchive& ar) override;
    KVDrawObj* Clone() const override;
    // The drawing object, both sides and the mark; a copy starts unattached.
    void CopyFrom(const KVLinker& other);
    // The same, keeping both attachments.
    void CopyWithAttachments(const KVLinker& other);

    // Painting: the route with arrowheads and shadow, points in device pixels (Draw) or in
    // frame twips placed at (left, top) under the context (DrawWithMode; the mode is not read).
    void Draw(CDC* dc) override;
    int DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                     const KVDrawContext& context, LONG mode) override;
    int DrawInContext(CDC* dc, LONG x, LONG y, LONG right, LONG bottom,
                      const KVDrawContext& context) override;
    // Moves a route point (page twips); an end re-attaches where it now lies.
    void MovePoint(KVKivOp* view, KVFrame* frame, POINT point, int index) override;

    virtual void SetFrozen(LONG flag) { m_frozen = flag; }
    virtual LONG IsFrozen() const { return m_frozen; }
    // Chooses the free ends' sides by the direction from the start to the end in 45-degree
    // sectors and routes between the two points (margin 20 twips with the flag, else 250).
    virtual void ChooseAttachSide(LONG x1, LONG y1, LONG x2, LONG y2, BOOL smallMargin);
    virtual void ReleaseFrame(const KVFrame* frame);
    virtual void MoveSegment(POINT point, int index);
    virtual void MovePointAttaching(KVFrame* frame, POINT point, int index);
    virtual void SetMark() { m_mark = 1; }
    virtual void ClearMark() { m_mark = 0; }
    virtual int GetLastPointIndex() const { return m_pointCount - 1; }
    // 1, or 0 when the index is neither the start nor the end.
    virtual BOOL SetAttachedFrameId(LONG id, int index);
    virtual PointBuffer GetPointsCopy(int* count) const { return GetPoints(count); }
    virtual void MoveBy(KVKivOp* view, KVFrame* frame, LONG x, LONG y);
    virtual void ReleaseFromShapes(KVFrame* frame);
    virtual void SetAttachSide(LONG side, int index);
    virtual void ReleaseFrameId(LONG id);
    // Glues the end at index to the first connection site near the new point (45 twips, or
    // three device pixels of the view); the point is snapped to the site.
    virtual void AttachEndAt(KVFrame* frame, POINT oldPoint, POINT* newPoint, int index);
    virtual void AttachEndNear(KVKivOp* view, KVFrame* frame, POINT oldPoint, POINT* newPoint,
                               int index);
    virtual void MoveAttachedFrames(KVKivOp* view, KVFrame* frame, POINT offset);
    // The connector's frame moved from previous (page twips): the route goes with it (its points
    // are frame twips) and the shapes glued at its ends that wait for their connectors move by
    // the same offset (drawing/KVLinkerMoves.cpp).
    void MoveToRect(KVKivOp* view, KVFrame* frame, const RECT& previous);
    // When id names an end's frame, moves that end to (x, y) (page twips) entering by side.
    virtual void FollowSite(KVFrame* frame, LONG id, LONG x, LONG y, LONG side);
    virtual void FollowSiteRedraw(KVKivOp* view, KVFrame* frame, LONG id, LONG x, LONG y,
                                  LONG side);
    // 0 for the two end segments; 1 vertical, 2 horizontal, 3 other.
    virtual int GetSegmentDirection(int index) const;
    virtual void SetStubOffsets();

    // The routing rules: new point lists from (x1, y1) to (x2, y2).
    PointBuffer RouteTopTop(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteTopLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteTopBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteTopRight(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteLeftTop(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteLeftLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteLeftBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteLeftRight(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteBottomTop(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteBottomLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteBottomBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteBottomRight(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteRightTop(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteRightLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteRightBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    PointBuffer RouteRightRight(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;

    // The first point, the midpoints of the inner segments and the last point.
    virtual PointBuffer GetHandlePoints(int* count) const;
    virtual BOOL IsAttached() const { return m_startFrameId != 0 || m_endFrameId != 0; }

    // Index of the end segment's point: n - 2, or 1 for fewer than three points. It is the end's
    // handle: a straight two-point route has its end at 1, apart from its start at 0.
    int EndIndex() const { return m_pointCount < 3 ? 1 : m_pointCount - 2; }

    LONG m_startSide = 3;
    KVFrame* m_startFrame = nullptr;  // not owned, not stored
    LONG m_startFrameId = 0;
    LONG m_endSide = 3;
    KVFrame* m_endFrame = nullptr;
    LONG m_endFrameId = 0;
    LONG m_mark = 0;
    LONG m_startStubX = 0, m_startStubY = 0;
    LONG m_keptX = 0, m_keptY = 0;
    LONG m_endStubX = 0, m_endStubY = 0;
    LONG m_margin = 0, m_negativeMargin = 0;
    LONG m_frozen = 0;
    LONG m_following = 1;

private:
    PointBuffer Route(LONG x1, LONG y1, LONG x2, LONG y2, int* count) const;
    void SetRouteBounds();
    void AttachEnd(KVFrame* frame, POINT oldPoint, POINT* newPoint, int index, LONG tolerance);
    // A route point moved to a page point; an end re-attaches within the tolerance.
    void MovePointWith(KVFrame* frame, POINT point, int index, LONG tolerance);
};
