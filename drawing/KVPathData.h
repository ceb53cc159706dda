#pragma once
// A path record: points grouped into figures, with a second list telling which figures close.
// It is filled from point lists either in cubic Bezier form (a start point followed by triples
// of two control points and an end point) or as flattened polylines, painted, and thrown away.
#include "drawing/KVPointArray.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class KVPathData {
public:
    // Point kinds of kind-coded outlines.
    static constexpr BYTE kMove = 6;
    static constexpr BYTE kLine = 2;
    static constexpr BYTE kCurve = 4;
    static constexpr BYTE kCloseBit = 1;

    KVPathData();
    KVPathData(const KVPathData&) = delete;
    KVPathData& operator=(const KVPathData&) = delete;

    // One open figure of the points.
    void SetPoints(const POINT* points, int n);
    // One figure in Bezier form: a smooth open curve, or a smooth loop, through the control
    // points, each quadratic span subdivided depth times.
    void SetSmoothOpenCurve(const POINT* points, int n, int depth);
    void SetSmoothLoop(const POINT* points, int n, int depth);
    // Every figure of a kind-coded list, in Bezier form (runs of curve points as Bezier triples,
    // or smoothed as splines) or flattened.
    void SetFromKindsBezier(const POINT* points, const BYTE* kinds, int n, int depth);
    void SetFromKindsSmooth(const POINT* points, const BYTE* kinds, int n, int depth);
    void SetFromKindsFlattened(const POINT* points, const BYTE* kinds, int n);

    // The steps of the builders.
    void AppendSmoothRun(const POINT* points, int n, int depth);
    void AppendFigureBezier(const POINT* points, const BYTE* kinds, int n, int* pos, int depth);
    void AppendFigureSmooth(const POINT* points, const BYTE* kinds, int n, int* pos, int depth);
    void AppendFigureFlattened(const POINT* points, const BYTE* kinds, int n, int* pos);
    void AppendFiguresFlattened(const POINT* points, const BYTE* kinds, int n);
    void AppendFlattenedPoints(const KVPointArray& list);
    void AppendFlattenedQuadratic(POINT p0, POINT p1, POINT p2);
    // A straight segment in Bezier form: control points at a quarter and three quarters.
    void AppendStraightBezier(POINT a, POINT b);
    // Appends one point in Bezier form, growing the sized array when it is full.
    void PutBezierPoint(POINT p);

    // The points of all figures that were made (written ones in Bezier form).
    int GetPointCount() const;
    const POINT* GetPointData() const { return m_points.GetData(); }
    POINT* GetPointData() { return m_points.GetData(); }
    int GetFigureSize(int i) const { return static_cast<int>(m_figureSizes[i]); }
    // Offset of figure i's first point.
    int GetFigureStart(int i) const;
    void Clear();
    // Moves every point made by (dx, dy).
    void Offset(LONG dx, LONG dy);

    KVPointArray m_points;
    CArray<INT, INT> m_figureSizes;
    CArray<INT, INT> m_closingMarks;
    INT m_figureCount = 0;
    INT m_capacity = 0;
    INT m_written = 0;
    INT m_curveForm = 0;
    // Whether the Bezier-form builders filled the array (its size may exceed what was written).
    BOOL m_bezierBuilt = FALSE;

private:
    void BeginBezier(int capacity);
    void SetSingleFigure();
    void FinishClosingMarks(bool anyClosed);
};

// The quadratic span P0, P1, P2 appended to the path in Bezier form, halved depth times.
void SubdivideBezier(KVPathData& path, POINT p0, POINT p1, POINT p2, int depth);
