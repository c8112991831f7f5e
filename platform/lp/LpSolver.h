// The neutral LP/MIP solver: one problem, loaded from the neutral form, changed
// in place, solved by primal or dual simplex or barrier (LP) or branch and
// bound (MIP: integer and binary columns, special ordered sets, branching
// priorities, semi-continuous columns), with the full solution, the basis and
// an event handler that can stop a long solve. Built on COIN-OR CLP and CBC;
// no solver header leaks out of this interface.
//
// Sign conventions (the same whatever the objective sense):
//   RowDuals()[i]      = d objective / d (limit of row i), the shadow price;
//   ReducedCosts()[j]  = obj[j] - sum_i a_ij * RowDuals()[i].
// Semi-continuous columns are modelled exactly in the MIP search: the column
// takes 0 or a value within [lower, upper] (a lot-size object with the two
// ranges {0} and [lower, upper]); a finite upper bound is required. In an LP
// solve the column is relaxed to [min(0, lower), upper].
#pragma once

#include "platform/lp/LpProblem.h"
#include "platform/lp/LpTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lp
{

// Where a problem is the likely cause of a solve that ended on errors: a
// coefficient the solver takes for infinite (1e20 or more), coefficients that
// span more than 15 orders of magnitude, or a finite bound of 1e15 or more,
// each named with its row and column. Empty when the problem shows none.
std::string MatrixScaleCause(const LpProblem& problem);

class LpSolver
{
public:
    using EventHandler = std::function<LpAction(LpEvent)>;

    LpSolver();
    ~LpSolver();
    LpSolver(const LpSolver&) = delete;
    LpSolver& operator=(const LpSolver&) = delete;

    // Replaces the problem. Returns false (with LastError) when it is malformed.
    bool Load(const LpProblem& problem);
    const LpProblem& Problem() const;
    int NumRows() const;
    int NumCols() const;

    // Changes to the loaded problem; indices must be in range (false otherwise).
    void SetObjSense(ObjSense sense);
    bool SetColBounds(int col, double lower, double upper);
    bool SetRowBounds(int row, double lower, double upper);
    bool SetObjCoef(int col, double value);
    bool SetCoef(int row, int col, double value); // an absent entry is added
    bool SetColType(int col, char type);
    bool SetPriority(int col, int priority);
    void SetObjConstant(double value);

    void SetOptions(const LpOptions& options);
    const LpOptions& Options() const;
    // Called at every iteration, node and integer solution; Stop ends the solve.
    void SetEventHandler(EventHandler handler);

    // Solves the continuous problem (integer columns relaxed). A basis set with
    // SetBasis or left by the previous solve is the starting point.
    LpStatus SolveLp(LpMethod method = LpMethod::Primal);
    // Branch and bound over the integer, binary, semi-continuous columns and
    // the special ordered sets; without any it solves the LP.
    LpStatus SolveMip();

    LpStatus Status() const;
    bool HasSolution() const; // values are available (optimal or a MIP incumbent)
    double ObjValue() const;  // objective constant included
    int Iterations() const;   // simplex/barrier iterations of the last solve
    int Nodes() const;        // branch-and-bound nodes of the last MIP solve
    const std::vector<double>& ColValues() const;
    const std::vector<double>& RowActivities() const;
    const std::vector<double>& RowDuals() const;
    const std::vector<double>& ReducedCosts() const;
    // After an unbounded LP: the column (or the row) that carries the direction
    // of unboundedness; -1 for none. Exactly one of the two is set.
    void UnboundedDirection(int& row, int& col) const;

    // Basis of the last solve (empty before one), or the one to start from.
    bool GetBasis(std::vector<BasisStatus>& cols, std::vector<BasisStatus>& rows) const;
    bool SetBasis(const std::vector<BasisStatus>& cols, const std::vector<BasisStatus>& rows);
    // Basis files in the MPS basis layout (XU, XL, UL, LL records).
    bool WriteBasisFile(const std::string& path) const;
    bool ReadBasisFile(const std::string& path);
    // The loaded problem in CLP's own save format (ClpSimplex::saveModel,
    // read back by ClpSimplex::restoreModel): bounds, objective, names and
    // the integer columns (a semi-continuous column relaxed as in an LP).
    bool SaveModelFile(const std::string& path);

    // Sensitivity of an optimal LP basis: for every column the cost range over
    // which the basis stays optimal, for every row the range of its limit.
    bool CostRanging(std::vector<double>& lower, std::vector<double>& upper);
    bool RhsRanging(std::vector<double>& lower, std::vector<double>& upper);

    // The simplex tableau of an optimal LP basis. The slack of row i is the
    // column +e_i (its value is the limit minus the activity). Positions follow
    // BasisHeader: a column j, or -(i + 1) for the slack of row i.
    bool BasisHeader(std::vector<int>& header);
    bool TableauColumn(int col, std::vector<double>& out); // B^-1 a_col
    bool InverseColumn(int row, std::vector<double>& out); // B^-1 e_row
    // The 1-norm condition number ||B||_1 * ||B^-1||_1 of the optimal basis
    // matrix B (structural columns and +e_i slacks, unscaled). ||B^-1||_1 is
    // computed exactly from the columns of B^-1. False without an optimal LP.
    bool BasisConditionNumber(double& kappa);

    const std::string& LastError() const;
    static std::string Version();

public:
    struct Impl; // the solver library side, defined with the implementation

private:
    std::unique_ptr<Impl> m;
};

} // namespace lp
