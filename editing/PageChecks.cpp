// The refusal tests of deleting, inserting and copying pages: a page operation never cuts a
// table, a field, a footnote or an endnote in two.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "editing/PageOperations.h"
#include "tables/CTable.h"
#include "tables/TableParts.h"

namespace {

// Page numbers count from 1 and the array from 0, so page 1 is entry 0.
KVPage* DocPage(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    return pages ? pages->GetAt(number - 1) : nullptr;
}

bool IsFieldMarker(const KVCharNode* node)
{
    // Fields that act as text or as an object are ordinary content here; the remaining ones with
    // flags set are markers, and a page boundary between two of them counts as cutting a field.
    return node && node->kind == node_kind::kField && node->flags != 0 &&
           !(node->flags & (node_flag::kFieldTextLike | node_flag::kFieldObjectLike));
}

// A null line or a line without nodes gives false, so callers can pass the neighbour from the flow
// even at the ends of the text.
bool EndsWithFieldMarker(const KVLine* line) { return line && IsFieldMarker(line->GetLastNode()); }
bool BeginsWithFieldMarker(const KVLine* line) { return line && IsFieldMarker(line->GetNode(0)); }

bool TableFromPrevious(const KVLine* line) { return line && (line->m_flags[1] & line_flag::kSplitTableBefore); }
bool TableOntoNext(const KVLine* line) { return line && (line->m_flags[1] & line_flag::kSplitTableAfter); }

// The refusal for a page's own lines: footnotes first, then endnote anchors and endnote text.
UINT NoteRefusal(const KVPage* page)
{
    UINT refusal = 0;
    for (KVFrame* f = page->m_bodyList ? page->m_bodyList->GetHead() : nullptr; f; f = page->m_bodyList->GetNext(f)) {
        KVLineList* lines = f->GetLineList();
        for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
            // A footnote ends the search at once, whereas an endnote is only remembered, because a
            // later line may still hold a footnote and that refusal goes first.
            if (line->m_flags[0] & line_flag::kHasFootnote)
                return page_refusal::kFootnotePage;
            if ((line->m_flags[0] & line_flag::kHasEndnote) || line->m_noteNumber != 0)
                refusal = page_refusal::kEndnotePage;
        }
    }
    return refusal;
}

// Both ends belong to the range, and a null page lies outside it.
bool PageInRange(const KVPage* page, int first, int last)
{
    return page && page->m_pageNumber >= first && page->m_pageNumber <= last;
}

// A split table anchored in the line whose parts do not all lie in the range.
bool CutsSplitTable(CKivDoc* doc, KVLine* line, int first, int last, bool firstPage)
{
    CTable* table = GetLineTable(doc, line);
    if (!table)
        return false;
    KVFrame* frame = table->m_pOwnerFrame;
    // Checking the first and last parts is enough to place the whole table. A missing part or a
    // first part without a page refuses, while a last part that has no page yet is let through.
    if (table->HasSplitPieces()) {
        KVFrame* head = GetFirstTablePart(doc, frame);
        KVFrame* tail = GetLastTablePart(doc, frame);
        if (!head || !tail || !PageInRange(head->m_pPage, first, last))
            return true;
        if (tail->m_pPage && !PageInRange(tail->m_pPage, first, last))
            return true;
    }
    // On the first page of the range, a later part of a table with title rows is refused, since
    // its first part is a different frame.
    return firstPage && table->m_titleRowCount > 0 && GetFirstTablePart(doc, frame) != frame;
}

}  // namespace

// Goes through the pages in order and stops at the first refusal, so the user sees one message at
// most. A page that does not exist fails without a message.
BOOL CKivDoc::CheckPagesDeletable(int firstPage, int lastPage)
{
    for (int n = firstPage; n <= lastPage; ++n) {
        KVPage* page = DocPage(this, n);
        if (!page)
            return FALSE;
        UINT refusal = 0;
        KVLine* first = page->GetFirstLine();
        KVLine* last = page->GetLastLine();
        // The order of the tests decides which reason is shown when several apply. Note areas and
        // split tables are tested on each page, field markers only at the two outer edges of the
        // range, and the page's lines are searched last.
        if (page->GetNoteArea())
            refusal = page_refusal::kFootnotePage;
        else if (TableFromPrevious(first))
            refusal = page_refusal::kTableIntoRange;
        else if (TableOntoNext(last))
            refusal = page_refusal::kTableOutOfRange;
        else if (n == firstPage && BeginsWithFieldMarker(first) && first && EndsWithFieldMarker(GetPrevLineInFlow(first)))
            refusal = page_refusal::kFieldIntoRange;
        else if (n == lastPage && EndsWithFieldMarker(last) && last && BeginsWithFieldMarker(GetNextLineInFlow(last)))
            refusal = page_refusal::kFieldOutOfRange;
        else
            refusal = NoteRefusal(page);
        if (refusal) {
            ShowPageRefusal(refusal);
            return FALSE;
        }
    }
    return TRUE;
}

// Inserting touches one boundary: the one with the previous page when before is set, otherwise the
// one with the next page. Only that side is tested.
BOOL CheckPageInsertable(CKivDoc* document, int pageNumber, BOOL before, BOOL showMessage)
{
    KVPage* page = DocPage(document, pageNumber);
    if (!page)
        return FALSE;
    KVLine* first = page->GetFirstLine();
    KVLine* last = page->GetLastLine();
    // A page without text lines has nothing running across its boundaries.
    if (!first && !last)
        return TRUE;
    UINT refusal = 0;
    if (before && first) {
        KVLine* previous = GetPrevLineInFlow(first);
        // In front of the page, endnote text must stand on both sides of the boundary to refuse;
        // endnote text that merely starts on this page does not.
        if (first->m_noteNumber && previous && previous->m_noteNumber)
            refusal = page_refusal::kEndnoteFromPrevious;
        else if (TableFromPrevious(first))
            refusal = page_refusal::kTableFromPreviousOnInsert;
        else if (EndsWithFieldMarker(previous) && BeginsWithFieldMarker(first))
            refusal = page_refusal::kFieldFromPreviousOnInsert;
    } else if (!before && last) {
        // Behind the page, a last line of endnote text refuses by itself, without a look at what
        // follows.
        if (last->m_noteNumber)
            refusal = page_refusal::kEndnoteOntoNext;
        else if (TableOntoNext(last))
            refusal = page_refusal::kTableOntoNextOnInsert;
        else if (EndsWithFieldMarker(last) && BeginsWithFieldMarker(GetNextLineInFlow(last)))
            refusal = page_refusal::kFieldOntoNextOnInsert;
    }
    if (!refusal)
        return TRUE;
    // The answer is the same without the message, so a caller can ask silently.
    if (showMessage)
        ShowPageRefusal(refusal);
    return FALSE;
}

BOOL CheckPagesCopyable(CKivDoc* document, int firstPage, int lastPage)
{
    if (!document)
        return FALSE;
    // Copying the whole document cannot separate a table from its parts, and an empty range has
    // nothing to cut, so both pass without a look at the pages.
    if ((firstPage == 1 && lastPage == document->GetPageCount()) || lastPage < firstPage)
        return TRUE;
    for (int n = firstPage; n <= lastPage; ++n) {
        KVPage* page = DocPage(document, n);
        if (!page)
            return FALSE;
        KVLine* first = page->GetFirstLine();
        KVLine* last = page->GetLastLine();
        // The flag byte is a cheap first test: the table is looked up only for lines with some bit
        // set there.
        bool refused = first && first->m_flags[1] != 0 &&
                       CutsSplitTable(document, first, firstPage, lastPage, n == firstPage);
        // On a page of one line the test above has covered it. A separate last line is refused for
        // any table in split pieces, without comparing the pieces with the range.
        if (!refused && last && last != first && last->m_flags[1] != 0) {
            const CTable* table = GetLineTable(document, last);
            refused = table && table->HasSplitPieces();
        }
        if (refused) {
            ShowPageRefusal(page_refusal::kSplitTableCopy);
            return FALSE;
        }
    }
    return TRUE;
}
