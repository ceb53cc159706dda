#pragma once
// Page operations that are not members of the document: the refusal tests of inserting and
// copying pages and the table anchored in a line. What layout and the page undo records need of
// the page list's changes is declared below them and included here for the editing callers.
#include "docmodel/PageListChanges.h"
#include "layout/PageOverflow.h"
#include "platform/base/Types.h"
#include "undo/PageRangeCapture.h"

class CKivDoc;
class CTable;
class KVFrame;
class KVLine;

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

// The table of the first table frame anchored in the line; null when none.
CTable* GetLineTable(CKivDoc* document, KVLine* line);
