#pragma once
// The "선/면 속성" page of the drawing-object property sheet: line colour, style, width and
// arrowheads, fill colour, shadow colour and kind. Every choice goes straight into the sheet's
// working attributes and marks its group in the sheet's change mask, so that only what the
// user touched is applied to each selected object.
#include "platform/ui/PropertySheet.h"
#include "tables/KVGrapAttMask.h"

class CKivPickButton;
class KVGrapAtt;

class KVDlgPenBrushPage : public CPropertyPage {
    DECLARE_DYNCREATE(KVDlgPenBrushPage)

public:
    static constexpr UINT IDD = 9901;
    static constexpr UINT kLandscapeTemplate = 10040;
    // Control ids.
    static constexpr UINT kLineColor = 1487;
    static constexpr UINT kLineStyle = 586;
    static constexpr UINT kLineWidth = 587;
    static constexpr UINT kArrows = 585;
    static constexpr UINT kFillColor = 589;
    static constexpr UINT kShadowColor = 593;
    static constexpr UINT kShadowKind = 2401;

    KVDlgPenBrushPage();

    // Keeps the sheet's mask, record and the two kind pointers; reads the line and fill values
    // and copies the brush's gradient words into the mask.
    void SetAttributes(KVGrapAttMask* mask, KVGrapAtt* attributes, int* kind, int* borderShapeType);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override { return TRUE; }  // everything is written as it is chosen
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    // What the page holds (its copy of the values it shows).
    LONG m_nLineStyle = 0;
    SHORT m_nLineWidth = 0;
    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    int8_t m_nFillPattern = 0;
    SHORT m_nShadowX = 0;
    SHORT m_nShadowY = 0;
    LONG m_bShadowOn = 0;
    LONG m_nStartArrow = 0;
    LONG m_nEndArrow = 0;
    void* m_pObject = nullptr;
    int m_nLastOrientation = 0;

private:
    void RefreshControls();
    void ReadValues();
    void DrawFillPreview();
    void SetWidthToFirstStep();
    void OnLineColor(LONG value);
    void OnLineWidth(LONG value);
    void OnLineStyle(LONG value);
    void OnArrows(LONG value);
    void OnFillColor(LONG value);
    void OnShadowKind(LONG value);
    void OnShadowColor(LONG value);

    KVGrapAtt* m_pAtt = nullptr;
    int* m_pKind = nullptr;
    int* m_pBorderShapeType = nullptr;
    KVGrapAttMask* m_pMask = nullptr;
    CKivPickButton* m_pFillColor = nullptr;
    CKivPickButton* m_pLineColor = nullptr;
    CKivPickButton* m_pLineStyle = nullptr;
    CKivPickButton* m_pLineWidth = nullptr;
    CKivPickButton* m_pShadowColor = nullptr;
    CKivPickButton* m_pShadowKind = nullptr;
};
