#include "app/CMainFrame.h"

#include <QWidget>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "app/SingleInstance.h"
#include "app/StartupSettingsSave.h"
#include "dialogs/CKivDialog.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/FontQuality.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_COMMAND(ID_EXIT_PROGRAM, OnExit)
    ON_COMMAND(kSoftKeyModeCommand, OnSoftKeyMode)
    ON_COMMAND(kSoftKeyMenuCommand, OnSoftKeyMenu)
    ON_COMMAND(ID_FONT_QUALITY_NORMAL, OnFontQualityNormal)
    ON_COMMAND(ID_FONT_QUALITY_HIGH, OnFontQualityHigh)
    ON_UPDATE_COMMAND_UI(ID_FONT_QUALITY_NORMAL, OnUpdateFontQualityNormal)
    ON_UPDATE_COMMAND_UI(ID_FONT_QUALITY_HIGH, OnUpdateFontQualityHigh)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
END_MESSAGE_MAP()

namespace {
constexpr UINT kMenuBar = 128;
constexpr UINT kSelectMode = 33134;
constexpr UINT kTextView = 33145;
constexpr UINT kEndCellSelection = 4485;
constexpr DWORD kPasswordFlag = 0x400;
constexpr UINT kZoomOutLabel = 131, kZoomInLabel = 188, kModeLabel = 189, kMenuLabel = 190;
constexpr char16_t kProfileSection[] = u"Melvar Adept";
constexpr char16_t kFontQualityEntry[] = u"FontQuality";
constexpr int kViewMode = 2;
}  // namespace

CString StartupNoticeText()
{
    return CString(u"모바일 Device의 리소스 문제로\nPC버전과 일부 기능이 상이할 수 있습니다.\n\n"
                   u"Melvar Adept 1.0 (Linux)");
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    m_platformKind = 2;
    char16_t type[256] = {};
    if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0) && CString(type) == CString(u"PocketPC"))
        m_platformKind = 1;
    CWinApp* app = AfxGetApp();
    const UINT quality = app ? app->GetProfileInt(kProfileSection, kFontQualityEntry, 5) : 5;
    g_fontQuality = quality == 1 ? BYTE{1} : BYTE{5};

    if (!m_wndCommandBar.Create(this, 0x50002800, AFX_IDW_TOOLBAR) || !m_wndCommandBar.InsertMenuBar(kMenuBar, 0xFFFF) ||
        !m_wndCommandBar.AddAdornments(0))
        return -1;
    m_wndCommandBar.SetBarStyle(m_wndCommandBar.GetBarStyle() | CBRS_SIZE_FIXED);
    // The soft keys stand for the handset's keys below the screen: a press with the pointer
    // must leave the keyboard with the view. Qt gives a click's focus to the nearest ancestor
    // of the button that takes focus; with the bar out of the way that is the frame, which
    // hands it to the active view.
    if (QWidget* bar = m_wndCommandBar.GetWidget())
        bar->setFocusPolicy(Qt::NoFocus);
    AddControlBar(&m_wndCommandBar);
    // The keys of the frame's table reach the view as its commands.
    LoadAccelTable(kMenuBar);

    RECT desktop{};
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    SetWindowPos(nullptr, 0, 0, desktop.right - desktop.left, desktop.bottom - desktop.top, SWP_NOMOVE | SWP_NOZORDER);
    m_wndCommandBar.GetWindowRect(&m_commandBarRect);

    MessageBoxW(m_hWnd, StartupNoticeText(), u"알림", MB_OK | MB_ICONINFORMATION);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    return 0;
}

void CMainFrame::OnDestroy()
{
    CFrameWnd::OnDestroy();
    if (m_platformKind == 2)
        SetWorkArea(FALSE);
}

void CMainFrame::OnExit() { SendMessage(WM_COMMAND, ID_APP_EXIT, 0); }

void CMainFrame::SetSoftKeyText(UINT command, UINT textId)
{
    CString text;
    text.LoadString(textId);
    TBBUTTONINFO info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text.GetBuffer();
    m_wndCommandBar.SendMessage(TB_SETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
    text.ReleaseBuffer();
}

int CMainFrame::SetSoftKeysForMode(int mode)
{
    if (mode == kViewMode) {
        if (CView* view = GetActiveView())
            view->SendMessage(WM_COMMAND, kEndCellSelection, 0);
        SetSoftKeyText(kSoftKeyModeCommand, kZoomOutLabel);
        SetSoftKeyText(kSoftKeyMenuCommand, kZoomInLabel);
        m_commandBarHidden = 1;
        ShowCommandBar(FALSE);
    } else {
        SetSoftKeyText(kSoftKeyModeCommand, kModeLabel);
        SetSoftKeyText(kSoftKeyMenuCommand, kMenuLabel);
        m_commandBarHidden = 0;
        ShowCommandBar(TRUE);
    }
    return 0;
}

void CMainFrame::ShowCommandBar(BOOL show)
{
    if (m_platformKind != 2)
        return;
    // The soft keys stay reachable through F1 and F2 while the bar is hidden; on this desktop
    // the bar keeps its room so that the keys can still be pressed with the pointer.
    (void)show;
    SetWorkArea(!show);
}

void CMainFrame::SetWorkArea(BOOL fullScreen)
{
    if (m_platformKind != 2)
        return;
    const RECT& area = fullScreen ? m_fullScreenWorkArea : m_normalWorkArea;
    SystemParametersInfoW(SPI_SETWORKAREA, 0, const_cast<RECT*>(&area), SPIF_UPDATEINIFILE);
}

void CMainFrame::OnSoftKeyMode()
{
    auto* view = dynamic_cast<CKivView*>(GetActiveView());
    if (view && view->m_mode == kViewMode) {
        view->OnZoomOut();
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(kMenuBar))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->RemoveMenu(kSelectMode, MF_BYCOMMAND);
    if (CKivDoc* doc = GetActiveKivDoc()) {
        const bool foreign = doc->m_docType != 0 && !doc->m_sourcePath.IsEmpty();
        const bool protectedOwn = doc->m_docType == 0 && (doc->m_flags & kPasswordFlag);
        if (foreign || protectedOwn)
            popup->RemoveMenu(kTextView, MF_BYCOMMAND);
    }
    RECT frame{};
    GetWindowRect(&frame);
    popup->TrackPopupMenu(TPM_BOTTOMALIGN, 0, frame.bottom, this, &frame);
}

void CMainFrame::OnSoftKeyMenu()
{
    auto* view = dynamic_cast<CKivView*>(GetActiveView());
    if (view && view->m_mode == kViewMode) {
        view->OnZoomIn();
        return;
    }
    // A selection with a menu of its own (text block, objects, cells ...) shows that one instead.
    if (const UINT context = view ? view->GetContextMenuId() : 0;
        context == context_menu::kBlockInCell || (context >= context_menu::kCaretInCell && context <= context_menu::kPicture)) {
        view->OnContextMenu(view, CPoint(-1, -1));  // a request from the keys, not the pointer
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(kMenuBar))
        return;
    CMenu* popup = menu.GetSubMenu(1);
    if (!popup)
        return;
    RECT frame{};
    GetWindowRect(&frame);
    popup->TrackPopupMenu(TPM_BOTTOMALIGN, frame.right, frame.bottom, this, &frame);
}

LRESULT CMainFrame::OnPaletteMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

void CMainFrame::SetFontQuality(BYTE quality)
{
    g_fontQuality = quality;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kProfileSection, kFontQualityEntry, quality);
    if (CKivDoc* doc = GetActiveKivDoc())
        doc->SetFontQuality(quality);
    if (CView* view = GetActiveView())
        view->Invalidate(FALSE);
}

void CMainFrame::OnFontQualityNormal() { SetFontQuality(1); }
void CMainFrame::OnFontQualityHigh() { SetFontQuality(5); }
void CMainFrame::OnUpdateFontQualityNormal(CCmdUI* ui) { ui->SetCheck(g_fontQuality == 1 ? 1 : 0); }
void CMainFrame::OnUpdateFontQualityHigh(CCmdUI* ui) { ui->SetCheck(g_fontQuality == 5 ? 1 : 0); }

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* data)
{
    // The start's settings wait for the command line's file, whether it opens or not.
    struct OpenDone {
        ~OpenDone() { StartupOpenDone(); }
    } done;
    CString path;
    if (!ReadHandOverPath(data, path))
        return FALSE;
    if (g_pCurrentDialog && g_pCurrentDialog->m_hWnd) {
        g_pCurrentDialog->SetForegroundWindow();
        return TRUE;
    }
    // A property sheet, a message box, a menu or a step that takes messages itself is as open
    // as a dialog: a document opened from inside it was replaced under the sheet that still
    // edited its objects. The path is dropped as it is for a dialog.
    if (IsInNestedMessageLoop())
        return TRUE;
    CKivApp* app = GetKivApp();
    if (path.IsEmpty() || !app)
        return TRUE;
    // The start's own file not opened (damaged, refused) leaves the document made before the
    // window had its size, laid out for another: the one a start without a file makes takes
    // its place.
    if (!app->OpenChosenFile(path) && data->dwData == kStartupPathDataCode)
        app->OnFileNew();
    return TRUE;
}
