// A table frame resized as a whole: every cell is scaled from the frame's corner.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
// Moves v from the old origin to the new one and scales the distance. With v = 150, old origin
// 100, factor 1.5 and new origin 200, 50 becomes 75 and the result is 275. Fractions are cut
// towards zero.
LONG Scaled(LONG v, LONG oldOrigin, float factor, LONG newOrigin)
{
    const double d = static_cast<double>(static_cast<float>(int64_t{v} - oldOrigin) * factor);
    // Clamped before the cast, since converting a double outside the target's range is undefined.
    // The sum with the new origin can leave the LONG range again and is clamped once more.
    const int64_t whole = static_cast<int64_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0));
    return static_cast<LONG>(std::clamp<int64_t>(whole + newOrigin, INT32_MIN, INT32_MAX));
}

// Null if the frame is on no page or the page leads to no document. The cells are then scaled
// without a relayout.
KVTableEditor* EditorOf(const KVFrame* frame)
{
    const KVPage* page = frame->m_pPage;
    CKivDoc* doc = page && page->m_owner ? page->m_owner->m_document : nullptr;
    return doc ? &doc->m_tableEditor : nullptr;
}
}  // namespace

void ScaleTableToRect(KVFrame* tableFrame, const RECT& rect)
{
    if (!tableFrame)
        return;
    tableFrame->PrepareContent();
    CTable* table = GetFrameTable(tableFrame);
    const RECT old = tableFrame->m_rect;
    const int64_t oldWidth = int64_t{old.right} - old.left, oldHeight = int64_t{old.bottom} - old.top;
    // Both old sizes are divisors below, so an empty or inverted frame is left as it is.
    if (!table || oldWidth <= 0 || oldHeight <= 0)
        return;
    const float sx = static_cast<float>(int64_t{rect.right} - rect.left) / static_cast<float>(oldWidth);
    const float sy = static_cast<float>(int64_t{rect.bottom} - rect.top) / static_cast<float>(oldHeight);
    KVTableEditor* editor = EditorOf(tableFrame);
    RECT fitted = rect;
    bool anyCell = false;
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVFrame* frame = cell->m_pFrame;
            if (!frame)
                continue;
            // Edges are scaled, not widths: neighbours sharing an edge get the same new value, and
            // rounding opens no gap between them.
            const RECT& r = frame->m_rect;
            const RECT scaled{Scaled(r.left, old.left, sx, rect.left), Scaled(r.top, old.top, sy, rect.top),
                              Scaled(r.right, old.left, sx, rect.left), Scaled(r.bottom, old.top, sy, rect.top)};
            frame->SetRect(scaled, TRUE);
            cell->m_minHeight = scaled.bottom - scaled.top;
            if (editor)
                editor->AddCellToRelayoutList(cell);
            // The first cell replaces the asked right and bottom, later ones can only extend them.
            // The frame so ends where its cells end after rounding; without any cell frame it
            // takes rect unchanged.
            fitted.right = anyCell ? std::max(fitted.right, scaled.right) : scaled.right;
            fitted.bottom = anyCell ? std::max(fitted.bottom, scaled.bottom) : scaled.bottom;
            anyCell = true;
        }
    tableFrame->SetRect(fitted, TRUE);
    if (editor)
        editor->RelayoutTouchedCells(1);
}
