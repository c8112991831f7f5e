// Read and solve of the largest Netlib problems, whole process against whole
// process: bench_lp_solve_once (our MPS reader and the neutral solver, the
// allocator set as every program of ours sets it at start-up) and the clp
// program, both with dual simplex, presolve on and automatic scaling. Each
// benchmark iteration is one round on one problem: ours and clp, in turn
// first (ours in the first round), each started with CProcess and timed from
// start to the end of the wait, in wall-clock time and in the CPU time the
// child used, so that both programs see the same load and neither always
// runs on what the other left in the caches. The problems are the QUOR_BENCH_PROBLEMS (default 10)
// largest MPS files of the test data, QUOR_BENCH_ROUNDS (default 5) rounds
// each. After the runs a table gives per problem the medians of both sides
// and the ratios ours / clp of the medians, then the median and the largest
// ratio over the problems. QUOR_BENCH_SOLVE_ONCE runs another build's
// bench_lp_solve_once in place of this build's.
//
//   build/bench/lp/bench_lp_netlib [--benchmark_filter=...]
#include "platform/os/Process.h"
#include "tests/support/TestData.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The decompressed copy of a test-data problem in the build folder.
std::string Decompressed(const fs::path& source)
{
    const fs::path dir = fs::path(QUOR_BINARY_DIR) / "bench-data" / "netlib";
    std::string name = source.filename().string();
    name = name.substr(0, name.size() - 3); // drop ".gz"
    const fs::path target = dir / name;
    if (fs::exists(target))
        return target.string();
    fs::create_directories(dir);
    gzFile gz = gzopen(source.string().c_str(), "rb");
    if (!gz)
        return {};
    const fs::path part = dir / (name + ".part");
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
    {
        gzclose(gz);
        return {};
    }
    char buf[1 << 16];
    int got;
    while ((got = gzread(gz, buf, sizeof buf)) > 0)
        std::fwrite(buf, 1, static_cast<size_t>(got), out);
    gzclose(gz);
    std::fclose(out);
    fs::rename(part, target);
    return target.string();
}

struct Problem
{
    std::string name;
    std::string path;
    std::uintmax_t bytes = 0;
};

// The `count` largest problems (by the size of the MPS file).
std::vector<Problem> LargestProblems(size_t count)
{
    std::vector<Problem> all;
    const fs::path dir = testsupport::TestDataFile("netlib");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
    {
        const std::string file = e.path().filename().string();
        if (file.size() < 8 || file.compare(file.size() - 7, 7, ".mps.gz") != 0)
            continue;
        Problem p;
        p.name = file.substr(0, file.size() - 7);
        p.path = Decompressed(e.path());
        if (p.path.empty())
            continue;
        p.bytes = fs::file_size(p.path);
        all.push_back(p);
    }
    std::sort(all.begin(), all.end(), [](const Problem& a, const Problem& b) { return a.bytes > b.bytes; });
    if (all.size() > count)
        all.resize(count);
    return all;
}

double ChildrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Times
{
    std::vector<double> wall, cpu; // seconds, one entry per round
};
struct Side
{
    std::string program;
    std::vector<CString> args;
};
std::map<std::string, std::pair<Times, Times>> g_times; // ours, clp per problem

// Runs one program to its end; false with `why` when it could not run or failed.
bool RunOnce(const Side& side, double& wall, double& cpu, std::string& why)
{
    CProcess::Options o;
    o.stdoutFile = "/dev/null";
    o.stderrFile = "/dev/null";
    o.stdinFromNull = TRUE;
    DWORD code = 0;
    CString error;
    const double cpu0 = ChildrenCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const BOOL ran = CProcess::Run(CString(side.program), side.args, o, 600000, code, &error);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = ChildrenCpuSeconds() - cpu0;
    if (ran && code == 0)
        return true;
    why = side.program + ": " + (!ran ? std::string(error.str()) : "exit code " + std::to_string(code));
    return false;
}

// One round per iteration: ours and clp, the one that starts taking turns.
// The benchmark's own time is ours.
void RunRounds(benchmark::State& state, Side ours, Side clp, std::string name)
{
    Times& o = g_times[name].first;
    Times& c = g_times[name].second;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (const bool runOurs : {oursFirst, !oursFirst})
        {
            double wall = 0, cpu = 0;
            std::string why;
            if (!RunOnce(runOurs ? ours : clp, wall, cpu, why))
            {
                state.SkipWithError((why + " on " + name).c_str());
                return;
            }
            Times& t = runOurs ? o : c;
            t.wall.push_back(wall);
            t.cpu.push_back(cpu);
            if (runOurs)
                state.SetIterationTime(wall);
        }
        oursFirst = !oursFirst;
    }
    state.counters["clp_ms"] = Median(c.wall) * 1e3;
    state.counters["ratio"] = Median(o.wall) / Median(c.wall);
}

// Empty when the program can be started; otherwise what is missing.
std::string Missing(const std::string& program, const std::vector<CString>& args, const char* package)
{
    CProcess::Options o;
    o.stdoutFile = "/dev/null";
    o.stderrFile = "/dev/null";
    o.stdinFromNull = TRUE;
    DWORD code = 0;
    if (CProcess::Run(CString(program), args, o, 60000, code))
        return {};
    return program + " (" + package + ")";
}

} // namespace

int main(int argc, char** argv)
{
    const char* countText = std::getenv("QUOR_BENCH_PROBLEMS");
    const size_t count = countText ? static_cast<size_t>(std::max(1, std::atoi(countText))) : 10;
    std::string missing = Missing("clp", {"-quit"}, "coinor-clp, installed by scripts/setup");
    // QUOR_BENCH_SOLVE_ONCE names another build's program (figures before a change).
    const char* onceText = std::getenv("QUOR_BENCH_SOLVE_ONCE");
    const std::string ours = onceText && *onceText ? onceText : QUOR_SOLVE_ONCE;
    if (!fs::exists(ours))
        missing += (missing.empty() ? "" : ", ") + ours + " (build target bench_lp_solve_once)";
    if (!missing.empty())
    {
        std::fprintf(stderr, "bench_lp_netlib: missing %s\n", missing.c_str());
        return 2;
    }
    const std::vector<Problem> problems = LargestProblems(count);
    if (problems.empty())
    {
        std::fprintf(stderr, "bench_lp_netlib: no problems in %s\n", testsupport::TestDataFile("netlib").c_str());
        return 2;
    }
    const char* roundsText = std::getenv("QUOR_BENCH_ROUNDS");
    const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 5;
    for (const Problem& p : problems)
    {
        const Side oursSide{ours, {CString(p.path)}};
        const Side clpSide{"clp",
                           {CString(p.path), "-presolve", "on", "-scaling", "automatic", "-dualsimplex", "-quit"}};
        benchmark::RegisterBenchmark(("ReadSolve/" + p.name).c_str(), RunRounds, oursSide, clpSide, p.name)
            ->UseManualTime()
            ->Iterations(rounds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> wallRatios, cpuRatios;
    std::printf("\nbuild type %s; medians of %d rounds (ours and clp in each, in turn first)\n", QUOR_BUILD_TYPE,
                rounds);
    std::printf("%-10s %10s %10s %10s %10s %8s %8s\n", "problem", "ours ms", "clp ms", "ours cpu", "clp cpu", "wall",
                "cpu");
    for (const auto& [name, t] : g_times)
    {
        const Times& o = t.first;
        const Times& c = t.second;
        if (o.wall.empty() || c.wall.size() != o.wall.size())
            continue;
        const double ow = Median(o.wall), cw = Median(c.wall), oc = Median(o.cpu), cc = Median(c.cpu);
        if (cw <= 0 || cc <= 0)
            continue;
        wallRatios.push_back(ow / cw);
        cpuRatios.push_back(oc / cc);
        std::printf("%-10s %10.1f %10.1f %10.1f %10.1f %8.3f %8.3f\n", name.c_str(), ow * 1e3, cw * 1e3, oc * 1e3,
                    cc * 1e3, wallRatios.back(), cpuRatios.back());
    }
    if (!wallRatios.empty())
        std::printf("ratio ours / clp over %zu problems: median wall %.3f, cpu %.3f; largest wall %.3f, cpu %.3f\n",
                    wallRatios.size(), Median(wallRatios), Median(cpuRatios),
                    *std::max_element(wallRatios.begin(), wallRatios.end()),
                    *std::max_element(cpuRatios.begin(), cpuRatios.end()));
    benchmark::Shutdown();
    return 0;
}
