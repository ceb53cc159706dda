#pragma once
// The frame window: the top-level window that holds the view (and the command bar). Commands
// go to the active view first (and through it to the document), then to the frame's own map,
// then to the application. Menus that the frame owns are updated through the same route just
// before they show; the command bar's soft keys are updated at idle time.
#include <vector>

#include "platform/ui/CView.h"
#include "platform/ui/CWnd.h"

class CDocument;

// The control id of the command bar.
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // A top-level window with the title of string idResource (when it exists) whose view is
    // made from the context.
    virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent = nullptr, LPCTSTR menuName = nullptr, DWORD exStyle = 0,
                CCreateContext* context = nullptr);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    CFrameWnd* GetActiveFrame() { return this; }

    // Makes the view the active one, sends it its initial update, and shows the frame.
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    // The command bar along the bottom edge, the view in the rest of the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // A bar that RecalcLayout places (the command bar adds itself).
    void AddControlBar(CWnd* bar);
    void RemoveControlBar(CWnd* bar);
    // The client area that RecalcLayout leaves for the view.
    void GetViewRect(LPRECT rect) const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    // The frame goes with its window; the application's main window takes the program with it.
    void PostNcDestroy() override;

    // The accelerator table whose keys PreTranslateMessage turns into commands of the frame.
    BOOL LoadAccelTable(UINT id);
    struct HACCEL__* m_hAccelTable = nullptr;

    // Items without a command handler are disabled when a menu of the frame opens.
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    CView* m_pViewActive = nullptr;
    std::vector<CWnd*> m_controlBars;
};
