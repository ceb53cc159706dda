#pragma once
// provisional: the text services of the document, the line composer and the caret that finding
// the text position under a point calls before their owners offer them. Each owner fills in its
// hook when it exists (the tests install fakes); a missing hook does the least described at each
// function below.
#include "editing/KVTextPos.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVCaret;
class KVLine;

struct KVTextServices {
    // In place of CKivDoc::ReflowParagraphsFrom (a test's fake); null runs the composer.
    void (*reflowParagraphsFrom)(CKivDoc* doc, KVLine* line) = nullptr;
    // CKivDoc::IsBetweenTableParts: the frames anchored just before and after the position are
    // parts of one split table.
    BOOL (*isBetweenTableParts)(CKivDoc* doc, KVLine* line, int offset) = nullptr;
    // CKivDoc::SkipTablePartLines: the last of the consecutive lines from line on that hold
    // parts of the same table.
    KVLine* (*skipTablePartLines)(CKivDoc* doc, KVLine* line) = nullptr;
    // CKivDoc::SkipTablePartLinesFrom: the first line from line on that holds no table part.
    KVLine* (*skipTablePartLinesFrom)(CKivDoc* doc, KVLine* line) = nullptr;
    // The caret's pending character-group position (offset -1: none).
    void (*setPendingCharGroup)(KVCaret* caret, KVLine* line, int offset) = nullptr;
};

KVTextServices& TextServices();

// Reflows paragraphs from the line until the composer is stable (CKivDoc::ReflowParagraphsFrom).
void ReflowParagraphsFrom(CKivDoc* doc, KVLine* line);
// Without the document's own test: the nodes on both sides of the position anchor tables.
BOOL IsBetweenTableParts(CKivDoc* doc, KVLine* line, int offset);
// Without the document's own walks, a line holds a table part when one of its table bits is set.
KVLine* SkipTablePartLines(CKivDoc* doc, KVLine* line);
KVLine* SkipTablePartLinesFrom(CKivDoc* doc, KVLine* line);
// The document's character-group rules (nothing is inside a group without a document).
BOOL IsInsideCharGroup(CKivDoc* doc, KVLine* line, int offset);
void FindCharGroupEnd(CKivDoc* doc, KVTextPos& pos);
void SetPendingCharGroup(KVCaret* caret, KVLine* line, int offset);

// Generated bullet and outline-number text, from the nodes themselves.
// True when the node at the offset and the node before it are both generated characters.
BOOL IsWithinMarkText(const KVLine* line, int offset);
// Moves the position past the generated characters at the start of its line; 1 when an
// ordinary node follows them, else 0.
int SkipMarkTextForward(KVTextPos& pos);

// Whether the line holds a table or a part of a split table.
BOOL IsTablePartLine(const KVLine* line);
