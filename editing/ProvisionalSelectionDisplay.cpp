#include "docmodel/KVKivOp.h"

// provisional: the selection overlay (the inverted block, the object handles) comes with the
// selection display of the editing engine; until then a repaint draws no selection.
void KVKivOp::PaintSelection(CDC*) {}
