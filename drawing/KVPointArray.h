#pragma once
// The growable point array of the drawing layer (grows by 10 where its owner says so).
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

using KVPointArray = CArray<POINT, POINT>;
