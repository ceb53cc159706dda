#pragma once
// The pointer event record and tracking state are drawing's now; object editing's files still
// reach them by this name until their include lines are switched.
#include "drawing/ObjectEditing.h"
