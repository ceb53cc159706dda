#pragma once
// Services of the text layout that the table model calls.
#include "docmodel/CKivDoc.h"

class KVFrame;

// Composes the paragraph at every line of the frame.
inline void ComposeFrameLines(CKivDoc* document, KVFrame* frame)
{
    if (document)
        document->ComposeFrameLines(frame);
}

// Shifts the frame's lines back to its inner top margin; 1 when they moved.
inline int ResetVerticalAlignment(CKivDoc* document, KVFrame* frame, int flag)
{
    return document && document->ResetVerticalAlignment(frame, flag) ? 1 : 0;
}

// Shifts the frame's lines to its vertical alignment; 1 when they moved.
inline int ApplyVerticalAlignment(CKivDoc* document, KVFrame* frame, int flag)
{
    return document && document->ApplyVerticalAlignment(frame, flag) ? 1 : 0;
}
