#pragma once
// How the redraw layer reaches the view's drawing surface: the view installs these when it is
// created (app/CKivView.cpp), and tests put a recorder in their place. Without them nothing is
// painted at once and there is no device context for direct drawing; the invalidation still
// repaints everything later.
#include "platform/base/Types.h"

class CDC;
class KVViewPort;
class KVPage;

struct KVViewPaintServices {
    // The view's PaintRectNow: repaints the rectangle (page twips) of the page now.
    void (*paintRectNow)(KVViewPort* view, KVPage* page, const RECT& pageRect) = nullptr;
    // The view's InvalidatePageRect: asks for the rectangle (page twips) of the page to be
    // repainted with the next paint.
    void (*invalidatePageRect)(KVViewPort* view, KVPage* page, const RECT& pageRect) = nullptr;
};

inline KVViewPaintServices& ViewPaintServices()
{
    static KVViewPaintServices services;
    return services;
}

inline void PaintViewRectNow(KVViewPort* view, KVPage* page, const RECT& pageRect)
{
    if (view && ViewPaintServices().paintRectNow)
        ViewPaintServices().paintRectNow(view, page, pageRect);
}

// False when no view takes a rectangle: the caller then repaints the whole view.
inline bool InvalidateViewPageRect(KVViewPort* view, KVPage* page, const RECT& pageRect)
{
    if (!view || !page || !ViewPaintServices().invalidatePageRect)
        return false;
    ViewPaintServices().invalidatePageRect(view, page, pageRect);
    return true;
}

// The view's GetViewDC prepared for drawing, and its release.
struct KVViewDCServices {
    CDC* (*getViewDC)(KVViewPort* view) = nullptr;
    void (*releaseViewDC)(KVViewPort* view, CDC* dc) = nullptr;
};

inline KVViewDCServices& ViewDCServices()
{
    static KVViewDCServices services;
    return services;
}
