// Storing and loading a table part: the table record, each row's record and cells, each cell's
// record, its optional diagonal and string-pair records and its frame.
#include <cstdint>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/PictureFrameServices.h"
#include "drawing/KVTemplate.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableRecords.h"

using namespace table_records;

namespace {
thread_local int g_loadNesting = 0;

[[noreturn]] void FailRead(UINT messageId)
{
    MessageBoxById(messageId, 0, 0);
    AfxThrowUserException();
}

// Reads one record with the expected tag (0 = any) and body size. A record that fails its check
// shows the message; a head that is not acceptable at all throws without one.
KVRecordPtr ReadTableRecord(CArchive& ar, DWORD tag, DWORD bodySize, UINT messageId)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = tag;
    record->bodySize = bodySize;
    if (ReadRecord(ar, record.get()) == 0) {
        record.reset();
        FailRead(messageId);
    }
    return record;
}

struct NestingScope {
    NestingScope()
    {
        if (g_loadNesting >= kMaxLoadNesting)
            FailRead(kTableReadError);
        ++g_loadNesting;
    }
    ~NestingScope() { --g_loadNesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

// A chain of rows being loaded; deleted with its cells unless it was handed over.
struct RowChain {
    CTableRow* first = nullptr;
    CTableRow* last = nullptr;
    ~RowChain()
    {
        while (first) {
            CTableRow* next = first->m_pNext;
            delete first;
            first = next;
        }
    }
    void Append(std::unique_ptr<CTableRow> row)
    {
        CTableRow* raw = row.release();
        raw->m_pPrev = last;
        raw->m_pNext = nullptr;
        if (last)
            last->m_pNext = raw;
        else
            first = raw;
        last = raw;
    }
    CTableRow* Release()
    {
        CTableRow* out = first;
        first = last = nullptr;
        return out;
    }
};

void StoreDiagonalsBody(ByteWriter& w, const KVCellDiagonalInfo& diagonals)
{
    diagonals.reverse.Store(w);
    diagonals.forward.Store(w);
    w.I32(diagonals.kind);
}

// Stands in for the frame of a cell that has none, so that the stored table can still be read;
// such a cell comes back without width and is dropped by the repair.
void StoreEmptyCellFrame(CArchive& ar)
{
    KVFrame placeholder;
    placeholder.m_kind = frame_kind::kCellText;
    placeholder.Serialize(ar);
}

// The frame a cell record is followed by: a picture frame when its flag word says so, else a
// plain frame; either reads its body from the record just read.
std::unique_ptr<KVFrame> LoadCellFrame(CArchive& ar)
{
    KVRecordPtr record = ReadTableRecord(ar, 0, kCellFrameSize, kCellReadError);
    const DWORD flagWord = LoadU32(record->body + 112);
    const bool picture = (flagWord & KVFrame::kImageFrameBit) != 0;
    std::unique_ptr<KVFrame> frame;
    if (picture) {
        if (PictureFrameServices().create)
            frame.reset(PictureFrameServices().create());
        if (!frame)
            FailRead(kCellReadError);
    } else {
        frame = std::make_unique<KVFrame>();
    }
    frame->SerializeBody(ar, record.get());
    if (picture && PictureFrameServices().setImageStack)
        PictureFrameServices().setImageStack(frame.get(), nullptr, ar);
    if (frame->m_pOutlineShape)
        ResetOutlineShapeType(frame->m_pOutlineShape);
    return frame;
}
}  // namespace

void SerializeCellDiagonals(KVCellDiagonalInfo* diagonals, CArchive& ar)
{
    if (!diagonals)
        return;
    if (ar.IsStoring()) {
        ByteWriter w;
        StoreDiagonalsBody(w, *diagonals);
        WriteRecordBytes(ar, kDiagonalsTag, w.Data());
        return;
    }
    KVRecordPtr record = ReadTableRecord(ar, kDiagonalsTag, kDiagonalsSize, kCellReadError);
    ByteReader r = RecordBody(*record, kDiagonalsSize);
    KVCellDiagonalInfo loaded;
    loaded.reverse = KVBorderLineInfo::Load(r);
    loaded.forward = KVBorderLineInfo::Load(r);
    loaded.kind = r.I32();
    *diagonals = loaded;
}

void CTableCell::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(m_minHeight);
        w.U16(m_flags);
        w.U16(0);
        BYTE borders[KVCellBorders::kRawSize];
        m_borders.GetRaw(borders);
        w.Bytes(borders, sizeof borders);
        w.I32(m_pDiagonals ? 1 : 0);
        w.I32(m_pStringPair ? 1 : 0);
        WriteRecordBytes(ar, kCellTag, w.Data());
        if (m_pDiagonals)
            SerializeCellDiagonals(m_pDiagonals, ar);
        if (m_pStringPair)
            SerializeCellStringPair(m_pStringPair, ar);
        if (m_pFrame)
            m_pFrame->Serialize(ar);
        else
            StoreEmptyCellFrame(ar);
        return;
    }

    // Everything is read into locals first; the cell changes only when the whole cell was read.
    KVRecordPtr record = ReadTableRecord(ar, kCellTag, kCellSize, kCellReadError);
    ByteReader r = RecordBody(*record, kCellSize);
    const LONG minHeight = r.I32();
    const WORD flags = r.U16();
    KVCellBorders borders;
    borders.SetFromRaw(record->body + 8, KVCellBorders::kRawSize);
    r.Seek(88);
    const bool hasDiagonals = r.U32() != 0;
    const bool hasStringPair = r.U32() != 0;
    record.reset();

    std::unique_ptr<KVCellDiagonalInfo> diagonals;
    if (hasDiagonals) {
        diagonals = std::make_unique<KVCellDiagonalInfo>();
        InitCellDiagonals(diagonals.get());
        SerializeCellDiagonals(diagonals.get(), ar);
    }
    std::unique_ptr<KVCellStringPair> pair;
    if (hasStringPair) {
        pair = std::make_unique<KVCellStringPair>();
        SerializeCellStringPair(pair.get(), ar);
    }
    std::unique_ptr<KVFrame> frame = LoadCellFrame(ar);

    m_minHeight = minHeight;
    m_flags = flags;
    m_borders = borders;
    delete m_pDiagonals;
    m_pDiagonals = diagonals.release();
    delete m_pStringPair;
    m_pStringPair = pair.release();
    delete m_pFrame;
    m_pFrame = frame.release();
    m_pFrame->m_pCell = this;

    // A piece without chain id starts a chain of its own; a later piece must not keep the number
    // of the frame that chain is named after.
    if (IsSplitPiece() && m_pFrame->m_linkId == 0) {
        m_pFrame->m_linkId = m_pFrame->m_frameNumber;
        if (GetPieceState() != cell_piece::kFirst)
            if (auto* document = dynamic_cast<CKivDoc*>(ar.m_pDocument))
                m_pFrame->m_frameNumber = document->NextFrameNumber();
    }
}

void SerializeCellRows(CTableRow* row, CArchive& ar)
{
    if (!row)
        return;
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(row->GetCellCount());
        WriteRecordBytes(ar, kRowTag, w.Data());
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            cell->Serialize(ar);
        return;
    }

    KVRecordPtr record = ReadTableRecord(ar, kRowTag, kRowSize, kCellReadError);
    const DWORD count = RecordBody(*record, kRowSize).U32();
    record.reset();
    // The count is not trusted ahead: every cell takes records of its own, so a count the stream
    // cannot hold ends at the first record that is not there.
    if (count > kMaxPartCells)
        FailRead(kCellReadError);
    CTableCell* last = row->GetLastCell();
    for (DWORD i = 0; i < count; ++i) {
        auto cell = std::make_unique<CTableCell>(row);
        cell->Serialize(ar);
        CTableCell* raw = cell.release();
        if (last)
            last->InsertAfter(raw);
        else
            row->SetFirstCell(raw);
        last = raw;
    }
}

void CTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(m_tableId);
        w.I32(m_titleRowCount);
        w.U32(m_flags);
        w.I32(GetRowCount());
        WriteRecordBytes(ar, kTableTag, w.Data());
        for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
            SerializeCellRows(row, ar);
        return;
    }

    NestingScope nesting;
    KVRecordPtr record = ReadTableRecord(ar, kTableTag, kTableSize, kTableReadError);
    ByteReader r = RecordBody(*record, kTableSize);
    const LONG tableId = r.I32();
    const LONG titleRows = r.I32();
    const DWORD flags = r.U32();
    const DWORD rowCount = r.U32();
    record.reset();

    if (rowCount > kMaxPartRows)
        FailRead(kTableReadError);
    RowChain rows;
    uint64_t cells = 0;
    for (DWORD i = 0; i < rowCount; ++i) {
        auto row = std::make_unique<CTableRow>();
        row->m_pTable = this;
        SerializeCellRows(row.get(), ar);
        cells += static_cast<uint64_t>(row->GetCellCount());
        rows.Append(std::move(row));
        if (cells > kMaxPartCells)
            FailRead(kTableReadError);
    }

    CTableRow* old = m_pFirstRow;
    m_pFirstRow = nullptr;
    while (old) {
        CTableRow* next = old->m_pNext;
        delete old;
        old = next;
    }
    m_tableId = tableId;
    m_titleRowCount = titleRows;
    m_flags = flags;
    SetFirstRow(rows.Release());
    RepairAfterLoad();
}
