#pragma once
// The records a table part is stored in, inside its table frame's record stream:
//
//   table (16 bytes) | per row: row (4 bytes) | per cell: cell (96 bytes) [diagonals (44)]
//   [string pair (1024)] frame record and body
//
// Every record uses the tagged framing of the document; none has an extra block.
#include "platform/base/Types.h"

class CArchive;
class CTableRow;
struct KVCellDiagonalInfo;

namespace table_records {
inline constexpr DWORD kTableTag = 0x11011900;
inline constexpr DWORD kTableSize = 16;
inline constexpr DWORD kRowTag = 0x11011904;
inline constexpr DWORD kRowSize = 4;
inline constexpr DWORD kCellTag = 0x11011901;
inline constexpr DWORD kCellSize = 96;
inline constexpr DWORD kDiagonalsTag = 0x11011905;
inline constexpr DWORD kDiagonalsSize = 44;
inline constexpr DWORD kCellFrameSize = 124;

// Shown before the load is abandoned: the table record, and everything below it.
inline constexpr UINT kTableReadError = 20166;
inline constexpr UINT kCellReadError = 20164;

// Tables stored inside cell frames inside tables are not something the editor makes; a damaged
// file could nest them without end, so loading refuses them beyond this depth.
inline constexpr int kMaxLoadNesting = 16;
// A part holds at most a page of rows; the repair after a load compares every cell with every
// other, so a part claiming more than this many rows or cells is refused as damaged rather than
// keeping the program busy for minutes.
inline constexpr DWORD kMaxPartRows = 4096;
inline constexpr DWORD kMaxPartCells = 4096;
}  // namespace table_records

// The row record (its cell count) and the row's cells. Loading fills an empty row: each cell
// read is linked after the previous one. A failed record, or a row of more cells than a part may
// hold, shows 20164 and throws CUserException.
void SerializeCellRows(CTableRow* row, CArchive& ar);
// The diagonal record: the reverse line, the forward line and the kind. A failed read shows 20164
// and throws CUserException, leaving the diagonals as they were.
void SerializeCellDiagonals(KVCellDiagonalInfo* diagonals, CArchive& ar);
