#pragma once
// Footnote areas: the note-area frames at the foot of a body frame (a column) that hold the
// footnote texts of its anchors. An area and its body frame name each other by their link
// numbers; the areas of all pages are holders of one text flow.
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVLine;
class KVPage;

// The first line of a note's text: kind 1 footnote, 4 endnote; null when there is none.
KVLine* FindNoteText(CKivDoc* document, int kind, LONG number);

// The room kept between the body and its notes: the footnote gap plus, when the separator shows,
// its pen width.
LONG GetFootnoteAllowance(CKivDoc* document);
// One line of the footnote style: its space before and after, its line gap and its larger size.
LONG GetFootnoteLineHeight(CKivDoc* document, const KVLine* firstLine);

// A new area for the body frame over the rectangle, linked with it but not yet on the page.
KVFrame* CreateFootnoteAreaFrame(CKivDoc* document, KVFrame* body, const RECT& rect);
// The same holding one new footnote text line.
KVFrame* CreateFootnoteAreaWithText(CKivDoc* document, KVFrame* body, const RECT& rect, WORD number, WORD inPage);
// columnAware (frame is a body frame): the rectangle of a new area at its foot, above the
// footer in the last column block; else (frame is an area) the area grown by one line.
void GetNoteAreaRect(const KVFrame* frame, RECT* out, int columnAware);
void GetNewNoteAreaRect(CKivDoc* document, const KVFrame* body, RECT* out);
void GetGrownNoteAreaRect(CKivDoc* document, const KVFrame* area, RECT* out);

// The area linked to a body frame (by the body's link number), or null.
KVFrame* GetLinkedNoteArea(KVPage* page, const KVFrame* body);
// The area of an earlier body frame of the same page, the one a new area is linked after.
KVFrame* FindPrevColumnNoteArea(const KVFrame* body);
// Kept for the callers that look for the area after which a new one goes.
inline KVFrame* FindNextLinkedFrame(const KVFrame* body) { return FindPrevColumnNoteArea(body); }
// Links a new area into its body frame's page: after the previous column's area, else first.
void LinkNoteArea(KVFrame* body, KVFrame* area);
// An area is about to be deleted: the caret, when it names the area, names instead the heir,
// the area its text went to (none when the area goes with its text).
void HandNoteAreaOn(CKivDoc* document, const KVFrame* area, KVFrame* heir);
// Takes an area off its page and deletes it, handing the caret on as HandNoteAreaOn says: its
// body frame forgets it, the page's run-around is rebuilt.
void RemoveNoteArea(CKivDoc* document, KVFrame* area, KVFrame* heir = nullptr);

// A new footnote text line [mark][paragraph end] of the footnote style.
KVLine* CreateFootnoteTextLine(CKivDoc* document, KVFrame* area, WORD number, WORD inPage);
// Where note number + 1 goes: the line it follows, null for the head of the area.
KVLine* FindNoteInsertPosition(KVFrame* area, LONG number);
// Adds the new text line where it belongs and gives the area the rectangle.
KVLine* AddFootnoteTextAndResize(CKivDoc* document, KVFrame* area, const RECT& rect, WORD number, WORD inPage);
// The anchor node [kind 2, subtype 1] at (line, offset) with the attribute of the character
// before it; FALSE when it cannot be inserted.
BOOL InsertFootnoteAnchor(CKivDoc* document, KVLine* line, int offset, WORD number, WORD inPage);
// The anchor at the caret and its new text, in the given area or in a new area of the body
// frame; the new text line, or null.
KVLine* InsertFootnoteText(KVKivOp* context, KVFrame* area);
KVLine* InsertFootnoteTextNewArea(KVKivOp* context, KVFrame* body);

// The last placed line of note texts numbered up to number; null when the first line did not fit.
KVLine* FindLastFittingNoteLine(CKivDoc* document, KVFrame* area, LONG number);
// From the holder on: areas without lines leave their pages.
void RemoveEmptyNoteAreasFrom(CKivDoc* document, KVFrame* holder);
// Moves the note texts of a paragraph's anchors into the area of the holder that now holds the
// paragraph (the caller's wrapper of CKivDoc::MoveNoteTextsToArea).
int MoveNoteTextsToArea(CKivDoc* document, KVPage* page, KVFrame* body, LONG number);
