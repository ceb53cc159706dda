// Importing a 200-page Word file written by LibreOffice, side by side with antiword's text
// extraction of the same file; and exporting the imported document as a Word file again, side
// by side with LibreOffice converting the same text from its own format to a Word file.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "docmodel/FileNameServices.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFilter.h"
#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path dir = [] {
        // Beside the program, in the build folder: made once (LibreOffice takes seconds), kept
        // for the next run, never in the checkout the program is run from.
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        auto d = (ec ? std::filesystem::current_path() : self.parent_path()) / "bench_word_fixture3700";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

int RunQuiet(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// About 200 pages (as LibreOffice lays them out) of Latin and Korean paragraphs with some bold
// and italic runs.
std::string LongDocument()
{
    std::string html = "<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (int i = 0; i < 3700; ++i) {
        html += "<p>Paragraph " + std::to_string(i) +
                " with <b>bold</b> and <i>italic</i> words, 한글 문장과 함께 이어지는 글입니다, "
                "and some more Latin text so that the line wraps once or twice on the page.</p>\n";
    }
    return html + "</body></html>\n";
}

const std::string& WordFile()
{
    static const std::string path = [] {
        const auto doc = Folder() / "long.doc";
        if (!std::filesystem::exists(doc)) {
            std::ofstream(Folder() / "long.html") << LongDocument();
            RunQuiet("cd '" + Folder().string() + "' && soffice --headless -env:UserInstallation=file://" +
                     (Folder() / "profile").string() + " --convert-to 'doc:MS Word 97' long.html");
        }
        return std::filesystem::exists(doc) ? doc.string() : std::string();
    }();
    return path;
}

void ImportWordFile(benchmark::State& state)
{
    if (WordFile().empty()) {
        state.SkipWithError("LibreOffice could not write the Word file");
        return;
    }
    const CString source = CString::FromUtf8(WordFile());
    int pages = 0;
    for (auto _ : state) {
        // As the program imports: into a new temporary file, deleted once its document closes.
        // Written over the file the last run wrote a few milliseconds before, the import would
        // also pay for freeing that file's blocks, which a file system mounted with discard
        // does at once (about a millisecond a run on the machines this was measured on).
        CString native;
        if (!MakeTempFileName(native)) {
            state.SkipWithError("no temporary file");
            break;
        }
        {
            KVWordFilter filter;
            if (!filter.Import(source, native))
                state.SkipWithError("import failed");
            pages = filter.GetConverter() ? filter.GetConverter()->GetBodyPageCount() : 0;
        }
        state.PauseTiming();
        DeleteFile(native);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(ImportWordFile)->Unit(benchmark::kMillisecond);

void AntiwordText(benchmark::State& state)
{
    if (WordFile().empty()) {
        state.SkipWithError("LibreOffice could not write the Word file");
        return;
    }
    for (auto _ : state) {
        if (RunQuiet("antiword '" + WordFile() + "'") != 0)
            state.SkipWithError("antiword failed");
    }
}
BENCHMARK(AntiwordText)->Unit(benchmark::kMillisecond);

// The imported document as a native file, and the same text in LibreOffice's own format.
const std::string& NativeFile()
{
    static const std::string path = [] {
        const auto native = Folder() / "imported.mlv";
        if (WordFile().empty())
            return std::string();
        KVWordFilter filter;
        if (!filter.Import(CString::FromUtf8(WordFile()), CString::FromUtf8(native.string())))
            return std::string();
        return native.string();
    }();
    return path;
}

const std::string& OdtFile()
{
    static const std::string path = [] {
        const auto odt = Folder() / "long.odt";
        if (!std::filesystem::exists(odt) && !WordFile().empty())
            RunQuiet("cd '" + Folder().string() + "' && soffice --headless -env:UserInstallation=file://" +
                     (Folder() / "profile").string() + " --convert-to odt long.html");
        return std::filesystem::exists(odt) ? odt.string() : std::string();
    }();
    return path;
}

void ExportWordFile(benchmark::State& state)
{
    if (NativeFile().empty()) {
        state.SkipWithError("no imported document to export");
        return;
    }
    const CString source = CString::FromUtf8(NativeFile());
    const CString target = CString::FromUtf8((Folder() / "exported.doc").string());
    for (auto _ : state) {
        KVWordFilter filter;
        if (!filter.ExportFile(source, target))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(ExportWordFile)->Unit(benchmark::kMillisecond);

void LibreOfficeOdtToDoc(benchmark::State& state)
{
    if (OdtFile().empty()) {
        state.SkipWithError("LibreOffice could not write the .odt file");
        return;
    }
    const std::string out = (Folder() / "converted").string();
    for (auto _ : state) {
        if (RunQuiet("soffice --headless -env:UserInstallation=file://" + (Folder() / "profile").string() +
                     " --convert-to 'doc:MS Word 97' --outdir '" + out + "' '" + OdtFile() + "'") != 0)
            state.SkipWithError("LibreOffice failed");
    }
}
BENCHMARK(LibreOfficeOdtToDoc)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
MELVAR_PEER(ImportWordFile, AntiwordText);
MELVAR_PEER(ExportWordFile, LibreOfficeOdtToDoc);
