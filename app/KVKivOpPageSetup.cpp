// The page setup: the paper, pagination and page definitions of the setup sheet carried into the
// master and body pages, their column frames rebuilt and the document laid out again.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/CKivView.h"
#include "app/SelectionBeforePageSetup.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "layout/HeaderFooterAreas.h"
#include "platform/ui/WaitCursor.h"

namespace {
constexpr int kUnexpectedPageSetup = 2099;

// Pages count from 1 and the array from 0, so page 1 is index 0. A null document or a number below
// 1 gives null, which lets GetPageSetup ask for the page before the first.
KVPage* PageOf(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    return pages && number >= 1 ? pages->GetAt(number - 1) : nullptr;
}

bool TellsOddFromEven(const KVPagination& pagination) { return pagination.m_arrangement == 1; }

// A pagination that tells odd from even pages gives the pages of its first parity the first
// definition and the others the second; otherwise every page takes the first.
const KVPageDef& DefinitionFor(const KVPage* page, const KVPagination& pagination, const KVPageDef& first,
                               const KVPageDef& second)
{
    if (!page || !TellsOddFromEven(pagination))
        return first;
    return MatchesPageParity(&pagination, page->m_pageNumber) ? first : second;
}

bool IsInBodyText(const KVCaret& caret)
{
    const KVFrame* holder = caret.m_line && caret.m_line->m_pOwner ? caret.m_line->m_pOwner->m_pOwnerFrame : nullptr;
    return holder && holder->m_kind == frame_kind::kBodyText;
}

// Field by field: a member added to KVPaperSize reaches the pages only if it is copied here too.
void CopyPaper(KVPaperSize& to, const KVPaperSize& from)
{
    to.m_width = from.m_width;
    to.m_height = from.m_height;
    to.m_kind = from.m_kind;
    to.m_landscape = from.m_landscape;
    to.m_option = from.m_option;
    to.m_margins = from.m_margins;
}
}  // namespace

// A plain caret in the body is not touched, a block in the body collapses to the caret's own
// position, and with the caret elsewhere or in another mode ClearSelection takes over.
void EndSelectionBeforePageSetup(KVKivOp& op)
{
    KVCaret* caret = op.m_caret;
    if (!caret)
        return;
    const bool body = IsInBodyText(*caret);
    if (caret->m_mode == caret_mode::kCaret && body)
        return;
    if (caret->m_mode != caret_mode::kBlock || !body) {
        op.ClearSelection();
        return;
    }
    // Redrawn while the mode and m_columnBlock still describe the block; SetPos then ends it.
    caret->RedrawBlock();
    caret->m_columnBlock = 0;
    caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret);
}

// The records are filled in two layers: the application's defaults first, then the document's and
// page's own over them. An early return therefore leaves the defaults standing, and a null pointer
// skips its record.
int KVKivOp::GetPageSetup(KVPagination* pagination, KVPaperSize* paper, KVPageDef* first, KVPageDef* second)
{
    if (const KVAppEnv* env = GetAppEnv()) {
        if (pagination && env->defaultPagination)
            pagination->Copy(*env->defaultPagination);
        if (paper && env->defaultPaper)
            CopyPaper(*paper, *env->defaultPaper);
        if (first)
            *first = env->defaultPageDefs[0];
        if (second)
            *second = env->defaultPageDefs[1];
    }
    KVPage* page = PageOf(m_document, m_currentPage);
    if (!m_document || !page)
        return m_currentPage;
    if (pagination && m_document->m_pagination)
        pagination->Copy(*m_document->m_pagination);
    if (paper && page->m_paper)
        CopyPaper(*paper, *page->m_paper);
    if (!page->m_pageDef)
        return m_currentPage;
    const KVPageDef* mine = page->m_pageDef;
    const KVPageDef* other = mine;
    const KVPagination* numbering = m_document->m_pagination.get();
    if (numbering && TellsOddFromEven(*numbering)) {
        // The other parity's definition comes from the neighbour of that parity.
        const bool firstParity = MatchesPageParity(numbering, page->m_pageNumber) != FALSE;
        // With page 4 of the second parity current, page 3 supplies the other definition and the
        // swap puts it first. When page 1 is of the second parity there is no page 0, so both
        // results are the same definition.
        const KVPage* neighbour = PageOf(m_document, firstParity ? m_currentPage + 1 : m_currentPage - 1);
        if (neighbour && neighbour->m_pageDef)
            other = neighbour->m_pageDef;
        if (!firstParity)
            std::swap(mine, other);
    }
    if (first)
        *first = *mine;
    if (second)
        *second = *other;
    return m_currentPage;
}

// The definition is picked by the page's own number, so one call per page spreads the two over the
// document. The frames are rebuilt last, after the new records are in place.
void KVKivOp::ApplyToPage(KVPage* page, const KVPaperSize& paper, const KVPagination& pagination,
                          const KVPageDef& first, const KVPageDef& second)
{
    if (!page || !m_document)
        return;
    if (page->m_paper)
        CopyPaper(*page->m_paper, paper);
    if (page->m_pageDef)
        *page->m_pageDef = DefinitionFor(page, pagination, first, second);
    m_document->RebuildPageFrames(this, page);
}

void CKivDoc::ApplyToMasterPages(const KVPaperSize& paper, const KVPagination& pagination, const KVPageDef& first,
                                 const KVPageDef& second)
{
    if (!m_masterPages || !m_kivOp)
        return;
    for (int i = 0; i < m_masterPages->GetSize(); ++i) {
        KVPage* page = m_masterPages->GetAt(i);
        m_kivOp->ApplyToPage(page, paper, pagination, first, second);
        if (page && page->m_bodyList)
            for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
                ReflowFrame(f);
    }
}

// The order matters: caret hidden, records and frames changed, page positions and extent computed,
// text laid out, then the view invalidated. A read-only document is left alone without a message
// unless g_documentBusy is set.
void KVKivOp::ApplyPageSetup(BOOL wholeDocument, const KVPaperSize& paper, const KVPagination& pagination,
                             const KVPageDef& first, const KVPageDef& second)
{
    CKivDoc* doc = m_document;
    if (doc && (doc->m_flags & kivdoc_flags::kReadOnly) && !g_documentBusy)
        return;
    CWaitCursor wait;
    KVPage* current = PageOf(doc, m_currentPage);
    if (!doc || !current) {
        ShowUnexpectedError(kUnexpectedPageSetup);
        return;
    }
    // The mode is tested again at the end, because EndSelectionBeforePageSetup may by then have
    // turned a block into a caret that has to be shown.
    if (m_caret && m_caret->m_mode == caret_mode::kCaret)
        m_caret->Hide();
    // The pagination belongs to the whole document and is replaced even when only one page gets
    // the new paper and definition.
    if (doc->m_pagination)
        doc->m_pagination->Copy(pagination);
    KVPageArray* pages = doc->GetPageArray();
    int fromPage = m_currentPage;
    if (wholeDocument) {
        EndSelectionBeforePageSetup(*this);
        if (!(doc->m_flags & kivdoc_flags::kWebLayout))
            doc->ApplyToMasterPages(paper, pagination, first, second);
        for (int i = 0; pages && i < pages->GetSize(); ++i)
            ApplyToPage(pages->GetAt(i), paper, pagination, first, second);
        fromPage = 1;
    } else {
        ApplyToPage(current, paper, pagination, first, second);
    }
    // Pages before fromPage keep their positions: a setup of page 5 alone starts at 5, one of the
    // whole document at 1.
    ComputePagePositions(pages, fromPage, 0);
    UpdateDocExtent(pages);
    {
        // The scope ends at the brace, so the bulk reflow is over before the view is invalidated.
        // Layout starts at the document's first line, or at the current page's when only that page
        // changed.
        KVBulkReflowScope bulk;
        if (KVLine* line = wholeDocument ? doc->GetFirstTextLine() : current->GetFirstLine())
            doc->ReflowFrom(line, nullptr, TRUE);
    }
    if (m_view)
        m_view->InvalidateDocRect(nullptr, FALSE);
    doc->SetModifiedFlag(TRUE);
    // The caret shows again where it stood, and typing goes on there.
    if (m_caret && m_caret->m_mode == caret_mode::kCaret)
        m_caret->Update();
}
