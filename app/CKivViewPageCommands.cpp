// The page, note, header and footer, master-page and paper-form commands of the view: each runs
// its dialog and hands the answer to the page operations of app/PageCommands.cpp, the document
// or the edit context.
#include <algorithm>
#include <memory>

#include "app/CKivView.h"
#include "app/PageCommandDialogs.h"
#include "app/PageCommands.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "editing/PageClip.h"
#include "editing/PageOperations.h"
#include "layout/HeaderFooterAreas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVPageNavigation.h"

namespace {

// Document flag bit 27: the page structure may not be changed.
constexpr DWORD kPagesLocked = 0x08000000;
// Passed to ShowUnexpectedError when no usable current page is found.
constexpr int kNoCurrentPage = 1000;
constexpr UINT kNextPage = 4297;
constexpr UINT kSectionsCommand = 4239;
constexpr UINT kPageSetupCommand = 4344;
constexpr UINT kManuscriptPaper = 4619;
constexpr UINT kGridPaper = 4620;
constexpr UINT kLetterPaper = 4621;

// True when at least one of the given flags is set. A null document has no flags, so callers that
// need a document test for it separately, as EnableUnless does.
bool Has(const CKivDoc* doc, DWORD flags) { return doc && (doc->m_flags & flags) != 0; }
bool Master(const CKivDoc* doc) { return Has(doc, kivdoc_flags::kEditingMaster); }

// After a change that makes no undo record.
void ForgetHistory(CKivDoc* doc)
{
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
}

// Enabled with a document that has none of the flags.
void EnableUnless(CCmdUI* ui, const CKivDoc* doc, DWORD flags) { ui->Enable(doc && !Has(doc, flags)); }

// Looks up a page by its number, counted from 1, among the body pages even while the master pages
// are being edited. Numbers outside the range give null, which callers must test.
KVPage* BodyPage(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->m_bodyPages.get() : nullptr;
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

// Accepts a range typed in either order: 7 to 3 in a document of 5 pages becomes 3 to 5. A count
// of 0 is treated as 1, because std::clamp requires its lower bound not to exceed the upper one.
std::pair<int, int> OrderedClamped(int from, int to, int count)
{
    if (from > to)
        std::swap(from, to);
    return {std::clamp(from, 1, std::max(count, 1)), std::clamp(to, 1, std::max(count, 1))};
}

// The paper form in force, for the check marks of 4619-4621: 0 none, else the command of its kind.
UINT FormInForce(const CKivDoc* doc)
{
    // Settings may be stored in m_formInfo while form mode is off, so both are tested.
    if (!Has(doc, kivdoc_flags::kFormMode) || !doc->m_formInfo)
        return 0;
    const KVFormInfo& form = *doc->m_formInfo;
    // The kind is read from the settings: fewer than two columns is letter paper; otherwise a
    // nonzero row gap is manuscript paper and a zero gap grid paper. Twenty columns with gap 0
    // give 4620.
    if (form.m_columns < 2)
        return kLetterPaper;
    return form.m_rowGap != 0 ? kManuscriptPaper : kGridPaper;
}

// Replaces the target with a fresh object even when there is nothing to copy, so the dialog gets a
// valid pointer with default settings for a page that has no header or footer.
void CopySettings(std::unique_ptr<KVHeaderFooter>& to, const KVHeaderFooter* from)
{
    to = std::make_unique<KVHeaderFooter>();
    if (from)
        to->CopyFrom(*from);
}

}  // namespace

void CKivView::OnUpdatePageCmds(CCmdUI* ui)
{
    EnableUnless(ui, GetDocument(), kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
}

// The flag is the whole difference between the two commands: TRUE inserts before the current page,
// FALSE after it.
void CKivView::OnInsertPageBefore() { InsertPageAtCurrent(m_kivOp.get(), TRUE); }

void CKivView::OnInsertPageAfter() { InsertPageAtCurrent(m_kivOp.get(), FALSE); }

// Offers one page after the current one as the starting choice. Read-only is tested here too, so
// the command does not depend on its menu state alone.
void CKivView::OnAddPages()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || Has(doc, kivdoc_flags::kReadOnly))
        return;
    PageCommandDialog dialog;
    dialog.command = 4236;
    dialog.count = 1;
    dialog.after = TRUE;
    dialog.pageCount = doc->GetPageCount();
    dialog.current = dialog.number = m_kivOp->GetCurPageNumber(FALSE);
    // Page numbers start at 1, so a smaller value means there is no current page to insert beside.
    if (dialog.current < 1) {
        ShowUnexpectedError(kNoCurrentPage);
        return;
    }
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    // The typed number is limited to the existing pages; the inner max keeps the bounds valid if
    // the count is 0.
    const int position = std::clamp(dialog.number, 1, std::max(doc->GetPageCount(), 1));
    // AddPagesAt takes a "before" flag while the dialog holds "after", hence the negation. A count
    // below 1 adds one page.
    AddPagesAt(m_kivOp.get(), position, std::max(dialog.count, 1), !dialog.after);
}

void CKivView::OnDeletePages()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || Has(doc, kivdoc_flags::kReadOnly) || !doc->GetPageArray() || !doc->GetCaret())
        return;
    PageCommandDialog dialog;
    dialog.command = 4237;
    dialog.pageCount = doc->GetPageCount();
    // Clamped so that the dialog opens on a real page number even when GetCurPageNumber gives less
    // than 1.
    dialog.current = std::clamp<int>(m_kivOp->GetCurPageNumber(FALSE), 1, std::max(dialog.pageCount, 1));
    dialog.from = dialog.to = dialog.current;
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    // The two ends may be entered in either order: 7 and 3 delete pages 3 to 7.
    const int from = std::min(dialog.from, dialog.to);
    const int to = std::max(dialog.from, dialog.to);
    doc->DeletePages(from, to, TRUE);
}

// Puts a range of pages into the page clip data that OnPastePage reads. The range is preset to the
// current page alone.
void CKivView::OnCopyPage()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    PageCommandDialog dialog;
    dialog.command = 4238;
    dialog.pageCount = doc->GetPageCount();
    dialog.current = std::clamp<int>(m_kivOp->GetCurPageNumber(FALSE), 1, std::max(dialog.pageCount, 1));
    dialog.from = dialog.to = dialog.current;
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    const auto [from, to] = OrderedClamped(dialog.from, dialog.to, doc->GetPageCount());
    // The check comes first, so a refused range leaves the earlier clip data in place.
    if (CheckPagesCopyable(doc, from, to))
        CopyPageToClipData(doc, from, to);
}

void CKivView::OnUpdateCopyPage(CCmdUI* ui)
{
    // The page lock disables copying as well, although the page commands served by
    // OnUpdatePageCmds do not test it.
    EnableUnless(ui, GetDocument(), kivdoc_flags::kReadOnly | kPagesLocked | kivdoc_flags::kWebLayout);
}

// Inserts the copied pages beside the current page or a numbered one, then moves to the last page
// pasted.
void CKivView::OnPastePage()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || Has(doc, kivdoc_flags::kReadOnly))
        return;
    PageCommandDialog dialog;
    dialog.command = 4255;
    dialog.pageCount = doc->GetPageCount();
    dialog.current = dialog.number = m_kivOp->GetCurPageNumber(FALSE);
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    // Repaints what the closed dialog covered before the longer work begins.
    UpdateWindow();
    // The choice holds two answers: 0 and 1 mean the current page, 2 and 3 the typed number; the
    // even ones mean before, the odd ones after.
    const int chosen = dialog.choice >= 2 ? dialog.number : dialog.current;
    const int position = std::clamp(chosen, 1, std::max(doc->GetPageCount(), 1));
    const BOOL before = dialog.choice == 0 || dialog.choice == 2;
    // The target is checked before anything is inserted, so a refusal leaves the document
    // unchanged.
    if (!CheckPageInsertable(doc, position, before, TRUE))
        return;
    // Two pages pasted before page 4 become pages 4 and 5, and 4 + 2 - 1 goes to 5. Pasted after
    // page 4 they become 5 and 6, and the sum is 6. A result of 0 or less moves nowhere.
    if (const int pasted = PastePageFromClipData(doc, position, before); pasted > 0)
        GoToPageStart(m_kivOp.get(), position + pasted - (before ? 1 : 0));
}

void CKivView::OnUpdatePastePage(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    // Besides the document flags, there must be copied pages waiting in the system environment.
    ui->Enable(doc && !Has(doc, kivdoc_flags::kReadOnly) && g_systemEnv.m_pageClipData &&
               !Has(doc, kivdoc_flags::kEditingMaster | kPagesLocked | kivdoc_flags::kWebLayout));
}

void CKivView::OnGotoPage()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    ClearImeState();
    PageCommandDialog dialog;
    dialog.command = 4102;
    dialog.pageCount = doc->GetPageCount();
    dialog.current = dialog.number = m_kivOp->GetCurPageNumber(FALSE);
    // The page count is read again after the dialog closes, so the limit is the count at the
    // moment of the jump.
    if (RunPageCommandDialog(dialog) == IDOK)
        GoToPageStart(m_kivOp.get(), std::clamp(dialog.number, 1, std::max(doc->GetPageCount(), 1)));
}

// An id other than kNextPage steps backwards, so the handler should be mapped to the two neighbour
// commands alone.
void CKivView::OnNextPrevPage(UINT id) { GotoNeighbourPage(m_kivOp.get(), id == kNextPage ? 1 : -1); }

void CKivView::OnUpdateNextPrevPage(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc) {
        ui->Enable(FALSE);
        return;
    }
    const int current = m_kivOp->GetCurPageNumber(FALSE);
    // In a document of one page both items are disabled, since 1 is neither below the count nor
    // above 1.
    ui->Enable(ui->m_nID == kNextPage ? current < doc->GetPageCount() : current > 1);
}

// Edits the numbering that covers the current body page. The dialog works on a copy, and ApplyInfo
// puts it in force after OK.
void CKivView::OnPageNumber()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || !doc->m_pagination)
        return;
    if (Master(doc)) {
        // A value of -1 asks Windows for the simple beep instead of one of the system sounds.
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    const int current = m_kivOp->GetCurPageNumber(FALSE);
    KVPage* page = BodyPage(doc, current);
    // The numbering is looked up by page, because different stretches of the document can have
    // their own.
    const KVPageNumberInfo* info = doc->m_pagination->FindInfo(current);
    if (!page || !info)
        return;
    PageCommandDialog dialog;
    dialog.command = 4256;
    dialog.numbering = *info;
    // Paper size and margins are handed over when the page has them; otherwise the dialog keeps
    // its own initial values.
    if (page->m_paper)
        dialog.paper = SIZE{page->m_paper->m_width, page->m_paper->m_height};
    if (page->m_pageDef)
        dialog.margins = RECT{page->m_pageDef->leftMargin, page->m_pageDef->topMargin, page->m_pageDef->rightMargin,
                              page->m_pageDef->bottomMargin};
    dialog.pageCount = doc->GetBodyPageCount();
    dialog.current = current;
    dialog.firstValue = info->startNumber;
    // The numbering works out its last page from the number of body pages, which is why the body
    // count is used here.
    dialog.lastPage = info->GetLastPage(dialog.pageCount);
    dialog.binding = doc->m_pagination->m_arrangement;
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    doc->m_pagination->ApplyInfo(dialog.numbering, FALSE);
    // The numbering of pages is not recorded: no older step may be undone across it.
    ForgetHistory(doc);
    doc->SetModifiedFlag(TRUE);
    Invalidate(FALSE);
}

void CKivView::OnUpdatePageNumber(CCmdUI* ui)
{
    // Without an edit context a null document is passed, and EnableUnless then disables the item.
    EnableUnless(ui, m_kivOp ? GetDocument() : nullptr,
                 kivdoc_flags::kEditingMaster | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
}

// Switches between the body pages and the master pages. The selection is cleared first, while the
// pages it belongs to are still the current ones.
void CKivView::OnMasterPage()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    m_kivOp->ClearSelection();
    // The undo history is dropped when the switch succeeds; a refused switch keeps it.
    if (ToggleMasterPage(*m_kivOp, Master(doc) ? 0 : 1))
        if (KVUndoManager* undo = doc->GetUndoManager())
            undo->Clear();
}

void CKivView::OnUpdateMasterPage(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    // The tick is set whether or not the item is enabled, so it shows the current state even in a
    // locked document.
    ui->SetCheck(Master(doc) ? 1 : 0);
    EnableUnless(ui, doc, kPagesLocked | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
}

void CKivView::OnApplyMaster()
{
    // Repaints when the toggle reports a change.
    if (ToggleApplyMaster(m_kivOp.get()))
        Invalidate(FALSE);
}

void CKivView::OnUpdateApplyMaster(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc ||
        Has(doc, kivdoc_flags::kEditingMaster | kPagesLocked | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout)) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    const KVPage* page = m_kivOp->GetCurPage(FALSE);
    // Bit 0 of the page flags says that the page uses its master page; OnSelectMasterPages sets
    // and clears the same bit.
    ui->SetCheck(page && (page->m_flags & 1) ? 1 : 0);
}

// Assigns master pages to a range of body pages, with one choice for all pages or separate choices
// by parity when the page arrangement is 1.
void CKivView::OnSelectMasterPages()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || !doc->m_bodyPages || !doc->m_pagination)
        return;
    PageCommandDialog dialog;
    dialog.command = 4246;
    dialog.pagination = doc->m_pagination.get();
    dialog.pageCount = doc->GetBodyPageCount();
    // While master pages are edited, the current page number does not refer to a body page, so the
    // range starts out at body page 1.
    dialog.current = Master(doc) ? 1 : m_kivOp->GetCurPageNumber(FALSE);
    dialog.from = dialog.to = dialog.current;
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    UpdateWindow();
    const auto [from, to] = OrderedClamped(dialog.from, dialog.to, dialog.pageCount);
    const int masters = doc->m_masterPages ? doc->m_masterPages->GetSize() : 0;
    // Choice 0 turns the master off but keeps its number on the page. Choices from 1 to the number
    // of masters set both, and other values leave the page as it is. In a document without
    // masters, turning off is the one choice with an effect.
    const auto apply = [masters](KVPage* page, int choice) {
        if (choice == 0) {
            page->m_flags &= ~DWORD{1};
        } else if (choice >= 1 && choice <= masters) {
            page->m_masterNumber = static_cast<WORD>(choice);
            page->m_flags |= 1;
        }
    };
    for (int n = from; n <= to; ++n) {
        KVPage* page = BodyPage(doc, n);
        if (!page)
            continue;
        // With arrangement 1 each page follows the choice for its own parity. If pages 3 and 5 of
        // a range 2 to 5 match and the second choice is off, 3 and 5 get the first master while 2
        // and 4 stay as they are.
        if (doc->m_pagination->m_arrangement != 1)
            apply(page, dialog.firstMaster);
        else if (MatchesPageParity(doc->m_pagination.get(), n))
            dialog.firstOn ? apply(page, dialog.firstMaster) : void();
        else if (dialog.secondOn)
            apply(page, dialog.secondMaster);
    }
    // Which master page a page uses is not recorded.
    ForgetHistory(doc);
    Invalidate(FALSE);
}

void CKivView::OnBookmark()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    PageCommandDialog dialog;
    dialog.command = 4247;
    // The dialog has a result of its own for adding a bookmark; a plain OK adds none.
    if (RunPageCommandDialog(dialog) != kBookmarkAdded)
        return;
    // The caret gives the bookmark its place, so nothing is added when the caret mode is kNone.
    if (KVCaret* caret = doc->GetCaret(); caret && caret->m_mode != caret_mode::kNone)
        AddBookmarkAtCaret(m_kivOp.get(), dialog.name);
}

void CKivView::OnUpdateBookmark(CCmdUI* ui)
{
    EnableUnless(ui, GetDocument(), kivdoc_flags::kEditingMaster | kPagesLocked | kivdoc_flags::kReadOnly);
}

// Sets or removes headers and footers over a range of body pages, chosen by part and by parity.
// The dialog starts from the settings of the current page.
void CKivView::OnHeaderFooter()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    const int current = m_kivOp->GetCurPageNumber(FALSE);
    KVPage* page = BodyPage(doc, current);
    if (!page) {
        ShowUnexpectedError(kNoCurrentPage);
        return;
    }
    // The dialog holds plain pointers to these copies. They stay owned here and must live until
    // ApplyHeaderFooterToPages has read them; the page's own settings are not touched by the
    // dialog.
    std::unique_ptr<KVHeaderFooter> header;
    std::unique_ptr<KVHeaderFooter> footer;
    CopySettings(header, page->m_header);
    CopySettings(footer, page->m_footer);
    const KVPagination* pagination = doc->m_pagination.get();
    PageCommandDialog dialog;
    dialog.command = 4248;
    dialog.header = header.get();
    dialog.footer = footer.get();
    dialog.current = dialog.from = dialog.to = current;
    dialog.binding = pagination ? pagination->m_arrangement : 0;
    dialog.pageMatchesParity = MatchesPageParity(pagination, current);
    dialog.pageCount = doc->GetBodyPageCount();
    dialog.choice = header_footer::kBoth;
    const INT_PTR result = RunPageCommandDialog(dialog);
    // Both OK and the remove button go on, because both need the range, the parts and the parity
    // worked out below.
    if (result != IDOK && result != kHeaderFooterRemoved)
        return;
    // Keeps just the header and footer bits of the answer.
    const int parts = dialog.choice & header_footer::kBoth;
    // The parity boxes: one of them ticked takes only the pages of that parity.
    BYTE filter = header_footer::kEveryPage;
    // Both boxes ticked, or neither, leaves the filter at every page.
    if (dialog.oddPages != dialog.evenPages) {
        // The filter is expressed as "matches" or "does not match", so the parity of page 1 tells
        // which of these is odd. If page 1 matches, odd gives 1 and even gives 0; if it does not,
        // the two are swapped.
        const BOOL oddMatches = MatchesPageParity(pagination, 1);
        filter = static_cast<BYTE>(dialog.oddPages ? (oddMatches ? 1 : 0) : (oddMatches ? 0 : 1));
    }
    int from = std::min(dialog.from, dialog.to);
    int to = std::max(dialog.from, dialog.to);
    // A single page that the parity filter excludes would leave nothing to change, so the command
    // ends here.
    if (dialog.binding == 1 && from == to && !PagePassesParity(pagination, from, filter))
        return;
    if (result == IDOK)
        ApplyHeaderFooterToPages(m_kivOp.get(), from, to, parts, filter, header.get(), footer.get());
    else
        RemoveHeaderFooterOfPages(m_kivOp.get(), from, to, parts, filter);
}

void CKivView::OnUpdateHeaderFooter(CCmdUI* ui)
{
    EnableUnless(ui, GetDocument(),
                 kivdoc_flags::kEditingMaster | kPagesLocked | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
}

void CKivView::OnInsertEndnote()
{
    if (m_kivOp)
        m_kivOp->InsertEndnote();
}

void CKivView::OnInsertFootnote()
{
    if (m_kivOp)
        m_kivOp->InsertFootnote();
}

void CKivView::OnUpdateInsertNote(CCmdUI* ui) { ui->Enable(m_kivOp && m_kivOp->CanInsertNoteHere()); }

// The dialog edits local copies of both kinds of note settings, and ApplyNoteSettings receives
// them after OK. Cancelling discards them without touching the document.
void CKivView::OnNoteSettings()
{
    CKivDoc* doc = GetDocument();
    KVTypesetInfo* info = doc ? doc->m_typesetInfo.get() : nullptr;
    if (!m_kivOp || !info || !info->m_footnote || !info->m_endnote)
        return;
    KVNote footnote;
    KVNote endnote;
    CopyNoteSettings(footnote, *info->m_footnote);
    CopyNoteSettings(endnote, *info->m_endnote);
    PageCommandDialog dialog;
    dialog.command = 4251;
    dialog.footnote = &footnote;
    dialog.endnote = &endnote;
    if (RunPageCommandDialog(dialog) == IDOK)
        ApplyNoteSettings(m_kivOp.get(), footnote, endnote);
}

// Shares RunPageSetup with OnPageSetup; the command id passed on tells the two apart.
void CKivView::OnSections()
{
    if (m_kivOp)
        m_kivOp->RunPageSetup(kSectionsCommand);
}

void CKivView::OnPageSetup()
{
    if (m_kivOp)
        m_kivOp->RunPageSetup(kPageSetupCommand);
}

void CKivView::OnUpdatePageSetup(CCmdUI* ui)
{
    EnableUnless(ui, GetDocument(),
                 kivdoc_flags::kFormMode | kPagesLocked | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
}

// Acts as a switch: choosing the form already in force passes 0 to take it off, while choosing it
// during another form changes straight over. The grid and letter commands work the same way.
void CKivView::OnManuscriptPaper()
{
    if (m_kivOp)
        m_kivOp->SetPaperForm(FormInForce(GetDocument()) == kManuscriptPaper ? 0 : kManuscriptPaper);
}

void CKivView::OnGridPaper()
{
    if (m_kivOp)
        m_kivOp->SetPaperForm(FormInForce(GetDocument()) == kGridPaper ? 0 : kGridPaper);
}

void CKivView::OnLetterPaper()
{
    if (m_kivOp)
        m_kivOp->SetPaperForm(FormInForce(GetDocument()) == kLetterPaper ? 0 : kLetterPaper);
}

// Shared by the four paper form items. A kind of 0 marks the settings dialog's item, which has no
// tick. FormInForce returns one kind, so at most one of the other three is ticked.
void CKivView::UpdatePaperFormItem(CCmdUI* ui, UINT kind)
{
    const CKivDoc* doc = GetDocument();
    EnableUnless(ui, doc,
                 kivdoc_flags::kEditingMaster | kPagesLocked | kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout);
    if (kind)
        ui->SetCheck(FormInForce(doc) == kind ? 1 : 0);
}

void CKivView::OnUpdateManuscriptPaper(CCmdUI* ui) { UpdatePaperFormItem(ui, kManuscriptPaper); }
void CKivView::OnUpdateGridPaper(CCmdUI* ui) { UpdatePaperFormItem(ui, kGridPaper); }
void CKivView::OnUpdateLetterPaper(CCmdUI* ui) { UpdatePaperFormItem(ui, kLetterPaper); }
void CKivView::OnUpdateFormPaper(CCmdUI* ui) { UpdatePaperFormItem(ui, 0); }

// Edits the paper form together with the pagination. Both are copies, compared with the originals
// after OK so that only real changes are applied.
void CKivView::OnFormPaper()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    if (Master(doc)) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    KVPage* page = m_kivOp->GetCurPage(FALSE);
    if (!page || !page->m_paper) {
        ShowUnexpectedError(kNoCurrentPage);
        return;
    }
    KVFormInfo form;
    // Existing settings are the starting point. Without them a form is built for the page's paper:
    // k400 when the height is at least the width, as on an upright or square sheet, and k200 on a
    // wide one.
    if (doc->m_formInfo)
        form.CopyFrom(*doc->m_formInfo);
    else
        form.SetPaper(page->m_paper->m_width, page->m_paper->m_height,
                      page->m_paper->m_height >= page->m_paper->m_width ? form_style::k400 : form_style::k200);
    KVPagination pagination;
    if (doc->m_pagination)
        pagination.Copy(*doc->m_pagination);
    PageCommandDialog dialog;
    dialog.command = 4622;
    dialog.form = &form;
    dialog.pagination = &pagination;
    dialog.current = m_kivOp->GetCurPageNumber(FALSE);
    dialog.pageCount = doc->GetBodyPageCount();
    if (RunPageCommandDialog(dialog) != IDOK)
        return;
    UpdateWindow();
    // Must be noted before the object is created, because the test below needs to know that no
    // form existed.
    const bool isNew = !doc->m_formInfo;
    if (isNew)
        doc->m_formInfo = std::make_unique<KVFormInfo>();
    bool changed = false;
    // The pagination is written back only when the dialog changed it, so an untouched one does not
    // cost the undo history.
    if (doc->m_pagination && !doc->m_pagination->Equals(&pagination)) {
        doc->m_pagination->Copy(pagination);
        changed = true;
    }
    // A new form is applied even if it equals the freshly created settings; comparison alone would
    // skip it and form mode would not be set.
    if (isNew || !doc->m_formInfo->IsEqual(&form)) {
        doc->m_formInfo->CopyFrom(form);
        // The same choice of kind as in FormInForce, made from the new settings because
        // FormInForce gives 0 while form mode is off.
        const UINT command = form.m_columns < 2 ? kLetterPaper : (form.m_rowGap != 0 ? kManuscriptPaper : kGridPaper);
        m_kivOp->SetPaperForm(command);
        changed = true;
    }
    // A paper form is not recorded: no older step may be undone across it.
    if (changed)
        ForgetHistory(doc);
    Invalidate(FALSE);
}
