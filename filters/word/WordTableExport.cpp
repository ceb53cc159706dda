// Tables on export: the grid of Word rows derived from the cell frames, each cell's text with its
// cell mark, each row's end mark, and the row's properties prepared for the paragraph builder.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "drawing/KVDrawObj.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordValueMaps.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {

// The border that says "no border here" rather than "the table's border": every bit set.
KVWordBorder NilBorder()
{
    KVWordBorder b;
    b.width = 0xFF;
    b.type = 0xFF;
    b.colour = 0xFF;
    b.space = 0x1F;
    b.shadow = 1;
    b.frame = 1;
    b.reserved = 1;
    return b;
}

// A single line of half a point: the width counts eighths of a point.
KVWordBorder DefaultBorder()
{
    KVWordBorder b;
    b.width = 4;
    b.type = 1;
    return b;
}

// The brush of a cell's background shape, or null.
const KVDBrush* CellBrush(const CTableCell* cell)
{
    if (!cell || !cell->m_pFrame)
        return nullptr;
    // The cast also gives null for a missing outline or one that is not a drawing object, so both
    // count as no brush.
    const auto* shape = dynamic_cast<const KVDrawObj*>(cell->m_pFrame->m_pOutlineShape);
    if (!shape || shape->m_brush.fillKind == KVDBrush::kNoFill)
        return nullptr;
    return &shape->m_brush;
}

// Several patterns share one Word pattern: 15 and 16 both give 22. Patterns 29 to 127 give 3, and
// a value outside the table gives 0, no pattern.
WORD MapBrushPattern(int pattern)
{
    switch (pattern) {
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    case 11: return 10;
    case 12: return 11;
    case 13: return 12;
    case 14: return 13;
    case 15: case 16: return 22;
    case 17: case 18: return 23;
    case 19: case 26: return 16;
    case 20: return 17;
    case 21: case 22: return 18;
    case 23: case 24: return 19;
    case 25: return 15;
    case 27: return 24;
    case 28: return 25;
    default: return pattern >= 29 && pattern <= 127 ? 3 : 0;
    }
}

// Every cell of the table, row by row.
template <typename Visit>
void ForEachCell(const CTable& table, Visit visit)
{
    // Missing rows and cells are passed over, so visit always gets a real cell.
    const int rowCount = table.GetRowCount();
    for (int r = 0; r < rowCount; ++r) {
        CTableRow* row = table.GetRow(r);
        for (int c = 0; row && c < row->GetCellCount(); ++c) {
            if (CTableCell* cell = row->GetCell(c))
                visit(*cell);
        }
    }
}

} // namespace

// Searches from the back, so a piece goes after those with the same left edge: 2000 added to 0,
// 2000, 4000 lands third. ExportTableRow relies on this order, because it takes each piece's left
// edge as the end of the piece before.
void KVWordConverter::InsertByLeftEdge(std::vector<CellPiece>& pieces, const CellPiece& piece)
{
    size_t at = pieces.size();
    while (at > 0 && pieces[at - 1].left > piece.left)
        --at;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), piece);
}

// Fills the cell's four borders and, for an index inside the table's limit, the exact colours kept
// beside them in tap. With an index out of range only tc changes.
void KVWordConverter::ExportCellBorders(const CTableCell* cell, KVWordTc& tc, KVWordTap& tap, int index)
{
    // The model keeps left, top, right, bottom; the prepared colours are in the same order.
    KVWordBorder* sides[4] = {&tc.brcLeft, &tc.brcTop, &tc.brcRight, &tc.brcBottom};
    for (int s = 0; s < 4; ++s) {
        const KVBorderLineInfo& line = cell->m_borders.m_lines[s];
        if (line.style == 0 || line.lineColor == KVBorderLineInfo::kNoColor) {
            *sides[s] = NilBorder();
            continue;
        }
        KVWordBorder& b = *sides[s];
        // Twips to eighths of a point: 10 * 8 / 20 = 4. Values above 255 are cut to 255.
        b.width = static_cast<WORD>(std::clamp<LONG>(line.width * 8 / 20, 0, 255));
        b.type = MapPenStyleToBrcType(static_cast<int>(line.style));
        // The border itself holds only a colour index; the full RGB value goes into exportColours.
        b.colour = ColorToIco(line.lineColor);
        if (index >= 0 && index < KVWordTap::kMaxCells)
            tap.exportColours[s][index] = static_cast<LONG>(line.lineColor & 0xFFFFFF);
    }
    if (index >= 0 && index < KVWordTap::kMaxCells) {
        // Sets 4 and 5 belong to the inside lines and repeat the bottom and right colours,
        // matching the choice in ExportTableBorders.
        tap.exportColours[4][index] = tap.exportColours[3][index];
        tap.exportColours[5][index] = tap.exportColours[2][index];
    }
}

// Writes a plain white background first, so a cell without a brush, or a null cell, still ends
// with defined shading.
void KVWordConverter::ExportCellShading(int index, const CTableCell* cell, KVWordTap& tap)
{
    if (index < 0 || index >= KVWordTap::kMaxCells)
        return;
    KVWordShading& shd = tap.rgshd[index];
    shd.cvFore = KVWordShading::kAuto;
    shd.cvBack = 0x00FFFFFF;
    shd.ipat = 0;
    const KVDBrush* brush = CellBrush(cell);
    if (!brush)
        return;
    const COLORREF colour = brush->foreColor;
    shd.cvBack = colour == 0 ? KVWordShading::kAuto : colour == 0xFFFFFFFF ? 0x00FFFFFF : colour;
    shd.ipat = MapBrushPattern(brush->fillMode);
}

void KVWordConverter::ExportTableBorders(const KVWordTc& tc, KVWordTap& tap)
{
    // Top, left, bottom, right, then the inside lines as the first cell's bottom and right.
    const KVWordBorder* from[KVWordTap::kTableBorders] = {&tc.brcTop,    &tc.brcLeft,   &tc.brcBottom,
                                                         &tc.brcRight, &tc.brcBottom, &tc.brcRight};
    // Assigning through the base type copies the border alone and leaves the rest of the padded
    // entry untouched.
    for (int i = 0; i < KVWordTap::kTableBorders; ++i)
        static_cast<KVWordBorder&>(tap.rgbrcTable[i]) = *from[i];
}

// Builds the properties of one Word row from its pieces, sorted by left edge, and appends them to
// the writer's prepared rows. Rows must come from top to bottom, because a continuation piece
// copies its look from the row prepared before. A row without pieces adds nothing.
void KVWordConverter::ExportTableRow(KVFrame* frame, std::vector<std::vector<CellPiece>>& rows, size_t row,
                                     int depth, KVFrame* holder)
{
    if (!frame || frame->m_kind != frame_kind::kTable || !writer || row >= rows.size() || rows[row].empty())
        return;
    auto& prepared = writer->paragraphs->rows;
    auto tap = std::make_unique<KVWordTap>();
    tap->itap = static_cast<BYTE>(std::clamp(depth, 1, 255));
    tap->dxaGapHalf = 99;
    for (KVWordPaddedBorder& b : tap->rgbrcTable)
        static_cast<KVWordBorder&>(b) = DefaultBorder();
    // Cell edges are stored relative to this: the holder's left edge for a nested table, otherwise
    // the page's left margin. With a margin of 1440 a cell at 3440 is stored as 2000.
    LONG origin = 0;
    if (depth > 1 && holder)
        origin = holder->m_rect.left;
    else if (currentPage && currentPage->m_pageDef)
        origin = currentPage->m_pageDef->leftMargin;
    // The row test keeps a table's first row from looking at rows left by an earlier table.
    const KVWordTap* previous = row > 0 && !prepared.empty() ? prepared.back().get() : nullptr;
    const std::vector<CellPiece>& pieces = rows[row];
    // Pieces beyond the limit of cells are dropped, which keeps every index into the row's arrays
    // in range.
    const int count = std::min<int>(static_cast<int>(pieces.size()), KVWordTap::kMaxCells);
    LONG marginsAbove = 0;
    bool firstCell = true;
    for (int i = 0; i < count; ++i) {
        const CellPiece& piece = pieces[static_cast<size_t>(i)];
        KVWordTc tc;
        tc.brcTop = tc.brcLeft = tc.brcBottom = tc.brcRight = DefaultBorder();
        if (piece.cell) {
            KVFrame* cellFrame = piece.cell->m_pFrame;
            if (cellFrame)
                tc.vertAlign = static_cast<WORD>((cellFrame->m_flags[0] >> 2) & 3);
            ExportCellBorders(piece.cell, tc, *tap, i);
            ExportCellShading(i, piece.cell, *tap);
            if (firstCell && cellFrame)
                marginsAbove = cellFrame->m_outerMargins.top + cellFrame->m_outerMargins.bottom;
            firstCell = false;
            const CRect r = piece.cell->GetRect();
            // The cell reaches below this row, so it starts a vertical merge: a cell from 0 to 900
            // whose piece is 0 to 300. The pieces under it carry fVertMerge without fVertRestart.
            if (r.left == piece.left && r.right == piece.right && r.top == piece.top && r.bottom > piece.bottom) {
                tc.fVertMerge = 1;
                tc.fVertRestart = 1;
            }
        } else {
            ExportCellShading(i, nullptr, *tap);
            tc.fVertMerge = 1;
            if (previous) {
                const int cells = std::min<int>(previous->itcMac, KVWordTap::kMaxCells);
                for (int j = 0; j < cells; ++j) {
                    // The piece above is the one with the same left and right edges. The stored
                    // edges are relative to origin, so the piece's are made so too.
                    if (previous->rgdxaCenterAlt[j] == piece.left - origin &&
                        previous->rgdxaCenterAlt[j + 1] == piece.right - origin) {
                        tc.brcLeft = previous->rgtc[j].brcLeft;
                        tc.brcBottom = previous->rgtc[j].brcBottom;
                        tc.brcRight = previous->rgtc[j].brcRight;
                        // Colours and shading come along with the borders, so a merge over several
                        // rows hands them down from row to row.
                        for (int set = 0; set < KVWordTap::kExportColourSets; ++set)
                            tap->exportColours[set][i] = previous->exportColours[set][j];
                        tap->rgshd[i] = previous->rgshd[j];
                        break;
                    }
                }
            }
        }
        // The first piece's borders stand for the whole table, so this waits until they are
        // complete.
        if (i == 0)
            ExportTableBorders(tc, *tap);
        // Edges are 16-bit fields; a position outside their range is held at the limit instead of
        // wrapping.
        tap->rgdxaCenterAlt[i] = static_cast<SHORT>(std::clamp<LONG>(piece.left - origin, -32768, 32767));
        ++tap->itcMac;
        tap->rgtc[i] = tc;
    }
    const CellPiece& last = pieces[static_cast<size_t>(count - 1)];
    // A row of n cells has n + 1 edges; this is the closing one, the right side of the last piece
    // kept.
    tap->rgdxaCenterAlt[count] = static_cast<SHORT>(std::clamp<LONG>(last.right - origin, -32768, 32767));
    std::copy(std::begin(tap->rgdxaCenterAlt), std::end(tap->rgdxaCenterAlt), std::begin(tap->rgdxaCenter));
    // The first cell's top and bottom margins do not count in the row height: 600 with margins of
    // 141 each gives 318.
    tap->dyaRowHeight = std::max<LONG>(pieces.front().bottom - pieces.front().top - marginsAbove, 0);
    // Only an outermost table that is not placed in the text gets a position of its own; for
    // others these fields keep their initial values.
    if (!frame->IsPlacedInText() && depth <= 1) {
        switch (frame->m_anchorKind) {
        case anchor_kind::kPage: tap->tpc = 0x90; break;
        case anchor_kind::kMargins: tap->tpc = 0x40; break;
        default: tap->tpc = 0x20; break;
        }
        tap->dxaAbs = frame->m_anchorOffset.x;
        tap->dyaAbs = frame->m_anchorOffset.y;
        tap->dxaFromText = frame->m_outerMargins.left;
        tap->dyaFromText = frame->m_outerMargins.top;
        tap->dxaFromTextRight = frame->m_outerMargins.right;
        tap->dyaFromTextBottom = frame->m_outerMargins.bottom;
    }
    prepared.push_back(std::move(tap));
}

// Derives a grid of rows from the cells' edges, cuts each cell into one piece per row it spans,
// and writes row by row: the cells' text with cell marks, a row end mark, then the row's
// properties. Cells may hold nested tables, so the writer's and converter's state is saved before
// the rows and put back after them. A table without rows, a first cell or any height writes
// nothing.
void KVWordConverter::ExportTable(KVFrame* frame, int storyFlag, int depth, KVFrame* holder)
{
    auto* table = frame ? dynamic_cast<CTable*>(frame->m_pContent) : nullptr;
    if (!table || !table->m_pFirstRow || !writer)
        return;
    // A nested table must start a new paragraph, so open text before it is closed first, one level
    // further out.
    if (depth > 1 && GetLastRunChar() != 13)
        AddExportRun(3, 13, GetLastRunAttr(), static_cast<DWORD>(depth - 1));

    // The grid: the distinct bottoms of the cells under the first row's top.
    std::vector<LONG> grid;
    // The top of the first cell starts the grid, so grid.back() below has an entry to read.
    if (CTableCell* first = table->m_pFirstRow->GetCell(0))
        grid.push_back(first->GetTop());
    else
        return;
    ForEachCell(*table, [&grid](CTableCell& cell) {
        const LONG v = cell.GetBottom();
        // The last line is compared first, as most new bottoms extend the grid. With a top of 0,
        // bottoms of 300, 600 and 450 give 0, 300, 450, 600, which is three rows.
        const LONG b = grid.back();
        if (v == b + 1 || v == b - 1)
            return; // a one-twip difference makes no row of its own
        if (v > b)
            grid.push_back(v);
        else if (!std::binary_search(grid.begin(), grid.end(), v) && v > grid.front())
            grid.insert(std::upper_bound(grid.begin(), grid.end(), v), v);
    });
    if (grid.size() < 2)
        return;
    auto gridIndex = [&grid](LONG y) {
        for (size_t g = 0; g < grid.size(); ++g) {
            // Allows the one twip by which a cell's edge may miss its grid line.
            if (std::abs(grid[g] - y) <= 1)
                return static_cast<ptrdiff_t>(g);
        }
        return static_cast<ptrdiff_t>(-1);
    };

    // The pieces of every Word row: each cell on the row where its top lies, and continuation
    // pieces below it for the rows it spans.
    std::vector<std::vector<CellPiece>> rows(grid.size() - 1);
    ForEachCell(*table, [&](CTableCell& cell) {
        const CRect rect = cell.GetRect();
        const ptrdiff_t top = gridIndex(rect.top);
        ptrdiff_t bottom = gridIndex(rect.bottom);
        // A cell whose top is on no grid line, or on the last one, has no row to go in and is left
        // out.
        if (top < 0 || static_cast<size_t>(top) + 1 >= grid.size())
            return;
        // A bottom that is on no line or not below the top still gives the cell one row.
        if (bottom <= top)
            bottom = top + 1;
        // On the grid 0, 300, 450, 600 a cell from 0 to 600 gives three pieces: the first holds
        // the cell, the other two hold null and mark the continuation.
        for (ptrdiff_t g = top; g < bottom; ++g) {
            CellPiece piece;
            piece.left = rect.left;
            piece.right = rect.right;
            piece.top = grid[static_cast<size_t>(g)];
            piece.bottom = grid[static_cast<size_t>(g + 1)];
            piece.cell = g == top ? &cell : nullptr;
            InsertByLeftEdge(rows[static_cast<size_t>(g)], piece);
        }
    });

    const BYTE outerKind = writer->paraKind;
    const LONG outerInCell = inCell;
    KVFrame* outerFrame = currentFrame;
    LONG headerRows = table->m_titleRowCount;
    const DWORD key = static_cast<DWORD>(depth);
    // Word ends cells and rows of the outermost table with character 7, those of nested tables
    // with a paragraph mark.
    const WORD mark = depth > 1 ? 13 : 7;
    inCell = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].empty())
            continue;
        for (const CellPiece& piece : rows[r]) {
            writer->paraKind = 15;
            if (piece.cell && piece.cell->m_pFrame) {
                // Set only while the cell's own content is written.
                inCell = 1;
                KVFrame* cellFrame = piece.cell->m_pFrame;
                KVLineList* lines = cellFrame->GetLineList();
                if (!lines || !lines->GetHead())
                    AddExportRun(3, 13, GetLastRunAttr(), key); // an empty cell's paragraph end
                else
                    ExportFrame(cellFrame, depth);
                inCell = 0;
                writer->paraKind = 15;
            }
            // When the cell's text ends in such an object character, a space is put between it and
            // the cell mark.
            if (GetLastRunChar() == 8 && writer->characters->At(writer->characters->Count() - 1).variant == 2)
                AddExportRun(0, 32, 0, key);
            // Continuation pieces get a mark as well, so the marks in the text match the row's
            // pieces one for one.
            AddExportRun(4, mark, KVWordChpxRun::kCellMark, key);
            // A break still pending from this cell must not carry over into the next.
            writer->pendingBreak = 0;
        }
        AddExportRun(5, mark, KVWordChpxRun::kCellMark, key);
        writer->paraKind = 15;
        // Rows of tables nested in these cells are already prepared by now, so the prepared rows
        // stand in the same order as the row end marks in the text.
        ExportTableRow(frame, rows, r, depth, holder);
        // The first m_titleRowCount rows written repeat as headings; empty grid rows do not use up
        // the count.
        if (headerRows > 0 && !writer->paragraphs->rows.empty()) {
            writer->paragraphs->rows.back()->fTableHeader = 1;
            --headerRows;
        }
    }
    (void)storyFlag;
    inCell = outerInCell;
    currentFrame = outerFrame;
    // After a nested table the text is still inside the outer table's cell, so the kind stays 15.
    writer->paraKind = depth > 1 ? 15 : outerKind;
}
