/*
 * Runs a modal sheet that collects header and footer settings for a range of pages and returns
 * them through a request struct. RunHeaderFooterSheet loads copies of both areas into the option
 * page and the page numbers into the apply page, then builds the answer from the pages' members
 * after DoModal. The controls are gone by then, so the pages must read them into members before
 * their windows are destroyed. The option page takes its part choice from the apply page on
 * activation. Only IDOK writes the copies back; a delete result fills the answer alone.
 */
#include "dialogs/HeaderFooterSheet.h"

#include <algorithm>

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kCaptionHeader = 21619, kCaptionFooter = 21620;
constexpr UINT kHeaderRadio = 10051, kFooterRadio = 10052, kBothRadio = 10053;
// Apply page.
constexpr UINT kCurrentRadio = 10054, kAllRadio = 10055, kSomeRadio = 10056;
constexpr UINT kFromEdit = 10011, kToEdit = 10012, kFromSpin = 1003, kToSpin = 1004, kLeftBox = 1012, kRightBox = 1013;
// Option page.
constexpr UINT kEdgeLabel = 201, kEdgeEdit = 1021, kBodyEdit = 1023, kLengthEdit = 1022, kLengthLabel = 203;
// 1012 and 1013 are also the side boxes of the apply page; the ids do not clash because each
// lookup goes through its own page.
constexpr UINT kSeparatorBox = 1012, kColumnBox = 1013, kLineButton = 1001;
constexpr UINT kTopEdgeText = 21816, kBottomEdgeText = 21817, kEdgeText = 21818;
// In twips, from 10 * 14400 / 254 = 566.9, rounded.
constexpr LONG kMaxBodyDistance = 567;  // 10 mm
// Same number as kDeleteResult: the delete page posts it as a command and the sheet ends with it
// as a result.
constexpr UINT kDeleteCommand = 4096;

// Serves both pages, which use the same radio ids. With no radio checked the result is -1, which
// ChoosePart ignores and RunHeaderFooterSheet takes as both parts.
LONG PartOfRadios(const CWnd* page)
{
    return IsChecked(page, kHeaderRadio) ? kPartHeader
           : IsChecked(page, kFooterRadio) ? kPartFooter
           : IsChecked(page, kBothRadio)   ? kPartBoth
                                           : -1;
}

// A part other than header or footer, -1 included, checks the "both" radio.
void CheckPart(CWnd* page, LONG part)
{
    CheckRadioButton(page->m_hWnd, kHeaderRadio, kBothRadio,
                     part == kPartHeader ? kHeaderRadio : part == kPartFooter ? kFooterRadio : kBothRadio);
}
}  // namespace

// ---- apply page ----

KVDlgHDFTApplyPage::KVDlgHDFTApplyPage() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void KVDlgHDFTApplyPage::ShowRange(LONG from, LONG to)
{
    // Writing the fields raises EN_CHANGE, which OnCommand would take for typing. Without the
    // flag, choosing all of 10 pages from page 3 would write 1 into the first field, differ from
    // the stored 3 and move the radio to "some pages".
    m_bUpdating = 1;
    SetDlgInt(this, kFromEdit, from);
    SetDlgInt(this, kToEdit, to);
    m_nFrom = from;
    m_nTo = to;
    m_bUpdating = 0;
}

void KVDlgHDFTApplyPage::EnableSides(BOOL enable)
{
    EnableDlgItem(this, kLeftBox, enable);
    EnableDlgItem(this, kRightBox, enable);
}

BOOL KVDlgHDFTApplyPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckPart(this, kPartBoth);
    CheckRadioButton(m_hWnd, kCurrentRadio, kSomeRadio, kCurrentRadio);
    m_nPart = kPartBoth;
    m_nRange = 0;
    // m_bInitialised is still 0 here, so edit changes raised while the spins are bound cannot
    // alter the range or move the radio away from the current page.
    BindSpin(this, kFromSpin, kFromEdit, m_nFirstPage, m_nLastPage, m_nFrom);
    BindSpin(this, kToSpin, kToEdit, m_nFirstPage, m_nLastPage, m_nTo);
    ShowRange(m_nFrom, m_nTo);
    EnableSides(FALSE);
    m_bInitialised = 1;
    m_bUpdating = 0;
    return TRUE;
}

BOOL KVDlgHDFTApplyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kCurrentRadio || id == kAllRadio || id == kSomeRadio)) {
        if (id == kCurrentRadio) {
            ShowRange(m_nCurrentPage, m_nCurrentPage);
            if (m_bOddEven)
                EnableSides(FALSE);
        } else {
            if (id == kAllRadio)
                ShowRange(m_nFirstPage, m_nLastPage);
            if (m_bOddEven) {
                EnableSides(TRUE);
                // Preselects the side the current page belongs to: parity 1 is left, matching
                // filter value 1 in RunHeaderFooterSheet.
                SetChecked(this, m_nParity == 1 ? kLeftBox : kRightBox, TRUE);
            }
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id >= kHeaderRadio && id <= kBothRadio) {
        m_nPart = PartOfRadios(this);
        return TRUE;
    }
    if (code == EN_CHANGE && (id == kFromEdit || id == kToEdit)) {
        int from = 0, to = 0;
        // Only a real difference from the stored range counts as an edit. With 5 to 5 stored,
        // typing 3 in the first field gives 3 to 5 and selects "some pages"; a field that cannot
        // be read leaves the range and the radio alone.
        if (m_bInitialised && !m_bUpdating && ReadDlgInt(this, kFromEdit, &from) && ReadDlgInt(this, kToEdit, &to) &&
            (from != m_nFrom || to != m_nTo)) {
            m_nFrom = from;
            m_nTo = to;
            CheckRadioButton(m_hWnd, kCurrentRadio, kSomeRadio, kSomeRadio);
        }
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgHDFTApplyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    SpinStep step;
    // Stepping one end past the other pushes the other along, so the spins keep the range in
    // order. With 4 to 4, stepping the first page up to 5 finds 4 < 5 and sets the last page to 5
    // as well. Typed numbers may still cross; RunHeaderFooterSheet sorts them. The message goes on
    // to the base class either way.
    if (ReadSpinStep(this, message, wParam, lParam, &step)) {
        int value = 0;
        if (step.spin == kFromSpin && step.direction > 0 && step.position <= m_nLastPage &&
            ReadDlgInt(this, kToEdit, &value) && value < step.position)
            SetDlgInt(this, kToEdit, step.position);
        if (step.spin == kToSpin && step.direction < 0 && step.position >= m_nFirstPage &&
            ReadDlgInt(this, kFromEdit, &value) && value > step.position)
            SetDlgInt(this, kFromEdit, step.position);
    }
    return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}

// With validate set, a field outside 1 to the last page returns FALSE before any member changes,
// and OnKillActive passes that on to keep the page active. Without it, used on destroy and delete,
// nothing can refuse the read.
BOOL KVDlgHDFTApplyPage::ReadControls(BOOL validate)
{
    int from = m_nFrom, to = m_nTo;
    if (validate) {
        if (!CheckDlgIntRange(this, kFromEdit, 1, m_nLastPage, &from) ||
            !CheckDlgIntRange(this, kToEdit, 1, m_nLastPage, &to))
            return FALSE;
    } else {
        ReadDlgInt(this, kFromEdit, &from);
        ReadDlgInt(this, kToEdit, &to);
    }
    m_nFrom = from;
    m_nTo = to;
    // Both boxes checked and both clear end in the same answer, filter 0xFF, so only a single
    // checked side restricts the pages.
    m_bLeft = IsChecked(this, kLeftBox);
    m_bRight = IsChecked(this, kRightBox);
    m_nPart = PartOfRadios(this);
    m_nRange = IsChecked(this, kCurrentRadio) ? 0 : IsChecked(this, kAllRadio) ? 1 : 2;
    return TRUE;
}

void KVDlgHDFTApplyPage::OnDestroy()
{
    // Last chance to read the controls; the base class call comes after it, and
    // RunHeaderFooterSheet needs the members once the window is gone.
    ReadControls(FALSE);
    CPropertyPage::OnDestroy();
}

void KVDlgHDFTApplyPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        RebindSpins(this, {{kFromSpin, kFromEdit}, {kToSpin, kToEdit}});
    else
        CPropertyPage::OnSize(type, cx, cy);
}

// ---- option page ----

void HeaderFooterValues::LoadFrom(const KVHeaderFooter& settings)
{
    distance = settings.m_distance;
    gap = settings.m_gap;
    separatorLength = settings.m_separatorLength;
    separatorShown = settings.m_separatorShown;
    columnWidth = settings.m_applyColumnWidth;
    // The line dialog edits this separate object, so the settings keep their own line until
    // StoreInto. A source that is null or not a KVDrawObj leaves a default line; line stays null
    // only for an area that was never loaded.
    line = std::make_unique<KVDrawLine>();
    if (const auto* source = dynamic_cast<const KVDrawObj*>(settings.m_separatorLine))
        line->CopyFrom(*source);
}

void HeaderFooterValues::StoreInto(KVHeaderFooter& settings) const
{
    settings.m_distance = distance;
    settings.m_gap = gap;
    settings.m_separatorLength = separatorLength;
    settings.m_separatorShown = separatorShown ? 1 : 0;
    settings.m_applyColumnWidth = columnWidth ? 1 : 0;
    // Copies into the line the settings already hold instead of replacing it, so ownership does
    // not move. Settings without such a line receive none.
    if (line)
        if (auto* target = dynamic_cast<KVDrawObj*>(settings.m_separatorLine))
            target->CopyFrom(*line);
}

KVDlgHDFTOptionPage::KVDlgHDFTOptionPage() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Defined here because the header only forward-declares KVDrawObj, and destroying the unique_ptr
// members needs the complete type.
KVDlgHDFTOptionPage::~KVDlgHDFTOptionPage() = default;

void KVDlgHDFTOptionPage::Show(const HeaderFooterValues& values)
{
    m_nDistance = values.distance;
    m_nGap = values.gap;
    m_nLength = values.separatorLength;
    m_bSeparator = values.separatorShown;
    m_bColumnWidth = values.columnWidth;
}

// The counterpart of Show. Neither touches the line, because the line dialog works directly on the
// area's own copy.
void KVDlgHDFTOptionPage::StoreShownInto(HeaderFooterValues& values) const
{
    values.distance = m_nDistance;
    values.gap = m_nGap;
    values.separatorLength = m_nLength;
    values.separatorShown = m_bSeparator;
    values.columnWidth = m_bColumnWidth;
}

void KVDlgHDFTOptionPage::SetEdgeLabel()
{
    const UINT text = m_nPart == kPartHeader ? kTopEdgeText : m_nPart == kPartFooter ? kBottomEdgeText : kEdgeText;
    SetDlgItemText(m_hWnd, kEdgeLabel, LoadDialogString(text));
}

void KVDlgHDFTOptionPage::FillControls()
{
    // Keeps OnNotify from storing values that the fields report while they are being filled.
    m_bFilling = true;
    struct Limits {
        UINT id;
        LONG minimum, maximum, value;
    };
    // The edge distance is limited by the shown part's maximum, the body distance by 567 twips,
    // and the length by 500 mm: 500 * 14400 / 254 = 28346 twips.
    for (const Limits& l : {Limits{kEdgeEdit, 0, m_nMaxInForce, m_nDistance},
                            Limits{kBodyEdit, 0, kMaxBodyDistance, m_nGap},
                            Limits{kLengthEdit, 1, MulDiv(500, 14400, 254), m_nLength}})
        if (CKivNumEdit* edit = GetNumEdit(this, l.id)) {
            edit->SetMinimum(l.minimum);
            edit->SetMaximum(l.maximum);
            edit->SetUnit(g_nDefaultUnit);
            edit->SetValue(l.value);
        }
    SetChecked(this, kSeparatorBox, m_bSeparator);
    SetChecked(this, kColumnBox, m_bColumnWidth);
    ApplySeparatorEnables();
    m_bFilling = false;
}

void KVDlgHDFTOptionPage::ReadChecks()
{
    m_bSeparator = IsChecked(this, kSeparatorBox);
    m_bColumnWidth = IsChecked(this, kColumnBox);
}

void KVDlgHDFTOptionPage::ApplySeparatorEnables()
{
    // Column width and an explicit length exclude each other, so checking the column box locks the
    // length field.
    EnableDlgItem(this, kLengthEdit, !IsChecked(this, kColumnBox));
    const BOOL on = IsChecked(this, kSeparatorBox);
    for (UINT id : {kColumnBox, kLineButton, kLengthLabel})
        EnableDlgItem(this, id, on);
}

BOOL KVDlgHDFTOptionPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nPart = kPartBoth;
    CheckPart(this, m_nPart);
    SetEdgeLabel();
    // With both parts chosen the header's values and maximum stand for the two. OnSetActive may
    // then switch to the part chosen on the apply page.
    m_pShown = &m_header;
    Show(m_header);
    m_nMaxInForce = m_nMaxHeaderDistance;
    FillControls();
    return TRUE;
}

void KVDlgHDFTOptionPage::ChoosePart(LONG part)
{
    // Choosing the current part again would only refill the controls, and the range test drops the
    // -1 of PartOfRadios.
    if (part == m_nPart || part < kPartHeader || part > kPartBoth)
        return;
    // The shown values go back to the area they were shown for, then the new part's show;
    // "모두" keeps what is shown and applies it to both on OK.
    if (m_pShown)
        StoreShownInto(*m_pShown);
    m_nPart = part;
    if (part == kPartHeader) {
        m_pShown = &m_header;
        m_nMaxInForce = m_nMaxHeaderDistance;
    } else if (part == kPartFooter) {
        m_pShown = &m_footer;
        m_nMaxInForce = m_nMaxFooterDistance;
    }
    // For "both" m_pShown has not moved, so this loads back what was just stored and the maximum
    // in force stays. Before OnInitDialog it is null and only m_nPart changes.
    if (m_pShown)
        Show(*m_pShown);
    if (m_hWnd) {
        CheckPart(this, part);
        SetEdgeLabel();
        FillControls();
    }
}

BOOL KVDlgHDFTOptionPage::OnSetActive()
{
    // The apply page's choice wins on every entry, even over one made here earlier; -1 means it
    // has none yet.
    if (m_pApplyPage && m_pApplyPage->m_nPart >= kPartHeader)
        ChoosePart(m_pApplyPage->m_nPart);
    return TRUE;
}

BOOL KVDlgHDFTOptionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id >= kHeaderRadio && id <= kBothRadio) {
        ChoosePart(PartOfRadios(this));
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kSeparatorBox || id == kColumnBox)) {
        ReadChecks();
        ApplySeparatorEnables();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kLineButton) {
        ReadChecks();
        if (!m_bSeparator)
            return TRUE;
        // With both parts the footer's line is edited, then copied to the header's on OK, so the
        // two end up alike. The null tests cover an area without settings.
        HeaderFooterValues& target = m_nPart == kPartHeader ? m_header : m_footer;
        if (target.line && RunLineDialog(target.line.get()) && m_nPart == kPartBoth && m_header.line)
            m_header.line->CopyFrom(*target.line);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgHDFTOptionPage::RunLineDialog(KVDrawObj* line) { return RunSeparatorLineDialog(this, line, nullptr); }

BOOL KVDlgHDFTOptionPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // Until the code matches, only the leading NMHDR is read, since other notifications need not
    // carry a value. The field then stores straight into the shown member, so OnOK has no numbers
    // left to read.
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK)) {
        LONG* field = block->hdr.idFrom == kEdgeEdit   ? &m_nDistance
                      : block->hdr.idFrom == kBodyEdit ? &m_nGap
                      : block->hdr.idFrom == kLengthEdit ? &m_nLength
                                                         : nullptr;
        if (field) {
            if (!m_bFilling)
                *field = block->value;
            return TRUE;
        }
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL KVDlgHDFTOptionPage::OnKillActive()
{
    // The numbers arrived through OnNotify already; only the check boxes are read, and leaving is
    // never refused.
    ReadChecks();
    return TRUE;
}

void KVDlgHDFTOptionPage::OnOK()
{
    ReadChecks();
    // With both parts the same shown values go into both copies. The document's settings change
    // later, in RunHeaderFooterSheet.
    if (m_nPart == kPartHeader || m_nPart == kPartBoth)
        StoreShownInto(m_header);
    if (m_nPart == kPartFooter || m_nPart == kPartBoth)
        StoreShownInto(m_footer);
}

void KVDlgHDFTOptionPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate)) {
        if (m_pShown)
            SetEdgeLabel();
    } else {
        CPropertyPage::OnSize(type, cx, cy);
    }
}

// ---- delete page and sheet ----

KVDlgHDFTDeletePage::KVDlgHDFTDeletePage() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL KVDlgHDFTDeletePage::OnSetActive()
{
    // Posted instead of sent, so the page switch finishes before the sheet's OnCommand ends the
    // dialog.
    if (CPropertySheet* sheet = GetSheet())
        sheet->PostMessage(WM_COMMAND, kDeleteCommand, 0);
    return TRUE;
}

namespace {
CString SheetCaption() { return LoadDialogString(kCaptionHeader) + u"/" + LoadDialogString(kCaptionFooter); }
}  // namespace

// The pages sit in the first base class, so they are built before the CPropertySheet part and
// destroyed after it. The caption id is 0 because the title is joined from two strings.
KVDlgHDFTSheet::KVDlgHDFTSheet(CWnd* parent, UINT selectPage) : CPropertySheet(0, parent, selectPage)
{
    RegisterDialogTemplates();
    m_strCaption = SheetCaption();
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_HASHELP) | PSH_NOAPPLYNOW;
    m_optionPage.m_pApplyPage = &m_applyPage;
    AddPage(&m_applyPage);
    AddPage(&m_optionPage);
    AddPage(&m_deletePage);
    AddPage(&m_cancelPage);
}

BOOL KVDlgHDFTSheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    SetWindowText(m_strCaption);
    return result;
}

BOOL KVDlgHDFTSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kDeleteCommand) {
        // The apply page may have no window; its members then keep the values set before the sheet
        // ran.
        if (m_applyPage.m_hWnd)
            m_applyPage.ReadControls(FALSE);
        EndDialog(static_cast<int>(kDeleteResult));
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

INT_PTR RunHeaderFooterSheet(HeaderFooterRequest& request, CWnd* parent)
{
    KVDlgHDFTSheet sheet(parent);
    KVDlgHDFTOptionPage& option = sheet.m_optionPage;
    option.m_nMaxHeaderDistance = request.maxHeaderDistance;
    option.m_nMaxFooterDistance = request.maxFooterDistance;
    if (request.header)
        option.m_header.LoadFrom(*request.header);
    if (request.footer)
        option.m_footer.LoadFrom(*request.footer);
    KVDlgHDFTApplyPage& apply = sheet.m_applyPage;
    apply.m_nCurrentPage = apply.m_nFrom = apply.m_nTo = request.currentPage;
    apply.m_bOddEven = request.oddEven;
    apply.m_nParity = request.parity;
    apply.m_nFirstPage = 1;
    apply.m_nLastPage = request.pageCount;
    apply.m_bUpdating = 1;
    apply.m_bInitialised = 0;
    const INT_PTR result = sheet.DoModal();
    // Any other result, such as cancel, returns with the request untouched.
    if (result != IDOK && result != KVDlgHDFTSheet::kDeleteResult)
        return result;
    const LONG part = apply.m_nPart < 0 ? kPartBoth : apply.m_nPart;
    request.parts = part == kPartHeader ? 1 : part == kPartFooter ? 2 : 3;
    // Only "왼쪽": pages of the current page's parity value 1; only "오른쪽": the other parity.
    request.filter = apply.m_bLeft && !apply.m_bRight ? 1 : !apply.m_bLeft && apply.m_bRight ? 0 : 0xFF;
    // Typed numbers may be reversed: 7 to 3 becomes first 3, last 7.
    request.first = std::min(apply.m_nFrom, apply.m_nTo);
    request.last = std::max(apply.m_nFrom, apply.m_nTo);
    // On delete the parts, pages and filter are enough, so the area settings stay as they were.
    if (result == IDOK) {
        if (request.header)
            option.m_header.StoreInto(*request.header);
        if (request.footer)
            option.m_footer.StoreInto(*request.footer);
    }
    return result;
}
