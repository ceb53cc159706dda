/*
 * Keeps one shared marker state, built on the first call.
 */
#include "docmodel/DropMarkerState.h"

DropMarkerState& DropMarker()
{
    static DropMarkerState state;
    return state;
}
