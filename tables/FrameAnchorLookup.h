#pragma once
// Where a frame placed in the text is anchored (beside CKivDoc::LocateSplitFrameAnchor).
class CKivDoc;
class KVFrame;
class KVPage;

// The page of a frame without page, found through its table (a cell) or its anchor in the text,
// and given to the frame; null when none is found.
KVPage* LocateAnchorFrame(CKivDoc* doc, KVFrame* frame);
