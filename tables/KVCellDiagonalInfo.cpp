/*
 * Resets, copies and compares a cell's diagonal lines as one value. The comparison looks at both
 * lines whatever the kind says is drawn, and two nulls do not count as the same.
 */
#include "tables/KVCellDiagonalInfo.h"

void InitCellDiagonals(KVCellDiagonalInfo* diagonals)
{
    if (diagonals)
        *diagonals = KVCellDiagonalInfo{};
}

void CopyCellDiagonals(KVCellDiagonalInfo* to, const KVCellDiagonalInfo* from)
{
    if (to && from)
        *to = *from;
}

void CopyCellDiagonals(KVCellDiagonalInfo& to, const KVCellDiagonalInfo& from) { to = from; }

BOOL IsSameCellDiagonals(const KVCellDiagonalInfo* a, const KVCellDiagonalInfo* b)
{
    if (!a || !b)
        return FALSE;
    return IsSameBorderLine(&a->reverse, &b->reverse) && IsSameBorderLine(&a->forward, &b->forward) &&
           a->kind == b->kind;
}
