#pragma once
// The paragraph border dialog ("문단 테두리 지정"): which sides carry the border (a choice of
// ten), its line style, width and colour, the fill colour and pattern, and the shadow colour
// and width, over the border part of a paragraph attribute.
#include "dialogs/CKivDialog.h"
#include "docmodel/KVParaAtt.h"
#include "platform/ui/Menu.h"

// The border part of a paragraph attribute (its last 24 bytes).
struct KVParaBorder {
    BYTE sides = 0;
    BYTE lineStyle = 1;
    BYTE fillPattern = 0;   // 0 none, 2 solid, other pattern codes
    BYTE shadowWidth = 60;  // 0-255
    LONG lineWidth = 11;    // twips
    COLORREF lineColor = 0;
    COLORREF fillColor = 0xFFFFFF;  // -1: no fill
    COLORREF patternColor = 0xFFFFFF;
    COLORREF shadowColor = 0;

    static KVParaBorder FromParaAtt(const KVParaAtt& att);
    void ToParaAtt(KVParaAtt& att) const;
};

// The sides values of the ten entries of the border menu; any other value shows entry 0.
inline constexpr BYTE kParaBorderSides[10] = {0, 1, 2, 4, 8, 3, 12, 16, 15, 47};
int ParaBorderEntryOfSides(BYTE sides);

// The border menu's button: the chosen entry's picture.
class CParaBorderButton : public CWnd {
public:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    bool m_pressed = false;
};

class CDlgParaBorder : public CKivDialog {
public:
    static constexpr UINT IDD = 425;
    static constexpr UINT kLandscapeTemplate = 9989;
    static constexpr UINT kFirstEntryCommand = 500;
    static constexpr UINT kEntryWidth = 28, kEntryHeight = 30;  // pixels
    explicit CDlgParaBorder(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The entries of the border menu are drawn here: their size, and each entry's picture with
    // the highlighted one framed in red.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The border menu at the button's top-left corner; the entry chosen sets the sides.
    void ChooseSides();

    KVParaBorder m_border;
    LONG m_bInitialised = 0;

private:
    void ShowFill();
    static void MeasureEntry(MEASUREITEMSTRUCT& item);
    static void DrawEntry(const DRAWITEMSTRUCT& item);
};
