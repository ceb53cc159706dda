#pragma once
// The generated text of bullets and outline numbers at the start of a paragraph, which the caret
// and hit testing step over.
#include "platform/base/Types.h"

class KVLine;
class KVTextPos;

// True when the node at the offset and the node before it are both generated characters.
BOOL IsWithinMarkText(const KVLine* line, int offset);
// Moves the position past the generated characters at the start of its line; 1 when an
// ordinary node follows them, else 0.
int SkipMarkTextForward(KVTextPos& pos);
