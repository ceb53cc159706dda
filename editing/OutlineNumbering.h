#pragma once
// Mark text: the generated characters (an emphasis symbol or an outline number, then a tab or a
// space) a paragraph starts with, and the counting of outline numbers across paragraphs.
#include "docmodel/KVLine.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVBullet;
class KVCaret;
class KVKivOp;
struct KVCharNode;

namespace outline_line {
inline constexpr BYTE kRestart = line_flag::kNumberRestart;
inline constexpr int kMaxLevel = 8;
}  // namespace outline_line

bool IsMarkNode(const KVCharNode* node);
// The first node of the line that is not a leading control node (kind 1, non-zero subtype).
int GetLineTextStart(const KVLine* line);
// The number of generated characters from the text start on.
int CountMarkText(const KVLine* line);
// The outline level of the line (a stored byte of 144 or more counts as level 0).
int GetLineLevel(const KVLine* line);
// Sets the level on every line of the paragraph of first, keeping the other bits of the byte.
void SetParagraphLines(KVLine* first, WORD paraAtt, int level, WORD bulletIndex);
// Sets the outline counter on every line of the paragraph of first. Only the first line's is
// read, but the layout makes a paragraph's later lines from the line before them: a counter kept
// on the first line alone would come back on them after any edit that lays them out again.
void SetParagraphNumbering(KVLine* first, WORD numbering);
KVLine* GetPrevParagraphStart(KVLine* line);

// The counter of the paragraph at level k, its own level being ownLevel.
int GetOutlineCounter(KVLine* line, int level, int ownLevel);
// The paragraph's counters; its own counter is stored on its first line and each shown level's
// number text goes into the level's cache. first gets the first level shown. FALSE when the own
// counter would be 0.
BOOL ComputeOutlineNumber(KVLine* line, KVBullet* bullet, int start, CString* text, int* first = nullptr);

// IsWithinMarkText and SkipMarkTextForward, which caret moves and hit testing use, live in
// layout/MarkText.h.
// Whether [fromOffset on fromLine, toOffset on toLine) holds generated characters.
BOOL RangeHasMarkText(const KVLine* fromLine, int fromOffset, const KVLine* toLine, int toOffset);

// The next paragraph after the one of `line` whose outline number a renumbering from there
// rewrites (it has outline mark text); null at a restart or the flow's end.
KVLine* NextParagraphToRenumber(CKivDoc* document, KVLine* line);

// Numbers the paragraphs after the one of `from` again, after an edit that added or took away
// mark text; with `record`, the paragraphs it rewrites are kept first in a mark record, pushed in
// the caller's undo group, so that the undo gives each its own number and attribute back. The
// last paragraph renumbered, or `from`.
KVLine* RenumberOutlineAfterEdit(KVKivOp* op, KVLine* from, bool record);

// A paragraph's mark text stands at its text start, or it is not the paragraph's mark: text
// inserted before the mark or inside it goes behind it. The caret standing there moves behind
// the mark (editing/CharacterInput.cpp).
void MoveCaretBehindParagraphMark(KVCaret& caret);

// A symbol bullet for the commands: one symbol level, or preset 23 with a symbol first level.
bool IsSymbolLikeBullet(const KVBullet* bullet);
