/*
 * Keeps the properties of one Word table row and changes them as the row's sprms arrive. ApplySprm
 * gets each operand through TakeSprmOperand and writes it to the row values, boundaries,
 * descriptors, borders, shading or padding; DefineTable and InsertCells do the work that lays out
 * or shifts boundaries. Resets and copies share CopyRowValues, and m_cellsChanged decides whether
 * the large per-cell arrays go along. ApplySprm, CopyFrom and the padding setters raise that flag,
 * and a full reset lowers it. Inserting cells and moving a boundary also depend on the global
 * g_pWordPap, which must already describe the row-end paragraph.
 */
#include "filters/word/KVWordTap.h"

#include <algorithm>
#include <type_traits>

#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"

namespace {

// Where each side's padding lives: the table border index for the defaults, the cell border
// index for a cell.
constexpr int kDefaultPaddingSlot[4] = {1, 0, 3, 2}; // top, left, bottom, right
// The record that holds a padding is not the border of the same side. A cell's top padding sits in
// slot 3, with its right border, while the default top padding sits in slot 1, with the table's
// left border. Go through the accessors below, since indexing by Side would reach another side's
// value.
constexpr int kCellPaddingSlot[4] = {3, 2, 1, 0};

// The cells first .. lim (excluded) of an operand, kept inside the row.
struct CellRange {
    int first;
    int lim;
};
// Both ends are cut to 129, so an operand of 10 and 200 becomes 10 to 129. The ends are not
// swapped: when first is not below lim, the loops over the range do not run.
CellRange Cells(BYTE first, BYTE lim)
{
    return {std::min<int>(first, KVWordTap::kMaxCells), std::min<int>(lim, KVWordTap::kMaxCells)};
}

// The answer comes from the paragraph being read, not from this row. With no current paragraph it
// is false, and the sprms that ask change no cells but still return their length.
bool RowEndParagraph()
{
    return g_pWordPap && g_pWordPap->fTtp;
}

} // namespace

// What makes the reset below a block copy rather than one call per record.
static_assert(std::is_trivially_copyable_v<KVWordBorder> && std::is_trivially_copyable_v<KVWordPaddedBorder> &&
              std::is_trivially_copyable_v<KVWordTc> && std::is_trivially_copyable_v<KVWordShading>);

// Built once, on the first call. It needs the FillTag constructor, because the default constructor
// copies from this very row and would enter the function again while the static is still being
// made.
const KVWordTap& KVWordTap::Defaults()
{
    static const KVWordTap defaults{FillTag{}};
    return defaults;
}

void KVWordTap::SetDefaults()
{
    const KVWordTap& defaults = Defaults();
    // The whole assignment also copies m_cellsChanged, which is false in the default row, so the
    // next reset can take the short way.
    if (m_cellsChanged) {
        *this = defaults;
        return;
    }
    // The short way leaves the per-cell arrays alone. CopyRowValues does not cover itap, hence the
    // separate line after it.
    CopyRowValues(defaults);
    itap = defaults.itap;
}

// Fills the row that Defaults keeps. A new row value needs a line here and one in CopyRowValues,
// or the short reset would leave the old value standing.
void KVWordTap::FillDefaults()
{
    jc = 0;
    dxaGapHalf = 0;
    dyaRowHeight = 0;
    fCantSplit = 0;
    fTableHeader = 0;
    reserved0C = 0;
    fBiDi = 0;
    itcMac = 0;
    std::fill(std::begin(rgdxaCenter), std::end(rgdxaCenter), SHORT{0});
    std::fill(std::begin(rgdxaCenterAlt), std::end(rgdxaCenterAlt), SHORT{0});
    fShdNew = 0;
    fBrcNew = 0;
    dxaFromText = dyaFromText = dxaFromTextRight = dyaFromTextBottom = 0;
    dxaAbs = dyaAbs = 0;
    tpc = 0;
    tlp = KVWordTlp{};
    for (KVWordTc& tc : rgtc)
        tc.Init();
    for (KVWordShading& shading : rgshd)
        shading = KVWordShading();
    for (KVWordPaddedBorder& border : rgbrcTable)
        border = KVWordPaddedBorder();
    for (auto& cell : rgbrcCell)
        for (KVWordPaddedBorder& border : cell)
            border = KVWordPaddedBorder();
    // Zero is a colour, black, so it cannot stand for none.
    for (auto& set : exportColours)
        std::fill(std::begin(set), std::end(set), LONG{-1});
    itap = 0;
}

// Unlike an assignment, this leaves itap and exportColours as they are. If only this row's cells
// were changed, the arrays are still copied, because its old cells must give way to the other
// row's default ones.
void KVWordTap::CopyFrom(const KVWordTap& other)
{
    if (&other == this)
        return;
    CopyRowValues(other);
    // Two rows whose cells are both a new row's have nothing there to copy (a text box's story
    // keeps and restores the reader's place, row included, outside tables too).
    if (!m_cellsChanged && !other.m_cellsChanged)
        return;
    std::copy(std::begin(other.rgtc), std::end(other.rgtc), rgtc);
    std::copy(std::begin(other.rgshd), std::end(other.rgshd), rgshd);
    std::copy(std::begin(other.rgbrcTable), std::end(other.rgbrcTable), rgbrcTable);
    for (int i = 0; i < kMaxCells; ++i)
        std::copy(std::begin(other.rgbrcCell[i]), std::end(other.rgbrcCell[i]), rgbrcCell[i]);
    // Raised even when the arrays just received are a new row's. A needless flag costs one full
    // copy at the next reset, but a lowered one over changed cells would let them survive it.
    m_cellsChanged = true;
}

// The boundary arrays are copied whole, not just up to itcMac, so nothing of a longer former row
// stays behind the new last boundary.
void KVWordTap::CopyRowValues(const KVWordTap& other)
{
    jc = other.jc;
    dxaGapHalf = other.dxaGapHalf;
    dyaRowHeight = other.dyaRowHeight;
    fCantSplit = other.fCantSplit;
    fTableHeader = other.fTableHeader;
    reserved0C = other.reserved0C;
    fBiDi = other.fBiDi;
    itcMac = other.itcMac;
    std::copy(std::begin(other.rgdxaCenter), std::end(other.rgdxaCenter), rgdxaCenter);
    std::copy(std::begin(other.rgdxaCenterAlt), std::end(other.rgdxaCenterAlt), rgdxaCenterAlt);
    fShdNew = other.fShdNew;
    fBrcNew = other.fBrcNew;
    dxaFromText = other.dxaFromText;
    dyaFromText = other.dyaFromText;
    dxaFromTextRight = other.dxaFromTextRight;
    dyaFromTextBottom = other.dyaFromTextBottom;
    dxaAbs = other.dxaAbs;
    dyaAbs = other.dyaAbs;
    tpc = other.tpc;
    tlp = other.tlp;
}

WORD KVWordTap::PaddingDefault(Side side) const
{
    return rgbrcTable[kDefaultPaddingSlot[side]].padding;
}

// The table borders are among the arrays that the short reset skips, so this setter must raise the
// flag although it touches no cell.
void KVWordTap::SetPaddingDefault(Side side, WORD value)
{
    m_cellsChanged = true;
    rgbrcTable[kDefaultPaddingSlot[side]].padding = value;
}

WORD KVWordTap::Padding(int cell, Side side) const
{
    if (cell < 0 || cell >= kMaxCells)
        return 0;
    return rgbrcCell[cell][kCellPaddingSlot[side]].padding;
}

void KVWordTap::SetPadding(int cell, Side side, WORD value)
{
    m_cellsChanged = true;
    if (cell >= 0 && cell < kMaxCells)
        rgbrcCell[cell][kCellPaddingSlot[side]].padding = value;
}

int KVWordTap::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    int length = 0;
    SprmOperand op;
    if (!TakeSprmOperand(sprm, wordsprm::kTable, data, offset, size, length, op))
        return length;
    // Raised for every accepted sprm, even one that sets only jc, so a new case below need not
    // think of it.
    m_cellsChanged = true;
    const LONG value = op.Value();
    // With a fixed-size operand this is just its first byte; the cases that use it as a count are
    // those whose operand starts with a length.
    const BYTE cb = op.U8(0); // the length byte of a variable operand

    switch (SprmIspmd(sprm)) {
    case 0x00:
        jc = op.U8(0);
        break;
    case 0x01:
        rgdxaCenter[0] = op.I16(0);
        break;
    case 0x02:
        dxaGapHalf = value;
        break;
    case 0x03:
        fCantSplit = op.U8(0);
        break;
    case 0x04:
        fTableHeader = op.U8(0);
        break;
    case 0x05: { // sprmTTableBorders80
        // The records start behind the length byte, 4 bytes each: a cb of 24 gives six borders,
        // the last at 1 + 4 * 5 = 21. A longer operand is cut to the six there are.
        const int count = std::min(cb / 4, kTableBorders);
        for (int i = 0; i < count; ++i)
            rgbrcTable[i].Parse(op.p, op.length, 1 + 4 * static_cast<size_t>(i));
        break;
    }
    case 0x07:
        dyaRowHeight = value;
        break;
    case 0x08:
        DefineTable(op.p, op.length);
        break;
    case 0x09: { // sprmTDefTableShd80
        const int count = std::min(cb / 2, kMaxCells);
        for (int i = 0; i < count; ++i)
            rgshd[i].ParseShd80(op.p, op.length, 1 + 2 * static_cast<size_t>(i));
        break;
    }
    case 0x0A:
        tlp.itl = op.U16(0);
        {
            // One bit for each part, from the lowest up: 0x0025 sets fBorders, fFont and fHdrRows
            // and clears the rest.
            const WORD flags = op.U16(2);
            tlp.fBorders = flags & 1;
            tlp.fShading = (flags >> 1) & 1;
            tlp.fFont = (flags >> 2) & 1;
            tlp.fColor = (flags >> 3) & 1;
            tlp.fBestFit = (flags >> 4) & 1;
            tlp.fHdrRows = (flags >> 5) & 1;
            tlp.fLastRow = (flags >> 6) & 1;
            tlp.fHdrCols = (flags >> 7) & 1;
            tlp.fLastCol = (flags >> 8) & 1;
        }
        break;
    case 0x0B:
        fBiDi = static_cast<WORD>(value);
        break;
    case 0x0C:
        reserved0C = op.U32(0);
        break;
    case 0x0D:
        tpc = op.U8(0);
        break;
    case 0x0E:
        dxaAbs = value;
        break;
    case 0x0F:
        dyaAbs = value;
        break;
    case 0x10:
        dxaFromText = value;
        break;
    case 0x11:
        dyaFromText = value;
        break;
    case 0x12: { // sprmTDefTableShd
        // Only whole records count: a cb of 35 gives three shadings of 10 bytes and ignores the
        // last 5.
        const int count = std::min(cb / 10, kMaxCells);
        for (int i = 0; i < count; ++i)
            rgshd[i].ParseShd(op.p, op.length, 1 + 10 * static_cast<size_t>(i));
        fShdNew = 1;
        break;
    }
    case 0x13: { // sprmTTableBorders: colour, width and type of each
        const int count = std::min(cb / 8, kTableBorders);
        for (int i = 0; i < count; ++i) {
            const size_t at = 1 + 8 * static_cast<size_t>(i);
            rgbrcTable[i].colour = op.U32(at);
            rgbrcTable[i].width = op.U8(at + 4);
            rgbrcTable[i].type = op.U8(at + 5);
        }
        fBrcNew = 1;
        break;
    }
    case 0x1A:
    case 0x1B:
    case 0x1C:
    case 0x1D: { // sprmTBrcTopCV .. sprmTBrcRightCV: one colour per cell
        const int count = std::min(cb / 4, kMaxCells);
        for (int i = 0; i < count; ++i) {
            KVWordTc& tc = rgtc[i];
            // The order follows the sprm numbers, so 0x1A picks the top border and 0x1D the right
            // one. Only the colour changes; width and type stay as the descriptor had them.
            KVWordBorder* sides[4] = {&tc.brcTop, &tc.brcLeft, &tc.brcBottom, &tc.brcRight};
            sides[SprmIspmd(sprm) - 0x1A]->colour = op.U32(1 + 4 * static_cast<size_t>(i));
        }
        break;
    }
    case 0x1E:
        dxaFromTextRight = value;
        break;
    case 0x1F:
        dyaFromTextBottom = value;
        break;
    case 0x20: { // sprmTSetBrc80: cells, side mask, one BRC80
        const CellRange cells = Cells(op.U8(1), op.U8(2));
        // Bit n stands for side n, so a mask of 0x05 sets the top and bottom borders of each cell
        // in the range.
        const BYTE mask = op.U8(3);
        for (int i = cells.first; i < cells.lim; ++i)
            for (int side = 0; side < 4; ++side)
                if (mask & (1 << side))
                    rgbrcCell[i][side].Parse(op.p, op.length, 4);
        break;
    }
    case 0x2F: { // sprmTSetBrc: cells, side mask, one 8-byte BRC (colour, width, type)
        // Word 2000 writers give cell borders their colours here; a colour that would read as a
        // colour index (at most 16, all of them near black) is kept as automatic black.
        const CellRange cells = Cells(op.U8(1), op.U8(2));
        const BYTE mask = op.U8(3);
        const DWORD cv = op.U32(4);
        // A cv of 0x000000FF passes unchanged, while 0x00000006 and 0xFF000000 both become 0.
        const DWORD colour = (cv & 0xFF000000) || cv <= 16 ? 0 : cv;
        for (int i = cells.first; i < cells.lim; ++i) {
            for (int side = 0; side < 4; ++side) {
                if (!(mask & (1 << side)))
                    continue;
                KVWordBorder& b = rgbrcCell[i][side];
                b.colour = colour;
                b.width = op.U8(8);
                b.type = op.U8(9);
            }
        }
        break;
    }
    case 0x21: // sprmTInsert
        if (RowEndParagraph() && itcMac > 0)
            InsertCells(op.U8(0), op.U8(1), op.I16(2));
        break;
    case 0x23: { // sprmTDxaCol
        const int first = op.U8(0);
        const int lim = op.U8(1);
        // Both operands are boundary indexes, not cells. A full row of 129 cells has 130
        // boundaries, so index 129 itself is allowed.
        if (RowEndParagraph() && itcMac > 0 && first <= kMaxCells && lim <= kMaxCells)
            rgdxaCenter[lim] = static_cast<SHORT>(rgdxaCenter[first] + op.I16(2));
        break;
    }
    case 0x27: { // sprmTSetShd80
        const CellRange cells = Cells(op.U8(0), op.U8(1));
        for (int i = cells.first; i < cells.lim; ++i)
            rgshd[i].ParseShd80(op.p, op.length, 2);
        break;
    }
    case 0x32:
    case 0x34: { // sprmTCellPadding, sprmTCellPaddingDefault
        const CellRange cells = Cells(op.U8(1), op.U8(2));
        const BYTE mask = op.U8(3);
        const WORD padding = op.U16(5);
        for (int side = 0; side < 4; ++side) {
            if (!(mask & (1 << side)))
                continue;
            // For the default padding the cell range plays no part; only the mask and the value
            // count.
            if (SprmIspmd(sprm) == 0x34) {
                SetPaddingDefault(static_cast<Side>(side), padding);
                continue;
            }
            for (int i = cells.first; i < cells.lim; ++i)
                SetPadding(i, static_cast<Side>(side), padding);
        }
        break;
    }
    default:
        break; // sprmTDefTable10 and the rest: skipped by their size
    }
    return length;
}

void KVWordTap::DefineTable(const BYTE* operand, size_t length)
{
    // The 16-bit cb, the cell count, its boundaries, then one TC80 per cell as far as there are.
    const SprmOperand op{operand, length};
    const int cb = op.U16(0);
    const int cells = std::min<int>(op.U8(2), kMaxCells);
    itcMac = static_cast<WORD>(cells);
    for (int i = 0; i <= cells; ++i)
        rgdxaCenter[i] = op.I16(3 + 2 * static_cast<size_t>(i));
    // Reckoned from the count in the operand, not the clamped one, because the boundaries of
    // surplus cells still lie before the descriptors. With 3 cells the boundaries take 8 bytes, so
    // the descriptors start at 3 + 8 = 11.
    const int tcBytes = cb - 2 * (op.U8(2) + 1);
    const int tcCount =
        std::min(tcBytes > 0 ? tcBytes / static_cast<int>(KVWordTc::kSize) : 0, kMaxCells);
    const size_t tcStart = 3 + 2 * (static_cast<size_t>(op.U8(2)) + 1);
    for (int i = 0; i < tcCount; ++i)
        if (!rgtc[i].Parse(operand, length, tcStart + KVWordTc::kSize * static_cast<size_t>(i)))
            break;
}

// The row never grows past 129 cells: with itcMac at 127 and a ctc of 5, only 2 are added. A
// position past the end is drawn back to itcMac.
void KVWordTap::InsertCells(BYTE itcInsert, BYTE ctc, SHORT dxaCol)
{
    const int at = std::min<int>(itcInsert, itcMac);
    const int added = std::min<int>(ctc, kMaxCells - itcMac);
    if (added <= 0)
        return;
    // Goes from the closing boundary down, so that none is overwritten before it has moved. With
    // itcMac 3, at 1 and 2 added, boundaries 3, 2 and 1 go to 5, 4 and 3.
    for (int i = itcMac; i >= at; --i)
        rgdxaCenter[i + added] = rgdxaCenter[i];
    for (int i = at; i < at + added; ++i)
        rgdxaCenter[i] = dxaCol;
    itcMac = static_cast<WORD>(itcMac + added);
}
