#pragma once
// What a page setup of the whole document does with the selection before it lays the document
// out again.
class KVKivOp;

// A block in the body text becomes a caret at its caret end, only repainted away (nothing is laid
// out here, while the text may be about to change); a caret in the body text stays, to be shown
// again once the pages are laid out. Any other selection ends, and so does a caret elsewhere
// (caret mode 0): the page setup makes the frames of headers, footers and note areas again.
void EndSelectionBeforePageSetup(KVKivOp& op);
