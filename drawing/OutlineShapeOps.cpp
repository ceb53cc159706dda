/*
 * Turns, fits, measures and creates the outline shapes of frames. A KVTemplate is handled through
 * its outlines and bounds, while another KVDrawObj goes through its own Rotate and FitToRect; a
 * shape of neither type is left alone. Shape coordinates are relative to the frame, so rectangles
 * are reduced to their size at (0, 0) before they reach the shape.
 */
#include "drawing/OutlineShapeOps.h"

#include <cmath>

#include "docmodel/KVDBrush.h"
#include "docmodel/KVFrame.h"
#include "drawing/OutlineShapeServices.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"

namespace {
constexpr DWORD kBasicShapeTag = 0x11010b01;
}  // namespace

void RotateOutlineShape(CObject* shape, double angle, POINT centre)
{
    if (auto* outline = dynamic_cast<KVTemplate*>(shape)) {
        // Its points are frame-relative: turned about its own centre it lands where a turn about
        // the frame's centre would, once moved back to (0, 0).
        const RECT r = outline->GetRect();
        // The passed centre is not used here. The shift rounds down: edges 0 and 101 give 50.
        outline->TurnOutlines(angle, POINT{(r.left + r.right) >> 1, (r.top + r.bottom) >> 1});
        return;
    }
    if (auto* obj = dynamic_cast<KVDrawObj*>(shape))
        obj->Rotate(angle, &centre);
}

void FitOutlineShapeToRect(CObject* shape, const RECT& rect, int flags)
{
    if (auto* outline = dynamic_cast<KVTemplate*>(shape)) {
        outline->SetBounds(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, FALSE);
        return;
    }
    if (auto* obj = dynamic_cast<KVDrawObj*>(shape))
        obj->FitToRect(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, flags);
}

bool FitOutlineShapeToText(const CObject* shape, const RECT& textArea, RECT* shapeRect)
{
    const auto* outline = dynamic_cast<const KVTemplate*>(shape);
    if (!outline || !shapeRect)
        return false;
    const RECT rect = outline->GetRect();
    RECT box, margins;
    outline->GetTextRect(&box);
    outline->GetTextMargins(&margins);
    // Widening to double before subtracting avoids LONG overflow, and the test below keeps the
    // divisions from meeting a zero or negative size.
    const double boxW = static_cast<double>(box.right) - box.left, boxH = static_cast<double>(box.bottom) - box.top;
    if (boxW <= 0 || boxH <= 0)
        return false;
    // Scaled by f, the text area is f x box less the margins: f follows from the wanted area.
    const double fx = (static_cast<double>(textArea.right) - textArea.left + margins.left + margins.right) / boxW;
    const double fy = (static_cast<double>(textArea.bottom) - textArea.top + margins.top + margins.bottom) / boxH;
    // Take a shape 120 wide whose box starts 10 in and is 100 wide, with side margins of 5. For a
    // text width of 190, fx = (190 + 10) / 100 = 2, left = 5 + 10 * 2 = 25 and width = 240. The
    // shape thus starts 25 before the text area.
    const double left = margins.left + (static_cast<double>(box.left) - rect.left) * fx;
    const double top = margins.top + (static_cast<double>(box.top) - rect.top) * fy;
    const double width = (static_cast<double>(rect.right) - rect.left) * fx;
    const double height = (static_cast<double>(rect.bottom) - rect.top) * fy;
    const LONG x = textArea.left - static_cast<LONG>(std::lround(left));
    const LONG y = textArea.top - static_cast<LONG>(std::lround(top));
    *shapeRect = RECT{x, y, x + static_cast<LONG>(std::lround(width)), y + static_cast<LONG>(std::lround(height))};
    return true;
}

CObject* CreateDefaultOutlineShape(const RECT& frameRect, DWORD* tag)
{
    InstallOutlineShapeServices();
    auto* outline = dynamic_cast<KVTemplate*>(CreateOutlineShapeByTag(kBasicShapeTag));
    if (!outline)
        return nullptr;
    outline->CreateShape(RECT{0, 0, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top}, 0);
    // A new shape already has type 0, so the type alone built nothing.
    outline->Rebuild();
    outline->m_pen.style = 0;
    outline->m_pen.width = 0;
    // Runs after style and width are set, so that the metrics follow the new values.
    outline->m_pen.UpdateWidthMetrics();
    outline->m_brush.fillKind = KVDBrush::kExplicitNoFill;
    if (tag)
        *tag = outline->m_classTag;
    return outline;
}

void KVFrame::EnsureOutlineShape()
{
    if (m_pOutlineShape)
        return;
    DWORD tag = 0;
    // The frame's fields change only on success, so after a failure a later call tries again.
    if (CObject* shape = CreateDefaultOutlineShape(m_rect, &tag)) {
        m_pOutlineShape = shape;
        m_outlineShapeTag = tag;
    }
}
