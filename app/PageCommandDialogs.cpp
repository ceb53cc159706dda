/*
 * Runs the dialog belonging to a page command and carries values between it and a
 * PageCommandDialog request. RunPageCommandDialog picks a function by command number; that
 * function fills the dialog from the request, runs it modally and copies the answers back once the
 * user has accepted. A cancelled dialog leaves the request's answer fields as they came, so the
 * caller must look at the result before using them. Some dialogs also need the document itself,
 * which they find through the active view. An installed chooser replaces all of this.
 */
#include "app/PageCommandDialogs.h"

#include <algorithm>
#include <utility>

#include "app/CKivView.h"
#include "dialogs/BookmarkDialog.h"
#include "dialogs/FormPaperDialog.h"
#include "dialogs/HeaderFooterSheet.h"
#include "dialogs/MasterPageDialog.h"
#include "dialogs/NoteSettingsSheet.h"
#include "dialogs/PageNumberDialogs.h"
#include "dialogs/PageRangeDialogs.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVTypesetInfo.h"
#include "layout/HeaderFooterAreas.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"

namespace {
PageCommandDialogChooser& Chooser()
{
    // Built on first use, so a chooser can be set at any point of the start-up.
    static PageCommandDialogChooser chooser;
    return chooser;
}

// The edit context of the main frame's active view, else the active document's.
KVKivOp* ActiveContext()
{
    // A view that has no edit context yet is passed over in favour of the document's own.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (auto* view = dynamic_cast<CKivView*>(frame->GetActiveView()); view && view->GetKivOp())
            return view->GetKivOp();
    CKivDoc* doc = GetActiveKivDoc();
    return doc && doc->m_kivOp ? doc->m_kivOp.get() : nullptr;
}

// Prefers the document the edit context works on, so that a dialog reads the same pages the
// command will change.
CKivDoc* ActiveDocument()
{
    KVKivOp* context = ActiveContext();
    return context && context->m_document ? context->m_document : GetActiveKivDoc();
}

// Takes a page number counted from 1 and gives null outside 1 to the page count or without a
// document; callers must test the result.
KVPage* BodyPage(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->m_bodyPages.get() : nullptr;
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

INT_PTR GoToPage(PageCommandDialog& r)
{
    CDlgGoToPage d;
    // The last page offered is at least 1, so a page count of 0 still gives the dialog a valid
    // range.
    d.m_nLastPage = std::max(r.pageCount, 1);
    d.m_nCurrentPage = d.m_nPage = r.current;
    const INT_PTR result = d.DoModal();
    if (result == IDOK)
        r.number = static_cast<SHORT>(d.m_nPage);  // a 16-bit page number
    return result;
}

INT_PTR AddPages(PageCommandDialog& r)
{
    CDlgAddPage d;
    d.m_nCount = r.count;
    d.m_nPosition = r.number;
    // The dialog holds the side as 0 or 1, where 1 puts the new pages after the given page.
    d.m_nSide = r.after ? 1 : 0;
    d.m_nLastPage = std::max(r.pageCount, 1);
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        r.count = d.m_nCount;
        r.number = d.m_nPosition;
        r.after = d.m_nSide != 0;
    }
    return result;
}

// The delete and copy dialogs: pages 1 to the page count, the range shown first; on OK the
// range back.
template <typename Dialog>
INT_PTR RunRangeDialog(Dialog& d, PageCommandDialog& r, int start, int end)
{
    // Works for any dialog with these four range fields. The bounds and the starting range are set
    // before DoModal, and from and to change only on OK.
    d.m_nFirstPage = 1;
    d.m_nLastPage = std::max(r.pageCount, 1);
    d.m_nStart = start;
    d.m_nEnd = end;
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        r.from = d.m_nStart;
        r.to = d.m_nEnd;
    }
    return result;
}

INT_PTR DeletePages(PageCommandDialog& r)
{
    CDlgDeletePage d;
    // Starts from the range the request brings, while CopyPages starts with the current page
    // alone.
    return RunRangeDialog(d, r, r.from, r.to);
}

INT_PTR CopyPages(PageCommandDialog& r)
{
    CDlgCopyPage d;
    d.m_nCurrentPage = r.current;
    return RunRangeDialog(d, r, r.current, r.current);
}

INT_PTR PastePages(PageCommandDialog& r)
{
    CDlgPastePage d;
    d.m_nCurrentPage = d.m_nPage = r.current;
    d.m_nLastPage = std::max(r.pageCount, 1);
    d.m_nFirstPage = 1;
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        r.choice = d.m_nPlace;
        r.number = d.m_nPage;
    }
    return result;
}

// The pagination's left-hand pages are those its parity test picks.
INT_PTR AssignMasterPages(PageCommandDialog& r)
{
    CKivDoc* doc = ActiveDocument();
    CDlgMasterPage d;
    d.m_bInitialised = 0;
    d.m_bUpdating = 1;
    d.m_nFirstPage = 1;
    d.m_nLastPage = std::max(r.pageCount, 1);
    d.m_nCurrentPage = r.current;
    // Without a pagination the dialog keeps its own defaults for both fields.
    if (r.pagination) {
        d.m_bTwoSided = r.pagination->m_arrangement == 1 ? 1 : 0;
        d.m_nStartSide = r.pagination->m_defaultDefChoice == 1 ? 1 : 0;
    }
    // Either array may be null here, when no document is active or it lacks one.
    d.ReadPages(doc ? doc->m_bodyPages.get() : nullptr, doc ? doc->m_masterPages.get() : nullptr);
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        r.from = d.m_nStart;
        r.to = d.m_nEnd;
        r.firstMaster = d.m_nLeftMaster;
        r.secondMaster = d.m_nRightMaster;
        // With one-sided pages the two check boxes are ignored: the first master is always on and
        // the second always off.
        r.firstOn = d.m_bTwoSided ? d.m_bLeft : TRUE;
        r.secondOn = d.m_bTwoSided ? d.m_bRight : FALSE;
    }
    return result;
}

INT_PTR Bookmark(PageCommandDialog& r)
{
    KVKivOp* context = ActiveContext();
    CKivDoc* doc = ActiveDocument();
    KVBkMkArray* bookmarks = doc && doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    CDlgBookmark d(context, bookmarks);
    const INT_PTR result = d.DoModal();
    // Only the register result brings a name back; after any other the request's name is
    // unchanged.
    if (result == CDlgBookmark::kRegister)
        r.name = d.m_strName;
    return result;
}

INT_PTR HeaderFooter(PageCommandDialog& r)
{
    HeaderFooterRequest request;
    request.currentPage = r.current;
    request.pageCount = std::max(r.pageCount, 1);
    request.oddEven = r.binding == 1 ? 1 : 0;
    request.parity = r.pageMatchesParity ? 1 : 0;
    // An area may reach from the paper edge to the body: as far as the margin on its side.
    if (const KVPage* page = BodyPage(ActiveDocument(), r.current); page && page->m_pageDef) {
        request.maxHeaderDistance = page->m_pageDef->topMargin;
        request.maxFooterDistance = page->m_pageDef->bottomMargin;
    }
    request.header = r.header;
    request.footer = r.footer;
    const INT_PTR result = RunHeaderFooterSheet(request);
    // Deleting needs the parts, the page range and the odd or even choice just as OK does, so both
    // results go on to the copying below.
    if (result != IDOK && result != KVDlgHDFTSheet::kDeleteResult)
        return result;
    r.choice = request.parts;
    r.from = request.first;
    r.to = request.last;
    // The view asks for odd and even pages; the sheet answers by the pagination's parity test.
    r.oddPages = r.evenPages = FALSE;
    if (request.filter != header_footer::kEveryPage) {
        const CKivDoc* doc = ActiveDocument();
        const bool oddMatch = doc && MatchesPageParity(doc->m_pagination.get(), 1);
        // Filter 1 means the pages that pass the parity test, any other filter those that fail it.
        // If page 1 passes, filter 1 gives the odd pages; if page 1 fails, filter 1 gives the even
        // pages and the opposite filter the odd ones. With no document page 1 counts as failing.
        const bool wantOdd = (request.filter == 1) == oddMatch;
        r.oddPages = wantOdd ? TRUE : FALSE;
        r.evenPages = wantOdd ? FALSE : TRUE;
    }
    return result;
}

INT_PTR PageNumber(PageCommandDialog& r)
{
    CDlgPageNumber d;
    d.m_info = r.numbering;
    // A paper size is passed on only when both sides are positive; otherwise the dialog's own size
    // stands.
    if (r.paper.cx > 0 && r.paper.cy > 0) {
        d.m_nPaperWidth = r.paper.cx;
        d.m_nPaperHeight = r.paper.cy;
    }
    d.m_margins = r.margins;
    d.m_nPageCount = std::max(r.pageCount, 1);
    d.m_nCurrentPage = r.current;
    d.m_nStart = std::max<int>(r.numbering.firstPage, 1);
    // A last page of 0 or less means up to the end: with firstPage 0, lastPage 0 and 12 pages, the
    // dialog starts with 1 to 12.
    d.m_nEnd = r.lastPage > 0 ? r.lastPage : d.m_nPageCount;
    d.m_nMode = CDlgPageNumber::kFromCurrent;
    d.m_bWholeDocument = 0;
    d.m_bTwoSided = r.binding == 1 ? 1 : 0;
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        int first = 1;
        int count = 0;
        d.GetPageRange(&first, &count);
        // Copied before the range is written, because the assignment overwrites firstPage and
        // pageCount as well.
        r.numbering = d.m_info;
        r.numbering.firstPage = static_cast<SHORT>(first);
        r.numbering.pageCount = static_cast<SHORT>(count);
    }
    return result;
}

// The dialog edits copies of the form and the pagination, so cancelling leaves the caller's
// objects untouched. The form is required, and without one the command counts as cancelled; the
// pagination is optional.
INT_PTR FormPaper(PageCommandDialog& r)
{
    if (!r.form)
        return IDCANCEL;
    CDlgFormPaper d;
    d.m_form.CopyFrom(*r.form);
    if (r.pagination)
        d.m_pagination.Copy(*r.pagination);
    d.m_nCurrentPage = r.current;
    d.m_nPageCount = std::max(r.pageCount, 1);
    const INT_PTR result = d.DoModal();
    if (result == IDOK) {
        r.form->CopyFrom(d.m_form);
        if (r.pagination)
            r.pagination->Copy(d.m_pagination);
    }
    return result;
}
}  // namespace

// Replaces any chooser set before; an empty one brings the built-in dialogs back.
void SetPageCommandDialogChooser(PageCommandDialogChooser chooser) { Chooser() = std::move(chooser); }

INT_PTR RunPageCommandDialog(PageCommandDialog& request)
{
    // The chooser gets every command, including numbers the switch below does not know.
    if (Chooser())
        return Chooser()(request);
    switch (request.command) {
    case 4102: return GoToPage(request);
    case 4236: return AddPages(request);
    case 4237: return DeletePages(request);
    case 4238: return CopyPages(request);
    case 4255: return PastePages(request);
    case 4246: return AssignMasterPages(request);
    case 4247: return Bookmark(request);
    case 4248: return HeaderFooter(request);
    // The note settings go straight to their sheet, which is handed the request's own footnote and
    // endnote fields.
    case 4251: return RunNoteSettingsSheet(request.footnote, request.endnote);
    case 4256: return PageNumber(request);
    case 4622: return FormPaper(request);
    // An unknown command looks like a cancelled dialog to the caller.
    default: return IDCANCEL;
    }
}
