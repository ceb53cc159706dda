#pragma once
// The "선 속성 지정" dialog: one line's style, colour, width and (where the caller allows) its
// arrowheads, with a preview of the line. The caller gives the line object, runs the dialog and
// on OK writes the values back with SaveToObject; the dialog itself never changes the object.
#include "dialogs/CKivDialog.h"

class CKivPickButton;
class KVDrawObj;

class CDlgLineProperty : public CKivDialog {
public:
    static constexpr UINT IDD = 569;
    static constexpr UINT kLandscapeTemplate = 9988;
    static constexpr UINT kStyle = 1042;
    static constexpr UINT kColor = 1036;
    static constexpr UINT kWidth = 1043;
    static constexpr UINT kArrows = 1039;
    static constexpr UINT kArrowLabel = 203;
    static constexpr UINT kPreview = 11410;

    explicit CDlgLineProperty(CWnd* parent = nullptr);

    void LoadFromObject(KVDrawObj* line);
    void SaveToObject(KVDrawObj* line) const;

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The preview's rectangle in the dialog.
    RECT GetPreviewRect() const;

    LONG m_bChanged = 0;
    KVDrawObj* m_pLineObject = nullptr;
    LONG m_bNoArrows = 0;
    LONG m_nStartArrow = 0;
    LONG m_nEndArrow = 0;
    LONG m_nLineStyle = 0;
    SHORT m_nLineWidth = 0;
    COLORREF m_crColor = 0;
    COLORREF m_crSecondColor = 0;
    int8_t m_nPattern = 0;

private:
    void RedrawPreview();

    CKivPickButton* m_pArrows = nullptr;
    CKivPickButton* m_pColor = nullptr;
    CKivPickButton* m_pStyle = nullptr;
    CKivPickButton* m_pWidth = nullptr;
};
