/*
 * Copies the values given for a new shape into the fields of whichever family the object belongs
 * to, found by trying dynamic casts in turn. Families that keep an array share one bounded copy,
 * while the block arrow's separate fields are reached through a table of pointers. A shape that
 * matches none of the casts is left as it is.
 */
#include "autoshapes/AutoShapeAdjustValues.h"

#include <algorithm>
#include <iterator>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/KVAutoShapeFamilies.h"

namespace {
// N comes from the destination array, so a four-element array takes values[0] to values[3] and the
// copy runs past neither side.
template <size_t N> void Take(LONG (&fields)[N], const LONG* values)
{
    std::copy(values, values + std::min<size_t>(N, kCreationAdjustValues), std::begin(fields));
}
}  // namespace

void StoreCreationAdjustValues(KVTemplate& shape, const LONG values[kCreationAdjustValues])
{
    if (!values)
        return;
    if (auto* border = dynamic_cast<KVBorder*>(&shape)) {
        Take(border->m_adjust, values);
    } else if (auto* placard = dynamic_cast<KVPlacard*>(&shape)) {
        Take(placard->m_adjust, values);
    } else if (auto* star = dynamic_cast<KVStar*>(&shape)) {
        Take(star->m_adjust, values);
    } else if (auto* tag = dynamic_cast<KVTag*>(&shape)) {
        Take(tag->m_adjust, values);
    } else if (auto* arrow = dynamic_cast<KVBlockArrow*>(&shape)) {
        // The block arrow's eight adjust values are its four box sizes and four reserved fields.
        LONG* const fields[kCreationAdjustValues] = {&arrow->m_nHorzBoxWidth, &arrow->m_nVertBoxHeight,
                                                      &arrow->m_nVertBoxWidth, &arrow->m_nHorzBoxHeight,
                                                      &arrow->m_nReserved[0], &arrow->m_nReserved[1],
                                                      &arrow->m_nReserved[2], &arrow->m_nReserved[3]};
        for (int i = 0; i < kCreationAdjustValues; ++i)
            *fields[i] = values[i];
    }
}
