#pragma once
// provisional: the view (CKivView) comes with the application shell. The redraw layer asks it
// to paint a part of a page at once (CKivView::PaintRectNow) through this hook, which the view
// fills in when it is created; without it nothing is painted at once (the invalidation still
// repaints everything later).
#include "platform/base/Types.h"

class CDC;
class CKivView;
class KVPage;

struct KVViewPaintServices {
    // CKivView::PaintRectNow: repaints the rectangle (page twips) of the page now.
    void (*paintRectNow)(CKivView* view, KVPage* page, const RECT& pageRect) = nullptr;
};

inline KVViewPaintServices& ViewPaintServices()
{
    static KVViewPaintServices services;
    return services;
}

inline void PaintViewRectNow(CKivView* view, KVPage* page, const RECT& pageRect)
{
    if (view && ViewPaintServices().paintRectNow)
        ViewPaintServices().paintRectNow(view, page, pageRect);
}

// provisional: CKivView::GetViewDC prepares and hands out the view's own client drawing
// context; the view fills these hooks. Without them there is no device context (null) and the
// direct drawing is skipped.
struct KVViewDCServices {
    CDC* (*getViewDC)(CKivView* view) = nullptr;
    void (*releaseViewDC)(CKivView* view, CDC* dc) = nullptr;
};

inline KVViewDCServices& ViewDCServices()
{
    static KVViewDCServices services;
    return services;
}
