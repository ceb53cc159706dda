// melvar-soak: a seeded random-use run of the whole program under the sanitizers.
//
//   melvar-soak [--minutes M] [--events N] [--seed S] [--out DIR]
//                                                      runs M minutes (default 2) from seed S, or
//                                                      until N events, whichever ends first
//   melvar-soak --replay FOLDER                        replays a kept finding's event list
//                                                      (MELVAR_SOAK_KEEP=1 keeps its work folder;
//                                                      MELVAR_SOAK_CHECK_FRAMES=1 checks the frame
//                                                      numbers after every step;
//                                                      MELVAR_SOAK_CHECK_PARAGRAPHS=1 that each
//                                                      paragraph's lines agree)
//
// A run works in a child process, so that a sanitizer report, a crash or a hang leaves the
// finding behind: DIR/seed-S/ with the event list (events.txt), the report (log.txt) and what
// was found (finding.txt). A clean run removes its folder and prints its figures.
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/soak/SoakRun.h"

namespace fs = std::filesystem;

extern "C" void __sanitizer_print_stack_trace();

namespace {
// A step that computes this long is a hang. What counts is the time the main thread runs, not
// the time on the clock: a save waits for the disk to take its data, and on a machine whose disk
// is busy (a build beside the run) that wait alone can pass the limit.
constexpr int64_t kHangCpuMs = 10000;
// A step that waits this long on the clock, computing or not, hangs as well (a wait that never ends).
constexpr int64_t kHangWallMs = 120000;
pthread_t g_mainThread;

// Where the main thread hangs, written by the sanitizer's unwinder.
void PrintStack(int)
{
    __sanitizer_print_stack_trace();
}

int64_t ThreadCpuMs(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

[[noreturn]] void ReportHang(const std::string& folder, long step, const char* what, int64_t limitMs)
{
    std::ofstream(folder + "/finding.txt") << "hang: step " << step << " ran over " << limitMs / 1000 << " s" << what
                                           << "\n";
    std::fprintf(stderr, "soak: FINDING: step %ld ran over %lld s%s (a hang)\n", step,
                 static_cast<long long>(limitMs / 1000), what);
    std::fflush(stderr);
    ::pthread_kill(g_mainThread, SIGUSR2);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::_Exit(3);
}

void StartWatchdog(const std::string& folder)
{
    g_mainThread = ::pthread_self();
    clockid_t mainCpu{};
    if (::pthread_getcpuclockid(g_mainThread, &mainCpu) != 0)
        mainCpu = CLOCK_MONOTONIC;  // no thread clock: the clock's time stands for it
    std::signal(SIGUSR2, PrintStack);
    std::thread([folder, mainCpu] {
        long watched = -1;
        int64_t cpuAtStart = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            int64_t started = 0;
            const long step = soak::RunningStep(started);
            if (step < 0) {
                watched = -1;
                continue;
            }
            const int64_t cpu = ThreadCpuMs(mainCpu);
            if (step != watched) {
                watched = step;
                cpuAtStart = cpu;
            }
            if (cpu - cpuAtStart > kHangCpuMs)
                ReportHang(folder, step, " of computing", kHangCpuMs);
            if (soak::NowMs() - started > kHangWallMs)
                ReportHang(folder, step, " on the clock", kHangWallMs);
        }
    }).detach();
}

int Worker(soak::RunOptions options)
{
    StartWatchdog(options.folder);
    soak::RunFigures figures;
    const int result = soak::Run(options, figures);
    std::ofstream(options.folder + "/figures.txt") << figures.events << " events, " << figures.documents
                                                   << " documents, " << figures.checks << " checks (" << figures.undoChecks
                                                   << " of them undone to the start)\n";
    std::fprintf(stderr, "soak: %ld events, %ld documents, %ld checks (%ld undone to the start)\n", figures.events,
                 figures.documents, figures.checks, figures.undoChecks);
    return result;
}

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Tail(const std::string& text, int lines)
{
    size_t at = text.size();
    while (at > 0 && lines > 0)
        if (text[--at] == '\n')
            --lines;
    return text.substr(at);
}

// Runs the worker in a child with its output in FOLDER/log.txt; 0 when it ended clean.
int Supervise(const char* self, const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string log = (folder / "log.txt").string();
        FILE* out = std::freopen(log.c_str(), "w", stderr);
        if (out)
            ::dup2(::fileno(out), 1);
        std::vector<char*> argv{const_cast<char*>(self)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int Usage()
{
    std::fprintf(stderr, "usage: melvar-soak [--minutes M] [--events N] [--seed S] [--out DIR] | melvar-soak --replay FOLDER\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    soak::RunOptions options;
    std::string out = "soak-findings", replay;
    bool worker = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--minutes")
            options.minutes = std::atof(value().c_str());
        else if (a == "--events")
            options.maxEvents = std::atol(value().c_str());
        else if (a == "--seed")
            options.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--out")
            out = value();
        else if (a == "--replay")
            replay = value();
        else if (a == "--folder")
            options.folder = value();
        else if (a == "--worker")
            worker = true;
        else
            return Usage();
    }
    if (!replay.empty()) {
        // The kept events run again in a fresh folder of their own.
        const fs::path events = fs::path(replay) / "events.txt";
        if (!fs::exists(events)) {
            std::fprintf(stderr, "melvar-soak: no event list %s\n", events.c_str());
            return 2;
        }
        char pattern[] = "/tmp/melvar-soak-replay-XXXXXX";
        if (!::mkdtemp(pattern))
            return 2;
        options.folder = pattern;
        options.replay = soak::ReadEventList(events.string());
        options.replaying = true;
        options.keptFolder = replay;
        const int result = Worker(options);
        // MELVAR_SOAK_KEEP=1 keeps a clean replay's folder too: the copies its documents saved
        // are where a later document of a longer list starts from.
        const char* keep = std::getenv("MELVAR_SOAK_KEEP");
        if (keep && std::strcmp(keep, "1") == 0)
            std::fprintf(stderr, "melvar-soak: replay folder kept in %s\n", options.folder.c_str());
        else if (result == 0) {
            std::error_code ec;
            fs::remove_all(options.folder, ec);
        }
        return result;
    }
    if (worker)
        return Worker(options);

    const fs::path folder = fs::absolute(fs::path(out) / ("seed-" + std::to_string(options.seed)));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::ostringstream minutes;
    minutes << options.minutes;
    const int result = Supervise(argv[0], {"--worker", "--seed", std::to_string(options.seed), "--minutes",
                                           minutes.str(), "--events", std::to_string(options.maxEvents), "--folder",
                                           folder.string()},
                                 folder);
    const std::string log = ReadText(folder / "log.txt");
    if (result == 0) {
        std::fprintf(stderr, "melvar-soak: clean, %s", ReadText(folder / "figures.txt").c_str());
        fs::remove_all(folder, ec);
        return 0;
    }
    // Only what a replay needs and what was found stays.
    for (const char* scratch : {"work", "documents", "copies"})
        fs::remove_all(folder / scratch, ec);
    std::fprintf(stderr, "%s\nmelvar-soak: FINDING (exit %d), kept in %s\n  replay: melvar-soak --replay %s\n",
                 Tail(log, 60).c_str(), result, folder.c_str(), folder.c_str());
    return 1;
}
