#pragma once
// A change of character attributes: a whole attribute and the mask of the fields to copy from it.
// A query fills the record from what is selected and clears the bit of every field that is not
// uniform; an application copies only the masked fields into each target.
#include "docmodel/KVTextAtt.h"
#include "platform/base/Types.h"

struct KVCharAttrChange {
    KVTextAtt att;
    DWORD mask = 0;

    // Only the low 24 bits name fields.
    bool IsEmpty() const { return (mask & text_mask::kAll) == 0; }
    // A change of sizes, faces, shape or widths moves characters; any other only repaints.
    bool AffectsLayout() const { return IsTextAttMaskSet(mask); }
};

// The attribute a change makes of `old`: the masked fields of the change copied in.
inline KVTextAtt ChangedTextAtt(const KVTextAtt& old, const KVTextAtt& change, DWORD mask)
{
    KVTextAtt result = old;
    result.ApplyMasked(change, mask, 0);
    return result;
}
