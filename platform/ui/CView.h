#pragma once
// The view of the document/view framework: a child window of its frame that shows one
// document. OnPaint prepares a paint DC and calls OnDraw; commands go to the view first, then
// to its document.
#include "platform/ui/CWnd.h"

class CDC;
class CDocument;
class CFrameWnd;

// What a DC is prepared for when it prints (never, on this system).
struct CPrintInfo {
    BOOL m_bPreview = FALSE;
};

// The objects a frame is created with: the view class to make and the document it shows.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    class CDocTemplate* m_pNewDocTemplate = nullptr;
    class CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// The control id of a frame's main view.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    // After the document is attached: by default an update of the whole view.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWnd) override;
    // Views are made with new by their frame and deleted when their window goes.
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
};
