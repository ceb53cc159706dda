// Filtered reduction: the contribution tables, the reductions of small rows, the refusals, and a
// photograph reduced beside Pillow's triangle filter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/pixels/ResampleDib.h"
#include "tests/imaging/PixelTestDibs.h"

TEST(PixelResample, ContributionTables)
{
    // The index is the destination pixel, first is the leftmost source pixel it reads, and the
    // weights are for the pixels from there on.
    struct Case {
        int source, destination, index, first;
        std::vector<int32_t> weights;
    };
    // The triangle widens with the reduction. For 4 to 2, the centre of destination 0 lies 0.5,
    // 0.5 and 1.5 from the first three source centres; with a reach of 2 that gives 0.75, 0.75 and
    // 0.25, or 3/7, 3/7 and 1/7 of 65535. For 3 to 1 the shares are 2/7, 3/7 and 2/7.
    for (const auto& c : std::initializer_list<Case>{
             {5, 5, 0, 0, {65535}},
             {5, 5, 4, 4, {65535}},
             // Pixel centres meet: destination 0 of a halving sits between source 0 and 1.
             {4, 2, 0, 0, {28086, 28086, 9361}},
             {4, 2, 1, 1, {9361, 28086, 28086}},
             {3, 1, 0, 0, {18724, 28086, 18724}},
         }) {
        ContributionTable t = BuildContributionTable(c.source, c.destination);
        ASSERT_EQ(t.first[c.index], c.first) << c.source << "->" << c.destination << " #" << c.index;
        ASSERT_EQ(size_t(t.count[c.index]), c.weights.size()) << c.source << "->" << c.destination;
        // One unit of slack covers the rounding: 65535 / 7 is 9362.1 where the list has 9361.
        for (size_t k = 0; k < c.weights.size(); ++k)
            EXPECT_NEAR(t.Weights(c.index)[k], c.weights[k], 1) << c.source << "->" << c.destination << " tap " << k;
    }
}

TEST(PixelResample, TapsOfHugeSourcesNeedMoreThanSixteenBits)
{
    // The last of three destination pixels is centred near source 83333 and reaches about 33333 to
    // each side, so its first tap is near 50000. The second check keeps the window inside the row.
    ContributionTable t = BuildContributionTable(100000, 3);
    EXPECT_GT(t.first[2], 32767);
    EXPECT_LE(t.first[2] + t.count[2], 100000);
}

// A full weight is 65535 and not 65536, so v * 65535 / 65536 truncates to v - 1: 255 gives 254 and
// 128 gives 127, while 0 stays 0. The height is unchanged too, yet only one level is lost, not
// two.
TEST(PixelResample, SameWidthLosesOneLevel)
{
    PixelDib src(4, 1, 24);
    const COLORREF in[4] = {RGB(255, 255, 255), RGB(0, 1, 2), RGB(128, 64, 32), RGB(10, 200, 100)};
    const COLORREF want[4] = {RGB(254, 254, 254), RGB(0, 0, 1), RGB(127, 63, 31), RGB(9, 199, 99)};
    for (int x = 0; x < 4; ++x)
        src.SetRgb(x, 0, in[x]);
    PixelDib out(ResampleDib(src, 4, 1));
    ASSERT_NE(out.dib, nullptr);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(out.Rgb(x, 0), want[x]) << x;
}

TEST(PixelResample, PaletteSourcesReadThroughTheirTable)
{
    for (int bits : {1, 4, 8}) {
        PixelDib src(4, 2, bits);
        src.SetEntry(0, 0, 0, 0);
        src.SetEntry(1, 255, 255, 255);
        // Both rows are alike, so halving the height leaves the horizontal weights to decide the
        // result.
        for (int x = 0; x < 4; ++x)
            src.SetIndex(x, 0, x < 2 ? 1 : 0), src.SetIndex(x, 1, x < 2 ? 1 : 0);
        PixelDib out(ResampleDib(src, 2, 1));
        ASSERT_NE(out.dib, nullptr) << bits;
        EXPECT_EQ(out.Header().biBitCount, 24);
        EXPECT_EQ(out.Header().biHeight, 1);
        EXPECT_EQ(out.Header().biSizeImage, DibStride(2, 24));
        // 3/7 + 3/7 of white on the left, 1/7 on the right.
        EXPECT_NEAR(GetRValue(out.Rgb(0, 0)), 218, 2) << bits;
        // 255 / 7 is 36.4, and the slack of 2 covers the levels lost to truncation.
        EXPECT_NEAR(GetRValue(out.Rgb(1, 0)), 36, 2) << bits;
    }
}

// Growing either side alone is enough for a refusal. A size of 0 is refused as well, whereas
// ResizeDib takes it as "keep this side".
TEST(PixelResample, Refusals)
{
    PixelDib src(4, 4, 24);
    PixelDib sixteen(4, 4, 16);
    EXPECT_EQ(ResampleDib(nullptr, 1, 1), nullptr);
    EXPECT_EQ(ResampleDib(src, 5, 4), nullptr);
    EXPECT_EQ(ResampleDib(src, 4, 5), nullptr);
    EXPECT_EQ(ResampleDib(src, 0, 4), nullptr);
    EXPECT_EQ(ResampleDib(sixteen, 2, 2), nullptr);
}

namespace {
struct Ppm {
    int width = 0, height = 0;
    std::vector<BYTE> rgb;
};
// A wrong magic or a short read leaves both sizes at 0, so the callers' check on the width catches
// a missing or damaged file.
Ppm ReadPpm(const std::string& path)
{
    Ppm p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. If it stayed in the
    // stream, every sample would move by one byte.
    in.get();
    p.rgb.resize(size_t(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    if (magic != "P6" || !in)
        p.width = p.height = 0;
    return p;
}
}  // namespace

// The photograph is ImageMagick's built-in rose, enlarged so that the reductions have room; Pillow
// reduces it with its bilinear (triangle) filter.
TEST(PixelResample, AgreesWithPillowOnAPhotograph)
{
    // The process id keeps test runs that go on at the same time out of each other's directory.
    std::string dir = std::filesystem::temp_directory_path() / ("pixel-resample-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string script = dir + "/ref.py";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the command below runs it.
    std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                             "im = Image.open(sys.argv[1] + '/photo.ppm').convert('RGB')\n"
                             "for w, h in [(350, 230), (333, 250), (101, 77), (700, 100), (31, 460)]:\n"
                             "    im.resize((w, h), Image.BILINEAR).save(sys.argv[1] + '/%dx%d.ppm' % (w, h))\n";
    std::string make = "convert rose: -filter Catrom -resize 700x460! " + dir + "/photo.ppm && " +
                       std::string(MELVAR_PYTHON) + " " + script + " " + dir;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    Ppm photo = ReadPpm(dir + "/photo.ppm");
    ASSERT_EQ(photo.width, 700);
    PixelDib src(photo.width, photo.height, 24);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x) {
            const BYTE* p = &photo.rgb[(size_t(y) * photo.width + x) * 3];
            // PPM stores the top row first and the DIB the bottom row first, so the rows are
            // turned over here and again when the result is read.
            src.SetRgb(x, photo.height - 1 - y, RGB(p[0], p[1], p[2]));
        }
    // The sizes must match those in the script, whose file names are built from them. 700 x 100
    // changes only the height and 31 x 460 only the width.
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{350, 230}, {333, 250}, {101, 77}, {700, 100}, {31, 460}}) {
        Ppm want = ReadPpm(dir + "/" + std::to_string(w) + "x" + std::to_string(h) + ".ppm");
        ASSERT_EQ(want.width, w);
        PixelDib out(ResampleDib(src, w, h));
        ASSERT_NE(out.dib, nullptr);
        int64_t close = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF got = out.Rgb(x, h - 1 - y);
                const BYTE* p = &want.rgb[(size_t(y) * w + x) * 3];
                // A pixel counts as close only if all three channels are within 2 levels; 99 in
                // 100 must be.
                close += std::abs(GetRValue(got) - p[0]) <= 2 && std::abs(GetGValue(got) - p[1]) <= 2 &&
                         std::abs(GetBValue(got) - p[2]) <= 2;
            }
        EXPECT_GE(double(close) / (double(w) * h), 0.99) << w << "x" << h;
    }
    std::filesystem::remove_all(dir);
}
