// The further updates of both solver classes over the shared implementation.
#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/LpSolver.h"
#include "platform/os/Path.h"
#include "solvers/MatrixTargets.h"
#include "solvers/RangeTables.h"
#include "solvers/SimulatorUpdates.h"
#include "solvers/SolutionRecords.h"
#include "solvers/TrancolReport.h"
#include "solvers/PlexSolver.h"
#include "solvers/XpressSolver.h"

#include <functional>

namespace
{

// Both solver classes hand their problem to the same update functions through this adapter. The
// two callbacks hold the solver by reference, so the returned object must not outlive it; the
// methods below build one on the stack for a single call.
template <class Solver>
CTargetProblem TargetsOf(Solver& s)
{
    CTargetProblem p = CTargetProblem::Of(s);
    p.log = [&s](const CString& text) { s.printLog(text); };
    // The text goes in as the argument of "%s", so a percent sign inside the message is printed
    // and not read as a format.
    p.warning = [&s](const CString& text) { s.Warning("%s", (LPCTSTR)text); };
    return p;
}

} // namespace

// In ApplyStepUpdateFiles this is the last action of a MIP solve; in the other steps but the
// wind-up it follows MODIFY.DAT, once a recursion pass is done.
int CPlexSolver::ApplyTargets()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyTargetFile(p);
}

int CPlexSolver::ApplySxUpdates()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySxUpdateFile(p);
}

// After a recursion pass this follows the targets and the simulator updates, so it works on the
// problem as those left it.
int CPlexSolver::ApplyDorfCoefficients()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyDorfCoefficientFile(p);
}

// The MIP solve step calls this before ApplyTargets, so the targets meet bounds that are already
// relaxed.
void CPlexSolver::RelaxRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    RelaxRColumns(p);
}

void CPlexSolver::ScaleRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    ScaleRColumns(p);
}

// The same shared routine as on the other path; the difference lies in the problem that TargetsOf
// wraps, so a change in ApplyTargetFile reaches both solvers.
int CXpressSolver::ApplyTargets()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyTargetFile(p);
}

int CXpressSolver::ApplySxUpdates()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySxUpdateFile(p);
}

int CXpressSolver::ApplyDorfCoefficients()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyDorfCoefficientFile(p);
}

void CXpressSolver::RelaxRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    RelaxRColumns(p);
}

void CXpressSolver::ScaleRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    ScaleRColumns(p);
}

void CPlexSolver::StoreRangeTables()
{
    const bool listing = RangeListingWanted(), tables = AppSession().ResultsDatabaseOn();
    // Ranging needs a destination and at least one kind asked for. An option counts when it is
    // exactly 1, so a value of 2 is treated like 0.
    if ((!listing && !tables) || (m_options.RHSRANGE != 1 && m_options.COSTRANGE != 1))
        return;
    printLog("Creating Range Report\n");
    RangeOutput out;
    const std::vector<double>& activity = Solver().RowActivities();
    std::vector<double> lo, up;
    // The size test comes before the ranging call because the loop reads one activity per row. If
    // the test or the call fails, the row part is left out and the column part is still tried.
    if (m_options.RHSRANGE == 1 && activity.size() == static_cast<size_t>(m_nRows) && Solver().RhsRanging(lo, up))
    {
        for (int p = 0; p < m_nRows; ++p)
        {
            CRangeRow r;
            // Rows count from 1 on this path and columns go on after them: with 3 rows, the rows
            // get 1 to 3 and the first column gets 4.
            r.sequence = p + 1;
            r.name = m_rowNames[p];
            r.activity = activity[p];
            const double rhs = m_rhs[p];
            // The range value is added to the right-hand side to get the lower limit: rhs 100 with
            // range value -20 gives 80 to 100.
            r.lower = m_sense[p] == 'L' ? -kInf : m_sense[p] == 'R' ? rhs + m_rngval[p] : rhs;
            r.upper = m_sense[p] == 'G' ? kInf : rhs;
            // A row of another type is free. Without this line it would keep its right-hand side
            // as both limits and look like an equation.
            if (m_sense[p] != 'L' && m_sense[p] != 'G' && m_sense[p] != 'E' && m_sense[p] != 'R')
                r.lower = -kInf, r.upper = kInf;
            // The dual is stored with its sign turned, so 2.5 in m_pi becomes -2.5; a row beyond
            // the end of m_pi gets 0.
            r.dual = p < static_cast<int>(m_pi.size()) ? -m_pi[p] : 0;
            r.lowRange = lo[p];
            r.highRange = up[p];
            out.rows.push_back(r);
        }
        out.hasRows = true;
    }
    // The vectors lo and up are used again here, which is possible because the row records have
    // already copied their values.
    if (m_options.COSTRANGE == 1 && m_x.size() == static_cast<size_t>(m_nCols) && Solver().CostRanging(lo, up))
    {
        for (int j = 0; j < m_nCols; ++j)
        {
            CRangeColumn c;
            c.sequence = j + m_nRows + 1;
            c.name = m_colNames[j];
            c.activity = m_x[j];
            c.cost = m_obj[j];
            c.lower = m_lb[j];
            c.upper = m_ub[j];
            c.dj = j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0;
            c.lowCost = lo[j];
            c.highCost = up[j];
            out.columns.push_back(c);
        }
        out.hasColumns = true;
    }
    if (!FinishRangeOutput(out, listing, tables, m_modelDirectory, m_versionText))
        Abort("Error opening range report \"%s\"", (LPCTSTR)JoinPath(m_modelDirectory, RangeListingName()));
}

// Follows the same course as the other path, but row 0 is the objective here, which changes the
// numbering, the row limits and the way a column's cost is found.
void CXpressSolver::StoreRangeTables()
{
    const bool listing = RangeListingWanted(), tables = AppSession().ResultsDatabaseOn();
    if ((!listing && !tables) || (m_options.RHSRANGE != 1 && m_options.COSTRANGE != 1))
        return;
    WriteLogLine("%s\n", "Creating Range Report");
    RangeOutput out;
    const std::vector<double>& activity = Solver().RowActivities();
    std::vector<double> lo, up;
    if (m_options.RHSRANGE == 1 && activity.size() == static_cast<size_t>(m_nRows) && Solver().RhsRanging(lo, up))
    {
        for (int p = 0; p < m_nRows; ++p)
        {
            CRangeRow r;
            // The objective takes number 0. With the objective and 3 more rows, those rows get 1
            // to 3 and the first column gets 4, as in the other path's numbering.
            r.sequence = p;
            r.name = m_rowNames[p];
            r.activity = activity[p];
            const double rhs = m_rhs[p];
            const char t = m_rowType[p];
            // The range is subtracted on this path: type 'R' with rhs 100 and range 20 gives 80 to
            // 100. A type not named in these two lines ends up free on both sides.
            r.lower = t == 'G' || t == 'E' ? rhs : t == 'R' ? rhs - m_range[p] : -kInf;
            r.upper = t == 'L' || t == 'E' || t == 'R' ? rhs : kInf;
            r.dual = p < static_cast<int>(m_pi.size()) ? m_pi[p] : 0;
            r.lowRange = lo[p];
            r.highRange = up[p];
            out.rows.push_back(r);
        }
        out.hasRows = true;
    }
    if (m_options.COSTRANGE == 1 && m_x.size() == static_cast<size_t>(m_nCols) && Solver().CostRanging(lo, up))
    {
        for (int j = 0; j < m_nCols; ++j)
        {
            CRangeColumn c;
            c.sequence = j + m_nRows;
            c.name = m_colNames[j];
            c.activity = m_x[j];
            // The cost is gathered from the column's matrix entries in row 0; two such entries, 3
            // and 4, add 7.
            for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
                if (m_matind[k] == 0)
                    c.cost += m_matval[k];
            c.lower = m_lb[j];
            c.upper = m_ub[j];
            c.dj = j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0;
            c.lowCost = lo[j];
            c.highCost = up[j];
            out.columns.push_back(c);
        }
        out.hasColumns = true;
    }
    if (!FinishRangeOutput(out, listing, tables, m_modelDirectory, m_versionText))
        Abort("Error opening range report \"%s\"", (LPCTSTR)JoinPath(m_modelDirectory, RangeListingName()));
}

namespace
{

// The TRANCOL reports of either path: names, basis, reduced costs and the
// slacks' reduced costs (minus the row duals, d objective / d limit); a
// column's cost is its coefficient in the first OBJFN00 row that holds it in
// a periodic model, else `plainCost`.
template <class Solver>
void WriteTrancolReportsOf(Solver& s, const std::vector<char>& rowSense, const std::function<double(int)>& plainCost)
{
    // Tested before the names and the basis are copied, so a run that wants neither output does no
    // work here.
    const CTrancolOutputs wanted = TrancolOutputsWanted();
    if (!wanted.listing && !wanted.tables)
        return;
    CTrancolProblem p;
    p.colNames = s.m_colNames;
    p.rowNames = s.m_rowNames;
    p.reducedCost = s.m_dj;
    // The report indexes this array by column, so it is brought to one entry per column; missing
    // reduced costs count as 0.
    p.reducedCost.resize(p.colNames.size(), 0.0);
    for (size_t i = 0; i < p.rowNames.size(); ++i)
        p.slackDj.push_back(i < s.m_pi.size() ? -s.m_pi[i] : 0.0);
    s.Solver().GetBasis(p.colStatus, p.rowStatus);
    // Missing statuses are filled in so that a column without one can still be chosen as
    // non-basic, while a slack without one counts as basic and is not chosen.
    p.colStatus.resize(p.colNames.size(), lp::BasisStatus::AtLower);
    p.rowStatus.resize(p.rowNames.size(), lp::BasisStatus::Basic);
    // The tableau columns are fetched through this pointer while the report is made, so the solver
    // must still hold the basis read above.
    p.solver = &s.Solver();
    CObjfn00Rows objfn;
    // In a model that is not periodic no row is noted, objfn stays empty and the costs below come
    // from plainCost.
    if (IsPeriodicModelType(CurrentModelSettings().m_ModelType.GetValue()))
        for (int i = 0; i < s.m_nRows; ++i)
            objfn.Note(i, rowSense[i], s.m_rowNames[i]);
    for (int j = 0; j < s.m_nCols; ++j)
        p.cost.push_back(objfn.IsEmpty() ? plainCost(j)
                                         : objfn.Coefficient(&s.m_matind[s.m_matbeg[j]], &s.m_matval[s.m_matbeg[j]],
                                                             s.m_matcnt[j], s.m_rowNames));

    // The header keeps a pointer to this local buffer, which therefore has to live until
    // WriteTrancolOutputs returns.
    char date[32] = {};
    CLpDriver::setDateTime(date, 25);
    CTrancolListingHeader header;
    header.date = date;
    header.version = s.m_versionText;
    header.modelDirectory = s.m_modelDirectory;
    // Stays empty unless the listing could not be written. That failure aborts the run, while the
    // other outputs report theirs through the warning callback.
    CString failed;
    WriteTrancolOutputs(
        p, s.m_options.CMASK, s.m_options.RMASK, header,
        [&s](const CString& text) { s.Warning("%s\n", (LPCTSTR)text); }, failed);
    if (!failed.IsEmpty())
        s.Abort("Error opening trancol report \"%s\"", (LPCTSTR)failed);
}

} // namespace

void CPlexSolver::WriteTrancolReports()
{
    WriteTrancolReportsOf(*this, m_sense, [this](int j) { return m_obj[j]; });
}

void CXpressSolver::WriteTrancolReports()
{
    // The objective is row 0 of this path.
    WriteTrancolReportsOf(*this, m_rowType,
                          [this](int j)
                          {
                              // A column without an entry in row 0 costs 0; several entries there
                              // are added up.
                              double cost = 0;
                              for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
                                  if (m_matind[k] == 0)
                                      cost += m_matval[k];
                              return cost;
                          });
}

// ApplyStepUpdateFiles calls this once for each model and suffix pair, and the problem is wrapped
// anew for each call.
int CPlexSolver::ApplySimulatorUpdates(const char* modelName, const char* suffix)
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySimulatorUpdateFiles(p, modelName, suffix);
}

int CXpressSolver::ApplySimulatorUpdates(const char* modelName, const char* suffix)
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySimulatorUpdateFiles(p, modelName, suffix);
}
