#pragma once
// The line operations through which edits and the line composer move character nodes: taking
// nodes out across the flow, cutting text into a line list, splitting lines, moving head nodes,
// removing empty lines and moving lines between holders. The caret, its anchor and the
// document's remembered insertion position keep naming the same characters.
#include "platform/base/Types.h"

class CKivDoc;
class KVCaret;
class KVCharNodeArray;
class KVFrame;
class KVLine;
class KVLineList;
class KVTextPos;
struct KVCharNode;

// Marks a line for layout: needs layout, position table no longer valid.
void MarkLineForLayout(KVLine* line);

// Appends count nodes from (line, offset) on, across the flow and the pieces of a split cell,
// to target; with remove they leave their lines. 1 when count nodes were taken.
BOOL ExtractLineNodes(KVLine* line, int offset, int count, KVCharNodeArray* target, BOOL remove);
// Cuts the text between two positions of one flow into a line list; 1 when toLine was reached.
BOOL MoveTextToLineList(KVLine* fromLine, KVLine* toLine, int fromOffset, int toOffset,
                        KVLineList* targetList);
// Every line of the paragraph holding the line takes the attribute index and style number of the
// paragraph's first line (paragraphs told apart by their paragraph ends, not by the line flags):
// a deletion across paragraph ends joins the start of one paragraph to the end of another, whose
// lines would keep the attribute of the paragraph they came from.
void GiveJoinedParagraphOneLook(KVLine* line);
// A paragraph end deleted from line, whose next line in flow was next, joins the next paragraph
// to the line's: each line of the joined one, up to its paragraph end and also where it goes on in
// the next holder, takes the line's attribute and style. With intoNext (the line held a whole
// paragraph of at most one character) that paragraph goes into the next one instead, and the
// line takes the next paragraph's.
void GiveParagraphJoinedAtLineOneLook(KVLine* line, KVLine* next, bool intoNext);
// Every line of the paragraph that starts at first, up to the line ending with a paragraph end,
// takes the paragraph attribute; a line that changes is marked for layout. What a paragraph
// carries goes to all of its lines, or a later edit of it gives them one and its undo does not
// take that back.
void GiveParagraphAttribute(KVLine* first, WORD paraAtt);
// Splits the nodes [offset, end) off the line into target (in front of its nodes) or a new line
// after it; the line that received them, null for an offset outside the line.
KVLine* SplitLineAt(KVLine* line, int offset, KVLine* target, KVCaret* caret);
// Moves the first count nodes to the end of target; target, or null when the line holds fewer.
KVLine* MoveHeadNodesToLine(KVLine* line, int count, KVLine* target, KVCaret* caret);
// The node at index has left the line (an object's anchor taken out of the text): the caret, its
// block anchor and the document's insertion position behind it in that line step back with the
// characters they stood before, so that none is left past the line's paragraph end.
void FollowRemovedNode(KVLine* line, int index, KVCaret* caret);
// Removes a line without nodes that belongs to a holder; pullBack refills its holder from the next.
BOOL RemoveEmptyLine(KVLine* line, KVCaret* caret, BOOL pullBack);
BOOL RemoveEmptyLines(KVLine* line, KVCaret* caret, BOOL pullBack);
KVLine* GetPrevNonEmptyLine(KVLine* line);
KVLine* GetNextNonEmptyLine(KVLine* line);
// Moves the line and every later line of its list to the head of the holder's list.
BOOL MoveLinesToHolder(KVLine* line, KVFrame* holder, BOOL invalidate);
// Pulls text back from the following holder(s) into holder.
BOOL AppendHolderLines(KVFrame* holder, KVFrame* source);
// 2 when the line holds a page break, 1 a column break, 0 neither.
int GetLineBreakKind(const KVLine* line);
