#include "imaging/pixels/ResampleDib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/pixels/DibAccess.h"

// The single-precision steps must round exactly as written, one operation at a time.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {
constexpr float kTentSupport = 1.0f;

float Tent(float x)
{
    float a = std::fabs(x);
    return a < kTentSupport ? kTentSupport - a : 0.0f;
}
}  // namespace

ContributionTable BuildContributionTable(int64_t source, int64_t destination)
{
    ContributionTable table;
    float scale = float(destination) / float(source);
    float width = 1.0f, fscale = 1.0f;
    if (scale < 1.0f) {
        width = 1.0f / scale;
        fscale = scale;
    }
    float inverse = 1.0f / scale;
    table.maxTaps = 2 * (int64_t(width) + 1);
    table.first.assign(size_t(destination), 0);
    table.count.assign(size_t(destination), 0);
    table.weights.assign(size_t(destination * table.maxTaps), 0);
    std::vector<float> w(size_t(table.maxTaps));
    for (int64_t i = 0; i < destination; ++i) {
        // Pixel centres are matched, not pixel corners: destination pixel i covers the source
        // from i / scale to (i + 1) / scale, whose centre lies half a pixel in from each end.
        float center = (float(i) + 0.5f) * inverse;
        center = center - 0.5f;
        int64_t left = int64_t(std::floor(center - width));
        if (left < 0)
            left = 0;
        int64_t right = int64_t(center + width);
        if (right > source - 1)
            right = source - 1;
        if (right - left + 1 > table.maxTaps) {
            if (left < source)
                ++left;
            else
                --right;
        }
        int64_t first = left, n = 0;
        bool seen = false;
        float sum = 0.0f;
        for (int64_t j = left; j <= right && n < table.maxTaps; ++j) {
            float value = Tent((center - float(j)) * fscale);
            if (value <= 0.0f) {
                if (!seen) {
                    first = j + 1;
                    continue;
                }
                break;
            }
            seen = true;
            float weight = value * fscale;
            w[size_t(n++)] = weight;
            sum += weight;
        }
        int32_t* out = table.weights.data() + i * table.maxTaps;
        if (!seen) {
            table.first[size_t(i)] = int32_t(left);
            table.count[size_t(i)] = 1;
            out[0] = 0;
            continue;
        }
        float normal = sum > 0.0f ? 1.0f / sum : 1.0f;
        for (int64_t k = 0; k < n; ++k) {
            float weight = sum > 0.0f ? w[size_t(k)] * normal : w[size_t(k)];
            out[k] = int32_t(weight * 65535.0f);
        }
        table.first[size_t(i)] = int32_t(first);
        table.count[size_t(i)] = int32_t(n);
    }
    return table;
}

namespace {
// Weights of one entry add up to at most 65,535, so a sum of weight x byte fits 32 bits.
inline BYTE Fixed(int32_t sum)
{
    int32_t v = sum >> 16;
    return BYTE(v > 255 ? 255 : v < 0 ? 0 : v);
}

// Reduces one row of blue, green, red triples.
void ResampleRow(const BYTE* src, BYTE* dst, const ContributionTable& t, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        const int32_t* w = t.Weights(i);
        const BYTE* p = src + 3 * int64_t(t.first[size_t(i)]);
        int32_t b = 0, g = 0, r = 0;
        for (int32_t k = 0; k < t.count[size_t(i)]; ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        dst[3 * i] = Fixed(b);
        dst[3 * i + 1] = Fixed(g);
        dst[3 * i + 2] = Fixed(r);
    }
}
}  // namespace

PackedDib ResampleDib(const BYTE* dib, LONG width, LONG height)
{
    DibAccess s;
    if (!OpenDib(dib, s) || width <= 0 || height <= 0 || width > s.width || height > s.height)
        return nullptr;
    if (s.bits != 1 && s.bits != 4 && s.bits != 8 && s.bits != 24 && s.bits != 32)
        return nullptr;
    BYTE* out = CreateDirectDib(width, LONG(s.height), 0);
    if (!out)
        return nullptr;
    try {
        // Width: every source row into the intermediate, which keeps the source height.
        ContributionTable across = BuildContributionTable(s.width, width);
        std::vector<BYTE> line(size_t(s.width) * 3);
        uint64_t stride = DibStride(width, 24);
        BYTE* rows = DibRows(out);
        for (int64_t y = 0; y < s.height; ++y) {
            const BYTE* src = s.Row(y);
            if (s.bits != 24) {
                ReadRowBgr(s, y, line.data());
                src = line.data();
            }
            ResampleRow(src, rows + uint64_t(y) * stride, across, width);
        }
        // Height, in place: destination row i draws on source rows from i on only, so writing it
        // over row i never destroys a row that a later destination row still needs.
        if (height != s.height) {
            ContributionTable down = BuildContributionTable(s.height, height);
            std::vector<int32_t> sums(size_t(width) * 3);
            for (int64_t i = 0; i < height; ++i) {
                std::fill(sums.begin(), sums.end(), 0);
                const int32_t* w = down.Weights(i);
                for (int32_t k = 0; k < down.count[size_t(i)]; ++k) {
                    const BYTE* p = rows + uint64_t(down.first[size_t(i)] + k) * stride;
                    int32_t weight = w[k];
                    int32_t* sum = sums.data();
                    for (size_t c = 0, n = sums.size(); c < n; ++c)
                        sum[c] += weight * p[c];
                }
                BYTE* dst = rows + uint64_t(i) * stride;
                for (size_t c = 0; c < sums.size(); ++c)
                    dst[c] = Fixed(sums[c]);
            }
            DibInfoHeader h = DibHeader(out);
            h.biHeight = height;
            h.biSizeImage = DWORD(stride * uint64_t(height));
            h.Store(out);
            if (void* shrunk = LocalReAlloc(out, size_t(DibInfoHeader::kSize + stride * uint64_t(height)), 0))
                out = static_cast<BYTE*>(shrunk);
        }
    } catch (const std::bad_alloc&) {
        LocalFree(out);
        return nullptr;
    }
    return out;
}
