/*
 * Supplies the Netlib problems to the tests: the list with published optima comes from a CSV file,
 * and the model files are unpacked from gzip archives on first use into the build tree. Solving a
 * problem chains these steps, from unpacked file through reader to solver, and stops at the first
 * failure with its text in the outcome.
 */
#include "NetlibData.h"

#include <zlib.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace lptest {

std::string NetlibSourceDir() {
  return (fs::path(QUOR_SOURCE_DIR).parent_path() / "shared" / "data" / "netlib").string();
}

// If optima.csv cannot be opened the loop never runs and the list is empty. A count or optimum
// that is not a number makes std::stoi or std::stod throw.
std::vector<NetlibProblem> NetlibProblems() {
  std::vector<NetlibProblem> out;
  std::ifstream in(NetlibSourceDir() + "/optima.csv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream row(line);
    NetlibProblem p;
    std::string field;
    std::getline(row, p.name, ',');
    std::getline(row, field, ',');
    p.rows = std::stoi(field);
    std::getline(row, field, ',');
    p.cols = std::stoi(field);
    std::getline(row, field, ',');
    p.nonzeros = std::stoi(field);
    std::getline(row, field, ',');
    p.optimum = std::stod(field);
    out.push_back(p);
  }
  return out;
}

// Returns an empty path and sets error on failure. A file already unpacked is returned as it is,
// without a look at the archive.
std::string NetlibFile(const std::string& name, std::string& error) {
  const fs::path dir = fs::path(QUOR_BINARY_DIR) / "test-data" / "netlib";
  const fs::path target = dir / (name + ".mps");
  if (fs::exists(target)) return target.string();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string source = NetlibSourceDir() + "/" + name + ".mps.gz";
  gzFile gz = gzopen(source.c_str(), "rb");
  if (!gz) {
    error = "cannot open " + source;
    return {};
  }
  // The process id gives parallel test processes separate partial files.
  const fs::path temp = dir / (name + ".mps.part" + std::to_string(::getpid()));
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    gzclose(gz);
    error = "cannot create " + temp.string();
    return {};
  }
  char buf[1 << 16];
  int got;
  while ((got = gzread(gz, buf, sizeof buf)) > 0) std::fwrite(buf, 1, static_cast<size_t>(got), out);
  const bool bad = got < 0;
  gzclose(gz);
  std::fclose(out);
  if (bad) {
    fs::remove(temp, ec);
    error = "damaged archive " + source;
    return {};
  }
  fs::rename(temp, target, ec);  // atomic: parallel tests may race here
  // A failed rename is accepted if the target exists by now, placed by another process.
  if (ec && !fs::exists(target)) {
    error = "cannot place " + target.string();
    return {};
  }
  return target.string();
}

}  // namespace lptest

#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"

#include <algorithm>
#include <cmath>

namespace lptest {

// read is set once the file is parsed, so callers can tell a read failure from a solver failure.
NetlibOutcome SolveNetlib(const NetlibProblem& problem, lp::LpMethod method) {
  NetlibOutcome out;
  const std::string path = NetlibFile(problem.name, out.error);
  if (path.empty()) return out;
  lp::MpsModel model;
  if (!lp::MpsReader().Read(path, model, out.error)) return out;
  out.read = true;
  lp::LpSolver solver;
  if (!solver.Load(model.ToProblem())) {
    out.error = solver.LastError();
    return out;
  }
  out.status = solver.SolveLp(method);
  out.objective = solver.ObjValue();
  out.iterations = solver.Iterations();
  return out;
}

// Below a reference size of 1 this is the absolute error, so a zero optimum causes no division by
// zero.
double RelativeError(double value, double reference) {
  return std::fabs(value - reference) / std::max(1.0, std::fabs(reference));
}

}  // namespace lptest
