#pragma once
// The frames under a point among a page's text: the text holder a floating frame is anchored to
// when it is dropped, and the object placed as a character that lies under a point inside a
// holder's lines.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVPage;

// The text holder on the page that a frame placed at a page point anchors in: the frames behind
// it among the document's floating frames, then the page's second and own frame lists, each
// looking into the tables and text frames placed as characters under the point; failing those
// the frame of the page's first text line, or the page's first frame. With ownListOnly the
// floating frames are passed over and tables of the page's lists do not count.
KVFrame* FindTextFrameAtPoint(KVKivOp& op, KVPage* page, KVFrame* placed, POINT pagePoint, BOOL ownListOnly);

// The object placed as a character in the holder's placed lines (or, for a table, in its cells)
// whose rectangle grown by 60 twips holds the page point, descending into tables and text
// frames; null when there is none. Nodes naming frames that no longer exist are removed on the
// way and their lines marked for layout.
KVFrame* FindInlineObjectAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* holder, POINT pagePoint);
KVFrame* FindInlineObjectInTableAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* table, POINT pagePoint);
