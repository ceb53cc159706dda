#pragma once
// A paragraph's lines as the mark text and the outline numbering see them: the generated
// characters (an emphasis symbol or an outline number, then a tab or a space) a paragraph starts
// with, and the outline level, restart bit and counter its lines carry.
#include "docmodel/KVLine.h"
#include "platform/base/Types.h"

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

// IsWithinMarkText and SkipMarkTextForward, which caret moves and hit testing use, live in
// layout/MarkText.h.
// Whether [fromOffset on fromLine, toOffset on toLine) holds generated characters.
BOOL RangeHasMarkText(const KVLine* fromLine, int fromOffset, const KVLine* toLine, int toOffset);
