/*
 * Runs the top-level frame: it creates the view, lays it out above the command bar, and passes
 * commands, keys and focus on. Creation goes from LoadFrame through Create and OnCreate to
 * CreateView, with the CCreateContext travelling as the window's create parameter;
 * InitialUpdateFrame then activates the view and sends its first update. OnClose asks the active
 * document before destroying anything. PostNcDestroy deletes the object, so a frame with a window
 * must have been allocated with new.
 */
#include "platform/ui/Accelerators.h"
#include "platform/ui/CFrameWnd.h"

#include <algorithm>

#include "platform/ui/CDocument.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd::~CFrameWnd()
{
    // Covers a frame deleted without passing through PostNcDestroy, such as one whose window was
    // never made.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString title;
    if (idResource)
        title.LoadString(idResource);
    // The resource string can hold several parts separated by line feeds, and the first is the
    // window title: "Memo\nDoc" gives "Memo". With id 0 the title is empty.
    const CString firstLine = title.SpanExcluding(u"\n");
    const HandsetScreen& screen = GetHandsetScreen();
    return Create(nullptr, firstLine, style & ~WS_CHILD, RECT{0, 0, screen.width, screen.height}, parent,
                  nullptr, 0, context);
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCTSTR, DWORD exStyle, CCreateContext* context)
{
    return CreateEx(exStyle, className ? className : u"MelvarFrame", windowName, style & ~WS_CHILD, rect,
                    parent, 0, context);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    if (view == old)
        return;
    // The pointer changes before the notifications, so a handler that calls GetActiveView already
    // sees the new view. The old view is told first, then the new one, which by default takes the
    // focus.
    m_pViewActive = view;
    if (notify && old)
        old->OnActivateView(FALSE, view, old);
    if (notify && view)
        view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible)
{
    CView* view = m_pViewActive;
    // Without an active view, the pane is looked up by the control id that CreateView gives by
    // default. A pane that is not a CView is left inactive.
    if (!view)
        view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view && view != m_pViewActive)
        SetActiveView(view);
    // The views start at their size in the frame: a window not shown yet has its size
    // messages only when it shows, so the layout is not left to them.
    RecalcLayout();
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    // Handlers of the initial update may show or hide a bar, so the layout runs again before the
    // frame appears.
    RecalcLayout();
    if (makeVisible) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

void CFrameWnd::AddControlBar(CWnd* bar)
{
    if (bar && std::find(m_controlBars.begin(), m_controlBars.end(), bar) == m_controlBars.end())
        m_controlBars.push_back(bar);
    RecalcLayout();
}

void CFrameWnd::RemoveControlBar(CWnd* bar)
{
    // Drops the pointer without deleting the bar. The view keeps its size until the next
    // RecalcLayout.
    std::erase(m_controlBars, bar);
}

void CFrameWnd::GetViewRect(LPRECT rect) const
{
    RECT client;
    GetClientRect(&client);
    // Each shown command bar takes its height off the bottom: a client height of 320 with a bar of
    // 24 leaves the view 0 to 296. Bars of other types take no space.
    for (CWnd* bar : m_controlBars) {
        auto* commandBar = dynamic_cast<CCommandBar*>(bar);
        if (commandBar && commandBar->IsShown())
            client.bottom -= commandBar->GetHeight();
    }
    // Bars taller than the client area give an empty rectangle instead of one with its bottom
    // above its top.
    client.bottom = std::max(client.bottom, client.top);
    *rect = client;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    RECT view;
    GetViewRect(&view);
    for (CWnd* bar : m_controlBars) {
        auto* commandBar = dynamic_cast<CCommandBar*>(bar);
        // The bar gets the strip that GetViewRect left free, 296 to 320 in a client height of 320
        // with a bar of 24.
        if (commandBar && commandBar->IsShown())
            commandBar->PlaceAt(RECT{client.left, view.bottom, client.right, client.bottom});
    }
    // The pane is found by its id, so the layout also works before a view has been made active.
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
        pane->MoveWindow(&view, TRUE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The first handler that returns TRUE ends the route, so a command known to both view and
    // application stays with the view.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) != 0) {  // not WA_INACTIVE
        // The frame activated has the keyboard in its active view, whichever of its widgets
        // last had it.
        if (m_pViewActive && m_pViewActive->m_hWnd && ::GetFocus() != m_pViewActive->m_hWnd)
            m_pViewActive->SetFocus();
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_IDLEUPDATECMDUI) {
        for (CWnd* bar : m_controlBars)
            if (auto* commandBar = dynamic_cast<CCommandBar*>(bar))
                commandBar->UpdateSoftKeys(this);
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Order matters: a key that a command bar takes as a soft key never reaches the accelerator
    // table or the base class.
    for (CWnd* bar : m_controlBars)
        if (auto* commandBar = dynamic_cast<CCommandBar*>(bar))
            if (commandBar->TranslateSoftKey(msg))
                return TRUE;
    if (m_hAccelTable && TranslateAcceleratorMessage(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

BOOL CFrameWnd::LoadAccelTable(UINT id)
{
    // A failed load also replaces an earlier table with null, which switches off the accelerator
    // step of PreTranslateMessage.
    m_hAccelTable = LoadAcceleratorTable(id);
    return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The cast is unchecked: whoever creates a frame must pass a CCreateContext or null as the
    // create parameter. Returning -1 from here makes the window creation fail.
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (!OnCreateClient(cs, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    // A context without a view class is no error; the frame then simply starts without a view.
    if (context && context->m_pNewViewClass)
        return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CObject* object = context->m_pNewViewClass->CreateObject();
    // An object that is not a window is deleted and counts as a failure; deleting a null object
    // does nothing.
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    RECT rect;
    GetViewRect(&rect);
    // The context is handed on so that CView::OnCreate can find the document and join its view
    // list.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, id, context)) {
        delete view;  // a view whose window failed was never given to the frame
        return nullptr;
    }
    return view;
}

void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    // The handle is copied because closing the document can delete this frame; from then on only
    // locals may be used. The window is still there when no document was active, and is then
    // destroyed directly.
    if (app && app->m_pMainWnd == this) {
        // The last frame: the documents close with it.
        HWND self = m_hWnd;
        if (doc)
            doc->OnCloseDocument();  // destroys this frame, which deletes itself
        if (IsWindow(self))
            ::DestroyWindow(self);
        return;
    }
    // Another frame takes just its own view along. A template's document with auto-delete closes
    // itself once its last view is gone.
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    m_controlBars.clear();
    CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd)
{
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    if (sysMenu || !popup)
        return;
    const UINT count = popup->GetMenuItemCount();
    // An update handler may remove items, so the count is read again each time; the saved count
    // keeps added items from prolonging the loop.
    for (UINT i = 0; i < count && i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separators and popups
        CCmdUI state;
        state.m_nID = id;
        state.m_nIndex = i;
        state.m_pMenu = popup;
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    const bool main = app && app->m_pMainWnd == this;
    if (main) {
        // Cleared before the deletion, so the destructor finds nothing left to do. The quit
        // message ends the message loop.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}
