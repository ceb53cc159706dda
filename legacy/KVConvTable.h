#pragma once
// The converter's tables: the table record, its rows and their visible cells, each cell with its
// cell record, its diagonal lines and cell texts when the record announces them, and the frame
// that holds the cell's text.
#include <array>
#include <memory>
#include <vector>

#include "legacy/KVConvFrame.h"
#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"

class CArchive;

// One line description of a diagonal: colour, second colour, style, width, fourth word.
using KVCellDiagonalHalf = std::array<DWORD, 5>;
// {0, white, 1, 1, 2}.
void InitCellDiagonalHalf(KVCellDiagonalHalf& half);

struct KVConvCellDiagonal {
    KVConvCellDiagonal();
    KVCellDiagonalHalf first{};
    KVCellDiagonalHalf second{};
    DWORD kind = 0;
};

// Record 0x11011905: the eleven words of the diagonal object.
void SerializeCellDiagonalRecord(const KVConvCellDiagonal& diagonal, CArchive& ar);

// Two texts of up to 256 UTF-16 units.
struct KVConvCellStringPair {
    std::array<char16_t, 256> first{};
    std::array<char16_t, 256> second{};
};

// Record 0x11011902: the first half, then the second (1024 bytes).
void SerializeConvCellStringPair(const KVConvCellStringPair& pair, CArchive& ar);

class KVConvTableCell {
public:
    static constexpr DWORD kRecordSize = 96;

    KVConvTableCell() : m_record(0x11011901, kRecordSize) {}
    // The cell record, the diagonal (u32 at 88) and texts (u32 at 92) when announced, then the
    // cell frame. A missing part that the record announces raises the user exception.
    void Serialize(CArchive& ar) const;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvFrame> m_frame;
    std::unique_ptr<KVConvCellDiagonal> m_diagonal;
    std::unique_ptr<KVConvCellStringPair> m_texts;
};

class KVConvTableRow {
public:
    KVConvTableRow() : m_count(0x11011904, 4) { m_count.Body(); }
    // Record 0x11011904 with the cell count, then every cell.
    void Serialize(CArchive& ar) const;
    void Add(std::unique_ptr<KVConvTableCell> cell);

    KVConvRecordHolder m_count;
    std::vector<std::unique_ptr<KVConvTableCell>> m_cells;
};

class KVConvTable : public KVConvStorable {
public:
    KVConvTable() : m_record(0x11011900, 16) { m_record.Body(); }
    // Record 0x11011900 (u32 at 12: the row count), then every row.
    void Serialize(CArchive& ar) const override;
    void Add(std::unique_ptr<KVConvTableRow> row);
    DWORD Number() const { return LoadU32(m_record.BodyIfAny()); }

    KVConvRecordHolder m_record;
    std::vector<std::unique_ptr<KVConvTableRow>> m_rows;
};
