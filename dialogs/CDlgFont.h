#pragma once
// The font dialog ("서체 지정"): the Hangul and Latin face and size, the text colour and the
// background colour of a character-attribute change. The other fields of the change (width
// ratios, super- and subscript, the style boxes and the shading) travel through hidden
// controls, so they leave the dialog as they came in.
#include "dialogs/CKivDialog.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVTextAtt.h"

class CDlgFont : public CKivDialog {
public:
    static constexpr UINT IDD = 415;
    static constexpr UINT kLandscapeTemplate = 10002;
    explicit CDlgFont(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    KVTextAtt m_att;
    DWORD m_mask = text_mask::kAll;
    KVFontRecord m_hangulFace{};
    KVFontRecord m_latinFace{};
    LONG m_bSingleFace = 0;
    LONG m_bInitialised = 0;
    // Whether the Latin face and size follow the Hangul ones (the settings object's switch).
    BOOL m_bLatinFollows = TRUE;

private:
    void OnStyleBox(UINT id);
    void EnableShade(BOOL enable);
    void ReadBack();
};
