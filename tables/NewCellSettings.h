#pragma once
// What the cells of a new table take from the table settings of the settings object: their inner
// margins, vertical alignment, lines and fill.
#include "docmodel/KVBorderLineInfo.h"
#include "platform/base/Types.h"

class KVDBrush;
class KVFrame;

struct NewCellSettings {
    BOOL inUse = FALSE;  // the settings' own margins and fill apply
    RECT margins = {60, 0, 60, 0};
    LONG verticalAlignment = 1;
    const KVBorderLineInfo* lines = nullptr;  // six, or null for the default line on every side
    const KVDBrush* fill = nullptr;           // null: no fill
};

// The settings as they stand; the built-in defaults without a settings object.
NewCellSettings CurrentNewCellSettings();

// Gives a new cell frame its margins, vertical alignment and, with the settings in use and a fill
// in them, an outline shape of its size that carries the fill.
void ApplyNewCellSettings(KVFrame* cellFrame, const NewCellSettings& settings);
