#pragma once
// What the model, layout, tables, undo, editing and object editing ask of the window that shows
// a document: repaints of document areas, the window's rectangles and device context, scrolling
// and zoom, the tool in force, the deferred redraw of an undo group and the input method's
// composition. The shell's view is the only window that implements it; the layers below know
// the view by this alone.
#include "docmodel/LiveLines.h"
#include "docmodel/ViewModes.h"
#include "platform/base/Types.h"
#include "platform/ui/CView.h"

class CDC;
class CKivDoc;
class KVCaret;
class KVKivOp;
struct KVPointerEvent;

class KVViewPort : public CView {
public:
    // The document shown, or null.
    CKivDoc* GetDocument() const;
    virtual KVKivOp* GetKivOp() const = 0;
    virtual KVCaret* GetCaret() const = 0;

    // The window's rectangles: FALSE with an empty rectangle while there is no window. The client
    // rectangle is in device pixels, the window rectangles in screen coordinates.
    BOOL GetViewClientRect(RECT* out) const;
    BOOL GetViewWindowRect(RECT* out) const;
    static BOOL GetMainWindowRect(RECT* out);
    // The scroll limit (twips) of a scroll bar: 0 horizontal, 1 vertical.
    virtual LONG GetScrollLimit(int bar) const = 0;

    // Painting.
    virtual void PrepareViewDC() = 0;
    virtual CDC* GetViewDC() = 0;
    int ReleaseViewDC() { return 1; }
    virtual void InvalidateDocRect(const RECT* rect, BOOL erase) = 0;
    virtual void StartAnimationTimer(BOOL force) = 0;

    // Zoom and scrolling.
    virtual void RecomputeZoom() = 0;
    virtual void UpdateScrollBars(int which) = 0;
    virtual void KeepAnchorAfterZoom() = 0;
    virtual void OnScrollBy(LONG dx, LONG dy, BOOL doScroll) = 0;
    // An undo group being replayed puts paints and scrolls off until its end (see the shell's
    // view); a scroll to the caret asked for meanwhile is remembered by its placement.
    virtual void BeginDeferredRedraw() = 0;
    virtual void EndDeferredRedraw() = 0;
    virtual BOOL IsRedrawDeferred() const = 0;
    virtual void DeferScrollToCaret(int placement) = 0;

    // The tools and the pointer.
    virtual void SetSelectTool() = 0;
    virtual void SetTextTool(BOOL showCaret) = 0;
    virtual void SetTextFrameTool() = 0;
    // Tool 0 takes the last drawing tool, the rectangle when none was chosen yet.
    virtual void SetDrawingTool(SHORT tool) = 0;
    // The cursor a pointer at (x, y) of the client area shows with no button held, for a drag of
    // selected objects that has left this view (drag: the drag's own pointer event).
    virtual void SetCursorForPoint(int x, int y, const KVPointerEvent& drag) = 0;

    // The input method's candidate and composition windows follow the caret.
    virtual void MoveImeWindowToCaret() = 0;

    LONG m_mode = view_mode::kEdit;
    BYTE m_toolLock = 0;
    // Set while the view renders its pages whole rather than what its window shows: table frames
    // are then painted wherever they lie, and invisible table lines show no guides.
    BYTE m_fullRendering = 0;
    // The input kind (0 other, 1 Traditional Chinese, 2 Japanese, 3 Korean, 4 Simplified
    // Chinese).
    LONG m_imeInputKind = 3;
    // Where the composition shown in place starts; null once that line is deleted or rebuilt.
    KVLineRef m_imeProvisionalLine;
    LONG m_imeProvisionalStart = 0;
    LONG m_imeProvisionalEnd = 0;
};
