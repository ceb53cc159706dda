#pragma once
// Pen and brush settings both HWP readers give the drawing objects and outline shapes they make.
#include "docmodel/KVGrapAtt.h"

// No line: style 0, width 0, no colour.
void Hwp5SetNoPen(KVGrapAtt& object);
void Hwp5SetPen(KVGrapAtt& object, LONG style, LONG width, COLORREF colour);
void Hwp5SetSolidFill(KVGrapAtt& object, COLORREF colour);
// A built-in fill pattern (1 to 47) in fore over back.
void Hwp5SetPatternFill(KVGrapAtt& object, COLORREF fore, COLORREF back, BYTE pattern);
