#pragma once
// What the drawing objects need of frames and pages: frame and page coordinates, the outline
// shape of a frame, and the frames of a page's floating list.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVPage;
class KVTemplate;

namespace drawframe {
// A frame point is relative to the top-left of the frame's rectangle.
POINT FrameToPage(const KVFrame& frame, POINT p);
POINT PageToFrame(const KVFrame& frame, POINT p);
// The autoshape the frame keeps as its outline shape, or null.
KVTemplate* OutlineShapeOf(const KVFrame* frame);
// The document that holds the page, or null.
CKivDoc* DocumentOf(const KVPage* page);
// Calls f for every frame of the document's floating list (body or master) that lies on the
// page, in list order (back to front); f returns false to stop.
template <typename F> void ForEachFrameOnPage(KVPage* page, F f);
}  // namespace drawframe

#include "drawing/DrawFrameSupport.inl"
