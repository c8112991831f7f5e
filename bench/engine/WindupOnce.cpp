// The closing WINDUP step of a solved case as a program of its own, so that
// the WINDUP benchmark (run-windup-processes.py) can set it beside glpsol's
// sensitivity report on the same matrix file: the matrix is read and solved
// (not timed), then the step's work is timed: right-hand-side and cost
// ranging with the range listing's text, and a TRANCOL report of about
// COLUMNS non-basic columns (every basic variable a row) with its listing.
// The listings are written into the folder of the matrix file.
//
//   bench_engine_windup_once MPSPROB.MPS [COLUMNS]
//     -> prints the WINDUP seconds, the ranging seconds, the TRANCOL seconds
//        and the TRANCOL's column count; exit code 0 when all ran
#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/MemoryTuning.h"
#include "solvers/RangeTables.h"
#include "solvers/TrancolReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_engine_windup_once MPSPROB.MPS [COLUMNS]\n");
        return 2;
    }
    TuneMemoryAllocator();
    FixLocalTimeZone();
    const std::size_t wanted = argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 100;
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]).parent_path();
    lp::MpsModel model;
    std::string error;
    if (!lp::MpsReader().Read(argv[1], model, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    model.sense = lp::ObjSense::Maximize; // the engine's matrix maximises OBJFN
    const lp::LpProblem problem = model.ToProblem();
    lp::LpSolver solver;
    if (!solver.Load(problem) || solver.SolveLp(lp::LpMethod::Dual) != lp::LpStatus::Optimal)
    {
        std::fprintf(stderr, "the matrix has no optimum: %s\n", solver.LastError().c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    // Ranging, both sections, and the listing's text.
    std::vector<double> rowLow, rowHigh, costLow, costHigh;
    if (!solver.RhsRanging(rowLow, rowHigh) || !solver.CostRanging(costLow, costHigh))
    {
        std::fprintf(stderr, "ranging failed: %s\n", solver.LastError().c_str());
        return 1;
    }
    const std::vector<double>& activity = solver.RowActivities();
    const std::vector<double>& duals = solver.RowDuals();
    const std::vector<double>& x = solver.ColValues();
    const std::vector<double>& dj = solver.ReducedCosts();
    std::vector<CRangeRow> rows(static_cast<std::size_t>(problem.numRows));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        CRangeRow& r = rows[i];
        r.sequence = static_cast<int>(i + 1);
        r.name = problem.rowNames[i].c_str();
        r.activity = activity[i];
        r.lower = problem.rowLower[i];
        r.upper = problem.rowUpper[i];
        r.dual = duals[i];
        r.lowRange = rowLow[i];
        r.highRange = rowHigh[i];
    }
    std::vector<CRangeColumn> columns(static_cast<std::size_t>(problem.numCols));
    for (std::size_t j = 0; j < columns.size(); ++j)
    {
        CRangeColumn& c = columns[j];
        c.sequence = static_cast<int>(rows.size() + j + 1);
        c.name = problem.colNames[j].c_str();
        c.activity = x[j];
        c.cost = problem.obj[j];
        c.lower = problem.colLower[j];
        c.upper = problem.colUpper[j];
        c.dj = dj[j];
        c.lowCost = costLow[j];
        c.highCost = costHigh[j];
    }
    const std::string range =
        FormatRangeReport("Sat Dec 19 12:00:00 2026", "12.0", folder.string().c_str(), &rows, &columns);
    if (!WriteText(folder / "RANGE001.lst", range))
        return 1;
    const double ranging = Since(start);

    // The TRANCOL report: masks of four-character prefixes, taken in the
    // matrix's column order, until they choose `wanted` non-basic columns.
    const auto trancolStart = std::chrono::steady_clock::now();
    CTrancolProblem t;
    if (!solver.GetBasis(t.colStatus, t.rowStatus))
        return 1;
    for (const std::string& c : problem.colNames)
        t.colNames.push_back(c.c_str());
    for (const std::string& r : problem.rowNames)
        t.rowNames.push_back(r.c_str());
    t.cost = problem.obj;
    t.reducedCost = dj;
    for (double d : duals)
        t.slackDj.push_back(-d);
    t.solver = &solver;
    std::set<std::string> prefixes;
    std::string masks;
    std::size_t chosen = 0;
    for (std::size_t j = 0; j < problem.colNames.size() && chosen < wanted && prefixes.size() < 10; ++j)
    {
        if (t.colStatus[j] == lp::BasisStatus::Basic)
            continue;
        const std::string prefix = problem.colNames[j].substr(0, 4);
        if (!prefixes.insert(prefix).second)
            continue;
        masks += (masks.empty() ? "" : " ") + prefix;
        for (std::size_t k = 0; k < problem.colNames.size(); ++k)
            if (t.colStatus[k] != lp::BasisStatus::Basic && problem.colNames[k].compare(0, prefix.size(), prefix) == 0)
                ++chosen;
    }
    CTrancolListingHeader header;
    header.date = "Sat Dec 19 12:00:00 2026";
    header.version = "12.0";
    header.modelDirectory = folder.string().c_str();
    CTrancolReport report;
    if (!ComputeTrancolReport(t, masks.c_str(), "*", header, report) ||
        !WriteText(folder / "TRANCOL001.lst", report.listing))
        return 1;
    const double trancol = Since(trancolStart);
    std::printf("%.6f %.6f %.6f %d\n", Since(start), ranging, trancol, static_cast<int>(report.headings.size()) - 1);
    return 0;
}
