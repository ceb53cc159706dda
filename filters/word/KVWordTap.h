#pragma once
// The table-row properties (TAP) of one Word table row: cell boundaries, cell descriptors,
// borders, shading, padding and positioning. A row holds at most 129 cells.
#include "filters/word/KVWordBorder.h"
#include "filters/word/KVWordShading.h"
#include "platform/base/Types.h"

// A border of a table or a cell together with one padding value (see KVWordTap for which).
class KVWordPaddedBorder : public KVWordBorder {
public:
    WORD padding = 0;
};

// The table look (TLP): a predefined table format and the parts it applies to.
struct KVWordTlp {
    WORD itl = 0;
    WORD fBorders = 0, fShading = 0, fFont = 0, fColor = 0, fBestFit = 0;
    WORD fHdrRows = 0, fLastRow = 0, fHdrCols = 0, fLastCol = 0;
};

class KVWordTap {
public:
    static constexpr int kMaxCells = 129;
    static constexpr int kTableBorders = 6;
    static constexpr int kExportColourSets = 6;
    // Sides as the sprms name them in their masks (bit 0 top ... bit 3 right), and the order of
    // each cell's four borders.
    enum Side { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

    // A copy of one row filled field by field once: every table row and every kept reading
    // place makes one.
    KVWordTap() { *this = Defaults(); }
    virtual ~KVWordTap() = default;

    // Every field as a new row has it, copied from one row made once. The reader sets the
    // defaults for every paragraph, and a paragraph outside a table changes none of the per-cell
    // arrays (rgtc to exportColours, nine tenths of the row's bytes): they are copied only when
    // ApplySprm, CopyFrom or a padding setter may have changed them since the last reset. Code
    // that writes those arrays directly does so on a row of its own that it never resets or
    // copies another row over.
    void SetDefaults();
    // Every field but the export colours and the export depth; the per-cell arrays only when
    // either row's may differ from a new row's.
    void CopyFrom(const KVWordTap& other);
    // Applies one table sprm whose operand starts at data + offset; returns the operand size,
    // 0 for a sprm of another group. An operand that does not lie inside the size bytes of data
    // changes nothing; counts inside it are kept to the bytes and cells there are.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);

    // The default cell padding of a side; it is kept in the table borders, left, top, right and
    // bottom in that order.
    WORD PaddingDefault(Side side) const;
    void SetPaddingDefault(Side side, WORD value);
    // The padding of a side of one cell; it is kept in the cell's borders, right, bottom, left
    // and top in that order.
    WORD Padding(int cell, Side side) const;
    void SetPadding(int cell, Side side, WORD value);

    WORD jc = 0;
    LONG dxaGapHalf = 0;
    LONG dyaRowHeight = 0; // positive: at least; negative: exactly
    BYTE fCantSplit = 0;
    BYTE fTableHeader = 0;
    DWORD reserved0C = 0;
    WORD fBiDi = 0;
    WORD itcMac = 0; // number of cells
    SHORT rgdxaCenter[kMaxCells + 1] = {};
    SHORT rgdxaCenterAlt[kMaxCells + 1] = {}; // filled by the converter on export
    LONG fShdNew = 0;
    LONG fBrcNew = 0;
    LONG dxaFromText = 0, dyaFromText = 0, dxaFromTextRight = 0, dyaFromTextBottom = 0;
    LONG dxaAbs = 0, dyaAbs = 0;
    BYTE tpc = 0;
    KVWordTlp tlp;
    KVWordTc rgtc[kMaxCells];
    KVWordShading rgshd[kMaxCells];
    // Top, left, bottom, right, inside horizontal, inside vertical.
    KVWordPaddedBorder rgbrcTable[kTableBorders];
    KVWordPaddedBorder rgbrcCell[kMaxCells][4]; // by Side
    // Per-cell border colours prepared for export: left, top, right and bottom colours, then
    // the bottom-border and right-border colours; -1 none.
    LONG exportColours[kExportColourSets][kMaxCells] = {};
    BYTE itap = 0; // table depth prepared for export: 1 outer, 2 or more nested

private:
    struct FillTag {};
    explicit KVWordTap(FillTag) { FillDefaults(); }
    static const KVWordTap& Defaults();
    void FillDefaults();
    // The fields before the per-cell arrays, and the boundaries.
    void CopyRowValues(const KVWordTap& other);
    void DefineTable(const BYTE* operand, size_t length);
    void InsertCells(BYTE itcInsert, BYTE ctc, SHORT dxaCol);

    bool m_cellsChanged = false; // the per-cell arrays may differ from a new row's
};
