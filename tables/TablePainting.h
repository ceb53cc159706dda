#pragma once
// Painting a table frame: the cells' own frames, their diagonals, and the cell borders with the
// rules by which neighbouring cells share an edge and thick lines meet at corners; the title
// rows of a split table repeated at the top of its later parts; the grid preview of the
// new-table dialog. Lengths are twips; with a draw context they are mapped to device pixels.
#include <vector>

#include "docmodel/KVBorderLineInfo.h"
#include "platform/base/Types.h"

class CDC;
class CTable;
class CTableCell;
class KVDrawContext;
class KVFrame;
class KVPage;
struct KVCellDiagonalInfo;

namespace border_side {
inline constexpr int kLeft = 1;
inline constexpr int kTop = 2;
inline constexpr int kRight = 4;
inline constexpr int kBottom = 8;
}  // namespace border_side

// One piece of a cell's right or bottom side: where it runs along the side, the line painted
// there and the neighbouring cell that shares it (null at the table's outline).
struct KVBorderSegment {
    LONG start = 0;
    LONG end = 0;
    KVBorderLineInfo line;
    CTableCell* neighbour = nullptr;
};

// Paints the part's cells, diagonals and borders; 1 when painted. With a limit other than 0
// only cells whose bottom lies at or above it are painted (the title rows of a later part).
// A frame, and each cell, the device shows nothing of is passed over; on a master page or while
// the document is painted whole (for export, or otherwise) nothing is, and while the view renders
// its pages whole the frame is not.
int DrawTableFrame(CDC* dc, KVDrawContext* context, KVFrame* frame, LONG heightLimit);
// The first part's title rows painted into the band a later part reserves for them.
void DrawTitleRowsOfPart(CDC* dc, KVDrawContext* context, KVPage* page, CTable* part);
void DrawCellBorderSide(CDC* dc, KVDrawContext* context, int side, CTableCell* cell);
// The side's rectangle after its ends were adjusted for the lines meeting it; for the right and
// bottom sides the segments the neighbours divide it into.
RECT ResolveCellBorder(RECT* result, KVDrawContext* context, int side, CTableCell* cell,
                       std::vector<KVBorderSegment>* segments);
void DrawCellDiagonals(CDC* dc, KVDrawContext* context, const KVCellDiagonalInfo* diagonals,
                       const RECT& cellRect);
// One line between two points: twips with a draw context, device pixels without (dialog
// previews). An invisible line shows as a light grey guide when the table-guide option is on,
// unless the view renders its pages whole or the document is painted for export.
void DrawTableLine(CDC* dc, KVDrawContext* context, LONG x1, LONG y1, LONG x2, LONG y2,
                   const KVBorderLineInfo& line);
// A diagonal of which (1 forward, 2 reverse) as a filled band, clipped to the cell.
void DrawThickDiagonal(CDC* dc, KVDrawContext* context, int which, const KVCellDiagonalInfo* diagonals,
                       const RECT& cellRect);
void DrawPlainLine(CDC* dc, LONG x1, LONG y1, LONG x2, LONG y2, int pixelWidth, COLORREF colour);
void DrawRectOutline(CDC* dc, const RECT& rect);
// The tie-break of two lines of equal thickness meeting on an edge: true when n wins over a.
BOOL IsBorderLinePreferred(const KVBorderLineInfo& a, const KVBorderLineInfo& n);
// The new-table dialog's preview: the outline and the inner lines of rows x columns cells.
void DrawBorderPreview(CDC* dc, int rows, int columns, LONG left, LONG top, LONG right, LONG bottom);

// The settings' table-guide option: invisible table lines are shown as light grey guides while
// it is on. Off without a settings object.
BOOL TableGuideOption();
