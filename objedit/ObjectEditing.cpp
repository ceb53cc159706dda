/*
 * Holds the one tracking state that all callers share by reference.
 */
#include "objedit/ObjectEditing.h"

KVTrackState& TrackState()
{
    static KVTrackState state;
    return state;
}
