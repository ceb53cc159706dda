#include "docmodel/KVFrame.h"
#include "drawing/OutlineShapeOps.h"

void KVFrame::EnsureOutlineShape()
{
    if (m_pOutlineShape)
        return;
    DWORD tag = 0;
    if (CObject* shape = CreateDefaultOutlineShape(m_rect, &tag)) {
        m_pOutlineShape = shape;
        m_outlineShapeTag = tag;
    }
}
