#pragma once
// The block arrows (codes 500-571 and 600-621): straight, striped, notched, pentagon and chevron
// arrows, arrow callouts, L-turn, step, U-turn and curved arrows and arrows with two, three or
// four heads. Each is built from its shape code, its handle points (the spine the user drags,
// then the derived adjust points) and six arrow dimensions; its adjust handles move the spine,
// change the dimensions or turn the arrow into another form of its family.
#include "drawing/KVTemplate.h"

class KVBlockArrow : public KVTemplate {
    DECLARE_SERIAL(KVBlockArrow)
public:
    static constexpr DWORD kFamilyTag = 0x11010b05;
    static constexpr UINT kFamilyReadError = 468;
    static constexpr DWORD kFamilyBodySize = 56;

    // Head direction codes of the handle helpers.
    static constexpr int kHeadUp = 0, kHeadLeft = 1, kHeadDown = 2, kHeadRight = 3;
    // Pointer kinds over a handle: moves freely, left and right only, up and down only.
    static constexpr LONG kPointerFree = 29, kPointerHorizontal = 30, kPointerVertical = 31;

    // Whether a shape code is a block arrow (500-571 or 600-621).
    static bool IsBlockArrowCode(LONG code);
    // The handle points a code's arrow holds: 4, 5 or 6 (0 for another code).
    static INT_PTR HandleCountOf(LONG code);
    // Whether the handle list holds every point the code reads. A stored arrow that lost
    // points is left as it is by the builders and the handle operations instead of failing
    // where painting or resizing reach it.
    bool HasAllHandles() const { return m_handles.GetSize() >= HandleCountOf(m_shapeType); }

    KVBlockArrow();
    void Serialize(CArchive& ar) override;
    KVTemplate* Clone() const override;
    // The base part, then the fourteen own fields when the source is a block arrow.
    void CopyShape(const KVTemplate& source) override;
    virtual void CopyFrom(const KVBlockArrow& source);
    void ResetAdjustValues() override;
    BOOL HasAdjustHandles() const override { return TRUE; }
    BOOL CanEditShapeHandles() const { return TRUE; }
    // Block arrows hand out no adjust values: null and a count of 0.
    LONG* GetAdjustValues(int* count) const
    {
        *count = 0;
        return nullptr;
    }

    // Dimensions, handle points and the box sizes of the callouts from the rectangle.
    void SetDefaults() override;
    // Outline 1 (and outline 3 of the curved arrows) and the text box, in document coordinates.
    void BuildOutline() override;
    // Outline 2: a copy of outline 1, or the silhouette of a curved arrow's band.
    void BuildFillOutline() override;
    // Scales the dimensions (and the callouts' box sizes) with the rectangle, then rebuilds.
    void ScaleToRect(const RECT& newRect) override;

    // The adjust-handle drag: keep the dragged point on the handle's allowed positions (object
    // twips), draw the XOR guide lines at a device position, and apply a position.
    void ConstrainAdjustPoint(POINT& pt, int handleIndex);
    void DrawAdjustFeedback(CDC* dc, const RECT& frameRect, const POINT& p, int handleIndex);
    void ApplyAdjustPoint(const POINT& pt, int handleIndex);
    void ConstrainHandle(POINT* point, int index) override { ConstrainAdjustPoint(*point, index); }
    void DrawHandleFeedback(CDC* dc, const RECT& rect, POINT point, int index) override
    {
        DrawAdjustFeedback(dc, rect, point, index);
    }
    void ApplyHandle(POINT point, int index) override { ApplyAdjustPoint(point, index); }
    LONG GetHandlePointerKind(int index) const override;

    // A finished drag: applies pt to the handle, derives the adjust points and the bounds,
    // moves the rectangle and the handles so that the rectangle starts at (0, 0) and rebuilds;
    // shift is the offset applied, by which the caller moves the frame back (by -shift).
    virtual void MoveHandle(const POINT& pt, int index, POINT& shift);
    virtual void ApplyThreePointAdjustPoint(const POINT& pt, int handleIndex);
    virtual void ApplyMultiHeadAdjustPoint(const POINT& pt, int handleIndex);
    // The rectangle that encloses the arrow (not normalised) and the derived handle points.
    virtual void CalcBoundsFromHandles(RECT& bounds);
    virtual void UpdateDerivedHandles();

    // Handle helpers. To keep v away from c by d: below c and within d of it it goes to c - d;
    // at or above c and within d it goes to c + d.
    static int PushOutOfRanges(int lo1, int hi1, int lo2, int hi2, int v);
    static void KeepAwayXY(POINT& p, int x, int y, int dx, int dy);
    static void SetXKeepAwayY(POINT& p, int x, int y, int d);
    static void KeepAwayXSetY(POINT& p, int x, int y, int d);
    static void SetXLimitYMax(POINT& p, int x, int y, int d);
    static void SetYLimitXMax(POINT& p, int x, int y, int d);
    static void SetXLimitYMin(POINT& p, int x, int y, int d);
    static void SetYLimitXMin(POINT& p, int x, int y, int d);
    static void KeepAwayXLimitYMax(POINT& p, int x, int y, int dx, int dy);
    static void KeepAwayYLimitXMax(POINT& p, int x, int y, int dx, int dy);
    static void KeepAwayXLimitYMin(POINT& p, int x, int y, int dx, int dy);
    static void KeepAwayYLimitXMin(POINT& p, int x, int y, int dx, int dy);
    static void LimitMax(LONG& v, int a, int d);
    static void LimitMin(LONG& v, int a, int d);
    static void LimitRange(LONG& v, int a, int b, int d);
    void ClampShaftCorner(POINT& p, int mx, int my, short direction) const;
    void ClampCalloutBoxCorner(POINT& p, int mx, int my, short direction) const;
    void ClampMiddleBoxCorner(POINT& p, int m, int orientation) const;
    void ClampHeadWidthHandle(POINT& p, int index) const;
    void SetCalloutBoxFromPoint(int x, int y, int direction);
    void SetMiddleBoxFromPoint(int x, int y, int cx, int cy, int orientation);
    void SetHeadLengthAndShaftFromPoint(int x, int y, int direction);
    void SetHeadWidthsFromPoint(int x, int y, int direction);
    // Whether (x, y) is a place the spine point of that role (0 tip, 1 next, 2 third) may take
    // in the form code, judged against the reference points A, B and C.
    static bool FitsForm(int code, int role, int x, int y, int ax, int ay, int bx, int by, int cx,
                         int cy);

    // Feedback painters, P in device pixels.
    void DrawHeadFeedback(CDC* dc, const POINT& p, int direction);
    void DrawHeadTriangleFeedback(CDC* dc, const POINT& p, int direction);
    void DrawCalloutBoxFeedback(CDC* dc, const POINT& p, int direction);
    void DrawMiddleBoxFeedback(CDC* dc, const POINT& p, POINT& centre, int orientation);

    // Fields 1-6: the arrow dimensions; 7-10 the callouts' box sizes; 11-14 reserved. Fields
    // 7-14 are the eight adjust values the creation code may pass.
    LONG m_nHeadLengthX = 0;
    LONG m_nHeadLengthY = 0;
    LONG m_nHeadHalfWidthX = 0;
    LONG m_nHeadHalfWidthY = 0;
    LONG m_nShaftHalfWidthX = 0;
    LONG m_nShaftHalfWidthY = 0;
    LONG m_nHorzBoxWidth = -1;
    LONG m_nVertBoxHeight = -1;
    LONG m_nVertBoxWidth = -1;
    LONG m_nHorzBoxHeight = -1;
    LONG m_nReserved[4] = {-1, -1, -1, -1};

private:
    // Field i (0-13) in stored order.
    template <typename Self> static auto FieldOf(Self& s, int i) -> decltype(&s.m_nHeadLengthX);
    POINT Handle(int i) const { return m_handles[i]; }
    void SetHandle(int i, LONG x, LONG y) { m_handles[i] = POINT{x, y}; }
    void ApplyStraightOrLTurn(const POINT& pt, int handleIndex);
    void ConstrainMultiHeadTips(POINT& pt, int handleIndex);
};
