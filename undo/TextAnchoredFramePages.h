#pragma once
// The page a frame placed in the text stands on, made that of its text before pages leave the
// document. The layout moves lines from page to page ahead of laying them out, and such a frame
// keeps the page it was last laid out on until its line is laid out again; pages that leave must
// take the frames of their text with them, whatever page those name, and leave the others.
#include <vector>

class CKivDoc;
class KVPage;

// Every frame of the anchored-frame list placed in the text of one of the pages, or standing on
// one of them while its text is on another, stands (with its cells) on the page of its text.
void GiveTextAnchoredFramesTheirTextsPage(CKivDoc* document, const std::vector<KVPage*>& pages);
