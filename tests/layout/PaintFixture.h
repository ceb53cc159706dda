#pragma once
// A laid-out test document painted through the document's repaint into an image: the edit
// context at a resolution and zoom, the page origins laid out, the pages painted with
// CKivDoc::DrawPages into a white QImage, and the pixel tests the painting tests share.
#include <QImage>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVPageArray.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "tests/layout/LayoutFixture.h"

namespace paint_test {

struct Painted : layout_test::Layout {
    QImage image;

    Painted(LONG width, LONG height, int dpi = 96, SHORT zoom = 100) : Layout(width, height)
    {
        KVKivOp& op = *doc.m_kivOp;
        op.m_dpiX = op.m_dpiY = dpi;
        op.m_zoom = zoom;
        op.m_options = KVViewOptions{{0, 0, 0, 0}};
    }
    // Lays the page origins out and paints pages first..last as visible into an image of the
    // given size.
    void Paint(int imageWidth, int imageHeight, int first = 1, int last = 1)
    {
        KVKivOp& op = *doc.m_kivOp;
        op.ComputePagePositions(doc.m_bodyPages.get(), 1);
        op.m_firstVisiblePage = static_cast<SHORT>(first);
        op.m_lastVisiblePage = static_cast<SHORT>(last);
        image = QImage(imageWidth, imageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
    }
    // A rectangle of page twips on page n in device pixels.
    RECT DeviceRect(int n, RECT r) const
    {
        PageRectToDevice(*doc.m_kivOp, Page(n), r);
        return r;
    }
    // The paper of page n as the painters see it: the page's corner in the view, then its size
    // mapped as a length.
    RECT PaperRect(int n) const
    {
        KVDrawContext context = Context(n);
        RECT r = {0, 0, Page(n)->m_paper->m_width, Page(n)->m_paper->m_height};
        context.TwipsToDeviceRect(&r, TRUE);
        return r;
    }
    // The painting context of page n: the edit context's mapping with the page's corner as origin.
    KVDrawContext Context(int n) const
    {
        KVDrawContext context;
        doc.m_kivOp->GetPaintInfo(&context);
        const RECT corner = DeviceRect(n, RECT{0, 0, 0, 0});
        context.m_originX = corner.left;
        context.m_originY = corner.top;
        return context;
    }
    // A rectangle of page twips on page n mapped as the painters map it.
    RECT PaintedRect(int n, RECT r) const
    {
        Context(n).TwipsToDeviceRect(&r, TRUE);
        return r;
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    // The pixels inside r (right and bottom excluded) that are not white, and those of a colour.
    int Marked(const RECT& r) const { return Count(r, [](QRgb c) { return c != qRgb(255, 255, 255); }); }
    template <class Pred>
    int Count(const RECT& r, Pred pred) const
    {
        int n = 0;
        for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.height(), r.bottom); ++y)
            for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(image.width(), r.right); ++x)
                if (pred(image.pixel(x, y)))
                    ++n;
        return n;
    }
};

}  // namespace paint_test
