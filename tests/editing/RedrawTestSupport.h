#pragma once
// A laid-out, painted test document shown in a view window of its own: the window keeps what
// the document asked it to repaint, the view records every area painted at once and hands out a
// device context over the painted image.
#include <vector>

#include "app/CKivView.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ViewPainting.h"
#include "layout/TextRedraw.h"
#include "platform/ui/WindowInternal.h"
#include "tests/layout/PaintFixture.h"

namespace redraw_test {

struct RecordingView {
    CKivView* window = nullptr;  // deletes itself with its window
    std::vector<RECT> paintedNow;
    CDC* dc = nullptr;
    static RecordingView*& Current()
    {
        static RecordingView* view = nullptr;
        return view;
    }
    CKivView* Handle() { return window; }

    RecordingView()
    {
        EnsureUiApplication();
        window = new CKivView;
        window->CreateEx(0, u"KivTestView", nullptr, 0, RECT{0, 0, 700, 1000}, nullptr, 0);
        ClearInvalidations();
    }
    ~RecordingView()
    {
        if (window->m_hWnd)
            window->DestroyWindow();
    }
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    // What the window was asked to repaint since the last clearing.
    RECT Invalid() const
    {
        RECT r{};
        window->GetUpdateRect(&r);
        return r;
    }
    bool Invalidated() const
    {
        const RECT r = Invalid();
        return !IsRectEmpty(&r);
    }
    bool WholeInvalidated() const
    {
        RECT client{};
        window->GetClientRect(&client);
        const RECT r = Invalid();
        return EqualRect(&client, &r) != FALSE;
    }
    bool Erasing() const { return window->m_hWnd && window->m_hWnd->erasePending; }
    void ClearInvalidations()
    {
        window->ValidateRect(nullptr);
        if (window->m_hWnd)
            window->m_hWnd->erasePending = false;
    }
};

// The document painted once, with the stand-in view installed while it lives.
struct ViewedDocument : paint_test::Painted {
    RecordingView view;
    CDC dc;
    KVSelectionSet selection;  // the view's; no view makes one yet

    ViewedDocument(LONG width, LONG height) : Painted(width, height)
    {
        RecordingView::Current() = &view;
        doc.m_kivOp->m_view = view.Handle();
        doc.m_kivOp->m_selection = &selection;
        ViewPaintServices().paintRectNow = [](KVViewPort*, KVPage*, const RECT& r) {
            RecordingView::Current()->paintedNow.push_back(r);
        };
        ViewDCServices().getViewDC = [](KVViewPort*) { return RecordingView::Current()->dc; };
        ViewDCServices().releaseViewDC = [](KVViewPort*, CDC*) {};
        SetRedrawPending(FALSE);
    }
    ~ViewedDocument()
    {
        selection.RemoveAll(FALSE);
        doc.m_kivOp->m_selection = nullptr;
        if (dc.GetSafeHdc())
            DeleteDC(dc.Detach());
        ViewPaintServices().paintRectNow = nullptr;
        ViewDCServices().getViewDC = nullptr;
        ViewDCServices().releaseViewDC = nullptr;
        RecordingView::Current() = nullptr;
        SetRedrawPending(FALSE);
    }
    // Lays out and paints, then keeps a device context over the painted image for the view.
    void Show(int width = 700, int height = 1000, int first = 1, int last = 1)
    {
        LayOut();
        Paint(width, height, first, last);
        if (dc.GetSafeHdc())
            DeleteDC(dc.Detach());
        dc.Attach(CreateImageDC(&image));
        view.dc = &dc;
    }
    // Whether the rectangle (twips of page n) lies in what the view was asked to repaint.
    bool Repaints(const RECT& pageRect, int n = 1)
    {
        RECT device = pageRect;
        PageRectToDevice(*doc.m_kivOp, Page(n), device);
        const RECT invalid = view.Invalid();
        RECT both{};
        return IntersectRect(&both, &invalid, &device) && EqualRect(&both, &device);
    }
    std::vector<KVLine*> Lines() const
    {
        std::vector<KVLine*> lines;
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l))
            lines.push_back(l);
        return lines;
    }
};

}  // namespace redraw_test
