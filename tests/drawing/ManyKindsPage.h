#pragma once
// A page of drawing objects of every simple kind, crossed with line styles and widths, fills,
// shadows and arrowheads, for tests that compare whole painted pages.
#include <memory>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/gdi/CDC.h"

struct PlacedDrawObject {
    std::unique_ptr<KVDrawObj> object;
    RECT rect;  // page twips
};

// Objects in a grid of 40 x 44 pixel cells at 96 dpi, `columns` to a row.
inline std::vector<PlacedDrawObject> MakeManyKindsPage(int count, int columns)
{
    std::vector<PlacedDrawObject> page;
    for (int i = 0; i < count; ++i) {
        const LONG left = 90 + (i % columns) * 600, top = 90 + (i / columns) * 660;
        // Sizes vary a little so that neighbours' outlines differ in more than their place.
        const LONG w = 420 + (i % 5) * 20, h = 480 - (i % 4) * 30;
        std::unique_ptr<KVDrawObj> obj;
        switch (i % 8) {
        case 0: obj = std::make_unique<KVDrawRoundRect>(); obj->MakeRoundRect({0, 0}, {w, h}, 0); break;
        case 1: obj = std::make_unique<KVDrawRoundRect>(); obj->MakeRoundRect({0, 0}, {w, h}, 40 + (i % 3) * 60); break;
        case 2: obj = std::make_unique<KVDrawEllipse>(); obj->MakeEllipse({0, 0, w, h}); break;
        case 3:
        case 4: {
            obj = std::make_unique<KVDrawPoly>();
            const POINT p[5] = {{0, h / 2}, {w / 2, 0}, {w, h / 2}, {w * 3 / 4, h}, {w / 4, h}};
            obj->SetClosed(i % 16 != 11);
            obj->SetCurved(i % 8 == 4);
            obj->MakePoly(p, 5);
            break;
        }
        case 5: obj = std::make_unique<KVDrawLine>(); obj->MakeLine({0, i % 3 == 0 ? h / 2 : 0}, {w, h}); break;
        case 6: obj = std::make_unique<KVDrawArc>(); obj->MakeArc({0, h}, {w, 0}); break;
        default: obj = std::make_unique<KVDrawPie>(); obj->MakePie({w, h / 2}, {w / 2, 0}, {w / 2, h / 2}); break;
        }
        // Styles 1 solid, 2-5 dashed, 6-9 multi-stroke; widths from a hairline to 6 pixels.
        const LONG style = 1 + (i / 8) % 9;
        const LONG width = (i / 72) % 2 == 0 ? 15 * (1 + (i / 3) % 4) : (i % 2 ? 90 : 0);
        const COLORREF line = RGB(200, (i * 37) % 200, 0);
        obj->SetLineAttributes(style, width, line, RGB(255, 255, 0), i % 11 == 10 ? 1 : 2, 0);
        const int8_t fillMode = static_cast<int8_t>(i % 6 == 5 ? 0 : i % 6 == 4 ? 5 : 2);
        obj->SetFillAttributes(1, RGB(0, (i * 53) % 255, 200), RGB(255, 200, 200), fillMode);
        if (i % 9 == 4)
            obj->SetShadowAttributes(RGB(90, 90, 90), 2, static_cast<SHORT>(45 + (i % 2) * 30), 60, 1);
        if (i % 8 == 5 || i % 8 == 6 || i % 16 == 11)
            obj->SetArrowKinds(i % 18, (i * 7) % 18);
        page.push_back({std::move(obj), RECT{left, top, left + w, top + h}});
    }
    return page;
}

inline KVDrawContext ManyKindsContext(LONG zoom)
{
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = zoom;
    return ctx;
}

inline void PaintManyKindsPage(CDC* dc, std::vector<PlacedDrawObject>& page, const KVDrawContext& ctx)
{
    for (PlacedDrawObject& p : page)
        p.object->DrawWithMode(dc, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, ctx, 0);
}
