#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"

int KVFrame::GetHandlePointerKind(int index) const
{
    auto kind = FrameServices().getOutlineHandlePointerKind;
    if (HoldsLines() && m_pOutlineShape && kind)
        return kind(m_pOutlineShape, index);
    return 10;
}
