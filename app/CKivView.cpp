#include "app/CKivView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/CKivApp.h"
#include "app/CMainFrame.h"
#include "app/LaterPages.h"
#include "app/SingleInstance.h"
#include "app/StartupSettingsSave.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "docmodel/ViewEnvironment.h"
#include "docmodel/ViewPainting.h"
#include "editing/PointerSelection.h"
#include "imaging/KVImgObj.h"
#include "layout/FitZoom.h"
#include "layout/KVSelectionMarks.h"
#include "layout/KVTextHitTest.h"
#include "layout/PagePainting.h"
#include "objedit/KVPointerRouting.h"
#include "objedit/KVTextMouseHandler.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowDC.h"
#include "tables/KVPageNavigation.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTablePointer.h"

IMPLEMENT_DYNAMIC(CKivEdit, CEdit)
IMPLEMENT_DYNCREATE(CKivView, CView)

void SetLastPointerPoint(POINT point);

CKivView* g_activeView = nullptr;
CKivView* g_lastClickedView = nullptr;


namespace {
bool IsWebLayout(const CKivDoc* doc) { return doc && (doc->m_flags & kivdoc_flags::kWebLayout); }
constexpr const LONG (&kZoomSteps)[9] = kViewZoomSteps;
constexpr LONG kMinFitZoom = 10;
constexpr LONG kMaxFitZoom = 1440;
constexpr int kBitmapExtraRows = 30;
// The band a mode change repaints: the view-mode strip stands 29 pixels above the bottom edge,
// so the band is 30 pixels high (25 would leave the strip's top rows behind).
constexpr int kBottomBand = 30;
constexpr int kFitModeOption = 14;
constexpr int kAnimationOption = 5;
constexpr SHORT kSelectTool = 0;
constexpr SHORT kTextTool = 1;
constexpr DWORD kNoPaintFlag = 0x1000;
constexpr UINT kReadOnlyNotice = 21536;
constexpr UINT kTypingNeedsPlace = 9059;
constexpr UINT kEnterKey = 13;
constexpr UINT kEscapeKey = 27;
constexpr LONG kCaretScrollPlacement = 36;
int g_classRegistrations = 0;

bool IsHangulChar(UINT ch) { return (ch >= 0x3131 && ch <= 0x318E) || (ch >= 0xAC00 && ch <= 0xFA0B); }

LONG MillimetreTwips() { return MulDiv(1, 14400, 254); }

void InstallViewServices()
{
    // The port the layers below hold is always this view.
    ViewPaintServices().paintRectNow = [](KVViewPort* v, KVPage* page, const RECT& rect) {
        static_cast<CKivView*>(v)->PaintRectNow(page, rect);
    };
    ViewPaintServices().invalidatePageRect = [](KVViewPort* v, KVPage* page, const RECT& rect) {
        static_cast<CKivView*>(v)->InvalidatePageRect(page, rect);
    };
    ViewDCServices().getViewDC = [](KVViewPort* v) -> CDC* {
        v->PrepareViewDC();
        return v->GetViewDC();
    };
    ViewDCServices().releaseViewDC = [](KVViewPort* v, CDC*) { v->ReleaseViewDC(); };
}
}  // namespace

// ---- The hidden edit ----------------------------------------------------------------------

BOOL CKivEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* parent = GetParent();
    if (message == WM_CHAR && parent) {
        if (IsHangulChar(static_cast<UINT>(wParam))) {
            // Hangul typed into the hidden edit: the focus and the caret go back to the view.
            parent->SendMessage(WM_SETFOCUS, 0, 0);
            *pResult = 0;
            return TRUE;
        }
        parent->SendMessage(message, wParam, lParam);
    } else if (message == WM_IME_COMPOSITION && parent) {
        parent->SendMessage(message, wParam, lParam);
    }
    return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

void CKivEdit::OnSetFocus(CWnd* oldWnd)
{
    SendMessage(EM_SETINPUTMODE, 0, m_savedInputMode);
    CEdit::OnSetFocus(oldWnd);
}

void CKivEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    m_savedInputMode = static_cast<LONG>(SendMessage(EM_GETINPUTMODE, 0, 0));
}

// ---- The view -----------------------------------------------------------------------------

CKivView::CKivView() { InstallViewServices(); }

CKivView::~CKivView()
{
    if (g_activeView == this)
        g_activeView = nullptr;
    if (g_lastClickedView == this)
        g_lastClickedView = nullptr;
    ForgetSelectedObjects(m_kivOp.get());
    HandFindContext(m_kivOp.get(), nullptr);
    if (m_memDC.m_hDC && m_oldBitmap)
        m_memDC.SelectObject(m_oldBitmap);
}

KVCaret* CKivView::GetCaret() const { return m_kivOp ? m_kivOp->m_caret : nullptr; }

CKivView* CKivView::FromDocument(CKivDoc* doc)
{
    if (!doc)
        return nullptr;
    for (CView* v : doc->GetViews())
        if (auto* view = dynamic_cast<CKivView*>(v))
            return view;
    return nullptr;
}

int CKivView::WindowClassRegistrations() { return g_classRegistrations; }

CMainFrame* CKivView::GetMainFrame() const { return dynamic_cast<CMainFrame*>(GetParentFrame()); }

BOOL CKivView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ++g_classRegistrations;
    }
    cs.lpszClass = u"Kiv9ViewWindow";
    return TRUE;
}

int CKivView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    if (!m_hiddenEdit.Create(WS_CHILD, RECT{0, 0, 0, 0}, this, kHiddenEditId))
        return -1;
    m_hiddenEdit.ShowWindow(SW_HIDE);
    return 0;
}

void CKivView::MakeEditContext()
{
    CKivDoc* doc = GetDocument();
    if (!doc || !doc->m_kivOp)
        return;
    ForgetSelectedObjects(m_kivOp.get());
    std::unique_ptr<KVKivOp> previous = std::move(m_kivOp);
    m_kivOp = std::make_unique<KVKivOp>();
    HandFindContext(previous.get(), m_kivOp.get());
    previous.reset();
    m_kivOp->CopyFrom(*doc->m_kivOp);
    m_kivOp->m_document = doc;
    m_kivOp->m_view = this;
    AttachViewSelection(*m_kivOp);
    m_kivOp->m_caret = doc->GetCaret();
    doc->m_kivOp->m_view = this;
    if (KVCaret* caret = doc->GetCaret())
        caret->m_context = m_kivOp.get();
    m_kivOp->m_dpiX = g_systemEnv.m_dpiX > 0 ? g_systemEnv.m_dpiX : 96;
    m_kivOp->m_dpiY = g_systemEnv.m_dpiY > 0 ? g_systemEnv.m_dpiY : 96;
}

void CKivView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    EnsureMemoryDC();
    // The column Up and Down keep was taken in the document shown before.
    CaretGoalColumn() = -1;
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    // A document opened or made anew has a new stored edit context: the view takes a new copy.
    MakeEditContext();
    if (!m_kivOp)
        return;
    m_kivOp->ComputePagePositions(doc->GetPageArray(), 1, 0);
    m_kivOp->UpdateDocExtent(doc->GetPageArray());
    m_zoom[0] = m_zoom[1] = m_kivOp->m_zoom > 0 ? m_kivOp->m_zoom : 100;
    if (g_systemEnv.m_pendingPage) {
        GotoPage(*m_kivOp, static_cast<UINT>(g_systemEnv.m_pendingPage));
        g_systemEnv.m_pendingPage = 0;
    }
    m_toolLock = 0;
    // Text that was never laid out (a new document's first paragraph) is laid out as it is shown.
    if (KVLine* first = doc->GetFirstTextLine(); first && first->m_position == KVLine::kUnplaced &&
                                                 doc->m_pendingLayoutPage <= 0)
        doc->m_pendingLayoutPage = 1;
    RecomputeZoom();
    SetFocus();
    PlaceCaretOnCurrentPage();
    if (doc->m_flags & kivdoc_flags::kReadOnly)
        AfxMessageBox(kReadOnlyNotice, MB_OK);
    if (doc->m_bOpened) {
        OnFitBodyWidth();
        OnViewMode();
    } else {
        OnEditMode();
    }
    Invalidate(FALSE);
}

void CKivView::PlaceCaretOnCurrentPage()
{
    KVCaret* caret = GetCaret();
    CKivDoc* doc = GetDocument();
    if (!caret || !doc || caret->m_mode == caret_mode::kCaret)
        return;
    KVPageArray* pages = doc->GetPageArray();
    const int number = std::max<int>(1, m_kivOp->m_currentPage);
    KVPage* page = pages ? pages->GetAt(number - 1) : nullptr;
    if (KVLine* first = page ? page->GetFirstLine() : nullptr)
        caret->SetPos(first, 0, caret_mode::kCaret, TRUE);
}

void CKivView::SetModeSoftKeys(LONG mode)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetSoftKeysForMode(mode);
}

void CKivView::InvalidateBottomBand()
{
    if (!m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    client.top = std::max(client.top, client.bottom - kBottomBand);
    InvalidateRect(&client, FALSE);
}

void CKivView::OnEditMode()
{
    m_previousMode = m_mode;
    m_mode = view_mode::kEdit;
    SetModeSoftKeys(m_mode);
    if (m_kivOp)
        m_kivOp->m_tool = kTextTool;
    InvalidateBottomBand();
    PlaceCaretOnCurrentPage();
}

void CKivView::OnSelectMode()
{
    m_previousMode = m_mode;
    m_mode = view_mode::kSelect;
    SetModeSoftKeys(m_mode);
    if (m_kivOp)
        m_kivOp->m_tool = kTextTool;
    InvalidateBottomBand();
}

void CKivView::OnViewMode()
{
    m_previousMode = m_mode;
    m_mode = view_mode::kView;
    SetModeSoftKeys(m_mode);
    // The unfinished syllable, if any, is dropped.
    if (m_hWnd)
        if (HIMC ime = ImmGetContext(m_hWnd)) {
            ImmNotifyIME(ime, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
            ImmReleaseContext(m_hWnd, ime);
        }
    if (m_kivOp)
        m_kivOp->m_tool = kSelectTool;
    InvalidateBottomBand();
}

void CKivView::OnUpdateEditMode(CCmdUI* ui) { ui->SetCheck(m_mode == view_mode::kEdit); }
void CKivView::OnUpdateSelectMode(CCmdUI* ui) { ui->SetCheck(m_mode == view_mode::kSelect); }
void CKivView::OnUpdateViewMode(CCmdUI* ui) { ui->SetCheck(m_mode == view_mode::kView); }
void CKivView::OnUpdateTextView(CCmdUI* ui) { ui->SetCheck(m_mode == view_mode::kTextView); }

void CKivView::OnEscape()
{
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    if (!doc || !caret || !m_kivOp)
        return;
    m_kivOp->m_pendingDrag = 0;
    KVSelectionSet* selection = m_kivOp->Selection();
    KVTableEditor* editor = GetTableEditor(m_kivOp.get());
    if (selection && !selection->IsEmpty()) {
        CClientDC dc(this);
        DrawSelectionMarks(*m_kivOp, &dc, selection, 0);
        selection->RemoveAll(FALSE);
    } else if (editor && editor->m_selectionState != 0) {
        editor->OnKey(kEscapeKey);
    } else if (caret->m_mode == caret_mode::kBlock) {
        caret->RedrawBlock();
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret);
    }
    const SHORT state = m_kivOp->m_mode;
    if (!doc->m_printPreview && (m_kivOp->m_tool > kTextTool || state == 12 || state == 13)) {
        // The text tool's base is this Escape itself: its table-line pointer state just ends.
        if (m_kivOp->m_tool == kTextTool)
            SetPointerState(0);
        else
            OnToolBase();
    }
    Invalidate(FALSE);
}

void CKivView::OnToolBase()
{
    if (!m_kivOp)
        return;
    if (m_kivOp->m_tool == kTextTool)
        OnEscape();
    else
        m_kivOp->m_tool = m_kivOp->m_tool == kSelectTool ? kTextTool : kSelectTool;
}

void CKivView::OnCloseAll()
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->SaveAllModified())
        return;
    app->CloseAllDocuments(FALSE);
}

// ---- Routing ------------------------------------------------------------------------------

BOOL CKivView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The wheel and the context-menu request (and the right button's release, which makes one)
    // are not passed on: the edit hands them back to its parent, which would pass them on again.
    if (message != WM_CHAR && message != WM_IME_COMPOSITION && message != WM_IME_CHAR && message != WM_MOUSEWHEEL &&
        message != WM_CONTEXTMENU && message != WM_RBUTTONUP &&
        m_hiddenEdit.m_hWnd &&
        message != WM_CREATE && message != WM_DESTROY && message != WM_NCDESTROY && message != WM_PAINT)
        m_hiddenEdit.SendMessage(message, wParam, lParam);
    auto handled = [pResult] {
        *pResult = 0;
        return TRUE;
    };
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (g_pointerOperation)
            return handled();  // Shift and Ctrl would refresh the pointer feedback here
        if (message == WM_KEYDOWN && m_kivOp) {
            g_keyInputRunning = 1;
            m_kivOp->OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
            g_keyInputRunning = 0;
        }
        return handled();
    case WM_CHAR:
        if (m_mode == view_mode::kView) {
            if (wParam == kEnterKey)
                SendMessage(WM_COMMAND, view_command::kEditMode, 0);
            return handled();
        }
        if (g_pointerOperation)
            return handled();
        if (m_kivOp) {
            g_keyInputRunning = 1;
            m_kivOp->OnCharKey(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
            g_keyInputRunning = 0;
        }
        *pResult = DefWindowProc(message, wParam, lParam);
        return TRUE;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
        if (m_mode == view_mode::kView || g_pointerOperation)
            return handled();
        if (OnImeMessage(message, wParam, lParam, pResult))
            return TRUE;
        break;
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
        return OnImeMessage(message, wParam, lParam, pResult);
    case kImeModeChangedMessage:
        OnImeModeChanged();
        return handled();
    case kImeOpenStatusMessage:
        OnImeOpenStatusChanged();
        return handled();
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if (g_documentBusy)
            return FALSE;
        if (message == WM_LBUTTONDOWN)
            CompleteImeComposition();
        if (message == WM_LBUTTONUP && m_kivOp)
            m_kivOp->m_pendingDrag = 0;
        return RouteMouse(message, wParam, lParam);
    case WM_MOUSEWHEEL:
        DoMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam));
        return handled();
    default:
        break;
    }
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKivView::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        g_lastClickedView = this;
        SetLastPointerPoint(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        ForgetTextPress();
    }
    if (message == WM_LBUTTONUP)
        g_pointerOperation = 0;
    // Object editing first: hit tests and cursors on every move, the drawing tools and the
    // selection tool's trackers on a press. What it leaves is text selection by the pointer: a
    // press places the caret, a drag extends a block, a press with Shift extends the block and a
    // double press selects a word.
    if (m_kivOp && m_mode == view_mode::kEdit && RoutePointerToObjects(*m_kivOp, this, message, wParam, lParam))
        return TRUE;
    KVCaret* caret = GetCaret();
    if (!m_kivOp || !caret || m_mode != view_mode::kEdit || m_kivOp->m_tool != kTextTool)
        return FALSE;
    const POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    // A table takes the presses and drags on its edges, margin bands and cell blocks. A release
    // it takes ends the press the text handler saw as well (a drag over cells), or the next move,
    // with no button held, would go on with that press as a drag of text.
    if (!RouteTablePointer(m_kivOp.get(), message, wParam, point)) {
        if (message == WM_LBUTTONUP)
            ForgetTextPress();
        return TRUE;
    }
    if (message == WM_LBUTTONDBLCLK) {
        m_kivOp->SelectUnitAtPointer(nullptr, point, FALSE);
        return TRUE;
    }
    // The text mouse handler places the caret, selects and drags blocks; it gets the moves and
    // the release of its own presses only. The table has had this event already.
    const int code = TextPointerCode(message);
    if (code < 0)
        return FALSE;
    HandleMouseEvent(*m_kivOp, nullptr, code, point.x, point.y, static_cast<UINT>(wParam), 1);
    return TRUE;
}

BOOL CKivView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == view_command::kInsertChar) {
        KVCaret* caret = GetCaret();
        if (!caret)
            return TRUE;
        if (!caret->CanEditHere(FALSE)) {
            if (!g_documentBusy)
                AfxMessageBox(kTypingNeedsPlace, MB_OK);
            if (!caret->CanEditHere(FALSE))
                return TRUE;
        }
        caret->InsertChar(static_cast<UINT>(lParam & 0xFFFF), 0, 0, TRUE, 4);
        if (caret->m_mode == caret_mode::kCaret)
            Invalidate(FALSE);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

// Undo and redo stand in the command map, so that the menus, the accelerators and the context
// menu, which route through the frame, reach them as well as a command sent to the view.
void CKivView::OnEditUndo() { UndoOrRedo(true); }

void CKivView::OnEditRedo() { UndoOrRedo(false); }

void CKivView::UndoOrRedo(bool undoing)
{
    CompleteImeComposition();
    CKivDoc* doc = GetDocument();
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    if (!undo || !m_kivOp)
        return;
    // A step that cannot be taken back or done again leaves a history that no longer fits the
    // document: the next edit starts a fresh one.
    const int done = undoing ? undo->Undo(m_kivOp.get()) : undo->Redo(m_kivOp.get());
    if (!done && !undo->IsBusy() && (undoing ? undo->GetUndoStack().top : undo->GetRedoStack().top))
        undo->Clear();
}

BOOL CKivView::UpdateCommandState(UINT id, CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    const bool readOnly = (doc->m_flags & kivdoc_flags::kReadOnly) != 0;
    const bool web = (doc->m_flags & kivdoc_flags::kWebLayout) != 0;
    const bool master = (doc->m_flags & kivdoc_flags::kEditingMaster) != 0;
    auto in = [id](std::initializer_list<UINT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if ((id >= 57649 && id <= 57653) || id == 4800 || (id >= 4001 && id <= 4003)) {
        ui->Enable(!(id >= 4001 && id <= 4003 && (master || readOnly)));
        return TRUE;
    }
    if (in({4617, 4615, 4243})) {
        if (readOnly)
            ui->Enable(FALSE);
        return TRUE;
    }
    if (in({4102, 4625, 4234, 4235, 4236, 4237, 4246, 4251, 4340, 4341, 4623, 4634})) {
        ui->Enable(!readOnly && !web);
        return TRUE;
    }
    if (in({4606, 4605, 57856, 4100, 4004, 4604, 4603, 4200, 4321, 4600, 4635, 4333, 4614, 4618, 4628, 4629,
            4630, 4602, 4730, 4339, 4012, 4010, 4006, 4011, 8005}) ||
        (id >= 4113 && id <= 4120)) {
        ui->Enable(!readOnly && !(id == 8005 && master));
        return TRUE;
    }
    if (id == 4627) {
        ui->Enable(!readOnly && !web);
        return TRUE;
    }
    if (id == 4710) {
        ui->Enable(!readOnly);
        return TRUE;
    }
    if (id == 57643 || id == 57644) {
        KVUndoManager* undo = doc->GetUndoManager();
        ui->Enable(!readOnly && undo && (id == 57643 ? undo->CanUndo() : undo->CanRedo()));
        return TRUE;
    }
    return UpdateCoreCommand(id, ui);
}

BOOL CKivView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra && UpdateCommandState(nID, static_cast<CCmdUI*>(pExtra)))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CKivView::OnSetFocus(CWnd* oldWnd)
{
    if (CKivDoc* doc = GetDocument())
        if (KVCaret* caret = doc->GetCaret(); caret && m_kivOp)
            caret->m_context = m_kivOp.get();
    CView::OnSetFocus(oldWnd);
}

void CKivView::OnKillFocus(CWnd* newWnd) { CView::OnKillFocus(newWnd); }

void CKivView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A window grown past the off-screen bitmap (the handset turned) would leave the new part
    // unpainted: the bitmap is made again, at the new size, when it is next needed.
    if (m_memDC.m_hDC && (cx > m_offscreenSize.cx || cy + kBitmapExtraRows > m_offscreenSize.cy)) {
        if (m_oldBitmap)
            m_memDC.SelectObject(m_oldBitmap);
        m_oldBitmap = nullptr;
        m_memDC.DeleteDC();
        m_offscreen.DeleteObject();
    }
    if (m_kivOp && cy > 0) {
        AdjustScrollOrigin(*m_kivOp);
        m_kivOp->UpdateVisiblePages();
        // A web page is as wide as the window.
        if (IsWebLayout(GetDocument()))
            m_kivOp->FitPageWidthToWindow(TRUE);
    }
}

void CKivView::OnDestroy()
{
    CView::OnDestroy();
    StopAnimationTimer();
    if (m_memDC.m_hDC) {
        if (m_oldBitmap)
            m_memDC.SelectObject(m_oldBitmap);
        m_oldBitmap = nullptr;
        m_memDC.DeleteDC();
    }
    m_offscreen.DeleteObject();
}

BOOL CKivView::OnEraseBkgnd(CDC* dc) { return CView::OnEraseBkgnd(dc); }

// ---- Painting -----------------------------------------------------------------------------

int CKivView::EnsureMemoryDC()
{
    if (m_memDC.m_hDC || !m_hWnd)
        return 0;
    RECT client{};
    GetClientRect(&client);
    const int width = std::max<int>(1, client.right - client.left);
    const int height = std::max<int>(1, client.bottom - client.top) + kBitmapExtraRows;
    CClientDC window(this);
    if (!m_memDC.CreateCompatibleDC(&window))
        return 0;
    if (!m_offscreen.CreateCompatibleBitmap(&window, width, height)) {
        m_memDC.DeleteDC();
        return 0;
    }
    m_oldBitmap = m_memDC.SelectObject(&m_offscreen);
    m_offscreenSize = SIZE{width, height};
    return 1;
}

CDC* CKivView::GetViewDC()
{
    EnsureMemoryDC();
    return m_memDC.m_hDC ? &m_memDC : nullptr;
}

void CKivView::PrepareViewDC()
{
    if (EnsureMemoryDC() || m_memDC.m_hDC)
        OnPrepareDC(&m_memDC, nullptr);
}

void CKivView::OnPrepareDC(CDC* dc, CPrintInfo*)
{
    if (!dc)
        return;
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
    if (!m_kivOp)
        return;
    m_kivOp->m_dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m_kivOp->m_dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    m_kivOp->m_zoom = static_cast<SHORT>(m_zoom[0]);
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    const LONG width = DocToDeviceX(*m_kivOp, m_kivOp->m_extentWidth);
    const LONG height = DocToDeviceY(*m_kivOp, m_kivOp->m_extentHeight);
    if (width < client.right - client.left)
        m_pageOffset[0] = (client.right - client.left - width) / 2;
    if (height < client.bottom - client.top)
        m_pageOffset[1] = (client.bottom - client.top - height) / 2;
}

void CKivView::OnDraw(CDC* target)
{
    CKivDoc* doc = GetDocument();
    // While an undo group is replayed the pages are painted once, after it (a layout's look for
    // waiting keys would otherwise paint them between its records).
    if (!target || !doc || !m_kivOp || (doc->m_flags & kNoPaintFlag) || g_documentBusy || IsRedrawDeferred())
        return;
    EnsureMemoryDC();
    if (!m_memDC.m_hDC)
        return;
    RECT client{};
    GetClientRect(&client);
    const int saved = m_memDC.SaveDC();
    // A paint of part of the window (the lines a keystroke changed) draws that part alone: the
    // lines outside it are passed over, and only what was drawn goes to the window.
    RECT painted = client;
    const bool toWindow = target != &m_memDC;
    if (toWindow) {
        RECT clip{}, part{};
        const int kind = target->GetClipBox(&clip);
        if (kind != ERROR && kind != NULLREGION && IntersectRect(&part, &client, &clip) && !EqualRect(&part, &client)) {
            painted = part;
            m_memDC.IntersectClipRect(&painted);
        }
    }
    OnPrepareDC(&m_memDC, nullptr);
    m_memDC.FillSolidRect(&client, RGB(255, 255, 255));
    if (doc->m_kivOp)
        doc->m_kivOp->CopyFrom(*m_kivOp);
    doc->DrawPages(&m_memDC);
    DrawImeComposition(&m_memDC);
    KVCaret* caret = doc->GetCaret();
    if (caret && caret->m_context == m_kivOp.get())
        m_kivOp->PaintSelection(&m_memDC);
    if (m_mode == view_mode::kView)
        DrawViewModeButtons(m_memDC, client);
    // Painted into the off-screen bitmap itself (a rectangle repainted now), there is nothing
    // to copy.
    if (toWindow)
        target->BitBlt(painted.left, painted.top, painted.right - painted.left, painted.bottom - painted.top,
                       &m_memDC, painted.left, painted.top, SRCCOPY);
    m_memDC.RestoreDC(saved);
    HandleFirstPaint();
    ReadLaterPagesSoon(doc);
}

void CKivView::HandleFirstPaint()
{
    if (!g_firstPaint)
        return;
    g_firstPaint = 0;
    CWnd* main = AfxGetMainWnd();
    if (!main) {
        ReleaseHeldHandOvers();
        return;
    }
    if (g_startupPath[0]) {
        // The hand-over is posted, not sent: opening replaces the document this paint paints,
        // and its message boxes must not run inside a paint. The record and its text stay valid
        // until the frame has taken them.
        static WCHAR path[kStartupPathUnits];
        static COPYDATASTRUCT data;
        int n = 0;
        while (n < kStartupPathUnits - 1 && g_startupPath[n])
            ++n;
        std::copy_n(g_startupPath, n, path);
        path[n] = 0;
        data.dwData = kStartupPathDataCode;
        data.cbData = static_cast<DWORD>((n + 1) * 2);
        data.lpData = path;
        WaitForStartupOpen();
        main->PostMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    } else {
        main->PostMessage(WM_COMMAND, ID_FILE_NEW_FROM_FIRST_PAINT, 0);
        WriteStartupSettingsSoon();
    }
    // What second starts handed over meanwhile comes after the start's own document.
    ReleaseHeldHandOvers();
}

void CKivView::DrawViewModeButtons(CDC& dc, const RECT& client)
{
    // The three cells of the view-mode strip: zoom out at the left soft key, zoom in at the
    // right one, the middle key between them.
    const int top = client.bottom - 29;
    const int width = client.right - client.left;
    struct Cell {
        int x, w;
        const char16_t* label;
    };
    const Cell cells[] = {{40, 24, u"-"}, {width - 64, 24, u"+"}, {width / 2 - 28, 57, u"OK"}};
    for (const Cell& c : cells) {
        RECT r{c.x, top, c.x + c.w, top + 24};
        dc.FillSolidRect(&r, RGB(64, 96, 160));
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(c.label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CKivView::InvalidateDocRect(const RECT* rect, BOOL erase)
{
    if (!m_hWnd)
        return;
    if (!rect) {
        Invalidate(erase);
        return;
    }
    PrepareViewDC();
    RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
           std::max(rect->top, rect->bottom)};
    InflateRect(&r, 1, 1);
    InvalidateRect(&r, erase);
}

void CKivView::InvalidatePageRect(KVPage* page, const RECT& pageRect)
{
    if (!m_hWnd || !m_kivOp || !page)
        return;
    PrepareViewDC();
    RECT r = pageRect;
    PageRectToDevice(*m_kivOp, page, r);
    InvalidateDocRect(&r, FALSE);
    // As InvalidateDocRect asked for it.
    m_askedLinesArea = RECT{std::min(r.left, r.right) - 1, std::min(r.top, r.bottom) - 1, std::max(r.left, r.right) + 1,
                            std::max(r.top, r.bottom) + 1};
    m_askedLinesPage = page;
}

bool CKivView::PaintAskedLinesNow(KVPage* page, const RECT& area)
{
    CKivDoc* doc = GetDocument();
    const KVPage* asked = m_askedLinesPage;
    m_askedLinesPage = nullptr;
    if (!doc || asked != page || !page->m_paper || (doc->m_flags & kivdoc_flags::kWebLayout) || MayDrawImeComposition() ||
        !IsWindowVisible())
        return false;
    // The window waits for nothing beyond the lines' area (so the paint is of that area), and
    // the rectangle to paint now is shown by that paint.
    RECT waiting{}, client{}, shown{}, both{};
    GetClientRect(&client);
    if (!GetUpdateRect(&waiting) || !UnionRect(&both, &waiting, &m_askedLinesArea) || !EqualRect(&both, &m_askedLinesArea))
        return false;
    if (IntersectRect(&shown, &area, &client) && (!UnionRect(&both, &shown, &waiting) || !EqualRect(&both, &waiting)))
        return false;
    // Well inside the page's paper, where no other page is painted.
    RECT paper{0, 0, page->m_paper->m_width, page->m_paper->m_height};
    PageRectToDevice(*m_kivOp, page, paper);
    paper = RECT{std::min(paper.left, paper.right) + 3, std::min(paper.top, paper.bottom) + 3,
                 std::max(paper.left, paper.right) - 3, std::max(paper.top, paper.bottom) - 3};
    UnionRect(&both, &waiting, &paper);
    if (!EqualRect(&both, &paper))
        return false;
    UpdateWindow();
    return true;
}

void CKivView::PaintRectNow(KVPage* page, const RECT& pageRect)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !m_kivOp || !page || IsRedrawDeferred())
        return;
    PrepareViewDC();
    if (!m_memDC.m_hDC)
        return;
    RECT r = pageRect;
    PageRectToDevice(*m_kivOp, page, r);
    RECT ordered{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
    InflateRect(&ordered, 1, 1);
    // A keystroke's lines are asked for (their area grown a little) just before they are painted
    // now; painted into the off-screen bitmap here, they would be painted there again by the
    // window's paint. When that paint waits for nothing else, it is done now instead: the lines
    // are painted once, through the bitmap to the window. Not while a composition's underline,
    // which follows the composition's state, may be drawn.
    if (PaintAskedLinesNow(page, ordered))
        return;
    CRgn clip;
    if (!clip.CreateRectRgnIndirect(&ordered))
        return;
    m_memDC.SelectClipRgn(&clip);
    SetPaintOnlyPage(page);
    OnDraw(&m_memDC);
    SetPaintOnlyPage(nullptr);
    m_memDC.SelectClipRgn(nullptr);
}

// ---- Updates and activation ---------------------------------------------------------------

void CKivView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !m_kivOp || (g_documentBusy && !(hint & 2)))
        return;
    if (!hintObject) {
        if (hint && !(hint & 0x13)) {
            InvalidateDocRect(reinterpret_cast<const RECT*>(hint), FALSE);
            return;
        }
        CView::OnUpdate(sender, hint, hintObject);
        return;
    }
    if (dynamic_cast<KVPageArray*>(hintObject)) {
        if (hint & 2) {
            m_kivOp->ComputePagePositions(doc->GetPageArray(), 1, 0);
            // A document grown or shrunk by pages takes the bars' range with it.
            m_kivOp->UpdateDocExtent(doc->GetPageArray());
        }
        if (hint & 0x10) {
            AdjustScrollOrigin(*m_kivOp);
            m_kivOp->UpdateVisiblePages();
        }
    }
    Invalidate(FALSE);
}

void CKivView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    CKivDoc* doc = GetDocument();
    if (activate) {
        g_systemEnv.m_activeDocSerial = doc ? doc->m_serial : 0;
        g_activeView = this;
        StartAnimationTimer(FALSE);
    } else {
        if (m_kivOp)
            m_kivOp->m_pendingDrag = 0;
        StopAnimationTimer();
    }
}

// ---- Zoom ---------------------------------------------------------------------------------

int CKivView::SetZoom(LONG zoomX, LONG zoomY, LONG scaleX, LONG scaleY)
{
    if (zoomX == m_zoom[0] && zoomY == m_zoom[1] && scaleX == m_scale[0] && scaleY == m_scale[1])
        return 0;
    m_zoom[0] = zoomX;
    m_zoom[1] = zoomY;
    m_scale[0] = scaleX;
    m_scale[1] = scaleY;
    if (m_kivOp)
        m_kivOp->m_zoom = static_cast<SHORT>(zoomX);
    KeepAnchorAfterZoom();
    return 1;
}

void CKivView::OnZoomStep(UINT id)
{
    if (!m_kivOp || id < view_command::kZoomStepFirst || id > view_command::kZoomStepLast)
        return;
    StopAnimationTimer();
    LeaveMultiPageView();
    m_kivOp->m_options.Set(kFitModeOption, 0);
    const LONG step = kZoomSteps[id - view_command::kZoomStepFirst];
    if (SetZoom(step, step, 100, 100))
        UpdateScrollBars(3);
    if (IsWebLayout(GetDocument()))
        m_kivOp->FitPageWidthToWindow(TRUE);
    InvalidateAnimatedFrames();
    StartAnimationTimer(TRUE);
}

void CKivView::OnZoomIn()
{
    if (!m_kivOp)
        return;
    for (size_t i = 0; i < std::size(kZoomSteps); ++i)
        if (kZoomSteps[i] > m_kivOp->m_zoom) {
            OnZoomStep(view_command::kZoomStepFirst + static_cast<UINT>(i));
            return;
        }
}

void CKivView::OnZoomOut()
{
    if (!m_kivOp)
        return;
    for (size_t i = std::size(kZoomSteps); i-- > 0;)
        if (kZoomSteps[i] < m_kivOp->m_zoom) {
            OnZoomStep(view_command::kZoomStepFirst + static_cast<UINT>(i));
            return;
        }
}

LONG CKivView::GetFitBodyWidthZoom()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || !m_hWnd)
        return m_kivOp ? m_kivOp->m_zoom : 100;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiX > 0 ? m_kivOp->m_dpiX : 96;
    if (client.right - client.left <= 0)
        return m_kivOp->m_zoom;
    KVPageArray* pages = doc->GetPageArray();
    const int number = std::max<int>(1, m_kivOp->m_firstVisiblePage);
    KVPage* page = pages ? pages->GetAt(number - 1) : nullptr;
    if (!page || !page->m_paper)
        return m_kivOp->m_zoom;
    // Facing pages shown side by side fit the body of the pair: from the inner edge of one
    // page's body across the binding to the other's.
    const bool facing = doc->m_pagination && doc->m_pagination->m_arrangement == 1 && IsFacingPagesSettingOn();
    const int pageCount = pages->GetSize();
    const bool single = !facing || pageCount <= 1 || (number == pageCount && number % 2 != 0);
    KVPage* neighbour = single ? nullptr : pages->GetAt(number % 2 == 0 ? number - 2 : number);
    LONG width = 0;
    if (!neighbour || !neighbour->m_pageDef || !page->m_pageDef) {
        width = page->m_paper->m_width + 2 * MillimetreTwips();
        if (page->m_pageDef)
            width -= page->m_pageDef->leftMargin + page->m_pageDef->rightMargin;
    } else if (number % 2 == 0) {
        width = m_kivOp->m_extentWidth - page->m_pageDef->rightMargin - neighbour->m_pageDef->leftMargin;
    } else {
        width = m_kivOp->m_extentWidth - page->m_pageDef->leftMargin - neighbour->m_pageDef->rightMargin;
    }
    if (width < 1)
        return m_kivOp->m_zoom;
    return FitZoomPercent(client.right - client.left, dpi, width, kMinFitZoom, kMaxFitZoom, m_kivOp->m_zoom);
}

void CKivView::OnFitBodyWidth()
{
    if (!m_kivOp)
        return;
    if (IsWebLayout(GetDocument())) {
        OnZoomStep(view_command::kWebZoomStep);
        return;
    }
    m_kivOp->m_options.Set(kFitModeOption, 1);
    const LONG zoom = GetFitBodyWidthZoom();
    if (SetZoom(zoom, zoom, 100, 100))
        UpdateScrollBars(3);
}

void CKivView::RecomputeZoom()
{
    if (!m_kivOp)
        return;
    // The page's body fills the window's width; a web page is as wide as the window already,
    // so its zoom stays.
    CKivDoc* doc = GetDocument();
    if (!IsWebLayout(doc)) {
        const LONG zoom = GetFitBodyWidthZoom();
        SetZoom(zoom, zoom, 100, 100);
    }
    if (doc)
        m_kivOp->ComputePagePositions(doc->GetPageArray(), 1, 0);
    if (doc)
        m_kivOp->UpdateDocExtent(doc->GetPageArray());
    UpdateScrollBars(3);
}

void CKivView::UpdateScrollBars(int which)
{
    if (!m_kivOp)
        return;
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    if (client.right <= client.left || client.bottom <= client.top) {
        AdjustScrollOrigin(*m_kivOp);
        m_kivOp->UpdateVisiblePages();
        return;
    }
    KVCaret* caret = GetCaret();
    if (caret)
        caret->Hide();
    AdjustScrollOrigin(*m_kivOp);
    AlignBodyInFitMode();
    LONG width = client.right - client.left;
    LONG height = client.bottom - client.top;
    DeviceToDocXYSize(*m_kivOp, width, height);
    // The bars count in twips of the document: range its extent, page the window, position the
    // scroll origin.
    auto setBar = [this](int bar, LONG extent, LONG page, LONG pos) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = std::max<LONG>(extent, 0);
        info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
        info.nPos = std::max<LONG>(pos, 0);
        SetScrollInfo(bar, &info, !g_documentBusy);
    };
    const bool fitBody = m_kivOp->m_options.Get(kFitModeOption) == 1;
    if (which == 0 || which == 3)
        setBar(SB_HORZ, m_kivOp->m_extentWidth, fitBody ? m_kivOp->m_extentWidth : width, fitBody ? 0 : m_kivOp->m_originX);
    if (which == 1 || which == 3)
        setBar(SB_VERT, m_kivOp->m_extentHeight, height, m_kivOp->m_originY);
    m_pageOffset[0] = m_pageOffset[1] = 0;
    m_kivOp->UpdateVisiblePages();
    m_kivOp->ReflowToPage(m_kivOp->m_lastVisiblePage, FALSE);
    if (caret && g_activeView == this && caret->m_mode == caret_mode::kCaret)
        caret->Update();
}

void CKivView::OnHScroll(UINT code, UINT, CScrollBar*)
{
    if (!m_kivOp)
        return;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiX > 0 ? m_kivOp->m_dpiX : 96;
    LONG dx = 0;
    switch (code) {
    case SB_LINELEFT:
        dx = -dpi / 2;
        break;
    case SB_LINERIGHT:
        dx = dpi / 2;
        break;
    case SB_PAGELEFT:
        dx = -((client.right - client.left) - dpi * 100 / 720);
        break;
    case SB_PAGERIGHT:
        dx = (client.right - client.left) - dpi * 100 / 720;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_HORZ, &info);
        const LONG move = DocToDeviceX(*m_kivOp, info.nTrackPos - m_kivOp->m_originX);
        if (std::labs(move) < client.right - client.left) {
            dx = move;
        } else {
            m_kivOp->m_originX = info.nTrackPos;
            UpdateScrollBars(3);
            Invalidate(FALSE);
            return;
        }
        break;
    }
    default:
        return;
    }
    if (dx)
        OnScrollBy(dx, 0, TRUE);
    UpdateScrollBars(0);
}

void CKivView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    if (!m_kivOp)
        return;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiY > 0 ? m_kivOp->m_dpiY : 96;
    LONG dy = 0;
    switch (code) {
    case SB_LINEUP:
        dy = -dpi;
        break;
    case SB_LINEDOWN:
        dy = dpi;
        break;
    case SB_PAGEUP:
        dy = -((client.bottom - client.top) - dpi * 100 / 720);
        break;
    case SB_PAGEDOWN:
        dy = (client.bottom - client.top) - dpi * 100 / 720;
        break;
    case SB_THUMBTRACK: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_VERT, &info);
        const LONG move = DocToDeviceY(*m_kivOp, info.nTrackPos - m_kivOp->m_originY);
        if (std::labs(move) < client.bottom - client.top) {
            dy = move;
        } else {
            m_kivOp->m_originY = ThumbJumpTarget(info.nTrackPos);
            UpdateScrollBars(3);
            m_kivOp->ReflowToPage(m_kivOp->m_lastVisiblePage, FALSE);
            Invalidate(FALSE);
            return;
        }
        break;
    }
    default:
        return;
    }
    if (dy)
        OnScrollBy(0, dy, TRUE);
    UpdateScrollBars(1);
}

void CKivView::KeepAnchorAfterZoom()
{
    // After a zoom change the selection, the caret or the old centre of the window stays in the
    // middle of the window.
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    KVCaret* caret = GetCaret();
    KVPage* page = nullptr;
    POINT point{0, 0};
    KVSelectionSet* selection = m_kivOp->m_selection;
    if (selection && !selection->IsEmpty() && caret && caret->m_mode == caret_mode::kObjects) {
        RECT bounds{};
        selection->GetBoundingRect(&bounds, 2);
        KVFrame* first = selection->GetHeadObject();
        page = first ? GetHolderPage(first) : nullptr;
        if (bounds.right > bounds.left || bounds.bottom > bounds.top)
            point = POINT{bounds.left, bounds.top};
    } else if (caret && caret->m_mode != caret_mode::kNone && caret->m_line && caret->m_frame) {
        KVFrame* frame = caret->m_frame;
        page = GetHolderPage(frame);
        LONG x = doc->GetCharX(caret->m_line, caret->m_offset);
        LONG y = caret->m_line->m_position - caret->m_line->m_height;
        if (frame->m_direction) {
            const LONG width = frame->m_rect.right - frame->m_rect.left - frame->m_textMargins.left -
                               frame->m_textMargins.right;
            const LONG turned = width - y;
            y = x;
            x = turned;
        }
        FrameToPagePoint(*frame, x, y);
        point = POINT{x, y};
    } else {
        RECT client{};
        if (m_hWnd)
            GetClientRect(&client);
        POINT size{client.right - client.left + 1, client.bottom - client.top + 1};
        DevicePointToDoc(*m_kivOp, size);
        point = POINT{m_kivOp->m_originX + size.x / 2, m_kivOp->m_originY + size.y / 2};
    }
    if (page) {
        const int number = GetPageIndex(page) + 1;
        point.x += m_kivOp->GetPageOriginX(number);
        point.y += m_kivOp->GetPageOriginY(number);
    }
    CenterViewOn(point.x, point.y);
    m_kivOp->UpdateVisiblePages();
    UpdateScrollBars(3);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CKivView::CenterViewOn(LONG x, LONG y)
{
    if (!m_kivOp)
        return;
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    POINT size{client.right - client.left + 1, client.bottom - client.top + 1};
    DevicePointToDoc(*m_kivOp, size);
    m_kivOp->m_originX = m_kivOp->m_options.Get(kFitModeOption) == 1 ? 0 : x - size.x / 2;
    m_kivOp->m_originY = y - size.y / 2;
    AdjustScrollOrigin(*m_kivOp);
    AlignBodyInFitMode();
}

void CKivView::AlignBodyInFitMode()
{
    // Fitted to the body width, the view starts 1 mm left of the body of the first visible page.
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || m_kivOp->m_options.Get(kFitModeOption) != 1)
        return;
    KVPageArray* pages = doc->GetPageArray();
    const int number = std::max<int>(1, m_kivOp->m_firstVisiblePage);
    KVPage* page = pages ? pages->GetAt(number - 1) : nullptr;
    if (!page || !page->m_pageDef)
        return;
    m_kivOp->m_originX = m_kivOp->GetPageOriginX(number) + page->m_pageDef->leftMargin - MillimetreTwips();
}

void CKivView::UpdateVisiblePages()
{
    if (m_kivOp)
        m_kivOp->UpdateVisiblePages();
}

// ---- Animation ----------------------------------------------------------------------------

namespace {
// Over every view of the document: the frames of another view's pages keep the timer going too.
bool HasVisibleAnimatedPictures(CKivDoc* doc)
{
    std::vector<KVFrame*> frames;
    return doc && doc->GetVisibleAnimatedFrames(frames, TRUE) > 0;
}
}  // namespace

void CKivView::StartAnimationTimer(BOOL force)
{
    if (m_timerRunning || !m_hWnd)
        return;
    if (!force && !(m_kivOp && HasVisibleAnimatedPictures(GetDocument())))
        return;
    SetTimer(kAnimationTimer, kAnimationPeriod);
    m_timerRunning = 1;
}

void CKivView::StopAnimationTimer()
{
    if (m_timerRunning && m_hWnd)
        KillTimer(kAnimationTimer);
    m_timerRunning = 0;
}

void CKivView::OnTimer(UINT_PTR id)
{
    if (id != kAnimationTimer) {
        CView::OnTimer(id);
        return;
    }
    if (StepAnimatedPictures() == 0)
        StopAnimationTimer();
}

int CKivView::StepAnimatedPictures()
{
    CKivDoc* doc = GetDocument();
    if (!doc || !m_kivOp)
        return 0;
    CWnd* main = AfxGetMainWnd();
    std::vector<KVFrame*> frames;
    doc->GetAnimatedImageFrames(frames);
    int animated = 0;
    for (KVFrame* f : frames)
        if (auto* picture = dynamic_cast<KVImgObj*>(f); picture && picture->IsAnimated())
            ++animated;
    if ((main && !main->IsWindowEnabled()) || !m_kivOp->m_options.Get(kAnimationOption))
        return animated;
    EnsureMemoryDC();
    for (KVFrame* f : frames) {
        auto* picture = dynamic_cast<KVImgObj*>(f);
        if (!picture || !picture->IsAnimated() || !picture->AnimationTick())
            continue;
        picture->AdvanceAnimation();
        if (f->m_pPage && m_memDC.m_hDC) {
            KVDrawContext context;
            m_kivOp->GetPaintInfo(&context);
            RECT r = {0, 0, 0, 0};
            PageRectToDevice(*m_kivOp, f->m_pPage, r);
            context.m_originX = r.left;
            context.m_originY = r.top;
            picture->DrawAnimationStep(m_memDC.m_hDC, &context);
        }
    }
    return animated;
}

void CKivView::InvalidateAnimatedFrames()
{
    if (!m_hWnd)
        return;
    UpdateWindow();
    if (m_kivOp && HasVisibleAnimatedPictures(GetDocument()))
        Invalidate(FALSE);
}
