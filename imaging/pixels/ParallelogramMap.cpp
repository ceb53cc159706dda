/*
 * Draws a 1- or 24-bit picture into a parallelogram on a background colour. It works backwards:
 * for each destination pixel it solves for the source pixel, so the shape gets no holes, and it
 * copies that pixel without blending.
 */
#include "imaging/pixels/ParallelogramMap.h"

#include <algorithm>

#include "imaging/pixels/DibAccess.h"

namespace {
// a * b / c rounded to the nearest, halves away from zero, without overflow for any 32-bit
// picture size and coordinate.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c)
{
    __int128 product = __int128(a) * b;
    bool negative = (product < 0) != (c < 0);
    __int128 pa = product < 0 ? -product : product, pc = c < 0 ? -__int128(c) : __int128(c);
    // Adding half the divisor to the magnitudes rounds 7 / 2 to 4 and -7 / 2 to -4. c must not be
    // 0.
    __int128 q = (pa + pc / 2) / pc;
    if (q > INT64_MAX)
        q = INT64_MAX;
    return negative ? -int64_t(q) : int64_t(q);
}
}  // namespace

BOOL MapDibToParallelogram(const BYTE* source, BYTE* destination, const POINT* corners, COLORREF background)
{
    DibAccess s, d;
    if (!corners || !OpenDib(source, s) || !OpenDib(destination, d))
        return 0;
    if ((s.bits != 1 && s.bits != 24) || d.bits != s.bits)
        return 0;
    if (s.bits == 1) {
        int grey = (30 * GetRValue(background) + 59 * GetGValue(background) + 11 * GetBValue(background)) / 100;
        std::fill(d.rows, d.rows + d.stride * uint64_t(d.height), BYTE(grey < 51 ? 0 : 0xFF));
    } else {
        for (int64_t y = 0; y < d.height; ++y) {
            BYTE* p = d.Row(y);
            for (int64_t x = 0; x < d.width; ++x, p += 3) {
                p[0] = GetBValue(background);
                p[1] = GetGValue(background);
                p[2] = GetRValue(background);
            }
        }
    }
    // With y counted upwards like the stored rows, (A, B) is the edge from corner 0 to 1 and (E,
    // C) the edge from corner 3 to 0.
    int64_t A = int64_t(corners[1].x) - corners[0].x, B = int64_t(corners[0].y) - corners[1].y;
    int64_t C = int64_t(corners[2].y) - corners[1].y, E = int64_t(corners[0].x) - corners[3].x;
    int64_t det = C * A - E * B;
    // No area to map; the background has already been painted.
    if (det == 0)
        return 0;
    // Moves the bounding box of the shape to the destination's origin, so only the corners'
    // relative positions matter.
    int64_t ox = std::min<int64_t>(A, 0) + std::min<int64_t>(E, 0);
    int64_t oy = std::min<int64_t>(B, 0) + std::min<int64_t>(C, 0);
    for (int64_t y = 0; y < d.height; ++y) {
        BYTE* dst = d.Row(y);
        int64_t nu = ox * C - (y + oy) * E;
        int64_t nv = (y + oy) * A - ox * B;
        for (int64_t x = 0; x < d.width; ++x, nu += C, nv -= B) {
            // For A = 100, C = 50, B = E = 0 and a source 200 wide, x = 10 gives 500 * 200 / 5000
            // = 20.
            int64_t u = MulDiv64(nu, s.width, det), v = MulDiv64(nv, s.height, det);
            if (u < 0 || u >= s.width || v < 0 || v >= s.height)
                continue;
            const BYTE* src = s.Row(v);
            if (s.bits == 24) {
                const BYTE* p = src + 3 * u;
                BYTE* q = dst + 3 * x;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            } else {
                // The background may be white or black, so the bit is both set and cleared
                // explicitly.
                BYTE bit = BYTE(0x80 >> (x & 7));
                if (src[u >> 3] & (0x80 >> (u & 7)))
                    dst[x >> 3] = BYTE(dst[x >> 3] | bit);
                else
                    dst[x >> 3] = BYTE(dst[x >> 3] & ~bit);
            }
        }
    }
    return 1;
}
