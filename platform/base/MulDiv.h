#pragma once
// MulDiv: a * b / c with a 64-bit intermediate, rounded to the nearest integer with halves
// away from zero. A zero divisor, or a result outside the 32-bit signed range, gives -1.
#include "platform/base/Types.h"

int MulDiv(int a, int b, int c);
