#pragma once
// The bullet and outline-number services that typing and deletion call.
#include "platform/base/Types.h"

class KVKivOp;
class KVLine;
class KVStyleAttArray;

// Whether the paragraph of its first line carries a bullet or an outline number.
BOOL ParagraphHasNumbering(const KVLine* firstLine);
// The number of the style that follows the style numbered `number` on Enter; -1 when the style
// does not exist or names no existing following style.
int FollowingStyleOf(const KVStyleAttArray& styles, int number);
// After Enter in a numbered paragraph the new paragraph (the caret's) takes the same level and
// its own mark: a symbol bullet or the next outline number, the paragraphs after it renumbered.
void ContinueNumbering(KVKivOp* context, KVLine* fromParagraph, KVLine* newLine);
// The paragraph's emphasis mark or outline number is deleted as one undo step (the caret stands
// in its mark text); 1 when there was one.
int RemoveParagraphNumbering(KVKivOp* context, KVLine* firstLine);
// The numbering keys: one level deeper or higher by the Tab-key level mode (0 nothing, 1 outline
// levels, 2 indents).
int ChangeOutlineLevel(KVKivOp* context, KVLine* firstLine, BOOL deeper, int variant);
