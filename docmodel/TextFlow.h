#pragma once
// The order of text holders and objects in a document, and the walks over it: which holder
// continues a flow (columns and pages of body text, pieces of a split cell, note areas), the
// document order of objects, the first and last lines of documents, pages and objects, the
// flow-relative form of a position that survives relayout, containment of lines and the order
// of two positions.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
class KVPage;
class KVTextPos;

// Holder chains: only body text, cells and note areas continue into another holder.
KVFrame* GetNextLineHolder(KVFrame* holder);
KVFrame* GetPrevLineHolder(KVFrame* holder);

// Document order of objects.
KVFrame* GetNextObjectDeep(KVFrame* object);
KVFrame* GetPrevObjectDeep(KVFrame* object);
KVFrame* GetNextTextObject(KVFrame* object, BOOL requireLines);
KVFrame* GetPrevTextObject(KVFrame* object, BOOL requireLines);
KVFrame* GetNextFloatingObject(KVFrame* object);
KVFrame* GetNextSiblingObject(KVFrame* object);
KVFrame* GetPrevSiblingObject(KVFrame* object);
KVLine* GetObjectFirstLine(KVFrame* object);
KVLine* GetObjectLastLine(KVFrame* object);

// Documents and pages; the active document when none is given.
KVPage* GetDocPage(int number, CKivDoc* document = nullptr);
KVLine* GetDocFirstLine(CKivDoc* document = nullptr);
KVLine* GetDocLastLine(CKivDoc* document = nullptr);
KVLine* GetPageFirstLine(KVPage* page);
KVLine* GetPageLastLine(KVPage* page);
// For documents whose text lives only in floating objects: the holder of the first such text.
KVFrame* GetFirstTextHolder(CKivDoc* document = nullptr);
// 1-based number of a body line among all body lines of its pages, else its index in its
// holder; 0 when the page links are missing, -1 without line or holder.
int GetLineNumber(const KVLine* line);

// The document the line belongs to, through its holder's page (a cell through its table);
// the active document when a link is missing.
CKivDoc* GetLineDocument(const KVLine* line);
// The page of a holder; a cell frame without one takes its table frame's page.
KVPage* GetHolderPage(const KVFrame* holder);
// The page array index (0-based) of a page, -1 when it is not in its array.
int GetPageIndex(const KVPage* page);

// Containment.
BOOL TextObjectContainsLine(CKivDoc* document, KVFrame* object, const KVLine* line);
BOOL ObjectContainsLine(CKivDoc* document, KVFrame* object, const KVLine* line);

// 1 when the two positions were swapped into document order; 0 when already in order, invalid
// or not comparable.
int OrderTextPositions(KVLine*& lineA, int& offsetA, KVLine*& lineB, int& offsetB);
int OrderLines(KVLine*& lineA, KVLine*& lineB);

// The first node index from index back that is not a field marker, or a field-begin marker.
int FindFieldStartBefore(const KVLine* line, int index);
// The index after the first field-end marker from start on; start when there is none.
int FindFieldEndIndex(const KVLine* line, int start);

// Field markers: kind 4 with a non-zero flag byte, not standing for a character or object.
bool IsFieldMarkerNode(const struct KVCharNode* node);
