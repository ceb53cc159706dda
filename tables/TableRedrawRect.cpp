// The area a repaint of a table covers: its frame with a margin for the thick lines and corner
// joins painted on its outline, and the shadow of the frame's outline shape.
#include <algorithm>
#include <cstdlib>

#include "docmodel/KVFrame.h"
#include "drawing/KVDrawObj.h"
#include "tables/CTable.h"

namespace {
constexpr LONG kRedrawMargin = 240;

// The frame grown by the margin and, while the outline shape casts a shadow, by the shadow's
// offsets. The shadow side is taken from both signs, so a shadow on either side is covered.
RECT RedrawAreaOf(const KVFrame& frame)
{
    RECT r{frame.m_rect.left - kRedrawMargin, frame.m_rect.top - kRedrawMargin,
           frame.m_rect.right + kRedrawMargin, frame.m_rect.bottom + kRedrawMargin};
    const auto* shape = dynamic_cast<const KVDrawObj*>(frame.m_pOutlineShape);
    if (!shape)
        return r;
    COLORREF colour = 0;
    int8_t pattern = 0;
    SHORT dx = 0, dy = 0;
    DWORD on = 0;
    shape->GetShadowAttributes(&colour, &pattern, &dx, &dy, &on);
    if (!on)
        return r;
    const LONG x = std::abs(static_cast<LONG>(dx));
    const LONG y = std::abs(static_cast<LONG>(dy));
    r.left -= x;
    r.right += x;
    r.top -= y;
    r.bottom += y;
    return r;
}
}  // namespace

void CTable::ResetRedrawRect()
{
    if (m_pOwnerFrame)
        m_redrawRect = RedrawAreaOf(*m_pOwnerFrame);
}

void CTable::ExtendRedrawRect()
{
    if (!m_pOwnerFrame)
        return;
    const RECT r = RedrawAreaOf(*m_pOwnerFrame);
    m_redrawRect.left = std::min(m_redrawRect.left, r.left);
    m_redrawRect.top = std::min(m_redrawRect.top, r.top);
    m_redrawRect.right = std::max(m_redrawRect.right, r.right);
    m_redrawRect.bottom = std::max(m_redrawRect.bottom, r.bottom);
}
