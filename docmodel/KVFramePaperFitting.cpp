// Fitting a frame to its paper, its holder or the part of the page the view shows, and the small
// queries about its shape that painting and the table code ask.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "docmodel/KVCellContainer.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"

namespace {
LONG Clamp(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

LONG Half(int64_t a, int64_t b) { return Clamp((a + b) >> 1); }

// The paper of the frame's page as a rectangle at (0, 0); false without page or paper.
bool PaperOf(const KVFrame& frame, RECT* out)
{
    const KVPage* page = frame.m_pPage;
    if (!page || !page->m_paper || page->m_paper->m_width <= 0 || page->m_paper->m_height <= 0)
        return false;
    *out = RECT{0, 0, page->m_paper->m_width, page->m_paper->m_height};
    return true;
}

// The rectangle moved by the least distance that brings it inside area; a rectangle wider or
// taller than area keeps its left or top edge on area's.
RECT MovedInside(const RECT& r, const RECT& area)
{
    int64_t dx = 0, dy = 0;
    if (r.right > area.right)
        dx = int64_t{area.right} - r.right;
    if (int64_t{r.left} + dx < area.left)
        dx = int64_t{area.left} - r.left;
    if (r.bottom > area.bottom)
        dy = int64_t{area.bottom} - r.bottom;
    if (int64_t{r.top} + dy < area.top)
        dy = int64_t{area.top} - r.top;
    return RECT{Clamp(r.left + dx), Clamp(r.top + dy), Clamp(r.right + dx), Clamp(r.bottom + dy)};
}

// The rectangle shrunk in proportion about its top-left corner so that it fits a width and a
// height; unchanged when it fits already.
RECT ShrunkToFit(const RECT& r, LONG width, LONG height)
{
    const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
    if (w <= 0 || h <= 0 || (w <= width && h <= height))
        return r;
    const double scale = std::min(static_cast<double>(width) / static_cast<double>(w),
                                  static_cast<double>(height) / static_cast<double>(h));
    const int64_t nw = std::max<int64_t>(1, static_cast<int64_t>(std::floor(static_cast<double>(w) * scale)));
    const int64_t nh = std::max<int64_t>(1, static_cast<int64_t>(std::floor(static_cast<double>(h) * scale)));
    return RECT{r.left, r.top, Clamp(r.left + nw), Clamp(r.top + nh)};
}

bool Place(KVFrame& frame, const RECT& r)
{
    if (EqualRect(&r, &frame.m_rect))
        return false;
    frame.SetRectMapped(r);
    return true;
}

bool IsRectInside(const RECT& r, const RECT& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

RECT CentredIn(const RECT& r, const RECT& area)
{
    const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
    const int64_t left = Half(area.left, area.right) - w / 2;
    const int64_t top = Half(area.top, area.bottom) - h / 2;
    return RECT{Clamp(left), Clamp(top), Clamp(left + w), Clamp(top + h)};
}
}  // namespace

BOOL KVFrame::ScaleAboutCentre(double fx, double fy)
{
    if (!IsGraphicFrame() || !(fx > 0) || !(fy > 0) || !std::isfinite(fx) || !std::isfinite(fy))
        return FALSE;
    const double w = (static_cast<double>(m_rect.right) - m_rect.left) * fx;
    const double h = (static_cast<double>(m_rect.bottom) - m_rect.top) * fy;
    if (w > INT32_MAX || h > INT32_MAX)
        return FALSE;
    const int64_t nw = std::llround(w), nh = std::llround(h);
    const int64_t cx = Half(m_rect.left, m_rect.right), cy = Half(m_rect.top, m_rect.bottom);
    return Place(*this, RECT{Clamp(cx - nw / 2), Clamp(cy - nh / 2), Clamp(cx - nw / 2 + nw), Clamp(cy - nh / 2 + nh)});
}

BOOL KVFrame::CentreOnPaper()
{
    RECT paper;
    return PaperOf(*this, &paper) && Place(*this, CentredIn(m_rect, paper));
}

BOOL KVFrame::CentreInView(const RECT& shown)
{
    RECT paper;
    if (!PaperOf(*this, &paper))
        return FALSE;
    RECT area;
    if (!IntersectRect(&area, &shown, &paper))
        area = paper;
    return Place(*this, CentredIn(m_rect, area));
}

BOOL KVFrame::KeepInsideHolder()
{
    if (!IsPlacedInText() || !m_pAnchorLine || !m_pAnchorLine->m_pOwner)
        return FALSE;
    const KVFrame* holder = m_pAnchorLine->m_pOwner->m_pOwnerFrame;
    if (!holder || holder == this)
        return FALSE;
    const RECT& h = holder->m_rect;
    const RECT area = {Clamp(int64_t{h.left} + holder->m_textMargins.left), Clamp(int64_t{h.top} + holder->m_textMargins.top),
                       Clamp(int64_t{h.right} - holder->m_textMargins.right),
                       Clamp(int64_t{h.bottom} - holder->m_textMargins.bottom)};
    if (area.right <= area.left || area.bottom <= area.top)
        return FALSE;
    const RECT fitted = ShrunkToFit(m_rect, area.right - area.left, area.bottom - area.top);
    return Place(*this, MovedInside(fitted, area));
}

BOOL KVFrame::KeepOnPaper()
{
    RECT paper;
    return PaperOf(*this, &paper) && Place(*this, MovedInside(m_rect, paper));
}

BOOL KVFrame::FitOnPaper()
{
    RECT paper;
    if (!PaperOf(*this, &paper))
        return FALSE;
    const RECT moved = MovedInside(m_rect, paper);
    if (IsRectInside(moved, paper))
        return Place(*this, moved);
    return Place(*this, MovedInside(ShrunkToFit(m_rect, paper.right, paper.bottom), paper));
}

BOOL KVFrame::IsInsidePaper() const
{
    RECT paper;
    return PaperOf(*this, &paper) && IsRectInside(m_rect, paper);
}

void KVFrame::GetDeviceCorners(const KVDrawContext& context, POINT out[4]) const
{
    for (int i = 0; i < 4; ++i) {
        out[i] = m_corners[i];
        context.TwipsToDevicePoint(&out[i], TRUE);
    }
}

LONG KVFrame::GetTableId() const
{
    const KVCellContainer* table = CellContainerOf(this);
    return table ? table->GetTableId() : 0;
}
