#pragma once
// How a frame paints itself (KVFrame::Draw, DrawBoundary, DrawPlaceholder): the painting lives
// with the layout, which fills these in once at start-up (InstallDocumentLayoutHooks in layout/).
// While unset a frame paints nothing.
#include "platform/base/Types.h"

class CDC;
class KVDrawContext;
class KVFrame;

struct KVFramePaintingHooks {
    // The frame's boundary and its content by kind (KVFrame::Draw of a frame of no subclass).
    void (*draw)(KVFrame& frame, CDC* dc, KVDrawContext* context) = nullptr;
    // The dotted guide of the frame's boundary, or its outline shape; rect in device pixels.
    void (*drawBoundary)(KVFrame& frame, CDC* dc, KVDrawContext* context, const RECT& rect) = nullptr;
    // The stand-in for content that cannot be shown; rect in device pixels.
    void (*drawPlaceholder)(const KVFrame& frame, CDC* dc, const RECT& rect, LPCTSTR text) = nullptr;
};
KVFramePaintingHooks& FramePaintingHooks();
