// From process start to the first painted page of a 200-page document: the word processor
// started with the document on its command line (its start-up notice answered as soon as it is
// shown, the file opened at the first paint, laid out on demand and painted), against a plain Qt
// program showing the same text's first page through QTextDocument. Each iteration starts a new
// process and times it, by the wall clock, until it reports the painted page; the processes' CPU
// time and page faults are given as counters.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/CWnd.h"
#include "tests/app/AppDocument.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
constexpr int kParagraphs = 2200;  // about 200 pages at A4

struct Files {
    fs::path folder, document, text;
    int pages = 0;

    Files()
    {
        char pattern[] = "/tmp/melvar-startup-XXXXXX";
        folder = ::mkdtemp(pattern);
        document = folder / "long.mlv";
        text = folder / "long.txt";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        EnsureUiApplication();
        pages = app_test::WriteDocument(QString::fromStdString(document.string()).toStdU16String(), kParagraphs);
        std::ofstream out(text, std::ios::binary);
        for (int n = 0; n < kParagraphs; ++n)
            out << QString::fromStdU16String(app_test::Paragraph(n, u"layout")).toStdString() << '\n';
    }
    ~Files() { fs::remove_all(folder); }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

struct Run {
    bool painted = false;
    double seconds = 0;
    double cpuSeconds = 0;
    double pageFaults = 0;  // every first touch of a page of memory, a file's or the heap's
};

// Starts program with the file in a fresh runtime and settings folder, reads its standard output
// until "painted", then waits for its end.
Run StartAndTime(const char* program, const fs::path& file, int iteration)
{
    const fs::path home = TheFiles().folder / ("run-" + std::to_string(iteration));
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("MELVAR_CONFIG_DIR=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    env.push_back("MELVAR_CONFIG_DIR=" + (home / "config").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programArg = program, fileArg = file.string();
    char* argv[] = {programArg.data(), fileArg.data(), nullptr};

    Run run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::string said;
    char buffer[64];
    for (ssize_t n; said.find("painted\n") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.painted = said.find("painted\n") != std::string::npos;
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.pageFaults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    fs::remove_all(home);
    return run;
}

void TimeStarts(benchmark::State& state, const char* program, const fs::path& file)
{
    double cpu = 0, faults = 0;
    int runs = 0;
    for (auto _ : state) {
        const Run run = StartAndTime(program, file, runs);
        if (!run.painted) {
            state.SkipWithError("the process ended without painting its first page");
            break;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuSeconds;
        faults += run.pageFaults;
        ++runs;
    }
    if (runs) {
        state.counters["cpu_ms"] = cpu * 1000 / runs;
        // A page fault costs 15-18 us on the virtual machines this runs on, so the memory a start
        // touches is a large part of its time.
        state.counters["page_faults"] = faults / runs;
    }
    state.counters["pages"] = TheFiles().pages;
}

void BM_ProgramStartToFirstPaintedPage200Pages(benchmark::State& state)
{
    TimeStarts(state, MELVAR_STARTUP_PROGRAM, TheFiles().document);
}
BENCHMARK(BM_ProgramStartToFirstPaintedPage200Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QtTextViewerStartToFirstPaintedPage200Pages(benchmark::State& state)
{
    TimeStarts(state, MELVAR_STARTUP_PEER, TheFiles().text);
}
BENCHMARK(BM_QtTextViewerStartToFirstPaintedPage200Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

MELVAR_PEER(BM_ProgramStartToFirstPaintedPage200Pages, BM_QtTextViewerStartToFirstPaintedPage200Pages);

}  // namespace
