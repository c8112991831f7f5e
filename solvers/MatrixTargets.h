// The further updates of a restored problem: the planner's targets
// (Target_Out.Txt), the bound updates of periodic scheduling runs
// (SxUpdates.Txt), the blend-correlation coefficients (DORFCOEFF.DAT) and the
// bound treatment of the R columns. They change the driver's arrays directly.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CLpDriver;
class CPlexLP;
class CXpressLP;

// The problem arrays of either driver the updates change.
struct CTargetProblem
{
    CLpDriver* driver = nullptr;
    bool objectiveInMatrix = false; // second path: the objective is row 0 of the matrix
    bool exactDorfRows = false;     // second path: DORFCOEFF.DAT rows compare whole names
    std::vector<CString>* rowNames = nullptr;
    std::vector<CString>* colNames = nullptr;
    std::vector<double>* rhs = nullptr;
    std::vector<double>* obj = nullptr;
    std::vector<double>* lower = nullptr;
    std::vector<double>* upper = nullptr;
    std::vector<int>* matbeg = nullptr;
    std::vector<int>* matcnt = nullptr;
    std::vector<int>* matind = nullptr;
    std::vector<double>* matval = nullptr;
    std::function<void(const CString&)> log;     // a line to the solver's log
    std::function<void(const CString&)> warning; // through the solver's warning

    static CTargetProblem Of(CPlexLP& lp);
    static CTargetProblem Of(CXpressLP& lp);
};

// 1 when applied or nothing to do, 2 after a format or read error (shown).
int ApplyTargetFile(CTargetProblem& p);
// 1, or 0 after a format or read error (shown).
int ApplySxUpdateFile(CTargetProblem& p);
// 1 when read to its end, 2 when missing or damaged.
int ApplyDorfCoefficientFile(CTargetProblem& p);
void RelaxRColumns(CTargetProblem& p);
// Sets a column's objective coefficient in the problem's own convention.
void SetProblemObjective(CTargetProblem& p, int column, double value);
void ScaleRColumns(CTargetProblem& p);
