#pragma once
// "쪽 번호": one page-numbering record and the range of pages it applies to (command 4256 and
// the page-numbering button of the paper page); its options dialog "쪽 번호 옵션" edits the
// number style, the texts around the number, the font and the underline of the same record.
// The caller fills the public members, runs DoModal and on IDOK takes the record with the range
// of GetPageRange.
#include "dialogs/CKivDialog.h"
#include "docmodel/KVPagination.h"

class CDlgPageNumber : public CKivDialog {
public:
    static constexpr UINT IDD = 667;
    static constexpr UINT kLandscapeTemplate = 10020;
    // The range modes.
    static constexpr BYTE kAllPages = 0, kCurrentPage = 1, kSomePages = 2, kToCurrent = 3, kFromCurrent = 4;

    explicit CDlgPageNumber(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    // The first page and the page count (0: to the end of the document) of the chosen range.
    void GetPageRange(int* firstPage, int* pageCount) const;
    // Runs the options dialog on a copy of the record; the copy comes back on OK. Virtual so
    // that a test can answer for it.
    virtual INT_PTR RunOptions(KVPageNumberInfo* info);

    KVPageNumberInfo m_info;
    LONG m_nPaperWidth;
    LONG m_nPaperHeight;
    RECT m_margins{};
    LONG m_nPageCount = 1;
    LONG m_nCurrentPage = 1;
    LONG m_nStart = 1;
    LONG m_nEnd = 1;
    BYTE m_bEditing = 0;
    BYTE m_nMode = kFromCurrent;
    BYTE m_bWholeDocument = 0;  // apply anew to the whole document
    BYTE m_bTwoSided = 0;
    BYTE m_bInitialised = 0;

private:
    void ShowRange();
    void ApplyEnabling();
    void OnRangeEdited(UINT id);
};

class CDlgPageNumberOption : public CKivDialog {
public:
    static constexpr UINT IDD = 9980;
    static constexpr UINT kLandscapeTemplate = 10019;
    static constexpr int kMaxAffix = 38;

    explicit CDlgPageNumberOption(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The font and the underline dialogs; virtual so that a test can answer for them.
    virtual void ChooseFont();
    virtual void ChooseUnderline();

    KVPageNumberInfo m_info;

private:
    bool m_bInitialised = false;
};

// The underline width of a record in twips (255 stands for 284) and back (256 or more: 255).
LONG UnderlineWidthToTwips(BYTE stored);
BYTE UnderlineWidthFromTwips(LONG twips);
