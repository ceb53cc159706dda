#pragma once
// A pen-down with the selection tool: select or deselect objects by click, Shift-click or
// rubber band, or start the tracker the hit asks for (move, resize handles, points, guide
// lines), and the mode changes of a second click.
#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVKivOp;
class KVPage;
struct KVPointerEvent;

// 1 when the press was handled.
int TrackSelect(KVKivOp& op, KVPointerEvent& event);
// 1 when something was selected or changed.
int TrackClickSelect(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// The mode a second click (press and release without moving) on the already selected frame
// gives; the marks are erased before and drawn after where the rule says so.
void ApplySecondClickRule(KVKivOp& op, CDC* dc, KVFrame* frame);
// Command 4510: only graphic objects stay selected, in shape-edit mode.
void TogglePointEdit(KVKivOp& op, CDC* dc);
// Mode 11: the picture under the pen picks its transparent colour.
// Deletes the page's objects placed in the text whose anchor is found nowhere in the document.
void PurgeUnresolvedInlineFrames(KVKivOp& op, KVPage* page);
int PickTransparentColorAt(KVKivOp& op, CDC* dc, KVPointerEvent& event);
