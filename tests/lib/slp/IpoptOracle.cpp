/*
 * Turns the rows of a problem store into a nonlinear program whose values, gradients and
 * optimality can be checked at a given point. The constructor flattens the store's terms into a
 * list of distinct (row, column) entries, and added curve and function terms extend that list.
 * EntryValues and RowValues evaluate everything at a point, and the violation and KKT checks build
 * on them. SolveFrom passes the same evaluations to Ipopt through an adapter that copies the entry
 * pattern when built, so extra terms must be added before solving. The closing functions take
 * another route: they fix chosen columns at given values and build a linear program from what
 * remains.
 */
#include "tests/lib/slp/IpoptOracle.h"

#include "platform/lp/LpProblem.h"
#include "lib/nlmodel/QVTMgr.h"

#include <IpIpoptApplication.hpp>
#include <IpTNLP.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{

// A negative slot means no factor, so a term with coefficient 2 and slots {3, 5, -1} at x3 = 4, x5
// = 0.5 gives 4, and a term with no slot filled gives its bare coefficient.
double TermValue(const CNlpOracle::Term& t, const std::vector<double>& x)
{
    double v = t.coef;
    for (int s : t.slots)
        if (s >= 0)
            v *= x[s];
    return v;
}

// d term / d x_v: the product rule over the slots that hold v.
double TermPartial(const CNlpOracle::Term& t, int v, const std::vector<double>& x)
{
    // With coefficient 2 and slots {4, 4, -1} at x4 = 3, the passes k = 0 and k = 1 each add 6,
    // giving 12, the slope of 2x² at 3. The column v must not be negative, or it would match the
    // empty slots.
    double sum = 0;
    for (int k = 0; k < 3; ++k)
    {
        if (t.slots[k] != v)
            continue;
        double p = t.coef;
        for (int l = 0; l < 3; ++l)
            if (l != k && t.slots[l] >= 0)
                p *= x[t.slots[l]];
        sum += p;
    }
    return sum;
}

// Gradient of every row as (row, column) -> value.
std::map<std::pair<int, int>, double> Jacobian(const CNlpOracle& o, const std::vector<double>& x)
{
    std::vector<double> values;
    o.EntryValues(x, values);
    std::map<std::pair<int, int>, double> jac;
    // Plain assignment loses nothing, because each (row, column) pair occurs once in the entry
    // list and EntryValues has already summed the terms that share it.
    for (std::size_t k = 0; k < values.size(); ++k)
        jac[o.Entries()[k]] = values[k];
    return jac;
}

using Ipopt::Index;
using Ipopt::Number;

// Adapts the oracle to Ipopt's callbacks. Ipopt minimises, so the objective and its gradient
// change sign when the model maximises, while the constraints pass through unchanged. The oracle
// is held by reference and must outlive this object.
class OracleNlp : public Ipopt::TNLP
{
public:
    OracleNlp(const CNlpOracle& o, const std::vector<double>& start) : m_o(o), m_start(start)
    {
        // Ipopt sees only the constraining rows, renumbered without gaps. For rows of types N
        // (objective), L, N, G, rowOf becomes {-1, 0, -1, 1} and m_rows, the way back, becomes {1,
        // 3}.
        std::vector<int> rowOf(o.m_store.Rows().size(), -1);
        for (int i = 0; i < static_cast<int>(o.m_store.Rows().size()); ++i)
            if (i != o.m_objective && o.m_store.Rows()[i].m_cType != 'N')
            {
                rowOf[i] = static_cast<int>(m_rows.size());
                m_rows.push_back(i);
            }
        // Entries of the objective row feed the gradient and those of constraining rows the
        // Jacobian; entries of other free rows go to neither. The pattern and its entry numbers
        // are pushed together, so position k means the same nonzero in both.
        for (std::size_t k = 0; k < o.Entries().size(); ++k)
        {
            const auto [row, col] = o.Entries()[k];
            if (row == o.m_objective)
                m_objectiveEntries.push_back(static_cast<int>(k));
            else if (rowOf[row] >= 0)
            {
                m_pattern.emplace_back(rowOf[row], col);
                m_patternEntry.push_back(static_cast<int>(k));
            }
        }
    }

    bool get_nlp_info(Index& n, Index& m, Index& nnzJac, Index& nnzHess, IndexStyleEnum& style) override
    {
        n = m_o.m_n;
        m = static_cast<Index>(m_rows.size());
        nnzJac = static_cast<Index>(m_pattern.size());
        // No second derivatives are supplied, which works only because SolveFrom selects the
        // limited-memory Hessian approximation.
        nnzHess = 0;
        style = C_STYLE;
        return true;
    }
    bool get_bounds_info(Index n, Number* xl, Number* xu, Index m, Number* gl, Number* gu) override
    {
        const auto& cols = m_o.m_store.Columns();
        for (Index j = 0; j < n; ++j)
        {
            // Limits of 1e20 or more in size stand for no limit here. They are passed as 1e19, the
            // size from which Ipopt by default treats a bound as absent.
            xl[j] = cols[j].m_dLower <= -1e20 ? -1e19 : cols[j].m_dLower;
            xu[j] = cols[j].m_dUpper >= 1e20 ? 1e19 : cols[j].m_dUpper;
        }
        for (Index r = 0; r < m; ++r)
        {
            const CQVTRow& row = m_o.m_store.Rows()[m_rows[r]];
            gl[r] = row.GetLowerLimit() <= -1e20 ? -1e19 : row.GetLowerLimit();
            gu[r] = row.GetUpperLimit() >= 1e20 ? 1e19 : row.GetUpperLimit();
        }
        return true;
    }
    bool get_starting_point(Index n, bool initX, Number* x, bool initZ, Number*, Number*, Index, bool initLambda,
                            Number*) override
    {
        // Only a primal start is on hand, so a request for starting multipliers is refused rather
        // than answered with unset arrays.
        if (!initX || initZ || initLambda)
            return false;
        // The copy runs over the whole stored start, which must therefore hold exactly one value
        // per column.
        std::copy(m_start.begin(), m_start.end(), x);
        return true;
    }
    bool eval_f(Index n, const Number* x, bool, Number& value) override
    {
        value = Sign() * m_o.Objective(std::vector<double>(x, x + n));
        return true;
    }
    bool eval_grad_f(Index n, const Number* x, bool, Number* grad) override
    {
        // Ipopt expects a dense gradient, so columns that have no objective entry must be written
        // as zero.
        std::fill(grad, grad + n, 0.0);
        m_o.EntryValues(std::vector<double>(x, x + n), m_values);
        for (int k : m_objectiveEntries)
            grad[m_o.Entries()[k].second] = Sign() * m_values[k];
        return true;
    }
    bool eval_g(Index n, const Number* x, bool, Index m, Number* g) override
    {
        const std::vector<double> values = m_o.RowValues(std::vector<double>(x, x + n));
        for (Index r = 0; r < m; ++r)
            g[r] = values[m_rows[r]];
        return true;
    }
    bool eval_jac_g(Index n, const Number* x, bool, Index, Index nele, Index* iRow, Index* jCol,
                    Number* values) override
    {
        // Ipopt calls with null values to ask for the structure and later with null indices to ask
        // for numbers. Both answers must list the nonzeros in the same order.
        if (values == nullptr)
        {
            for (Index k = 0; k < nele; ++k)
            {
                iRow[k] = m_pattern[k].first;
                jCol[k] = m_pattern[k].second;
            }
            return true;
        }
        m_o.EntryValues(std::vector<double>(x, x + n), m_values);
        for (Index k = 0; k < nele; ++k)
            values[k] = m_values[m_patternEntry[k]];
        return true;
    }
    void finalize_solution(Ipopt::SolverReturn status, Index n, const Number* x, const Number*, const Number*, Index,
                           const Number*, const Number*, Number obj, const Ipopt::IpoptData*,
                           Ipopt::IpoptCalculatedQuantities*) override
    {
        m_status = status;
        // The point is copied because the array belongs to Ipopt. The sign is undone as well: a
        // maximum of 50 is reported as -50 and kept as 50.
        m_end.assign(x, x + n);
        m_objective = Sign() * obj;
    }

    // These defaults remain if Ipopt stops without calling finalize_solution, leaving an empty end
    // point.
    Ipopt::SolverReturn m_status = Ipopt::INTERNAL_ERROR;
    std::vector<double> m_end;
    double m_objective = 0;

private:
    double Sign() const { return m_o.m_maximize ? -1.0 : 1.0; }
    const CNlpOracle& m_o;
    std::vector<double> m_start;
    std::vector<int> m_rows;
    std::vector<int> m_objectiveEntries;
    std::vector<std::pair<int, int>> m_pattern;
    std::vector<int> m_patternEntry;
    std::vector<double> m_values;
};

} // namespace

CNlpOracle::CNlpOracle(const IQVTMgr& store, bool maximize)
    : m_store(store), m_maximize(maximize), m_n(static_cast<int>(store.Columns().size())),
      m_objective(store.ObjectiveRow())
{
    // Gives each distinct (row, column) pair the next free number. The map's size is read before
    // the insertion, and a pair already present keeps its number, so the numbers run from 0
    // without gaps.
    std::map<std::pair<int, int>, int> index;
    for (const CQVTTerm& t : store.Terms())
    {
        Term term{t.m_nRow, t.m_dCoef, {t.m_nColumn, t.m_nFactor1, t.m_nFactor2}, {-1, -1, -1}};
        for (int k = 0; k < 3; ++k)
        {
            const int v = term.slots[k];
            // A column repeated within a term gets an entry only at its first slot. TermPartial
            // already sums over all slots holding that column, so a second entry would count the
            // derivative twice.
            if (v < 0 || std::find(term.slots, term.slots + k, v) != term.slots + k)
                continue;
            const auto [it, added] = index.emplace(std::make_pair(t.m_nRow, v), static_cast<int>(index.size()));
            term.entry[k] = it->second;
        }
        m_terms.push_back(term);
    }
    // Nonlinearity terms that carry their object (a store built in code):
    // their values and gradients from the object.
    for (const CQVTNonLinearityTerm& t : store.NonLinearities())
    {
        if (!t.m_pObject)
            continue;
        // The term is kept by pointer, so the store must outlive the oracle and its nonlinearity
        // list must not move meanwhile.
        NlTerm term{t.m_nRow, t.m_nSign, &t, {}};
        for (int column : t.m_ArgColumns)
            term.entries.push_back(
                column < 0
                    ? -1
                    : index.emplace(std::make_pair(t.m_nRow, column), static_cast<int>(index.size())).first->second);
        m_nlTerms.push_back(term);
    }
    // The map iterates in key order, not in numbering order, so each key is written to the
    // position its number names.
    m_entries.resize(index.size());
    for (const auto& [key, k] : index)
        m_entries[k] = key;
}

std::vector<double> CNlpOracle::Args(const NlTerm& t, const std::vector<double>& x)
{
    std::vector<double> args;
    // An argument without a column is passed as 0 to keep the others in the positions the object
    // expects.
    for (int column : t.term->m_ArgColumns)
        args.push_back(column < 0 ? 0.0 : x[column]);
    return args;
}

void CNlpOracle::AddCurveTerm(int row, double coef, int column, const std::vector<std::pair<double, double>>& points)
{
    CurveTerm c{row, coef, column, points, -1};
    const auto at = std::find(m_entries.begin(), m_entries.end(), std::make_pair(row, column));
    // When the pair is not found, this distance equals the list's size, which is exactly where the
    // new pair is then appended. When it is found, the curve's slope adds to the existing entry.
    c.entry = static_cast<int>(at - m_entries.begin());
    if (at == m_entries.end())
        m_entries.emplace_back(row, column);
    m_curves.push_back(std::move(c));
}

void CNlpOracle::AddFunctionTerm(int row, double coef, const std::vector<int>& columns, Function f)
{
    FunctionTerm t{row, coef, columns, std::move(f), {}};
    // A column given twice finds the entry made for its first use, so both partial derivatives add
    // up there, as the chain rule requires.
    for (int column : columns)
    {
        const auto at = std::find(m_entries.begin(), m_entries.end(), std::make_pair(row, column));
        t.entries.push_back(static_cast<int>(at - m_entries.begin()));
        if (at == m_entries.end())
            m_entries.emplace_back(row, column);
    }
    m_functions.push_back(std::move(t));
}

namespace
{

std::vector<double> FunctionArgs(const CNlpOracle::FunctionTerm& t, const std::vector<double>& x)
{
    std::vector<double> args;
    for (int column : t.columns)
        args.push_back(x[column]);
    return args;
}

} // namespace

void CNlpOracle::CurveAt(const std::vector<std::pair<double, double>>& points, double x, double& y, double& slope)
{
    // Finds the first point strictly right of x and uses the segment ending there; outside the
    // points the end segments are extended. For (0,0), (10,5), (20,25), x = 10 falls on the second
    // segment with y = 5 and slope 2, and x = 25 extends it to y = 35. At least two points are
    // needed, in ascending order with distinct x.
    std::size_t i = 0;
    while (i < points.size() && !(points[i].first > x))
        ++i;
    const std::size_t left = i == 0 ? 0 : i == points.size() ? points.size() - 2 : i - 1;
    const auto [x1, y1] = points[left];
    const auto [x2, y2] = points[left + 1];
    slope = (y2 - y1) / (x2 - x1);
    y = y1 + (x - x1) * slope;
}

void CNlpOracle::EntryValues(const std::vector<double>& x, std::vector<double>& values) const
{
    values.assign(m_entries.size(), 0.0);
    for (const Term& t : m_terms)
        for (int k = 0; k < 3; ++k)
            if (t.entry[k] >= 0)
                values[t.entry[k]] += TermPartial(t, t.slots[k], x);
    for (const NlTerm& t : m_nlTerms)
    {
        const std::vector<double> args = Args(t, x);
        NonLinearity& f = *t.term->m_pObject;
        f.Evaluate(args);
        f.UpdateDerivatives(args);
        std::vector<double> g(args.size(), 0.0);
        // A false return means the object supplied no gradient, and the loop then fills every
        // position of g.
        if (!f.UpdateNonZeros(g))
            for (std::size_t q = 0; q < args.size(); ++q)
            {
                // Central differences where the term has no gradient.
                const double h = 1e-6 * std::max(1.0, std::fabs(args[q]));
                std::vector<double> a = args;
                a[q] += h;
                f.Evaluate(a);
                // The object holds only its latest result, so this value must be read before the
                // next Evaluate replaces it.
                const double up = f.GetValue();
                // Steps from +h to -h, hence the division by 2h. The step grows with the argument:
                // at 200 it is 2e-4, and below 1 it stays 1e-6.
                a[q] -= 2 * h;
                f.Evaluate(a);
                g[q] = (up - f.GetValue()) / (2 * h);
            }
        // Arguments without a column have a slope but no entry, so theirs is dropped.
        for (std::size_t q = 0; q < args.size(); ++q)
            if (t.entries[q] >= 0)
                values[t.entries[q]] += t.sign * g[q];
    }
    for (const CurveTerm& c : m_curves)
    {
        double y = 0, slope = 0;
        CurveAt(c.points, x[c.column], y, slope);
        values[c.entry] += c.coef * slope;
    }
    for (const FunctionTerm& t : m_functions)
    {
        std::vector<double> g(t.columns.size(), 0.0);
        t.f(FunctionArgs(t, x), g);
        for (std::size_t q = 0; q < g.size(); ++q)
            values[t.entries[q]] += t.coef * g[q];
    }
}

std::vector<double> CNlpOracle::RowValues(const std::vector<double>& x) const
{
    // These are the rows' left-hand sides by store row number, free rows included. Right-hand
    // sides are not subtracted; callers compare with the row limits instead.
    std::vector<double> v(m_store.Rows().size(), 0.0);
    for (const Term& t : m_terms)
        v[t.row] += TermValue(t, x);
    for (const NlTerm& t : m_nlTerms)
    {
        // Evaluated afresh because EntryValues may have left the object at a point shifted for
        // differences.
        t.term->m_pObject->Evaluate(Args(t, x));
        v[t.row] += t.sign * t.term->m_pObject->GetValue();
    }
    for (const CurveTerm& c : m_curves)
    {
        double y = 0, slope = 0;
        CurveAt(c.points, x[c.column], y, slope);
        v[c.row] += c.coef * y;
    }
    for (const FunctionTerm& t : m_functions)
    {
        // The function's signature demands room for a gradient, which is discarded here.
        std::vector<double> g(t.columns.size(), 0.0);
        v[t.row] += t.coef * t.f(FunctionArgs(t, x), g);
    }
    return v;
}

// Without an objective row this is 0 everywhere, and a solve then seeks only a feasible point.
double CNlpOracle::Objective(const std::vector<double>& x) const
{
    // The objective row's right-hand side is its constant term.
    return m_objective < 0 ? 0.0 : RowValues(x)[m_objective] + m_store.Rows()[m_objective].m_dRhs;
}

// Returns the largest relative violation over constraining rows and column bounds, or 0 with
// `where` left untouched if nothing is violated. A value of 201 against an upper limit of 200
// counts as 0.005; limits smaller than 1 in size are measured absolutely.
double CNlpOracle::MaxViolation(const std::vector<double>& x, std::string* where) const
{
    double worst = 0;
    auto note = [&](double v, const std::string& name)
    {
        if (v > worst)
        {
            worst = v;
            if (where)
                *where = name;
        }
    };
    const std::vector<double> g = RowValues(x);
    for (std::size_t i = 0; i < g.size(); ++i)
    {
        const CQVTRow& r = m_store.Rows()[i];
        if (r.m_cType == 'N')
            continue;
        note((r.GetLowerLimit() - g[i]) / std::max(1.0, std::fabs(r.GetLowerLimit())), r.m_strName);
        note((g[i] - r.GetUpperLimit()) / std::max(1.0, std::fabs(r.GetUpperLimit())), r.m_strName);
    }
    for (int j = 0; j < m_n; ++j)
    {
        const CQVTColumn& c = m_store.Columns()[j];
        note((c.m_dLower - x[j]) / std::max(1.0, std::fabs(c.m_dLower)), c.m_strName);
        note((x[j] - c.m_dUpper) / std::max(1.0, std::fabs(c.m_dUpper)), c.m_strName);
    }
    return worst;
}

// Computes the objective gradient minus each constraining row's gradient times its dual, in the
// model's own direction with no sign change for maximising. An objective slope of 20 with a dual
// of 3 on a coefficient of 4 leaves 8. The duals are indexed by store row, so free rows need a
// place too.
std::vector<double> CNlpOracle::LagrangianGradient(const std::vector<double>& x, const std::vector<double>& duals) const
{
    std::vector<double> grad(m_n, 0.0);
    for (const auto& [key, value] : Jacobian(*this, x))
    {
        const auto [row, col] = key;
        if (row == m_objective)
            grad[col] += value;
        else if (m_store.Rows()[row].m_cType != 'N')
            grad[col] -= duals[row] * value;
    }
    return grad;
}

// Measures how far the point and duals are from first-order optimality: reduced costs and dual
// signs must suit the active bounds, and inactive ones must have zero. Feasibility is not tested
// here; MaxViolation does that.
double CNlpOracle::KktResidual(const std::vector<double>& x, const std::vector<double>& duals, std::string* where) const
{
    const std::vector<double> lg = LagrangianGradient(x, duals);
    // Residuals are taken relative to the largest objective slope, but never to less than 1, so a
    // tiny objective does not magnify noise.
    double scale = 1;
    for (const auto& [key, value] : Jacobian(*this, x))
        if (key.first == m_objective)
            scale = std::max(scale, std::fabs(value));
    double worst = 0;
    auto note = [&](double v, const std::string& name)
    {
        if (v / scale > worst)
        {
            worst = v / scale;
            if (where)
                *where = name;
        }
    };
    // Towards a better objective: +1 when maximising.
    const double up = m_maximize ? 1.0 : -1.0;
    // Decides how close to a bound counts as being on it, relative to the bound's size: for a
    // bound of 50 the margin is 5e-6.
    const double tol = 1e-7;
    for (int j = 0; j < m_n; ++j)
    {
        const CQVTColumn& c = m_store.Columns()[j];
        // After this sign change a positive d means that raising the column improves the
        // objective, in either direction. A d of -3 is fine at a lower bound but counts as 3
        // between bounds. A column on both bounds cannot move, so any d is accepted.
        const double d = up * lg[j];
        const bool atLower = x[j] <= c.m_dLower + tol * std::max(1.0, std::fabs(c.m_dLower));
        const bool atUpper = x[j] >= c.m_dUpper - tol * std::max(1.0, std::fabs(c.m_dUpper));
        // At a lower bound the objective may only gain by going down, at an upper one by going up.
        note(atLower && atUpper ? 0.0
             : atLower          ? std::max(d, 0.0)
             : atUpper          ? std::max(-d, 0.0)
                                : std::fabs(d),
             c.m_strName);
    }
    const std::vector<double> g = RowValues(x);
    for (std::size_t i = 0; i < g.size(); ++i)
    {
        const CQVTRow& r = m_store.Rows()[i];
        if (r.m_cType == 'N' || static_cast<int>(i) == m_objective)
            continue;
        // A row strictly between its limits must have a zero dual, so its whole size counts as
        // residual, while an equality row may carry either sign.
        const double lo = r.GetLowerLimit(), hi = r.GetUpperLimit(), y = up * duals[i];
        const bool atLower = g[i] <= lo + tol * std::max(1.0, std::fabs(lo));
        const bool atUpper = g[i] >= hi - tol * std::max(1.0, std::fabs(hi));
        // Raising an active upper limit may only help, raising a lower one only hurt.
        note(atLower && atUpper ? 0.0
             : atUpper          ? std::max(-y, 0.0)
             : atLower          ? std::max(y, 0.0)
                                : std::fabs(y),
             r.m_strName);
    }
    return worst;
}

// True if the column occurs as a factor and the column it multiplies is practically zero in each
// such term, so that its value hardly affects them. One term with slots[0] above 1e-7 in size
// settles it as false, as does never being a factor. Only product terms are examined.
bool CNlpOracle::IsUndetermined(int column, const std::vector<double>& x) const
{
    bool factor = false;
    for (const Term& t : m_terms)
    {
        if (t.slots[1] != column && t.slots[2] != column)
            continue;
        factor = true;
        if (std::fabs(x[t.slots[0]]) > 1e-7)
            return false;
    }
    return factor;
}

bool CNlpOracle::SolveFrom(const std::vector<double>& x, std::vector<double>& end, double& objective,
                           bool atSolution) const
{
    // The smart pointer keeps its own reference, so the results can still be read from the adapter
    // after Ipopt has finished with it.
    Ipopt::SmartPtr<OracleNlp> nlp = new OracleNlp(*this, x);
    Ipopt::SmartPtr<Ipopt::IpoptApplication> app = IpoptApplicationFactory();
    app->Options()->SetIntegerValue("print_level", 0);
    app->Options()->SetStringValue("sb", "yes");
    app->Options()->SetStringValue("hessian_approximation", "limited-memory");
    app->Options()->SetNumericValue("tol", 1e-9);
    if (atSolution)
    {
        // By default Ipopt moves the start well inside its bounds and begins with a large barrier,
        // which would leave a solution lying on bounds. These small values keep the search beside
        // the given point.
        app->Options()->SetNumericValue("bound_push", 1e-9);
        app->Options()->SetNumericValue("bound_frac", 1e-9);
        app->Options()->SetNumericValue("mu_init", 1e-7);
        app->Options()->SetIntegerValue("max_iter", 300);
    }
    else
        app->Options()->SetIntegerValue("max_iter", 3000);
    if (app->Initialize() != Ipopt::Solve_Succeeded)
        return false;
    const Ipopt::ApplicationReturnStatus status = app->OptimizeTNLP(Ipopt::GetRawPtr(nlp));
    // The outputs are written even when the solve fails, so the returned flag must be checked
    // first. If initialisation fails they are left untouched.
    end = nlp->m_end;
    objective = nlp->m_objective;
    return status == Ipopt::Solve_Succeeded || status == Ipopt::Solved_To_Acceptable_Level;
}

// Marks each column used as a second or third factor in some term, even if it also stands as the
// leading column elsewhere.
std::vector<bool> QualityColumns(const IQVTMgr& store)
{
    std::vector<bool> quality(store.Columns().size(), false);
    for (const CQVTTerm& t : store.Terms())
        for (int s : {t.m_nFactor1, t.m_nFactor2})
            if (s >= 0)
                quality[s] = true;
    return quality;
}

// Holding the marked columns at x makes products linear: 2·F·Q with Q fixed at 1.5 becomes a
// coefficient of 3 on F. The objective row's right-hand side is not carried over, so the optimum
// differs from Objective by that constant.
lp::LpProblem FixedQualityProblem(const IQVTMgr& store, const std::vector<double>& x, const std::vector<bool>& fixed,
                                  bool* twoFlows)
{
    const int n = static_cast<int>(store.Columns().size());
    const int objective = store.ObjectiveRow();
    std::vector<int> rowOf(store.Rows().size(), -1);
    lp::LpProblem p;
    for (std::size_t i = 0; i < store.Rows().size(); ++i)
    {
        const CQVTRow& r = store.Rows()[i];
        if (r.m_cType == 'N')
            continue;
        rowOf[i] = p.numRows++;
        p.rowLower.push_back(r.GetLowerLimit());
        p.rowUpper.push_back(r.GetUpperLimit());
    }
    // One ordered map per column merges terms that meet in the same row and yields the row indices
    // in ascending order.
    std::vector<std::map<int, double>> columns(n);
    std::vector<double> obj(n, 0.0);
    for (const CQVTTerm& t : store.Terms())
    {
        double coef = t.m_dCoef;
        int free = -1;
        for (int s : {t.m_nColumn, t.m_nFactor1, t.m_nFactor2})
        {
            if (s < 0)
                continue;
            // A term may keep one free column at most. On a second one the flag is raised, never
            // lowered, so the caller must start it as false and disregard the problem if it ends
            // true.
            if (fixed[s])
                coef *= x[s];
            else if (free < 0)
                free = s;
            else if (twoFlows != nullptr)
                *twoFlows = true; // no LP: the test says so
        }
        if (free < 0)
            continue; // a constant: none in these files
        if (t.m_nRow == objective)
            obj[free] += coef;
        else if (rowOf[t.m_nRow] >= 0)
            columns[free][rowOf[t.m_nRow]] += coef;
    }
    p.numCols = n;
    for (int j = 0; j < n; ++j)
    {
        for (const auto& [row, v] : columns[j])
        {
            p.rowIndex.push_back(row);
            p.value.push_back(v);
        }
        // Pushed after the column's nonzeros, so it marks both the end of column j and the start
        // of the next.
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
        const CQVTColumn& c = store.Columns()[j];
        p.colLower.push_back(fixed[j] ? x[j] : c.m_dLower);
        p.colUpper.push_back(fixed[j] ? x[j] : c.m_dUpper);
        p.obj.push_back(obj[j]);
    }
    p.sense = lp::ObjSense::Maximize;
    return p;
}
