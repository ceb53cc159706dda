/*
 * Reads and writes the table of an older document and looks up its cells by row and column. After
 * the header each cell's records are followed at once by that cell's frame, and the two go into
 * separate row-major lists that share one index. The header's counts drive the reading, but the
 * lookups also check the length of the lists, since a load that throws leaves fewer cells than
 * announced.
 */
#include "legacy/KVLegacyTable.h"

#include "docmodel/KVRecordScope.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

void KVLegacyTableCell::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!record)
            AfxThrowUserException();
        record->Store(ar);
        if (record->BodyIfAny()[128] != 0) {
            if (!text)
                AfxThrowUserException();
            text->Store(ar);
        }
        // The count goes out inside the cell record, already stored above, so whoever adds or
        // removes sub-records must update the u32 at 132 as well.
        if (LoadU32(record->BodyIfAny() + 132) != subRecords.size())
            AfxThrowUserException();
        for (const auto& sub : subRecords)
            sub->Store(ar);
        return;
    }
    record = ReadLegacyHolder(ar, 0x11011901, kRecordSize);
    if (record->BodyIfAny()[128] != 0)
        text = ReadLegacyHolder(ar, 0x11011902, kTextSize);
    // Read one by one: a count the file does not back ends at its last record.
    const DWORD count = LoadU32(record->BodyIfAny() + 132);
    for (DWORD i = 0; i < count; ++i)
        subRecords.push_back(ReadLegacyHolder(ar, 0x11011903, 12));
}

KVLegacyTable::KVLegacyTable(int depth) : m_depth(depth) {}
KVLegacyTable::~KVLegacyTable() = default;

LONG KVLegacyTable::Rows() const { return Header() ? static_cast<LONG>(LoadU32(Header() + 36)) : 0; }
LONG KVLegacyTable::Columns() const { return Header() ? static_cast<LONG>(LoadU32(Header() + 40)) : 0; }
bool KVLegacyTable::IsVoid() const { return Rows() < 0 || Columns() < 0; }

const KVLegacyTableCell* KVLegacyTable::CellAt(LONG row, LONG column) const
{
    // The column needs its own test: in a table of 2 rows and 3 columns, row 0, column 3 would
    // give index 3, the first cell of row 1. A row too far down is caught by the index test.
    if (row < 0 || column < 0 || column >= Columns())
        return nullptr;
    const uint64_t index = uint64_t(row) * uint64_t(Columns()) + uint64_t(column);
    return index < m_cells.size() ? m_cells[index].get() : nullptr;
}

const KVLegacyFrame* KVLegacyTable::FrameAt(LONG row, LONG column) const
{
    if (row < 0 || column < 0 || column >= Columns())
        return nullptr;
    const uint64_t index = uint64_t(row) * uint64_t(Columns()) + uint64_t(column);
    return index < m_cellFrames.size() ? m_cellFrames[index].get() : nullptr;
}

void KVLegacyTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!m_header)
            AfxThrowUserException();
        m_header->Store(ar);
        if (m_cells.size() != m_cellFrames.size())
            AfxThrowUserException();
        for (size_t i = 0; i < m_cells.size(); ++i) {
            if (!m_cells[i] || !m_cellFrames[i])
                AfxThrowUserException();
            m_cells[i]->Serialize(ar);
            m_cellFrames[i]->Store(ar);
        }
        return;
    }
    m_cells.clear();
    m_cellFrames.clear();
    m_header = ReadLegacyHolder(ar, kHeaderTag, kHeaderSize);
    // Leaving here also keeps negative counts out of the unsigned product below, where -1 would
    // become a huge number.
    if (IsVoid())
        return;
    // Every cell takes records of its own, so a count the file does not back ends at its end.
    const uint64_t cells = uint64_t(Rows()) * uint64_t(Columns());
    for (uint64_t i = 0; i < cells; ++i) {
        auto cell = std::make_unique<KVLegacyTableCell>();
        cell->Serialize(ar);
        // The cell is kept before its frame is read. If that read throws, CellAt still finds the
        // cell while FrameAt gives null for it.
        m_cells.push_back(std::move(cell));
        m_cellFrames.push_back(KVLegacyFrame::Read(ar, m_depth));
    }
}
