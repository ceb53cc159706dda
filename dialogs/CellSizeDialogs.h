#pragma once
// Two of the cell command dialogs: the size of the selected cells ("셀 크기") and whether their
// widths, heights or both are made equal ("셀 크기 조절"). The opener sets the inputs, runs
// the dialog and on OK reads the outputs; both end with the soft keys.
#include "dialogs/CKivDialog.h"

class CDlgCellSize : public CKivDialog {
public:
    static constexpr UINT kPortraitTemplate = 470;
    static constexpr UINT IDD = 9991;  // the constructor's template: landscape
    explicit CDlgCellSize(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nMinHeight = 0;
    LONG m_nMinWidth = 0;
    LONG m_nMaxHeight = 0;
    LONG m_nMaxWidth = 0;
    LONG m_bHeight = 0;  // outputs: which sizes are set
    LONG m_bWidth = 0;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_bInitialised = 0;

private:
    // A typed size within its limits (the minimum for anything below 1); the edit shows it
    // when it differs, and the direction's box is checked.
    void TakeSize(UINT edit, UINT box, LONG value, LONG minimum, LONG maximum, LONG* size);
};

class CDlgCellSizeAdjust : public CKivDialog {
public:
    static constexpr UINT IDD = 475;
    static constexpr UINT kLandscapeTemplate = 9992;
    explicit CDlgCellSizeAdjust(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(BOOL saveAndValidate) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_bWidth = 0;
    LONG m_bHeight = 0;
    CCommandBar m_wndCommandBar;
};
