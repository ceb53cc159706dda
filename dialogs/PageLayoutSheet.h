#pragma once
// "용지/단/구역 설정": the paper page, the column page, the region page and the cancel page over
// one working record (commands 4344 "쪽 설정" and 4239 "단/구역 설정"). Nothing reaches the
// document until the caller applies the record after OK.
#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "dialogs/ColumnRegionPages.h"
#include "dialogs/PageSetupData.h"
#include "platform/ui/PropertySheet.h"

// "용지 지정": the paper, its orientation, one- or two-sided printing, the margins of the
// left-hand and right-hand definitions and the page numbering.
class KVDlgPCPaper : public CPropertyPage {
public:
    static constexpr UINT IDD = 405;
    static constexpr UINT kLandscapeTemplate = 10000;
    KVDlgPCPaper();
    void SetData(KVPageSetupData* data) { m_pData = data; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    // The page-number dialog for the current page's numbering; virtual so that a test can
    // answer for it.
    virtual void RunPageNumbering();

    int m_nLastOrientation = 0;

private:
    void OnPaperKind(bool initialising);
    void OnOrientation();
    void OnPaperSizeEdited(UINT id, LONG twips);
    void OnMarginEdited(UINT id, LONG twips);
    void OnSides(bool twoSided);
    void OnMarginTarget(UINT id);
    void ShowMargins();
    void SetMarginLabels();
    void ShowSize(LONG width, LONG height);
    KVPageSetupData* m_pData = nullptr;
    bool m_bFilling = false;
};

struct KVDlgPCSheetPages {
    KVDlgPCPaper m_paperPage;
    KVDlgPCColumn m_columnPage;
    KVDlgPCRegion m_regionPage;
    CDlgPropertySheetCancelPage m_cancelPage;
};

class KVDlgPCSheet : public KVDlgPCSheetPages, public CPropertySheet {
public:
    static constexpr UINT kCaption = 475;
    KVDlgPCSheet(UINT captionId = kCaption, CWnd* parent = nullptr, UINT selectPage = 0);

    KVPageSetupData m_data;
};

// Commands 4344 and 4239: the record (in twips) goes into the sheet, which opens on the paper
// page for 4344 and on the column page otherwise; on OK (the result) the record comes back in
// twips, every length a whole number of millimetres.
INT_PTR RunPageSetupSheet(KVPageSetupData& data, CWnd* parent = nullptr);
