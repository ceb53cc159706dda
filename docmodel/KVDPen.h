#pragma once
// The line attribute of a graphic attribute set: style, width, two colours and a pattern,
// stored as record 0x11010500. While an outline is stroked, a pen (usually a temporary copy
// whose width is in device pixels) also holds its width metrics, the direction of the segment
// being dashed and the GDI objects that BeginDraw selects and EndDraw removes.
#include <cstdint>
#include <memory>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "platform/gdi/GdiObjects.h"

class CArchive;
class CDC;
class KVDiscChain;

// How a dashed stroke asks whether a dash unit is painted: run mode for strokes painted as
// thick runs, dot mode for strokes that put a disc at every step (the disc reaches half a
// width further, so long dashes and dots are one unit shorter).
enum class DashMode { Run, Dot };

// Whether dash unit k of a line of the style is painted; a negative k is off for the dashed
// styles 2 to 5, every other style is always on.
BOOL IsDashUnitOn(LONG style, LONG k, DashMode mode);

class KVDPen : public CObject {
    DECLARE_SERIAL(KVDPen)
public:
    static constexpr DWORD kRecordTag = 0x11010500;
    static constexpr DWORD kBodySize = 24;
    static constexpr UINT kReadError = 471;

    // Line styles.
    static constexpr LONG kNoLine = 0;
    static constexpr LONG kSolid = 1;
    static constexpr LONG kDash = 2;
    static constexpr LONG kLongDash = 3;
    static constexpr LONG kDashDot = 4;
    static constexpr LONG kDashDotDot = 5;
    static constexpr LONG kDouble = 6;
    static constexpr LONG kThickThin = 7;
    static constexpr LONG kThinThick = 8;
    static constexpr LONG kTriple = 9;

    KVDPen() = default;
    ~KVDPen() override = default;  // the three GDI holders delete their objects
    KVDPen(const KVDPen&) = delete;
    KVDPen& operator=(const KVDPen&) = delete;

    // Stores or loads the record. A short or damaged record shows 471 and throws
    // CUserException; an unacceptable head throws without the message. Loading leaves the
    // width metrics alone.
    void Serialize(CArchive& ar) override;
    virtual DWORD GetStoredSize() const { return 48; }

    // Style and width (metrics recomputed), then colours, pattern and the stored value.
    void CopyFrom(const KVDPen& other);
    // The device pixels a stroke occupies: 0 for no line, the fixed row counts of the
    // multi-stroke styles (more when printing), else the width.
    LONG GetEffectiveWidth(BOOL printing) const;
    // halfWidth, oddWidth and dashStep from width.
    void UpdateWidthMetrics();
    // Pattern 1 or 2 and a screen width of at most 1: drawn with the platform's own lines.
    BOOL IsThinSolid() const;

    // Select the pen, brush and colours every stroke routine paints with, and put back what
    // they replaced. style, width and pattern must not change in between.
    void BeginDraw(CDC* dc);
    void EndDraw(CDC* dc);

    // Whether dash unit k (pixel steps so far / dashStep) is painted.
    BOOL IsDashOn(LONG k, DashMode mode) const { return IsDashUnitOn(style, k, mode); }

    // Strokes of the solid (1) and dashed (2-5) styles over device points, each bracketed by
    // BeginDraw and EndDraw. Apart from thin solid pens, which use the platform's lines, thick
    // segments are filled rotated rectangles, corners get filled wedges and curves are chains
    // of discs; dashes come from counting pixel steps. Fewer than two points draw nothing.
    void DrawSolidPolyline(CDC* dc, const POINT* points, int count);
    void DrawDashedPolyline(CDC* dc, const POINT* points, int count);
    // Closed rings: the last point joins the first.
    void DrawSolidPolygon(CDC* dc, const POINT* points, int count);
    void DrawDashedPolygon(CDC* dc, const POINT* points, int count);
    // Chains of many short segments (ellipses, arcs, flattened curves).
    void DrawSolidCurve(CDC* dc, const POINT* points, int count);
    void DrawDashedCurve(CDC* dc, const POINT* points, int count);

    // The building blocks, used between BeginDraw and EndDraw.
    // Where a dashed stroke stands (drawing/PenStrokeState.h).
    struct DashRunState;
    // One segment, in the direction of p1 to p2 or in the given one (degrees).
    void DrawThickSegment(CDC* dc, POINT p1, POINT p2);
    void DrawThickSegmentAt(CDC* dc, POINT p1, POINT p2, double direction);
    // The four corners of that segment's filled rectangle.
    void ThickSegmentCorners(POINT p1, POINT p2, double direction, POINT quad[4]) const;
    // The wedge at vertex between the segments from prev and to next: mitred for a clear turn,
    // bevelled for a nearly straight or folded one.
    void DrawStrokeJoin(CDC* dc, POINT prev, POINT vertex, POINT next);
    // A disc at every pixel step from p towards q (not at q), added to the chain the caller
    // paints; the discs of one stroke are painted together.
    void AddDotRun(KVDiscChain& discs, POINT p, POINT q) const;
    // The same for a dashed pen, counting the steps (one pixel along the longer axis each);
    // stretches whose discs cannot reach the device are counted without being visited. A thin
    // solid pen draws its steps as lines.
    void AddDashedDotRun(CDC* dc, KVDiscChain& discs, POINT p, POINT q, LONG* counter);
    // The chain of this pen's discs.
    KVDiscChain MakeDiscChain() const;
    // Visits the pixel steps from p up to one short of q (one along the longer axis each),
    // opening and closing dashes; a dash still open at q stays open for the caller. Stretches
    // that cannot reach the device are counted, not visited.
    void StepDashRuns(CDC* dc, POINT p, POINT q, DashRunState* state);
    // The dashes of a polyline or (closed) a polygon, with their joins.
    void WalkDashes(CDC* dc, const POINT* points, int count, bool closed);
    // One polyline for a thin solid pen, else a dot run along every segment.
    void DrawDotPolyline(CDC* dc, const POINT* points, int count);

    // Multi-stroke lines (styles 6 to 9) over device points: a bundle of one-pixel rows across
    // the centre line, row 0 on the left of the direction of travel, each in foreColor, in
    // backColor or left out by a table of the style, with more rows when printing. Every row is
    // cut and mitred at the vertices on its own. Paths of fewer than two distinct points and
    // other styles draw nothing. The screen routines hand a printing context to the print
    // ones, which take the row count of the context and the print tables.
    void DrawMultiStrokePolyline(CDC* dc, const POINT* points, int count);
    void DrawMultiStrokePolylinePrint(CDC* dc, const POINT* points, int count);
    void DrawMultiStrokePolygon(CDC* dc, const POINT* points, int count);
    void DrawMultiStrokePolygonPrint(CDC* dc, const POINT* points, int count);
    // Row i between its two end points in the colour of the screen or the print table.
    void DrawMultiStrokeRow(CDC* dc, int row, const POINT ends[2], BOOL printTable) const;
    // The end points of the row lying offset pixels across the centre line: on the first
    // segment from its point at start to its join at vertex (the path going on to next); and
    // between its joins at from and to, given the vertices before and after them (null where
    // the path ends, and the row ends square there).
    static void RowStrokeToJoin(LONG offset, POINT start, POINT vertex, POINT next,
                                POINT ends[2]);
    static void RowStrokeBetweenJoins(LONG offset, const POINT* before, POINT from, POINT to,
                                      const POINT* after, POINT ends[2]);

    LONG style = kSolid;
    LONG width = 6;                  // twips; device pixels in a drawing-time copy
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;   // background of patterns, gaps of multi-stroke lines
    int8_t pattern = 2;              // 1-based pattern number; 0 no line
    LONG auxValue = 0;               // stored as 16 bits and copied; nothing draws with it

    // Drawing-time state.
    LONG halfWidth = 0;
    LONG oddWidth = 0;
    LONG dashStep = 0;
    double angle = 0;                // direction of the segment being dashed, degrees
    HGDIOBJ savedPen = nullptr;
    HGDIOBJ savedBrush = nullptr;
    COLORREF savedTextColor = 0;
    COLORREF savedBackColor = 0;
    CPen gdiPen;
    CBrush gdiBrush;
    CBitmap gdiBitmap;
    std::unique_ptr<WORD[]> patternBits;  // the rows of the pattern in use (PatternRows)

private:
    enum class DrawCase { ThinSolid, ThickSolid, Pattern };
    DrawCase GetDrawCase() const;
};
