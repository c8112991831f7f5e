// What the two solve sequences share: the step keywords, the integer columns
// fixed by a MIP solve, the option file reader, the model settings they read
// and small file helpers for the model directory.
#pragma once

#include "appcore/LibraryObject.h"
#include "formats/RunFiles.h"
#include "model/PeriodicScheduling.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

class CLpDriver;
class CModelSettingValues;

// The step keyword of a solve, compared without regard to case; any other
// text (the empty one included) is an LP step.
enum class SolveStep
{
    Lp,
    Load,
    MipLoad,
    MipModel,
    MipSolve,
    Windup,
};
SolveStep ParseSolveStep(const char* keyword);

// Sets the driver's keyword flags for the step (all others cleared).
void SetStepFlags(CLpDriver& driver, SolveStep step);

// The object of the holder the application keeps for the solver library,
// made here (where its class is complete) on first use.
template <class T>
T& MadeOnFirstUse(LibraryObject<T>& holder)
{
    if (!holder)
        holder = MakeLibraryObject<T>();
    return *holder;
}

// An integer column fixed after a MIP solve, with what it had before.
class CFixedMipVariable
{
public:
    int m_index = 0;
    char m_type = 'C';
    double m_value = 0;
    double m_lower = 0;
    double m_upper = 0;
};

// The process-wide list of the columns fixed by the last MIP solve; it lets
// the next MIP solve put them back.
class CFixedMipVariableList
{
public:
    std::vector<CFixedMipVariable> m_items;
};
// The application's list, made on first use.
CFixedMipVariableList& FixedMipVariables();

// The record index in SOLUTION.FIL of every row of the first solver path's
// last solution: constrained rows by row number, free rows by their place in
// the free-row list (-1 until written). The first path's solve step keeps it
// while the run does not use the SLP solver; its solution writer fills it and
// the matrix-to-tables writers read it.
class CRowRecordIndex
{
public:
    std::vector<int> m_constrained;
    std::vector<int> m_free;

    bool IsAllocated() const { return m_allocated; }
    // One entry per row of the problem in each array, all -1.
    void Allocate(int rows)
    {
        m_constrained.assign(static_cast<size_t>(rows > 0 ? rows : 0), -1);
        m_free.assign(static_cast<size_t>(rows > 0 ? rows : 0), -1);
        m_allocated = true;
    }
    void Release()
    {
        m_constrained.clear();
        m_free.clear();
        m_allocated = false;
    }

private:
    bool m_allocated = false;
};
// The process-wide cross reference, made on first use.
CRowRecordIndex& RowRecordIndex();

// The settings of the current model (the defaults when no model is open).
const CModelSettingValues& CurrentModelSettings();

// Reads CONFIG.LPS of the driver's model directory into its option values.
// `cplex` takes every key, otherwise only the keys both paths read. A key
// that no reader knows is ignored with a note through `note`. FALSE with
// `error` when the file cannot be opened or a line has no '='.
BOOL ReadOptionFile(CLpDriver& driver, bool cplex, const std::function<void(const CString&)>& note, CString& error);

// Model-directory files: TRUE when the file exists (found without regard to
// case); removal of an existing file.
BOOL ModelFileExists(const CLpDriver& driver, const char* name);
void DeleteModelFile(const CLpDriver& driver, const char* name);

// "Optimizing ..." in the status bar.
void ShowOptimizingStatus();

// The time-stamp line "        <text> --> <date and time>\n".
CString FormatStepTime(const char* text);

// The saved problem of the run in the model directory.
inline constexpr const char* kSavedProblemFile = "lpcommon.sol";
// The problem of a solve step in the LP solver's own save format, written
// when the model setting SAVESVF asks for it.
inline constexpr const char* kSolverSaveFile = "MPSPROB.SAV";

// Whether a semi-continuous column at value x (its range starting at
// `lower`) runs, rather than stands at 0, in an integer solution.
inline bool SemiContinuousRuns(double x, double lower)
{
    return x > (lower > 0 ? 0.5 * lower : 1e-9);
}
// The solution file every LP or MIP step leaves in the model directory.
inline constexpr const char* kSolutionFile = runfiles::kSolution;
inline constexpr const char* kCorruptMatrixText =
    "Corrupt or missing MpsProb.mps file detected.\n\nPlease regenerate the model.";
