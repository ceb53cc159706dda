#pragma once
// Tables that arrive by a paste from a document laid out under other layout settings are laid
// out again for the document they land in: their cells' text is fitted anew.
class CKivDoc;
class KVClipData;
class KVFrame;
class KVLineList;
class KVSelectionSet;

// The clip was copied from a document whose layout flags (bits 6 and 0 of its second flag
// word, which the clip records) differ from document's.
bool PasteLayoutFlagsDiffer(const KVClipData& clip, const CKivDoc& document);
// For such a clip: every object anchored in the pasted lines (already the document's, under
// their new numbers) is laid out again by the table editor (tables, and the tables in groups).
void RelayoutPastedInlineFrames(CKivDoc* document, const KVClipData& clip, KVLineList* lines);
// The same for the pasted objects now selected.
void RelayoutPastedSelection(CKivDoc* document, const KVClipData& clip, KVSelectionSet* selection);
