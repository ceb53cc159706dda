// The main of every benchmark program: the console report of Google Benchmark, with the rows of
// paired benchmarks held back until both have run, so that the benchmark's row can carry its
// ratio to the peer whichever of the two runs first.
#include "bench/support/PeerRatio.h"
#include "bench/support/ProgramSetUp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench_peer {
namespace {

struct PairInfo {
    std::string peer;
    std::vector<std::string> counters;
};

std::map<std::string, PairInfo>& Pairs()  // by the benchmark's function name
{
    static std::map<std::string, PairInfo> pairs;
    return pairs;
}

using Run = benchmark::BenchmarkReporter::Run;

// Rows pair by their arguments and, for the summaries of repetitions, by the statistic: the
// median with the median.
std::string Key(const std::string& function, const Run& run)
{
    return function + "/" + run.run_name.args + "/" + run.aggregate_name;
}

// A statistic whose ratio means something: a mean or a median, not a spread.
bool Pairable(const Run& run)
{
    if (run.error_occurred)
        return false;
    if (run.run_type == Run::RT_Iteration)
        return true;
    return run.aggregate_name == "mean" || run.aggregate_name == "median";
}

double SecondsPerIteration(const Run& run)
{
    return run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
}

class PeerRatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit PeerRatioReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner) : m_inner(std::move(inner)) {}

    bool ReportContext(const Context& context) override { return m_inner->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& report) override
    {
        for (const Run& run : report) {
            if (!Pairable(run)) {
                m_inner->ReportRuns({run});
                continue;
            }
            const std::string& name = run.run_name.function_name;
            m_seen[Key(name, run)] = run;
            if (const auto pair = Pairs().find(name); pair != Pairs().end()) {
                if (const auto peer = m_seen.find(Key(pair->second.peer, run)); peer != m_seen.end())
                    m_inner->ReportRuns({WithRatio(run, peer->second, pair->second)});
                else
                    m_held.push_back(run);
                continue;
            }
            m_inner->ReportRuns({run});
            ReleaseHeldFor(name, run);
        }
    }

    void Finalize() override
    {
        for (const Run& run : m_held)
            m_inner->ReportRuns({run});
        m_held.clear();
        m_inner->Finalize();
    }

private:
    static Run WithRatio(Run run, const Run& peer, const PairInfo& info)
    {
        if (const double theirs = SecondsPerIteration(peer); theirs > 0)
            run.counters["pct_of_peer"] = 100 * SecondsPerIteration(run) / theirs;
        for (const std::string& counter : info.counters) {
            const auto ours = run.counters.find(counter);
            const auto theirs = peer.counters.find(counter);
            if (ours != run.counters.end() && theirs != peer.counters.end() && theirs->second.value != 0)
                run.counters[counter + "_pct_of_peer"] = 100 * ours->second.value / theirs->second.value;
        }
        return run;
    }

    // The held rows of benchmarks whose peer is the run just reported.
    void ReleaseHeldFor(const std::string& peerName, const Run& peerRun)
    {
        for (auto it = m_held.begin(); it != m_held.end();) {
            const PairInfo& info = Pairs().at(it->run_name.function_name);
            if (info.peer == peerName && it->run_name.args == peerRun.run_name.args &&
                it->aggregate_name == peerRun.aggregate_name) {
                m_inner->ReportRuns({WithRatio(*it, peerRun, info)});
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::unique_ptr<benchmark::BenchmarkReporter> m_inner;
    std::map<std::string, Run> m_seen;
    std::vector<Run> m_held;
};

}  // namespace

bool Pair(const char* benchmark, const char* peer, std::initializer_list<const char*> counters)
{
    PairInfo& info = Pairs()[benchmark];
    info.peer = peer;
    info.counters.assign(counters.begin(), counters.end());
    return true;
}

}  // namespace bench_peer

int main(int argc, char** argv)
{
    // Every benchmark paints into images, never onto a screen: no display is needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SetUpProgram();
    const auto options = ::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular;
    bench_peer::PeerRatioReporter reporter(std::make_unique<benchmark::ConsoleReporter>(options));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
