// Decoding a 2000 x 1500 JPEG, PNG and GIF with the picture loader, and the same files with
// ImageMagick's convert to raw pixels in the same run. convert runs as a process: its start-up
// is measured alone on a 1 x 1 picture, so that it can be taken out of the ratios.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/codecs/KVDibPalette.h"
#include "platform/base/CString.h"

namespace {
// Generates one picture, has cjpeg and convert turn it into the test files, and times reading them
// back. The files are made on the first call of File(), which both decoders make before their
// timed loops, so the preparation is not measured. The loader runs inside this process, while
// convert is started anew through the shell for every round.
constexpr int kWidth = 2000, kHeight = 1500;

struct BenchFiles {
    std::string dir;
    BenchFiles()
    {
        // mkdtemp writes the final name over the six X's, so this has to be a writable array. If
        // it fails, dir stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/imaging-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        // A photo-like picture: smooth shading, edges and a little noise.
        std::ofstream ppm(dir + "/src.ppm", std::ios::binary);
        ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        // A fixed seed gives the same noise, and so the same picture, in every run.
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Four bits of the seed give 0 to 15, shifted to -8 to 7.
                int noise = int((seed >> 16) & 15) - 8;
                // The mask wraps instead of clamping: at x = 0 with noise -3 the value is 253,
                // which puts bright specks in the dark edge.
                int r = (x * 255 / kWidth + noise) & 255;
                int g = ((y * 255 / kHeight) + ((x / 50 + y / 50) % 2) * 60 + noise) & 255;
                // Grows with the squared distance from the centre and wraps into rings: the corner
                // at 0, 0 gives 1562500 / 4000 = 390, stored as 134 when the noise is 0.
                int b = (((x - 1000) * (x - 1000) + (y - 750) * (y - 750)) / 4000 + noise) & 255;
                ppm.put(char(r)).put(char(g)).put(char(b));
            }
        // Closed here, not at the end of the scope, so that the whole picture is on disk before
        // the tools read it.
        ppm.close();
        Run("cjpeg -quality 85 -outfile " + dir + "/big.jpg " + dir + "/src.ppm");
        Run("/usr/bin/convert " + dir + "/src.ppm " + dir + "/big.png");
        Run("/usr/bin/convert " + dir + "/src.ppm -colors 256 " + dir + "/big.gif");
        Run("/usr/bin/convert -size 1x1 xc:white " + dir + "/tiny.png");
    }
    ~BenchFiles()
    {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
    static void Run(const std::string& command)
    {
        // A failing tool is only reported, and the other files are still made.
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    }
};

std::string File(const char* name)
{
    static BenchFiles files;
    return files.dir + "/" + name;
}

void DecodeWithLoader(benchmark::State& state, const char* name)
{
    std::u16string path = CString::FromUtf8(File(name)).Str();
    for (auto _ : state) {
        PackedDib dib = theDibPalette.LoadPictureFile(path.c_str(), nullptr, nullptr);
        if (!dib) {
            state.SkipWithError("the picture did not decode");
            return;
        }
        benchmark::DoNotOptimize(dib);
        // The caller owns the returned block. Freeing it inside the loop keeps memory from
        // growing, and its cost is part of the time.
        LocalFree(dib);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void DecodeWithConvert(benchmark::State& state, const char* name)
{
    // Raw output to /dev/null makes convert decode every pixel without the cost of encoding or
    // storing a result.
    std::string command = "/usr/bin/convert " + File(name) + " -depth 8 rgb:/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            return;
        }
    }
}
// The names must match those registered below, where the function and the capture's name are
// joined by a slash.
MELVAR_PEER_NAMED("DecodeWithLoader/jpeg", "DecodeWithConvert/jpeg");
MELVAR_PEER_NAMED("DecodeWithLoader/png", "DecodeWithConvert/png");
MELVAR_PEER_NAMED("DecodeWithLoader/gif", "DecodeWithConvert/gif");

}  // namespace

BENCHMARK_CAPTURE(DecodeWithLoader, jpeg, "big.jpg")->Unit(benchmark::kMillisecond);
// The work happens in a child process, so this process's own processor time would show almost
// nothing; the wall clock counts it.
BENCHMARK_CAPTURE(DecodeWithConvert, jpeg, "big.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeWithLoader, png, "big.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithConvert, png, "big.png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeWithLoader, gif, "big.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithConvert, gif, "big.gif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeWithConvert, startup_1x1, "tiny.png")->Unit(benchmark::kMillisecond)->UseRealTime();
