/*
 * Resizes a packed DIB by stepping through the source with integer quotients and remainders.
 * ResizeDib checks the sizes, copies everything that precedes the rows, and builds one horizontal
 * plan that ScaleRow applies to row after row, while its own loops divide the height in a similar
 * way. Rows keep their stored order throughout. The new block must start zeroed, because ScaleRow
 * ORs 4-bit pixels into place.
 */
#include "imaging/pixels/ResizeDib.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/pixels/DibAccess.h"

// Spreads the remainder of the division over the steps, so that they differ by at most one. Both
// sizes must be positive, since each may be the divisor.
ResizePlan BuildResizePlan(int64_t d, int64_t w)
{
    ResizePlan plan;
    plan.sourceWidth = d;
    plan.destinationWidth = w;
    plan.enlarging = d < w;
    if (plan.enlarging) {
        int64_t q = w / d, r = w % d, acc = 0, total = 0;
        plan.steps.resize(size_t(d));
        for (int64_t i = 0; i < d; ++i) {
            acc += r;
            int64_t n = q;
            // An exact acc == d does not carry, so with a remainder the total falls one short and
            // the last step makes it up. For d = 3 and w = 8 the quotient and remainder are both
            // 2; the loop yields 2, 3, 2 and the correction turns that into 2, 3, 3.
            if (acc > d) {
                ++n;
                acc -= d;
            }
            plan.steps[size_t(i)] = uint32_t(n);
            total += n;
        }
        plan.steps.back() = uint32_t(int64_t(plan.steps.back()) + (w - total));
    } else {
        // The steps add up to at most d, so reading stays inside the source row. For d = 8 and w =
        // 3 they are 2, 3, 2, and the destination pixels start at source columns 0, 2 and 5.
        int64_t q = d / w, r = d % w, acc = 0;
        plan.steps.resize(size_t(w));
        for (int64_t i = 0; i < w; ++i) {
            acc += r;
            int64_t n = q;
            if (acc > w) {
                ++n;
                acc -= w;
            }
            plan.steps[size_t(i)] = uint32_t(n);
        }
    }
    return plan;
}

namespace {
// The even pixel of a pair sits in the high half of the byte: x = 4 is the upper nibble of byte 2,
// x = 5 the lower.
inline DWORD GetNibble(const BYTE* row, int64_t x) { return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; }
inline void OrNibble(BYTE* row, int64_t x, DWORD v)
{
    row[x >> 1] = BYTE(row[x >> 1] | ((x & 1) ? (v & 0x0F) : (v << 4)));
}

// Scales the band of m rows starting at src (stride apart) into one destination row. Palette
// pictures and enlarged 24-bit rows read only the band's first row; m is 0 when the height is
// not being reduced.
void ScaleRow(const ResizePlan& plan, int bits, bool smooth, const BYTE* src, uint64_t stride, int64_t m,
              BYTE* dst)
{
    const int64_t d = plan.sourceWidth;
    if (plan.enlarging) {
        int64_t out = 0;
        for (int64_t x = 0; x < d; ++x) {
            int64_t n = plan.steps[size_t(x)];
            if (bits == 8) {
                std::memset(dst + out, src[x], size_t(n));
            } else if (bits == 4) {
                for (int64_t k = 0; k < n; ++k)
                    OrNibble(dst, out + k, GetNibble(src, x));
            } else {
                const BYTE* a = src + 3 * x;
                // The last pixel has no right neighbour and is paired with itself, which avoids
                // reading past the row's pixels.
                const BYTE* b = x + 1 < d ? a + 3 : a;
                for (int c = 0; c < 3; ++c) {
                    // Values run in hundredths so that a slope of less than one level per pixel is
                    // not lost to integer division. The divisor n is at least 1, because an
                    // enlarging plan has a quotient of at least 1.
                    int64_t value = 100 * int64_t(a[c]);
                    int64_t step = smooth ? 100 * (int64_t(b[c]) - a[c]) / n + 50 : 0;
                    for (int64_t k = 0; k < n; ++k, value += step)
                        dst[3 * (out + k) + c] = BYTE(ClampByte(int(value / 100)));
                }
            }
            out += n;
        }
        return;
    }
    int64_t at = 0;
    for (int64_t i = 0; i < plan.destinationWidth; ++i) {
        int64_t s = plan.steps[size_t(i)];
        if (bits == 8) {
            dst[i] = src[at];
        } else if (bits == 4) {
            // ORing leaves the other nibble of the byte intact, but relies on this one still being
            // zero.
            OrNibble(dst, i, GetNibble(src, at));
        } else if (smooth && m > 0 && s > 0) {
            // Averages a box s pixels wide and m rows high: with s = 2 and m = 3, six pixels are
            // summed per channel and divided by 6. The mean cannot exceed 255, so it fits the
            // byte.
            uint64_t sum[3] = {0, 0, 0};
            for (int64_t row = 0; row < m; ++row) {
                const BYTE* p = src + uint64_t(row) * stride + 3 * at;
                for (int64_t k = 0; k < s; ++k, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            uint64_t count = uint64_t(s) * uint64_t(m);
            for (int c = 0; c < 3; ++c)
                dst[3 * i + c] = BYTE(sum[c] / count);
        } else {
            std::memcpy(dst + 3 * i, src + 3 * at, 3);
        }
        at += s;
    }
}
}  // namespace

PackedDib ResizeDib(const BYTE* dib, LONG width, LONG height, int options)
{
    DibAccess s;
    if (!OpenDib(dib, s))
        return nullptr;
    int64_t w = width ? width : s.width, h = height ? height : s.height;
    if (w <= 0 || h <= 0)
        return nullptr;
    // A copy at unchanged size takes whatever bit count OpenDib accepts, because the rows are
    // copied whole; the scaling code handles just 4, 8 and 24 bits.
    bool same = w == s.width && h == s.height;
    if (!same && s.bits != 4 && s.bits != 8 && s.bits != 24)
        return nullptr;
    if (uint64_t(w) * uint64_t(h) > GetMaxDibPixels())
        return nullptr;
    uint64_t stride = DibStride(w, s.bits);
    // The bytes before the rows hold the header and any masks and colour table, so one copy
    // carries them over before the size fields are rewritten.
    size_t head = size_t(s.rows - s.block);
    uint64_t total = head + stride * uint64_t(h) + 16;
    BYTE* out = static_cast<BYTE*>(LocalAlloc(LPTR, size_t(total)));
    if (!out)
        return nullptr;
    std::memcpy(out, s.block, head);
    DibInfoHeader hd = s.header;
    hd.biWidth = LONG(w);
    hd.biHeight = LONG(h);
    hd.biSizeImage = 0;
    hd.Store(out);
    BYTE* rows = out + head;
    if (same) {
        std::memcpy(rows, s.rows, size_t(stride * uint64_t(h)));
        return out;
    }
    try {
        ResizePlan plan = BuildResizePlan(s.width, w);
        bool smooth = (options & kResizeSmooth) != 0;
        if (h < s.height) {
            // Here a carry widens the next band. From 8 rows to 3 the bands are 2, 2 and 3 rows,
            // starting at rows 0, 2 and 4.
            int64_t q = s.height / h, r = s.height % h, acc = 0, band = q, start = 0;
            for (int64_t y = 0; y < h; ++y) {
                int64_t m = std::min(band, s.height - start);
                ScaleRow(plan, s.bits, smooth, s.Row(start), s.stride, m, rows + uint64_t(y) * stride);
                start += band;
                acc += r;
                band = q;
                if (acc >= h) {
                    ++band;
                    acc -= h;
                }
            }
        } else {
            // Unlike the horizontal plan, this carries on equality, so the repeats reach h without
            // a correction: from 3 rows to 8 they are 2, 3 and 3.
            int64_t q = h / s.height, r = h % s.height, acc = 0, out0 = 0;
            std::vector<BYTE> next;
            if (s.bits == 24 && smooth)
                next.resize(size_t(stride));
            for (int64_t y = 0; y < s.height && out0 < h; ++y) {
                BYTE* first = rows + uint64_t(out0) * stride;
                ScaleRow(plan, s.bits, smooth, s.Row(y), s.stride, 0, first);
                acc += r;
                int64_t n = q;
                if (acc >= s.height) {
                    ++n;
                    acc -= s.height;
                }
                n = std::min(n, h - out0);
                // Interpolation needs a following row and at least one row to fill in between. The
                // following row is scaled into a scratch line, since its own place in the output
                // is filled on the next turn; otherwise the scaled row is repeated.
                if (s.bits == 24 && smooth && y + 1 < s.height && n > 1) {
                    std::fill(next.begin(), next.end(), 0);
                    ScaleRow(plan, s.bits, smooth, s.Row(y + 1), s.stride, 0, next.data());
                    for (int64_t c = 0; c < w * 3; ++c) {
                        int64_t a = first[c], b = next[size_t(c)];
                        int64_t value = 100 * a, step = 100 * (b - a) / n + 50;
                        for (int64_t k = 1; k < n; ++k) {
                            value += step;
                            rows[uint64_t(out0 + k) * stride + uint64_t(c)] = BYTE(ClampByte(int(value / 100)));
                        }
                    }
                } else {
                    for (int64_t k = 1; k < n; ++k)
                        std::memcpy(rows + uint64_t(out0 + k) * stride, first, size_t(stride));
                }
                out0 += n;
            }
        }
    } catch (const std::bad_alloc&) {
        // The block is a plain pointer with no owner yet, so a failed vector allocation must free
        // it here.
        LocalFree(out);
        return nullptr;
    }
    return out;
}
