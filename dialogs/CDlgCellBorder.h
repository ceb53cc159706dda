#pragma once
// The cell border dialog ("셀/선 모양"): which sides of the selected cells carry the current
// line (by preset or side by side), the current line's colour, style and width, the two
// diagonals, the cell fill and, through the margin dialog, the inner margins, edited in the
// table editor's settings bundle.
#include "dialogs/CKivDialog.h"
#include "tables/KVCellShapeInfo.h"

class CKivPickButton;

class CDlgCellBorder : public CKivDialog {
public:
    static constexpr UINT IDD = 467;
    static constexpr UINT kLandscapeTemplate = 9994;
    explicit CDlgCellBorder(CWnd* parent = nullptr);
    void SetShapeInfo(KVCellShapeInfo* info) { m_pInfo = info; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    // Runs the margin dialog over the four margins.
    virtual INT_PTR RunMarginDialog();

    LONG m_nSidesChanged = 0;
    LONG m_nMarginBottom = 0;
    LONG m_nMarginRight = 0;
    LONG m_nMarginTop = 0;
    LONG m_nMarginLeft = 0;
    LONG m_nDiagonalKind = 0;
    LONG m_bDiagonalsChanged = 0;
    LONG m_bMarginsChanged = 0;
    LONG m_bFillChanged = 0;
    LONG m_nPreset = -1;  // -1 custom, 0 none, 1 all, 2 outline, 3 inside
    LONG m_nLineStyle = 1;
    SHORT m_nLineWidth = 0;
    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    int m_nFillPattern = 0;
    int m_nLastOrientation = 0;

private:
    KVBorderLineInfo CurrentLine() const;
    KVBorderLineInfo* LineOfBox(UINT id);
    void SetWidthToFirstStep();
    void PutBackUncovered();
    // The covered lines of the preset take the pen's colours, and its style, width and pattern
    // as the mask says.
    void UpdateCoveredLines(bool style);
    void ApplyPreset(int preset);
    void ClearDiagonals();
    void OnSideBox(UINT id);
    void OnDiagonalBox(UINT id);
    void OnLineColor(LONG value);
    void OnLineStyle(LONG value);
    void OnLineWidth(LONG value);
    void OnFillColor(LONG value);

    KVCellShapeInfo* m_pInfo = nullptr;
    KVGrapAtt* m_pAtt = nullptr;
    KVGrapAttMask* m_pMask = nullptr;
    CKivPickButton* m_pFillColor = nullptr;
    CKivPickButton* m_pLineColor = nullptr;
    CKivPickButton* m_pLineStyle = nullptr;
    CKivPickButton* m_pLineWidth = nullptr;
    KVCellDiagonalInfo m_savedDiagonals;
    KVBorderLineInfo m_savedLines[6];  // left, top, right, bottom, inner vertical, inner horizontal
};
