#pragma once
// The outline numbering dialogs. "개요 시작 번호 설정": the start number of the outline numbers
// that command 4332 inserts; the caller sets m_nStart (1 by default), runs DoModal and on IDOK
// inserts numbers from it. "개요 유형 지정": one of the twelve outline presets of the settings'
// bullet table for command 4333, its font, its reset and a start number; the presets are edited
// in place, also when the dialog is cancelled.
#include <vector>

#include "dialogs/CKivDialog.h"

class CDlgFont;
class KVBullet;
class KVBulletArray;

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

class CDlgOutlineType : public CKivDialog {
public:
    static constexpr UINT IDD = 588;
    static constexpr UINT kLandscapeTemplate = 10018;
    static constexpr int kPresets = 12;
    // Where the outline presets start in the settings' bullet table.
    static constexpr int kFirstPreset = 6;

    explicit CDlgOutlineType(KVBulletArray* table, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    // Selects the preset equal to a paragraph's numbering; without one, the first preset of its
    // style takes a copy of it. Nothing for a symbol bullet.
    void SelectMatching(const KVBullet& numbering);
    // The font dialog; virtual so that a test can answer for it.
    virtual INT_PTR RunFontDialog(CDlgFont& dialog);

    LONG m_bUseStart = 0;
    LONG m_nStart = 1;
    LONG m_nLevel = 0;
    LONG m_bStartFocus = 0;
    LONG m_nSelected = 0;
    KVBullet* m_presets[kPresets] = {};
    KVBulletArray* m_pTable;

private:
    void FillList();
    void EnableReset();
    void ChooseFont();
    std::vector<int> m_rows;  // the preset of each list row
};
