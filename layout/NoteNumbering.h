#pragma once
// The numbers of footnotes and endnotes: the lines of a note's text, the number a new note gets
// from the anchors before it, and the renumbering of the anchors, marks and text lines after an
// insertion, a removal or a move across pages.
#include <vector>

#include "docmodel/KVLineList.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVLine;
struct KVCharNode;

// Anchor and mark nodes of the two kinds.
bool IsFootnoteAnchor(const KVCharNode& node);
bool IsEndnoteAnchor(const KVCharNode& node);

// The first line of the note text the line belongs to, walking back in flow while the note
// number stays the same (GetNoteLastLine, with the line list, walks forward); the first
// following line of another note.
KVLine* GetNoteFirstLine(KVLine* line);
KVLine* GetNextNoteFirstLine(KVLine* line);

// Where a note text's first line holds its number mark, -1 without one. The mark is mostly the
// first node, but what the paragraph's outline number or bullet generates, or the anchor of an
// object placed in the paragraph, can stand before it.
int NumberMarkIndex(const KVLine& first);

// The document's last body line: its last line walked back over the endnote texts.
KVLine* GetLastBodyLine(CKivDoc* doc);

// The number a new endnote at (line, offset) gets, and the line after which its text goes.
WORD FindPrevEndnoteNumber(CKivDoc* doc, KVLine* line, int offset, KVLine** textLine);
// The same for footnotes: its in-page number, and the first line of the previous footnote's text
// (null when there is none).
WORD FindPrevFootnoteNumber(CKivDoc* doc, KVLine* line, int offset, WORD* inPage, KVLine** textLine);

// Gives the lines of footnote text `text` the note number and writes number and in-page number
// into its mark.
void SetFootnoteTextNumber(CKivDoc* doc, int text, int number, int inPage);
// From (line, offset) on, the anchors of the kind get first, first + 1, ...; stops after stopLine
// or when a number would pass the note count. first 0 (footnotes): start with the first anchor's.
void RenumberEndnotes(CKivDoc* doc, KVLine* line, KVLine* stopLine, int offset, int first);
void RenumberFootnotes(CKivDoc* doc, KVLine* line, KVLine* stopLine, int offset, int first, int inPage);
// After a layout of body text over the pages firstPage to lastPage (numbers from 1): their
// footnotes are numbered again, each page's in-page numbers from 1. Pages, not lines, since the
// layout may have removed the lines it started and ended at.
void RenumberFootnotesOverPages(CKivDoc* doc, int firstPage, int lastPage);

// The in-page numbers of the footnote anchors of the body text from (line, offset) on, in order.
std::vector<WORD> FootnoteInPageNumbersFrom(KVLine* line, int offset);
// Gives the footnote anchors from (line, offset) on, one after another, the listed in-page
// numbers, and their texts' marks with them; their numbers stay. Anchors past the list keep theirs.
void GiveFootnoteInPageNumbers(CKivDoc* doc, KVLine* line, int offset, const std::vector<WORD>& inPage);

class KVCharNodeArray;
class KVFrame;

// The notes whose anchors are among removed nodes go with them: each text leaves the document
// (into the footnote or endnote holder when given, numbered as in the removed text, else
// deleted), an emptied footnote area is removed, later texts and the counts go down by one.
// Gives the value of the first removed footnote anchor, the value (in-page << 16 | number) of
// the last one when a footnote holder was given, and the number of the first removed endnote,
// so that the caller renumbers from there.
void RemoveNotesOfNodes(CKivDoc* doc, const KVCharNodeArray* nodes, DWORD* firstFootnote, DWORD* footnoteRestart,
                        WORD* firstEndnote, KVFrame* footnoteHolder, KVFrame* endnoteHolder);
// After text holding note anchors was removed at (line, offset): the anchors from there on are
// numbered again from the first removed ones.
void RenumberAfterRemoval(CKivDoc* doc, KVLine* line, int offset, DWORD firstFootnote, WORD firstEndnote);

// Pasted note texts (a list of lines numbered 1..k in the pasted order, k the number of the last):
// numbered for the paste position and linked where their kind belongs, the later notes moved up
// by k and the count raised by k. NumberPastedEndnotes returns the first new number;
// PasteFootnotes (body text only) returns it with the in-page number in the high word. The
// Insert forms take the first number and k from the caller, take the list's lines numbered up
// to k and leave the rest, numbered down by k, for the next call.
WORD NumberPastedEndnotes(CKivDoc* doc, KVLine* line, int offset, KVLineList* list);
void InsertPastedEndnoteTexts(CKivDoc* doc, KVLine* line, int first, int k, KVLineList* list);
DWORD PasteFootnotes(CKivDoc* doc, KVLine* line, int offset, KVLineList* list);
void InsertPastedFootnoteTexts(CKivDoc* doc, KVLine* line, int first, int k, KVLineList* list);
