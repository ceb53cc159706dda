#pragma once
// The common base of every drawing object inside a frame (lines, boxes, ellipses, arcs, pies,
// polygons and curves, autoshapes, connectors, text art): its outline points in frame twips,
// the four corners of its possibly turned box, its graphic attributes, two arrowheads and the
// small device mapping that painting sets before drawing. Stored as the attribute records, then
// record 0x11010900 with the points, then the two arrowhead records.
#include "docmodel/KVGrapAtt.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVDArrow.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVKivOp;

class KVDrawObj : public KVGrapAtt {
    DECLARE_SERIAL(KVDrawObj)
public:
    static constexpr DWORD kRecordTag = 0x11010900;
    static constexpr DWORD kBodySize = 76;
    static constexpr UINT kReadError = 467;
    // No array of this many points or more can be had; such a stored count fails the load.
    static constexpr DWORD kMaxPointCount = 0x20000000;

    // Kinds.
    static constexpr LONG kLine = 0;
    static constexpr LONG kRectangle = 1;
    static constexpr LONG kRoundRect = 2;
    static constexpr LONG kArc = 3;
    static constexpr LONG kPie = 4;
    static constexpr LONG kEllipse = 5;
    static constexpr LONG kPoly = 6;
    static constexpr LONG kAutoShape = 7;
    static constexpr LONG kConnector = 8;
    static constexpr LONG kTextArt = 9;

    static constexpr LONG kNoFillKind = 21;

    KVDrawObj();
    ~KVDrawObj() override;
    KVDrawObj(const KVDrawObj&) = delete;
    KVDrawObj& operator=(const KVDrawObj&) = delete;

    // Stores or loads the object with its attribute and arrowhead records. A damaged object
    // record shows 467 and throws CUserException; the caller discards the object.
    void Serialize(CArchive& ar) override;
    // An estimate for sizing buffers, not the exact stored length.
    DWORD GetRecordSize() const override;

    // A new object of the same class holding a copy of this one; null when memory runs out.
    virtual KVDrawObj* Clone() const;
    // Back to the defaults of a new object; the arrowheads are left as they are.
    virtual void Init();
    // Init, then the attributes of the given set.
    virtual void ResetWithAttributes(const KVGrapAtt& attributes);
    // Attributes, kind, arrowheads (but their factors), flags, rect, points and corners.
    // Rotation, shear, bound rect, device mapping and cache, tracking, edit context and the
    // mirrored flag stay as they are.
    void CopyFrom(const KVDrawObj& source);

    // The graphic attributes, keeping the arrowheads' kinds in step.
    virtual void SetAttributes(const KVGrapAtt& attributes);
    virtual void GetAttributes(KVGrapAtt* attributes) const;

    virtual void SetArrowKinds(LONG start, LONG end);
    void GetArrowKinds(LONG* start, LONG* end) const;
    void SetStartArrowKind(LONG kind) { SetArrowKinds(kind, m_endArrow); }
    void SetEndArrowKind(LONG kind) { SetArrowKinds(m_startArrow, kind); }
    LONG GetStartArrowKind() const { return m_startHead.m_kind; }
    LONG GetEndArrowKind() const { return m_endHead.m_kind; }
    void GetStartArrowSize(LONG* length, LONG* width) const;
    void GetEndArrowSize(LONG* length, LONG* width) const;
    void SetStartArrowSize(LONG length, LONG width);
    void SetEndArrowSize(LONG length, LONG width);

    // Between these two a drag may transform the object freely; the end puts it back exactly as
    // it was at the begin. A second begin, or an end without a begin, does nothing.
    void BeginTracking();
    void EndTracking();
    BOOL IsTracking() const { return m_tracking; }

    virtual RECT GetRect() const { return m_rect; }
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    virtual RECT GetBoundRect() const { return m_boundRect; }
    virtual void SetBoundRect(const RECT& rect) { m_boundRect = rect; }

    LONG GetCornerRoundness() const { return m_roundness; }
    // Rectangles and rounded rectangles become curved with a roundness above 0.
    void SetCornerRoundness(LONG roundness);

    void SetDeviceOrigin(int x, int y) { m_deviceOrigin = {x, y}; }
    POINT GetDeviceOrigin() const { return m_deviceOrigin; }

    void SetClosed(BOOL flag) { m_closed = flag; }
    BOOL IsClosed() const { return m_closed; }
    void SetCurved(BOOL flag) { m_curved = flag; }
    BOOL IsCurved() const { return m_curved; }
    // A non-zero flag gives the fill kind 21 (no fill) and drops the colour list; zero changes
    // nothing.
    void SetNoFill(BOOL flag);
    BOOL HasNoFill() const { return m_brush.fillKind == kNoFillKind; }
    void SetFreeForm(BOOL flag) { m_freeForm = flag; }
    BOOL IsFreeForm() const { return m_freeForm; }

    // Extremes of a point list (0 for an empty one); the object itself is not used.
    static LONG GetMinX(const POINT* points, int count);
    static LONG GetMinY(const POINT* points, int count);
    static LONG GetMaxX(const POINT* points, int count);
    static LONG GetMaxY(const POINT* points, int count);

    // A copy of the four corners; *count becomes 4.
    PointBuffer GetCornerPoints(int* count) const;
    // Takes exactly four points (1); any other count is refused (0) and nothing changes.
    BOOL SetCornerPoints(const POINT* points, int count);
    // A copy of the points (null when there are none) and their count.
    PointBuffer GetPoints(int* count) const;
    // Replaces the points by a copy; 1.
    BOOL SetPoints(const POINT* points, int count);
    // The object's own points, not a copy; the caller must not keep them past a change.
    const POINT* GetPointBuffer(int* count) const;

    double GetRotation() const { return m_rotation; }
    void SetRotation(double angle) { m_rotation = angle; }
    void SetRotationCentre(int x, int y) { m_rotationCentre = {x, y}; }
    void GetRotationCentre(POINT* point) const { *point = m_rotationCentre; }

    // Object editing sets the active view context during a point edit; drawing only keeps it.
    void SetEditContext(KVKivOp* context) { m_editContext = context; }
    KVKivOp* GetEditContext() const { return m_editContext; }

    // A device width w limited to 0.2 mm .. 3 mm at the object's zoom and resolution.
    LONG ClampPaintWidth(LONG w) const;
    // A polyline in a solid pen of the width and colour, with no fill; the device context's
    // pen and brush are put back after.
    static void DrawPolylineWithPen(CDC* dc, int width, COLORREF color, const POINT* points,
                                    int count);

    LONG m_kind = kLine;
    KVDArrow m_startHead;
    KVDArrow m_endHead;
    PointBuffer m_points;
    LONG m_pointCount = 0;
    POINT m_corners[4] = {};          // top-left, top-right, bottom-right, bottom-left
    double m_rotation = 0;            // degrees, counter-clockwise on the screen
    POINT m_rotationCentre = {};
    double m_shearX = 0;              // x offset per unit of y
    double m_shearY = 0;              // y offset per unit of x
    RECT m_savedRect = {};
    PointBuffer m_savedPoints;        // while tracking
    PointBuffer m_savedCorners;       // while tracking
    RECT m_rect = {};
    RECT m_boundRect = {};
    LONG m_zoom = 100;
    LONG m_dpiX = 100;
    LONG m_dpiY = 100;
    POINT m_deviceOrigin = {};
    PointBuffer m_devicePoints;       // the last device outline built
    LONG m_devicePointCount = 0;
    LONG m_cornerPointCounts[4] = {}; // points in each rounded corner of that outline
    KVKivOp* m_editContext = nullptr; // not owned
    BOOL m_closed = FALSE;
    BOOL m_curved = FALSE;
    BOOL m_deviceScaleSet = FALSE;
    BOOL m_freeForm = FALSE;          // the points, not the rect, define the outline
    BOOL m_tracking = FALSE;
    BYTE m_mirrored = 0;              // toggled by each flip
    LONG m_drawMode = 0;

private:
    void LoadRecord(CArchive& ar);
    void StoreRecord(CArchive& ar) const;
};
