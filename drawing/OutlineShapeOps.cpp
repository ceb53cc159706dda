#include "drawing/OutlineShapeOps.h"

#include "drawing/KVTemplate.h"

void RotateOutlineShape(CObject* shape, double angle, POINT centre)
{
    if (auto* obj = dynamic_cast<KVDrawObj*>(shape))
        obj->Rotate(angle, &centre);
}

void FitOutlineShapeToRect(CObject* shape, const RECT& rect, int flags)
{
    if (auto* outline = dynamic_cast<KVTemplate*>(shape)) {
        outline->SetBounds(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, FALSE);
        return;
    }
    if (auto* obj = dynamic_cast<KVDrawObj*>(shape))
        obj->FitToRect(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, flags);
}
