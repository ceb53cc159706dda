#pragma once
// The shadow attribute of a graphic attribute set: whether a drawn thing casts a shadow, in
// which colour or pattern and how far it is moved, stored as record 0x11010700. An object
// without fill has its shadow painted here: its outline, moved by the offsets, is filled and
// stroked in the shadow colour with the object's own line style and width.
#include "docmodel/KVDPen.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVDiscChain;
namespace stroke {
class Reach;
}

class KVDShade : public CObject {
    DECLARE_SERIAL(KVDShade)
public:
    static constexpr DWORD kRecordTag = 0x11010700;
    static constexpr DWORD kBodySize = 16;
    static constexpr UINT kReadError = 473;
    // The distance, in twips, of the shadows the importer's direction codes stand for.
    static constexpr SHORT kImportDistance = 120;

    KVDShade() = default;
    KVDShade(const KVDShade&) = delete;
    KVDShade& operator=(const KVDShade&) = delete;

    // Stores or loads the record. A short or damaged record shows 473 and throws
    // CUserException; an unacceptable head throws without the message.
    void Serialize(CArchive& ar) override;
    virtual void GetValues(COLORREF* color, int8_t* patternOut, SHORT* dx, SHORT* dy,
                           DWORD* on) const;
    virtual void SetValues(COLORREF color, int8_t patternIn, SHORT dx, SHORT dy, DWORD on);
    // What the graphic attribute set counts for a shade when it reports its size.
    virtual DWORD GetStoredSize() const { return 40; }

    // The offsets from the importer's shadow kind, position and direction signs; this shade.
    KVDShade* SetOffsetFromDirection();

    // The device pixels of the shadow outline: 0 for no line, the row counts of the
    // multi-stroke styles (6, not 8, for the triple line on the screen), else outlineWidth.
    LONG GetEffectiveWidth(BOOL printing) const;
    BOOL IsDashOn(LONG k, DashMode mode) const { return IsDashUnitOn(outlineStyle, k, mode); }

    // Fills the parts of the outline (device points, one count per part), moved by the
    // offsets, in the shadow colour or pattern and strokes them with the object's line style
    // and pixel width, multi-stroke styles as one solid stroke. Nothing while the shadow is off.
    void PaintShadow(CDC* dc, const POINT* points, const INT* counts, int parts, LONG penStyle,
                     LONG penWidth, BOOL closed, BOOL curve);
    // The same for an outline of one part.
    void PaintOutlineShadow(CDC* dc, const POINT* points, int count, LONG penStyle,
                            LONG penWidth, BOOL closed, BOOL curve);

    // The stroke routines of the shadow outline. They paint with the brush PaintShadow selected
    // and no pen, across outlineWidth; fewer than two points draw nothing.
    void DrawOutlinePolyline(CDC* dc, const POINT* points, int count);
    void DrawDashedOutlinePolyline(CDC* dc, const POINT* points, int count);
    void DrawOutlinePolygon(CDC* dc, const POINT* points, int count);
    void DrawDashedOutlinePolygon(CDC* dc, const POINT* points, int count);
    // Curves: a disc at every pixel step.
    void DrawDotPolyline(CDC* dc, const POINT* points, int count);
    void DrawDashedDotPolyline(CDC* dc, const POINT* points, int count);
    void DrawDotPolygon(CDC* dc, const POINT* points, int count);
    void DrawDashedDotPolygon(CDC* dc, const POINT* points, int count);

    // The building blocks.
    // A horizontal or vertical segment is a rectangle, any other a turned four-point polygon.
    void DrawThickSegment(CDC* dc, POINT p1, POINT p2);
    // Whether that segment meets the part of the device the reach leaves.
    bool ThickSegmentShows(const stroke::Reach& reach, POINT p1, POINT p2) const;
    // The wedge at vertex: mitred for turns of 31 to 329 degrees, bevelled otherwise.
    void DrawStrokeJoin(CDC* dc, POINT prev, POINT vertex, POINT next);
    // The dashes along the pixel steps from p towards q (one along the longer axis each),
    // drawn as they close; stretches that cannot reach the device are counted, not visited.
    void StepDashRuns(CDC* dc, POINT p, POINT q, KVDPen::DashRunState* state);
    // Discs at the pixel steps from p towards q, added to the chain the caller paints.
    void AddDotRun(KVDiscChain& discs, POINT p, POINT q) const;
    // The same for a dashed outline, counting the steps (one along the longer axis each) as the
    // dashed runs do.
    void AddDashedDotRun(KVDiscChain& discs, POINT p, POINT q, LONG* counter) const;

    COLORREF foreColor = 0x808080;
    int8_t pattern = 2;       // below 2 a solid brush of foreColor, else that pattern
    SHORT offsetX = 0;        // twips; device pixels in the copy the drawing object paints
    SHORT offsetY = 0;
    DWORD shadowOn = 0;

    // Drawing-time outline metrics, set by PaintShadow.
    LONG outlineStyle = 0;
    LONG outlineWidth = 0;
    LONG halfWidth = 0;       // outlineWidth / 2
    LONG oddWidth = 0;        // outlineWidth % 2
    LONG dashStep = 1;        // pixel steps per dash unit; 0 counts as 1

    // What the document importer hands over for SetOffsetFromDirection.
    LONG importKind = 0;      // 0..5
    LONG importX = 0;
    LONG importY = 0;
    LONG importSignA = 0;     // only the signs of the three count
    LONG importSignB = 0;
    LONG importSignC = 0;

private:
    LONG StepsPerUnit() const { return dashStep > 0 ? dashStep : 1; }
    // The chain of this shadow's discs.
    KVDiscChain MakeDiscChain() const;  // drawing/PenStrokeState.h
    // The dashes of a polyline or (closed) a polygon, with their joins.
    void WalkDashes(CDC* dc, const POINT* points, int count, bool closed);
    // The discs along a polyline or (closed) a polygon, from the side back to its first point,
    // dashed or not, painted together.
    void PaintDots(CDC* dc, const POINT* points, int count, bool closed, bool dashed) const;
};
