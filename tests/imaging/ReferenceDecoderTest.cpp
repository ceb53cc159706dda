// Every fixture decodes to the pixels of the independent decoder that made its reference.
#include <gtest/gtest.h>

#include "tests/imaging/PictureFixtures.h"

namespace {
// Index of the first differing pixel, or -1.
int64_t FirstDifference(const RgbPicture& a, const RgbPicture& b)
{
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        if (a.rgb[i] != b.rgb[i])
            return int64_t(i / 3);
    return a.rgb.size() == b.rgb.size() ? -1 : int64_t(std::min(a.rgb.size(), b.rgb.size()) / 3);
}

// Fixtures whose channels hold fewer than eight bits: they are widened by a shift, the low bits
// 0 (31 of five bits gives 248), where the reference decoder repeats the high bits into them.
// Red, green and blue masks of the bits both keep.
struct NarrowChannels { const char* name; BYTE masks[3]; };
constexpr NarrowChannels kNarrowChannels[] = {{"rgb555", {0xF8, 0xF8, 0xF8}}, {"rgb565", {0xF8, 0xFC, 0xF8}}};

void KeepWidenedBits(const std::string& name, RgbPicture& want)
{
    for (const NarrowChannels& n : kNarrowChannels)
        if (name == n.name)
            for (size_t i = 0; i < want.rgb.size(); ++i)
                want.rgb[i] &= n.masks[i % 3];
}
}  // namespace

TEST(ReferenceDecoders, EveryFixtureMatchesItsReference)
{
    auto manifest = FixtureManifest();
    ASSERT_GT(manifest.size(), 40u);
    for (const auto& [name, file] : manifest) {
        if (name == "jpeg_half")
            continue;  // decoded at half size by the scaled-retry test
        PackedDib dib = LoadPicture(FixturePath(file));
        ASSERT_NE(dib, nullptr) << name;
        RgbPicture got = DibToRgb(dib);
        RgbPicture want = LoadReference(name);
        KeepWidenedBits(name, want);
        EXPECT_EQ(got.width, want.width) << name;
        EXPECT_EQ(got.height, want.height) << name;
        int64_t at = FirstDifference(got, want);
        EXPECT_EQ(at, -1) << name << ": first difference at pixel (" << (at % std::max<int64_t>(1, want.width)) << ", "
                          << at / std::max<int64_t>(1, want.width) << ")";
        LocalFree(dib);
    }
}
