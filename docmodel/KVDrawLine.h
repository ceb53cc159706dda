#pragma once
// The separator line of note and header/footer settings is the drawing layer's line object.
#include "drawing/KVSimpleShapes.h"
