/*
 * Checks how a draw context starts out, how it turns twips into device units, and what it takes
 * over from an edit context. The conversion tests set resolution, zoom or origin directly and
 * convert points and rectangles in place. The last test fills a context through GetPaintInfo
 * instead.
 */
#include "docmodel/KVDrawContext.h"

#include <gtest/gtest.h>

#include "docmodel/KVKivOp.h"

TEST(KVDrawContext, NewContextPaintsNothingAndReadsEveryOptionAsZero)
{
    KVDrawContext ctx;
    EXPECT_EQ(ctx.m_dpiX, 300);
    EXPECT_EQ(ctx.m_dpiY, 300);
    EXPECT_EQ(ctx.m_zoom, 100);
    EXPECT_EQ(ctx.m_document, nullptr);
    for (int option = 1; option <= 21; ++option)
        EXPECT_EQ(ctx.m_options.Get(option), 0) << option;
    EXPECT_EQ(ctx.m_framePass, 0);
    EXPECT_EQ(ctx.m_deviceKind, 0);
}

TEST(KVDrawContext, TwipsMapWithZoomAndResolutionRoundingHalvesAway)
{
    struct Case {
        LONG dpi, zoom, twips, device;
    };
    // At 96 dpi and zoom 100 a device unit is 15 twips: 1448 twips give 96.53, so 97, while 7 give
    // 0.47, so 0. Negative values mirror positive ones.
    for (auto [dpi, zoom, twips, device] : std::initializer_list<Case>{
             {300, 100, 1440, 300}, {300, 100, 1, 0}, {96, 100, 15, 1}, {300, 100, -1440, -300},
             {96, 100, 1448, 97}, {96, 100, -1448, -97}, {96, 100, 7, 0}, {96, 100, 8, 1}}) {
        KVDrawContext ctx;
        ctx.m_dpiX = ctx.m_dpiY = dpi;
        ctx.m_zoom = zoom;
        POINT p = {twips, twips};
        ctx.TwipsToDevicePoint(&p, FALSE);
        EXPECT_EQ(p.x, device) << twips;
        EXPECT_EQ(p.y, device) << twips;
    }
}

TEST(KVDrawContext, TheOriginIsAddedOnlyWhenAsked)
{
    KVDrawContext ctx;
    ctx.m_dpiX = 96;
    ctx.m_dpiY = 192;
    ctx.m_originX = 10;
    ctx.m_originY = 20;
    RECT r = {1440, 1440, 2880, 2880};
    // The axes differ in resolution and origin, so swapping them would show: 1440 twips become 96
    // + 10 across and 192 + 20 down.
    ctx.TwipsToDeviceRect(&r, TRUE);
    EXPECT_EQ(r.left, 106);
    EXPECT_EQ(r.top, 212);
    EXPECT_EQ(r.right, 202);
    EXPECT_EQ(r.bottom, 404);
    LONG x = 1440, y = 1440;
    ctx.TwipsToDevicePoint(&x, &y, FALSE);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 192);
}

TEST(KVDrawContext, PaintInfoComesFromTheEditContextAndKeepsTheDeviceKind)
{
    KVKivOp op;
    op.m_dpiX = 96;
    op.m_dpiY = 120;
    op.m_zoom = 250;
    op.m_options.Set(3, 1);
    KVDrawContext ctx;
    // Non-zero beforehand, so that a reset origin and pass differ visibly from a kept device kind.
    ctx.m_originX = 55;
    ctx.m_deviceKind = 10;
    ctx.m_framePass = 4;
    op.GetPaintInfo(&ctx);
    EXPECT_EQ(ctx.m_dpiX, 96);
    EXPECT_EQ(ctx.m_dpiY, 120);
    EXPECT_EQ(ctx.m_zoom, 250);
    EXPECT_EQ(ctx.m_originX, 0);
    EXPECT_EQ(ctx.m_framePass, 0);
    EXPECT_EQ(ctx.m_deviceKind, 10);
    EXPECT_EQ(ctx.m_options, op.m_options);
}
