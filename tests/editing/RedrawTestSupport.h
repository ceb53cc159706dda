#pragma once
// A laid-out, painted test document with a stand-in view: the view records every invalidation
// and every area painted at once, and hands out a device context over the painted image.
#include <vector>

#include "docmodel/KVSelectionSet.h"
#include "editing/TextRedraw.h"
#include "editing/ViewPainting.h"
#include "objedit/ProvisionalViewServices.h"
#include "tests/layout/PaintFixture.h"

namespace redraw_test {

struct Invalidation {
    bool whole;
    BOOL erase;
};

struct RecordingView {
    std::vector<Invalidation> invalidations;
    std::vector<RECT> paintedNow;
    CDC* dc = nullptr;
    static RecordingView*& Current()
    {
        static RecordingView* view = nullptr;
        return view;
    }
    CKivView* Handle() { return reinterpret_cast<CKivView*>(this); }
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
        ViewServices().invalidateDocRect = [](CKivView*, const RECT* rect, BOOL erase) {
            RecordingView::Current()->invalidations.push_back({rect == nullptr, erase});
        };
        ViewPaintServices().paintRectNow = [](CKivView*, KVPage*, const RECT& r) {
            RecordingView::Current()->paintedNow.push_back(r);
        };
        ViewDCServices().getViewDC = [](CKivView*) { return RecordingView::Current()->dc; };
        ViewDCServices().releaseViewDC = [](CKivView*, CDC*) {};
        SetRedrawPending(FALSE);
    }
    ~ViewedDocument()
    {
        selection.RemoveAll(FALSE);
        doc.m_kivOp->m_selection = nullptr;
        if (dc.GetSafeHdc())
            DeleteDC(dc.Detach());
        ViewServices().invalidateDocRect = nullptr;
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
    std::vector<KVLine*> Lines() const
    {
        std::vector<KVLine*> lines;
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l))
            lines.push_back(l);
        return lines;
    }
};

}  // namespace redraw_test
