// The options a nonlinear solve hands the SLP solver: the model settings and
// a few facts of the run turned into option keywords with text values, set
// one by one on the control object in a fixed order, then written by the
// solver to "QLAV_Options.dat" in its work folder. Integers are written with
// "%d", reals with "%g".
#pragma once

#include "platform/afx/String.h"

class CModelSettingValues;
class IQLAV_Control;

// What the run adds to the settings.
struct QlavRunFacts
{
    bool shortcutCalibration = false; // the crude model's calibration runs
    CString periodTags;               // the period names joined by ":"
    CString caseProgressFile;         // empty: none
    int startSolutionNumber = 0;      // the saved nonlinear solution to start from
    bool usePreviousSolution = false; // VENK_Solution.dat is to start the solve
    int genEpsilonMode = 2;           // 1, 3 or 2 (see GENEPSILON)
};

// FEASREDUCTION from the breaker settings: "AUTOFEAS", "ADD", "YES", "NO",
// "RONLY" or "REXCLUDED"; "NO" when breakers are not included.
CString GetFeasReductionMode(const CModelSettingValues& settings);

// Sets every option on the control object (MININFTR on the problem's own
// option list when breakers are off) and writes "QLAV_Options.dat" in the
// solver's work folder. The LP sub-solver SOLVER names gets its own group
// of options ("XPRESS." or "CPLEX." keywords) just before it.
void WriteQlavOptionsFile(IQLAV_Control& control, const CModelSettingValues& settings, const QlavRunFacts& facts);
