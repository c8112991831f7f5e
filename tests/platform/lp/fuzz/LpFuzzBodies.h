// The bodies of the fuzz targets of the files the LP layer reads back from a
// model folder, shared with the corpus replay of the ordinary test build:
// the basis files (the solver library's basis reader, then a solve from what
// it took) and the saved problem lpcommon.sav an earlier run leaves, of
// either solver path.
#pragma once

#include "platform/lp/LpSolver.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

// Three rows and three columns, named as the basis files of the corpus name
// them: a read basis, whatever it says, leaves a problem that solves.
inline lp::LpProblem FuzzBasisProblem()
{
    lp::LpProblem p;
    for (int i = 0; i < 3; ++i)
    {
        p.rowNames.push_back("R" + std::to_string(i));
        p.rowLower.push_back(-lp::kInfinity);
        p.rowUpper.push_back(4.0 + i);
    }
    p.numRows = 3;
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
            if (i == j || i == (j + 1) % 3)
            {
                p.rowIndex.push_back(i);
                p.value.push_back(1.0 + i);
            }
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
        p.obj.push_back(1.0 + j);
        p.colLower.push_back(0.0);
        p.colUpper.push_back(j == 2 ? lp::kInfinity : 3.0);
        p.colNames.push_back("C" + std::to_string(j));
    }
    p.numCols = 3;
    p.sense = lp::ObjSense::Maximize;
    return p;
}

inline void FuzzBasisFile(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "BASIS.DAT");
    lp::LpSolver solver;
    if (!solver.Load(FuzzBasisProblem()))
        std::abort();
    if (!solver.ReadBasisFile(path))
        return;
    // Whatever the basis said, the solve ends at the problem's own optimum.
    static const double optimum = []
    {
        lp::LpSolver cold;
        if (!cold.Load(FuzzBasisProblem()) || cold.SolveLp() != lp::LpStatus::Optimal)
            std::abort();
        return cold.ObjValue();
    }();
    if (solver.SolveLp() != lp::LpStatus::Optimal || std::abs(solver.ObjValue() - optimum) > 1e-6)
        std::abort();
}

// A saved problem either is refused or restores a problem that saves and
// restores again as itself.
template <class Driver>
void FuzzSavedProblemOf(const std::string& path, const char* again)
{
    Driver first;
    if (!first.restoreLpcommon(CString(path.c_str())))
        return;
    const std::string copy = (testsupport::FuzzFolder() / again).string();
    if (!first.saveLpcommon(CString(copy.c_str())))
        std::abort(); // a restored problem could not be saved
    Driver second;
    if (!second.restoreLpcommon(CString(copy.c_str())))
        std::abort(); // what was saved does not restore
}

inline void FuzzSavedProblem(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "lpcommon.sav");
    FuzzSavedProblemOf<CXpressLP>(path, "again-x.sav");
    FuzzSavedProblemOf<CPlexLP>(path, "again-c.sav");
}
