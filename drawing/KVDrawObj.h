#pragma once
// The common base of every drawing object inside a frame (lines, boxes, ellipses, arcs, pies,
// polygons and curves, autoshapes, connectors, text art): its outline points in frame twips,
// the four corners of its possibly turned box, its graphic attributes, two arrowheads and the
// small device mapping that painting sets before drawing. Stored as the attribute records, then
// record 0x11010900 with the points, then the two arrowhead records.
#include <memory>

#include "docmodel/KVGrapAtt.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVDArrow.h"
#include "drawing/KVPointArray.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVDrawContext;
class KVFrame;
class KVKivOp;
class KVPathData;

// LineAngle in radians (times 3.1415926535 / 180).
void LineAngleRadians(int x1, int y1, int x2, int y2, double* angle);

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
    // The destructor's work for objects held by value inside others: frees the points and the
    // device outline.
    void DestroyEmbeddedDrawObj();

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


    // Shape builders: each makes the object the shape of its kind from the dragged points
    // (frame twips). MakeRectangle leaves kind 2, as every rectangle builder does.
    virtual void MakeLine(POINT first, POINT second);
    virtual void MakeRectangle(POINT first, POINT second);
    virtual void MakeRoundRect(POINT first, POINT second, LONG roundness);
    virtual void MakeArc(POINT first, POINT second);
    virtual void MakePie(POINT start, POINT end, POINT centre);
    virtual void MakeEllipse(const RECT& rect);
    virtual void MakePoly(const POINT* points, int count);

    // Device mapping: x' = MulDiv(x, dpi x * zoom / 100, 1440) (+ origin).
    void SetDeviceScale(LONG dpiX, LONG dpiY, LONG zoom);
    void GetDeviceScale(LONG* dpiX, LONG* dpiY, LONG* zoom) const;
    void ResetDeviceScale();
    void DocToDevicePoint(POINT* point) const;
    void DocToDevicePoints(POINT* points, int count) const;
    void DocToDeviceVector(POINT* point) const;
    void DocToDeviceVectors(POINT* points, int count) const;
    // Lengths; the factor MulDiv(zoom, dpi, 100) is rounded, not truncated.
    void DocToDeviceExtent(LONG* width, LONG* height) const;

    // The outline cache (flattened outline of the current points, by kind).
    const POINT* UpdateDevicePoints();
    virtual PointBuffer BuildDevicePoints(int* count, LONG cornerCounts[4]);
    PointBuffer BuildLineDevicePoints(int* count) const;
    PointBuffer TakeDevicePoints(int* count);
    void FreeDevicePoints();
    // The device outline of the object placed at rect (twips) under the context; moved by
    // (1, 1). The object is left as it was.
    PointBuffer GetDevicePolygon(int* count, const KVDrawContext& context, const RECT& rect);

    // Attribute accessors of the dialogs and commands.
    void SetLineAttributes(LONG style, LONG width, COLORREF color, COLORREF second,
                           int8_t pattern, LONG extra);
    void GetLineAttributes(LONG* style, SHORT* width, COLORREF* color, COLORREF* second,
                           int8_t* pattern, LONG* extra) const;
    // Kinds 17 and above (but 21) are stored as 2 with the gradient flag; mode 0 turns kind 1
    // into 0.
    void SetFillAttributes(LONG kind, COLORREF fore, COLORREF back, int8_t mode);
    void GetFillAttributes(LONG* kind, COLORREF* fore, COLORREF* back, int8_t* mode) const;
    void SetShadowAttributes(COLORREF color, int8_t pattern, SHORT dx, SHORT dy, DWORD on);
    void GetShadowAttributes(COLORREF* color, int8_t* pattern, SHORT* dx, SHORT* dy,
                             DWORD* on) const;
    // Whether the platform's plain primitives can paint the outline.
    BOOL CanDrawDirect() const;

    // Geometry (frame twips).
    void GetStartPoint(POINT* point) const;
    void GetEndPoint(POINT* point) const;
    // Point editing: the new point in page twips; the frame takes the new box.
    virtual void MovePoint(KVKivOp* view, KVFrame* frame, POINT point, int index);
    void UpdateRectFromCorners();
    virtual void Rotate(double angle, const POINT* centre);
    virtual double RotateByDrag(POINT centre, POINT from, POINT to);
    // Turns the points clockwise on the screen by angle degrees.
    static void RotatePoints(POINT centre, POINT* points, int count, double angle);
    void RemoveRotation();
    void ApplyRotation();
    void ComputeShear(int type, LONG distance);
    LONG GetShearExtent(int type, POINT p, POINT q) const;
    void RemoveShear();
    void ApplyShear();
    virtual void Shear(int type, LONG a, LONG b, const POINT* centre);
    virtual void ShearByDrag(int type, POINT p, POINT q);
    virtual void FitToRect(const RECT& rect, BOOL place);
    void ScaleToRect(const RECT& rect) { FitToRect(rect, FALSE); }
    virtual void FlipVertical();
    virtual void FlipHorizontal();
    virtual void FlipVerticalAt(LONG axis);
    virtual void FlipHorizontalAt(LONG axis);
    // New arrays of count points moved sideways by a - b (the caller frees them).
    static PointBuffer OffsetOpenPolyline(const POINT* points, int count, LONG a, LONG b);
    static PointBuffer OffsetClosedPolygon(const POINT* points, int count, LONG a, LONG b);

    // Painting on the device road: the points already hold device pixels.
    virtual void Draw(CDC* dc);
    virtual void DrawOutline(CDC* dc);
    virtual void DrawFill(CDC* dc);
    virtual void DrawShadow(CDC* dc);
    // The outline as a kind-coded path (6 move, 2 line, 4 curve, 1 close).
    virtual void GetOutlinePath(KVPointArray& points, CByteArray& kinds) const;
    void AppendCurvePath(const POINT* points, int count, BOOL closed, KVPointArray& outPoints,
                         CByteArray& outKinds) const;
    virtual PointBuffer BuildRectOutline(int* count);
    virtual PointBuffer BuildArcOutline(int* count);
    virtual PointBuffer BuildPieOutline(int* count);
    virtual PointBuffer BuildEllipseOutline(int* count);
    virtual PointBuffer BuildPolyOutline(int* count);
    virtual void StrokeLineOutline(CDC* dc, POINT* points, int count);
    virtual void StrokeRectOutline(CDC* dc, POINT* points, int count);
    virtual void StrokeArcOutline(CDC* dc, POINT* points, int count);
    virtual void StrokePieOutline(CDC* dc, POINT* points, int count);
    virtual void StrokeEllipseOutline(CDC* dc, POINT* points, int count);
    virtual void StrokePolyOutline(CDC* dc, POINT* points, int count);
    virtual void StrokeSimple(CDC* dc, POINT* points, int count);
    virtual void StrokeOpenPoly(CDC* dc, POINT* points, int count);
    virtual void StrokeClosedPoly(CDC* dc, POINT* points, int count);
    virtual void StrokeOpenCurve(CDC* dc, POINT* points, int count);
    virtual void StrokeClosedCurve(CDC* dc, POINT* points, int count);
    // What the object paints, in its own coordinates.
    virtual RECT GetPaintBounds() const;
    // Whether the pen paints at all: style, effective width and pattern all non-zero.
    BOOL PenPaints(const KVDPen& pen) const;

    // Painting on the document road: device copies of outline, pen, fill, shadow and arrowheads
    // made from frame twips placed at (x, y) under the context. 1 when it painted.
    virtual int DrawInContext(CDC* dc, LONG x, LONG y, LONG right, LONG bottom,
                              const KVDrawContext& context);
    // DrawInContext with the draw mode (0 all, 1 no shadow, 2 shadow only) for the one call.
    virtual int DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                             const KVDrawContext& context, LONG mode);
    virtual void StrokePath(CDC* dc, const KVPathData& path, KVDPen& pen);
    virtual void FillPath(CDC* dc, const KVPathData& path, KVDBrush& brush);
    // The device copies one document-road painting works with.
    struct DeviceCopies;
    virtual void PrepareDeviceCopies(CDC* dc, const KVDrawContext& context, LONG x, LONG y,
                                     DeviceCopies& copies);
    virtual void DrawShadowInContext(CDC* dc, const KVDrawContext& context, DeviceCopies& copies);
    virtual RECT GetDeviceBounds(const KVDrawContext& context, LONG x, LONG y) const;
    // Device polygons for wrapping text around the object: points and one count per figure.
    virtual void GetWrapOutline(KVPointArray& points, CArray<INT, INT>& counts, int* figures,
                                const KVDrawContext& context, LONG x, LONG y, LONG right,
                                LONG bottom, BOOL flag);
    BOOL UseCurvePath(CDC* dc, const KVDPen& pen, BOOL flag) const;
    void BuildDevicePath(POINT* points, int count, LONG roundness, KVPathData& path, BOOL outline);
    // BuildDevicePath into a new path, through the paths kept from earlier paints: the kept path,
    // or null with the path built into path.
    std::shared_ptr<const KVPathData> BuildKeptDevicePath(POINT* points, int count, LONG roundness,
                                                          KVPathData& path, BOOL outline);
    PointBuffer BuildRoundRectDevicePath(POINT* points, int count, int* countOut,
                                         LONG roundness, BOOL flattened);
    PointBuffer BuildArcDevicePoints(const POINT* points, int count, int* countOut) const;
    PointBuffer BuildPieDevicePoints(const POINT* points, int count, int* countOut) const;
    PointBuffer BuildEllipseDevicePoints(const POINT* points, int count, int* countOut) const;
    PointBuffer BuildPolyDevicePoints(const POINT* points, int count, int* countOut) const;
    int DrawNative(CDC* dc, const KVDrawContext& context, const KVPathData& path,
                   const KVDPen& pen, const KVDBrush& brush, BOOL outline);
    void DrawArrowheadsOnPath(CDC* dc, const KVPathData& path, KVDArrow& start, KVDArrow& end,
                              const KVDPen& pen);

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

protected:
    // The four corners of the rect, top-left first, clockwise.
    void SetCornersFromRect();

private:
    template <typename F> void ForPointsAndCorners(F f)
    {
        for (LONG i = 0; i < m_pointCount; ++i)
            f(m_points[i]);
        for (POINT& p : m_corners)
            f(p);
    }
    BOOL HasArrowEnds() const;
    void LoadRecord(CArchive& ar);
    void StoreRecord(CArchive& ar) const;
};
