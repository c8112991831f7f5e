// The nonlinear runs the programs install at start-up: a model whose
// settings ask for the SLP solver runs its cases as an LP run does, and each
// case, once its recursion has given the LP start, is solved again as the
// nonlinear problem it is: the NEXF file is generated from the case's
// matrix, the SLP solves it from the LP's point with the options of the
// model settings (QLAV_Options.dat) and writes its iteration table to the
// run log, and the solution goes to "solutionfil.fil" (the wide solution
// file the results export reads for nonlinear models, duals from the final
// LP) and "VENK_Solution.dat". The run with the table load belongs to the
// matrix generator (nonlinear/matrixgen), whose runs take the place of these
// in the programs; here it says so and does not run.
#pragma once

#include "appcore/NonlinearRuns.h"

#include <string>
#include <utility>
#include <vector>

class CQuorModelFile;
class CSolutionFileWriter;
class IQLAV_Control;

class CVenkNonlinearRuns : public INonlinearRuns
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL RunWithTableLoad(CQuorModelFile& model) override;
    BOOL RunSession(CQuorModelFile& model, int modelType, const std::function<BOOL()>& runCases) override;
    BOOL SolveCase(CQuorModelFile& model, const NonlinearCaseSolve& request, double& objective,
                   NonlinearStatus& status) override;
    // The solver's problem: a product term's coefficient in its column is
    // taken at the solution, its factors' values multiplied in.
    BOOL GetCaseProblem(NonlinearProblemMatrix& problem) override;
    std::vector<double> MultiStartObjectives() const override;
};

// The wide solution file of the solved problem: the objective row first,
// then the other rows, then the columns; duals and reduced costs of the
// final LP. `status` is the SLP's result. The rows and columns (0-based, in
// the problem's order) that the LP sub-solver's diagnosis blamed for an
// infeasible or unbounded end carry status 8.
bool WriteNonlinearSolutionFile(const IQLAV_Control& control, int status, const CString& path, CString& error,
                                const std::vector<int>& blamedRows = {}, const std::vector<int>& blamedColumns = {});
// The quality column of a recursed quality R<property><pool> of the
// recursion file in the value column of a period's code (' ' without
// periods): Q<property><pool> followed by the code.
std::string RecursedQualityColumn(const std::string& recursionName, char periodCode);
// The recursed qualities the case's recursion left in "Recursion.fil" of
// `folder` (in either layout), by their quality columns; false with the
// reason when the file cannot be read.
bool ReadRecursedQualities(const CString& folder, std::vector<std::pair<std::string, double>>& qualities,
                           CString& error);
// Recursion.fil and PVTW.DAT of the case's recursion rewritten in the double
// layout, each recursed quality taken from its quality column.
bool WriteNonlinearRecursionFiles(const IQLAV_Control& control, const CString& folder, CString& error);

// After each case: the case's header and what the solver's logs (the
// control, report and LP sub-solver logs, or the CONOPT log) gained during
// the case, appended to the run's solver log `solverLog` (nothing for the
// null device or a log that is not there).
void AppendCaseSolverLogs(const CQuorModelFile& model, const CString& solverLog);
// A run starts the solver's logs anew: nothing of them is taken yet.
void ForgetCopiedSolverLogs();
// The log `path` was replaced: the next case takes it from its beginning.
void ForgetCopiedSolverLog(const std::string& path);
