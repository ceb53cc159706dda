// The box filter at scales that do not divide the picture evenly: every destination pixel is the
// average of the source pixels of its box (box k of an axis ends at trunc((k - 0.5) x step) + 1,
// the next one starts after it, both kept inside the picture), for 24-bit and 32-bit rows and a
// start inside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/PictureDrawing.h"
#include "imaging/dib/PackedDib.h"

namespace {

std::vector<std::pair<int, int>> Boxes(int count, double step, int origin, int limit)
{
    std::vector<std::pair<int, int>> out;
    int start = 0;
    for (int k = 1; k <= count; ++k) {
        const int end = static_cast<int>(std::trunc((k - 0.5) * step)) + 1;
        out.push_back({std::max(origin + start, 0), std::min(origin + end, limit - 1)});
        start = end + 1;
    }
    return out;
}

TEST(BoxFilterSums, EachPixelIsTheAverageOfItsBox)
{
    struct Case {
        int bytes, sourceX, sourceY, width, height;
        double scaleX, scaleY;
        int sh;
    };
    const int sw = 101;
    for (const Case& c : {Case{3, 0, 0, 37, 19, 0.37, 0.29, 67}, Case{4, 0, 0, 37, 19, 0.37, 0.29, 67},
                          Case{3, 13, 9, 20, 11, 0.23, 0.61, 67}, Case{3, 0, 0, 70, 40, 0.7, 0.6, 67},
                          // Boxes of more than 257 rows.
                          Case{3, 0, 0, 30, 2, 0.3, 0.0034, 600}, Case{4, 0, 0, 30, 2, 0.3, 0.0034, 600}}) {
        const int sh = c.sh;
        const uint64_t stride = DibStride(sw, c.bytes * 8);
        std::vector<BYTE> source(stride * sh);
        for (int r = 0; r < sh; ++r)
            for (int x = 0; x < sw; ++x)
                for (int ch = 0; ch < c.bytes; ++ch)
                    source[r * stride + x * c.bytes + ch] = static_cast<BYTE>(x * 13 + r * 7 + ch * 91 + x * r);
        const uint64_t outStride = DibStride(c.width, 24);
        std::vector<BYTE> out(outStride * c.height, 0xEE);
        SetBoxFilterScales(c.scaleX, c.scaleY);
        ASSERT_EQ(ShrinkBoxFilter(source.data(), c.sourceX, c.sourceY, sw, sh, out.data(), c.width, c.height, c.bytes), 1);
        const auto columns = Boxes(c.width, 1.0 / c.scaleX, c.sourceX, sw);
        const auto rows = Boxes(c.height, 1.0 / c.scaleY, c.sourceY, sh);
        for (int j = 0; j < c.height; ++j)
            for (int k = 0; k < c.width; ++k) {
                const auto [ra, rb] = rows[j];
                const auto [ca, cb] = columns[k];
                const BYTE* got = out.data() + (c.height - 1 - j) * outStride + 3 * k;
                if (ra > rb || ca > cb) {
                    EXPECT_EQ(got[0], 0xEE) << "an empty box leaves its pixel";
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch) {
                    unsigned sum = 0, n = 0;
                    for (int r = ra; r <= rb; ++r)
                        for (int x = ca; x <= cb; ++x, ++n)
                            sum += source[(sh - 1 - r) * stride + x * c.bytes + ch];
                    ASSERT_EQ(got[ch], sum / n) << c.bytes << " bytes " << k << "," << j << " channel " << ch;
                }
            }
    }
}

}  // namespace
