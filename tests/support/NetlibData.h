// Netlib LP files for the solver tests: decompressed on first use into the
// build tree (tests/data keeps them compressed), with the published optima.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lptest
{

struct NetlibProblem
{
    std::string name;
    int rows = 0; // the objective row included
    int cols = 0;
    int nonzeros = 0;
    double optimum = 0;
};

// Test parameters print as their name.
inline void PrintTo(const NetlibProblem& p, std::ostream* os)
{
    *os << p.name;
}

// Folder of the gzipped files and optima.csv: tests/data/netlib.
std::string NetlibSourceDir();
// Every problem of optima.csv; empty when the data is not there.
std::vector<NetlibProblem> NetlibProblems();
// Path of the decompressed MPS file of `name` in the build tree; empty with
// `error` set on failure.
std::string NetlibFile(const std::string& name, std::string& error);

} // namespace lptest

#include "platform/lp/LpTypes.h"

namespace lptest
{

struct NetlibOutcome
{
    bool read = false;
    std::string error; // reader message when not read
    lp::LpStatus status = lp::LpStatus::NotSolved;
    double objective = 0;
    int iterations = 0;
    double objConstant = 0; // the constant the objective includes
};

// Reads the problem with the solver's reader and solves it by `method`.
NetlibOutcome SolveNetlib(const NetlibProblem& problem, lp::LpMethod method);
// Relative difference as the tests judge it: |a - b| / max(1, |b|).
double RelativeError(double value, double reference);

} // namespace lptest

namespace lptest
{

enum class DriverPath
{
    First,
    Second
}; // CPlexLP, CXpressLP

// Converts the problem to the run form in a model directory of its own in the
// build tree, reads it through the driver of `path`, saves and restores the
// problem, loads it and maximises it by `method`.
NetlibOutcome SolveNetlibThroughDriver(const NetlibProblem& problem, DriverPath path, lp::LpMethod method);

} // namespace lptest
