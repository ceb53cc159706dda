// A plain copy of a 24-bit or 32-bit DIB reads its rows a span at a time; what it paints is what
// the pixel-by-pixel transfer paints: the same picture stretched from a memory DC that holds it.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {
constexpr int kWidth = 37, kHeight = 23;

// A top-down picture whose every pixel differs from its neighbours.
std::vector<BYTE> MakeDib(int bits)
{
    const int64_t stride = DibRowBytes(kWidth, bits);
    std::vector<BYTE> bytes(40 + stride * kHeight);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = kWidth;
    hdr.biHeight = -kHeight;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bits);
    std::memcpy(bytes.data(), &hdr, 40);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = bytes.data() + 40 + y * stride + x * (bits / 8);
            p[0] = static_cast<BYTE>(x * 7 + y);
            p[1] = static_cast<BYTE>(y * 11 + x * 3);
            p[2] = static_cast<BYTE>(x * y + 5);
            if (bits == 32)
                p[3] = static_cast<BYTE>(x + y);  // not a colour: ignored
        }
    return bytes;
}

TEST(StretchDibSpan, APlainCopyPaintsWhatThePixelTransferPaints)
{
    struct Case {
        int x, y, w, h, xs, ys, ws, hs;
    };
    for (int bits : {24, 32})
        for (const Case& c : {
                 Case{1, 2, kWidth, kHeight, 0, 0, kWidth, kHeight},   // one to one
                 Case{-5, -3, 80, 50, 3, 2, 30, 20},                   // enlarged, cut by the canvas
                 Case{60, 40, -50, -30, 0, 0, kWidth, kHeight},        // mirrored both ways
                 Case{0, 0, 11, 7, 5, 4, 30, 18},                      // shrunk
                 Case{10, 5, 30, 20, 36, 22, 1, 1},                    // one pixel over many
                 Case{0, 0, 40, 30, 30, 15, 20, 20},                   // source beyond the picture
             }) {
            const std::vector<BYTE> dib = MakeDib(bits);
            const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
            Canvas source(kWidth, kHeight);
            ASSERT_EQ(SetDIBitsToDevice(source.dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, dib.data() + 40, info,
                                        DIB_RGB_COLORS),
                      kHeight);
            Canvas viaDC(64, 48, RGB(1, 2, 3)), direct(64, 48, RGB(1, 2, 3));
            StretchBlt(viaDC.dc, c.x, c.y, c.w, c.h, source.dc, c.xs, c.ys, c.ws, c.hs, SRCCOPY);
            StretchDIBits(direct.dc, c.x, c.y, c.w, c.h, c.xs, c.ys, c.ws, c.hs, dib.data() + 40, info,
                          DIB_RGB_COLORS, SRCCOPY);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(direct.At(x, y), viaDC.At(x, y))
                        << bits << " bits, case " << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << ","
                        << y;
        }
}

}  // namespace
