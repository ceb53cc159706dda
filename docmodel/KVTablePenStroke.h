#pragma once
// One stroke of the table pen: where it starts and ends, the cells under its ends, what kind of
// line it is (along an edge, across a cell, along a diagonal), whether it draws or erases, and
// the cells an erasing stroke merged into their neighbours.
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CTableCell;

namespace pen_stroke {
inline constexpr int kNothing = 0;
inline constexpr int kVertical = 1;
inline constexpr int kHorizontal = 2;
inline constexpr int kForwardDiagonal = 3;  // top left to bottom right
inline constexpr int kReverseDiagonal = 4;  // top right to bottom left
inline constexpr int kErase = 0;
inline constexpr int kDraw = 1;
inline constexpr int kDrawOnEdge = 2;
}  // namespace pen_stroke

class KVTablePenStroke {
public:
    KVTablePenStroke() { Reset(); }
    KVTablePenStroke(const KVTablePenStroke&) = delete;
    KVTablePenStroke& operator=(const KVTablePenStroke&) = delete;
    virtual ~KVTablePenStroke() = default;

    // Mode 1 (draw), everything else 0, no absorbed cells.
    void Reset();

    LONG m_startX = 0, m_startY = 0;
    LONG m_endX = 0, m_endY = 0;
    int m_startRow = 0, m_startCell = 0;
    int m_endRow = 0, m_endCell = 0;
    CTableCell* m_pStartCell = nullptr;
    CTableCell* m_pEndCell = nullptr;
    BYTE m_kind = pen_stroke::kNothing;
    BYTE m_mode = pen_stroke::kDraw;
    int m_nearerEdge = 0;
    CPtrArray m_absorbedCells;  // CTableCell*, not owned
};
