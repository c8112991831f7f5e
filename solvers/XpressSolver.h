// One solve step on the second solver path: the same plan as the first path
// (restore or read, update, set the controls, optimize by keyword, write the
// basis, the solution file and the saved problem) in this path's conventions.
#pragma once

#include "platform/lp/XpressLP.h"
#include "solvers/SolutionRecords.h"
#include "solvers/SolveStepSupport.h"
#include "solvers/SolverChannel.h"
#include "solvers/SolverSupport.h"

#include <map>
#include <optional>

class CSolutionFileWriter;

struct SolutionHeader;

class CXpressSolver : public CXpressLP
{
public:
    CXpressSolver();
    ~CXpressSolver() override;

    // The step: the LP status of the last solve (1 optimal, 2 infeasible,
    // 5 unbounded, ...), 1 for a completed LOAD, MIPLOAD or MIPSOLVE, or 0
    // when the run must end.
    int Solve(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip);
    static CString GetVersionText();
    // The objective of the solution file the step wrote (0 for the empty one
    // of LOAD and MIPLOAD); none when it wrote no solution file.
    std::optional<double> SolutionObjective() const { return m_solutionObjective; }

    [[noreturn]] virtual void Abort(const char* format, ...);
    virtual void Warning(const char* format, ...);
    // A line to the iteration log only.
    void WriteLogLine(const char* format, ...);
    virtual void StepSetup(const char* modelDirectory, const char* listing, const char* keyword);
    virtual void ReadOptions();
    // The controls from the model settings.
    void SetControls();
    void PrintStepTime(const char* text);
    void PrintOptimizationMethod(const char* text);

    void ApplyModifyFile();
    // 1 applied or nothing to do, 2 after a format or read error.
    int ApplyTargets();
    int ApplySxUpdates();
    virtual void RelaxRColumnBounds();
    virtual void ScaleRColumnBounds();
    int ApplySimulatorUpdates(const char* modelName, const char* suffix);
    int ApplyDorfCoefficients();

    void WriteSolutionFile();
    // The range tables of the WINDUP step, when ranging is on and the run
    // writes a results database.
    void StoreRangeTables();
    // The TRANCOL listing, workbook and tables the model asks for.
    void WriteTrancolReports();
    // penalty.dat from the problem just read; VRK_MPSPROB.MPS.
    void WritePenaltyFile();
    void WriteVrkMpsProb();
    // The null solution of LOAD and MIPLOAD: every row and column with
    // status 1 and all values 0.
    void WriteNullSolutionFile();
    // The two header records from the LP status and the counts.
    SolutionHeader SolutionFileHeader() const;

    void printLog(const char* text) override { m_support.LogLine(text); }

    // The controls set for the step, by number.
    std::map<int, double> m_controls;
    SolveStep m_step = SolveStep::Lp;

private:
    void SetControl(int number, double value) { m_controls[number] = value; }
    // The global-search controls of SetControls (the tree, limits, gaps,
    // integer tolerance, cut-off).
    void SetMipControls(lp::LpOptions& options);
    int Optimize(const char* flags);
    void ReadLoadBasis(const CString& path, int mode);
    void WriteBasis(const CString& path);
    void NegateDuals();
    void FixMip(const std::vector<double>& x);

    // The solution file's pieces: the row records (the OBJFN00 rows of a
    // periodic model noted on the way) and the column records.
    bool HaveSolutionValues() const;
    CObjfn00Rows WriteRowRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbRow);
    void WriteColumnRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbCol,
                            const CObjfn00Rows& objfn);

    // The steps of Solve, in their order.
    bool IsMipForm() const;
    // The problem saved by the previous step, with the fixed integer columns'
    // bounds put back for a MIPSOLVE that asks for it.
    void RestoreSavedProblem(bool fixedMip);
    // The pending update files on a restored problem, as the step asks.
    void ApplyUpdateFiles();
    template <class Solver>
    friend void ApplyStepUpdateFiles(Solver& solver);
    // MPSPROB.MPS with the option file, the banner and penalty.dat; false
    // when the matrix is above the size limit (the run must end).
    bool ReadMatrixFile();
    // Last-basis option, ranged rows, and the problem saved for the next step.
    void PrepareLoadedProblem();
    bool HasGlobalEntities() const;
    void LoadStartingBasis();
    // MIPSOLVE with global entities: 1 done, 0 when the run must end.
    int SolveGlobalStep(bool mipOrder);
    const char* ChooseLpFlags();
    // The LP steps and WINDUP: the LP status.
    int SolveLpStep();

    CSolveStepSupport m_support;
    std::optional<double> m_solutionObjective;
    bool m_problemRead = false;
};
