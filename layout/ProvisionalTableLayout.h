#pragma once
// Services of the text layout that the table model calls before the layout offers them.
class CKivDoc;
class KVFrame;

// provisional: composes the paragraph at every line of the frame; until the line composer
// exists the lines stay as they are.
inline void ComposeFrameLines(CKivDoc* /*document*/, KVFrame* /*frame*/) {}

// provisional: shifts the frame's lines back to its inner top margin; until the layout places
// aligned text nothing has moved, so nothing moves back (0).
inline int ResetVerticalAlignment(CKivDoc* /*document*/, KVFrame* /*frame*/, int /*flag*/) { return 0; }

// provisional: shifts the frame's lines to its vertical alignment; nothing moves until the
// layout places aligned text (0).
inline int ApplyVerticalAlignment(CKivDoc* /*document*/, KVFrame* /*frame*/, int /*flag*/) { return 0; }
