#pragma once
// The table of an older document: a header record, then for every row and column the cell's
// records (cell record, its two 256-byte texts when announced, its 12-byte sub-records) and the
// frame that holds the cell's text.
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "platform/base/CObject.h"

class CArchive;
class KVLegacyFrame;

struct KVLegacyTableCell {
    static constexpr DWORD kRecordSize = 136;
    static constexpr DWORD kTextSize = 512;

    // Loads or stores the cell record, its text block and its sub-records.
    void Serialize(CArchive& ar);
    const BYTE* Record() const { return record ? record->BodyIfAny() : nullptr; }

    std::unique_ptr<KVConvRecordHolder> record;  // 0x11011901, 136
    std::unique_ptr<KVConvRecordHolder> text;    // 0x11011902, 512; when byte 128 is 1
    std::vector<std::unique_ptr<KVConvRecordHolder>> subRecords;  // 0x11011903, 12 each
};

class KVLegacyTable : public CObject {
public:
    static constexpr DWORD kHeaderTag = 0x11011900;
    static constexpr DWORD kHeaderSize = 68;

    // depth: how deep the frame holding the table lies in groups and cells (cells may hold
    // tables again; deeper nesting than the frame lists allow is a damaged file).
    explicit KVLegacyTable(int depth = 0);
    ~KVLegacyTable() override;
    KVLegacyTable(const KVLegacyTable&) = delete;
    KVLegacyTable& operator=(const KVLegacyTable&) = delete;

    // Loading: the header, then (unless rows or columns are negative) every cell with its frame.
    // Storing: the same records; a table without its header is refused by the record writer.
    void Serialize(CArchive& ar) override;

    const BYTE* Header() const { return m_header ? m_header->BodyIfAny() : nullptr; }
    LONG Rows() const;
    LONG Columns() const;
    // True when the header holds a negative row or column count: such a table is dropped from
    // its frame list.
    bool IsVoid() const;
    // The cell at row, column (row-major), or null past the cells held.
    const KVLegacyTableCell* CellAt(LONG row, LONG column) const;
    const KVLegacyFrame* FrameAt(LONG row, LONG column) const;

    std::unique_ptr<KVConvRecordHolder> m_header;  // 0x11011900, 68
    std::vector<std::unique_ptr<KVLegacyTableCell>> m_cells;
    std::vector<std::unique_ptr<KVLegacyFrame>> m_cellFrames;

private:
    int m_depth;
};
