#pragma once
// The "색상 지정" dialog: the line colour, fill colour and fill pattern of the selected frames
// and drawing objects, and the colour and background of the selected text. The opener fills
// the members, and on OK applies what the flags say the user changed.
#include "dialogs/CKivDialog.h"

class CKivPickButton;

class CDlgColor : public CKivDialog {
public:
    static constexpr UINT IDD = 406;
    static constexpr UINT kLandscapeTemplate = 10006;
    static constexpr UINT kLineColor = 101;
    static constexpr UINT kFillColor = 103;
    static constexpr UINT kFillPattern = 104;
    static constexpr UINT kTextColor = 106;
    static constexpr UINT kTextBack = 107;
    // Flag bits: on input which text colours may be set, on output what changed.
    static constexpr LONG kTextColorFlag = 0x1;
    static constexpr LONG kTextBackFlag = 0x2;
    static constexpr LONG kLineColorFlag = 0x10;
    static constexpr LONG kLinePatternFlag = 0x40;
    static constexpr LONG kFillColorFlag = 0x100;
    static constexpr LONG kFillPatternFlag = 0x400;
    static constexpr LONG kFillKindFlag = 0x800;

    explicit CDlgColor(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    COLORREF m_crLine = 0;
    COLORREF m_crLineSecond = 0xFFFFFF;
    LONG m_nFillKind = 0;
    COLORREF m_crFill = 0xFFFFFF;
    COLORREF m_crFillSecond = 0xFFFFFF;
    LONG m_nLinePattern = 1;
    LONG m_nFillPattern = 1;
    COLORREF m_crText = 0;
    COLORREF m_crTextBack = 0xFFFFFFFF;
    LONG m_nFlags = 0;
    int m_nLastOrientation = 0;

private:
    void OnLineColor(LONG value);
    void OnFillColor(LONG value);
    void OnFillPattern(LONG value);
    // The fill colour picker's value and face, and the pattern picker's colours, after a change.
    void ShowFill();

    CKivPickButton* m_pLineColor = nullptr;
    CKivPickButton* m_pFillColor = nullptr;
    CKivPickButton* m_pFillPattern = nullptr;
    CKivPickButton* m_pTextColor = nullptr;
    CKivPickButton* m_pTextBack = nullptr;
};
