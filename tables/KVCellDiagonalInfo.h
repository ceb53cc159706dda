#pragma once
// The diagonal lines of a table cell: which of the two are drawn and with what line.
#include "docmodel/KVBorderLineInfo.h"

namespace diagonal_kind {
inline constexpr LONG kNone = 0;
inline constexpr LONG kForward = 1;  // top left to bottom right
inline constexpr LONG kReverse = 2;  // top right to bottom left
inline constexpr LONG kBoth = 3;
}  // namespace diagonal_kind

struct KVCellDiagonalInfo {
    KVBorderLineInfo reverse;
    KVBorderLineInfo forward;
    LONG kind = diagonal_kind::kNone;
};

void InitCellDiagonals(KVCellDiagonalInfo* diagonals);
// Nothing when either is null.
void CopyCellDiagonals(KVCellDiagonalInfo* to, const KVCellDiagonalInfo* from);
void CopyCellDiagonals(KVCellDiagonalInfo& to, const KVCellDiagonalInfo& from);
// Both lines (as IsSameBorderLine) and the kind equal; false when either is null.
BOOL IsSameCellDiagonals(const KVCellDiagonalInfo* a, const KVCellDiagonalInfo* b);
