/*
 * Puts a stroke back to its empty drawing state, dropping its cell pointers without deleting the
 * cells.
 */
#include "docmodel/KVTablePenStroke.h"

using namespace pen_stroke;

void KVTablePenStroke::Reset()
{
    m_startX = m_startY = m_endX = m_endY = 0;
    m_startRow = m_startCell = m_endRow = m_endCell = 0;
    m_pStartCell = m_pEndCell = nullptr;
    m_kind = kNothing;
    m_mode = kDraw;
    m_nearerEdge = 0;
    m_absorbedCells.RemoveAll();
}
