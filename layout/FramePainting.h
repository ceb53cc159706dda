#pragma once
// Painting of frames: the text of line holders, frames placed in the text, and the rectangle of
// a body frame narrowed by the note, header and footer areas of its page.
#include "platform/base/Types.h"

class CDC;
class KVDrawContext;
class KVFrame;

// The laid-out lines of a line holder, each in three passes (backgrounds, characters,
// underline and strike-out), with the paragraph shading before and the borders after.
void DrawFrameText(CDC* dc, KVDrawContext* context, KVFrame* frame);
// A frame placed in the text, painted from inside a line.
void DrawInlineFrame(CDC* dc, KVDrawContext* context, KVFrame* frame);
// The separator line of a note area, header or footer, or (body text with x or y given in page
// twips; 0 for none) of the endnotes of body text.
void DrawNoteSeparator(CDC* dc, KVDrawContext* context, KVFrame* frame, LONG x, LONG y);
// Narrows rect (device pixels) of a body frame by the note, header and footer areas of its page.
void ClipToPageAreas(CDC* dc, KVDrawContext* context, KVFrame* frame, RECT* rect);
// Gives the frames their painting (docmodel/FramePaintingHooks.h); InstallDocumentLayoutHooks
// calls it.
void InstallFramePaintingHooks();
