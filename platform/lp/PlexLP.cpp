/*
 * Carries a linear or mixed-integer problem from a matrix file to the solver and its results back.
 * ReadMpsFile or restoreLpcommon fills the problem arrays, LoadProblem turns them into an
 * lp::LpProblem for m_solver, Optimize or OptimizeMip then runs it and sets m_status, and
 * FetchSolution comes last. The objective and the free rows never enter the column-wise matrix, so
 * a row index there, in m_rhs and in m_slack is a constrained row number, not a position in the
 * matrix file. Both the loading and the slack calculation depend on m_sense, so a new sense letter
 * has to be handled in both.
 */
#include "platform/lp/PlexLP.h"

#include "platform/lp/LpBinaryFile.h"
#include "platform/lp/MpsModel.h"

#include <algorithm>
#include <cmath>

CString CPlexLP::m_cplxWarnFile = "CPLXWARN.LST";

namespace
{

// CXpressLP passes a different kind, because the two drivers write different field lists and
// neither can read the other's sequence.
constexpr std::uint32_t kSavedKind = 1;
constexpr std::uint32_t kSavedVersion = 1;

// Keeps order and count, so an index into the source names is still valid in the result.
std::vector<CString> CStrings(const std::vector<std::string>& v)
{
    return std::vector<CString>(v.begin(), v.end());
}

} // namespace

CPlexLP::CPlexLP() = default;

// The file is parsed into a local model first, and this method rewrites the arrays only once
// ReadMatrix has succeeded. ClearProblem is not called, so each array is emptied or reassigned
// here one by one; an array left out would keep the previous problem's data.
BOOL CPlexLP::ReadMpsFile(const CString& path, bool mip)
{
    lp::MpsModel mps;
    if (!ReadMatrix(path, mip, mps))
        return FALSE;
    const int m = mps.NumRows(), n = mps.NumCols();
    m_objName = mps.rowNames[mps.objectiveRow];
    m_objConstant = mps.ObjectiveConstant();
    // Rows: constrained rows keep their order, free rows go to their list.
    std::vector<int> prow(m, -1), frow(m, -1);
    // Each row but the objective gets an index in exactly one of prow and frow, and the matrix
    // loop below picks the destination of an entry by that. Rows COST (the objective), A (L), F
    // (N), B (G) give prow {-1, 0, -1, 1}, frow {-1, -1, 0, -1} and m_rowOrder {0, -1, 1}.
    m_nRows = m_nFreeRows = 0;
    m_rowNames.clear();
    m_sense.clear();
    m_rhs.clear();
    m_rngval.clear();
    m_freeRowNames.clear();
    m_freeRowKept.clear();
    m_rowOrder.clear();
    for (int i = 0; i < m; ++i)
    {
        // The objective leaves no entry in m_rowOrder either, which therefore ends up with m - 1
        // elements.
        if (i == mps.objectiveRow)
            continue;
        if (mps.rowTypes[i] == 'N')
        {
            frow[i] = m_nFreeRows++;
            m_freeRowNames.emplace_back(mps.rowNames[i]);
            m_freeRowKept.push_back(1);
            m_rowOrder.push_back(-1);
            continue;
        }
        prow[i] = m_nRows++;
        m_rowOrder.push_back(prow[i]);
        m_rowNames.emplace_back(mps.rowNames[i]);
        if (mps.hasRange[i])
        {
            // Limits 4 and 10 are stored as right-hand side 10 and range value -6; LoadProblem
            // gets 4 back as 10 + (-6).
            const double lo = mps.RowLower(i), up = mps.RowUpper(i);
            m_sense.push_back('R');
            m_rhs.push_back(up);
            m_rngval.push_back(lo - up);
        }
        else
        {
            m_sense.push_back(mps.rowTypes[i]);
            m_rhs.push_back(ClampLimit(mps.rhs[i]));
            m_rngval.push_back(0.0);
        }
    }
    m_rowCapacity = m_nRows;
    m_nCols = n;
    m_colNames = CStrings(mps.colNames);
    m_obj.assign(n, 0.0);
    m_lb.resize(n);
    m_ub.resize(n);
    m_ctype.assign(mps.colType.begin(), mps.colType.end());
    m_matbeg.assign(n, 0);
    m_matcnt.assign(n, 0);
    m_matind.clear();
    m_matval.clear();
    // The larger of the configured capacity and the model's entry count is reserved, so the
    // appends below seldom or never reallocate. It is only a reservation: the real number of
    // entries is m_matind.size().
    m_matind.reserve(std::max(m_entryCapacity, static_cast<size_t>(mps.NumEntries())));
    m_matval.reserve(m_matind.capacity());
    // The model is stored by column but free rows are kept row by row, so their entries are
    // gathered per row here and flattened after the column loop.
    std::vector<std::vector<std::pair<int, double>>> freeEntries(m_nFreeRows);
    for (int j = 0; j < n; ++j)
    {
        m_lb[j] = ClampLimit(mps.colLower[j]);
        m_ub[j] = ClampLimit(mps.colUpper[j]);
        m_matbeg[j] = static_cast<int>(m_matind.size());
        for (int k = mps.colStart[j]; k < mps.colStart[j + 1]; ++k)
        {
            const int r = mps.rowIndex[k];
            if (r == mps.objectiveRow)
            {
                // Summed rather than assigned, so a column that names the objective twice, with 2
                // and 3, gets the cost 5.
                m_obj[j] += mps.value[k];
            }
            else if (frow[r] >= 0)
            {
                freeEntries[frow[r]].push_back({j, mps.value[k]});
            }
            else
            {
                m_matind.push_back(prow[r]);
                m_matval.push_back(mps.value[k]);
            }
        }
        // Counts the constrained entries only. A column that appears just in the objective or in
        // free rows has count 0, and its start equals that of the next column.
        m_matcnt[j] = static_cast<int>(m_matind.size()) - m_matbeg[j];
    }
    m_freeRowBeg.assign(m_nFreeRows, 0);
    m_freeRowCnt.assign(m_nFreeRows, 0);
    m_freeRowInd.clear();
    m_freeRowVal.clear();
    for (int f = 0; f < m_nFreeRows; ++f)
    {
        // Start and count are taken around the appends, as for the columns above. Free rows with 2
        // and 3 entries give starts {0, 2} and counts {2, 3}; column numbers ascend within a row
        // because the columns were visited in order.
        m_freeRowBeg[f] = static_cast<int>(m_freeRowInd.size());
        for (auto [j, v] : freeEntries[f])
        {
            m_freeRowInd.push_back(j);
            m_freeRowVal.push_back(v);
        }
        m_freeRowCnt[f] = static_cast<int>(m_freeRowInd.size()) - m_freeRowBeg[f];
    }
    TakeSets(mps);
    // Priorities belong to the columns of the previous matrix, so an order file has to be read
    // again after each matrix file.
    m_priority.clear();
    // The file can only switch the sense to maximise; with any other sense in the model m_objSense
    // keeps the value it had before the call.
    m_objSense = mps.sense == lp::ObjSense::Maximize ? lp::ObjSense::Maximize : m_objSense;
    return TRUE;
}

// restoreLpcommon relies on this to drop half-read data, so an array added to the class has to be
// emptied here as well.
void CPlexLP::ClearProblem()
{
    ClearColumnsAndSets();
    m_nRows = m_rowCapacity = m_nFreeRows = 0;
    m_rowNames.clear();
    m_sense.clear();
    m_rhs.clear();
    m_rngval.clear();
    m_freeRowNames.clear();
    m_freeRowKept.clear();
    m_freeRowBeg.clear();
    m_freeRowCnt.clear();
    m_freeRowInd.clear();
    m_freeRowVal.clear();
    m_rowOrder.clear();
    m_ctype.clear();
    m_rowXref.clear();
    m_objName.Empty();
    ResetOptions();
}

// Takes a copy of m_rowOrder as it stands. ReadMpsFile does not refresh m_rowXref, so this has to
// be called after the matrix has been read.
void CPlexLP::setupRowXref()
{
    m_rowXref.assign(m_rowOrder.begin(), m_rowOrder.end());
}

// The order of the calls is the file layout, and restoreLpcommon reads the same sequence. A field
// added, removed or moved here must change there at the same place. The values are collected in
// the writer, which learns the path only in the final Save.
BOOL CPlexLP::saveLpcommon(const CString& path)
{
    lp::LpBinaryWriter w;
    SaveCommon(w);
    w.I32(m_nRows);
    w.I32(m_rowCapacity);
    w.Strs(NameStrings(m_rowNames));
    w.Chars(m_sense);
    w.F64s(m_rhs);
    w.F64s(m_rngval);
    w.I32(m_nFreeRows);
    w.Strs(NameStrings(m_freeRowNames));
    w.I32s(m_freeRowKept);
    w.I32s(m_freeRowBeg);
    w.I32s(m_freeRowCnt);
    w.I32s(m_freeRowInd);
    w.F64s(m_freeRowVal);
    w.I32s(m_rowOrder);
    w.I32(m_nCols);
    w.Strs(NameStrings(m_colNames));
    w.F64s(m_obj);
    w.F64s(m_lb);
    w.F64s(m_ub);
    w.Chars(m_ctype);
    w.I32s(m_matbeg);
    w.I32s(m_matcnt);
    w.I32s(m_matind);
    w.F64s(m_matval);
    w.I32(m_nSos);
    w.Chars(m_sosType);
    w.I32s(m_sosPriority);
    w.I32s(m_sosBeg);
    w.I32s(m_sosInd);
    w.F64s(m_sosWt);
    w.I32s(m_priority);
    w.Str(m_objName.str());
    w.F64(m_objConstant);
    w.I32(static_cast<int>(m_objSense));
    w.I32s(m_rowXref);
    return w.Save(FsPath(path), kSavedKind, kSavedVersion, m_lastError) ? TRUE : FALSE;
}

// Numbers and arrays are read straight into the members, while names go through local std::string
// vectors and are converted at the end. If Open fails the problem arrays are not touched; if
// anything later fails they may be partly overwritten, so the whole problem is cleared.
BOOL CPlexLP::restoreLpcommon(const CString& path)
{
    lp::LpBinaryReader r;
    std::uint32_t version = 0;
    if (!r.Open(FsPath(path), kSavedKind, kSavedVersion, version, m_lastError))
        return FALSE;
    std::vector<std::string> rowNames, freeNames, colNames;
    std::string objName;
    std::int32_t sense = 0;
    // The && chain stops at the first field that cannot be read, leaving the later members as they
    // were. AtEnd comes last so that a file with data left over is refused too.
    bool ok = RestoreCommon(r) && r.I32(m_nRows) && r.I32(m_rowCapacity) && r.Strs(rowNames) && r.Chars(m_sense) &&
              r.F64s(m_rhs) && r.F64s(m_rngval) && r.I32(m_nFreeRows) && r.Strs(freeNames) && r.I32s(m_freeRowKept) &&
              r.I32s(m_freeRowBeg) && r.I32s(m_freeRowCnt) && r.I32s(m_freeRowInd) && r.F64s(m_freeRowVal) &&
              r.I32s(m_rowOrder) && r.I32(m_nCols) && r.Strs(colNames) && r.F64s(m_obj) && r.F64s(m_lb) &&
              r.F64s(m_ub) && r.Chars(m_ctype) && r.I32s(m_matbeg) && r.I32s(m_matcnt) && r.I32s(m_matind) &&
              r.F64s(m_matval) && r.I32(m_nSos) && r.Chars(m_sosType) && r.I32s(m_sosPriority) && r.I32s(m_sosBeg) &&
              r.I32s(m_sosInd) && r.F64s(m_sosWt) && r.I32s(m_priority) && r.Str(objName) && r.F64(m_objConstant) &&
              r.I32(sense) && r.I32s(m_rowXref) && r.AtEnd();
    // The arrays must agree with their counts, or nothing is taken from the file.
    const size_t rows = static_cast<size_t>(std::max(m_nRows, 0)), cols = static_cast<size_t>(std::max(m_nCols, 0));
    // A negative m_nRows or m_nCols was raised to 0 for the size comparisons, so it needs its own
    // test here. A negative m_nFreeRows becomes a huge size_t and cannot equal the number of
    // names.
    ok = ok && m_nRows >= 0 && m_nCols >= 0 && rowNames.size() == rows && m_sense.size() == rows &&
         m_rhs.size() == rows && m_rngval.size() == rows && colNames.size() == cols && m_obj.size() == cols &&
         m_lb.size() == cols && m_ub.size() == cols && m_ctype.size() == cols &&
         freeNames.size() == static_cast<size_t>(m_nFreeRows) && MatrixConsistent(rows);
    if (!ok)
    {
        if (m_lastError.empty())
            m_lastError = path.str() + " does not hold a consistent problem";
        ClearProblem();
        return FALSE;
    }
    m_rowNames = CStrings(rowNames);
    m_freeRowNames = CStrings(freeNames);
    m_colNames = CStrings(colNames);
    m_objName = objName;
    // Only -1 is taken as maximise and any other number gives minimise, so a saved problem keeps
    // its sense only as long as lp::ObjSense::Maximize has the value -1.
    m_objSense = sense == -1 ? lp::ObjSense::Maximize : lp::ObjSense::Minimize;
    m_bRestored = TRUE;
    return TRUE;
}

// Expresses each row as a lower and an upper limit, the only row form the solver is given. The
// arrays are copied into a local problem, and the members stay unchanged.
BOOL CPlexLP::LoadProblem(bool mip)
{
    lp::LpProblem p;
    p.numRows = m_nRows;
    p.numCols = m_nCols;
    p.rowLower.resize(m_nRows);
    p.rowUpper.resize(m_nRows);
    for (int i = 0; i < m_nRows; ++i)
    {
        const double b = m_rhs[i];
        switch (m_sense[i])
        {
        case 'L':
            p.rowLower[i] = -lp::kInfinity;
            p.rowUpper[i] = b;
            break;
        case 'G':
            p.rowLower[i] = b;
            p.rowUpper[i] = lp::kInfinity;
            break;
        case 'E':
            p.rowLower[i] = b;
            p.rowUpper[i] = b;
            break;
        case 'R':
            // min and max accept a range value of either sign: with right-hand side 10, a value of
            // -6 gives 4 to 10 and a value of 6 gives 10 to 16.
            p.rowLower[i] = std::min(b, b + m_rngval[i]);
            p.rowUpper[i] = std::max(b, b + m_rngval[i]);
            break;
        default:
            // An unknown sense letter gives a row without limits rather than an error.
            p.rowLower[i] = -lp::kInfinity;
            p.rowUpper[i] = lp::kInfinity;
            break;
        }
    }
    AddMatrix(p);
    p.obj = m_obj;
    p.colLower = m_lb;
    p.colUpper = m_ub;
    // Every column starts as continuous, so a load without `mip` ignores the types in m_ctype.
    // With `mip` the whole vector is replaced below, which needs one type per column in m_ctype.
    p.colType.assign(m_nCols, lp::kContinuous);
    // The relaxation of a semi-continuous column (0, or within its bounds)
    // reaches down to 0.
    if (!mip)
        for (int j = 0; j < m_nCols && j < static_cast<int>(m_ctype.size()); ++j)
            if (m_ctype[j] == lp::kSemiContinuous)
                p.colLower[j] = std::min(p.colLower[j], 0.0);
    if (mip)
    {
        p.colType = m_ctype;
        AddSetsAndPriorities(p);
    }
    p.rowNames = NameStrings(m_rowNames);
    p.colNames = NameStrings(m_colNames);
    p.objConstant = m_objConstant;
    p.sense = m_objSense;
    return LoadIntoSolver(p);
}

// Statuses without a case of their own, Error among them, come out as PLEX_NUMERIC_TROUBLE.
int CPlexLP::MapLp(lp::LpStatus st) const
{
    switch (st)
    {
    case lp::LpStatus::Optimal: return PLEX_OPTIMAL;
    case lp::LpStatus::Unbounded: return PLEX_UNBOUNDED;
    case lp::LpStatus::Infeasible: return PLEX_INFEASIBLE;
    case lp::LpStatus::InfeasibleOrUnbounded: return PLEX_INFEASIBLE_OR_UNBOUNDED;
    case lp::LpStatus::IterationLimit: return PLEX_ITERATION_LIMIT;
    case lp::LpStatus::TimeLimit: return PLEX_TIME_LIMIT;
    case lp::LpStatus::Stopped: return PLEX_STOPPED;
    default: return PLEX_NUMERIC_TROUBLE;
    }
}

// The solver's limit and stop statuses do not say whether an integer solution was found, so
// HasSolution decides between the two codes. This must run after SolveMip, while the solver still
// holds that result.
int CPlexLP::MapMip(lp::LpStatus st) const
{
    const bool sol = m_solver->HasSolution();
    switch (st)
    {
    case lp::LpStatus::Optimal: return PLEX_MIP_OPTIMAL;
    case lp::LpStatus::Infeasible: return PLEX_MIP_INFEASIBLE;
    case lp::LpStatus::SolutionLimit: return PLEX_MIP_SOLUTION_LIMIT;
    case lp::LpStatus::NodeLimit: return sol ? PLEX_MIP_NODE_LIMIT_FEASIBLE : PLEX_MIP_NODE_LIMIT_NO_SOLUTION;
    case lp::LpStatus::TimeLimit: return sol ? PLEX_MIP_TIME_LIMIT_FEASIBLE : PLEX_MIP_TIME_LIMIT_NO_SOLUTION;
    case lp::LpStatus::Stopped: return sol ? PLEX_MIP_STOPPED_FEASIBLE : PLEX_MIP_STOPPED_NO_SOLUTION;
    case lp::LpStatus::Unbounded: return PLEX_MIP_UNBOUNDED;
    // Error, IterationLimit and InfeasibleOrUnbounded end here. IsUsableMipStatus rejects both
    // failure codes, even the one with a solution at hand.
    default: return sol ? PLEX_MIP_FAILURE_FEASIBLE : PLEX_MIP_FAILURE_NO_SOLUTION;
    }
}

// Returns 1 only for a solver error. An infeasible or unbounded problem or a limit reached returns
// 0, so the caller has to look at GetStat before using a solution.
int CPlexLP::Optimize(lp::LpMethod method)
{
    const lp::LpStatus st = m_solver->SolveLp(method);
    TakeCounts();
    m_status = MapLp(st);
    if (st == lp::LpStatus::Error)
    {
        m_lastError = m_solver->LastError();
        return 1;
    }
    return 0;
}

int CPlexLP::OptimizeMip()
{
    const lp::LpStatus st = m_solver->SolveMip();
    TakeCounts();
    m_status = MapMip(st);
    // Unlike in Optimize, an error without a message still returns 0; m_status then holds one of
    // the two failure codes.
    if (st == lp::LpStatus::Error && !m_solver->LastError().empty())
    {
        m_lastError = m_solver->LastError();
        return 1;
    }
    return 0;
}

// When TakeSolution fails, m_slack keeps its earlier contents. The activities are indexed by
// constrained row, so m_sense and m_rhs must still describe the problem that was loaded.
BOOL CPlexLP::FetchSolution()
{
    if (!TakeSolution())
        return FALSE;
    const std::vector<double>& act = m_solver->RowActivities();
    m_slack.resize(m_nRows);
    // With right-hand side 10 and activity 7 the slack is 3 for an 'L' row and -3 for an 'R' row,
    // whose slack thus lies between the range value and 0.
    for (int i = 0; i < m_nRows; ++i)
        m_slack[i] = m_sense[i] == 'R' ? act[i] - m_rhs[i] : m_rhs[i] - act[i];
    return TRUE;
}

void CPlexLP::GetIjDiv(int& i, int& j) const
{
    m_solver->UnboundedDirection(i, j);
}

// Binary columns are not included; the number of all integer-valued columns is this plus
// GetNumBin.
int CPlexLP::GetNumInt() const
{
    return static_cast<int>(std::count(m_ctype.begin(), m_ctype.end(), lp::kInteger));
}

int CPlexLP::GetNumBin() const
{
    return static_cast<int>(std::count(m_ctype.begin(), m_ctype.end(), lp::kBinary));
}

BOOL CPlexLP::ReadOrderFile(const CString& path)
{
    // The qualified name is needed because this method hides the base's method of the same name.
    // It uses m_colNames, so the matrix must be read first. CXpressLP passes false as the third
    // argument, so the two calls are not interchangeable.
    return CLpDriver::ReadOrderFile(path, m_colNames, true, m_priority);
}

CString CPlexLP::StatsText() const
{
    CString s;
    // The nonzeros are those of the constrained rows; coefficients of the objective and of free
    // rows are not counted.
    s.Format("Problem: %d rows, %d free rows, %d columns, %d nonzeros, %d integer, %d binary, %d sets\n", m_nRows,
             m_nFreeRows, m_nCols, static_cast<int>(m_matind.size()), GetNumInt(), GetNumBin(), m_nSos);
    return s;
}

// Returns string literals, which the caller must not free. MapLp and MapMip never produce the
// objective limit or the within-tolerance status, though both have a text here.
const char* PlexStatusText(int status)
{
    switch (status)
    {
    case CLpDriver::kStatusNotSolved: return "Optimization Failed";
    case PLEX_OPTIMAL: return "Optimal Solution";
    case PLEX_UNBOUNDED: return "Unbounded Solution";
    case PLEX_INFEASIBLE: return "Infeasible Solution";
    case PLEX_INFEASIBLE_OR_UNBOUNDED: return "Infeasible or Unbounded";
    case PLEX_NUMERIC_TROUBLE: return "Singularity Problems";
    case PLEX_ITERATION_LIMIT: return "Iteration Limit Exceeded";
    case PLEX_TIME_LIMIT: return "Time Limit Exceeded";
    case PLEX_OBJECTIVE_LIMIT: return "Objective Limit Exceeded";
    case PLEX_MIP_OPTIMAL: return "Optimal Integer Solution";
    case PLEX_MIP_OPTIMAL_WITHIN_TOLERANCE: return "Integer Solution Within Tolerance";
    case PLEX_MIP_INFEASIBLE: return "Integer Infeasible";
    case PLEX_MIP_SOLUTION_LIMIT: return "Mixed Integer Solution Limit Exceeded";
    case PLEX_MIP_NODE_LIMIT_FEASIBLE: return "Node Limit Exceeded - Integer Solution Exists";
    case PLEX_MIP_NODE_LIMIT_NO_SOLUTION: return "Node Limit Exceeded - No Integer Solution Exists";
    case PLEX_MIP_TIME_LIMIT_FEASIBLE: return "Tims Limit Exceeded - Integer Solution Exists";
    case PLEX_MIP_TIME_LIMIT_NO_SOLUTION: return "Time Limit Exceeded - No Integer Solution Exists";
    case PLEX_MIP_FAILURE_FEASIBLE: return "Unrecoverable Failure - Integer Solution Exists";
    case PLEX_MIP_FAILURE_NO_SOLUTION: return "Unrecoverable Failure - No Integer Solution Exists";
    default: return "Problem During Optimization";
    }
}
