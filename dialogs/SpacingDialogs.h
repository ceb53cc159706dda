#pragma once
// Four small dialogs of single character and paragraph settings: the space between paragraphs,
// the line spacing, the letter spacing and the two user width ratios. Each opener fills the
// members, runs the dialog and applies what it returns on OK.
#include "dialogs/CKivDialog.h"
#include "dialogs/LineSpacingControls.h"

// "단락 사이 간격 지정": the space between paragraphs in whole points, 0 to 50.
class CDlgParaSpacing : public CKivDialog {
public:
    static constexpr UINT IDD = 380;
    static constexpr UINT kLandscapeTemplate = 10031;
    explicit CDlgParaSpacing(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nSpacing = 0;

private:
    bool m_bInitialised = false;
};

// "줄 사이 간격 지정": the line-spacing kind and value of a paragraph change (bits 0x8 and
// 0x4000 of its mask).
class CDlgLineSpacing : public CKivDialog {
public:
    static constexpr UINT IDD = 9984;
    static constexpr UINT kLandscapeTemplate = 10030;
    explicit CDlgLineSpacing(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    KVParaAttChange m_change;
    LineSpacingControls m_spacing;

private:
    bool m_bInitialised = false;
    bool m_bOpenedMixed = false;
    bool m_bTouched = false;
};

// "글자 사이 지정  ": the letter spacing in percent, -50 to 100.
class CDlgCharSpacing : public CKivDialog {
public:
    static constexpr UINT IDD = 359;
    static constexpr UINT kLandscapeTemplate = 10048;
    explicit CDlgCharSpacing(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nSpacing = 0;

private:
    bool m_bInitialised = false;
};

// "장/평체 지정": the two user width ratios in percent, each 25 to 250; other values keep the
// dialog open with its explanation.
class CDlgCharWidth : public CKivDialog {
public:
    static constexpr UINT IDD = 418;
    static constexpr UINT kLandscapeTemplate = 9996;
    explicit CDlgCharWidth(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nRatio1 = 0;
    LONG m_nRatio2 = 0;
};
