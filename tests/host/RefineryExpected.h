// The example refinery's optimum per case as tests/data/refinery/expected.txt
// records it: the MathProg twin of examples/Refinery solved by glpsol
// (make_expected.py). A run of the example through host, engine and solver
// must reach these values; the twin's own check re-solves it. Test-only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace refinerytest
{

// One specification row N/X + quality + blend: the quality recomputed from
// the blend's recipe and the limit it is held to.
struct SpecQuality
{
    double quality = 0;
    double spec = 0;
};

struct ExpectedCase
{
    int number = 0;
    std::vector<std::string> dataFiles; // base.dat, then the case's own
    std::string title;
    double objective = 0;
    // Column activities by matrix name, with their kind: "purchase" (PURC),
    // "sale" (SELL), "throughput" (S + unit + mode), "component" (B +
    // component + blend), "blend" (BVBL, BWBL, FBLN).
    std::map<std::string, std::pair<std::string, double>> columns;
    std::map<std::string, double> capacityUse;      // by CCAP row
    std::map<std::string, double> capacityMarginal; // by CCAP row
    std::map<std::string, SpecQuality> qualities;   // by spec row
};

// Reads expected.txt. False with `error` naming the line when it is malformed.
bool ReadExpectedCases(const std::string& path, std::vector<ExpectedCase>& cases, std::string& error);

// Parses the lines glpsol printed for one solve (the model's results section)
// into `c`; the same form as a case block of expected.txt without its header.
bool ParseResultLines(const std::string& text, ExpectedCase& c, std::string& error);

// The folder of the twin and its data.
std::string RefineryDataDir();

} // namespace refinerytest
