#pragma once
// The page definition: the four margins and the body's column layout, a grid of up to six column
// blocks of up to eight columns each, with the separator lines between them. A plain value of
// 516 stored bytes; body text frames, column lines and note areas are derived from it.
#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

class KVFrame;
class KVPaperSize;

inline constexpr int kMaxColumnBlocks = 6;
inline constexpr int kMaxBlockColumns = 8;
inline constexpr int kMaxColumns = kMaxColumnBlocks * kMaxBlockColumns;

struct KVPageDef {
    static constexpr DWORD kStoredSize = 516;
    static constexpr DWORD kOlderStoredSize = 300;

    WORD topMargin = 0;
    WORD bottomMargin = 0;
    WORD leftMargin = 0;
    WORD rightMargin = 0;
    BYTE columnCount[kMaxColumnBlocks] = {};  // the block list ends at the first 0
    BYTE vertical = 0;  // 1: blocks run right to left, columns top to bottom
    BYTE reserved15 = 0;
    LONG blockExtent[kMaxColumnBlocks] = {};
    LONG blockGap[kMaxColumnBlocks] = {};
    LONG columnExtent[kMaxColumns] = {};  // index block * 8 + column
    LONG columnGap[kMaxColumns] = {};
    BYTE columnOrder[kMaxColumns] = {};  // 1-based place of the column in the text flow
    BYTE columnLineStyle = 1;
    BYTE blockLineStyle = 1;
    WORD reserved498 = 0;
    LONG columnLineWidth = 0;
    LONG blockLineWidth = 0;
    LONG columnLineColor = 0;
    LONG blockLineColor = 0;

    KVPageDef() { SetDefault(); }
    // Every byte zero, for readers that fill all fields.
    struct NoDefaults {};
    explicit KVPageDef(NoDefaults) : columnLineStyle(0), blockLineStyle(0) {}

    // Clears everything, then margins of 25 mm (top, bottom) and 20 mm (sides) and one column
    // filling the default paper.
    void SetDefault();

    // 0 left, 1 right, 7 top, 8 bottom; 0 for anything else.
    int GetMargin(int which) const;
    // Stores the margins and fits block 0 and its first column to the paper.
    void SetMargins(const KVPaperSize* paper, int left, int top, int right, int bottom);

    // The number of leading blocks with columns.
    int GetBlockCount() const;
    // The column count of a block, never above 8 whatever was stored.
    int GetColumnCount(int block) const;

    // The rectangle of every column at block * 8 + column; unused entries are left alone.
    void GetColumnRects(RECT rects[kMaxColumns], int paperWidth) const;
    void MapColumnRects(RECT rects[kMaxColumns], int dx, int dy, float xFactor, float yFactor) const;
    // The first column whose rectangle holds the point (edges included).
    BOOL FindColumnAtPoint(POINT point, int paperWidth, int& block, int& column) const;
    // The column that holds the centre of the frame, on the frame's page and its paper.
    BOOL FindColumnAt(const KVFrame* frame, int& block, int& column) const;

    BOOL GetBlockSeparator(int block, SIZE pageSize, POINT& start, POINT& end) const;
    BOOL GetColumnSeparator(int block, int column, SIZE pageSize, POINT& start, POINT& end) const;

    // Running numbers 1, 2, 3 ... in block and column order.
    void NumberColumns();
    // Moves a column to an earlier place in the text flow; false for a later place.
    BOOL SetColumnNumber(int block, int column, int newNumber);

    void ClearBlocksFrom(int block);
    void SplitBlockColumns(int block, int count, int available, int gap, BOOL keep);
    void SetBlockCount(const RECT& page, int count, int gap);
    // block is 1-based; 0 handles every block.
    void SetColumnCount(const RECT& page, int block, int count, int gap);
    // mode 0 everything, 1 what spans the width, 2 what spans the height; a negative gap keeps
    // the stored one.
    void RecalcColumns(int mode, const RECT& page, int blockGap, int columnGap);
    void RecalcColumnsVertical(int mode, const RECT& page, int blockGap, int columnGap);
    // Block 0 takes the layout of the last block and spans all of them.
    void MergeBlocks();

    void ToTwips();
    void ToMillimetres();

    // Field by field, exactly kStoredSize bytes.
    void Store(ByteWriter& w) const;
    // r holds at least kStoredSize bytes.
    static KVPageDef Load(ByteReader& r);
    // The older layout with 16-bit lengths; r holds at least kOlderStoredSize bytes.
    static void ConvertFrom300(KVPageDef& destination, ByteReader& r);
    // True when no column count exceeds what the arrays hold.
    bool HasValidColumnCounts() const;

    bool operator==(const KVPageDef&) const = default;

private:
    void ShareBlocks(int count, int extent, int gap);
    void RecalcBlocksAndColumns(int mode, const RECT& page, int blockGap, int columnGap,
                                bool vertical);
};

// n parts sharing extent with gap between them: the first (extent - gaps) mod n parts are one
// larger. Writes n sizes.
void ShareExtent(int extent, int count, int gap, LONG* parts);
