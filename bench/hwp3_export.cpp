// Exporting a 200-page document as an HWP 3.0 file (loading its native file and writing the
// HWP file), against writing the same text as a plain UTF-16 file in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/MixedText.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/HwpNativeFile.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "platform/base/CString.h"

namespace {

// Builds a document of 200 pages with 40 lines each in memory, saves it once as a native file, and
// times turning that file into an HWP file. The same characters are gathered in a string while the
// document is built, and the peer writes that string to disk. Both benchmarks take their input
// from the one fixture that Shared() creates on first use.
constexpr int kPages = 200;
constexpr int kLinesPerPage = 40;
constexpr size_t kLineLength = 60;

// Owns the temporary folder with every file the benchmarks read or write; the destructor removes
// it with its contents when the process ends.
struct Fixture {
    std::filesystem::path folder;
    CString native;
    CString target;
    std::u16string text;  // every line, each ending in a line feed
    long long nativeBytes = 0;

    Fixture()
    {
        // The process id in the name keeps two runs at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("bench_hwp3_export_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        native = CString::FromUtf8((folder / "doc.mlv").string());
        target = CString::FromUtf8((folder / "doc.hwp").string());
        KVContents body;
        KVTextAtt bold;
        bold.SetDefault();
        bold.shape = text_shape::kBold;
        // Nodes carry an index into the body's attribute table, not the attribute itself, so bold
        // must be in the table before any line uses it.
        const WORD boldAtt = static_cast<WORD>(body.m_textAtts->FindOrAdd(bold));
        for (int p = 0; p < kPages; ++p) {
            auto* page = new KVPage(body.m_bodyPages.get());
            body.m_bodyPages->InsertPage(body.m_bodyPages->GetSize(), page);
            page->CreateColumnFrames();
            KVLineList* lines = page->GetFirstFrame()->GetLineList();
            for (int l = 0; l < kLinesPerPage; ++l) {
                const std::u16string words = MixedParagraph(p * kLinesPerPage + l, kLineLength);
                auto* line = new KVLine;
                line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
                line->m_height = 240;
                // The first eight characters are bold and the rest use entry 0, so the attribute
                // changes inside a line longer than eight characters as well as between lines.
                for (size_t i = 0; i < words.size(); ++i)
                    line->EnsureNodes().Add(KVCharNode{0, 0, i < 8 ? boldAtt : WORD(0), words[i]});
                line->EnsureNodes().Add(KVCharNode{0, 0, 0, 10});
                lines->AddTail(line);
                text += words;
                text += u'\n';
            }
        }
        // The body lives only as long as this constructor; from here on the export has just the
        // file to work from.
        WriteNativeFile(body, native);
        nativeBytes = static_cast<long long>(std::filesystem::file_size(folder / "doc.mlv"));
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_ExportHwp3(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // A new writer for each round, so its construction is timed and no writer is used twice.
        KVHwp3Writer writer;
        benchmark::DoNotOptimize(writer.Export(f.native, f.target));
    }
    state.counters["pages"] = kPages;
    // Read after the loop, because the file exists only once an export has run.
    state.counters["hwp_bytes"] = static_cast<double>(std::filesystem::file_size(f.folder / "doc.hwp"));
    state.counters["native_bytes"] = static_cast<double>(f.nativeBytes);
}
BENCHMARK(BM_ExportHwp3)->Unit(benchmark::kMillisecond);

// The peer: the same text written as a plain UTF-16 file.
void BM_WritePlainUtf16(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string path = (f.folder / "doc.txt").string();
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // The byte order mark is written from memory like the text after it, so both have the
        // machine's own byte order.
        const char16_t bom = 0xFEFF;
        std::fwrite(&bom, 2, 1, out);
        std::fwrite(f.text.data(), 2, f.text.size(), out);
        std::fclose(out);
    }
    // Two bytes for each unit, with one more unit for the byte order mark: 1000 units of text make
    // 2002 bytes.
    state.counters["bytes"] = static_cast<double>(2 * (f.text.size() + 1));
}
BENCHMARK(BM_WritePlainUtf16)->Unit(benchmark::kMillisecond);

MELVAR_PEER(BM_ExportHwp3, BM_WritePlainUtf16);

}  // namespace
