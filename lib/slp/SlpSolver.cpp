#include "lib/slp/SlpSolver.h"

#include "lib/nlmodel/NonLinearity.h"

#include "platform/lp/LpDriver.h"
#include "lib/nlmodel/QVTMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

const char* SlpStatusText(int status)
{
    switch (status)
    {
    case kSlpConverged: return "converged";
    case kSlpUnbounded: return "unbounded";
    case kSlpBreakersLeft: return "infeasibility breakers left at convergence";
    case kSlpIterationLimit: return "iteration limit reached";
    case kSlpLpInfeasible: return "LP infeasible";
    case kSlpStepReductionsExhausted: return "step reductions exhausted";
    case kSlpLibraryError: return "library error";
    case kSlpTimeLimit: return "time limit reached";
    case kSlpStopped: return "stopped";
    default: return "unknown status";
    }
}

NonlinearStatus NonlinearStatusOfSlp(int status)
{
    switch (status)
    {
    case kSlpConverged: return NonlinearStatus::Converged;
    case kSlpUnbounded: return NonlinearStatus::Unbounded;
    case kSlpBreakersLeft:
    case kSlpLpInfeasible: return NonlinearStatus::Infeasible;
    case kSlpIterationLimit:
    case kSlpStepReductionsExhausted: return NonlinearStatus::IterationLimit;
    case kSlpTimeLimit: return NonlinearStatus::TimeLimit;
    default: return NonlinearStatus::Failed;
    }
}

namespace
{

double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

struct CSlpSolver::Impl
{
    explicit Impl(CSlpSolver& owner) : o(owner), store(owner.m_store), s(owner.m_settings) {}

    CSlpSolver& o;
    IQVTMgr& store;
    const SlpSettings& s;

    int n = 0; // columns of the store
    int m = 0; // rows of the store
    int objRow = -1;
    std::vector<int> lpRowOf;                 // store row -> LP row (-1: free row)
    std::vector<int> storeRowOf;              // LP row -> store row
    std::vector<std::vector<int>> rowTerms;   // store row -> terms
    std::vector<std::vector<int>> rowNonLins; // store row -> nonlinearity terms
    std::vector<bool> nonlinearRow;
    std::vector<bool> inN;                 // columns of nonlinear terms
    std::vector<std::vector<int>> rowCols; // nonlinear rows: the columns of their pattern
    std::vector<int> pCol, nCol;           // LP row -> breaker columns
    std::vector<double> lower, upper;      // effective column bounds
    // Soft temporary bounds: a row per bounded column, softLo <= x + below -
    // above <= softUp, after the rows of the store, whose two elastic
    // columns (after the breakers) cost the penalty per unit once open.
    std::vector<int> softCol;
    std::vector<double> softLo, softUp;
    int softRow0 = 0, softCol0 = 0;
    bool softOpen = false;
    std::vector<double> rowScale;
    bool anyNonlinear = false;
    // The discrete part: 0 relaxed, 1 branch and bound, 2 choices fixed
    // (2 from the start when the problem has none).
    int mipPhase = 2;
    int mipPhaseStart = 0;
    bool mipEntering = false; // the next step is the first branch-and-bound one
    double scale = 1;
    double mu = 1000;               // the breakers' weight in the LP
    double meritMu = 1000;          // the violation's weight in the merit: above the LP's duals, at most mu
    std::vector<bool> breakerOn;    // LP row
    std::vector<bool> ruleOn;       // LP row: the breaker the rule of the last SetBreakers wants
    std::vector<int> wrapCollector; // store row: the collector of its wrapped equation, or -1
    std::vector<double> stepFactor, lastStep;
    std::vector<int> sameSign;
    std::vector<double> stepLo, stepUp;
    lp::LpSolver lp;
    bool stopped = false;
    std::vector<int> objectiveCols; // the objective's columns in the LP
    bool objectiveSet = false;
    std::vector<double> grad; // work: dense gradient
    std::vector<int> touched;
    std::vector<char> mark;

    // The point the evaluators were last asked at, and whether their
    // derivatives are for it too.
    mutable std::vector<double> preparedX;
    mutable bool prepared = false;
    mutable bool preparedDerivatives = false;
    std::vector<int> termColumns; // the nonlinearity terms' argument columns, once each

    // The point a whole pass over the rows evaluates at (Violation,
    // Objective, Linearise): the evaluators are asked once for it, and its
    // rows skip the comparison.
    mutable const std::vector<double>* heldPoint = nullptr;
    struct HeldPoint
    {
        HeldPoint(const Impl& impl, const std::vector<double>& x, bool derivatives) : m(impl)
        {
            m.Prepare(x, derivatives);
            m.heldPoint = &x;
        }
        ~HeldPoint() { m.heldPoint = nullptr; }
        HeldPoint(const HeldPoint&) = delete;
        HeldPoint& operator=(const HeldPoint&) = delete;
        const Impl& m;
    };

    // Asks the host's evaluators at x, unless they were asked there last.
    void Prepare(const std::vector<double>& x, bool derivatives) const
    {
        if (o.evaluators.empty())
            return;
        if (heldPoint == &x && (preparedDerivatives || !derivatives))
            return;
        bool same = prepared && preparedX.size() == x.size();
        if (same)
            for (int j : termColumns)
                if (x[j] != preparedX[j])
                {
                    same = false;
                    break;
                }
        if (same && o.evaluatorColumns != nullptr)
            for (int j : *o.evaluatorColumns)
                if (j >= 0 && j < static_cast<int>(x.size()) && x[j] != preparedX[j])
                {
                    same = false;
                    break;
                }
        if (same && (preparedDerivatives || !derivatives))
            return;
        // The values of a point the evaluators were asked at already (a
        // trial point that became the next linearisation point) stand; only
        // its derivatives are new.
        o.m_pPoint = &x;
        if (!same)
            for (INLModelExtCachedEvaluator* e : o.evaluators)
                e->Evaluate();
        if (derivatives)
            for (INLModelExtCachedEvaluator* e : o.evaluators)
                e->UpdateDerivatives();
        o.m_pPoint = nullptr;
        if (!same)
            preparedX = x;
        prepared = true;
        preparedDerivatives = derivatives || (same && preparedDerivatives);
    }

    // Values of the nonlinearity terms' arguments.
    std::vector<double> Args(const CQVTNonLinearityTerm& t, const std::vector<double>& x) const
    {
        std::vector<double> a;
        a.reserve(t.m_ArgColumns.size());
        for (int c : t.m_ArgColumns)
            a.push_back(c >= 0 ? x[c] : 0.0);
        return a;
    }

    // A linear or product term's value at x.
    static double TermValue(const CQVTTerm& t, const std::vector<double>& x)
    {
        double p = t.m_dCoef * x[t.m_nColumn];
        if (t.m_nFactor1 >= 0)
            p *= x[t.m_nFactor1];
        if (t.m_nFactor2 >= 0)
            p *= x[t.m_nFactor2];
        return p;
    }

    double RowValue(int i, const std::vector<double>& x) const
    {
        if (!rowNonLins[i].empty())
            Prepare(x, false);
        double v = 0;
        for (int k : rowTerms[i])
            v += TermValue(store.Terms()[k], x);
        for (int k : rowNonLins[i])
        {
            const CQVTNonLinearityTerm& t = store.NonLinearities()[k];
            t.m_pObject->Evaluate(Args(t, x));
            v += t.m_nSign * t.m_pObject->GetValue();
        }
        return v;
    }

    void Add(int j, double v)
    {
        if (!mark[j])
        {
            mark[j] = 1;
            touched.push_back(j);
            grad[j] = 0;
        }
        grad[j] += v;
    }

    // The gradient of row i at x into grad/touched (cleared first); `frozen`
    // puts each product's whole coefficient on its column and keeps every
    // nonlinearity term constant. Returns the row's value.
    double RowGradient(int i, const std::vector<double>& x, bool frozen)
    {
        for (int j : touched)
            mark[j] = 0;
        touched.clear();
        if (!rowNonLins[i].empty())
            Prepare(x, !frozen);
        double value = 0;
        for (int k : rowTerms[i])
        {
            const CQVTTerm& t = store.Terms()[k];
            const double xc = x[t.m_nColumn];
            const double f1 = t.m_nFactor1 >= 0 ? x[t.m_nFactor1] : 1.0;
            const double f2 = t.m_nFactor2 >= 0 ? x[t.m_nFactor2] : 1.0;
            value += t.m_dCoef * xc * f1 * f2;
            Add(t.m_nColumn, t.m_dCoef * f1 * f2);
            if (frozen)
                continue;
            if (t.m_nFactor1 >= 0)
                Add(t.m_nFactor1, t.m_dCoef * xc * f2);
            if (t.m_nFactor2 >= 0)
                Add(t.m_nFactor2, t.m_dCoef * xc * f1);
        }
        for (int k : rowNonLins[i])
        {
            const CQVTNonLinearityTerm& t = store.NonLinearities()[k];
            std::vector<double> a = Args(t, x);
            NonLinearity& f = *t.m_pObject;
            f.Evaluate(a);
            f.UpdateDerivatives(a);
            std::vector<double> g(a.size(), 0.0);
            const bool analytic = f.UpdateNonZeros(g);
            const double fx = f.GetValue();
            store.LogEquation(t, a, fx);
            value += t.m_nSign * fx;
            if (frozen)
                continue;
            if (!analytic)
                for (std::size_t q = 0; q < a.size(); ++q)
                {
                    const double h = 1e-7 * std::max(1.0, std::fabs(a[q]));
                    std::vector<double> b = a;
                    b[q] += h;
                    f.Evaluate(b);
                    g[q] = (f.GetValue() - fx) / h;
                }
            for (std::size_t q = 0; q < a.size(); ++q)
                if (t.m_ArgColumns[q] >= 0)
                    Add(t.m_ArgColumns[q], t.m_nSign * g[q]);
            if (!analytic)
                f.Evaluate(a);
        }
        return value;
    }

    double Objective(const std::vector<double>& x) const
    {
        const HeldPoint held(*this, x, false);
        return objRow < 0 ? 0.0 : RowValue(objRow, x) + store.Rows()[objRow].m_dRhs;
    }

    // The size of row i's linear and product terms at x and of its
    // right-hand side: what a solution's precision is relative to.
    double RowMagnitude(int i, const std::vector<double>& x) const
    {
        double size = std::fabs(store.Rows()[i].m_dRhs);
        for (int k : rowTerms[i])
            size += std::fabs(TermValue(store.Terms()[k], x));
        return size;
    }

    // ℓ1 violation of the rows, the scaled worst one and its row. With
    // `relative` each row's violation is scaled by the size of its terms at
    // x as well: a point an LP solver held within its tolerance, or written
    // to a file with some digits, meets a row of large activities within
    // that much.
    double Violation(const std::vector<double>& x, double* worstScaled = nullptr, int* worstRow = nullptr,
                     bool relative = false) const
    {
        const HeldPoint held(*this, x, false);
        double total = 0, worst = 0;
        int where = -1;
        for (int i = 0; i < m; ++i)
        {
            if (lpRowOf[i] < 0)
                continue;
            const CQVTRow& r = store.Rows()[i];
            const double v = RowValue(i, x);
            const double viol = std::max({0.0, r.GetLowerLimit() - v, v - r.GetUpperLimit()});
            const double scale = relative ? std::max(rowScale[i], RowMagnitude(i, x)) : rowScale[i];
            total += relative ? viol / scale : viol;
            if (viol / scale > worst)
            {
                worst = viol / scale;
                where = i;
            }
        }
        if (worstScaled)
            *worstScaled = worst;
        if (worstRow)
            *worstRow = where;
        return total;
    }

    double Sense() const { return s.maximize ? -1.0 : 1.0; }

    // The ℓ1 violation of the linear rows at x, each scaled.
    double LinearViolation(const std::vector<double>& x) const
    {
        double total = 0;
        for (int i = 0; i < m; ++i)
        {
            if (lpRowOf[i] < 0 || nonlinearRow[i])
                continue;
            const CQVTRow& r = store.Rows()[i];
            const double v = RowValue(i, x);
            total += std::max({0.0, r.GetLowerLimit() - v, v - r.GetUpperLimit()}) / rowScale[i];
        }
        return total;
    }

    // The discrete part the solve can honour: binary, integer and
    // semi-continuous columns, special ordered sets of type 1 and 2 (beside
    // the complementarity, derived-property and edit sets, which are no
    // discrete choice). Anything else is refused by name rather than solved
    // as if it were continuous.
    bool DiscretePartSupported(std::string& error) const
    {
        for (const CQVTColumn& c : store.Columns())
            if (std::string_view("CBIS").find(c.m_cKind) == std::string_view::npos)
            {
                error = "column " + c.m_strName + " is of kind " + std::string(1, c.m_cKind) +
                        ", which the SLP solver does not take (binary, integer and semi-continuous columns only)";
                return false;
            }
        for (const CQVTSet& set : store.Sets())
        {
            const std::string& type = set.m_strType;
            const bool numbered = !type.empty() && type.find_first_not_of("0123456789") == std::string::npos;
            if (type != "S1" && type != "S2" && type != "CS" && type != "DP" && !numbered)
            {
                error = "set " + set.m_strName + " is of type " + type +
                        ", which the SLP solver does not take (special ordered sets of type 1 and 2 only)";
                return false;
            }
        }
        return true;
    }

    bool Build(std::string& error)
    {
        if (!DiscretePartSupported(error))
            return false;
        n = static_cast<int>(store.Columns().size());
        m = static_cast<int>(store.Rows().size());
        objRow = store.ObjectiveRow();
        if (const int named = store.FindRow(s.objectiveRow); named >= 0 && store.Rows()[named].m_cType == 'N')
            objRow = named;
        rowTerms.assign(m, {});
        rowNonLins.assign(m, {});
        termColumns.clear();
        nonlinearRow.assign(m, false);
        wrapCollector.assign(m, -1);
        inN.assign(n, false);
        for (int k = 0; k < static_cast<int>(store.Terms().size()); ++k)
        {
            const CQVTTerm& t = store.Terms()[k];
            rowTerms[t.m_nRow].push_back(k);
            if (!t.IsLinear())
            {
                nonlinearRow[t.m_nRow] = true;
                for (int j : {t.m_nColumn, t.m_nFactor1, t.m_nFactor2})
                    if (j >= 0)
                        inN[j] = true;
            }
        }
        for (int k = 0; k < static_cast<int>(store.NonLinearities().size()); ++k)
        {
            const CQVTNonLinearityTerm& t = store.NonLinearities()[k];
            if (!t.m_pObject)
            {
                error = "nonlinearity " + t.m_strLabel + " has no object";
                return false;
            }
            rowNonLins[t.m_nRow].push_back(k);
            nonlinearRow[t.m_nRow] = true;
            termColumns.insert(termColumns.end(), t.m_ArgColumns.begin(), t.m_ArgColumns.end());
            if (t.m_strLabel.rfind(kWrapEquation, 0) == 0 && t.m_ArgColumns.size() > 1 && t.m_ArgColumns[1] >= 0)
                wrapCollector[t.m_nRow] = t.m_ArgColumns[1];
            for (int j : t.m_ArgColumns)
                if (j >= 0)
                    inN[j] = true;
        }
        std::sort(termColumns.begin(), termColumns.end());
        termColumns.erase(std::unique(termColumns.begin(), termColumns.end()), termColumns.end());
        termColumns.erase(std::remove(termColumns.begin(), termColumns.end(), -1), termColumns.end());
        prepared = false;
        anyNonlinear = std::find(nonlinearRow.begin(), nonlinearRow.end(), true) != nonlinearRow.end();
        grad.assign(n, 0.0);
        mark.assign(n, 0);
        lower.resize(n);
        upper.resize(n);
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            lower[j] = c.m_dLower;
            upper[j] = c.m_dUpper;
            if (c.m_cKind == 'S')
                lower[j] = std::min(0.0, lower[j]);
            if (c.m_bTempBound && s.temporaryBounds)
            {
                // A temporary bound holds within the column's own bounds: a
                // least pool flow does not open a flow the model shuts.
                const double lo = std::min(std::max(lower[j], c.m_dTempLower), upper[j]);
                const double up = std::max(std::min(upper[j], c.m_dTempUpper), lo);
                if (!s.softBounds)
                    lower[j] = lo, upper[j] = up;
                else if (lo > lower[j] || up < upper[j])
                {
                    softCol.push_back(j);
                    softLo.push_back(lo);
                    softUp.push_back(up);
                }
            }
            if (lower[j] > upper[j])
            {
                error = "column " + c.m_strName + " has crossed bounds";
                return false;
            }
        }
        lpRowOf.assign(m, -1);
        storeRowOf.clear();
        rowScale.assign(m, 1.0);
        for (int i = 0; i < m; ++i)
            if (store.Rows()[i].m_cType != 'N')
            {
                lpRowOf[i] = static_cast<int>(storeRowOf.size());
                storeRowOf.push_back(i);
            }
        for (const CQVTTerm& t : store.Terms())
            if (t.IsLinear())
                rowScale[t.m_nRow] = std::max(rowScale[t.m_nRow], std::fabs(t.m_dCoef));
        for (const auto& [name, value] : s.rowScales)
            if (const int i = store.FindRow(name); i >= 0 && value > 0)
                rowScale[i] = value;
        return true;
    }

    // The penalty of the soft bounds at x, in the LP's scaled objective.
    double SoftCost(const std::vector<double>& x) const
    {
        double below = 0;
        for (std::size_t k = 0; k < softCol.size(); ++k)
        {
            const double v = x[softCol[k]];
            below += std::max({0.0, softLo[k] - v, v - softUp[k]});
        }
        return scale * s.softBoundPenalty * below;
    }

    // The merit a step is judged by: the scaled objective, the soft bounds'
    // penalty and the weighted violation.
    double Merit(double f, double violation, const std::vector<double>& x) const
    {
        return Sense() * scale * f + SoftCost(x) + meritMu * violation;
    }

    // The elastic columns' costs at the current scale.
    void SetSoftCosts()
    {
        const double cost = (s.maximize ? -1.0 : 1.0) * scale * s.softBoundPenalty;
        for (int c = softCol0; c < softCol0 + 2 * static_cast<int>(softCol.size()); ++c)
            lp.SetObjCoef(c, cost);
    }

    // The soft bounds hold as hard ones until the solve first reaches a
    // point that meets the rows: while breakers carry violation, leaving a
    // least pool flow would empty the pool and take its qualities' gradient.
    void OpenSoftBounds()
    {
        if (softOpen)
            return;
        softOpen = true;
        for (int c = softCol0; c < softCol0 + 2 * static_cast<int>(softCol.size()); ++c)
            lp.SetColBounds(c, 0.0, lp::kInfinity);
    }

    // The LP: the store's columns, then a breaker pair per row, then the
    // elastic pairs of the soft bounds; every entry a linearisation can fill
    // is in the pattern from the start.
    bool Load(const std::vector<double>& x, bool frozen, std::string& error)
    {
        const int rows = static_cast<int>(storeRowOf.size());
        const int soft = static_cast<int>(softCol.size());
        softRow0 = rows;
        softCol0 = n + 2 * rows;
        lp::LpProblem p;
        p.numRows = rows + soft;
        p.numCols = n + 2 * rows + 2 * soft;
        p.sense = s.maximize ? lp::ObjSense::Maximize : lp::ObjSense::Minimize;
        std::vector<std::vector<std::pair<int, double>>> byCol(p.numCols);
        rowCols.assign(m, {});
        for (int r = 0; r < rows; ++r)
        {
            const int i = storeRowOf[r];
            RowGradient(i, x, frozen);
            for (int j : touched)
            {
                byCol[j].emplace_back(r, grad[j]);
                if (nonlinearRow[i])
                    rowCols[i].push_back(j);
            }
        }
        pCol.assign(rows, -1);
        nCol.assign(rows, -1);
        for (int r = 0; r < rows; ++r)
        {
            pCol[r] = n + 2 * r;
            nCol[r] = n + 2 * r + 1;
            byCol[pCol[r]].emplace_back(r, 1.0);
            byCol[nCol[r]].emplace_back(r, -1.0);
        }
        for (int k = 0; k < soft; ++k)
        {
            byCol[softCol[k]].emplace_back(softRow0 + k, 1.0);
            byCol[softCol0 + 2 * k].emplace_back(softRow0 + k, 1.0);
            byCol[softCol0 + 2 * k + 1].emplace_back(softRow0 + k, -1.0);
        }
        p.colStart.assign(1, 0);
        for (int j = 0; j < p.numCols; ++j)
        {
            for (const auto& [r, v] : byCol[j])
            {
                p.rowIndex.push_back(r);
                p.value.push_back(v);
            }
            p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
        }
        p.obj.assign(p.numCols, 0.0);
        p.colLower.assign(p.numCols, 0.0);
        p.colUpper.assign(p.numCols, 0.0);
        for (int j = 0; j < n; ++j)
        {
            p.colLower[j] = lower[j];
            p.colUpper[j] = upper[j];
        }
        p.rowLower.assign(rows + soft, -lp::kInfinity);
        p.rowUpper.assign(rows + soft, lp::kInfinity);
        for (int r = 0; r < rows; ++r)
        {
            const CQVTRow& row = store.Rows()[storeRowOf[r]];
            p.rowLower[r] = row.GetLowerLimit() <= -kQvtInfinity ? -lp::kInfinity : row.GetLowerLimit();
            p.rowUpper[r] = row.GetUpperLimit() >= kQvtInfinity ? lp::kInfinity : row.GetUpperLimit();
        }
        for (const CQVTColumn& c : store.Columns())
            p.colNames.push_back(c.m_strName);
        for (int r = 0; r < rows; ++r)
            p.rowNames.push_back(store.Rows()[storeRowOf[r]].m_strName);
        for (int r = 0; r < rows; ++r)
        {
            p.colNames.push_back("+" + store.Rows()[storeRowOf[r]].m_strName);
            p.colNames.push_back("-" + store.Rows()[storeRowOf[r]].m_strName);
        }
        for (int k = 0; k < soft; ++k)
        {
            const std::string& name = store.Columns()[softCol[k]].m_strName;
            p.rowLower[softRow0 + k] = softLo[k] <= -kQvtInfinity ? -lp::kInfinity : softLo[k];
            p.rowUpper[softRow0 + k] = softUp[k] >= kQvtInfinity ? lp::kInfinity : softUp[k];
            p.rowNames.push_back("@" + name);
            p.colNames.push_back("<" + name);
            p.colNames.push_back(">" + name);
        }
        AddDiscretePart(p, frozen);
        if (!lp.Load(p))
        {
            error = lp.LastError();
            return false;
        }
        lp::LpOptions options = s.lpOptions;
        options.presolve = false;
        lp.SetOptions(options);
        lp.SetEventHandler(
            [this](lp::LpEvent)
            {
                if (o.onControl && !o.onControl())
                {
                    stopped = true;
                    return lp::LpAction::Stop;
                }
                return lp::LpAction::Continue;
            });
        // A saved basis starts the first LP; names it does not know, or a
        // file that cannot be read, leave the LP to find its own.
        if (!o.m_startBasis.empty())
            lp.ReadBasisFile(o.m_startBasis);
        breakerOn.assign(rows, false);
        ruleOn.assign(rows, false);
        return true;
    }

    bool IsDiscrete() const
    {
        for (const CQVTColumn& c : store.Columns())
            if (c.m_cKind != 'C')
                return true;
        for (const CQVTSet& set : store.Sets())
            if (set.m_strType == "S1" || set.m_strType == "S2")
                return true;
        return false;
    }

    // The column kinds and the S1/S2 sets of the store into the LP. A
    // semi-continuous column keeps its minimum: the LP relaxes it to
    // [0, maximum], branch and bound makes it 0 or within [minimum, maximum].
    void AddDiscretePart(lp::LpProblem& p, bool frozen)
    {
        mipPhase = 2;
        if (frozen || !IsDiscrete())
            return;
        mipPhase = s.relMipIterations > 0 ? 0 : 1;
        mipPhaseStart = 0;
        mipEntering = mipPhase == 1;
        p.colType.assign(p.numCols, lp::kContinuous);
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            p.colType[j] = c.m_cKind == 'B'   ? lp::kBinary
                           : c.m_cKind == 'I' ? lp::kInteger
                           : c.m_cKind == 'S' ? lp::kSemiContinuous
                                              : lp::kContinuous;
            if (c.m_cKind == 'S')
                p.colLower[j] = std::max(c.m_dLower, lower[j]);
        }
        for (const CQVTSet& set : store.Sets())
            if ((set.m_strType == "S1" || set.m_strType == "S2") && !set.m_Members.empty())
            {
                lp::LpSos sos;
                sos.type = set.m_strType == "S1" ? 1 : 2;
                sos.members = set.m_Members;
                p.sos.push_back(sos);
            }
    }

    // The discrete choices of x held from here on: integers at their
    // rounded values, semi-continuous columns off (0) or on (their range),
    // the members of a set that are 0 at 0; every column continuous.
    void FixDiscreteChoices(std::vector<double>& x)
    {
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            if (c.m_cKind == 'C')
                continue;
            if (c.m_cKind == 'S')
            {
                if (std::fabs(x[j]) <= 1e-9 * std::max(1.0, std::fabs(c.m_dLower)))
                    lower[j] = upper[j] = x[j] = 0;
                else
                    lower[j] = std::max(lower[j], c.m_dLower);
            }
            else
                lower[j] = upper[j] = x[j] = Clamp(std::round(x[j]), lower[j], upper[j]);
            lp.SetColType(j, lp::kContinuous);
            lp.SetColBounds(j, lower[j], upper[j]);
        }
        for (const CQVTSet& set : store.Sets())
            if (set.m_strType == "S1" || set.m_strType == "S2")
                for (int j : set.m_Members)
                    if (x[j] == 0)
                    {
                        lower[j] = upper[j] = 0;
                        lp.SetColBounds(j, 0, 0);
                    }
        // The sets' rule is now in the bounds: only LPs follow.
        if (!stepLo.empty())
            for (int j = 0; j < n; ++j)
                if (!inN[j])
                    stepLo[j] = lower[j], stepUp[j] = upper[j];
        mipPhase = 2;
    }

    bool BreakerWanted(int i, bool all) const
    {
        const CQVTRow& r = store.Rows()[i];
        if (!s.breakersOnInequalities && r.m_cType != 'E')
            return false;
        if (all)
            return true;
        switch (s.feasReduction)
        {
        case SlpFeasReduction::None: return false;
        case SlpFeasReduction::Nonlinear: return nonlinearRow[i];
        case SlpFeasReduction::All: return true;
        case SlpFeasReduction::ROnly: return !r.m_strName.empty() && r.m_strName[0] == 'R';
        case SlpFeasReduction::RExcluded: return r.m_strName.empty() || r.m_strName[0] != 'R';
        }
        return false;
    }

    void SetBreakers(bool all, bool none)
    {
        const double cost = s.maximize ? -mu : mu;
        for (int r = 0; r < static_cast<int>(storeRowOf.size()); ++r)
        {
            const bool on = !none && BreakerWanted(storeRowOf[r], all);
            breakerOn[r] = on;
            // A wrapped equation keeps its own rule: breakers while its
            // collector is empty, or when the options give them.
            ruleOn[r] = wrapCollector[storeRowOf[r]] >= 0 ? !none && BreakerWanted(storeRowOf[r], false) : on;
            for (int c : {pCol[r], nCol[r]})
            {
                lp.SetColBounds(c, 0.0, on ? lp::kInfinity : 0.0);
                lp.SetObjCoef(c, on ? cost : 0.0);
            }
        }
    }

    // Sets the LP to the linearisation at x: nonlinear rows' coefficients and
    // limits, the objective. Returns the objective's value.
    // The point of the last linearisation: a row of products none of whose
    // columns moved since keeps its coefficients and limits.
    std::vector<double> linPoint;

    bool RowMoved(int i, const std::vector<double>& x) const
    {
        if (linPoint.empty() || !rowNonLins[i].empty())
            return true;
        for (int j : rowCols[i])
            if (x[j] != linPoint[j])
                return true;
        return false;
    }

    // The coefficients (in rowCols order) and the constant of each nonlinear
    // row's last linearisation.
    std::vector<std::vector<double>> linCoef;
    std::vector<double> linConstant;

    // A linearised row's limits: the row's own less the constant.
    void SetRowLimits(int i, double constant)
    {
        const CQVTRow& row = store.Rows()[i];
        const double lo = row.GetLowerLimit(), up = row.GetUpperLimit();
        lp.SetRowBounds(lpRowOf[i], lo <= -kQvtInfinity ? -lp::kInfinity : lo - constant,
                        up >= kQvtInfinity ? lp::kInfinity : up - constant);
    }

    // The second-order correction of a step to xNew: the same linearisation,
    // each nonlinear row's constant taken at xNew, so that the LP also
    // removes the violation the rows' curvature gave the step. The row
    // limits are put back; false when the LP has no optimum.
    bool CorrectStep(const std::vector<double>& xNew, std::vector<double>& corrected)
    {
        for (int i = 0; i < m; ++i)
        {
            if (!nonlinearRow[i] || lpRowOf[i] < 0)
                continue;
            double constant = RowValue(i, xNew);
            for (std::size_t k = 0; k < rowCols[i].size(); ++k)
                constant -= linCoef[i][k] * xNew[rowCols[i][k]];
            SetRowLimits(i, constant);
        }
        const lp::LpStatus status = SolveLp();
        for (int i = 0; i < m; ++i)
            if (nonlinearRow[i] && lpRowOf[i] >= 0)
                SetRowLimits(i, linConstant[i]);
        if (status != lp::LpStatus::Optimal)
            return false;
        corrected.assign(lp.ColValues().begin(), lp.ColValues().begin() + n);
        return true;
    }

    double Linearise(const std::vector<double>& x, bool frozen)
    {
        const HeldPoint held(*this, x, !frozen);
        linCoef.resize(m);
        linConstant.resize(m, 0.0);
        if (frozen)
            linPoint.clear();
        for (int i = 0; i < m; ++i)
        {
            if (!nonlinearRow[i] || lpRowOf[i] < 0 || !RowMoved(i, x))
                continue;
            const double value = RowGradient(i, x, frozen);
            double constant = value;
            std::vector<double>& coefs = linCoef[i];
            coefs.clear();
            for (int j : rowCols[i])
            {
                const double g = mark[j] ? grad[j] : 0.0;
                lp.SetCoef(lpRowOf[i], j, g);
                coefs.push_back(g);
                constant -= g * x[j];
            }
            linConstant[i] = constant;
            SetRowLimits(i, constant);
            // A wrapped equation's breakers are on while its collector is empty.
            if (wrapCollector[i] >= 0 && !frozen)
            {
                const int r = lpRowOf[i];
                const bool on = x[wrapCollector[i]] <= s.ztolZe || ruleOn[r];
                if (on != breakerOn[r])
                {
                    breakerOn[r] = on;
                    for (int c : {pCol[r], nCol[r]})
                    {
                        lp.SetColBounds(c, 0.0, on ? lp::kInfinity : 0.0);
                        lp.SetObjCoef(c, on ? (s.maximize ? -mu : mu) : 0.0);
                    }
                }
            }
        }
        if (!frozen)
            linPoint = x;
        double f = 0;
        if (objRow >= 0)
        {
            // A linear objective is set once; a nonlinear one at every point.
            f = RowGradient(objRow, x, frozen) + store.Rows()[objRow].m_dRhs;
            if (nonlinearRow[objRow] || !objectiveSet)
            {
                for (int j : objectiveCols)
                    lp.SetObjCoef(j, 0.0);
                objectiveCols = touched;
                for (int j : touched)
                    lp.SetObjCoef(j, scale * grad[j]);
                objectiveSet = true;
            }
        }
        return f;
    }

    // Objective gradient · d.
    double ObjectiveSlope(const std::vector<double>& x, const std::vector<double>& d)
    {
        if (objRow < 0)
            return 0;
        RowGradient(objRow, x, false);
        double v = 0;
        for (int j : touched)
            v += grad[j] * d[j];
        return v;
    }

    void SetStepBounds(const std::vector<double>& x, double radius, double qualityRadius)
    {
        // The LP was loaded with the columns' own bounds: only the columns
        // of nonlinear terms get step bounds.
        if (stepLo.empty())
        {
            stepLo = lower;
            stepUp = upper;
        }
        for (int j = 0; j < n; ++j)
        {
            if (!inN[j])
                continue;
            const double size = std::max(std::fabs(x[j]), 1.0);
            double delta = (store.Columns()[j].m_bQuality ? qualityRadius : radius) * size;
            if (s.stepMode)
                delta = std::min(delta, stepFactor[j] * size);
            stepLo[j] = std::max(lower[j], x[j] - delta);
            stepUp[j] = std::min(upper[j], x[j] + delta);
            const char kind = store.Columns()[j].m_cKind;
            if (mipPhase == 1 && (kind == 'I' || kind == 'B'))
            {
                // The region holds the integers next to the point at least.
                stepLo[j] = std::max(lower[j], std::min(stepLo[j], std::floor(x[j])));
                stepUp[j] = std::min(upper[j], std::max(stepUp[j], std::ceil(x[j])));
            }
            else if (mipPhase == 1 && kind == 'S')
            {
                // Off (0) stays open; on, within the region from the minimum
                // up, or not at all when the region does not reach it.
                const double minimum = store.Columns()[j].m_dLower;
                if (stepUp[j] < minimum && !(std::fabs(x[j]) > 0 && mipEntering))
                    stepLo[j] = stepUp[j] = 0;
                else
                {
                    stepLo[j] = std::max(stepLo[j], minimum);
                    stepUp[j] = std::max(stepUp[j], stepLo[j]);
                }
            }
            lp.SetColBounds(j, stepLo[j], stepUp[j]);
        }
    }

    bool StepBoundActive(const std::vector<double>& xNew) const
    {
        for (int j = 0; j < n; ++j)
            if (inN[j] &&
                ((stepLo[j] > lower[j] && xNew[j] <= stepLo[j] + 1e-9 * std::max(1.0, std::fabs(stepLo[j]))) ||
                 (stepUp[j] < upper[j] && xNew[j] >= stepUp[j] - 1e-9 * std::max(1.0, std::fabs(stepUp[j])))))
                return true;
        return false;
    }

    // A step bound at xNew that the LP prices: the region, not the problem,
    // holds the point there.
    bool StepBoundPriced(const std::vector<double>& xNew) const
    {
        const std::vector<double>& dj = lp.ReducedCosts();
        for (int j = 0; j < n; ++j)
        {
            if (!inN[j] || std::fabs(dj[j]) < std::max(s.trustStepMargin, 1e-9))
                continue;
            if ((stepLo[j] > lower[j] && xNew[j] <= stepLo[j] + 1e-9 * std::max(1.0, std::fabs(stepLo[j]))) ||
                (stepUp[j] < upper[j] && xNew[j] >= stepUp[j] - 1e-9 * std::max(1.0, std::fabs(stepUp[j]))))
                return true;
        }
        return false;
    }

    lp::LpStatus SolveLp()
    {
        const auto start = std::chrono::steady_clock::now();
        const lp::LpMethod method = s.lpMethod == 1   ? lp::LpMethod::Primal
                                    : s.lpMethod == 4 ? lp::LpMethod::Barrier
                                                      : lp::LpMethod::Dual;
        lp::LpStatus status = mipPhase == 1 ? lp.SolveMip() : lp.SolveLp(method);
        if (status != lp::LpStatus::Optimal && status != lp::LpStatus::Stopped && !stopped && mipPhase != 1)
        {
            // A warm start gone astray: once more from scratch with the primal.
            lp.SetBasis({}, {});
            status = lp.SolveLp(lp::LpMethod::Primal);
        }
        o.m_lpSeconds += Seconds(start);
        o.m_lpIterations += lp.Iterations();
        if (o.onMessage)
        {
            char line[160];
            std::snprintf(line, sizeof line, "LP: %s after %d iterations, objective %.10g", lp::LpStatusText(status),
                          lp.Iterations(), lp.HasSolution() ? lp.ObjValue() : 0.0);
            o.onMessage(line);
        }
        return status;
    }

    double BreakerSum() const
    {
        const auto& v = lp.ColValues();
        double sum = 0;
        for (std::size_t r = 0; r < pCol.size(); ++r)
            if (breakerOn[r])
                sum += v[pCol[r]] + v[nCol[r]];
        return sum;
    }

    void TakeDuals()
    {
        o.m_duals.assign(m, 0.0);
        o.m_reducedCosts.assign(n, 0.0);
        if (!lp.HasSolution())
            return;
        const auto& d = lp.RowDuals();
        for (int i = 0; i < m; ++i)
            if (lpRowOf[i] >= 0)
                o.m_duals[i] = d[lpRowOf[i]] / scale;
        const auto& rc = lp.ReducedCosts();
        for (int j = 0; j < n; ++j)
            o.m_reducedCosts[j] = rc[j] / scale;
    }

    int Report(int iteration, double varConv, double resConv, double objConv, double f, double ratio, double total,
               int worst)
    {
        if (!o.onIteration)
            return 0;
        SlpIterationData d;
        d.iteration = iteration;
        d.varConvergence = varConv;
        d.resConvergence = resConv;
        d.objConvergence = objConv;
        d.objective = f;
        d.ratio = ratio;
        d.totalInfeasibility = total;
        d.worstRow = worst >= 0 ? store.Rows()[worst].m_strName : std::string();
        d.percent = s.maxIterations > 0 ? 100.0 * std::max(iteration, 0) / s.maxIterations : 0;
        return o.onIteration(d);
    }

    std::vector<double> StartPoint() const
    {
        std::vector<double> x(n, 0.0);
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            double v = static_cast<int>(o.m_start.size()) == n ? o.m_start[j] : (c.m_bHasValue ? c.m_dValue : 0.0);
            x[j] = Clamp(v, lower[j], upper[j]);
        }
        // The solve starts within the soft bounds too: a pool whose flows
        // start at 0 gives its qualities no gradient.
        for (std::size_t k = 0; k < softCol.size(); ++k)
            x[softCol[k]] = Clamp(x[softCol[k]], softLo[k], softUp[k]);
        return x;
    }

    // Whether every column's step d from x is within the variable tests of
    // convergence (qualities by QABSTOL/QRELTOL, the rest by VARCNVGTOL;
    // derived columns untested).
    bool StepWithinTolerance(const std::vector<double>& x, const std::vector<double>& d) const
    {
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            if (c.m_bDerived)
                continue;
            if (c.m_bQuality ? std::fabs(d[j]) > std::max(s.qAbsTol, s.qRelTol * std::fabs(x[j]))
                             : std::fabs(d[j]) > s.varCnvgTol * std::max(1.0, std::fabs(x[j])))
                return false;
        }
        return true;
    }

    // The solve converged at a point no step bound held (the last LP's own
    // optimum lay inside the region).
    bool restedInsideRegion = false;

    // Whether a point with this worst scaled and total violation meets the
    // rows. The LP holds each row of a linear problem within its own
    // tolerance, so that the total over many rows may exceed RESCNVGTOLABS
    // at the LP's optimum: there the test is row by row only.
    bool MeetsTheRows(double worstScaled, double total) const
    {
        return worstScaled <= s.resCnvgTol && (!anyNonlinear || total <= s.resCnvgTolAbs);
    }

    // Whether x makes the discrete choices: whole integer and binary
    // columns, semi-continuous ones off or at least at their minimum, at most
    // one member of an S1 set and two neighbours of an S2 set away from 0.
    bool MakesDiscreteChoices(const std::vector<double>& x) const
    {
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            const double tolerance = 1e-6 * std::max(1.0, std::fabs(x[j]));
            if ((c.m_cKind == 'I' || c.m_cKind == 'B') && std::fabs(x[j] - std::round(x[j])) > tolerance)
                return false;
            if (c.m_cKind == 'S' && std::fabs(x[j]) > 1e-9 && x[j] < c.m_dLower - tolerance)
                return false;
        }
        for (const CQVTSet& set : store.Sets())
        {
            if (set.m_strType != "S1" && set.m_strType != "S2")
                continue;
            int first = -1, count = 0;
            for (std::size_t k = 0; k < set.m_Members.size(); ++k)
                if (std::fabs(x[set.m_Members[k]]) > 1e-9)
                {
                    if (first < 0)
                        first = static_cast<int>(k);
                    if (++count > (set.m_strType == "S1" ? 1 : 2) || static_cast<int>(k) - first > 1)
                        return false;
                }
        }
        return true;
    }

    // The point the solve is handed, within the columns' own bounds (not
    // the temporary ones, which the solve's steps impose).
    std::vector<double> HandedPoint() const
    {
        std::vector<double> x(n, 0.0);
        for (int j = 0; j < n; ++j)
        {
            const CQVTColumn& c = store.Columns()[j];
            const double v =
                static_cast<int>(o.m_start.size()) == n ? o.m_start[j] : (c.m_bHasValue ? c.m_dValue : 0.0);
            x[j] = c.m_cKind == 'S' && v == 0 ? 0.0 : Clamp(v, c.m_dLower, c.m_dUpper);
        }
        return x;
    }

    // Takes x as the end of the solve: its duals from the LP linearised at x
    // with every column of a nonlinear term and every discrete column held
    // there. False when that LP has no optimum (the end is left as it was).
    bool RestAt(const std::vector<double>& x)
    {
        for (int j = 0; j < n; ++j)
        {
            const bool held = inN[j] || store.Columns()[j].m_cKind != 'C';
            lp.SetColType(j, lp::kContinuous);
            lp.SetColBounds(j, held ? x[j] : lower[j], held ? x[j] : upper[j]);
        }
        mipPhase = 2;
        Linearise(x, false);
        SetBreakers(false, true);
        lp::LpStatus status = SolveLp();
        if (status == lp::LpStatus::Infeasible)
        {
            // The rows are met within their tolerance: breakers take the rest.
            SetBreakers(true, false);
            status = SolveLp();
        }
        if (status != lp::LpStatus::Optimal)
            return false;
        TakeDuals();
        o.m_x = x;
        return true;
    }

    // The state of a solve between its major iterations: the current point
    // with its objective, violation and merit, kept between iterations so
    // that every row is evaluated once per LP step; the trust region; and
    // the counts that end the solve.
    struct RunState
    {
        std::chrono::steady_clock::time_point started;
        std::vector<double> x;
        double startRadius = 1, startQualityRadius = 1;
        double radius = 1, qualityRadius = 1;
        bool allBreakers = false;
        int raises = 0, rejections = 0, iteration = 0;
        double f = 0;
        double curWorstScaled = 0;
        int curWorstRow = -1;
        double curViol = 0;
        double phi = 0;
    };
    // One LP step from the current point, and how the merit judges it.
    struct Step
    {
        std::vector<double> xNew, d;
        double breakers = 0;  // the breakers' sum at the LP's solution
        double predicted = 0; // the merit's gain the linearisation predicts
        double fNew = 0, violNew = 0, newWorstScaled = 0;
        int newWorstRow = -1;
        double actual = 0; // the merit's gain at the step's point
        double ratio = 0, tiny = 0;
        bool held = false;       // a priced step bound holds the LP's point
        bool stationary = false; // no gain predicted
        bool entering = false;   // the first branch-and-bound step
        bool accept = false, still = false;
    };
    // How far an accepted step moved, for the tests of convergence.
    struct StepMeasure
    {
        double varConv = 0, objConv = 0;
        bool varOk = true;
    };
    // What a stage leaves the major iterations to do: go on with this
    // iteration, start the next one, or end the solve with its status.
    struct Next
    {
        enum What
        {
            On,
            Again,
            End
        } what = On;
        int status = 0;
    };

    int Run();
    Next StartRun(RunState& r);
    Next SolveStepLp(RunState& r, Step& st);
    void JudgeStep(RunState& r, Step& st);
    Next CorrectStepOntoRows(const RunState& r, Step& st);
    void DecideAcceptance(const RunState& r, Step& st);
    Next TakeStep(RunState& r, const Step& st);
    StepMeasure MeasureStep(const RunState& r, const Step& st);
    void MoveToStep(RunState& r, const Step& st, bool boundActive);
    bool MovesDiscretePartOn(RunState& r, bool converged);
    void RaiseBreakerWeight(RunState& r);
    Next EndAtRest(RunState& r, bool converged, bool feasible, bool still, bool boundActive);
    Next RejectStep(RunState& r, const Step& st);
    int RunFrozen();
};

CSlpSolver::CSlpSolver(IQVTMgr& store, SlpSettings settings) : m_store(store), m_settings(std::move(settings)) {}

CSlpSolver::~CSlpSolver() = default;

std::vector<double> CSlpSolver::RowActivities() const
{
    std::vector<double> a;
    if (!m)
        return a;
    for (int i = 0; i < m->m; ++i)
        a.push_back(m->RowValue(i, m_x));
    return a;
}

double CSlpSolver::ObjectiveValue() const
{
    return m ? m->Objective(m_x) : 0.0;
}

double CSlpSolver::TotalInfeasibility() const
{
    return m ? m->Violation(m_x) : 0.0;
}

std::vector<int> CSlpSolver::StepBoundColumns() const
{
    std::vector<int> out;
    if (!m || !m->lp.HasSolution() || m->stepLo.empty())
        return out;
    for (int j = 0; j < m->n; ++j)
    {
        if (!m->inN[j] || std::fabs(m_reducedCosts[j]) < m_settings.trustStepMargin)
            continue;
        const double x = m_x[j];
        const double tol = 1e-9 * std::max(1.0, std::fabs(x));
        if ((m->stepLo[j] > m->lower[j] && x <= m->stepLo[j] + tol) ||
            (m->stepUp[j] < m->upper[j] && x >= m->stepUp[j] - tol))
            out.push_back(j);
    }
    return out;
}

std::vector<std::pair<int, double>> CSlpSolver::EquationNonZeros(int row) const
{
    std::vector<std::pair<int, double>> out;
    if (!m || row < 0 || row >= m->m)
        return out;
    m->RowGradient(row, m_x, false);
    for (int j : m->touched)
        out.emplace_back(j, m->grad[j]);
    std::sort(out.begin(), out.end());
    return out;
}

namespace
{

bool MaskChooses(const std::vector<std::string>& masks, const std::string& name)
{
    for (const std::string& mask : masks)
        if (CLpDriver::matchMask(mask.c_str(), name.c_str()))
            return true;
    return false;
}

} // namespace

bool CSlpSolver::TrancolSensitivity(const std::vector<std::string>& rowMasks,
                                    const std::vector<std::string>& columnMasks, TrancolFileData& out,
                                    std::string& error)
{
    out = TrancolFileData();
    if (!m || !m->lp.HasSolution())
    {
        error = "no solved problem";
        return false;
    }
    Impl& s = *m;
    // The LP of the final point itself (its coefficients are those
    // EquationNonZeros gives), warm from the last basis.
    s.linPoint.clear();
    s.Linearise(m_x, false);
    if (s.SolveLp() != lp::LpStatus::Optimal)
    {
        error = "the final linearisation has no optimal basis";
        return false;
    }
    std::vector<int> header;
    if (!s.lp.BasisHeader(header))
    {
        error = s.lp.LastError();
        return false;
    }
    const int rows = static_cast<int>(s.storeRowOf.size());
    auto name = [&](int variable) // a column j >= 0, or -(r + 1) for the slack of LP row r
    {
        return variable >= 0 ? m_store.Columns()[variable].m_strName
                             : m_store.Rows()[s.storeRowOf[-variable - 1]].m_strName;
    };
    const auto& dj = s.lp.ReducedCosts();
    const auto& duals = s.lp.RowDuals();
    std::vector<int> basicPos; // positions in the header of the chosen basic variables
    std::vector<char> basic(static_cast<std::size_t>(s.n + rows), 0);
    for (int pos = 0; pos < static_cast<int>(header.size()); ++pos)
    {
        const int v = header[pos];
        if (v >= s.n || -v - 1 >= rows)
            continue; // a breaker, an elastic column or a soft bound's row
        basic[static_cast<std::size_t>(v >= 0 ? v : s.n - v - 1)] = 1;
        if (MaskChooses(rowMasks, name(v)))
            basicPos.push_back(pos);
    }
    std::vector<int> nonBasic;
    for (int v = 0; v < s.n; ++v)
        if (!basic[static_cast<std::size_t>(v)] && MaskChooses(columnMasks, name(v)))
            nonBasic.push_back(v);
    for (int r = 0; r < rows; ++r)
        if (!basic[static_cast<std::size_t>(s.n + r)] && MaskChooses(columnMasks, name(-(r + 1))))
            nonBasic.push_back(-(r + 1));
    if (basicPos.empty() || nonBasic.empty())
    {
        out.status = 9;
        return true;
    }
    const std::string objective = s.objRow >= 0 ? m_store.Rows()[s.objRow].m_strName : std::string("OBJ");
    out.basis.push_back({CString(objective.c_str()), true});
    out.costs.push_back(0.0);
    for (int pos : basicPos)
    {
        out.basis.push_back({CString(name(header[pos]).c_str()), true});
        out.costs.push_back(header[pos] >= 0 ? s.lp.Problem().obj[header[pos]] / s.scale : 0.0);
    }
    out.basis.push_back({CString(), false});
    std::vector<double> column;
    for (int v : nonBasic)
    {
        out.nonBasis.push_back({CString(name(v).c_str()), true});
        // The slack +e_i has cost 0: its reduced cost is minus the row's dual.
        const double reduced = (v >= 0 ? dj[v] : -duals[-v - 1]) / s.scale;
        out.reducedCosts.push_back(reduced);
        const bool ok = v >= 0 ? s.lp.TableauColumn(v, column) : s.lp.InverseColumn(-v - 1, column);
        if (!ok)
        {
            error = s.lp.LastError();
            return false;
        }
        out.matrix.push_back(-reduced);
        for (int pos : basicPos)
            out.matrix.push_back(column[static_cast<std::size_t>(pos)]);
        out.matrix.push_back(0.0);
    }
    return true;
}

bool CSlpSolver::WriteBasisFile(const std::string& path) const
{
    return m && m->lp.HasSolution() && m->lp.WriteBasisFile(path);
}

int CSlpSolver::SolveFrozenLp()
{
    // The frozen LP is the LP the start's qualities give, as the recursion
    // solved it: without the least pool flows the solve's steps impose.
    const bool temporaryBounds = m_settings.temporaryBounds;
    m_settings.temporaryBounds = false;
    m = std::make_unique<Impl>(*this);
    const int status = m->Build(m_error) ? m->RunFrozen() : kSlpLibraryError;
    m_settings.temporaryBounds = temporaryBounds;
    return status;
}

int CSlpSolver::Solve()
{
    const auto start = std::chrono::steady_clock::now();
    const bool keepStart = m && static_cast<int>(m_x.size()) == static_cast<int>(m_store.Columns().size());
    std::vector<double> from = keepStart ? m_x : std::vector<double>();
    m = std::make_unique<Impl>(*this);
    if (!m->Build(m_error))
        return kSlpLibraryError;
    if (!from.empty() && m_start.empty())
        m_start = from;
    m_lpSeconds = 0;
    m_lpIterations = 0;
    m_startNote.clear();
    const std::vector<double> handed = m->HandedPoint();
    int status = m->Run();
    const bool held = m_settings.temporaryBounds && std::any_of(m_store.Columns().begin(), m_store.Columns().end(),
                                                                [](const CQVTColumn& c) { return c.m_bTempBound; });
    if ((status == kSlpIterationLimit || status == kSlpBreakersLeft || status == kSlpStepReductionsExhausted) && held)
        status = SolveWithoutTemporaryBounds(status);
    else if (status == kSlpConverged && held && m_settings.improveLocal)
        status = ImproveWithoutTemporaryBounds();
    status = NoWorseThan(handed, status);
    m_totalSeconds = Seconds(start);
    return status;
}

bool CSlpSolver::AdoptEnd(const std::vector<double>& x, const std::vector<double>& duals,
                          const std::vector<double>& reducedCosts, int iterations, int lpIterations)
{
    m = std::make_unique<Impl>(*this);
    if (!m->Build(m_error))
        return false;
    if (x.size() != m_store.Columns().size() || reducedCosts.size() != x.size() ||
        duals.size() != m_store.Rows().size())
    {
        m_error = "the end solved elsewhere does not fit the problem's columns and rows";
        return false;
    }
    m_x = x;
    m_duals = duals;
    m_reducedCosts = reducedCosts;
    m_iterations = iterations;
    m_lpIterations = lpIterations;
    return true;
}

int CSlpSolver::NoWorseThan(const std::vector<double>& handed, int status)
{
    // The point the solve was handed (the LP road's end) is a solution of
    // the problem when it meets the rows and makes the discrete choices: the
    // solve never ends worse than it. Its rows are measured against the size
    // of their terms, as the LP that found it held them. A start off the
    // rows holds the end to nothing, which the note says.
    if (status == kSlpStopped || status == kSlpLibraryError || !m)
        return status;
    double worst = 0;
    int worstRow = -1;
    const double relative = m->Violation(handed, &worst, &worstRow, true);
    char note[400];
    if (!m->MeetsTheRows(worst, relative) || !m->MakesDiscreteChoices(handed))
    {
        std::snprintf(note, sizeof note,
                      "%s does not meet the rows (total violation %.6g, worst row %s) or its discrete "
                      "choices: the solve is not held to it",
                      m_startName.c_str(), m->Violation(handed),
                      worstRow >= 0 ? m_store.Rows()[worstRow].m_strName.c_str() : "none");
        m_startNote = note;
        return status;
    }
    const double sense = m_settings.maximize ? -1.0 : 1.0;
    const double startObjective = m->Objective(handed);
    const double tolerance = std::max(1e-9, m_settings.objCnvgTol) * std::max(1.0, std::fabs(startObjective));
    const bool endWorse = status != kSlpConverged || m_x.size() != handed.size() ||
                          sense * m->Objective(m_x) > sense * startObjective + tolerance;
    if (!endWorse)
        return status;
    const double endObjective = m_x.size() == handed.size() ? m->Objective(m_x) : 0.0;
    if (!m->RestAt(handed))
        return status;
    std::snprintf(note, sizeof note,
                  "The solve ended %s at objective %.10g, worse than its start at %.10g: the start is kept",
                  SlpStatusText(status), endObjective, startObjective);
    m_startNote = note;
    if (onMessage)
        onMessage(m_startNote);
    return kSlpConverged;
}

// The end of a solve, kept aside while the problem is solved once more.
struct CSlpSolver::KeptEnd
{
    int status = 0;
    std::vector<double> x, duals, reducedCosts;
    std::unique_ptr<Impl> impl;
    double violation = 0, objective = 0;
    int iterations = 0;
};

// Solves once more from `start` without the temporary bounds; the end
// reached before (its status `status`) goes to `before`, for PutBack when
// the new end is not kept. The iterations counted are the new solve's.
int CSlpSolver::RunWithoutTemporaryBounds(int status, std::vector<double> start, KeptEnd& before)
{
    before.status = status;
    before.x = m_x;
    before.duals = m_duals;
    before.reducedCosts = m_reducedCosts;
    before.impl = std::move(m);
    before.violation = before.impl->Violation(before.x);
    before.objective = before.impl->Objective(before.x);
    before.iterations = m_iterations;
    m_start = std::move(start);
    m_settings.temporaryBounds = false;
    m = std::make_unique<Impl>(*this);
    const int again = m->Build(m_error) ? m->Run() : kSlpLibraryError;
    m_settings.temporaryBounds = true;
    return again;
}

int CSlpSolver::PutBack(KeptEnd& before)
{
    m_x = std::move(before.x);
    m_duals = std::move(before.duals);
    m_reducedCosts = std::move(before.reducedCosts);
    m = std::move(before.impl);
    m_iterations = before.iterations;
    return before.status;
}

int CSlpSolver::ImproveWithoutTemporaryBounds()
{
    // The least pool flows keep every pool open while the qualities settle;
    // at the end they may hold flows the best point would close. The solve
    // resumes from its converged point with them lifted, and the resumed end
    // is kept when it converges to a better objective.
    const double sense = m_settings.maximize ? -1.0 : 1.0;
    for (int round = 0; round < m_settings.maxImproveLocalIter; ++round)
    {
        if (onMessage)
            onMessage("The solve converged: it resumes from its end point without the temporary bounds");
        KeptEnd before;
        const int resumed = RunWithoutTemporaryBounds(kSlpConverged, m_x, before);
        // A resumed solve goes on from the end before: its iterations add.
        m_iterations += before.iterations;
        // Any gain beyond rounding counts: the flows the bounds held are small.
        const double tolerance = 1e-9 * std::max(1.0, std::fabs(before.objective));
        if (resumed == kSlpConverged && sense * m->Objective(m_x) < sense * before.objective - tolerance)
        {
            // The next round would solve this same problem again from the
            // point it has just converged to; where no step bound held that
            // point, its first LP ends there again, and the round is left out.
            if (m->restedInsideRegion)
                return kSlpConverged;
            continue;
        }
        PutBack(before);
        return resumed == kSlpStopped ? kSlpStopped : kSlpConverged;
    }
    return kSlpConverged;
}

int CSlpSolver::SolveWithoutTemporaryBounds(int status)
{
    // Least pool flows that no point near the start can place (a blend
    // that cannot take the pool at the qualities it has) hold the solve off
    // a solution: it is solved once more without them, from the problem's
    // own start with the flows raised to them put back, and the better end
    // is kept (a converged one, else the less infeasible, else the better
    // objective).
    if (onMessage)
        onMessage("The solve ended without a solution: it starts again without the temporary bounds");
    std::vector<double> start(m_store.Columns().size(), 0.0);
    for (std::size_t j = 0; j < start.size(); ++j)
    {
        const CQVTColumn& c = m_store.Columns()[j];
        start[j] = c.m_bHasValue ? c.m_dValue : 0.0;
        if (c.m_bTempBound && start[j] <= c.m_dTempLower)
            start[j] = std::max(0.0, c.m_dLower);
    }
    KeptEnd first;
    const int second = RunWithoutTemporaryBounds(status, std::move(start), first);
    if (second == kSlpStopped)
        return second;
    auto better = [&]
    {
        if (second == kSlpLibraryError)
            return false;
        if ((second == kSlpConverged) != (first.status == kSlpConverged))
            return second == kSlpConverged;
        const double violation = m->Violation(m_x), tolerance = std::max(1e-9, m_settings.resCnvgTolAbs);
        if (std::fabs(violation - first.violation) > tolerance)
            return violation < first.violation;
        const double sense = m_settings.maximize ? -1.0 : 1.0;
        return sense * m->Objective(m_x) < sense * first.objective;
    };
    // The end kept counts its own iterations; the other solve is named.
    const bool keepSecond = better();
    if (onMessage)
    {
        char note[300];
        if (keepSecond)
            std::snprintf(note, sizeof note,
                          "The first solve (%d major iterations, %s) is discarded: the solve without the temporary "
                          "bounds is kept",
                          first.iterations, SlpStatusText(first.status));
        else
            std::snprintf(note, sizeof note,
                          "The solve without the temporary bounds (%d major iterations, %s) is discarded: the first "
                          "solve is kept",
                          m_iterations, SlpStatusText(second));
        onMessage(note);
    }
    return keepSecond ? second : PutBack(first);
}

int CSlpSolver::Impl::RunFrozen()
{
    std::vector<double> x = StartPoint();
    const double startObjective = Objective(x);
    // Factors and nonlinearity arguments keep their start values.
    for (const CQVTTerm& t : store.Terms())
        for (int j : {t.m_nFactor1, t.m_nFactor2})
            if (j >= 0)
                lower[j] = upper[j] = x[j];
    if (!Load(x, true, o.m_error))
        return kSlpLibraryError;
    // A start that makes the discrete choices (the LP road's point after
    // its integer solve) keeps them: the LP with the choices fixed, as the
    // road's last passes solve it.
    if (IsDiscrete() && MakesDiscreteChoices(x))
        FixDiscreteChoices(x);
    // Breakers only when the frozen LP has no solution without them, then
    // weighted to remove as much violation as they can.
    scale = 1;
    SetSoftCosts();
    mu = std::max(1e6, s.feasObjFact);
    SetBreakers(false, true);
    Linearise(x, true);
    lp::LpStatus status = SolveLp();
    if (status == lp::LpStatus::Infeasible)
    {
        SetBreakers(true, false);
        status = SolveLp();
    }
    if (stopped || status == lp::LpStatus::Stopped)
        return kSlpStopped;
    if (status == lp::LpStatus::Unbounded)
        return kSlpUnbounded;
    if (status != lp::LpStatus::Optimal)
        return kSlpLpInfeasible;
    const auto& v = lp.ColValues();
    o.m_x = x;
    std::vector<double> flows(v.begin(), v.begin() + n);
    // A start at least as good as the frozen LP's point in the objective
    // and no further off the linear rows (the engine's own LP solution,
    // whose qualities may be guesses of an earlier pass) keeps its flows:
    // the first linearisation corrects its qualities, where the frozen LP
    // would move the flows to fit the guesses. Any other start takes the
    // frozen LP's flows.
    const double tolerance = std::max(1e-6, s.resCnvgTol);
    const bool keepStart = Sense() * startObjective <= Sense() * Objective(flows) &&
                           LinearViolation(x) <= std::max(tolerance, LinearViolation(flows));
    if (s.linearInitSolve && !keepStart)
        o.m_x = flows;
    TakeDuals();
    o.m_start = o.m_x;
    return BreakerSum() > s.resCnvgTolAbs ? kSlpBreakersLeft : kSlpConverged;
}

int CSlpSolver::Impl::Run()
{
    RunState r;
    if (const Next start = StartRun(r); start.what == Next::End)
        return start.status;
    for (;;)
    {
        Step st;
        const Next solved = SolveStepLp(r, st);
        if (solved.what == Next::End)
            return solved.status;
        if (solved.what == Next::Again)
            continue;
        JudgeStep(r, st);
        if (const Next corrected = CorrectStepOntoRows(r, st); corrected.what == Next::End)
            return corrected.status;
        DecideAcceptance(r, st);
        o.m_iterations = ++r.iteration;
        const Next next = st.accept ? TakeStep(r, st) : RejectStep(r, st);
        if (next.what == Next::End)
            return next.status;
    }
}

// Loads the LP at the start point, scales the objective, and reports the
// start and the point the solve is handed.
CSlpSolver::Impl::Next CSlpSolver::Impl::StartRun(RunState& r)
{
    r.started = std::chrono::steady_clock::now();
    r.x = StartPoint();
    o.m_x = r.x;
    if (!Load(r.x, false, o.m_error))
        return {Next::End, kSlpLibraryError};
    // The objective's scale from its gradient at the start.
    scale = s.baseObjFact;
    if (s.autoScaleObj && objRow >= 0)
    {
        RowGradient(objRow, r.x, false);
        double norm = 0;
        for (int j : touched)
            norm = std::max(norm, std::fabs(grad[j]));
        scale /= std::max(1.0, norm);
    }
    SetSoftCosts();
    mu = s.feasObjFact;
    stepFactor.assign(n, s.stepSize);
    lastStep.assign(n, 0.0);
    sameSign.assign(n, 0);
    r.startRadius = 1;
    r.startQualityRadius = std::max(1e-6, 1 - s.qInitConfLevel);
    r.radius = r.startRadius;
    r.qualityRadius = r.startQualityRadius;
    r.f = Objective(r.x);
    r.curWorstScaled = 0;
    r.curWorstRow = -1;
    r.curViol = Violation(r.x, &r.curWorstScaled, &r.curWorstRow);
    meritMu = 0;
    r.phi = Merit(r.f, 0, r.x);
    if (Report(-1, 0, 0, 0, r.f, 0, r.curViol, -1) < 0)
        return {Next::End, kSlpStopped};
    // Iteration 0 is the point the solve is handed; the LP steps follow from 1.
    {
        const std::vector<double> handed = HandedPoint();
        double worst = 0;
        int worstRow = -1;
        const double violation = Violation(handed, &worst, &worstRow);
        if (Report(0, 0, worst, 0, Objective(handed), 0, violation, worstRow) < 0)
            return {Next::End, kSlpStopped};
    }
    SetBreakers(false, false);
    return {};
}

// The limits of the solve, then the LP linearised at the current point
// within the trust region; its solution is the step.
CSlpSolver::Impl::Next CSlpSolver::Impl::SolveStepLp(RunState& r, Step& st)
{
    if (r.iteration >= s.maxIterations)
        return {Next::End, kSlpIterationLimit};
    if (s.maxMinutes > 0 && Seconds(r.started) > 60 * s.maxMinutes)
        return {Next::End, kSlpTimeLimit};
    if (r.curViol <= s.resCnvgTolAbs && r.curWorstScaled <= s.resCnvgTol)
        OpenSoftBounds();
    Linearise(r.x, false);
    SetStepBounds(r.x, r.radius, r.qualityRadius);
    const lp::LpStatus status = SolveLp();
    if (stopped || status == lp::LpStatus::Stopped)
        return {Next::End, kSlpStopped};
    if (status == lp::LpStatus::Infeasible && !r.allBreakers)
    {
        // A point the linearisation cannot bring back within the region
        // (a start off the rows, such as a frozen LP that needed its
        // breakers): breakers on every row until it is feasible, also
        // when the options ask for none.
        r.allBreakers = true;
        SetBreakers(true, false);
        return {Next::Again};
    }
    if (status == lp::LpStatus::Unbounded)
        return {Next::End, kSlpUnbounded};
    if (status != lp::LpStatus::Optimal)
        return {Next::End, kSlpLpInfeasible};
    st.xNew.assign(lp.ColValues().begin(), lp.ColValues().begin() + n);
    st.d.assign(n, 0.0);
    for (int j = 0; j < n; ++j)
        st.d[j] = st.xNew[j] - r.x[j];
    return {};
}

// The merit's predicted and actual gain of the step.
void CSlpSolver::Impl::JudgeStep(RunState& r, Step& st)
{
    // The merit weighs the violation just above the largest multiplier of
    // the LP (an exact penalty), never more than the breakers' weight: a
    // heavier weight would judge every step by its second-order violation.
    // While breakers carry violation, every dual is priced by them: the
    // merit takes their weight.
    st.breakers = BreakerSum();
    if (st.breakers > 1e-9)
        meritMu = mu;
    else
    {
        // The soft bounds' rows are priced by their penalty, which the
        // merit carries on its own.
        double largestDual = 0;
        for (int row = 0; row < softRow0; ++row)
            largestDual = std::max(largestDual, std::fabs(lp.RowDuals()[row]));
        meritMu = std::min(mu, std::max(2 * largestDual, 1e-6));
    }
    r.phi = Merit(r.f, r.curViol, r.x);
    const double predictedMerit = Merit(r.f + ObjectiveSlope(r.x, st.d), st.breakers, st.xNew);
    st.predicted = r.phi - predictedMerit;
    st.fNew = Objective(st.xNew);
    st.newWorstScaled = 0;
    st.newWorstRow = -1;
    st.violNew = Violation(st.xNew, &st.newWorstScaled, &st.newWorstRow);
    const double phiNew = Merit(st.fNew, st.violNew, st.xNew);
    st.actual = r.phi - phiNew;
    st.ratio = st.predicted > 0 ? st.actual / st.predicted : (st.actual >= 0 ? 1.0 : -1.0);
    st.tiny = 1e-12 * std::max(1.0, std::fabs(r.phi));
    // The LP's own point held by a priced step bound: the region, not
    // the problem, limits the step, and the duals carry the bound.
    st.held = StepBoundPriced(st.xNew);
    st.stationary = st.predicted <= st.tiny;
}

// A step the rows' curvature takes off the rows (more violation than the LP
// predicted) gains too little against its prediction, and the region would
// shrink however small it is already: along curved rows it closes on a point
// that is not at rest. A second-order correction takes the step back onto
// the rows; it replaces the step when the merit gains more by it.
CSlpSolver::Impl::Next CSlpSolver::Impl::CorrectStepOntoRows(const RunState& r, Step& st)
{
    if (!(anyNonlinear && s.trustRegion && mipPhase != 1 && !st.stationary && st.ratio < 0.25 &&
          st.violNew > st.breakers + 1e-9 * std::max(1.0, r.curViol)))
        return {};
    std::vector<double> corrected;
    bool taken = false;
    const bool solved = CorrectStep(st.xNew, corrected);
    if (stopped)
        return {Next::End, kSlpStopped};
    if (solved)
    {
        const double fCorrected = Objective(corrected);
        double correctedWorstScaled = 0;
        int correctedWorstRow = -1;
        const double violCorrected = Violation(corrected, &correctedWorstScaled, &correctedWorstRow);
        const double actualCorrected = r.phi - Merit(fCorrected, violCorrected, corrected);
        if (actualCorrected > st.actual)
        {
            taken = true;
            st.xNew = std::move(corrected);
            for (int j = 0; j < n; ++j)
                st.d[j] = st.xNew[j] - r.x[j];
            st.fNew = fCorrected;
            st.violNew = violCorrected;
            st.newWorstScaled = correctedWorstScaled;
            st.newWorstRow = correctedWorstRow;
            st.actual = actualCorrected;
            st.ratio = st.actual / st.predicted;
        }
    }
    // The LP goes back to the step's own solution (its duals and
    // breakers describe the point taken).
    if (!taken && SolveLp() != lp::LpStatus::Optimal)
        return {Next::End, stopped ? kSlpStopped : kSlpLpInfeasible};
    return {};
}

// Whether the step is taken, by the trust region's rule or because the
// point has come to rest.
void CSlpSolver::Impl::DecideAcceptance(const RunState& r, Step& st)
{
    // The first branch-and-bound step moves the point onto the discrete
    // choices: a loss against the relaxed point it starts from is the
    // price of the choices, not a sign of a poor model.
    st.entering = mipEntering;
    mipEntering = false;
    st.accept = !anyNonlinear || st.stationary || !s.trustRegion || st.entering;
    if (!st.accept)
        switch (s.trustAlg)
        {
        case SlpTrustAlg::Aggressive: st.accept = st.ratio > 0; break;
        case SlpTrustAlg::Conservative: st.accept = st.ratio > 0.1; break;
        case SlpTrustAlg::Passive: st.accept = true; break;
        }
    // A point that meets the rows keeps a violation at the LP's rounding,
    // which the prediction counts as removed and no step removes: the
    // ratio test rejects every step from it. A rejected step within the
    // variable tolerances, held by no priced step bound and predicting
    // no gain in the objective, leaves the point at rest (its LP sits at
    // the point, so its duals are the point's); cutting the region would
    // only close it on the point.
    const double objectiveGain = st.predicted - meritMu * std::max(0.0, r.curViol - st.breakers);
    const bool meetsRows = r.curViol <= s.resCnvgTolAbs && r.curWorstScaled <= s.resCnvgTol;
    const bool indifferent = !st.accept && !st.entering && meetsRows && !st.held && objectiveGain <= st.tiny &&
                             StepWithinTolerance(r.x, st.d);
    st.accept = st.accept || indifferent;
    st.still = st.stationary || indifferent;
    // Without nonlinear rows the LP is the problem and its optimum the
    // solution, whatever the merit says of a start off the rows (whose
    // duals may exceed the weight the merit gives the violation).
    if (anyNonlinear && st.still && st.actual < -st.tiny && !st.entering)
    {
        st.xNew = r.x; // no gain left: stay where the merit is best
        st.d.assign(n, 0.0);
        st.fNew = r.f;
        st.violNew = r.curViol;
        st.newWorstScaled = r.curWorstScaled;
        st.newWorstRow = r.curWorstRow;
    }
}

// An accepted step: the point moves, the region adapts, and the tests of
// convergence decide whether the solve ends, the discrete part moves on or
// the breakers' weight is raised.
CSlpSolver::Impl::Next CSlpSolver::Impl::TakeStep(RunState& r, const Step& st)
{
    const StepMeasure m = MeasureStep(r, st);
    const bool boundActive = StepBoundActive(st.xNew);
    MoveToStep(r, st, boundActive);
    const double total = r.curViol;
    const double worstScaled = r.curWorstScaled;
    const int worstRow = r.curWorstRow;
    o.m_x = r.x;
    TakeDuals();
    const bool feasible = MeetsTheRows(worstScaled, total);
    const bool objOk = m.objConv <= s.objCnvgTol;
    const bool steady = s.relaxObjCvg ? (objOk || m.varOk) : (objOk && m.varOk);
    // With a step bound active the point may still move: only a
    // vanishing predicted gain says the solve has come to rest.
    const bool resting = st.predicted <= 1e-3 * s.objCnvgTol * std::max(1.0, std::fabs(r.phi));
    // A step the LP took without predicting a gain (columns it was
    // indifferent to, such as the quality of an empty pool) still
    // changes the linearisation: the point converges only once an LP
    // at the point itself predicts nothing, so that its duals are
    // those of the end point.
    // A point held by a priced step bound is not at rest however
    // small the region has become; a collapsed region opens again.
    const bool converged =
        !anyNonlinear || (!st.held && ((st.still && m.varOk) || (steady && (!boundActive || resting))));
    if (Report(r.iteration, m.varConv, worstScaled, m.objConv, r.f, st.ratio, total, worstRow) < 0)
        return {Next::End, kSlpStopped};
    if (MovesDiscretePartOn(r, converged))
        return {Next::Again};
    // Breakers still open within the tolerance price the rows at
    // their weight: the duals are not yet the problem's.
    const bool breakersOpen = BreakerSum() > 1e-9 && r.raises < 3;
    if (converged && feasible && breakersOpen)
    {
        RaiseBreakerWeight(r);
        return {Next::Again};
    }
    return EndAtRest(r, converged, feasible, st.still, boundActive);
}

// The step's relative change in the objective and the columns, and the
// columns' step factors adapted to it (halved when a column turns back,
// doubled after two steps the same way).
CSlpSolver::Impl::StepMeasure CSlpSolver::Impl::MeasureStep(const RunState& r, const Step& st)
{
    StepMeasure m;
    m.objConv = std::fabs(st.fNew - r.f) / std::max(1.0, std::fabs(r.f));
    for (int j = 0; j < n; ++j)
    {
        const CQVTColumn& c = store.Columns()[j];
        const double rel = std::fabs(st.d[j]) / std::max(1.0, std::fabs(r.x[j]));
        if (!c.m_bDerived)
            m.varConv = std::max(m.varConv, rel);
        if (c.m_bDerived)
            continue;
        if (c.m_bQuality)
            m.varOk = m.varOk && std::fabs(st.d[j]) <= std::max(s.qAbsTol, s.qRelTol * std::fabs(r.x[j]));
        else
            m.varOk = m.varOk && rel <= s.varCnvgTol;
        if (s.stepMode && inN[j] && st.d[j] != 0)
        {
            if (lastStep[j] * st.d[j] < 0)
            {
                stepFactor[j] *= 0.5;
                sameSign[j] = 0;
            }
            else if (++sameSign[j] >= 2)
            {
                stepFactor[j] = std::min(s.stepSize, stepFactor[j] * 2);
                sameSign[j] = 0;
            }
            lastStep[j] = st.d[j];
        }
    }
    return m;
}

// The point moves to the step; the region grows after a good prediction
// that a step bound held and shrinks after a poor one.
void CSlpSolver::Impl::MoveToStep(RunState& r, const Step& st, bool boundActive)
{
    r.x = st.xNew;
    r.f = st.fNew;
    r.curViol = st.violNew;
    r.curWorstScaled = st.newWorstScaled;
    r.curWorstRow = st.newWorstRow;
    r.phi = Merit(r.f, r.curViol, r.x);
    r.rejections = 0;
    const double ratio = st.ratio;
    if (s.trustAlg == SlpTrustAlg::Aggressive)
    {
        if (ratio > 0.75 && boundActive)
            r.radius *= 2, r.qualityRadius *= 2;
        else if (ratio < 0.25)
            r.radius *= 0.5, r.qualityRadius *= 0.5;
    }
    else if (s.trustAlg == SlpTrustAlg::Conservative)
    {
        if (ratio > 0.9 && boundActive)
            r.radius *= 1.5, r.qualityRadius *= 1.5;
        else if (ratio < 0.25)
            r.radius *= 0.25, r.qualityRadius *= 0.25;
    }
    else if (ratio < 0)
        r.radius *= 0.5, r.qualityRadius *= 0.5;
    r.radius = std::min(r.radius, 1e6);
    r.qualityRadius = std::min(r.qualityRadius, 1e6);
}

// The discrete part moves on after its iterations, or once the point has
// come to rest: a rest before the choices are fixed is not the end of the
// solve. True when it moved on.
bool CSlpSolver::Impl::MovesDiscretePartOn(RunState& r, bool converged)
{
    if (!(mipPhase < 2 &&
          (converged || r.iteration - mipPhaseStart >= (mipPhase == 0 ? s.relMipIterations : s.maxMipIterations))))
        return false;
    if (mipPhase == 0)
    {
        mipPhase = 1;
        mipPhaseStart = r.iteration;
        mipEntering = true;
        // The choices are made over the first region, not the
        // one the relaxed steps narrowed down.
        r.radius = std::max(r.radius, r.startRadius);
        r.qualityRadius = std::max(r.qualityRadius, r.startQualityRadius);
        if (o.onMessage)
            o.onMessage("The discrete columns and sets are searched by branch and bound");
    }
    else
    {
        FixDiscreteChoices(r.x);
        o.m_x = r.x;
        r.f = Objective(r.x);
        r.curViol = Violation(r.x, &r.curWorstScaled, &r.curWorstRow);
        r.phi = Merit(r.f, r.curViol, r.x);
        if (o.onMessage)
            o.onMessage("The discrete choices are fixed for the last iterations");
    }
    return true;
}

// The breakers' weight ten times heavier, in the LP and in the merit.
void CSlpSolver::Impl::RaiseBreakerWeight(RunState& r)
{
    ++r.raises;
    mu *= 10;
    meritMu = mu;
    r.phi = Merit(r.f, r.curViol, r.x);
    SetBreakers(r.allBreakers, false);
}

// A point at rest ends the solve when it meets the rows; an infeasible one
// raises the breakers' weight until it has been raised three times.
CSlpSolver::Impl::Next CSlpSolver::Impl::EndAtRest(RunState& r, bool converged, bool feasible, bool still,
                                                   bool boundActive)
{
    // An infeasible point where the LP predicts no gain however the
    // region is cut rests there at the breakers' weight, whether or
    // not a step bound is priced: the weight is too light against
    // the objective's gain, so it is raised as at convergence.
    const bool restsInfeasible = anyNonlinear && !feasible && still;
    if (!(converged || restsInfeasible))
        return {};
    if (feasible)
    {
        if (s.feasReductionLast && !r.allBreakers)
        {
            SetBreakers(false, true);
            Linearise(r.x, false);
            SetStepBounds(r.x, r.radius, r.qualityRadius);
            if (SolveLp() == lp::LpStatus::Optimal)
                TakeDuals();
        }
        restedInsideRegion = !boundActive;
        return {Next::End, kSlpConverged};
    }
    if (!anyNonlinear || r.raises >= 3)
        return {Next::End, kSlpBreakersLeft};
    RaiseBreakerWeight(r);
    // The heavier weight judges steps afresh: the region cut
    // down while the point rested opens to its first size.
    r.radius = std::max(r.radius, r.startRadius);
    r.qualityRadius = std::max(r.qualityRadius, r.startQualityRadius);
    return {};
}

// A rejected step: the point stays and the region shrinks.
CSlpSolver::Impl::Next CSlpSolver::Impl::RejectStep(RunState& r, const Step& st)
{
    const double total = r.curViol;
    const double worstScaled = r.curWorstScaled;
    const int worstRow = r.curWorstRow;
    if (Report(r.iteration, 0, worstScaled, 0, r.f, st.ratio, total, worstRow) < 0)
        return {Next::End, kSlpStopped};
    if (++r.rejections > s.trustStepMaxIter)
        return {Next::End, kSlpStepReductionsExhausted};
    // The region shrinks from the step actually taken, which may have
    // been far inside it (a step held by other bounds).
    double flowStep = 0, qualityStep = 0;
    for (int j = 0; j < n; ++j)
        if (inN[j])
        {
            const double rel = std::fabs(st.d[j]) / std::max(std::fabs(r.x[j]), 1.0);
            (store.Columns()[j].m_bQuality ? qualityStep : flowStep) =
                std::max(store.Columns()[j].m_bQuality ? qualityStep : flowStep, rel);
        }
    const double cut = s.trustAlg == SlpTrustAlg::Conservative ? 0.25 : 0.5;
    r.radius = cut * std::min(r.radius, std::max(flowStep, 1e-12));
    r.qualityRadius = cut * std::min(r.qualityRadius, std::max(qualityStep, 1e-12));
    return {};
}
