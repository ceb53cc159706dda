#pragma once
// "개요 시작 번호 설정": the start number of the outline numbers that command 4332 inserts. The
// caller sets m_nStart (1 by default), runs DoModal and on IDOK inserts numbers from it.
#include "dialogs/CKivDialog.h"

class CDlgOutlineStartNumber : public CKivDialog {
public:
    static constexpr UINT IDD = 387;
    static constexpr UINT kLandscapeTemplate = 10017;
    static constexpr int kHighest = 256;
    explicit CDlgOutlineStartNumber(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nStart = 1;

private:
    bool m_bInitialised = false;
};
