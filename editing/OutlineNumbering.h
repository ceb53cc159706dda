#pragma once
// The counting of outline numbers across paragraphs and the renumbering after an edit that
// adds or takes away mark text.
#include "docmodel/ParagraphMarks.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVBullet;
class KVCaret;
class KVKivOp;

// The counter of the paragraph at level k, its own level being ownLevel.
int GetOutlineCounter(KVLine* line, int level, int ownLevel);
// The paragraph's counters; its own counter is stored on its first line and each shown level's
// number text goes into the level's cache. first gets the first level shown. FALSE when the own
// counter would be 0.
BOOL ComputeOutlineNumber(KVLine* line, KVBullet* bullet, int start, CString* text, int* first = nullptr);

// The next paragraph after the one of `line` whose outline number a renumbering from there
// rewrites (it has outline mark text); null at a restart or the end of the numbered text.
KVLine* NextParagraphToRenumber(CKivDoc* document, KVLine* line);
// The last paragraph a renumbering after the one of `line` rewrites, or `line` when it rewrites
// none: a mark record made before a command reaches this far, so that its undo gives each of
// those paragraphs its own number and attribute back.
KVLine* LastParagraphToRenumber(CKivDoc* document, KVLine* line);

// Numbers the paragraphs after the one of `from` again, after an edit that added or took away
// mark text; with `record`, the paragraphs it rewrites are kept first in a mark record, pushed in
// the caller's undo group, so that the undo gives each its own number and attribute back. The
// last paragraph renumbered, or `from`.
KVLine* RenumberOutlineAfterEdit(KVKivOp* op, KVLine* from, bool record);

// Deletes the caret's block for what is typed or pasted over it. A block that took mark text numbers the
// paragraphs after it again, as Delete does, in the block's own undo step; the typing or the paste
// stays a step of its own. 0 when nothing was deleted.
int DeleteBlockForNewText(KVCaret& caret, BOOL undo);

// A paragraph's mark text stands at its text start, or it is not the paragraph's mark: text
// inserted before the mark or inside it goes behind it. The caret standing there moves behind
// the mark (editing/CharacterInput.cpp).
void MoveCaretBehindParagraphMark(KVCaret& caret);

// A symbol bullet for the commands: one symbol level, or preset 23 with a symbol first level.
bool IsSymbolLikeBullet(const KVBullet* bullet);
