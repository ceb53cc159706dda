/*
 * Describes a sheet ruled into cells and works out where its columns and rows lie. SetPaper runs
 * the whole chain: orientation, cell counts, cell size and options, margins, and last the grid.
 * ComputeGrid turns these into position tables and also overwrites the cell size and row gap, so
 * those members are results as well as settings. The positions count from the edge of the usable
 * area, not of the paper. The row look-ups read only the stored row positions, counts and cell
 * height, so a change to paper, margins or counts has no effect on them until ComputeGrid runs
 * again.
 */
#include "docmodel/KVFormInfo.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVFormInfo, CObject, 0)

namespace {

// Lengths are in 1/1440 inch, and 25.4 mm make 1440 of them. Ten millimetres give 566.9, rounded
// to 567.
LONG Millimetres(int mm) { return MulDiv(mm, 14400, 254); }
// Hundredths of a millimetre.
LONG HundredthMillimetres(int hundredths) { return MulDiv(hundredths, 144, 254); }

// Stored positions and sizes may be anything; sums of two of them are taken in 64 bits.
LONG Saturated(int64_t v)
{
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

constexpr LONG kTenMillimetres = 567;
constexpr LONG kMinimumMargin = 567;
constexpr LONG kLetterSideMargin = 1587;  // 28 mm
constexpr LONG kOneRowMargin = 2268;      // 40 mm

// The options are changed by removing clearOptions first and then adding setOptions. With 0x3C, a
// row that clears 0x08 and sets 0x40 gives 0x74.
struct StyleMetrics {
    WORD landscapeColumns, landscapeRows, portraitColumns, portraitRows;
    LONG cell;
    BYTE gap;
    WORD setOptions, clearOptions;
    COLORREF colour;
};

// Indexed directly by the style code, so the order of the rows matters and every code below kUser
// needs one. In the first four rows columns times rows give 200, 400, 600 and 1000 cells,
// whichever way the paper lies.
const StyleMetrics kStyles[6] = {
    {20, 10, 10, 20, 567, 40, 0x48, 0, 0x0000FF},
    {25, 16, 20, 20, 454, 25, 0x48, 0, 0x0000FF},
    {30, 20, 20, 30, 369, 20, 0x48, 0, 0x0000FF},
    {40, 25, 25, 40, 312, 10, 0x48, 0, 0x0000FF},
    {1, 20, 1, 26, 454, 0, 0x40, 0x08, 0xC0C0C0},
    {52, 34, 34, 52, 283, 0, 0, 0x48, 0xC0DCC0},
};

}  // namespace

void KVFormInfo::SetDefaults()
{
    m_paperWidth = 16838;
    m_paperHeight = 11906;
    // The default margins are fixed here and do not come from ComputeMargins.
    m_margins = RECT{Millimetres(48), Millimetres(33), Millimetres(49), Millimetres(33)};
    m_framePenStyle = m_gridPenStyle = 1;
    m_columns = 20;
    m_rows = 10;
    m_style = form_style::k200;
    m_gapPercent = 40;
    m_options = 0x3C;
    m_frameLineWidth = static_cast<BYTE>(HundredthMillimetres(20));
    m_gridLineWidth = static_cast<BYTE>(HundredthMillimetres(10));
    m_frameLinePattern = m_gridLinePattern = 2;
    m_seventh = 0;
    m_frameColor = m_gridColor = 0x0000FF;
    // Only a starting value. ComputeGrid divides the 11339 units between the side margins by 20
    // columns and leaves a cell width of 566.
    m_cellWidth = m_cellHeight = Millimetres(10);
    m_rowGap = Millimetres(4);
    m_footnoteBand = Millimetres(15);
    ComputeGrid();
}

void KVFormInfo::SetPaper(LONG width, LONG height, BYTE style)
{
    m_paperWidth = width;
    m_paperHeight = height;
    m_style = style;
    // The 200 style is laid on its side and the styles from k400 to k1000 are stood upright,
    // whatever order the caller gave the two lengths in. Other styles keep the paper as given.
    const bool turnToLandscape = style == form_style::k200 && m_paperWidth < m_paperHeight;
    const bool turnToPortrait =
        style >= form_style::k400 && style <= form_style::k1000 && m_paperWidth > m_paperHeight;
    if (turnToLandscape || turnToPortrait)
        std::swap(m_paperWidth, m_paperHeight);
    // The order matters. The counts depend on the orientation settled above, the margins need the
    // counts, cell size, gap and options, and the grid needs the margins.
    SetStyleDefaults();
    SetStyleMetrics();
    ComputeMargins();
    ComputeGrid();
}

void KVFormInfo::SetStyleDefaults()
{
    const bool landscape = IsLandscape();
    if (m_style < form_style::kUser) {
        const StyleMetrics& s = kStyles[m_style];
        m_columns = landscape ? s.landscapeColumns : s.portraitColumns;
        m_rows = landscape ? s.landscapeRows : s.portraitRows;
    } else if (m_style == form_style::kUser) {
        // A user style keeps its own counts as long as they lie between 1 and 200; anything else
        // falls back to a default.
        if (m_columns == 0 || m_columns > 200)
            m_columns = 20;
        if (m_rows == 0 || m_rows > 200)
            m_rows = landscape ? 10 : 20;
    }
}

void KVFormInfo::SetStyleMetrics()
{
    if (m_style < form_style::kUser) {
        const StyleMetrics& s = kStyles[m_style];
        m_cellWidth = m_cellHeight = s.cell;
        m_gapPercent = s.gap;
        m_options = static_cast<WORD>((m_options & ~s.clearOptions) | s.setOptions);
        m_frameColor = m_gridColor = s.colour;
    } else if (m_style == form_style::kUser) {
        if (m_cellWidth < 1)
            m_cellWidth = kTenMillimetres;
        if (m_cellHeight < 1)
            m_cellHeight = kTenMillimetres;
        // Both option bits that the built-in styles switch on are removed for a user style, while
        // its cell size is kept if it is positive.
        m_options = static_cast<WORD>(m_options & ~0x48);
        m_frameColor = m_gridColor = 0x808080;
    }
}

void KVFormInfo::ComputeMargins()
{
    if (m_cellWidth < 1)
        m_cellWidth = kTenMillimetres;
    if (m_cellHeight < 1)
        m_cellHeight = kTenMillimetres;
    const bool gaps = (m_options & form_option::kRowGaps) != 0;
    const bool band = (m_options & form_option::kFootnoteBand) != 0;
    // The gap is a percentage of the cell height: 40 percent of 567 gives 226.
    m_rowGap = gaps ? static_cast<LONG>(int64_t{m_gapPercent} * m_cellHeight / 100) : 0;

    if (m_columns == 1) {
        m_margins.left = m_margins.right = kLetterSideMargin;
    } else {
        // The space that the cells leave over is split between the two sides, with an odd unit
        // going to the left. On paper 16838 wide, 20 cells of 567 leave 5498, so each side gets
        // 2749. If the cells do not fit, the margins start at 0 and the minimum below applies.
        const int64_t e = int64_t{m_paperWidth} - int64_t{m_columns} * m_cellWidth;
        m_margins.right = e > 0 ? Saturated(e / 2) : 0;
        m_margins.left = e > 0 ? Saturated(e - e / 2) : 0;
    }
    if (m_rows == 1) {
        // Half the footnote band comes off each margin: with a band of 850 they become 2268 - 425
        // = 1843.
        const int64_t m = band ? m_footnoteBand / 2 : 0;
        m_margins.top = m_margins.bottom = Saturated(kOneRowMargin - m);
    } else {
        const int64_t base = int64_t{m_paperHeight} - (band ? m_footnoteBand : 0);
        // There is a gap above, between and below the rows, hence one more gap than rows. With
        // paper 11906 high, a band of 850, gaps of 226 and 10 rows of 567, 2900 is left and each
        // margin gets 1450.
        const int64_t e = base - int64_t{m_rowGap} * (m_rows + 1) - int64_t{m_rows} * m_cellHeight;
        m_margins.bottom = e > 0 ? Saturated(e / 2) : 0;
        m_margins.top = e > 0 ? Saturated(e - e / 2) : 0;
    }
    for (LONG* margin : {&m_margins.left, &m_margins.top, &m_margins.right, &m_margins.bottom})
        *margin = std::max(*margin, kMinimumMargin);
}

LONG KVFormInfo::UsableHeight() const
{
    int64_t h = int64_t{m_paperHeight} - m_margins.bottom - m_margins.top;
    if (m_options & form_option::kFootnoteBand)
        h -= m_footnoteBand;
    // Never less than 1, so the grid always has a positive height to divide, even when margins and
    // band exceed the paper.
    return static_cast<LONG>(std::clamp<int64_t>(h, 1, 0x7FFFFFFF));
}

void KVFormInfo::ComputeGrid()
{
    // A count of 0 would divide by zero below, so it becomes 1.
    if (m_columns == 0)
        m_columns = 1;
    if (m_rows == 0)
        m_rows = 1;
    // Margins that leave less than a third of the paper are replaced by a third on each side. With
    // width 9000 and margins of 4000, only 1000 would remain, so both become 3000.
    if (int64_t{m_paperWidth} - m_margins.right - m_margins.left < m_paperWidth / 3)
        m_margins.left = m_margins.right = m_paperWidth / 3;
    if (int64_t{m_paperHeight} - m_margins.bottom - m_margins.top < m_paperHeight / 3)
        m_margins.top = m_margins.bottom = m_paperHeight / 3;
    const LONG width = static_cast<LONG>(
        std::clamp<int64_t>(int64_t{m_paperWidth} - m_margins.right - m_margins.left, 1,
                            0x7FFFFFFF));
    const LONG height = UsableHeight();

    m_columnPositions.assign(static_cast<size_t>(m_columns) + 1, 0);
    if (m_columns == 1) {
        m_cellWidth = width;
    } else {
        m_cellWidth = width / m_columns;
        const LONG rest = width % m_columns;
        // The remainder is handed out one unit at a time from the left, so the columns add up to
        // the exact width. For 11339 units and 20 columns, the first 19 are 567 wide and the last
        // 566; m_cellWidth holds the smaller value.
        for (int i = 1; i <= m_columns; ++i)
            m_columnPositions[i] = m_columnPositions[i - 1] + m_cellWidth + (i <= rest ? 1 : 0);
    }
    // Needed for a single column, where the loop above does not run and the last position would
    // stay 0.
    m_columnPositions[m_columns] = width;

    m_rowPositions.assign(static_cast<size_t>(m_rows) + 1, 0);
    if (m_rows == 1) {
        m_rowGap = 0;
        m_cellHeight = height;
        m_rowPositions[1] = height;
        return;
    }
    const int g = m_gapPercent;
    if ((m_options & form_option::kRowGaps) && g > 0) {
        // Solves height = rows * cell + (rows + 1) * gap for the cell, with the gap as a
        // percentage of it. For height 8156, 10 rows and 40 percent this is 815600 / 1440 = 566,
        // and the gap becomes 226. The product with 100 needs 64 bits for large heights.
        const int64_t c = (100 * int64_t{height}) / (int64_t{g} * (m_rows + 1) + 100 * m_rows);
        const int64_t a = c * g / 100;
        int64_t rest = (height - m_rows * (c + a)) % m_rows;
        if (rest < 0)
            rest = 0;
        m_cellHeight = static_cast<LONG>(c);
        m_rowGap = static_cast<LONG>(a);
        // With gaps the first row starts below a gap, so each position is the top of a cell and
        // the cell ends m_cellHeight further down. In the example the first two tops are 226 and
        // 1019.
        m_rowPositions[0] = m_rowGap;
        for (int i = 1; i <= m_rows; ++i)
            m_rowPositions[i] =
                static_cast<LONG>(m_rowPositions[i - 1] + a + c + (i <= rest ? 1 : 0));
        return;
    }
    m_rowGap = 0;
    m_cellHeight = height / m_rows;
    const LONG rest = height % m_rows;
    for (int i = 1; i <= m_rows; ++i)
        m_rowPositions[i] = m_rowPositions[i - 1] + m_cellHeight + (i <= rest ? 1 : 0);
}

// Compares every stored setting but not the two position tables, so forms that differ only in
// their positions count as equal.
bool KVFormInfo::IsEqual(const KVFormInfo* o) const
{
    if (!o)
        return false;
    return m_paperWidth == o->m_paperWidth && m_paperHeight == o->m_paperHeight &&
           m_margins.left == o->m_margins.left && m_margins.top == o->m_margins.top &&
           m_margins.right == o->m_margins.right && m_margins.bottom == o->m_margins.bottom &&
           m_columns == o->m_columns && m_rows == o->m_rows && m_style == o->m_style &&
           m_gapPercent == o->m_gapPercent && m_options == o->m_options &&
           m_framePenStyle == o->m_framePenStyle && m_gridPenStyle == o->m_gridPenStyle &&
           m_frameLineWidth == o->m_frameLineWidth && m_gridLineWidth == o->m_gridLineWidth &&
           m_frameLinePattern == o->m_frameLinePattern &&
           m_gridLinePattern == o->m_gridLinePattern && m_seventh == o->m_seventh &&
           m_frameColor == o->m_frameColor && m_gridColor == o->m_gridColor &&
           m_cellWidth == o->m_cellWidth && m_cellHeight == o->m_cellHeight &&
           m_rowGap == o->m_rowGap && m_footnoteBand == o->m_footnoteBand;
}

void KVFormInfo::CopyFrom(const KVFormInfo& source)
{
    if (&source != this)
        *this = source;
}

void KVFormInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.I32(m_paperWidth);
        body.I32(m_paperHeight);
        body.I32(m_margins.left);
        body.I32(m_margins.top);
        body.I32(m_margins.right);
        body.I32(m_margins.bottom);
        body.U16(m_columns);
        body.U16(m_rows);
        body.U8(m_style);
        body.U8(m_gapPercent);
        body.U16(m_options);
        body.U8(m_framePenStyle);
        body.U8(m_gridPenStyle);
        body.U8(m_frameLineWidth);
        body.U8(m_gridLineWidth);
        body.U8(m_frameLinePattern);
        body.U8(m_gridLinePattern);
        body.U8(m_seventh);
        // A filler byte that brings the single bytes to an even eight, so the colours begin at
        // offset 40. Loading skips it.
        body.U8(0);
        body.U32(m_frameColor);
        body.U32(m_gridColor);
        body.I32(m_cellWidth);
        body.I32(m_cellHeight);
        body.I32(m_rowGap);
        body.I32(m_footnoteBand);
        // The counts are stored in 16 bits. Capping them first keeps each count equal to the
        // number of positions actually written.
        const size_t columns = std::min<size_t>(m_columnPositions.size(), 0xFFFF);
        const size_t rows = std::min<size_t>(m_rowPositions.size(), 0xFFFF);
        body.U16(static_cast<WORD>(columns));
        body.U16(static_cast<WORD>(rows));
        ByteWriter extra;
        for (size_t i = 0; i < columns; ++i)
            extra.I32(m_columnPositions[i]);
        for (size_t i = 0; i < rows; ++i)
            extra.I32(m_rowPositions[i]);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader r = RecordBody(*record, kBodySize);
    // Everything is read into a local form and copied over at the end, so a rejected record leaves
    // this object untouched.
    KVFormInfo form;
    form.m_paperWidth = r.I32();
    form.m_paperHeight = r.I32();
    form.m_margins.left = r.I32();
    form.m_margins.top = r.I32();
    form.m_margins.right = r.I32();
    form.m_margins.bottom = r.I32();
    form.m_columns = r.U16();
    form.m_rows = r.U16();
    form.m_style = r.U8();
    form.m_gapPercent = r.U8();
    form.m_options = r.U16();
    form.m_framePenStyle = r.U8();
    form.m_gridPenStyle = r.U8();
    form.m_frameLineWidth = r.U8();
    form.m_gridLineWidth = r.U8();
    form.m_frameLinePattern = r.U8();
    form.m_gridLinePattern = r.U8();
    form.m_seventh = r.U8();
    r.U8();
    form.m_frameColor = r.U32();
    form.m_gridColor = r.U32();
    form.m_cellWidth = r.I32();
    form.m_cellHeight = r.I32();
    form.m_rowGap = r.I32();
    form.m_footnoteBand = r.I32();
    const WORD columnCount = r.U16();
    const WORD rowCount = r.U16();
    // Column positions come first, then row positions, four bytes each. The counts are compared as
    // int, so a column count of 65535 plus one does not wrap to 0.
    ByteReader extra = RecordExtra(*record);
    // The grid look-ups index the positions by the column and row counts, so both must match.
    if (columnCount != form.m_columns + 1 || rowCount != form.m_rows + 1 ||
        !extra.CanRead(4 * (uint64_t{columnCount} + rowCount))) {
        AfxMessageBox(kReadErrorId);
        AfxThrowUserException();
    }
    form.m_columnPositions.resize(columnCount);
    for (LONG& p : form.m_columnPositions)
        p = extra.I32();
    form.m_rowPositions.resize(rowCount);
    for (LONG& p : form.m_rowPositions)
        p = extra.I32();
    CopyFrom(form);
}

// The smaller of the row count and the table size less one, so that indexes from 0 up to and
// including the result are valid. An empty table gives -1, which callers must tell apart from 0.
int KVFormInfo::UsableRows() const
{
    if (m_rowPositions.empty())
        return -1;
    return std::min<int>(m_rows, static_cast<int>(m_rowPositions.size()) - 1);
}

LONG KVFormInfo::SnapToRowBoundary(LONG y) const
{
    const int rows = UsableRows();
    if (rows < 0)
        return y;
    const std::vector<LONG>& p = m_rowPositions;
    for (int i = 0; i < rows; ++i) {
        if (y == p[i])
            return p[i];
        // A position between two boundaries moves down to the lower one, and one exactly on a
        // boundary stays. With tops at 226 and 1019, 300 becomes 1019.
        if (p[i] < y && y <= p[i + 1])
            return p[i + 1];
    }
    return p[rows];
}

// Takes the first cell whose bottom edge is not above y. With tops 226 and 1019 and cells of 566,
// 800 lies past the first bottom at 792 and gives 1585. Below the last cell, or without a table, y
// comes back unchanged.
LONG KVFormInfo::GetRowBottomAtOrAfter(LONG y) const
{
    const int rows = UsableRows();
    for (int i = 0; i < rows; ++i) {
        const int64_t bottom = int64_t{m_rowPositions[i]} + m_cellHeight;
        if (bottom >= y)
            return Saturated(bottom);
    }
    return y;
}

// Picks the row in the same way as GetRowBottomAtOrAfter, so a point in the gap above a cell
// belongs to that cell and gives a negative offset: 800 gives 800 - 1019 = -219, while 300 gives
// 74.
LONG KVFormInfo::GetOffsetInRow(LONG y) const
{
    const int rows = UsableRows();
    if (rows < 0)
        return y;
    for (int i = 0; i < rows; ++i)
        if (int64_t{m_rowPositions[i]} + m_cellHeight >= y)
            return Saturated(int64_t{y} - m_rowPositions[i]);
    // Below the last cell the offset is measured from the final position in the table.
    return Saturated(int64_t{y} - m_rowPositions[rows]);
}
