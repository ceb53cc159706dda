// The grid of a paper form behind the body text: cell lines scaled from the form's usable area
// into the body frame's device rectangle, and the frame round it.
#include <algorithm>
#include <cmath>

#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFormInfo.h"
#include "drawing/KVSimpleShapes.h"
#include "layout/DrawingHelpers.h"
#include "platform/gdi/CDC.h"

namespace {
LONG Scaled(LONG length, double scale) { return static_cast<LONG>(std::floor(length * scale + 0.5)); }
}  // namespace

void KVFormInfo::DrawGrid(CDC* dc, const KVDrawContext& /*context*/, const RECT& R) const
{
    // colX and rowY index the position arrays unchecked, so this test must come first. The loops
    // below go no higher than m_columns - 1 and m_rows - 1.
    if (!dc || !dc->GetSafeHdc() || m_columnPositions.size() < static_cast<size_t>(m_columns) + 1 ||
        m_rowPositions.size() < static_cast<size_t>(m_rows) + 1)
        return;
    HDC hdc = dc->GetSafeHdc();
    // The floor of 1 keeps the divisions below defined when the margins use up the paper. With
    // 9000 units between the margins and a rectangle 600 pixels wide, a column position of 4500
    // lands 300 pixels from the left.
    const double W = std::max<double>(1, double(m_paperWidth) - m_margins.right - m_margins.left);
    const double H = std::max<double>(1, double(m_paperHeight) - m_margins.bottom - m_margins.top);
    const double sx = (R.right - R.left) / W;
    const double sy = (R.bottom - R.top) / H;
    RECT A = R;
    if (m_options & 0x02)
        A.bottom = R.bottom - static_cast<LONG>(m_footnoteBand * sy);

    if (m_gridPenStyle != 0 && m_gridLineWidth != 0) {
        const int width = std::max<LONG>(1, Scaled(m_gridLineWidth, sy));
        // Style 1 with pattern 2 shares one pen, selected once for all the lines. For the rest no
        // pen is made and DrawStyledLine gets the style with each call.
        const bool solid = m_gridPenStyle == 1 && m_gridLinePattern == 2;
        HPEN pen = solid ? CreatePen(PS_SOLID, width, m_gridColor) : nullptr;
        HGDIOBJ old = pen ? SelectObject(hdc, pen) : nullptr;
        KVDrawLine lineObject;
        auto line = [&](int x1, int y1, int x2, int y2) {
            if (solid)
                DrawThickLineCurrentPen(hdc, x1, y1, x2, y2, width);
            else
                DrawStyledLine(&lineObject, dc, x1, y1, x2, y2, m_gridPenStyle, width, m_gridLinePattern, m_gridColor);
        };
        auto colX = [&](int l) { return A.left + Scaled(m_columnPositions[static_cast<size_t>(l)], sx); };
        auto rowY = [&](int k) { return A.top + Scaled(m_rowPositions[static_cast<size_t>(k)], sy); };
        // Rows with gaps: each row gets its own top and bottom line, and the verticals stop at the
        // cell height. A cell of 400 at a scale of 0.05 in a row starting at 100 runs from 100 to
        // 120.
        if ((m_options & 0x08) && m_gapPercent > 0) {
            const LONG t = Scaled(m_cellHeight, sy);
            for (int k = 0; k < m_rows; ++k)
                for (int l = 1; l < m_columns; ++l)
                    line(colX(l), rowY(k), colX(l), rowY(k) + t);
            for (int k = 0; k < m_rows; ++k) {
                line(A.left, rowY(k), A.right, rowY(k));
                line(A.left, rowY(k) + t, A.right, rowY(k) + t);
            }
        } else {
            // Starting at 1 leaves the outer edges to the frame: three columns give lines at
            // positions 1 and 2.
            for (int l = 1; l < m_columns; ++l)
                line(colX(l), A.top, colX(l), A.bottom);
            for (int k = 1; k < m_rows; ++k)
                line(A.left, rowY(k), A.right, rowY(k));
        }
        // The old pen goes back first, because GDI does not delete a pen that is still selected.
        if (pen) {
            SelectObject(hdc, old);
            DeleteObject(pen);
        }
    }
    if (m_framePenStyle != 0 && m_frameLineWidth != 0) {
        const int width = std::max<LONG>(1, Scaled(m_frameLineWidth, sy));
        KVDrawRectangle rectangleObject;
        auto frame = [&](const RECT& r) {
            if (m_framePenStyle == 1 && m_frameLinePattern == 2)
                DrawRectFrame(hdc, r, m_frameColor, width, PS_SOLID);
            else
                DrawStyledRect(&rectangleObject, dc, r, m_framePenStyle, width, m_frameLinePattern, m_frameColor);
        };
        frame(A);
        if (m_options & 0x02)
            frame(RECT{A.left, A.bottom + 2, A.right, A.bottom + 2 + Scaled(m_footnoteBand, sy)});
    }
}
