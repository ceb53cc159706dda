/*
 * Computes the page's column grid and turns it into rectangles, separator lines and stored bytes.
 * The layout is kept as margins, counts, extents and gaps, and positions are added up from these
 * on request. Editing methods share a span through ShareExtent, taking it from the page rectangle
 * less the margins, so margins have to be set first. With vertical set the axes swap: blocks
 * divide the width and columns the height. Store and the two loaders walk the fields in one fixed
 * order.
 */
#include "docmodel/KVPageDef.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/KVFrame.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/LanguageId.h"
#include "docmodel/MessageBoxes.h"

namespace {

constexpr WORD kLanguageUsEnglish = 1033;

// Coordinates are summed in 64 bits and wrapped back, so that damaged extents give wrong
// rectangles rather than undefined arithmetic.
LONG Wrap(int64_t v) { return static_cast<LONG>(static_cast<uint32_t>(v)); }

// A scaled coordinate, saturated instead of overflowing for damaged extents.
LONG Scale(LONG v, float factor)
{
    const double scaled = static_cast<double>(v) * static_cast<double>(factor);
    // The negated comparison also catches a NaN product, which would otherwise reach an undefined
    // cast.
    if (!(scaled > -2147483648.0))
        return INT32_MIN;
    if (!(scaled < 2147483647.0))
        return INT32_MAX;
    return static_cast<LONG>(scaled);
}

// Converts the margins and the lengths of blocks and columns in use. The gap after the last block
// or column separates nothing and stays as it was, as do the line widths.
void ConvertLengths(KVPageDef& def, LONG (*convert)(LONG))
{
    def.topMargin = static_cast<WORD>(convert(def.topMargin));
    def.bottomMargin = static_cast<WORD>(convert(def.bottomMargin));
    def.leftMargin = static_cast<WORD>(convert(def.leftMargin));
    def.rightMargin = static_cast<WORD>(convert(def.rightMargin));
    const int blocks = def.GetBlockCount();
    for (int j = 0; j < blocks; ++j) {
        def.blockExtent[j] = convert(def.blockExtent[j]);
        if (j < blocks - 1)
            def.blockGap[j] = convert(def.blockGap[j]);
        const int columns = def.GetColumnCount(j);
        for (int k = 0; k < columns; ++k) {
            def.columnExtent[j * 8 + k] = convert(def.columnExtent[j * 8 + k]);
            if (k < columns - 1)
                def.columnGap[j * 8 + k] = convert(def.columnGap[j * 8 + k]);
        }
    }
}

}  // namespace

// The remainder is handed out one unit at a time from the first part on. Extent 1000 in 3 parts
// with gap 49 leaves net 902: base 300 and remainder 2 give 301, 301 and 300, which with two gaps
// make 1000 again.
void ShareExtent(int extent, int count, int gap, LONG* parts)
{
    if (count < 1)
        return;
    const int64_t net = static_cast<int64_t>(extent) - static_cast<int64_t>(gap) * (count - 1);
    const auto base = static_cast<int64_t>(static_cast<float>(net) / static_cast<float>(count));
    // When the gaps exceed the extent, net is negative and the remainder is not positive, so no
    // part gets an extra unit.
    const int64_t remainder = net % count;
    for (int i = 0; i < count; ++i)
        parts[i] = Wrap(base + (i < remainder ? 1 : 0));
}

// Starts from the NoDefaults form because the default constructor calls SetDefault: assigning
// KVPageDef() here would recurse without end. That form zeroes the line styles too, hence they are
// set again at the end.
void KVPageDef::SetDefault()
{
    *this = KVPageDef(NoDefaults{});
    topMargin = bottomMargin = static_cast<WORD>(MillimetresToTwips(25));
    leftMargin = rightMargin = static_cast<WORD>(MillimetresToTwips(20));
    columnCount[0] = 1;
    const bool letter = GetSystemLanguageId() == kLanguageUsEnglish;
    const LONG height = MillimetresToTwips(letter ? 279 : 297);
    const LONG width = MillimetresToTwips(letter ? 216 : 210);
    // Needs the margins set above. The paper is 279 x 216 mm under US English and 297 x 210 mm
    // otherwise.
    blockExtent[0] = height - bottomMargin - topMargin;
    columnExtent[0] = width - rightMargin - leftMargin;
    columnOrder[0] = 1;
    columnLineStyle = 1;
    blockLineStyle = 1;
}

int KVPageDef::GetMargin(int which) const
{
    switch (which) {
    case 0: return leftMargin;
    case 1: return rightMargin;
    case 7: return topMargin;
    case 8: return bottomMargin;
    default: return 0;
    }
}

// Without a paper nothing changes, not even the margins.
void KVPageDef::SetMargins(const KVPaperSize* paper, int left, int top, int right, int bottom)
{
    if (!paper)
        return;
    leftMargin = static_cast<WORD>(left);
    topMargin = static_cast<WORD>(top);
    rightMargin = static_cast<WORD>(right);
    bottomMargin = static_cast<WORD>(bottom);
    // Reads the stored margins rather than the arguments, so the extents agree with the values
    // after their cut to 16 bits.
    blockExtent[0] = Wrap(int64_t{paper->m_height} - bottomMargin - topMargin);
    columnExtent[0] = Wrap(int64_t{paper->m_width} - rightMargin - leftMargin);
}

// Stops at the first zero, so counts 2, 3, 0, 1 give 2 blocks and the fourth entry is ignored.
int KVPageDef::GetBlockCount() const
{
    int n = 0;
    while (n < kMaxColumnBlocks && columnCount[n] != 0)
        ++n;
    return n;
}

// The clamp keeps block * 8 + column within the block's own eight entries even when a larger count
// was loaded.
int KVPageDef::GetColumnCount(int block) const
{
    if (block < 0 || block >= kMaxColumnBlocks)
        return 0;
    return std::min<int>(columnCount[block], kMaxBlockColumns);
}

// Walks the grid with a running corner, adding extents and gaps. paperWidth matters only for
// vertical layout, which is measured from the right edge.
void KVPageDef::GetColumnRects(RECT rects[kMaxColumns], int paperWidth) const
{
    const int blocks = GetBlockCount();
    if (!vertical) {
        int64_t y = topMargin;
        for (int j = 0; j < blocks; ++j) {
            const int64_t bottom = y + blockExtent[j];
            int64_t x = leftMargin;
            const int columns = GetColumnCount(j);
            for (int k = 0; k < columns; ++k) {
                const int64_t right = x + columnExtent[j * 8 + k];
                rects[j * 8 + k] = RECT{Wrap(x), Wrap(y), Wrap(right), Wrap(bottom)};
                if (k < columns - 1)
                    x = right + columnGap[j * 8 + k];
            }
            if (j < blocks - 1)
                y = bottom + blockGap[j];
        }
        return;
    }
    // x holds the right edge of the current block and moves left. With paper width 1000, right
    // margin 100, extents of 200 and gap 20, block 0 spans 700 to 900 and block 1 spans 480 to
    // 680.
    int64_t x = int64_t{paperWidth} - rightMargin;
    for (int j = 0; j < blocks; ++j) {
        const int64_t left = x - blockExtent[j];
        int64_t y = topMargin;
        const int columns = GetColumnCount(j);
        for (int k = 0; k < columns; ++k) {
            const int64_t bottom = y + columnExtent[j * 8 + k];
            rects[j * 8 + k] = RECT{Wrap(left), Wrap(y), Wrap(x), Wrap(bottom)};
            if (k < columns - 1)
                y = bottom + columnGap[j * 8 + k];
        }
        if (j < blocks - 1)
            x = left - blockGap[j];
    }
}

// Changes in place the rectangles that GetColumnRects filled for the same layout. Scaling comes
// before the shift, so dx and dy are in target units: left 200 with factor 0.5 and dx 10 becomes
// 110.
void KVPageDef::MapColumnRects(RECT rects[kMaxColumns], int dx, int dy, float xFactor,
                               float yFactor) const
{
    const int blocks = GetBlockCount();
    for (int j = 0; j < blocks; ++j) {
        for (int k = 0; k < GetColumnCount(j); ++k) {
            RECT& r = rects[j * 8 + k];
            r.left = Wrap(int64_t{Scale(r.left, xFactor)} + dx);
            r.right = Wrap(int64_t{Scale(r.right, xFactor)} + dx);
            r.top = Wrap(int64_t{Scale(r.top, yFactor)} + dy);
            r.bottom = Wrap(int64_t{Scale(r.bottom, yFactor)} + dy);
        }
    }
}

// block and column are written only on a hit. Columns with no gap between them share an edge, and
// a point on it goes to the earlier one.
BOOL KVPageDef::FindColumnAtPoint(POINT point, int paperWidth, int& block, int& column) const
{
    RECT rects[kMaxColumns]{};
    GetColumnRects(rects, paperWidth);
    const int blocks = GetBlockCount();
    for (int j = 0; j < blocks; ++j) {
        for (int k = 0; k < GetColumnCount(j); ++k) {
            const RECT& r = rects[j * 8 + k];
            if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
                block = j;
                column = k;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL KVPageDef::FindColumnAt(const KVFrame* frame, int& block, int& column) const
{
    if (!frame || !frame->m_pPage || GetBlockCount() == 0)
        return FALSE;
    const RECT& r = frame->m_rect;
    // Adding half the distance to the near edge in 64 bits avoids the overflow that summing two
    // large edges could cause.
    const POINT centre{Wrap(r.left + (int64_t{r.right} - r.left) / 2),
                       Wrap(r.top + (int64_t{r.bottom} - r.top) / 2)};
    return FindColumnAtPoint(centre, frame->m_pPage->m_paper->m_width, block, column);
}

// Puts the line in the middle of the gap after the block, from margin to margin. With top margin
// 100, extent 200 and gap 20, block 0 gives y = 100 + 200 + 10 = 310. The last block is accepted
// too, with whatever gap is stored for it.
BOOL KVPageDef::GetBlockSeparator(int block, SIZE pageSize, POINT& start, POINT& end) const
{
    if (block < 0 || block >= GetBlockCount())
        return FALSE;
    int64_t offset = 0;
    for (int j = 0; j < block; ++j)
        offset += int64_t{blockExtent[j]} + blockGap[j];
    offset += int64_t{blockExtent[block]} + (blockGap[block] >> 1);
    if (!vertical) {
        const LONG y = Wrap(topMargin + offset);
        start = POINT{leftMargin, y};
        end = POINT{Wrap(int64_t{pageSize.cx} - rightMargin), y};
    } else {
        const LONG x = Wrap(int64_t{pageSize.cx} - rightMargin - offset);
        start = POINT{x, topMargin};
        end = POINT{x, Wrap(int64_t{pageSize.cy} - bottomMargin)};
    }
    return TRUE;
}

// Works like GetBlockSeparator one level down, but the line is only as long as its block, since
// neighbouring blocks can have other columns.
BOOL KVPageDef::GetColumnSeparator(int block, int column, SIZE pageSize, POINT& start,
                                   POINT& end) const
{
    if (block < 0 || block >= GetBlockCount() || column < 0 || column >= GetColumnCount(block))
        return FALSE;
    int64_t blockStart = 0;
    for (int j = 0; j < block; ++j)
        blockStart += int64_t{blockExtent[j]} + blockGap[j];
    int64_t offset = 0;
    for (int k = 0; k < column; ++k)
        offset += int64_t{columnExtent[block * 8 + k]} + columnGap[block * 8 + k];
    offset += int64_t{columnExtent[block * 8 + column]} + (columnGap[block * 8 + column] >> 1);
    if (!vertical) {
        const LONG x = Wrap(leftMargin + offset);
        const int64_t top = topMargin + blockStart;
        start = POINT{x, Wrap(top)};
        end = POINT{x, Wrap(top + blockExtent[block])};
    } else {
        const LONG y = Wrap(topMargin + offset);
        // blockStart counts leftwards from the right margin here, as vertical blocks do.
        const int64_t right = int64_t{pageSize.cx} - rightMargin - blockStart;
        start = POINT{Wrap(right - blockExtent[block]), y};
        end = POINT{Wrap(right), y};
    }
    return TRUE;
}

// Zeroing first marks unused entries with 0, so no number survives from a larger layout.
void KVPageDef::NumberColumns()
{
    std::fill(std::begin(columnOrder), std::end(columnOrder), BYTE{0});
    const int blocks = GetBlockCount();
    BYTE next = 1;
    for (int j = 0; j < blocks; ++j)
        for (int k = 0; k < GetColumnCount(j); ++k)
            columnOrder[j * 8 + k] = next++;
}

// Columns from newNumber up to just before the old place move one back, which keeps the numbers
// unique. Orders 1, 2, 3, 4 with the fourth column moved to 2 become 1, 3, 4, 2. newNumber has to
// be at least 1, because unused entries hold 0 and would be counted up as well.
BOOL KVPageDef::SetColumnNumber(int block, int column, int newNumber)
{
    if (block < 0 || block >= kMaxColumnBlocks || column < 0 || column >= kMaxBlockColumns)
        return FALSE;
    const int old = columnOrder[block * 8 + column];
    if (newNumber == old)
        return TRUE;
    if (newNumber > old)
        return FALSE;
    for (int i = 0; i < kMaxColumns; ++i) {
        if (i != block * 8 + column && columnOrder[i] >= newNumber && columnOrder[i] < old)
            ++columnOrder[i];
    }
    columnOrder[block * 8 + column] = static_cast<BYTE>(newNumber);
    return TRUE;
}

// A negative block clears the whole grid, and 6 or more clears nothing, so the block count of a
// full grid can be passed.
void KVPageDef::ClearBlocksFrom(int block)
{
    for (int j = std::max(block, 0); j < kMaxColumnBlocks; ++j) {
        columnCount[j] = 0;
        blockExtent[j] = 0;
        blockGap[j] = 0;
        for (int k = 0; k < kMaxBlockColumns; ++k) {
            columnExtent[j * 8 + k] = 0;
            columnGap[j * 8 + k] = 0;
            columnOrder[j * 8 + k] = 0;
        }
    }
}

// A count of 0 ends the block list here: this block and those behind it are cleared. Other counts
// set the sizes but leave columnOrder alone.
void KVPageDef::SplitBlockColumns(int block, int count, int available, int gap, BOOL keep)
{
    if (block < 0 || block >= kMaxColumnBlocks)
        return;
    count = std::clamp(count, 0, kMaxBlockColumns);
    columnCount[block] = static_cast<BYTE>(count);
    if (count == 0) {
        ClearBlocksFrom(block);
        return;
    }
    LONG* extents = columnExtent + block * 8;
    LONG* gaps = columnGap + block * 8;
    if (count == 1) {
        extents[0] = available;
        return;
    }
    // Copying lets a block line up with the one before it, uneven widths included, so that block
    // must be finished first. If the counts differ, the span is shared evenly instead.
    if (keep && block > 0 && columnCount[block - 1] == count) {
        for (int k = 0; k < count; ++k) {
            extents[k] = columnExtent[(block - 1) * 8 + k];
            gaps[k] = columnGap[(block - 1) * 8 + k];
        }
        return;
    }
    ShareExtent(available, count, gap, extents);
    for (int k = 0; k < count - 1; ++k)
        gaps[k] = gap;
}

// count must not exceed kMaxColumnBlocks, since ShareExtent writes that many entries; both callers
// keep to it.
void KVPageDef::ShareBlocks(int count, int extent, int gap)
{
    ShareExtent(extent, count, gap, blockExtent);
    for (int j = 0; j < count - 1; ++j)
        blockGap[j] = gap;
}

// page still includes the margins, which are taken off here. Block extents are shared out evenly
// again, while blocks that already have columns keep them.
void KVPageDef::SetBlockCount(const RECT& page, int count, int gap)
{
    if (count < 1) {
        ClearBlocksFrom(0);
        return;
    }
    count = std::min(count, kMaxColumnBlocks);
    const int64_t height = int64_t{page.bottom} - page.top - bottomMargin - topMargin;
    const int64_t width = int64_t{page.right} - page.left - rightMargin - leftMargin;
    const LONG blockSpan = Wrap(vertical ? width : height);
    const LONG columnSpan = Wrap(vertical ? height : width);
    ShareBlocks(count, blockSpan, gap);
    // Goes upwards because a new block takes the column count of the one before it. Growing from
    // one block of 3 columns to three blocks gives the new ones the same 3 widths. Surplus blocks
    // only get count 0, which is enough to end the list.
    for (int j = 0; j < kMaxColumnBlocks; ++j) {
        if (j < count) {
            if (columnCount[j] == 0 || columnCount[j] > kMaxBlockColumns)
                SplitBlockColumns(j, j == 0 ? 1 : columnCount[j - 1], columnSpan, gap, TRUE);
        } else {
            columnCount[j] = 0;
        }
    }
}

// Block extents stay as they are unless count is 0, which drops the block and those after it: for
// block 2 of 4, one block remains. A block number outside the grid is ignored.
void KVPageDef::SetColumnCount(const RECT& page, int block, int count, int gap)
{
    const int blocks = GetBlockCount();
    if (blocks == 0) {
        ClearBlocksFrom(0);
        return;
    }
    const int64_t height = int64_t{page.bottom} - page.top - bottomMargin - topMargin;
    const int64_t width = int64_t{page.right} - page.left - rightMargin - leftMargin;
    const LONG columnSpan = Wrap(vertical ? height : width);
    if (block == 0) {
        for (int j = blocks - 1; j >= 0; --j)
            SplitBlockColumns(j, count, columnSpan, gap, FALSE);
    } else if (block >= 1 && block <= blocks) {
        SplitBlockColumns(block - 1, count, columnSpan, gap, FALSE);
    }
}

// A mode outside 0 to 2 shows an error and leaves the definition unchanged.
void KVPageDef::RecalcColumns(int mode, const RECT& page, int blockGap, int columnGap)
{
    if (vertical) {
        RecalcColumnsVertical(mode, page, blockGap, columnGap);
        return;
    }
    if (mode < 0 || mode > 2) {
        ShowUnexpectedError(2007);
        return;
    }
    RecalcBlocksAndColumns(mode, page, blockGap, columnGap, false);
}

void KVPageDef::RecalcColumnsVertical(int mode, const RECT& page, int blockGap, int columnGap)
{
    if (mode < 0 || mode > 2) {
        ShowUnexpectedError(2008);
        return;
    }
    RecalcBlocksAndColumns(mode, page, blockGap, columnGap, true);
}

void KVPageDef::RecalcBlocksAndColumns(int mode, const RECT& page, int newBlockGap,
                                       int newColumnGap, bool isVertical)
{
    const int blocks = GetBlockCount();
    // Wipes sizes left behind by dropped blocks, which operator== would otherwise still compare.
    ClearBlocksFrom(blocks);
    if (blocks == 0)
        return;
    const int64_t height = int64_t{page.bottom} - page.top - bottomMargin - topMargin;
    const int64_t width = int64_t{page.right} - page.left - rightMargin - leftMargin;
    const LONG blockSpan = Wrap(isVertical ? width : height);
    const LONG columnSpan = Wrap(isVertical ? height : width);
    // Mode 1 changed the side margins, mode 2 the top and bottom ones.
    const bool widthChanged = mode == 0 || mode == 1;
    const bool heightChanged = mode == 0 || mode == 2;
    // Blocks divide the height in horizontal layout and the width in vertical layout, columns the
    // other one. New side margins (mode 1) therefore resize only columns when horizontal and only
    // blocks when vertical.
    const bool redoBlocks = isVertical ? widthChanged : heightChanged;
    const bool redoColumns = isVertical ? heightChanged : widthChanged;
    // A negative gap stands for the first stored one, which then applies between all blocks.
    if (redoBlocks)
        ShareBlocks(blocks, blockSpan, newBlockGap < 0 ? blockGap[0] : newBlockGap);
    if (redoColumns) {
        for (int j = 0; j < blocks; ++j) {
            const int columns = GetColumnCount(j);
            // The fallback is the block's own first gap, so blocks can keep different column gaps.
            // Uneven columns in a block become even here.
            const int gap = newColumnGap < 0 ? columnGap[j * 8] : newColumnGap;
            ShareExtent(columnSpan, columns, gap, columnExtent + j * 8);
            for (int k = 0; k < columns - 1; ++k)
                columnGap[j * 8 + k] = gap;
        }
    }
}

// The merged block covers the old extents and the gaps between them: extents 300 and 200 with gaps
// 20 and 0 give 520. Fewer than two blocks are left alone.
void KVPageDef::MergeBlocks()
{
    const int blocks = GetBlockCount();
    if (blocks < 2)
        return;
    const int last = blocks - 1;
    int64_t extent = 0;
    for (int j = 0; j < blocks; ++j)
        extent += blockExtent[j];
    for (int j = 0; j < std::min(blocks, 5); ++j)
        extent += blockGap[j];
    // The last block's columns are copied out before ClearBlocksFrom(0) wipes the grid. That call
    // clears the flow numbers too, which is why NumberColumns follows.
    const BYTE count = columnCount[last];
    LONG extents[4], gaps[4];
    for (int k = 0; k < 4; ++k) {
        extents[k] = columnExtent[last * 8 + k];
        gaps[k] = columnGap[last * 8 + k];
    }
    ClearBlocksFrom(0);
    columnCount[0] = count;
    blockExtent[0] = Wrap(extent);
    for (int k = 0; k < 4; ++k) {
        columnExtent[k] = extents[k];
        columnGap[k] = gaps[k];
    }
    NumberColumns();
}

// No field says which unit the lengths are in, so the caller has to know: a second ToTwips would
// convert twips again.
void KVPageDef::ToTwips() { ConvertLengths(*this, MillimetresToTwips); }
void KVPageDef::ToMillimetres() { ConvertLengths(*this, TwipsToMillimetres); }

// Looks at all six counts, including those behind the first 0.
bool KVPageDef::HasValidColumnCounts() const
{
    return std::all_of(std::begin(columnCount), std::end(columnCount),
                       [](BYTE c) { return c <= kMaxBlockColumns; });
}

// Order and widths are the stored format and must stay in step with LoadPageDefFields. Margins
// take 8 bytes, counts and flags 8, lengths 432, flow numbers 48, line styles and reserved498 4,
// line widths and colours 16: 516 together.
void KVPageDef::Store(ByteWriter& w) const
{
    w.U16(topMargin);
    w.U16(bottomMargin);
    w.U16(leftMargin);
    w.U16(rightMargin);
    w.Bytes(columnCount, sizeof columnCount);
    w.U8(vertical);
    w.U8(reserved15);
    for (LONG v : blockExtent) w.I32(v);
    for (LONG v : blockGap) w.I32(v);
    for (LONG v : columnExtent) w.I32(v);
    for (LONG v : columnGap) w.I32(v);
    w.Bytes(columnOrder, sizeof columnOrder);
    w.U8(columnLineStyle);
    w.U8(blockLineStyle);
    w.U16(reserved498);
    w.I32(columnLineWidth);
    w.I32(blockLineWidth);
    w.I32(columnLineColor);
    w.I32(blockLineColor);
}

namespace {
// The fields of both stored page definitions; they differ only in how block and column lengths
// are stored (readLength reads one).
template <typename ReadLength>
void LoadPageDefFields(KVPageDef& d, ByteReader& r, ReadLength readLength)
{
    d.topMargin = r.U16();
    d.bottomMargin = r.U16();
    d.leftMargin = r.U16();
    d.rightMargin = r.U16();
    // Counts are taken as stored, even above 8; GetColumnCount clamps them on use and
    // HasValidColumnCounts reports them.
    r.Bytes(d.columnCount, sizeof d.columnCount);
    d.vertical = r.U8();
    d.reserved15 = r.U8();
    for (LONG& v : d.blockExtent) v = readLength(r);
    for (LONG& v : d.blockGap) v = readLength(r);
    for (LONG& v : d.columnExtent) v = readLength(r);
    for (LONG& v : d.columnGap) v = readLength(r);
    r.Bytes(d.columnOrder, sizeof d.columnOrder);
    d.columnLineStyle = r.U8();
    d.blockLineStyle = r.U8();
    d.reserved498 = r.U16();
    d.columnLineWidth = r.I32();
    d.blockLineWidth = r.I32();
    d.columnLineColor = r.I32();
    d.blockLineColor = r.I32();
}
}  // namespace

KVPageDef KVPageDef::Load(ByteReader& r)
{
    // NoDefaults skips the language and paper work of SetDefault, whose results would be
    // overwritten at once.
    KVPageDef d{NoDefaults{}};
    LoadPageDefFields(d, r, [](ByteReader& in) -> LONG { return in.I32(); });
    return d;
}

// The 108 block and column lengths take 2 bytes each instead of 4, which accounts for the whole
// difference: 516 - 216 = 300. A stored 65535 stays 65535 and does not become -1.
void KVPageDef::ConvertFrom300(KVPageDef& d, ByteReader& r)
{
    d = KVPageDef{NoDefaults{}};
    // The older lengths are unsigned 16-bit values: widened without sign.
    LoadPageDefFields(d, r, [](ByteReader& in) -> LONG { return in.U16(); });
}
