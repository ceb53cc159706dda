// The frame every block-arrow outline shares: emptying the outlines, the values derived from the
// dimensions, the dispatch to the families, and the finish that normalises the text box and
// moves everything into document coordinates. Also the fill outline and the curved values.
#include <algorithm>
#include <cmath>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowOutlines.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVTemplateMath.h"
#include "drawing/PointArrays.h"
#include "platform/base/MulDiv.h"

using namespace blockarrow;

namespace {

Dims DimsOf(const KVBlockArrow& s, V width, V height)
{
    const V Lx = s.m_nHeadLengthX, Ly = s.m_nHeadLengthY;
    const V Wx = s.m_nHeadHalfWidthX, Wy = s.m_nHeadHalfWidthY;
    const V Sx = s.m_nShaftHalfWidthX, Sy = s.m_nShaftHalfWidthY;
    return Dims{Lx, Ly, Wx, Wy, Sx, Sy,
                s.m_nHorzBoxWidth, s.m_nHorzBoxHeight, s.m_nVertBoxWidth, s.m_nVertBoxHeight,
                MulDiv(s.m_nShaftHalfWidthY, s.m_nHeadLengthX, s.m_nHeadHalfWidthY),
                MulDiv(s.m_nShaftHalfWidthX, s.m_nHeadLengthY, s.m_nHeadHalfWidthX),
                std::min(Wx - Sx, Sx >> 1), std::min(Wy - Sy, Sy >> 1), width, height};
}

// 1 normally, 0 for a side of zero length.
double SideScale(V side)
{
    return D(side) / D(side != 0 ? side : 1);
}

}  // namespace

namespace blockarrow {

CurvedValues ComputeCurvedValues(LONG code, V W, V H, V Lx, V Ly, V Wx, V Wy, V Sx, V Sy,
                                 bool forFill)
{
    // Divisions by a zero dimension give infinities or NaN here; the integer conversions of
    // the drawing layer turn those into bounded values and the arcs into no samples.
    CurvedValues v;
    const auto T = [](double d) { return static_cast<V>(TruncToLong(d)); };
    switch (code) {
    case 530: case 531: case 568: case 569: {
        v.a = (W - Wx - Sx) >> 1;
        v.c = (code == 530 || code == 531) ? (W - Wx + Sx) >> 1 : (W + Wx - Sx) >> 1;
        v.e = T(ScaledHypotB(D(v.a), D(H), D(Sx)));
        v.f = T(ScaledHypotA(D(v.a), D(H), D(Ly)));
        if (code == 569) {
            v.ts = std::atan(((D(v.e) / D(Sx)) * D(v.a)) * (1.0 / D(H)));
            v.th = std::atan(((D(Ly) / D(v.f)) * D(v.a)) * (1.0 / D(H)));
        } else {
            v.ts = std::atan(((D(v.e) / D(Sx)) * (1.0 / D(H))) * D(v.a));
            v.th = std::atan(((D(Ly) / D(v.f)) * (1.0 / D(H))) * D(v.a));
        }
        break;
    }
    case 537: case 538: case 570: case 571: {
        v.a = (H - Wy - Sy) >> 1;
        v.c = (code == 537 || code == 538) ? (H - Wy + Sy) >> 1 : (H + Wy - Sy) >> 1;
        v.e = T(ScaledHypotA(D(W), D(v.a), D(Sy)));
        v.f = T(ScaledHypotB(D(W), D(v.a), D(Lx)));
        // The outline of 570 multiplies by the width before the reciprocal, its fill outline
        // after it, like 537.
        if (code == 537 || (code == 570 && forFill)) {
            v.ts = std::atan(((D(Sy) / D(v.e)) * (1.0 / D(v.a))) * D(W));
            v.th = std::atan(((D(v.f) / D(Lx)) * (1.0 / D(v.a))) * D(W));
        } else {
            v.ts = std::atan(((D(Sy) / D(v.e)) * D(W)) * (1.0 / D(v.a)));
            v.th = std::atan(((D(v.f) / D(Lx)) * D(W)) * (1.0 / D(v.a)));
        }
        break;
    }
    default:
        break;
    }
    return v;
}

}  // namespace blockarrow

void KVBlockArrow::BuildOutline()
{
    m_outline.RemoveAll();
    m_outlineKinds.RemoveAll();
    m_shadingOutline.RemoveAll();
    m_shadingOutlineKinds.RemoveAll();
    if (!HasAllHandles())
        return;
    const RECT r = GetRect();
    const V width = V{r.right} - r.left, height = V{r.bottom} - r.top;
    const OutlineInput in{m_handles, DimsOf(*this, width, height), false};
    const LONG code = m_shapeType;
    Path o(m_outline, m_outlineKinds, kCornerStep);
    Path o3(m_shadingOutline, m_shadingOutlineKinds, kCurveStep);
    TextBox box;
    bool built = BuildFormulaArrow(code, in, o, box);
    if (!built) {
        o.SetStep(kCurveStep);
        built = BuildCurvedArrow(code, in, o, o3, box);
    }
    if (!built)
        return;  // not a block-arrow code: nothing to build

    RECT text = {Wrap(box.left), Wrap(box.top), Wrap(box.right), Wrap(box.bottom)};
    NormalizeRect(text);
    const double sx = SideScale(width), sy = SideScale(height);
    m_textRect = {TruncToLong(text.left * sx), TruncToLong(text.top * sy),
                  TruncToLong(text.right * sx), TruncToLong(text.bottom * sy)};
    m_textRect = {Wrap(V{m_textRect.left} + r.left), Wrap(V{m_textRect.top} + r.top),
                  Wrap(V{m_textRect.right} + r.left), Wrap(V{m_textRect.bottom} + r.top)};
    for (KVPointArray* outline : {&m_outline, &m_shadingOutline}) {
        ScalePointArray(*outline, sx, sy);
        OffsetPointArray(*outline, r.left, r.top);
    }
}

void KVBlockArrow::BuildFillOutline()
{
    if (m_outline.IsEmpty())
        BuildOutline();
    m_fillOutline.RemoveAll();
    m_fillOutlineKinds.RemoveAll();
    if (!HasAllHandles())
        return;
    const RECT r = GetRect();
    const V width = V{r.right} - r.left, height = V{r.bottom} - r.top;
    const OutlineInput in{m_handles, DimsOf(*this, width, height), true};
    Path o(m_fillOutline, m_fillOutlineKinds, kCurveStep);
    if (!BuildCurvedFillOutline(m_shapeType, in, o)) {
        m_fillOutline.Copy(m_outline);
        m_fillOutlineKinds.Copy(m_outlineKinds);
        return;
    }
    ScalePointArray(m_fillOutline, SideScale(width), SideScale(height));
    OffsetPointArray(m_fillOutline, r.left, r.top);
}
