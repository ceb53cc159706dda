// The pointer's cursor when a drag of selected objects has left the view: what the point would
// show with no button held (over another view, usually the arrow).
#include "app/CKivView.h"
#include "docmodel/KVKivOp.h"
#include "objedit/ObjectEditing.h"
#include "tables/KVPointerHitTest.h"

void CKivView::SetCursorForPoint(int x, int y, const KVPointerEvent& drag)
{
    if (!m_kivOp)
        return;
    KVPointerEvent hover;
    hover.rawPoint = POINT{x, y};
    hover.devicePoint = POINT{x, y};
    hover.keyFlags = drag.keyFlags & ~static_cast<UINT>(MK_LBUTTON);
    hover.message = WM_MOUSEMOVE;
    HitTestPointer(*m_kivOp, hover);
    SetCursorForEvent(*m_kivOp, hover);
}
