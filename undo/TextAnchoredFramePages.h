#pragma once
// The page a frame anchored in the text stands on (placed in the text, or floating beside the
// line that holds its anchor), made that of its text before pages leave the document. The layout
// moves lines from page to page ahead of laying them out, and such a frame keeps the page it was
// last laid out on until its line is laid out again; a copied header or footer leaves the copies
// of its objects on the page of the area copied until then. Pages that leave must take the
// frames of their text with them, whatever page those name, and leave the others.
#include <vector>

class CKivDoc;
class KVFrame;
class KVPage;

// Every frame of the anchored-frame list anchored in the text of one of the pages, or standing
// on one of them while its text is on another, stands (with its cells) on the page of its text.
void GiveTextAnchoredFramesTheirTextsPage(CKivDoc* document, const std::vector<KVPage*>& pages);

// Whether the frame's anchor lies in the holder's text, directly or through the frames and tables
// it stands in.
bool IsAnchoredInTextOf(const KVFrame* frame, const KVFrame* holder);
// The frame whose text holds the frame, through the frames and tables it is anchored in; the
// frame itself when it is anchored in no text.
const KVFrame* OutermostTextHolder(const KVFrame* frame);
