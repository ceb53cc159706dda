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
        EXPECT_EQ(got.width, want.width) << name;
        EXPECT_EQ(got.height, want.height) << name;
        int64_t at = FirstDifference(got, want);
        EXPECT_EQ(at, -1) << name << ": first difference at pixel (" << (at % std::max<int64_t>(1, want.width)) << ", "
                          << at / std::max<int64_t>(1, want.width) << ")";
        LocalFree(dib);
    }
}
