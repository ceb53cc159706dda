// The document-to-text converter on a generated 200-page document, beside antiword converting
// a Word 97 file of the same text (tests/fixtures/mlv2txt/bench-200-pages.doc.gz, made once with
// LibreOffice) in the same run. Both are measured as whole conversions of a file into text: the
// converter by one call, antiword as the program it is (its start-up included).
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mlv2txt/KVOutputLine.h"
#include "platform/base/CString.h"
#include "tests/mlv2txt/MlvBuilder.h"

// Times the conversion of one 200-page text two ways: ConvertFile called in this process, and
// antiword spawned as a child and waited for. Both benchmarks take their input from one Files
// object, built on first use, which writes the generated document and unpacks the Word fixture
// beside it. Building happens before the timed loops, so neither figure includes it. A conversion
// that fails ends its benchmark with an error instead of a time.
extern char** environ;

namespace {

// 200 pages of 25 paragraphs make 5000 paragraphs. The Word fixture holds the same text
// ready-made, so changing either number here alone leaves the two converters with different
// amounts of work.
constexpr int kPages = 200;
constexpr int kParagraphs = 25;

// The same text as make_word_fixture.py writes into the Word file.
std::u16string BenchParagraph(int page, int index)
{
    // Page and paragraph are counted from 0 but printed from 1. The closing number runs through
    // the whole document: page 199, index 24 gives 199 * 25 + 24 = 4999, so no two paragraphs are
    // alike.
    std::string s = "제" + std::to_string(page + 1) + "쪽 " + std::to_string(index + 1) +
                    "번째 문단: 도래채별 가나다라마바사아자차카타파하 Melvar Adept text " +
                    std::to_string(page * kParagraphs + index) + ".";
    return CString::FromUtf8(s).Str();
}

struct Files {
    std::string dir, document, output, word;
    // wordBytes stays 0 when the fixture cannot be opened; BM_Antiword200Pages takes that as its
    // sign to skip.
    size_t documentBytes = 0, wordBytes = 0;
    Files()
    {
        char pattern[] = "/tmp/mlv2txt-bench-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        document = dir + "/bench.mlv";
        output = dir + "/bench.txt";
        word = dir + "/bench.doc";
        std::vector<std::vector<std::u16string>> pages(kPages);
        for (int p = 0; p < kPages; ++p)
            for (int i = 0; i < kParagraphs; ++i)
                pages[p].push_back(BenchParagraph(p, i));
        mlvtest::Bytes file = mlvtest::TextDocument(pages).File();
        documentBytes = file.size();
        mlvtest::WriteFile(document, file);

        const std::string gz = MELVAR_FIXTURES "/mlv2txt/bench-200-pages.doc.gz";
        if (gzFile in = gzopen(gz.c_str(), "rb")) {
            mlvtest::Bytes doc;
            char buf[65536];
            int n;
            // gzread returns 0 at the end and a negative number on error, so n must be signed for
            // both to stop the loop.
            while ((n = gzread(in, buf, sizeof buf)) > 0)
                doc.insert(doc.end(), buf, buf + n);
            gzclose(in);
            wordBytes = doc.size();
            mlvtest::WriteFile(word, doc);
        }
    }
    ~Files()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Files& TheFiles()
{
    // Google Benchmark may call a benchmark function several times to settle its iteration count;
    // the static keeps the files from being made again each time.
    static Files files;
    return files;
}

void BM_Mlv2txt200Pages(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        int r = ConvertFile(f.document.c_str(), f.output.c_str());
        if (r != 1) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    state.counters["input_bytes"] = static_cast<double>(f.documentBytes);
    state.counters["output_bytes"] =
        static_cast<double>(std::filesystem::file_size(f.output));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.documentBytes);
}
BENCHMARK(BM_Mlv2txt200Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

// antiword -w 0 -m UTF-8.txt FILE > output, as a process of its own.
int RunAntiword(const std::string& word, const std::string& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before antiword starts: the text on descriptor 1 goes to a
    // file emptied for each run, and messages on descriptor 2 are dropped.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("antiword"), const_cast<char*>("-w"), const_cast<char*>("0"),
                    const_cast<char*>("-m"), const_cast<char*>("UTF-8.txt"),
                    const_cast<char*>(word.c_str()), nullptr};
    pid_t pid;
    // posix_spawnp searches PATH and returns an error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, "antiword", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and counts as -1, a failure like any non-zero
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Antiword200Pages(benchmark::State& state)
{
    Files& f = TheFiles();
    if (!f.wordBytes) {
        state.SkipWithError("the Word fixture could not be read");
        return;
    }
    std::string output = f.dir + "/antiword.txt";
    for (auto _ : state) {
        if (RunAntiword(f.word, output) != 0) {
            state.SkipWithError("antiword is not installed or failed");
            break;
        }
    }
    state.counters["input_bytes"] = static_cast<double>(f.wordBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.wordBytes);
}
// The work is done in a child process, whose CPU time this process's clock would miss, so wall
// time is measured; the converter uses the same clock.
BENCHMARK(BM_Antiword200Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

MELVAR_PEER(BM_Mlv2txt200Pages, BM_Antiword200Pages);

}  // namespace
