#pragma once
// "머리말/꼬리말": sets or deletes the header and footer of a range of pages (command 4248). The
// apply page chooses the part and the pages, the option page edits copies of the two area
// settings, choosing the delete page ends the sheet with kDeleteResult at once, and the cancel
// page cancels. Nothing reaches the document before the opener applies the result.
#include <memory>

#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "platform/ui/PropertySheet.h"

class KVDrawObj;
class KVHeaderFooter;

// Part choices of the two pages.
inline constexpr LONG kPartHeader = 0, kPartFooter = 1, kPartBoth = 2;

class KVDlgHDFTApplyPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 566;
    static constexpr UINT kLandscapeTemplate = 10038;
    KVDlgHDFTApplyPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return ReadControls(TRUE); }
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL ReadControls(BOOL validate);

    LONG m_nFirstPage = 1;
    LONG m_nLastPage = 1;
    LONG m_nCurrentPage = 1;
    BYTE m_nParity = 0;   // the current page's parity by the document's odd/even rule
    BYTE m_bOddEven = 0;  // 1: headers and footers differ by parity
    LONG m_bLeft = 0;
    LONG m_bRight = 0;
    LONG m_nFrom = 1;
    LONG m_nTo = 1;
    LONG m_nPart = -1;
    LONG m_nRange = 0;  // 0 the current page, 1 every page, 2 some pages
    LONG m_bUpdating = 1;
    LONG m_bInitialised = 0;
    int m_nLastOrientation = 0;

private:
    void ShowRange(LONG from, LONG to);
    void EnableSides(BOOL enable);
};

// One area's settings as the option page shows them.
struct HeaderFooterValues {
    LONG distance = 0;  // from the paper edge
    LONG gap = 0;       // from the body
    LONG separatorLength = 0;
    LONG separatorShown = 0;
    LONG columnWidth = 0;
    std::unique_ptr<KVDrawObj> line;

    void LoadFrom(const KVHeaderFooter& settings);
    void StoreInto(KVHeaderFooter& settings) const;
};

class KVDlgHDFTOptionPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 567;
    static constexpr UINT kLandscapeTemplate = 10037;
    KVDlgHDFTOptionPage();
    ~KVDlgHDFTOptionPage() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Entering the page takes the apply page's part choice.
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    // Makes the part the shown one, as a click on its radio does.
    void ChoosePart(LONG part);
    // The line dialog on a line; TRUE on OK (the line then holds the answer). Virtual so that
    // a test can answer for it.
    virtual BOOL RunLineDialog(KVDrawObj* line);

    LONG m_nMaxFooterDistance = 0;
    LONG m_nMaxHeaderDistance = 0;
    LONG m_nMaxInForce = 0;
    HeaderFooterValues m_footer;
    HeaderFooterValues m_header;
    // The shown values.
    LONG m_bSeparator = 0;
    LONG m_bColumnWidth = 0;
    LONG m_nDistance = 0;
    LONG m_nGap = 0;
    LONG m_nLength = 0;
    LONG m_nPart = kPartBoth;
    int m_nLastOrientation = 0;
    KVDlgHDFTApplyPage* m_pApplyPage = nullptr;

private:
    void Show(const HeaderFooterValues& values);
    void StoreShownInto(HeaderFooterValues& values) const;
    void FillControls();
    void ReadChecks();
    void ApplySeparatorEnables();
    void SetEdgeLabel();
    // Whose values are shown: the header's or the footer's.
    HeaderFooterValues* m_pShown = nullptr;
    bool m_bFilling = false;
};

// Choosing this page ends the sheet with the delete result.
class KVDlgHDFTDeletePage : public CPropertyPage {
public:
    static constexpr UINT IDD = 10054;
    KVDlgHDFTDeletePage();
    BOOL OnSetActive() override;
};

struct KVDlgHDFTSheetPages {
    KVDlgHDFTApplyPage m_applyPage;
    KVDlgHDFTOptionPage m_optionPage;
    KVDlgHDFTDeletePage m_deletePage;
    CDlgPropertySheetCancelPage m_cancelPage;
};

class KVDlgHDFTSheet : public KVDlgHDFTSheetPages, public CPropertySheet {
public:
    static constexpr INT_PTR kDeleteResult = 4096;
    explicit KVDlgHDFTSheet(CWnd* parent = nullptr, UINT selectPage = 0);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// What the opener gives and gets: the current page, the page count, the document's odd/even
// mode and the current page's parity, the largest distances from the paper edge, and the
// current page's two area settings (the option page edits copies; OK writes them back).
struct HeaderFooterRequest {
    int currentPage = 1;
    int pageCount = 1;
    BYTE oddEven = 0;
    BYTE parity = 0;
    LONG maxHeaderDistance = 0;
    LONG maxFooterDistance = 0;
    KVHeaderFooter* header = nullptr;
    KVHeaderFooter* footer = nullptr;
    // The answer: the parts (bit 0 header, bit 1 footer), the pages min(from, to) ... max, and
    // the parity filter (0xFF every page, else the parity of the pages taken).
    int parts = 3;
    int first = 1;
    int last = 1;
    BYTE filter = 0xFF;
};
// Command 4248: IDOK, kDeleteResult or IDCANCEL; with OK or delete the answer is filled.
INT_PTR RunHeaderFooterSheet(HeaderFooterRequest& request, CWnd* parent = nullptr);
