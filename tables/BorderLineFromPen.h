#pragma once
// A table border line taken from a line pen: the cell border dialog's pen choice.
#include "docmodel/KVBorderLineInfo.h"

class KVDPen;

// Colours, style and pattern of the pen; the width the pen draws with on the screen.
void BorderLineFromPen(KVBorderLineInfo* line, const KVDPen& pen);
