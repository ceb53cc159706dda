#pragma once
// The "글틀 테두리" page of the drawing-object sheet: the text margin inside a text frame's
// outline shape (one value for all four sides, in points), whether the frame has a border
// shape at all, and the automatic height and width of floating frames. Adding or removing the
// border also makes the sheet's line and shadow fit the new border. After OK the opener gives
// each selected frame the outline shape ApplyToObject returns.
#include "docmodel/KVGrapAtt.h"
#include "platform/ui/PropertySheet.h"
#include "tables/KVGrapAttMask.h"

class KVFrame;
class KVKivOp;
class KVTemplate;

// The class group of an outline shape's type code (1-6), 0 for a code no class owns. A shape
// changing groups is made anew.
int OutlineShapeClassGroup(LONG code);

class KVDrBorderPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 9971;
    static constexpr UINT kLandscapeTemplate = 10041;
    static constexpr LONG kNoBorder = 0;
    static constexpr LONG kPlainBorder = 200;
    KVDrBorderPage();

    void SetAttributes(KVGrapAttMask* mask, KVGrapAtt* attributes, int* borderShapeType);
    void LoadFromObject(const KVTemplate* shape);
    // The outline shape the frame is to use: the frame's own reset, or a new one of the page's
    // type (the old one then deleted); null when the type has no shape class.
    KVTemplate* ApplyToObject(KVKivOp* op, KVFrame* frame, KVTemplate* shape);

    BOOL OnSetActive() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return TRUE; }
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnSize(UINT type, int cx, int cy) override;

    COLORREF m_crShade = 0;
    int8_t m_nShadePattern = 0;
    SHORT m_nShadeX = 0;
    SHORT m_nShadeY = 0;
    LONG m_nMarginLeft = 0;
    LONG m_nMarginTop = 0;
    LONG m_nMarginRight = 0;
    LONG m_nMarginBottom = 0;
    LONG m_bShadeOn = 0;
    LONG m_bAutoHeightClicked = 0;
    LONG m_bAutoWidthClicked = 0;
    LONG m_bMarginsChanged = 0;
    LONG m_nBorderShapeType = -1;
    LONG m_bShapeTypeChanged = 0;
    LONG m_bInitialised = 0;
    LONG m_bThirdStateAuto = 0;      // set by the opener: several frames
    LONG m_bThirdStateNoBorder = 0;
    int m_nLastOrientation = 0;
    // 0 unchecked, 1 checked, 2 the third state.
    LONG m_nAutoHeight = 0;
    LONG m_nAutoWidth = 0;
    LONG m_nNoBorder = 0;

private:
    void SwitchBorderShapeType(LONG type);
    void OnAutoBox(UINT id, LONG* clicked);
    void ReplaceShape(KVTemplate*& shape, LONG newType, KVTemplate** result);

    KVGrapAtt* m_pAtt = nullptr;
    int* m_pBorderShapeType = nullptr;
    KVGrapAttMask* m_pMask = nullptr;
};
