// An independent check of a nonlinear problem's end points: the problem of a
// store (objective row, rows with their limits, column bounds, product terms)
// evaluated with its own analytic derivatives, the Lagrangian gradient at a
// point with given multipliers, and an IPOPT solve started at that point.
// Written apart from the SLP, so that a fault in its linearisation does not
// hide itself.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class IQVTMgr;
struct CQVTNonLinearityTerm;
namespace lp
{
struct LpProblem;
}

// The quality columns of a store: the factors of its product terms.
std::vector<bool> QualityColumns(const IQVTMgr& store);
// The LP of the store with the columns marked fixed held at x: each product
// term becomes a linear coefficient; a maximisation. `twoFlows` is set when
// a term keeps two columns that are not fixed (its second is dropped).
lp::LpProblem FixedQualityProblem(const IQVTMgr& store, const std::vector<double>& x, const std::vector<bool>& fixed,
                                  bool* twoFlows = nullptr);

class CNlpOracle
{
public:
    CNlpOracle(const IQVTMgr& store, bool maximize);

    int Columns() const { return m_n; }
    double Objective(const std::vector<double>& x) const;
    // Every row's value at x (the objective row's too), terms summed.
    std::vector<double> RowValues(const std::vector<double>& x) const;
    // The largest violation of a row limit or a column bound, each relative
    // to max(1, |limit|).
    double MaxViolation(const std::vector<double>& x, std::string* where = nullptr) const;
    // grad f - sum_i duals[i] * grad g_i (the objective row left out): zero on
    // columns strictly between their bounds at a KKT point when duals are
    // d objective / d limit.
    std::vector<double> LagrangianGradient(const std::vector<double>& x, const std::vector<double>& duals) const;
    // The largest KKT residual at x: the Lagrangian gradient on free columns,
    // its wrong-signed part on columns at a bound, and wrong-signed or
    // non-zero multipliers of inequality rows; relative to max(1, |grad f|).
    double KktResidual(const std::vector<double>& x, const std::vector<double>& duals,
                       std::string* where = nullptr) const;
    // IPOPT from x (tolerance 1e-9): false when it does not end optimal.
    // `atSolution` keeps the start where it is (a point to check, pushed off
    // no bound); else IPOPT starts as it would on its own (a solve to time).
    bool SolveFrom(const std::vector<double>& x, std::vector<double>& end, double& objective,
                   bool atSolution = true) const;
    // The gradient entries of every row, (row, column) without repeats, and
    // their values at x in that order.
    const std::vector<std::pair<int, int>>& Entries() const { return m_entries; }
    void EntryValues(const std::vector<double>& x, std::vector<double>& values) const;
    // A column that is a factor of terms whose flows are all zero at x: its
    // value does not change the problem.
    bool IsUndetermined(int column, const std::vector<double>& x) const;

    // A curve term coef × c(x_column) of a row, c the piecewise-linear
    // curve through the points (x ascending): on the segment of the first
    // point whose x exceeds the input, the end segments extended.
    void AddCurveTerm(int row, double coef, int column, const std::vector<std::pair<double, double>>& points);
    // Leaves out the terms the store carries as objects, for a caller that
    // states them itself (AddCurveTerm).
    void DropObjectTerms() { m_nlTerms.clear(); }
    // A term coef × f(x_columns) of a row, f stated by the caller with its
    // gradient (a user's formula written apart from the run).
    using Function = std::function<double(const std::vector<double>& args, std::vector<double>& gradient)>;
    void AddFunctionTerm(int row, double coef, const std::vector<int>& columns, Function f);
    static void CurveAt(const std::vector<std::pair<double, double>>& points, double x, double& y, double& slope);

    struct CurveTerm
    {
        int row = 0;
        double coef = 0;
        int column = -1;
        std::vector<std::pair<double, double>> points;
        int entry = -1;
    };
    std::vector<CurveTerm> m_curves;

    struct FunctionTerm
    {
        int row = 0;
        double coef = 0;
        std::vector<int> columns;
        Function f;
        std::vector<int> entries;
    };
    std::vector<FunctionTerm> m_functions;

    struct Term
    {
        int row = 0;
        double coef = 0;
        int slots[3] = {-1, -1, -1};
        int entry[3] = {-1, -1, -1}; // the entry of d term / d slot, -1 for a repeated slot
    };
    // A nonlinearity term with its object, and the entry of each argument
    // (-1 for an argument that is no column).
    struct NlTerm
    {
        int row = 0;
        int sign = 1;
        const CQVTNonLinearityTerm* term = nullptr;
        std::vector<int> entries;
    };
    static std::vector<double> Args(const NlTerm& t, const std::vector<double>& x);
    std::vector<NlTerm> m_nlTerms;
    const IQVTMgr& m_store;
    bool m_maximize;
    int m_n = 0;
    int m_objective = -1;
    std::vector<Term> m_terms;
    std::vector<std::pair<int, int>> m_entries;
};
