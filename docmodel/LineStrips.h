#pragma once
// How a placed line lies in the frame that holds it: the axis the text runs along, the strip the
// line occupies across it. The model's line geometry and layout's character positions share them.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
struct KVParaAtt;

bool IsVerticalHolder(const KVFrame* holder);
// The length of the holder along its text: its height when the text runs downwards.
LONG HolderAxisLength(const KVFrame* holder);
// Placed, and not at the very top where an unlaid line sits.
bool IsPlacedLine(const KVLine* line);
void NormalizeRect(RECT* r);
// The advance-direction span of a placed line's strip, paragraph space included.
void GetLineStripSpan(const KVFrame* holder, const KVLine* line, const KVParaAtt& att, LONG gap, LONG* top,
                      LONG* height);
// A span across the line axis, in page coordinates of the holder.
RECT LineSpanRect(const KVFrame* holder, LONG alongFrom, LONG alongTo, LONG top, LONG height);
// The bottom of a placed line: its position, extra height and spacing below.
LONG GetLineBottom(CKivDoc* doc, const KVLine* line);
