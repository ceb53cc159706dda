// Tables: the TABLE record and one LIST_HEADER per cell with the cell's paragraphs become a
// table frame whose rows of cells own cell frames holding the cells' lines. The model keeps
// absolute rectangles, so the cells' places come from their addresses, spans and sizes.
#include <algorithm>
#include <memory>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpDrawingAttributes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/MulDiv.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {

// Height in HWP units for a cell whose stored height is 0 or was not there to read; it comes to 56
// twips.
constexpr LONGLONG kDefaultCellHeight = 282;
// Set in the attribute of a cell that belongs to a title row; one such cell marks its whole row.
constexpr DWORD kHeaderCellBit = 1u << 18;
// More cells than a file of this reader's limits can describe are refused.
constexpr size_t kMaxCells = 65536;

// Boundaries are summed in 64 bits because spans, widths and heights come from the file and may
// add up past a LONG. They are narrowed only here, by clamping, so an excessive sum ends at the
// limit instead of wrapping to a negative place.
LONG ToTwips(LONGLONG hwp)
{
    const LONGLONG v = std::clamp<LONGLONG>(hwp, -0x7FFFFFFFLL, 0x7FFFFFFFLL);
    return Hwp5UnitToTwips(static_cast<LONG>(v));
}

// A side of type 0 wipes the line that was there. That suits a cell's own border fill; the zone
// pass in BuildTable tests the type first, so that an empty zone side leaves the cell's line
// alone.
void SetSide(KVBorderLineInfo& line, const Hwp5BorderLine& side)
{
    if (side.type != 0) {
        line.style = Hwp5LineStyle(side.type);
        line.width = Hwp5ThicknessTwips(side.thickness);
        line.lineColor = side.colour;
    } else {
        line.style = 0;
        line.width = 0;
        line.lineColor = KVBorderLineInfo::kNoColor;
    }
}

// A boundary list kept ascending: an end beyond the last is appended while fewer than limit
// are set, one between two is inserted, one equal to a boundary is not added.
void MergeBoundary(std::vector<LONGLONG>& bounds, LONGLONG end, size_t limit)
{
    if (bounds.empty() || end > bounds.back()) {
        if (bounds.size() < limit)
            bounds.push_back(end);
        return;
    }
    // The search relies on the ascending order that every insertion here keeps. With {0, 1000,
    // 2000} and an end of 1500 the list becomes {0, 1000, 1500, 2000}, and an end of 1000 changes
    // nothing.
    auto at = std::lower_bound(bounds.begin(), bounds.end(), end);
    if (at != bounds.end() && *at == end)
        return;
    if (bounds.size() < limit)
        bounds.insert(at, end);
}

// A stored cell height is the least one: the rows a cell spans grow to its text with its inner
// margins, the last of them taking what is missing. Boundary i is the top of row i; one pass
// from the top, so that any number of cells costs one walk.
void GrowRowsToText(std::vector<LONGLONG>& rowBounds, const std::vector<Hwp5CellHeader>& headers,
                    const std::vector<LONGLONG>& textHeights)
{
    // Cells are sorted by the boundary under their last row: row 1 with a span of 2 goes to entry
    // 3. A cell that ends past the last boundary is left out and makes no row grow.
    std::vector<std::vector<size_t>> endingAt(rowBounds.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        const size_t last = size_t{headers[i].row} + headers[i].rowSpan;
        if (last < rowBounds.size())
            endingAt[last].push_back(i);
    }
    LONGLONG shift = 0;
    // With boundaries {0, 1000, 2000} and a text of 1500 in row 0, boundary 1 moves to 1500 and
    // shift becomes 500, so boundary 2 starts its turn at 2500. A cell spanning both rows with a
    // text of 3000 then lacks 500, and boundary 2 ends at 3000.
    for (size_t k = 1; k < rowBounds.size(); ++k) {
        rowBounds[k] += shift;
        for (size_t i : endingAt[k]) {
            // The top used here is already final, because a span is at least 1 and so the cell's
            // row lies before k.
            const LONGLONG missing = textHeights[i] - (rowBounds[k] - rowBounds[headers[i].row]);
            if (missing > 0) {
                rowBounds[k] += missing;
                shift += missing;
            }
        }
    }
}

}  // namespace

// Takes the optional caption and the TABLE record from the stream, then leaves the cells' records
// to BuildTable. The caller owns the returned frame; null means that no table could be made.
KVFrame* KVHwp5Reader::ReadTableControl(const RECT& rect)
{
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return nullptr;
    std::unique_ptr<KVFrame> caption;
    Hwp5CaptionInfo captionInfo;
    // A list header in front of the TABLE record holds the caption. Once it is read, tag, level
    // and size are filled again from the next record, which has to be the table itself.
    if (tag == hwp5_tag::kListHeader) {
        caption.reset(ReadCaption(size, captionInfo));
        if (!ReadRecordHeader(tag, level, size))
            return nullptr;
    }
    if (tag != hwp5_tag::kTable || size == 0) {
        // The header goes back so that the caller can still read this record as something else.
        UnreadRecordHeader();
        return nullptr;
    }
    // Added in 64 bits, since a position plus a size from the file could wrap in 32.
    const uint64_t end = uint64_t{StreamPosition()} + size;
    WORD rows = 0, columns = 0;
    std::vector<WORD> cellsPerRow;
    WORD zone[5] = {};
    bool hasZone = false;
    {
        RecordWindow window(*this, end);
        ReadDWord();  // attribute
        rows = ReadWord();
        columns = ReadWord();
        for (int i = 0; i < 5; ++i)
            ReadWord();  // cell spacing and inner margins
        // 0xFFFF is what a field missing from a short record reads as; it must not be taken for
        // 65535 rows.
        if (rows == 0xFFFF || columns == 0xFFFF)
            rows = columns = 0;
        for (WORD r = 0; r < rows && !AtStreamEnd(); ++r)
            cellsPerRow.push_back(ReadWord());
        // BuildTable indexes cellsPerRow by row, so the row count falls to the number of counts
        // that were really read.
        rows = static_cast<WORD>(cellsPerRow.size());
        ReadWord();  // border fill
        if (end - StreamPosition() > 2) {
            const WORD zones = ReadWord();
            if (zones != 0 && zones != 0xFFFF) {
                // Just the first zone is used: first row, first column, last row, last column and
                // the number of its border fill, counted from 1. Further zones are passed over by
                // the skip to the record's end.
                for (WORD& z : zone)
                    z = ReadWord();
                hasZone = true;
            }
        }
    }
    SkipTo(end);
    KVFrame* table = BuildTable(rows, columns, cellsPerRow, hasZone ? zone : nullptr, rect);
    // The caption keeps its text: it goes into the text beside the table, on the side the file
    // names.
    if (table && caption) {
        // The caption was read before the table, but its place depends on the table's final size,
        // so it is set only after BuildTable has returned.
        caption->SetRect(HwpSaneRect(Hwp5CaptionRect(table->m_rect, caption->m_rect.bottom - caption->m_rect.top, captionInfo)), TRUE);
        // The reader owns the trailing frame, so one still waiting is freed before the caption
        // takes its place.
        delete m_trailingFrame;
        m_trailingFrame = caption.release();
    }
    return table;
}

// On success the stream stands behind the header record, where the cell's paragraphs begin. A
// record of another kind is put back and FALSE returned, which makes BuildTable give up the table.
BOOL KVHwp5Reader::ReadCellHeader(Hwp5CellHeader& header)
{
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return FALSE;
    if (tag != hwp5_tag::kListHeader || size == 0) {
        UnreadRecordHeader();
        return FALSE;
    }
    const uint64_t end = uint64_t{StreamPosition()} + size;
    {
        RecordWindow window(*this, end);
        header.paragraphs = ReadDWord();
        header.attribute = ReadDWord();
        header.column = ReadWord();
        header.row = ReadWord();
        header.columnSpan = ReadWord();
        header.rowSpan = ReadWord();
        header.width = ReadDWord();
        const DWORD height = ReadDWord();
        // Remembered apart from the height, because the default hides a stored 0; BuildTable gives
        // a minimum height only to cells with this flag.
        header.storedHeight = height != 0;
        header.height = height != 0 ? height : kDefaultCellHeight;
        for (WORD& m : header.margins)
            m = ReadWord();
        header.borderFill = ReadWord();
        // Values a short header could not give count as the smallest ones.
        if (header.paragraphs == 0xFFFFFFFF)
            header.paragraphs = 0;
        // Spans must be at least 1: the final rectangle and GrowRowsToText both measure from
        // boundary row to boundary row + span.
        if (header.columnSpan == 0 || header.columnSpan == 0xFFFF)
            header.columnSpan = 1;
        if (header.rowSpan == 0 || header.rowSpan == 0xFFFF)
            header.rowSpan = 1;
        if (header.width == 0xFFFFFFFF)
            header.width = 0;
        if (header.height == 0xFFFFFFFF)
            header.height = kDefaultCellHeight;
        for (WORD& m : header.margins)
            if (m == 0xFFFF)
                m = 0;
    }
    SkipTo(end);
    return TRUE;
}

// Gives a cell its border lines, diagonals and background. The cell must already have its frame,
// because the background is an outline shape that the frame owns.
void KVHwp5Reader::ApplyCellBorderFill(const Hwp5CellHeader& header, CTableCell* cell)
{
    // Border fills are numbered from 1, so 0 names none and the subtraction below would wrap.
    if (header.borderFill == 0)
        AfxThrowInvalidArgException();
    const Hwp5BorderFill& fill = Hwp5TableAt(m_borderFills, header.borderFill - 1u);
    KVCellBorders& borders = cell->m_borders;
    SetSide(borders.Line(KVCellBorders::kLeft), fill.sides[Hwp5BorderFill::kLeft]);
    SetSide(borders.Line(KVCellBorders::kRight), fill.sides[Hwp5BorderFill::kRight]);
    SetSide(borders.Line(KVCellBorders::kTop), fill.sides[Hwp5BorderFill::kTop]);
    SetSide(borders.Line(KVCellBorders::kBottom), fill.sides[Hwp5BorderFill::kBottom]);

    if (fill.diagonal.type != 0) {
        KVCellDiagonalInfo diagonals;
        InitCellDiagonals(&diagonals);
        // The two directions are separate bits: an attribute of 0x48 gives kind 3, and 0x08 alone
        // gives 2.
        LONG kind = 0;
        if (fill.attribute & 0x08)
            kind |= 2;
        if (fill.attribute & 0x40)
            kind |= 1;
        diagonals.kind = kind;
        // The file has one line format for both diagonals, the model one for each, so both receive
        // the same.
        for (KVBorderLineInfo* line : {&diagonals.forward, &diagonals.reverse}) {
            line->style = Hwp5LineStyle(fill.diagonal.type);
            line->width = Hwp5ThicknessTwips(fill.diagonal.thickness);
            line->lineColor = fill.diagonal.colour;
        }
        cell->SetDiagonals(&diagonals);
    }

    if ((fill.fillKind & Hwp5BorderFill::kSolidFill) && cell->m_pFrame) {
        KVFrame* frame = cell->m_pFrame;
        // The shape lives in the frame's own coordinates, hence the corner at 0, 0. Its size is
        // provisional; BuildTable creates it again once the rows have their final heights.
        const RECT own{0, 0, frame->m_rect.right - frame->m_rect.left,
                       frame->m_rect.bottom - frame->m_rect.top};
        auto* shape = static_cast<KVTemplate*>(MakeAutoShape(own, 200));
        if (!shape)
            return;
        Hwp5SetNoPen(*shape);
        // A background of 0xFF000000 without a hatch also comes this way: hatch -1 has no pattern,
        // so the cell stays unfilled instead of turning solid.
        if (fill.hatch != -1 || fill.backColour == 0xFF000000) {
            const BYTE pattern = Hwp5HatchPattern(fill.hatch);
            if (pattern == 0)
                shape->m_brush.fillKind = KVDBrush::kNoFill;
            else
                Hwp5SetPatternFill(*shape, fill.patternColour, fill.backColour, pattern);
        } else {
            Hwp5SetSolidFill(*shape, fill.backColour);
        }
        delete frame->m_pOutlineShape;
        frame->m_pOutlineShape = shape;
        frame->m_outlineShapeTag = shape->m_classTag;
    }
}

// Works in two passes. The first reads the cells in file order, places them provisionally in HWP
// units and collects column and row boundaries; the second turns the boundaries into twips and
// sets the final rectangles. Until the release at the end the unique_ptr owns the frame, so each
// early return frees it.
KVFrame* KVHwp5Reader::BuildTable(WORD rows, WORD columns, const std::vector<WORD>& cellsPerRow,
                                  const WORD* zone, const RECT& rect)
{
    std::unique_ptr<KVFrame> frame(NewFrame(frame_kind::kTable, rect, TRUE, TRUE));
    auto* table = dynamic_cast<CTable*>(frame->m_pContent);
    if (!table)
        return nullptr;
    table->m_pOwnerFrame = frame.get();
    table->m_tableId = m_body->m_tableEditor.NewTableId();

    const LONG savedHeight = m_runningHeight;
    const bool savedNested = m_readingNested;
    // Whatever the cells' paragraphs add to the running height is dropped at the end, where it is
    // set to the saved height plus that of the table.
    m_runningHeight = 0;
    m_readingNested = true;
    // The destructor runs on early returns and exceptions too, so the text around the table gets
    // back its nesting flag and segment bottom, both of which are changed for the cells.
    struct Restore {
        KVHwp5Reader& r;
        bool nested;
        LONGLONG segmentBottom;
        ~Restore()
        {
            r.m_readingNested = nested;
            r.m_segmentBottom = segmentBottom;
        }
    } restore{*this, savedNested, m_segmentBottom};

    // Entry i is the left edge of column i and the extra entry the table's right edge; -1 marks an
    // edge not known yet.
    std::vector<LONGLONG> columnBounds(size_t{columns} + 1, -1);
    columnBounds[0] = 0;
    std::vector<LONGLONG> rowBounds{0};
    std::vector<bool> headerRows(rows, false);
    std::vector<Hwp5CellHeader> headers;
    std::vector<CTableCell*> cells;
    std::vector<LONGLONG> textHeights;  // per cell: its text and inner margins, HWP units
    LONGLONG largestEnd = 0;
    CTableRow* lastRow = nullptr;

    for (WORD r = 0; r < rows; ++r) {
        auto* row = new CTableRow;
        row->m_pTable = table;
        if (lastRow)
            lastRow->InsertAfter(row);
        else
            table->SetFirstRow(row);
        lastRow = row;
        bool spanned = false;
        LONGLONG previousEnd = 0, previousBottom = 0;
        CTableCell* lastCell = nullptr;
        for (WORD c = 0; c < cellsPerRow[r]; ++c) {
            Hwp5CellHeader header;
            if (headers.size() >= kMaxCells || !ReadCellHeader(header))
                return nullptr;
            if (header.attribute & kHeaderCellBit)
                headerRows[r] = true;
            if (header.rowSpan > 1)
                spanned = true;
            const size_t rowIndex = std::min<size_t>(header.row, rows);
            // The first cell that lies in this row and spans only it fixes the row's lower
            // boundary. The size test holds just while that boundary is missing, so later cells of
            // the row do not add another.
            if (header.rowSpan == 1 && header.row == r && rowBounds.size() == size_t{r} + 1)
                rowBounds.push_back(rowBounds[r] + header.height);
            // Horizontal.
            const size_t column = header.column;
            LONGLONG start = previousEnd;
            // A column seen before keeps its edge, a new one starts where the previous cell ended.
            // If the first row has widths 3000 and 2000, column 1 starts at 3000, and a cell of
            // column 1 in a later row starts there too, however wide its left neighbour is.
            if (column <= columns && (c == 0 || columnBounds[column] >= 0)) {
                if (columnBounds[column] < 0)
                    columnBounds[column] = previousEnd;
                start = columnBounds[column];
            } else if (column <= columns) {
                columnBounds[column] = previousEnd;
            }
            header.left = start;
            header.right = start + header.width;
            previousEnd = header.right;
            largestEnd = std::max(largestEnd, header.right);
            // Vertical.
            const LONGLONG top = rowIndex < rowBounds.size() ? rowBounds[rowIndex] : rowBounds.back();
            header.top = top;
            header.bottom = top + header.height;
            // In a row without spans so far, a cell whose bottom misses the last boundary takes
            // its neighbour's bottom. With a first cell of 1000 and a second of 950 in row 0, both
            // end at 1000 and no stray boundary at 950 arises.
            if (c > 0 && !spanned && header.bottom != rowBounds.back())
                header.bottom = previousBottom;
            previousBottom = header.bottom;
            MergeBoundary(rowBounds, header.bottom, size_t{rows} + 1);

            auto* cell = new CTableCell(row);
            if (lastCell)
                lastCell->InsertAfter(cell);
            else
                row->SetFirstCell(cell);
            lastCell = cell;
            const RECT cellRect{static_cast<LONG>(std::clamp<LONGLONG>(header.left, 0, 0x7FFFFFFF)),
                                static_cast<LONG>(std::clamp<LONGLONG>(header.top, 0, 0x7FFFFFFF)),
                                static_cast<LONG>(std::clamp<LONGLONG>(header.right, 0, 0x7FFFFFFF)),
                                static_cast<LONG>(std::clamp<LONGLONG>(header.bottom, 0, 0x7FFFFFFF))};
            KVFrame* cellFrame = NewFrame(frame_kind::kCellText, cellRect, FALSE, TRUE);
            cell->m_pFrame = cellFrame;
            cellFrame->m_pCell = cell;
            ApplyCellBorderFill(header, cell);
            // The file's order is left, right, top, bottom, while RECT wants left, top, right,
            // bottom.
            cellFrame->m_textMargins = RECT{Hwp5UnitToTwips(header.margins[0]), Hwp5UnitToTwips(header.margins[2]),
                                            Hwp5UnitToTwips(header.margins[1]), Hwp5UnitToTwips(header.margins[3])};
            HwpSetVerticalAlignment(cellFrame, Hwp5VerticalAlignment(header.attribute));
            // Reading the paragraphs leaves the bottom of the cell's text here, so it starts from
            // 0 for each cell. A table nested in the cell puts the value back through its own
            // Restore.
            m_segmentBottom = 0;
            if (!ReadParagraphList(cellFrame, header.paragraphs))
                return nullptr;
            // textHeights, headers and cells grow together; the passes below use one index for all
            // three.
            textHeights.push_back(m_segmentBottom + header.margins[2] + header.margins[3]);
            headers.push_back(header);
            cells.push_back(cell);
        }
    }

    columnBounds[columns] = largestEnd;
    // Boundaries never set take the one before them.
    for (size_t i = 1; i < columnBounds.size(); ++i)
        if (columnBounds[i] < 0)
            columnBounds[i] = columnBounds[i - 1];
    // Needs the boundaries and text heights of all cells, and must come before any boundary is
    // turned into twips.
    GrowRowsToText(rowBounds, headers, textHeights);
    LONG right = 0, bottom = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Hwp5CellHeader& h = headers[i];
        auto bound = [](const std::vector<LONGLONG>& b, size_t at) { return b[std::min(at, b.size() - 1)]; };
        // Edges come from the shared boundaries, not from each cell's own width and height, so
        // neighbours round to the same twip and leave no gap. An index past the end takes the last
        // boundary, which cuts off a span reaching outside the table.
        RECT twips{ToTwips(bound(columnBounds, h.column)), ToTwips(bound(rowBounds, h.row)),
                   ToTwips(bound(columnBounds, size_t{h.column} + h.columnSpan)),
                   ToTwips(bound(rowBounds, size_t{h.row} + h.rowSpan))};
        // Column edges follow the cells' stored widths and need not ascend; a reversed pair
        // becomes an empty cell.
        if (twips.right < twips.left)
            twips.right = twips.left;
        if (twips.bottom < twips.top)
            twips.bottom = twips.top;
        KVFrame* cellFrame = cells[i]->m_pFrame;
        cellFrame->SetRect(HwpSaneRect(twips), TRUE);
        if (auto* shape = dynamic_cast<KVTemplate*>(cellFrame->m_pOutlineShape))
            shape->CreateShape(RECT{0, 0, twips.right - twips.left, twips.bottom - twips.top}, 200);
        // The minimum is the height after the rows have grown, not the one in the file.
        if (h.storedHeight)
            cells[i]->m_minHeight = twips.bottom - twips.top;
        right = std::max(right, twips.right);
        bottom = std::max(bottom, twips.bottom);
    }

    // Unlike a cell's, a zone's border fill number that is 0 or too large is ignored and the table
    // kept.
    if (zone && zone[4] != 0 && zone[4] <= m_borderFills.size()) {
        const Hwp5BorderFill& fill = m_borderFills[zone[4] - 1u];
        const WORD firstRow = zone[0], firstColumn = zone[1], lastRow = zone[2], lastColumn = zone[3];
        for (size_t i = 0; i < cells.size(); ++i) {
            const Hwp5CellHeader& h = headers[i];
            KVCellBorders& b = cells[i]->m_borders;
            const bool inRows = h.row >= firstRow && h.row <= lastRow;
            const bool inColumns = h.column >= firstColumn && h.column <= lastColumn;
            auto take = [](KVBorderLineInfo& line, const Hwp5BorderLine& side) {
                if (side.type != 0)
                    SetSide(line, side);
            };
            if (inRows && inColumns) {
                if (h.row == firstRow)
                    take(b.Line(KVCellBorders::kTop), fill.sides[Hwp5BorderFill::kTop]);
                if (h.row == lastRow)
                    take(b.Line(KVCellBorders::kBottom), fill.sides[Hwp5BorderFill::kBottom]);
                if (h.column == firstColumn)
                    take(b.Line(KVCellBorders::kLeft), fill.sides[Hwp5BorderFill::kLeft]);
                if (h.column == lastColumn)
                    take(b.Line(KVCellBorders::kRight), fill.sides[Hwp5BorderFill::kRight]);
            }
            if (inRows && h.column + 1 == firstColumn)
                take(b.Line(KVCellBorders::kRight), fill.sides[Hwp5BorderFill::kRight]);
            if (inColumns && h.row + 1 == firstRow)
                take(b.Line(KVCellBorders::kBottom), fill.sides[Hwp5BorderFill::kBottom]);
        }
    }

    // The table's own rectangle starts at 0, 0: its place comes from its anchor.
    const RECT tableRect = HwpSaneRect(RECT{0, 0, right, bottom});
    frame->SetRect(tableRect, TRUE);
    table->SetFrameRect(tableRect);

    // Only header rows without a gap from the top count: flags true, true, false, true give 2.
    LONG titleRows = 0;
    while (titleRows < rows && headerRows[static_cast<size_t>(titleRows)])
        ++titleRows;
    table->m_titleRowCount = titleRows;
    m_runningHeight = static_cast<LONG>(
        std::clamp<LONGLONG>(LONGLONG{savedHeight} + tableRect.bottom - tableRect.top, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
    return frame.release();
}
