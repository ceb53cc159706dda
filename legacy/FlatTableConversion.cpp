// A flat-file table as a table of the older model: its header, its cells with their borders in
// twips and width classes, and a frame per cell for the cell's text.
#include <algorithm>
#include <cstring>

#include "legacy/FlatConversion.h"
#include "legacy/FlatDrawingData.h"
#include "legacy/FlatRecordHelpers.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/KVLegacyTable.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

namespace {
using namespace flat_records;
constexpr DWORD kOutlineTag = 0x11010b01;


// Stored coordinates of cells and of the table header go through here, so they get the
// FlatCoordinate treatment before any conversion to twips.
LONG Coordinate(const BYTE* at) { return FlatCoordinate(GetI32(at)); }

// A flat line description (colour blue, green, red; style; width) as an older one.
void ConvertLine(BYTE* to16, const BYTE* from12)
{
    // The source holds blue, green, red; the target has red in its lowest byte. Source bytes 0x10,
    // 0x20, 0x30 become 0x00102030. The fourth source byte is not carried over.
    StoreU32(to16, from12[2] | (from12[1] << 8) | (from12[0] << 16));
    StoreU32(to16 + 4, LoadU32(from12 + 4));
    PutI32(to16 + 8, ClassifyLineWidth(GetI32(from12 + 8)));
    // The older line is one word longer than the flat one, 16 bytes against 12, and that last word
    // is fixed at 2.
    PutI32(to16 + 12, 2);
}

// The distances a plain or first merged cell's frame grows by, fixed for the run of the program.
struct CellGrowth {
    // 12 * 1440 / 300 is 57.6 and 4 * 1440 / 300 is 19.2; MulDiv rounds them to 58 and 19.
    LONG outer = MulDiv(12, 1440, 300);
    LONG inner = MulDiv(4, 1440, 300);
};
const CellGrowth& Growth()
{
    static const CellGrowth growth;
    return growth;
}
}  // namespace

// Answers the index of the first threshold that is not below the width: 5 gives class 4 (up to 6)
// and 12 gives class 7 (up to 22). Zero and negative widths are class 0, and anything above 56
// stays in class 10.
LONG ClassifyLineWidth(LONG width)
{
    static constexpr LONG kThresholds[11] = {0, 1, 2, 4, 6, 9, 11, 22, 34, 45, 56};
    if (width <= 0)
        return 0;
    for (LONG i = 1; i < 11; ++i)
        if (width <= kThresholds[i])
            return i;
    return 10;
}

// Converts the cell record alone. The background colour at offset 20 of the flat record has no
// place in it; ConvertFlatTable puts that colour into the brush of the cell's frame.
std::unique_ptr<KVLegacyTableCell> KVFlatConverter::ConvertFlatTableCell(const BYTE* flat)
{
    auto cell = std::make_unique<KVLegacyTableCell>();
    cell->record = std::make_unique<KVConvRecordHolder>(0x11011901, KVLegacyTableCell::kRecordSize);
    BYTE* to = cell->record->Body();
    const LONG top = Coordinate(flat), left = Coordinate(flat + 4);
    const LONG width = Coordinate(flat + 8), height = Coordinate(flat + 12);
    const LONG twipsTop = FlatDotsToTwips(top), twipsLeft = FlatDotsToTwips(left);
    PutI32(to, twipsTop);
    PutI32(to + 4, twipsLeft);
    // The far edges are converted, so that neighbouring cells keep meeting exactly.
    PutI32(to + 8, FlatDotsToTwips(left + width) - twipsLeft);
    PutI32(to + 12, FlatDotsToTwips(top + height) - twipsTop);
    ConvertLine(to + 20, flat + 24);
    PutI32(to + 36, GetI32(flat + 36));
    // Four 12-byte lines at 40 to 87 widen to 16-byte lines at 40 to 103, which is why the fields
    // after them move from 88 to 104.
    for (int i = 0; i < 4; ++i)
        ConvertLine(to + 40 + 16 * i, flat + 40 + 12 * i);
    std::memcpy(to + 104, flat + 88, 24);  // flags, span, continuation, the word at 100, extra rows and columns
    // Must follow the copy above, since it changes the copied span. ConvertFlatTable later reads
    // the span back from this record, and neither 1 nor 3 lets the frame grow there.
    if (GetI32(to + 108) == 1 && GetI32(to + 116) == 0)
        PutI32(to + 108, 3);
    return cell;
}

// Fills the header first, then makes a cell and a frame for each flat cell, row by row. Both are
// appended in the same pass, so equal positions in m_cells and m_cellFrames belong together.
void KVFlatConverter::ConvertFlatTable(KVLegacyTable& target, const KVFlatTable& table, const KVFlatPage* page)
{
    const BYTE* t = table.record.data();
    target.m_header = std::make_unique<KVConvRecordHolder>(KVLegacyTable::kHeaderTag, KVLegacyTable::kHeaderSize);
    BYTE* header = target.m_header->Body();
    std::memcpy(header, t + 4, 32);
    // Clearing the last copied byte makes a string in this 32-byte field end within it, even if
    // the source filled the field completely.
    header[31] = 0;
    const LONG number = GetI32(t + 36);
    PutI32(header + 32, number);
    auto& editor = m_legacy.m_attributes.m_tableEditor;
    if (!editor)
        editor = std::make_unique<KVConvRecordHolder>(0x15000000, 4);
    // The editor record is shared by the tables of the document and keeps the highest number met:
    // tables numbered 3, 7 and 5 leave 7.
    if (GetI32(editor->Body()) < number)
        PutI32(editor->Body(), number);
    PutI32(header + 36, table.Rows());
    PutI32(header + 40, table.Columns());
    for (int i = 0; i < 4; ++i)
        PutI32(header + 44 + 4 * i, FlatDotsToTwips(Coordinate(t + 48 + 4 * i)));
    StoreU32(header + 60, LoadU32(t + 64));
    StoreU32(header + 64, LoadU32(t + 72));

    target.m_cells.clear();
    target.m_cellFrames.clear();
    const CellGrowth& growth = Growth();
    for (const auto& row : table.rows) {
        for (const KVFlatTableCell& flatCell : row) {
            auto cell = ConvertFlatTableCell(flatCell.record.data());
            auto frame = ConvertObject(*flatCell.text, page, false, true);
            BYTE* record = frame->m_record->Body();
            // The steps below dereference the shape, its pen and its brush, so a frame that came
            // without one gets a default shape. The tag at 116 of the frame record is set to match
            // it.
            if (!frame->m_shape) {
                StoreU32(record + 116, kOutlineTag);
                auto shape = std::make_unique<KVOldTemplateRec>(kOutlineTag);
                shape->SetDefaults();
                shape->m_shape = std::make_unique<KVConvRecordHolder>(0x11010b00, 72);
                shape->m_shape->Body();
                frame->m_shape = std::move(shape);
            }
            KVOldTemplateRec& shape = *frame->m_shape;
            PutI32(shape.m_pen->Body(), 0);
            StoreU16(shape.m_pen->Body() + 12, 0);
            const BYTE* background = flatCell.record.data() + 20;
            BYTE* brush = shape.m_brush->Body();
            StoreU32(brush + 20, background[2] | (background[1] << 8) | (background[0] << 16));
            // White (255, 255, 255) is singled out: it clears the word at 28, while other colours
            // set byte 30 to 2. The colour itself is stored in both cases.
            if (background[0] == 255 && background[1] == 255 && background[2] == 255)
                StoreU16(brush + 28, 0);
            else
                brush[30] = 2;
            const LONG span = GetI32(cell->record->BodyIfAny() + 108);
            // The rectangle at 24 to 36 is left, top, right, bottom. Moving each side out by 58
            // makes a frame 1000 wide 1116 wide, and the four distances at 56 grow by the inner
            // amount.
            if (span == 0 || span == 2) {
                PutI32(record + 24, GetI32(record + 24) - growth.outer);
                PutI32(record + 28, GetI32(record + 28) - growth.outer);
                PutI32(record + 32, GetI32(record + 32) + growth.outer);
                PutI32(record + 36, GetI32(record + 36) + growth.outer);
                for (int i = 0; i < 4; ++i)
                    PutI32(record + 56 + 4 * i, GetI32(record + 56 + 4 * i) + growth.inner);
                // The object repeats the frame's size in coordinates that start at 0, so its
                // bounds and its corners, clockwise from the top left, are rewritten from the
                // rectangle just enlarged.
                if (shape.m_object) {
                    BYTE* object = shape.m_object->Body();
                    const LONG width = GetI32(record + 32) - GetI32(record + 24);
                    const LONG height = GetI32(record + 36) - GetI32(record + 28);
                    const LONG bounds[4] = {0, 0, width, height};
                    const LONG corners[8] = {0, 0, width, 0, width, height, 0, height};
                    for (int i = 0; i < 4; ++i)
                        PutI32(object + 4 + 4 * i, bounds[i]);
                    for (int i = 0; i < 8; ++i)
                        PutI32(object + 36 + 4 * i, corners[i]);
                }
            }
            target.m_cells.push_back(std::move(cell));
            target.m_cellFrames.push_back(std::move(frame));
        }
    }
}
