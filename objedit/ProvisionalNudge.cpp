#include "docmodel/KVKivOp.h"

// provisional: moving the selected objects by the arrow keys comes with the keyboard handling
// of object editing; until then the key moves nothing.
void KVKivOp::NudgeSelection(UINT, UINT) {}
