#pragma once
// While the records of an undo group are taken back or done again, the body text they change
// is laid out once, after the last of them: each record's edit only marks its lines, and the
// end of the group lays out the marked lines of the flow in one run. This is the state the
// edits ask about; undo/GroupReplayLayout.h holds the group's scope that sets it.
#include "docmodel/LiveLines.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVLine;

// True while the body text of the document waits for the group's one layout.
bool IsBodyLayoutDeferred(const CKivDoc* doc);
// Marks line .. endLine of the flow for the group's layout (what an edit's relayout does then).
void MarkForDeferredLayout(KVLine* line, KVLine* endLine);

// The body paragraph a record of the group found its place in last. The records of a group find
// their places one after another, near each other, and the walk to the next place is short from
// there, where from the flow's first line it passes every line before. It is kept only while the
// body waits for the group's layout: the records then change the text at and after the places
// they find, never before them, so the paragraphs before that line keep their count. The lines
// kept are checked before use (still there, still the paragraph's first, the same line before).
struct BodyParagraphHint {
    KVLine* first = nullptr;  // the paragraph's first line
    LineSerial firstSerial = 0;
    KVLine* before = nullptr;  // the line before it (the paragraph before ends there), or none
    LineSerial beforeSerial = 0;
    DWORD paragraph = 0;
};
// The hint of the document whose body waits for its group's layout; null for any other.
BodyParagraphHint* DeferredBodyParagraphHint(const CKivDoc* doc);

// The document whose body layout waits (null for none), and its change, which forgets the hint.
const CKivDoc* GetBodyLayoutDeferredDocument();
void SetBodyLayoutDeferredDocument(const CKivDoc* doc);
