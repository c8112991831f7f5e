// Read and solve of the larger Netlib problems: our MPS reader and the neutral
// solver (dual simplex, presolve on, default scaling) against the clp program
// on the same file with the same algorithm, presolve and scaling (each run of
// the program is timed as a whole process). After the runs a table gives the
// ratio ours / clp per problem and the median ratio.
//
//   build/bench/lp/bench_lp_netlib [--benchmark_filter=...]
#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"
#include "platform/os/Process.h"
#include "tests/support/TestData.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kProblems[] = {"25fv47", "80bau3b", "bnl2",   "cycle",  "d2q06c",  "degen3",  "fit2d",
                                 "fit2p",  "greenbea", "maros-r7", "pilot87", "pilotnov", "sctap3", "stocfor2",
                                 "ship12l", "woodw",  "wood1p", "czprob", "perold"};

std::string Decompressed(const std::string& name) {
  const fs::path dir = fs::path(QUOR_BINARY_DIR) / "bench-data" / "netlib";
  const fs::path target = dir / (name + ".mps");
  if (fs::exists(target)) return target.string();
  fs::create_directories(dir);
  const std::string source = testsupport::TestDataFile("netlib/" + name + ".mps.gz").string();
  gzFile gz = gzopen(source.c_str(), "rb");
  if (!gz) {
    std::fprintf(stderr, "missing test data: %s\n", source.c_str());
    return {};
  }
  std::FILE* out = std::fopen(target.c_str(), "wb");
  char buf[1 << 16];
  int got;
  while ((got = gzread(gz, buf, sizeof buf)) > 0) std::fwrite(buf, 1, static_cast<size_t>(got), out);
  gzclose(gz);
  std::fclose(out);
  return target.string();
}

std::map<std::string, double> g_ours, g_clp;  // seconds per iteration

void Ours(benchmark::State& state, std::string path, std::string name) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    lp::MpsModel model;
    std::string error;
    if (!lp::MpsReader().Read(path, model, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    lp::LpSolver solver;
    solver.Load(model.ToProblem());
    const lp::LpStatus st = solver.SolveLp(lp::LpMethod::Dual);
    benchmark::DoNotOptimize(solver.ObjValue());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    if (st != lp::LpStatus::Optimal) state.SkipWithError(lp::LpStatusText(st));
  }
  if (runs) g_ours[name] = total / runs;
}

void ClpProgram(benchmark::State& state, std::string path, std::string name) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    CProcess::Options o;
    o.stdoutFile = "/dev/null";
    o.stderrFile = "/dev/null";
    o.stdinFromNull = TRUE;
    DWORD code = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const BOOL ran = CProcess::Run("clp", {CString(path), "-presolve", "on", "-scaling", "automatic", "-dualsimplex",
                                          "-quit"},
                                   o, 600000, code);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(secs);
    total += secs;
    ++runs;
    if (!ran || code != 0) state.SkipWithError("the clp program did not run (install coinor-clp)");
  }
  if (runs) g_clp[name] = total / runs;
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : kProblems) {
    const std::string path = Decompressed(name);
    if (path.empty()) return 1;  // Decompressed said what is missing
    benchmark::RegisterBenchmark(("ReadSolve/ours/" + std::string(name)).c_str(), Ours, path, std::string(name))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadSolve/clp_program/" + std::string(name)).c_str(), ClpProgram, path,
                                 std::string(name))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<double> ratios;
  std::printf("\n%-10s %12s %12s %8s\n", "problem", "ours ms", "clp ms", "ratio");
  for (const auto& [name, ours] : g_ours) {
    auto it = g_clp.find(name);
    if (it == g_clp.end() || it->second <= 0) continue;
    const double r = ours / it->second;
    ratios.push_back(r);
    std::printf("%-10s %12.1f %12.1f %8.3f\n", name.c_str(), ours * 1e3, it->second * 1e3, r);
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("median ratio %.3f over %zu problems\n", median, n);
  }
  benchmark::Shutdown();
  return 0;
}
