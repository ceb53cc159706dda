// Importing a 200-page Word file written by LibreOffice, side by side with antiword's text
// extraction of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFilter.h"
#include "platform/base/CString.h"

namespace {

// Times the program's own Word import against an antiword process on one shared file. WordFile
// makes that file on first use, by writing HTML and having LibreOffice convert it, and both
// benchmarks ask for it before their timed loops, so the conversion is not measured. The files
// stay in a folder under the working directory, and later runs started there reuse them.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::current_path() / "bench_word_fixture3700";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Returns the status from std::system, where 0 means the command succeeded.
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
        // An existing long.doc is taken as it is, so after a change to LongDocument it must be
        // deleted by hand to take effect.
        if (!std::filesystem::exists(doc)) {
            // The temporary stream closes at the end of this statement, so the HTML is fully
            // written before soffice reads it.
            std::ofstream(Folder() / "long.html") << LongDocument();
            // The cd makes the output land in the folder, and the separate profile keeps the
            // conversion apart from a LibreOffice already open on the desktop.
            RunQuiet("cd '" + Folder().string() + "' && soffice --headless -env:UserInstallation=file://" +
                     (Folder() / "profile").string() + " --convert-to 'doc:MS Word 97' long.html");
        }
        // The exit status is ignored; whether the file exists decides, and an empty path tells the
        // benchmarks to skip.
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
    const CString native = CString::FromUtf8((Folder() / "native.mlv").string());
    int pages = 0;
    for (auto _ : state) {
        KVWordFilter filter;
        if (!filter.Import(source, native))
            state.SkipWithError("import failed");
        pages = filter.GetConverter() ? filter.GetConverter()->GetBodyPageCount() : 0;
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
    // The time includes starting a shell and the antiword process, while the import above runs
    // inside this one.
    for (auto _ : state) {
        if (RunQuiet("antiword '" + WordFile() + "'") != 0)
            state.SkipWithError("antiword failed");
    }
}
BENCHMARK(AntiwordText)->Unit(benchmark::kMillisecond);

} // namespace
