// Stored shapes that once made painting fail, loaded and painted as fuzz_drawing does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {

std::vector<BYTE> Fixture(const std::string& name)
{
    std::ifstream in(std::string(MELVAR_FIXTURES) + "/drawing/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first byte picks a class as fuzz_drawing does (0 a connector, 1 text art, 2 to 10 the
// frame kinds 4 to 12, 11 to 16 the autoshape base and its families); the rest is the stored
// shape.
std::unique_ptr<KVDrawObj> Load(std::vector<BYTE> bytes)
{
    const BYTE pick = bytes.at(0) % 17;
    InstallAutoShapeFamilies();
    std::unique_ptr<KVDrawObj> shape;
    if (pick <= 10)
        shape.reset(CreateDrawObjectForFrameKind(static_cast<BYTE>(pick == 0 ? 21 : pick == 1 ? 22 : pick + 2)));
    else
        shape.reset(CreateOutlineShapeByTag(0x11010b00 + (pick - 11)));
    if (!shape)
        return nullptr;
    CMemFile file(bytes.data() + 1, static_cast<UINT>(bytes.size() - 1));
    CArchive ar(&file, CArchive::load);
    shape->Serialize(ar);
    return shape;
}

// Each loads, then paints within a small bitmap; before, painting took 30 s (one Ellipse call per
// disc of a dotted outline millions of pixels long), ran out of memory (the discs themselves) or
// stepped a dashed outline billions of pixels long one pixel at a time, drawing every dash, or
// drew a dotted outline of discs far wider than the stamp one large Ellipse per pixel step, or
// filled every dash of a dashed outline whose pen is millions of pixels wide (each lay near the
// device; only a few cross it), some 200,000 drawing calls that ran a fuzzer out of memory, or
// kept a disc per pixel step of a dotted ellipse whose pen is millions of pixels wide (its centre
// line runs millions of pixels round the shape): 440 MB and 10 s, and gigabytes for the widest pen
// a file can give.
TEST(FuzzedShapes, ADottedOutlineFarBeyondTheDeviceIsPaintedOnlyWhereItIsSeen)
{
    // The ellipse whose pen is 16,777,216 twips wide has discs whose edges cross the device all
    // round its centre line: one is drawn every 2 * sqrt(radius) pixels of it, some 2,400.
    const std::pair<const char*, size_t> fixtures[] = {
        {"dotted-outline-far-outside.bin", 2000}, {"dotted-outline-millions-of-discs.bin", 2000},
        {"dashed-outline-millions-of-dashes.bin", 2000}, {"thick-dotted-ellipse.bin", 2000},
        {"dashed-outline-pen-millions-wide.bin", 2000}, {"dotted-ellipse-pen-millions-wide.bin", 3000},
        {"dotted-ellipse-widest-pen.bin", 2000}};
    for (const auto& [name, limit] : fixtures) {
        const std::vector<BYTE> bytes = Fixture(name);
        ASSERT_GT(bytes.size(), 1u) << name;
        std::unique_ptr<KVDrawObj> shape = Load(bytes);
        ASSERT_NE(shape, nullptr) << name;
        Canvas canvas(64, 64);
        CanvasDC target(canvas);
        StartRecording(canvas.dc);
        KVDrawContext ctx;
        ctx.m_dpiX = ctx.m_dpiY = 96;
        shape->DrawWithMode(&target.dc, 0, 0, 960, 960, ctx, 0);
        EXPECT_LT(GetRecordedCalls(canvas.dc).size(), limit) << name;
    }
}

// A shadow offset that takes an arrowhead's tip past the smallest coordinate wraps, as the
// outline's points do, instead of overflowing.
TEST(FuzzedShapes, AShadowMovedPastTheCoordinateRangePaints)
{
    const std::vector<BYTE> bytes = Fixture("shadow-past-the-coordinate-range.bin");
    ASSERT_GT(bytes.size(), 1u);
    std::unique_ptr<KVDrawObj> shape = Load(bytes);
    ASSERT_NE(shape, nullptr);
    Canvas canvas(64, 64);
    CanvasDC target(canvas);
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    shape->DrawWithMode(&target.dc, 0, 0, 960, 960, ctx, 0);
}

}  // namespace
