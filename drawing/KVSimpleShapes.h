#pragma once
// The seven simple shapes made with the line, rectangle, rounded rectangle, ellipse, polygon,
// arc and pie tools. Each is a drawing object of a fixed kind held by a frame of its kind
// (4 line, 5 rectangle, 6 rounded rectangle, 7 ellipse, 8 polygon or curve, 9 arc, 10 pie); all
// store themselves with the drawing object's records and add no data of their own.
//
// Construction for importers and other creators: make the object, then one builder:
//   auto* line = new KVDrawLine;  line->MakeLine({0, 0}, {1440, 720});
//   auto* box = new KVDrawRoundRect;  box->MakeRoundRect({0, 0}, {2000, 1000}, 0);
//   auto* oval = new KVDrawEllipse;  oval->MakeEllipse({0, 0, 2000, 1000});
//   auto* poly = new KVDrawPoly;  poly->SetClosed(TRUE);  poly->MakePoly(points, n);
//   auto* arc = new KVDrawArc;  arc->MakeArc({0, 1000}, {1000, 0});
//   auto* pie = new KVDrawPie;  pie->MakePie(start, end, centre);
// then the attributes (SetLineAttributes, SetFillAttributes, SetShadowAttributes, arrow kinds).
#include "drawing/KVDrawObj.h"
#include "platform/base/Types.h"

class KVDrawLine : public KVDrawObj {
    DECLARE_SERIAL(KVDrawLine)
public:
    KVDrawLine() { m_kind = kLine; }
    KVDrawObj* Clone() const override;
    // The line paints its shadow and itself in every draw mode.
    void Draw(CDC* dc) override;
    int DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                     const KVDrawContext& context, LONG mode) override;
    // The line through the given points with that pen and shadow (device pixels).
    void DrawPoints(CDC* dc, POINT* points, int count, KVDPen& pen, KVDShade& shade);
    void DrawShadowLine(CDC* dc, POINT* points, int count, KVDPen& pen, KVDShade& shade);
    void StrokeWithArrows(CDC* dc, POINT* points, int count, KVDPen& pen);

    // Makes the line the separator line of note and header/footer settings unless another
    // creator is installed.
    static void InstallAsSeparatorLine();
};

class KVDrawRectangle : public KVDrawObj {
    DECLARE_SERIAL(KVDrawRectangle)
public:
    KVDrawRectangle() { m_kind = kRectangle; }
    KVDrawObj* Clone() const override;
    virtual void MakeFromPoints(POINT first, POINT second) { MakeRectangle(first, second); }
};

class KVDrawRoundRect : public KVDrawObj {
    DECLARE_SERIAL(KVDrawRoundRect)
public:
    KVDrawRoundRect() { m_kind = kRoundRect; }
    KVDrawObj* Clone() const override;
};

class KVDrawEllipse : public KVDrawObj {
    DECLARE_SERIAL(KVDrawEllipse)
public:
    KVDrawEllipse() { m_kind = kEllipse; }
    KVDrawObj* Clone() const override;
    virtual void MakeFromPoints(const RECT& rect) { MakeEllipse(rect); }
};

class KVDrawPoly : public KVDrawObj {
    DECLARE_SERIAL(KVDrawPoly)
public:
    KVDrawPoly() { m_kind = kPoly; }
    KVDrawObj* Clone() const override;
    virtual void MakeFromPoints(const POINT* points, int count) { MakePoly(points, count); }
};

class KVDrawArc : public KVDrawObj {
    DECLARE_SERIAL(KVDrawArc)
public:
    KVDrawArc() { m_kind = kArc; }
    KVDrawObj* Clone() const override;
    virtual void MakeFromPoints(POINT first, POINT second) { MakeArc(first, second); }
};

class KVDrawPie : public KVDrawObj {
    DECLARE_SERIAL(KVDrawPie)
public:
    KVDrawPie() { m_kind = kPie; }
    KVDrawObj* Clone() const override;
    virtual void MakeFromPoints(POINT start, POINT end, POINT centre)
    {
        MakePie(start, end, centre);
    }
};

// The drawing object a graphic frame of that kind holds (4-10, 21, 22); null for other kinds.
KVDrawObj* CreateDrawObjectForFrameKind(BYTE frameKind);
