// One solve step on the first solver path: restore or read the problem, apply
// the update files, set the parameters from the option file, optimize as the
// step keyword asks and leave the basis, the solution file and the saved
// problem in the model directory.
#pragma once

#include "platform/lp/PlexLP.h"
#include "solvers/SolutionRecords.h"
#include "solvers/SolveStepSupport.h"
#include "solvers/SolverChannel.h"
#include "solvers/SolverSupport.h"

#include <map>
#include <optional>

class CSolutionFileWriter;

class CPlexSolver : public CPlexLP
{
public:
    CPlexSolver();
    ~CPlexSolver() override;

    // The step: the status word (1 optimal), 1 for a completed LOAD, MIPLOAD
    // or MIPSOLVE, or 0 when the run must end.
    int Solve(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip);
    static CString GetVersionText();
    // The objective of the solution file the step wrote (0 for the empty one
    // of LOAD and MIPLOAD); none when it wrote no solution file.
    std::optional<double> SolutionObjective() const { return m_solutionObjective; }

    // Formats the message, shuts the driver down, shows the message and ends
    // the step with the user exception.
    [[noreturn]] virtual void Abort(const char* format, ...);
    // A run message that also goes to the iteration log.
    virtual void Warning(const char* format, ...);
    virtual void StepSetup(const char* modelDirectory, const char* listing, const char* keyword);
    virtual void ReadOptions();

    void LogBanner();
    // Writes the text of the status word after an optimization (LP: the
    // solution is fetched first).
    void StatusText();
    // The parameters from the option values and the model settings.
    void SetParameters();
    void PrintStepTime(const char* text);
    void PrintOptimizationMethod(const char* text);

    // Matrix updates on the restored problem.
    void ApplyModifyFile();
    // 1 applied or nothing to do, 2 after a format or read error.
    int ApplyTargets();
    int ApplySxUpdates();
    void RelaxRColumnBounds();
    void ScaleRColumnBounds();
    int ApplySimulatorUpdates(const char* modelName, const char* suffix);
    int ApplyDorfCoefficients();

    void WriteSolutionFile();
    // The range tables of the WINDUP step, when ranging is on and the run
    // writes a results database.
    void StoreRangeTables();
    // The TRANCOL listing, workbook and tables the model asks for.
    void WriteTrancolReports();
    void WriteNullSolutionFile();
    // penalty.dat from the problem just read; VRK_MPSPROB.MPS.
    void WritePenaltyFile();
    void WriteVrkMpsProb();

    void printLog(const char* text) override { m_support.LogLine(text); }

    // The parameters set for the step, by number (for the log and checks).
    std::map<int, double> m_parameters;
    SolveStep m_step = SolveStep::Lp;
    int m_rawStatus = kStatusNotSolved; // the status before an optimum with unscaled infeasibilities is read as optimal
    double m_optimalityTolerance = 1e-6;
    double m_feasibilityTolerance = 1e-6;

private:
    void SetParam(int number, double value) { m_parameters[number] = value; }
    // The branch-and-bound parameters of SetParameters.
    void SetMipParameters(lp::LpOptions& options);
    int OptimizeLp(lp::LpMethod method);
    void SolveAfterPresolveVerdict();
    void FixMip(const std::vector<double>& x);
    void ReadLoadBasis(const CString& path, int mode);
    CString SavedProblemPath() const { return BuildPath(kSavedProblemFile); }

    // The solution file's pieces: the row records (the OBJFN00 rows of a
    // periodic model noted on the way) and the column records.
    bool HaveSolutionValues() const;
    CObjfn00Rows WriteRowRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbRow);
    void WriteColumnRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbCol,
                            const CObjfn00Rows& objfn, int rowRecords);

    // The steps of Solve, in their order.
    bool IsMipForm() const;
    // The problem saved by the previous step, with the fixed integer columns
    // put back for a MIPSOLVE that asks for it.
    void RestoreSavedProblem(bool fixedMip);
    // The pending update files on a restored problem, as the step asks.
    void ApplyUpdateFiles();
    template <class Solver>
    friend void ApplyStepUpdateFiles(Solver& solver);
    // MPSPROB.MPS with the option file, the banner and penalty.dat.
    void ReadMatrixFile();
    // Row-record cross reference, last-basis option, ranged rows, and the
    // problem saved for the next step.
    void PrepareLoadedProblem();
    // MIPMODEL: integer and binary columns become continuous.
    void RelaxIntegerColumns();
    void LoadStartingBasis();
    // MIPSOLVE with integer columns or sets: 1 done, 0 when the run must end.
    int SolveMipStep(bool mipOrder);
    // The LP with the integer columns fixed, its basis and solution file.
    void SolveFixedMip(const std::vector<double>& x);
    lp::LpMethod ChooseLpMethod();
    // The LP steps and WINDUP: the status word.
    int SolveLpStep();

    CSolveStepSupport m_support;
    std::optional<double> m_solutionObjective;
};
