#pragma once
// What the JPEG reader asks of the application when a picture does not fit into memory.
//
// provisional: the application shell provides these with the active view; until it does, the
// definitions in imaging answer "no active view" (zoom 0) and free nothing. They are weak, so the
// shell's own definitions take their place when it is linked.

// Zoom of the active view in percent; 0 when there is no active view or view context.
int GetActiveViewZoom();
// Frees the decoded pictures cached by the active document's image list.
void MarkActiveDocImages();
