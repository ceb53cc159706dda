#pragma once
// What the table records ask of the autoshape base: a loaded cell frame's outline shape starts
// again from shape type 0.
#include "drawing/KVTemplate.h"

inline void ResetOutlineShapeType(CObject* shape)
{
    auto* outline = dynamic_cast<KVTemplate*>(shape);
    if (outline && outline->GetShapeType() != 0)
        outline->SetShapeType(0, TRUE);
}
