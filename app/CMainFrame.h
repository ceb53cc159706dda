#pragma once
// The one top-level window: the command bar with its two soft keys, the start-up notice, the
// soft keys' view-mode roles, the mode and main menus popped up from the soft keys, the work area
// of the soft-key handset, the font quality, and the path handed over by a second start or by
// the first paint.
#include "platform/base/Geometry.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Messages.h"

inline constexpr UINT kSoftKeyModeCommand = 492;
inline constexpr UINT kSoftKeyMenuCommand = 402;
inline constexpr UINT ID_EXIT_PROGRAM = 33136;
inline constexpr UINT ID_FONT_QUALITY_NORMAL = 33146;
inline constexpr UINT ID_FONT_QUALITY_HIGH = 33147;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;

    // Labels the soft keys for the mode (2: zoom out and in) and hides or shows the command bar.
    int SetSoftKeysForMode(int mode);
    void ShowCommandBar(BOOL show);
    void SetWorkArea(BOOL fullScreen);

    void OnExit();
    void OnSoftKeyMode();
    void OnSoftKeyMenu();
    void OnFontQualityNormal();
    void OnFontQualityHigh();
    void OnUpdateFontQualityNormal(CCmdUI* ui);
    void OnUpdateFontQualityHigh(CCmdUI* ui);
    // The palette messages get the base handling.
    LRESULT OnPaletteMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam) { return OnPaletteMessage(WM_PALETTECHANGED, wParam, lParam); }
    LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam) { return OnPaletteMessage(WM_QUERYNEWPALETTE, wParam, lParam); }

    CCommandBar m_wndCommandBar;
    RECT m_commandBarRect{};
    LONG m_commandBarHidden = 0;
    RECT m_fullScreenWorkArea{0, 27, 320, 243};
    RECT m_normalWorkArea{0, 27, 320, 213};
    LONG m_platformKind = 2;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetFontQuality(BYTE quality);
    void SetSoftKeyText(UINT command, UINT textId);
};

// The start-up notice of the frame (caption "알림").
CString StartupNoticeText();
