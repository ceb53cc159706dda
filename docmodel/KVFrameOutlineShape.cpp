#include "docmodel/KVFrame.h"
#include "drawing/KVTemplate.h"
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

int KVFrame::GetHandlePointerKind(int index) const
{
    if (HoldsLines())
        if (const auto* shape = dynamic_cast<const KVTemplate*>(m_pOutlineShape))
            return static_cast<int>(shape->GetHandlePointerKind(index));
    return 10;
}
