#pragma once
// Four small dialogs that take one setting for the selected frames and drawing objects: their
// alignment, their size, the corner curvature of rounded rectangles and the line width. Each
// opener fills the members, runs the dialog and applies the result itself.
#include "dialogs/CKivDialog.h"

class CKivNumEdit;

// "틀/도형 정렬": the alignment word, low byte vertical (0 no change, 0x1 top, 0x2 middle, 0x4
// bottom, 0x8 equal spacing), second byte horizontal (0 no change, 0x100 left, 0x200 centre,
// 0x400 right, 0x800 equal spacing).
class CDlgFrameAlign : public CKivDialog {
public:
    static constexpr UINT IDD = 372;
    static constexpr UINT kLandscapeTemplate = 10044;
    explicit CDlgFrameAlign(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nAlign = 0;
};

// "틀/도형 크기 변경": a rule per side (0 no change, 1 the smallest, 2 the largest, 3 the given
// size) and the given sizes in twips, limited by the paper.
class CDlgFrameSize : public CKivDialog {
public:
    static constexpr UINT IDD = 373;
    static constexpr UINT kLandscapeTemplate = 10043;
    explicit CDlgFrameSize(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_nWidthRule = 0;
    LONG m_nHeightRule = 0;
    LONG m_nMaxWidth = 0;
    LONG m_nMaxHeight = 0;
};

// "곡률 지정": the corner curvature in twips, 0 to 50 mm.
class CDlgCurvature : public CKivDialog {
public:
    static constexpr UINT IDD = 398;
    static constexpr UINT kLandscapeTemplate = 10011;
    explicit CDlgCurvature(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    LONG GetCurvature() const { return m_nCurvature; }

    LONG m_nCurvature = 0;
    LONG m_bInitialised = 0;
};

// "선 굵기 지정": the line width in twips; OK and Cancel are the soft keys.
class CDlgLineWidth : public CKivDialog {
public:
    static constexpr UINT IDD = 381;
    static constexpr UINT kLandscapeTemplate = 10029;
    explicit CDlgLineWidth(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nWidth = 0;
};
