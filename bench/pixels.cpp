// Reducing a 2000 x 1500 photo-like picture to 640 x 480 with the filtered reduction, the fast
// resize and the colour reduction, beside Pillow's bilinear (triangle) resize of the same pixels
// in the same run. Pillow's figure is the resize alone, timed inside the Python process, so its
// start-up and the file reading are not counted.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/pixels/ColorReduction.h"
#include "imaging/pixels/ResampleDib.h"
#include "imaging/pixels/ResizeDib.h"

namespace {
constexpr int kWidth = 2000, kHeight = 1500, kToWidth = 640, kToHeight = 480;
// Debian's python, whose PIL module is the peer.
constexpr const char* kPython = "/usr/bin/python3";

// Smooth shading, edges and a little noise; rows stored bottom first.
struct Photo {
    PackedDib dib = nullptr;
    std::string ppm;
    Photo()
    {
        dib = Create24BitDib(kWidth, kHeight);
        BYTE* rows = DibRows(dib);
        uint64_t stride = DibStride(kWidth, 24);
        ppm = (std::filesystem::temp_directory_path() / ("pixels-bench-" + std::to_string(::getpid()) + ".ppm")).string();
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                int noise = int((seed >> 16) & 15) - 8;
                int r = (x * 255 / kWidth + noise) & 255;
                int g = ((y * 255 / kHeight) + ((x / 50 + y / 50) % 2) * 60 + noise) & 255;
                int b = (((x - 1000) * (x - 1000) + (y - 750) * (y - 750)) / 4000 + noise) & 255;
                BYTE* p = rows + uint64_t(kHeight - 1 - y) * stride + 3 * uint64_t(x);
                p[0] = BYTE(b);
                p[1] = BYTE(g);
                p[2] = BYTE(r);
                out.put(char(r)).put(char(g)).put(char(b));
            }
    }
    ~Photo()
    {
        LocalFree(dib);
        std::error_code ignored;
        std::filesystem::remove(ppm, ignored);
    }
};

Photo& ThePhoto()
{
    static Photo photo;
    return photo;
}

void BM_ResampleDib(benchmark::State& state)
{
    PackedDib src = ThePhoto().dib;
    for (auto _ : state) {
        PackedDib out = ResampleDib(src, kToWidth, kToHeight);
        benchmark::DoNotOptimize(out);
        LocalFree(out);
    }
}
BENCHMARK(BM_ResampleDib)->Unit(benchmark::kMillisecond);

void BM_ResizeDibSmooth(benchmark::State& state)
{
    PackedDib src = ThePhoto().dib;
    for (auto _ : state) {
        PackedDib out = ResizeDib(src, kToWidth, kToHeight, kResizeSmooth);
        benchmark::DoNotOptimize(out);
        LocalFree(out);
    }
}
BENCHMARK(BM_ResizeDibSmooth)->Unit(benchmark::kMillisecond);

void BM_ReduceTo256ColoursDiffused(benchmark::State& state)
{
    PackedDib src = ThePhoto().dib;
    for (auto _ : state) {
        PackedDib out = ReduceDibColors(src, 256, 0x12);
        benchmark::DoNotOptimize(out);
        LocalFree(out);
    }
}
BENCHMARK(BM_ReduceTo256ColoursDiffused)->Unit(benchmark::kMillisecond);

// One Python process per iteration; it reports the seconds of the resize itself.
void BM_PillowBilinear(benchmark::State& state)
{
    const std::string& ppm = ThePhoto().ppm;
    std::string command = std::string(kPython) +
                          " -c \"import sys, time; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                          "t = time.perf_counter(); im.resize((640, 480), Image.BILINEAR, reducing_gap=None); "
                          "print(time.perf_counter() - t)\" " +
                          ppm;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0;
        if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("Pillow did not run");
            return;
        }
        pclose(pipe);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PillowBilinear)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
MELVAR_PEER(BM_ResampleDib, BM_PillowBilinear);
MELVAR_PEER(BM_ResizeDibSmooth, BM_PillowBilinear);
MELVAR_PEER(BM_ReduceTo256ColoursDiffused, BM_PillowBilinear);

}  // namespace
