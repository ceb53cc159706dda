#pragma once
// The drop-down width of a face list: wide enough for its longest face name.
#include "platform/base/Types.h"

class CComboBox;

// Measures every item's name in an 18-pixel font of the default face and sets the combo's
// dropped width: mode 0 200 pixels; mode 1 the scroll bar, two borders, 20 pixels and the
// widest name; mode 2 as mode 1 when the last item is a double-byte face, else without the 20.
// Returns the width set; 0 for an empty combo, a font that cannot be made or another mode.
int FillFaceComboSorted(CComboBox* combo, int widthMode);
// The name the dialogs' face combos call it by.
inline int FitFaceComboDropWidth(CComboBox* combo, int mode) { return FillFaceComboSorted(combo, mode); }
