#pragma once
// Three small dialogs of the view's options: the editing grid ("격자 설정", command 4730), how
// many pages are shown side by side ("여러 쪽 보기", 4715) and a zoom of the user's own
// ("사용자 정의 보기 배율", 4710). The Run functions are what the commands call: they fill the
// dialog from the values given, run it and on OK write the answers back.
#include "dialogs/CKivDialog.h"

class CDlgGrid : public CKivDialog {
public:
    static constexpr UINT IDD = 844;
    static constexpr UINT kLandscapeTemplate = 10052;
    static constexpr LONG kMinimumSpacing = 57;  // 1 mm
    explicit CDlgGrid(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    BOOL m_bShow = FALSE;
    BOOL m_bSnap = FALSE;
    LONG m_nSpacing = 0;  // twips
    COLORREF m_crColor = 0xC0C0C0;
    BYTE m_nShape = 1;  // 0 dots, 1 lines
    BOOL m_bInitialised = FALSE;
};

class CDlgMultiPageView : public CKivDialog {
public:
    static constexpr UINT IDD = 401;
    static constexpr UINT kLandscapeTemplate = 10007;
    explicit CDlgMultiPageView(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nPages = 1;
};

class CDlgZoom : public CKivDialog {
public:
    static constexpr UINT IDD = 430;
    static constexpr UINT kLandscapeTemplate = 10051;
    explicit CDlgZoom(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    WORD m_nZoom = 100;
};

// The view's grid options as the view keeps them: show (option 9), snap (10), the spacing in
// whole millimetres (11), the shape (21), and the settings object's grid colour.
struct GridViewOptions {
    BOOL show = FALSE;
    BOOL snap = FALSE;
    LONG spacingMillimetres = 0;
    COLORREF color = 0xC0C0C0;
    BYTE shape = 1;
};
// 4730: TRUE on OK, with the answers in options (the spacing back in whole millimetres).
BOOL RunGridDialog(CWnd* parent, GridViewOptions* options);
// 4715: pagesPerRow comes from view option 13 (the dialog shows at least 2); TRUE on OK with
// the count chosen (1-15).
BOOL RunMultiPageViewDialog(CWnd* parent, int* pagesPerRow);
// 4710: zoom comes from the settings object's user zoom; TRUE on OK with the percentage chosen
// (10-400).
BOOL RunZoomDialog(CWnd* parent, int* zoom);
