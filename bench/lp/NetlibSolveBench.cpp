// Read and solve of the largest Netlib problems, whole process against whole
// process: bench_lp_solve_once (our MPS reader and the neutral solver) and the
// clp program, both with dual simplex, presolve on and automatic scaling.
// Each run is started with CProcess and timed from start to the end of the
// wait, in wall-clock time and in the CPU time the child used. The problems
// are the QUOR_BENCH_PROBLEMS (default 10) largest MPS files of the test data.
// After the runs a table gives the ratios ours / clp per problem and their
// medians.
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

namespace {

// The decompressed copy of a test-data problem in the build folder.
std::string Decompressed(const fs::path& source) {
  const fs::path dir = fs::path(QUOR_BINARY_DIR) / "bench-data" / "netlib";
  std::string name = source.filename().string();
  name = name.substr(0, name.size() - 3);  // drop ".gz"
  const fs::path target = dir / name;
  if (fs::exists(target)) return target.string();
  fs::create_directories(dir);
  gzFile gz = gzopen(source.string().c_str(), "rb");
  if (!gz) return {};
  const fs::path part = dir / (name + ".part");
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) {
    gzclose(gz);
    return {};
  }
  char buf[1 << 16];
  int got;
  while ((got = gzread(gz, buf, sizeof buf)) > 0) std::fwrite(buf, 1, static_cast<size_t>(got), out);
  gzclose(gz);
  std::fclose(out);
  fs::rename(part, target);
  return target.string();
}

struct Problem {
  std::string name;
  std::string path;
  std::uintmax_t bytes = 0;
};

// The `count` largest problems (by the size of the MPS file).
std::vector<Problem> LargestProblems(size_t count) {
  std::vector<Problem> all;
  const fs::path dir = testsupport::TestDataFile("netlib");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string file = e.path().filename().string();
    if (file.size() < 8 || file.compare(file.size() - 7, 7, ".mps.gz") != 0) continue;
    Problem p;
    p.name = file.substr(0, file.size() - 7);
    p.path = Decompressed(e.path());
    if (p.path.empty()) continue;
    p.bytes = fs::file_size(p.path);
    all.push_back(p);
  }
  std::sort(all.begin(), all.end(), [](const Problem& a, const Problem& b) { return a.bytes > b.bytes; });
  if (all.size() > count) all.resize(count);
  return all;
}

double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Times {
  double wall = 0, cpu = 0;
};
std::map<std::string, Times> g_ours, g_clp;  // seconds per run

void RunProgram(benchmark::State& state, std::string program, std::vector<CString> args, std::string name,
                std::map<std::string, Times>* results) {
  Times total;
  int runs = 0;
  for (auto _ : state) {
    CProcess::Options o;
    o.stdoutFile = "/dev/null";
    o.stderrFile = "/dev/null";
    o.stdinFromNull = TRUE;
    DWORD code = 0;
    CString error;
    const double cpu0 = ChildrenCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const BOOL ran = CProcess::Run(CString(program), args, o, 600000, code, &error);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = ChildrenCpuSeconds() - cpu0;
    state.SetIterationTime(wall);
    total.wall += wall;
    total.cpu += cpu;
    ++runs;
    if (!ran || code != 0) {
      const std::string why = !ran ? std::string(error.str()) : "exit code " + std::to_string(code);
      state.SkipWithError((program + " on " + name + ": " + why).c_str());
      return;
    }
  }
  state.counters["cpu_ms"] = runs ? total.cpu / runs * 1e3 : 0;
  if (runs) (*results)[name] = {total.wall / runs, total.cpu / runs};
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Empty when the program can be started; otherwise what is missing.
std::string Missing(const std::string& program, const std::vector<CString>& args, const char* package) {
  CProcess::Options o;
  o.stdoutFile = "/dev/null";
  o.stderrFile = "/dev/null";
  o.stdinFromNull = TRUE;
  DWORD code = 0;
  if (CProcess::Run(CString(program), args, o, 60000, code)) return {};
  return program + " (" + package + ")";
}

}  // namespace

int main(int argc, char** argv) {
  const char* countText = std::getenv("QUOR_BENCH_PROBLEMS");
  const size_t count = countText ? static_cast<size_t>(std::max(1, std::atoi(countText))) : 10;
  std::string missing = Missing("clp", {"-quit"}, "coinor-clp, installed by scripts/setup");
  const std::string ours = QUOR_SOLVE_ONCE;
  if (!fs::exists(ours)) missing += (missing.empty() ? "" : ", ") + ours + " (build target bench_lp_solve_once)";
  if (!missing.empty()) {
    std::fprintf(stderr, "bench_lp_netlib: missing %s\n", missing.c_str());
    return 2;
  }
  const std::vector<Problem> problems = LargestProblems(count);
  if (problems.empty()) {
    std::fprintf(stderr, "bench_lp_netlib: no problems in %s\n", testsupport::TestDataFile("netlib").c_str());
    return 2;
  }
  for (const Problem& p : problems) {
    benchmark::RegisterBenchmark(("ReadSolve/ours/" + p.name).c_str(), RunProgram, ours,
                                 std::vector<CString>{CString(p.path)}, p.name, &g_ours)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("ReadSolve/clp_program/" + p.name).c_str(), RunProgram, std::string("clp"),
        std::vector<CString>{CString(p.path), "-presolve", "on", "-scaling", "automatic", "-dualsimplex", "-quit"},
        p.name, &g_clp)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<double> wallRatios, cpuRatios;
  std::printf("\n%-10s %10s %10s %10s %10s %8s %8s\n", "problem", "ours ms", "clp ms", "ours cpu", "clp cpu",
              "wall", "cpu");
  for (const auto& [name, o] : g_ours) {
    auto it = g_clp.find(name);
    if (it == g_clp.end() || it->second.wall <= 0 || it->second.cpu <= 0) continue;
    const Times& c = it->second;
    wallRatios.push_back(o.wall / c.wall);
    cpuRatios.push_back(o.cpu / c.cpu);
    std::printf("%-10s %10.1f %10.1f %10.1f %10.1f %8.3f %8.3f\n", name.c_str(), o.wall * 1e3, c.wall * 1e3,
                o.cpu * 1e3, c.cpu * 1e3, wallRatios.back(), cpuRatios.back());
  }
  if (!wallRatios.empty())
    std::printf("median ratio ours / clp over %zu problems: wall %.3f, cpu %.3f\n", wallRatios.size(),
                Median(wallRatios), Median(cpuRatios));
  benchmark::Shutdown();
  return 0;
}
