#pragma once
// A new text frame placed as a floating frame of a page, with the caret at its start: the frame
// that receives text pasted where there is no caret, and the frame drawn with the text-frame tool.
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVPage;

// Creates the text frame (kind 3, with its first line) on the page; with setRect the rectangle
// is applied as given. Bit 4 of the frame's second flag byte becomes optionA (-1: clear), bit 5
// bit 0 of optionB. Placed among the floating frames by order, laid out, the view switched to
// the text tool and the caret put at its start. Null without page or edit context.
KVFrame* CreateTextFrameAt(KVKivOp& op, KVPage* page, const RECT& rect, int optionA, int optionB, LONG order,
                           BOOL setRect);
