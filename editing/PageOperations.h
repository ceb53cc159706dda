#pragma once
#include <vector>
// Page operations that are not members of the document: the refusal tests of inserting and
// copying pages, the page break before a frame, the first footnote anchors of a holder or page,
// the table anchored in a line and the notifications of frames leaving or coming back.
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class KVFrame;
class KVLine;
class KVPage;
class KVUndoPageRange;

// Refusal message ids of the page operations.
namespace page_refusal {
inline constexpr UINT kTableFromPreviousOnInsert = 20104;
inline constexpr UINT kTableOntoNextOnInsert = 20105;
inline constexpr UINT kTableIntoRange = 20106;
inline constexpr UINT kTableOutOfRange = 20107;
inline constexpr UINT kEndnotePage = 20212;
inline constexpr UINT kEndnoteFromPrevious = 20222;
inline constexpr UINT kEndnoteOntoNext = 20223;
inline constexpr UINT kFieldFromPreviousOnInsert = 20224;
inline constexpr UINT kFieldIntoRange = 20225;
inline constexpr UINT kFieldOntoNextOnInsert = 20226;
inline constexpr UINT kFieldOutOfRange = 20227;
inline constexpr UINT kFootnotePage = 20243;
inline constexpr UINT kSplitTableCopy = 22099;
}  // namespace page_refusal

// Shows a refusal of the page operations with the warning icon.
void ShowPageRefusal(UINT messageId);

// Whether a page may get a new page before (or after) it without cutting a note text, a table or
// a field in two; the refusal is shown when showMessage is set. True for a page without body
// text; false without document or page.
BOOL CheckPageInsertable(CKivDoc* document, int pageNumber, BOOL before, BOOL showMessage);
// Whether pages first to last may be copied without cutting a split table; shows 22099 itself.
BOOL CheckPagesCopyable(CKivDoc* document, int firstPage, int lastPage);

// Makes the text before the frame's first line end with a page break.
void SetPageBreakBeforeFrame(CKivDoc* document, KVFrame* frame);

// The note number of the first footnote anchor from line to the end of the holder (and, on the
// page, on through the page's later body frames); 0 when none or when the footnote settings say
// there are no footnotes.
LONG GetFirstFootnoteAnchor(CKivDoc* document, KVFrame* holder, KVLine* line);
LONG GetFirstFootnoteAnchorOnPage(CKivDoc* document, KVPage* page, KVFrame* holder, KVLine* line);

// The table of the first table frame anchored in the line; null when none.
CTable* GetLineTable(CKivDoc* document, KVLine* line);

// A picture frame gives its image back to its list (or takes it again) when its page goes into
// an undo record (or comes back); nothing for other frames.
void NotifyFrameRemoved(KVFrame* frame);
void NotifyFrameRestored(KVFrame* frame);

// A caret showing nothing still names the frame and line it stood in, and a block its anchor:
// when pages leave the document (into an undo record that may free them), a caret or block with
// an end on them goes to the start of target, a page that stays, instead (none when there is no
// target).
void KeepCaretOffLeavingPages(CKivDoc* document, const std::vector<KVPage*>& leaving, KVPage* target);
// The pages the record captured leave the page array into the record (which then owns them)
// with the floating frames that lay on them, and the end of the text before them is mended so
// that it still ends a page or the document; the record notes how.
void TakeCapturedPages(CKivDoc* document, KVUndoPageRange* record);
// Puts the record's pages back at their numbers with their floating frames (in their old order
// at the head of the anchored-frame list) and takes back the mend of the text before them.
BOOL RestoreCapturedPages(CKivDoc* document, KVUndoPageRange* record);

// The views of the document lay their pages out again after the page list changed: page
// positions, the document extent and the visible pages, then a repaint.
void RepaintPageList(CKivDoc* document);
