// A new page before or after another, with its paper, page definition, column frames and
// headers and footers, and the facing pages' margins that follow it.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPagination.h"
#include "tables/KVFrameMove.h"

namespace {

constexpr DWORD kMergeColumnsOnInsertAfter = 0x20000000;

// Facing pages are in use when m_arrangement is 1; a document without pagination has none.
bool FacingPages(const CKivDoc& doc) { return doc.m_pagination && doc.m_pagination->m_arrangement == 1; }

void CopyPaper(KVPaperSize& to, const KVPaperSize& from)
{
    to.m_width = from.m_width;
    to.m_height = from.m_height;
    to.m_kind = from.m_kind;
    to.m_landscape = from.m_landscape;
    to.m_option = from.m_option;
    to.m_margins = from.m_margins;
}

bool SamePaper(const KVPaperSize& a, const KVPaperSize& b)
{
    // Only the dimensions count here; kind, orientation, option and margins may differ.
    return a.m_width == b.m_width && a.m_height == b.m_height;
}

}  // namespace

// Page numbers count from 1, array indexes from 0. The new page takes its paper and definition
// from settings when given, else from a source page, and the result is its first frame, or null
// when no usable source exists or the page could not be set up.
KVFrame* CKivDoc::InsertPage(int pageNumber, BOOL before, const KVPageSettings* settings)
{
    KVPageArray* pages = GetPageArray();
    if (pageNumber == 0 || !pages)
        return nullptr;
    KVPage* source = nullptr;
    // With facing pages the source must lie on the same side as the new page: inserting after page
    // 4 makes page 5, copied from page 3. After page 1 there is no such earlier page, so the
    // second master, the one for even pages, serves.
    if (FacingPages(*this) && pageNumber > 1)
        source = pages->GetAt(before ? pageNumber - 1 : pageNumber - 2);
    else if (FacingPages(*this) && !before)
        source = m_masterPages ? m_masterPages->GetAt(1) : nullptr;
    else
        source = pages->GetAt(pageNumber - 1);
    if (!source || !source->m_paper || !source->m_pageDef)
        return nullptr;

    auto* page = new KVPage(pages);
    if (!page->m_paper || !page->m_pageDef) {
        delete page;
        return nullptr;
    }
    CopyPaper(*page->m_paper, settings ? settings->paper : *source->m_paper);
    *page->m_pageDef = settings ? settings->pageDef : *source->m_pageDef;
    page->m_masterNumber = settings ? settings->masterNumber : source->m_masterNumber;
    // Only bit 0 is taken over; the new page keeps its other flags as constructed.
    page->m_flags = (page->m_flags & ~DWORD{1}) | ((settings ? settings->flags : source->m_flags) & 1);
    // Merged before CreateColumnFrames runs, so that the definition is final by then.
    if (!before && (m_flags & kMergeColumnsOnInsertAfter))
        page->m_pageDef->MergeBlocks();
    page->CreateColumnFrames();
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
        f->m_frameNumber = NextFrameNumber();

    if (before) {
        pages->InsertPageAt(pageNumber, page);
    } else {
        pages->InsertPage(pageNumber, page);
        // From here on pageNumber is the new page's own number: 5 after inserting behind page 4,
        // still 4 after inserting before it.
        ++pageNumber;
    }
    CopyHeaderFooterToPage(pageNumber, source, 3);
    if (FacingPages(*this))
        RealignFacingPages(pageNumber + 1);
    return page->GetFirstFrame();
}

// Walks from fromPage to the last page and, where a page still has the margins of the other side,
// shifts its frames and gives it the master's page definition. Does nothing without facing pages
// or master pages.
void CKivDoc::RealignFacingPages(int fromPage)
{
    KVPageArray* pages = GetPageArray();
    if (!FacingPages(*this) || !pages || !m_masterPages)
        return;
    KVPage* masters[2] = {m_masterPages->GetAt(0), m_masterPages->GetAt(1)};
    for (int n = std::max(fromPage, 1); n <= pages->GetSize(); ++n) {
        KVPage* page = pages->GetAt(n - 1);
        // Odd pages follow the first master, even pages the second.
        const KVPage* master = masters[(n & 1) ? 0 : 1];
        if (!page || !master || !SamePaper(*page->m_paper, *master->m_paper))
            continue;
        const LONG left = page->m_pageDef->leftMargin, right = page->m_pageDef->rightMargin;
        // Only an exact mirror image of the master's margins is turned round; a page with other
        // margins is passed over.
        if (left != master->m_pageDef->rightMargin || right != master->m_pageDef->leftMargin)
            continue;
        // Equal margins are their own mirror image, so no frame has to move, and the walk stops
        // here.
        if (left == right)
            break;
        // The new left margin is the old right one: with left 20 and right 30 the frames move by
        // 10.
        const LONG dx = right - left;
        for (KVFrameList* list : {page->m_bodyList, page->m_objectList}) {
            // The frames placed in a moved holder's text go with it.
            for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
                MoveFrameOnPage(this, page, f, dx, 0, TRUE);
        }
        *page->m_pageDef = *master->m_pageDef;
    }
}
