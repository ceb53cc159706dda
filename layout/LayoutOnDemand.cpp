// Laying the document out page by page, only as far as a page that is about to be shown.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineNodes.h"
#include "docmodel/PageListChanges.h"
#include "docmodel/TextFlow.h"
#include "layout/KVLineComposer.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteNumbering.h"

void KVKivOp::ReflowToPage(int target, BOOL withinHolder)
{
    CKivDoc* doc = m_document;
    if (!doc || doc->m_pendingLayoutPage <= 0)
        return;
    KVPage* pending = GetDocPage(doc->m_pendingLayoutPage, doc);
    KVLine* start = pending ? GetPageFirstLine(pending) : nullptr;
    if (!start) {
        doc->m_pendingLayoutPage = 0;
        return;
    }
    const int pageCount = doc->GetPageCount();
    const bool limited = target != pageCount;
    KVLine* last = start;
    for (KVLine* line = start; line;) {
        KVPage* page = line->GetPage();
        const int number = page ? GetPageIndex(page) + 1 : 0;
        if (limited && number > target) {
            doc->m_pendingLayoutPage = static_cast<SHORT>(number);
            for (KVLine* l = GetPageFirstLine(page); l && l != line; l = GetNextLineInFlow(l))
                MarkLineForLayout(l);
            MarkLineForLayout(line);
            break;
        }
        KVLine* next = withinHolder ? line->m_pOwner->GetNext(line) : GetNextLineInFlow(line);
        if (line->GetNodeCount() == 0) {
            if (line == start) {
                start = next;
                last = next;
            }
            RemoveEmptyLine(line, doc->GetCaret(), FALSE);
            line = next;
            continue;
        }
        last = line;
        const int result = doc->ComposeParagraph(line, TRUE, TRUE);
        next = withinHolder ? (line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr) : GetNextLineInFlow(line);
        if ((result == compose_result::kStopAlt || result == compose_result::kEnd) &&
            (!next || next->GetNodeCount() > 0)) {
            doc->m_pendingLayoutPage = 0;
            break;
        }
        line = next;
        if (!line)
            doc->m_pendingLayoutPage = 0;
    }
    // The keep rules compose the lines they move again, which may remove the walk's first and
    // last lines: the renumbering below takes the pages they stood on, which stay (the rules move
    // lines only on to later holders), and the page the rules' layout reached.
    const KVFrame* holder = start && start->m_pOwner ? start->m_pOwner->m_pOwnerFrame : nullptr;
    const bool bodyText = holder && holder->m_kind == frame_kind::kBodyText;
    const bool walked = last != start;
    const int firstPage = GetLinePageNumber(start);
    int lastPage = GetLinePageNumber(last);
    if (start && ((doc->m_flags & layout_flags::kOrphanProtection) || (doc->m_flags2 & 0x4))) {
        KVLine* reached = doc->ApplyParagraphKeepRules(start, last ? GetNextLineInFlow(last) : nullptr);
        lastPage = reached ? std::max(lastPage, GetLinePageNumber(reached)) : doc->GetPageCount();
    }
    // Text this walk moved across pages takes the in-page numbers of its new page, however the
    // footnotes are numbered: shown when they restart on every page, stored in either case.
    if (bodyText && walked && doc->GetFootnoteCount() > 0 && doc->GetLayoutNoteNumber() == 0)
        RenumberFootnotesOverPages(doc, firstPage, lastPage);
    // Pages came or went: the views place their pages again, so the scroll range follows.
    if (doc->GetPageCount() != pageCount)
        RepaintPageList(doc);
}
