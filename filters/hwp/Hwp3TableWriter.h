#pragma once
// Writes a table frame as an HWP 3.0 box control of kind 0 (table): the box information, one
// cell record per cell, the paragraph list of every cell and an empty caption.
#include <array>
#include <vector>

#include "platform/base/Types.h"

class CTable;
class CTableCell;
class KVFrame;
class KVHwp3Writer;
struct KVBorderLineInfo;

class KVHwp3TableWriter {
public:
    // A cell's place and size in HWP units, relative to the table's frame.
    struct CellBox {
        LONG x = 0, y = 0, width = 0, height = 0;
    };

    KVHwp3TableWriter(KVHwp3Writer& writer, KVFrame* table, BYTE anchor);
    // Always 1.
    int Write();

    void BuildControl(std::vector<BYTE>& out) const;
    void BuildBoxInfo(BYTE info[84]) const;
    // The cells' boxes with the edges that lie 1 or 2 units apart made equal.
    std::vector<CellBox> BuildCellRecords() const;
    static void SnapEdges(std::vector<CellBox>& boxes);
    void BuildCellRecord(const CTableCell& cell, const CellBox& box, BYTE record[27]) const;
    static BYTE BorderKind(const KVBorderLineInfo& line);
    void CollectCells();
    void WriteCellLists();
    const std::vector<CTableCell*>& Cells() const { return m_cells; }

private:
    KVHwp3Writer& m_writer;
    KVFrame* m_frame;
    CTable* m_table;
    BYTE m_anchor;
    std::vector<CTableCell*> m_cells;
};
