#pragma once
// The page, header and footer, master-page and note-settings commands of the view as operations
// on the edit context; the view's handlers run their dialogs and call these with the answers.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVHeaderFooter;
class KVKivOp;
class KVNote;

// Page n becomes current and the caret (or block) goes to the start of its text.
void GoToPageStart(KVKivOp* op, int n);
// 4234 (before) and 4235 (after): one page next to the current one; 1 when a page was made.
int InsertPageAtCurrent(KVKivOp* op, BOOL before);
// 4236: count pages before (or after) page position, one by one at the same place, under one
// undo record (8398); the number of pages made.
int AddPagesAt(KVKivOp* op, int position, int count, BOOL before);
// 4297 and 4298: the page after or before the current one; FALSE at the last or first page.
BOOL GotoNeighbourPage(KVKivOp* op, int step);
// 4245: the current page's uses-a-master-page bit toggled; FALSE during master editing.
BOOL ToggleApplyMaster(KVKivOp* op);

// 4248, OK: the pages first..last that pass the filter (0xFF every page, 1 odd, 0 even) get the
// header (parts bit 0) and footer (bit 1) of the sheet's settings, the first of them made from
// the settings and the caret put into it; the old areas go into an undo record (8495).
int ApplyHeaderFooterToPages(KVKivOp* op, int first, int last, int parts, BYTE filter, const KVHeaderFooter* header,
                             const KVHeaderFooter* footer);
// 4248, delete: the areas of those pages go (into an undo record) and the pages are laid out again.
int RemoveHeaderFooterOfPages(KVKivOp* op, int first, int last, int parts, BYTE filter);

// 4247, add: a bookmark of the name from the block's anchor (or the caret) to the caret; when
// one of that name exists the user is asked to move it (Cancel keeps it). 1 when one was made.
int AddBookmarkAtCaret(KVKivOp* op, const CString& name);

// 4251, OK: the edited note settings are stored; with notes in the document a changed footnote
// gap or separator gives every note area its new top margin and the text is laid out again.
void ApplyNoteSettings(KVKivOp* op, const KVNote& footnote, const KVNote& endnote);
// The values and the separator line of one note settings record copied into another (its count
// of notes stays).
void CopyNoteSettings(KVNote& to, const KVNote& from);
