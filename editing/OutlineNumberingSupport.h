#pragma once
// What the bullet and outline commands share: the paragraphs they work on, the mark's character
// attribute and writing a run of mark text.
#include <vector>

#include "docmodel/KVTextAtt.h"
#include "platform/base/Types.h"

class KVBullet;
class KVKivOp;
class KVLine;

// The paragraph of the caret, or each paragraph start of the block in order; empty outside caret
// and block mode. skipEmpty leaves out paragraphs that hold only their end.
std::vector<KVLine*> CollectMarkParagraphs(KVKivOp* op, bool skipEmpty);
// The attribute of the paragraph's first ordinary text node (the document default without one).
KVTextAtt ParagraphTextAttr(KVKivOp* op, KVLine* first);
// The attribute of the first generated character of a paragraph that starts with mark text.
const KVTextAtt* MarkTextAttr(KVKivOp* op, KVLine* first);
// The previous paragraph of the same numbered text when it starts with mark text of a definition
// whose first level equals the first level of bullet.
KVLine* PreviousMatchingMark(KVKivOp* op, KVLine* first, const KVBullet& bullet);
// Both sizes become the larger size of other when they differ from it.
void FollowMarkSize(KVTextAtt& att, const KVTextAtt& other);

struct MarkChar {
    WORD code;
    WORD attIndex;
};
// Inserts the characters and the separator (a space or a tab, attribute separatorAtt) at the
// paragraph's text start; caret and anchor on the line standing at or after the text start move
// behind by the inserted count; with a space the lines after the first align with the text after
// the mark. The inserted count.
int InsertMarkText(KVKivOp* op, KVLine* first, const std::vector<MarkChar>& chars, bool space, WORD separatorAtt);
// The end of the last line of the paragraph starting at first.
KVLine* ParagraphEnd(KVLine* first);
// The undo record of a mark command over the caret line or the block.
void PushCaretOrBlockUndo(KVKivOp* op);
// The paragraph loses its mark text and its hanging indent and keeps its level (a stored level
// out of range becomes 1 in a block, else 0).
void RemoveParagraphMark(KVKivOp* op, KVLine* first, bool block);
