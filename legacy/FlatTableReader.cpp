/*
 * Reads a table of the flat file into its object: the fixed table record, then row by row each
 * cell's record, its extension if it has one, and the object holding its text, read one level
 * deeper.
 */
#include "legacy/KVFlatDoc.h"
#include "platform/base/Exceptions.h"

void ReadFlatTable(KVFlatDoc& doc, KVFlatPage* page, KVFlatObject& object, int depth)
{
    // Bounds the nesting before anything is read or allocated for this level.
    if (depth >= flat::kMaxDepth)
        AfxThrowUserException();
    auto table = std::make_unique<KVFlatTable>();
    doc.m_file.ReadExactly(table->record.data(), static_cast<UINT>(table->record.size()));
    const LONG rows = table->Rows();
    const LONG columns = table->Columns();
    // Rows without columns hold nothing to read; they are not made at all.
    for (LONG row = 0; row < rows && columns > 0; ++row) {
        std::vector<KVFlatTableCell> cells;
        for (LONG column = 0; column < columns; ++column) {
            KVFlatTableCell cell;
            doc.m_file.ReadExactly(cell.record.data(), static_cast<UINT>(cell.record.size()));
            // The word at 128 only announces an extension; any non-zero value is replaced by 1
            // once the extension is in memory.
            if (LoadU32(cell.record.data() + 128) != 0) {
                cell.extension.emplace();
                doc.m_file.ReadExactly(cell.extension->data(), static_cast<UINT>(cell.extension->size()));
                cell.record[128] = 1;
                cell.record[129] = cell.record[130] = cell.record[131] = 0;
            }
            cell.text = ReadFlatObject(doc, page, depth + 1);
            cell.text->record[0] = flat::kCellText;
            cells.push_back(std::move(cell));
        }
        table->rows.push_back(std::move(cells));
    }
    // Attached last, so an exception halfway through leaves the object's table as it was.
    object.table = std::move(table);
}
