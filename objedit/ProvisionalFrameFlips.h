#pragma once
// The ordinary flips of a frame, before the object editing offers them.
#include "docmodel/KVFrame.h"

// provisional: KVKivOp::FlipFrameHorizontal and KVKivOp::FlipFrameVertical of the object editing
// mirror a frame's corner points and its drawing object. Until they exist the corner points are
// mirrored about the frame's rectangle (no frame has a drawing object yet).
inline void FlipFrameHorizontal(KVFrame* frame)
{
    if (frame)
        frame->FlipCornersHorizontally(frame->m_rect);
}
inline void FlipFrameVertical(KVFrame* frame)
{
    if (frame)
        frame->FlipCornersVertically(frame->m_rect);
}
