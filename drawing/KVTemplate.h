#pragma once
// The common base of every autoshape (basic, flowchart, placard, star, callout and block-arrow
// shapes). It keeps what a shape family built: three outlines of points with point kinds (the
// stroked lines, the filled figures and the shaded faces), the adjust-handle points, the text
// box, up to four connection points and the connectors attached to them. A family subclass
// knows how to build those from its shape type code; storing, copying, scaling, flipping and
// walking the outlines happen here without knowing the family.
#include <vector>

#include "drawing/KVDrawObj.h"
#include "drawing/KVPointArray.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class KVDrawContext;
class KVFrame;


// One connector glued to the shape: the connector's frame number and the side it is glued to.
struct KVConnectorAttachment {
    LONG frameNumber = 0;
    LONG side = 0;
    bool operator==(const KVConnectorAttachment&) const = default;
};
using KVAttachmentArray = CArray<KVConnectorAttachment, const KVConnectorAttachment&>;

class KVTemplate : public KVDrawObj {
    DECLARE_SERIAL(KVTemplate)
public:
    static constexpr DWORD kRecordTag = 0x11010b00;
    static constexpr DWORD kBodySize = 76;
    static constexpr UINT kReadError = 465;
    static constexpr int kMaxConnectionPoints = 4;
    static constexpr INT_PTR kArrayGrowth = 10;

    // Point kinds of the outlines.
    static constexpr BYTE kKindClose = 1;   // last point of a closed figure
    static constexpr BYTE kKindLine = 2;    // straight line to this point
    static constexpr BYTE kKindCurve = 4;   // curve control point
    static constexpr BYTE kKindStart = 6;   // first point of a figure

    // Connection sides.
    static constexpr LONG kSideTop = 1;
    static constexpr LONG kSideRight = 2;
    static constexpr LONG kSideBottom = 3;
    static constexpr LONG kSideLeft = 4;

    static constexpr LONG kHandlePointerKind = 29;

    KVTemplate();
    ~KVTemplate() override;

    // Stores or loads the drawing-object part, then the autoshape record. Loading never
    // rebuilds the outlines. A damaged record shows 465 and throws CUserException; the caller
    // discards the object.
    void Serialize(CArchive& ar) override;
    DWORD GetRecordSize() const override;

    KVTemplate* Clone() const override;
    // Back to an empty shape: type 0, no outlines, no connectors. The drawing-object part other
    // than its kind and closed flag is left as it is.
    void Init() override;
    // The text margins stand in for the drawing object's second rectangle.
    RECT GetBoundRect() const override { return m_textMargins; }

    // The base part of another autoshape; the copy is never attached to connectors.
    void CopyFrom(const KVTemplate& source);
    // The same, as the operation the families call to copy their base part.
    virtual void CopyShape(const KVTemplate& source);

    // The graphic attributes, as the families' attribute slot sets them.
    virtual void SetGrapAttAlias(const KVGrapAtt& attributes) { SetAttributes(attributes); }

    LONG GetShapeType() const { return m_shapeType; }
    // Nothing when code is not -1 and already the type; otherwise stores it (-1 too), empties
    // the attachments when asked, and rebuilds.
    virtual void SetShapeType(LONG code, BOOL dropAttachments);
    // Places the shape in rect with that type, the text box starting as the whole rect.
    virtual void CreateShape(const RECT& rect, LONG code);
    // Clear outlines, handles and connection points, then the family's defaults, outline,
    // fill outline and connection points.
    void Rebuild();

    // The outlines, handles, connection points with their sides and the text box of another
    // shape (not its attributes, rectangle or attachments).
    void CopyOutlinesFrom(const KVTemplate& source);
    // The steps of a rebuild.
    virtual void ClearOutlines();
    virtual void ClearHandles();
    virtual void ClearConnectionPoints();
    // The family's part of a rebuild; nothing in the base.
    virtual void SetDefaults() {}
    virtual void BuildOutline() {}
    virtual void BuildFillOutline() {}
    virtual void BuildConnectionPoints() {}
    virtual void ResetAdjustValues() {}
    virtual BOOL HasAdjustHandles() const { return FALSE; }

    // The adjust-handle drag of the families; nothing in the base.
    virtual void ConstrainHandle(POINT* /*point*/, int /*index*/) {}
    virtual void DrawHandleFeedback(CDC* /*dc*/, const RECT& /*textRect*/, POINT /*point*/,
                                    int /*index*/) {}
    virtual void ApplyHandle(POINT /*point*/, int /*index*/) {}
    virtual LONG GetHandlePointerKind(int /*index*/) const { return kHandlePointerKind; }
    // Whether adjust handle index can be dragged: it is one of the handle points and the shape
    // holds what its family's feedback and application read. A shape stored damaged answers
    // false rather than letting a drag reach a family operation that refuses the index.
    virtual BOOL CanDragHandle(int index) const { return index >= 0 && index < m_handles.GetSize(); }

    // Copies of outline 1 (stroke), 3 (shading), 2 (fill) and the handle points into the
    // caller's arrays, and replacements from them.
    virtual void GetStrokeOutline(KVPointArray& points, CByteArray& kinds) const;
    virtual void GetShadingOutline(KVPointArray& points, CByteArray& kinds) const;
    virtual void GetFillOutline(KVPointArray& points, CByteArray& kinds) const;
    virtual void GetHandleArray(KVPointArray& points) const;
    virtual void SetStrokeOutline(const KVPointArray& points, const CByteArray& kinds);
    virtual void SetShadingOutline(const KVPointArray& points, const CByteArray& kinds);
    virtual void SetFillOutline(const KVPointArray& points, const CByteArray& kinds);
    virtual void SetHandleArray(const KVPointArray& points);
    // A copy of the handle points (null when there are none) and their count.
    PointBuffer GetHandlePoints(int* count) const;

    // Text box.
    virtual void GetTextRect(RECT* rect) const { *rect = m_textRect; }
    virtual void SetTextRect(LONG left, LONG top, LONG right, LONG bottom);
    virtual void GetTextMargins(RECT* rect) const { *rect = m_textMargins; }
    virtual void SetTextMargins(LONG left, LONG top, LONG right, LONG bottom);
    // Distances from the object's rectangle to the text area, margins included; never negative.
    virtual void GetTextInsets(RECT* insets) const;
    // Scales insets that equal GetTextInsets to the new text box; 1 when scaled, else 0.
    virtual BOOL ScaleTextInsets(const RECT& box, RECT* insets) const;

    // Connection points (at most four, each with its side code) and attached connectors.
    PointBuffer GetConnectionPoints(int* count) const;
    // Refuses (FALSE) a count outside 0..4 or points missing for a positive count.
    BOOL SetConnectionPoints(const POINT* points, int count);
    // The four side codes as stored (u16); *count becomes 4.
    std::vector<WORD> GetConnectionSides(int* count) const;
    void SetConnectionSides(const WORD sides[4], BOOL apply);
    void GetAttachments(KVAttachmentArray& out) const { out.Copy(m_attachments); }
    void SetAttachments(const KVAttachmentArray& in) { m_attachments.Copy(in); }
    virtual void SetHighlightedPoint(LONG index) { m_highlightedPoint = index; }
    virtual void SetUpdateSuppressed(LONG flag) { m_updateSuppressed = flag; }
    virtual LONG IsUpdateSuppressed() const { return m_updateSuppressed; }
    virtual void SetConnectorsPending(LONG flag) { m_connectorsPending = flag; }
    virtual LONG AreConnectorsPending() const { return m_connectorsPending; }

    // Size. ScaleToRect scales every stored coordinate to r (rebuilding when the current size
    // is zero); SetBounds scales, or rebuilds at r keeping the user's attributes.
    virtual void ScaleToRect(const RECT& r);
    virtual void SetBounds(const RECT& r, BOOL rebuild);
    virtual void SetBoundsIfResized(const RECT& r, BOOL rebuild);

    // Mirrors outlines, connection points and corners; handles and text box are rebuilt later.
    virtual void FlipHorizontal();
    virtual void FlipVertical();

    // Turning and skewing of outlines, connection points and corners; the handles and the text
    // box follow at the next rebuild. RotateByPoints turns by the angle from centre->p2 to
    // centre->p1 and answers it in degrees; the Remove/Reapply pairs undo each other.
    virtual double RotateByPoints(POINT centre, POINT p1, POINT p2);
    // Turns outlines, connection points and corners by degrees the way a drawing object's
    // rotation does (counter-clockwise on the page) about the centre, then moves them back to
    // start at (0, 0); the rectangle becomes the corners' bounding box there.
    void TurnOutlines(double degrees, POINT centre);
    virtual void RemoveCornerSkew();
    virtual void RemoveCornerRotation();
    virtual void ReapplySkew();
    virtual void ReapplyRotation();
    // Skews by dragging side 0-3 from one point to another: sides 0 and 1 take the vertical
    // distance and grow the rectangle at the bottom, sides 2 and 3 the horizontal one and grow
    // it at the right.
    virtual void SkewSide(int side, POINT from, POINT to);

    // Whether pt (twips from the frame's top-left) lies within the object's rectangle widened
    // by half the pen and one millimetre at the view's scale.
    virtual BOOL HitTestBounds(const KVKivOp* view, POINT pt) const;

    // A copy of outlines and connection points kept around a drag, with the drawing object's
    // own rectangle and corners. A second save, or a restore without a save, does nothing.
    virtual void SaveGeometry();
    virtual void RestoreGeometry();

    // Path walking. NextFigure appends the flattened points of the figure at *index to the
    // scratch polygon and advances *index past it.
    void NextFigure(const POINT* points, const BYTE* kinds, int count, int* index);
    void FlushCurve();
    void AppendCurvePiece(POINT p0, POINT p1, POINT p2);
    // Every flattened point of outline 2, figure after figure; null with *count 0 when none.
    PointBuffer GetFlatFillOutline(int* count);
    // The same, building outline 2 for the call when it is empty.
    PointBuffer GetFillOutlinePoints(int* count);

    // Arc points for the families' builders, half a step inside the ends, with kind 4 each.
    void AppendArcForward(KVPointArray& points, CByteArray& kinds, int cx, int cy, double radius,
                          double sx, double sy, double a0, double a1, double step);
    void AppendArcBackward(KVPointArray& points, CByteArray& kinds, int cx, int cy,
                           double radius, double sx, double sy, double a0, double a1,
                           double step);
    // p with x replaced by newX when it equals oldX, and y by newY when it equals oldY.
    static void ReplaceMatchingCoords(POINT p, LONG oldX, LONG oldY, LONG newX, LONG newY,
                                      POINT* out);

    // The rectangle the shape paints: outline 1 widened by the pen, and the text box.
    void GetPaintBounds(RECT* out) const;

    // The factory: a new autoshape of the class that owns this shape's type code, copied from
    // this one; the replaced shape (if any) is deleted. Null when no class owns the code.
    virtual KVTemplate* CreateTypedCopy(KVTemplate* replaced) const;

    // Outline 2 flattened, in device pixels at the device position of rect (twips), moved by
    // (1, 1); and as device polygons placed at (x, y) for the frame that owns the shape.
    PointBuffer GetDeviceFillOutline(int* count, const KVDrawContext& context, const RECT& rect);
    void GetDevicePolygons(KVPointArray& points, CArray<INT, INT>& counts, int* n,
                           const KVDrawContext& context, LONG x, LONG y, const RECT& rect,
                           int mode);

    // Connection points: point n mod 4 (1 when it exists), its side, the first point within
    // tol of (x, y) on both axes (-1 none), and snapping a point to it.
    virtual BOOL GetConnectionPoint(POINT* out, int n) const;
    virtual LONG GetConnectionSide(int n) const;
    virtual int HitTestConnectionPoint(LONG x, LONG y, LONG tol) const;
    virtual BOOL SnapToConnectionPoint(POINT* point, LONG tol) const;
    // The attachment list: {connector frame number, side} pairs in the order attached.
    virtual void AttachConnector(LONG number, LONG side);
    // The side of the first connection point within 30 twips of (x, y); recorded when 1-4.
    virtual LONG AttachConnectorAt(const KVFrame* connector, LONG x, LONG y);
    virtual LONG FindAttachment(LONG number) const;
    virtual BOOL DetachConnector(const KVFrame* connector);
    virtual BOOL HasAttachments() const { return m_attachments.GetSize() > 0; }
    virtual LONG AttachConnectorBySide(LONG number, LONG value);
    // Where the connector with that number ends: the first point of its side (outline twips).
    virtual BOOL GetConnectorAnchor(LONG number, POINT* out) const;
    // Following, self being the frame whose outline shape this is.
    virtual void DetachAllConnectors(KVFrame* self);
    virtual void FollowConnectors(KVKivOp* view, KVFrame* self, LONG exceptId);
    virtual void SetBoundsFollowing(KVFrame* self, const RECT& r, BOOL rebuild);
    virtual void SetBoundsFollowingMoved(KVKivOp* view, KVFrame* self, const RECT& r,
                                         BOOL rebuild);
    // Detaches every listed connector from the frame; 0 (after message 6005) when one is not a
    // connector any more.
    virtual BOOL ReleaseAttachments(CKivDoc* doc, KVFrame* frame);
    // Aliases of the two move flags under the connectors' names.
    void SetRefusesConnectors(LONG value) { m_updateSuppressed = value; }
    LONG RefusesConnectors() const { return m_updateSuppressed; }
    void SetNeedsConnectorUpdate(LONG value) { m_connectorsPending = value; }
    LONG NeedsConnectorUpdate() const { return m_connectorsPending; }
    void SetHighlightedSite(LONG value) { m_highlightedPoint = value; }

    // Screen feedback of the connection points, in XOR.
    virtual void DrawConnectionPoints(CDC* dc);
    virtual void DrawConnectionPointsAt(CDC* dc, KVKivOp* view, KVFrame* frame);
    virtual void ShowConnectionPoints(CDC* dc, KVKivOp* view, KVFrame* frame);
    virtual void HideConnectionPoints(CDC* dc, KVKivOp* view, KVFrame* frame);
    virtual void MarkPointsShown() { m_pointsShown = 1; }
    virtual void MarkPointsHidden() { m_pointsShown = 0; }
    // 1 when a connection point lies within tol of (x, y) (frame twips), highlighting it.
    virtual int TrackConnectionPoint(CDC* dc, KVKivOp* view, KVFrame* frame, LONG x, LONG y,
                                     LONG tol);

    // Painting: DrawAt converts the shape to device pixels for the twip rectangle under the
    // context (rebuilding first when needed) and paints it with Draw.
    virtual int DrawAt(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                       const KVDrawContext& context, LONG mode);
    int DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                     const KVDrawContext& context, LONG mode) override
    {
        return DrawAt(dc, left, top, right, bottom, context, mode);
    }
    void Draw(CDC* dc) override;
    using KVDrawObj::FillPath;
    using KVDrawObj::StrokePath;
    virtual void StrokePath(CDC* dc, const POINT* points, const BYTE* kinds, int count);
    virtual void FillPath(CDC* dc, const POINT* points, const BYTE* kinds, int count);
    virtual void FillShading(CDC* dc, const POINT* points, const BYTE* kinds, int count,
                             int pattern, COLORREF fore, COLORREF back, int mode);
    virtual void DrawSilhouette(CDC* dc, const RECT& r, COLORREF color);
    // The rectangle filled and outlined in one colour under the raster operation (R2_ codes).
    static void FillRectRop(CDC* dc, const RECT& r, int rop, COLORREF color);
    // Four patterned bars a pixel or two wide around the rectangle; the kind picks the pattern
    // (0, 1, any other). The pattern takes the context's text and background colours.
    static void DrawHatchedFrame(CDC* dc, const RECT& r, int kind);

    DWORD m_classTag = kRecordTag;
    LONG m_shapeType = 0;
    LONG m_pointsShown = 0;
    KVPointArray m_outline;            // 1: stroked
    CByteArray m_outlineKinds;
    KVPointArray m_fillOutline;        // 2: filled
    CByteArray m_fillOutlineKinds;
    KVPointArray m_shadingOutline;     // 3: hatched faces
    CByteArray m_shadingOutlineKinds;
    LONG m_shadingMode = 0;            // 1: each shading figure takes the next hatch
    KVPointArray m_handles;
    RECT m_textRect = {};
    RECT m_textMargins = {};
    LONG m_reserved = 0;
    LONG m_connectionCount = 0;
    PointBuffer m_connectionPoints;
    LONG m_connectionSides[kMaxConnectionPoints] = {};
    KVAttachmentArray m_attachments;
    LONG m_highlightedPoint = -1;
    LONG m_updateSuppressed = 0;
    LONG m_connectorsPending = 0;
    KVPointArray m_savedOutline;
    KVPointArray m_savedShadingOutline;
    KVPointArray m_savedFillOutline;
    PointBuffer m_savedConnectionPoints;
    KVPointArray m_scratch;            // the flattened figure while a path is walked
    KVPointArray m_curvePoints;        // control points of the pending curve

private:
    void LoadRecord(CArchive& ar);
    void StoreRecord(CArchive& ar) const;
    // Applies f to every point of the three outlines (outline true), the connection points
    // and the corners (outline false).
    template <typename F> void ForEachTransformedPoint(F f)
    {
        for (KVPointArray* a : {&m_outline, &m_fillOutline, &m_shadingOutline})
            for (INT_PTR i = 0; i < a->GetSize(); ++i)
                f((*a)[i], true);
        for (LONG i = 0; i < m_connectionCount; ++i)
            f(m_connectionPoints[i], false);
        for (POINT& p : m_corners)
            f(p, false);
    }
    void RotateAbout(POINT centre, double radians);
    void SkewAbout(POINT centre, double kx, double ky);
    void MoveToRectOrigin();
};

// What the table records ask of a loaded cell frame's outline shape: it starts again from shape
// type 0 (rebuilt), unless it already has that type. Anything that is not an autoshape is left
// alone.
inline void ResetOutlineShapeType(CObject* shape)
{
    auto* outline = dynamic_cast<KVTemplate*>(shape);
    if (outline && outline->GetShapeType() != 0)
        outline->SetShapeType(0, TRUE);
}
