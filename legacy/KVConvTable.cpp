/*
 * Writes a table from the top down: the table record, then for each row its count record and its
 * cells, each cell followed by its announced parts and its frame. Add keeps the stored counts
 * equal to the vectors, so rows and cells must not be pushed into the vectors directly.
 */
#include "legacy/KVConvTable.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/Exceptions.h"

void InitCellDiagonalHalf(KVCellDiagonalHalf& half) { half = {0, 0x00FFFFFF, 1, 1, 2}; }

KVConvCellDiagonal::KVConvCellDiagonal()
{
    InitCellDiagonalHalf(first);
    InitCellDiagonalHalf(second);
}

void SerializeCellDiagonalRecord(const KVConvCellDiagonal& diagonal, CArchive& ar)
{
    std::vector<BYTE> body(44, 0);
    for (size_t i = 0; i < 5; ++i) {
        // The halves lie one after the other: for i = 1, first goes to byte 4 and second to byte
        // 24.
        StoreU32(body.data() + 4 * i, diagonal.first[i]);
        StoreU32(body.data() + 20 + 4 * i, diagonal.second[i]);
    }
    StoreU32(body.data() + 40, diagonal.kind);
    WriteRecordBytes(ar, 0x11011905, body);
}

void SerializeConvCellStringPair(const KVConvCellStringPair& pair, CArchive& ar)
{
    std::vector<BYTE> body(1024, 0);
    for (size_t i = 0; i < 256; ++i) {
        StoreU16(body.data() + 2 * i, pair.first[i]);
        StoreU16(body.data() + 512 + 2 * i, pair.second[i]);
    }
    WriteRecordBytes(ar, 0x11011902, body);
}

void KVConvTableCell::Serialize(CArchive& ar) const
{
    // Must come first: the record writer refuses a cell without a body, so the field reads below
    // have a block to read.
    m_record.Store(ar);
    const BYTE* record = m_record.BodyIfAny();
    if (LoadU32(record + 88) != 0) {
        if (!m_diagonal)
            AfxThrowUserException();
        SerializeCellDiagonalRecord(*m_diagonal, ar);
    }
    if (LoadU32(record + 92) != 0) {
        if (!m_texts)
            AfxThrowUserException();
        SerializeConvCellStringPair(*m_texts, ar);
    }
    // No field announces the frame, so every cell needs one.
    if (!m_frame)
        AfxThrowUserException();
    m_frame->SerializeBody(ar);
}

void KVConvTableRow::Add(std::unique_ptr<KVConvTableCell> cell)
{
    m_cells.push_back(std::move(cell));
    // Updated on each addition because Serialize writes the count before the cells.
    StoreU32(m_count.Body(), static_cast<DWORD>(m_cells.size()));
}

void KVConvTableRow::Serialize(CArchive& ar) const
{
    m_count.Store(ar);
    for (const auto& cell : m_cells)
        cell->Serialize(ar);
}

void KVConvTable::Add(std::unique_ptr<KVConvTableRow> row)
{
    m_rows.push_back(std::move(row));
    StoreU32(m_record.Body() + 12, static_cast<DWORD>(m_rows.size()));
}

void KVConvTable::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    for (const auto& row : m_rows)
        row->Serialize(ar);
}
