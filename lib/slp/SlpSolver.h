// The successive-LP solver over a problem store: each major iteration
// linearises the nonlinear rows at the current point, solves the LP step with
// elastic breakers on the rows and trust-region step bounds on the columns of
// nonlinear terms, and accepts or rejects the step by the ratio of actual to
// predicted gain of the merit function (scaled objective minus μ times the
// ℓ1 violation). The LP is loaded once; later iterations change only the
// nonlinear rows' coefficients and limits, the objective, the step bounds and
// the breakers, and start warm from the last basis.
//
// Duals and reduced costs come from the last LP, in the LP layer's signs
// (d objective / d limit), unscaled.
#pragma once

#include "formats/NonlinearStatus.h"

#include "formats/TrancolFile.h"
#include "platform/lp/LpSolver.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class IQVTMgr;
class INLModelExtCachedEvaluator;

// The results of RunStep.
enum SlpStatus
{
    kSlpConverged = 0,
    kSlpUnbounded = 3,
    kSlpBreakersLeft = 4,
    kSlpIterationLimit = 5,
    kSlpLpInfeasible = 6,
    kSlpStepReductionsExhausted = 7,
    kSlpLibraryError = 8,
    kSlpTimeLimit = 9,
    kSlpStopped = 11,
};
const char* SlpStatusText(int status);
// How a solve that ended so ended for the run: converged; unbounded;
// infeasible (breakers left at convergence, or an LP without a solution);
// at its iteration limit (iterations or step reductions run out); at its
// time limit; failed (a library error, a stop or an unknown code).
NonlinearStatus NonlinearStatusOfSlp(int status);

enum class SlpTrustAlg
{
    Aggressive,
    Conservative,
    Passive
};

enum class SlpFeasReduction
{
    None,      // NO: no breakers
    Nonlinear, // YES: on the nonlinear rows
    All,       // ADD: on every row
    ROnly,     // RONLY: on rows whose names begin with R
    RExcluded, // REXCLUDED: on every row but those
};

struct SlpSettings
{
    // Scales of rows named by the host (a scaled-row list), in place of the
    // largest linear coefficient, for the scaled violation test.
    std::vector<std::pair<std::string, double>> rowScales;
    bool maximize = true;     // OPTDIRECTION MAXIMIZE (planning models maximise profit)
    std::string objectiveRow; // OBJROWNAME; empty or unknown: the first N row
    int maxIterations = 500;
    double maxMinutes = 0; // 0: no limit
    double feasObjFact = 1;
    double baseObjFact = 1;
    bool autoScaleObj = true;
    SlpFeasReduction feasReduction = SlpFeasReduction::Nonlinear;
    bool breakersOnInequalities = true; // INEQMODE NONE: off
    bool feasReductionLast = false;
    bool trustRegion = true; // TRUSTMODE NONE: no ratio test
    SlpTrustAlg trustAlg = SlpTrustAlg::Aggressive;
    int trustStepMaxIter = 40;
    double trustStepMargin = 1e-6;
    bool stepMode = false;
    double stepSize = 1;
    double qInitConfLevel = 0;
    double resCnvgTol = 1e-7;
    double resCnvgTolAbs = 1e-6;
    double objCnvgTol = 1e-9;
    double varCnvgTol = 1e-7;
    double qAbsTol = 1e-7;
    double qRelTol = 1e-7;
    bool relaxObjCvg = false;
    bool linearInitSolve = true;
    // False: the columns' temporary bounds (least pool flows) are left out.
    bool temporaryBounds = true;
    bool softBounds = false;
    double softBoundPenalty = 1e4;
    // GLOBALOPTIM: after a converged solve the temporary bounds are lifted
    // and the solve resumes from its end point, at most
    // maxImproveLocalIter times (MAXIMPROVELOCALITER).
    bool improveLocal = false;
    int maxImproveLocalIter = 3;
    bool complementAlg = false;
    double ztolZe = 1e-9;
    int lpMethod = 0; // .IALG: 1 primal, 4 barrier, else dual
    // Integer, binary and semi-continuous columns and S1/S2 sets: the steps
    // are LPs with them relaxed for the first relMipIterations iterations,
    // MIPs (branch and bound) for at most maxMipIterations more, then LPs
    // with the discrete choices fixed until the solve converges.
    int relMipIterations = 5;
    int maxMipIterations = 100;
    // The LP steps: a tight optimality tolerance, since near a solution that
    // is not a vertex the reduced costs that still move the point are small.
    lp::LpOptions lpOptions = []
    {
        lp::LpOptions o;
        o.dualTolerance = 1e-10;
        return o;
    }();
};

struct SlpIterationData
{
    int iteration = -1;
    double varConvergence = 0;
    double resConvergence = 0;
    double objConvergence = 0;
    double objective = 0;
    double ratio = 0; // the nonlinearity ratio: actual over predicted gain
    double totalInfeasibility = 0;
    std::string worstRow;
    double percent = 0;
};

class CSlpSolver
{
public:
    CSlpSolver(IQVTMgr& store, SlpSettings settings);
    ~CSlpSolver();

    // Per major iteration (and with iteration -1 before the first LP): -1 stops.
    std::function<int(const SlpIterationData&)> onIteration;
    // Polled by the LP's event handler: false stops the LP within its iterations.
    std::function<bool()> onControl;
    std::function<void(const std::string&)> onMessage;

    // The host's cached evaluators: at each point the solver asks terms at,
    // every evaluator's Evaluate (and, where it linearises, UpdateDerivatives)
    // runs first, once per point, while CurrentPoint gives that point.
    std::vector<INLModelExtCachedEvaluator*> evaluators;
    // The columns the evaluators read besides the terms' arguments (a point
    // that differs only there is a new point too); may be null.
    const std::vector<int>* evaluatorColumns = nullptr;
    const std::vector<double>* CurrentPoint() const { return m_pPoint; }

    // The start point (column order); unset: the store's values, else 0.
    void SetStartPoint(const std::vector<double>& x) { m_start = x; }
    // A basis file (MPS basis layout, by row and column names) the first LP
    // of the next solve starts from; a file of another problem, or one that
    // cannot be read, starts nothing.
    void SetStartBasisFile(const std::string& path) { m_startBasis = path; }
    // Writes the basis of the last LP; false without one.
    bool WriteBasisFile(const std::string& path) const;
    // Solves the LP with every factor and term frozen at the start point
    // (the flows then start the solve when linearInitSolve asks).
    int SolveFrozenLp();
    int Solve();
    // Takes an end solved elsewhere (by another process on the same
    // problem) as this solver's: its point, duals and reduced costs, in
    // column and row order. False when the problem cannot be built or the
    // sizes differ.
    bool AdoptEnd(const std::vector<double>& x, const std::vector<double>& duals,
                  const std::vector<double>& reducedCosts, int iterations, int lpIterations);

    const std::vector<double>& ColumnValues() const { return m_x; }
    std::vector<double> RowActivities() const;
    const std::vector<double>& RowDuals() const { return m_duals; }
    const std::vector<double>& ReducedCosts() const { return m_reducedCosts; }
    double ObjectiveValue() const;
    int Iterations() const { return m_iterations; }
    double TotalInfeasibility() const;
    // Columns whose step bound is active with |reduced cost| at least the margin.
    std::vector<int> StepBoundColumns() const;
    // The final linearisation of a row: (column, coefficient) pairs.
    std::vector<std::pair<int, double>> EquationNonZeros(int row) const;
    // The TRANCOL sensitivity of the final point: the LP is linearised at
    // the point once more and solved from its basis; then, for the basic
    // variables whose names a row mask chooses and the non-basic ones a
    // column mask chooses (columns, and the slacks of rows, +e_i, named
    // after the row; '*' matches any character), B^-1 N of that LP. Basis
    // entry 0 is the objective (the reduced costs, no cost), the last one an
    // unnamed trailer; costs[0] is the objective's. False with the reason
    // when the LP has no optimal basis; `status` 9 when the masks choose
    // nothing on either side.
    bool TrancolSensitivity(const std::vector<std::string>& rowMasks, const std::vector<std::string>& columnMasks,
                            TrancolFileData& out, std::string& error);
    const std::string& LastError() const { return m_error; }
    // What the last solve said of its start: kept in place of a worse end,
    // or off the rows and so holding the end to nothing; empty otherwise.
    const std::string& StartNote() const { return m_startNote; }
    // How the note names the start it measured ("The start" unless set: a
    // multistart's seeded point is not the problem's own start).
    void SetStartName(std::string name) { m_startName = std::move(name); }
    int LpIterations() const { return m_lpIterations; }
    // Seconds spent inside LP solves, and in the whole of the last solve.
    double LpSeconds() const { return m_lpSeconds; }
    double TotalSeconds() const { return m_totalSeconds; }

private:
    struct Impl;
    struct KeptEnd;
    int SolveWithoutTemporaryBounds(int status);
    int ImproveWithoutTemporaryBounds();
    int RunWithoutTemporaryBounds(int status, std::vector<double> start, KeptEnd& before);
    int PutBack(KeptEnd& before);
    int NoWorseThan(const std::vector<double>& handed, int status);
    IQVTMgr& m_store;
    SlpSettings m_settings;
    std::vector<double> m_start;
    std::string m_startBasis;
    const std::vector<double>* m_pPoint = nullptr;
    std::vector<double> m_x;
    std::vector<double> m_duals;
    std::vector<double> m_reducedCosts;
    std::string m_error;
    std::string m_startNote;
    std::string m_startName = "The start";
    int m_iterations = 0;
    int m_lpIterations = 0;
    double m_lpSeconds = 0;
    double m_totalSeconds = 0;
    std::unique_ptr<Impl> m;
};
