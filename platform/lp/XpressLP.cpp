/*
 * Carries a problem from a matrix file to the solver and back while keeping every row, the
 * objective included, in one matrix with the objective at row 0. ReadProblem or restoreLpcommon
 * fills the arrays, Load hands them to m_solver, Maxim or Minim solves, and GetLpSol or GetMipSol
 * fetches the result. Row numbers in the matrix, the slacks and GetUnbVec therefore all count the
 * objective. A solve sets both m_lpStatus and m_mipStatus, and m_status follows the LP one.
 */
#include "platform/lp/XpressLP.h"

#include "platform/lp/LpBinaryFile.h"
#include "platform/lp/MpsModel.h"

#include <algorithm>
#include <cstring>

CString CXpressLP::m_quorMsgFile = "QUORMSG.LST";

namespace
{

// Differs from the kind CPlexLP uses, since the field lists of the two drivers are not the same.
constexpr std::uint32_t kSavedKind = 2;
constexpr std::uint32_t kSavedVersion = 1;

// Keeps at most width - 1 characters: a width of 9 leaves 8. At least one is kept even for a width
// of 1 or less, where the plain subtraction would give 0 or, once cast, a huge count. Names that
// differ only beyond the cut become equal.
CString Cut(const std::string& s, int width)
{
    return CString(s.substr(0, static_cast<size_t>(std::max(width - 1, 1))));
}

} // namespace

CXpressLP::CXpressLP() = default;

// ReadProblem also calls this after each successful parse, so options are reset by a read and not
// just by an explicit clear. Pending column type changes go too, as their column numbers refer to
// the old problem.
void CXpressLP::ClearProblem()
{
    ClearColumnsAndSets();
    m_nRows = 0;
    m_rowNames.clear();
    m_rowType.clear();
    m_rhs.clear();
    m_range.clear();
    m_colType.clear();
    m_colTypeChanges.clear();
    ResetOptions();
}

BOOL CXpressLP::ReadProblem(const CString& path, bool mip)
{
    lp::MpsModel mps;
    if (!ReadMatrix(path, mip, mps))
        return FALSE;
    // Cleared only after the parse has succeeded. The step is required: column names and matrix
    // entries are appended further down, and old ones would otherwise stay in front of the new.
    ClearProblem();
    const int m = mps.NumRows(), n = mps.NumCols();
    // The objective row moves to position 0; the others keep their order.
    std::vector<int> pos(m);
    // Rows A, COST, B with COST as the objective give pos {1, 0, 2}.
    pos[mps.objectiveRow] = 0;
    for (int i = 0, next = 1; i < m; ++i)
        if (i != mps.objectiveRow)
            pos[i] = next++;
    m_nRows = m;
    m_rowNames.resize(m);
    m_rowType.resize(m);
    m_rhs.resize(m);
    m_range.resize(m);
    for (int i = 0; i < m; ++i)
    {
        const int p = pos[i];
        m_rowNames[p] = Cut(mps.rowNames[i], m_nameWidth);
        if (mps.rowTypes[i] == 'N')
        {
            m_rowType[p] = 'N';
            // The objective's constant is held in m_objConstant, so row 0 gets 0 whatever
            // right-hand side the model has for it.
            m_rhs[p] = i == mps.objectiveRow ? 0.0 : ClampLimit(mps.rhs[i]);
            m_range[p] = 0;
        }
        else if (mps.hasRange[i])
        {
            const double lo = mps.RowLower(i), up = mps.RowUpper(i);
            m_rowType[p] = 'R';
            m_rhs[p] = up;
            // The range is upper minus lower, the opposite sign to CPlexLP: limits 4 and 10 are
            // stored as right-hand side 10 and range 6.
            m_range[p] = up - lo;
        }
        else
        {
            m_rowType[p] = mps.rowTypes[i];
            m_rhs[p] = ClampLimit(mps.rhs[i]);
            m_range[p] = 0;
        }
    }
    m_objConstant = mps.ObjectiveConstant();
    m_nCols = n;
    for (const std::string& s : mps.colNames)
        m_colNames.push_back(Cut(s, m_nameWidth));
    m_obj.assign(n, 0.0);
    m_lb.resize(n);
    m_ub.resize(n);
    m_colType.assign(mps.colType.begin(), mps.colType.end());
    m_matbeg.resize(n);
    m_matcnt.resize(n);
    m_matind.reserve(std::max(m_entryCapacity, static_cast<size_t>(mps.NumEntries())));
    m_matval.reserve(m_matind.capacity());
    for (int j = 0; j < n; ++j)
    {
        m_lb[j] = ClampLimit(mps.colLower[j]);
        m_ub[j] = ClampLimit(mps.colUpper[j]);
        m_matbeg[j] = static_cast<int>(m_matind.size());
        for (int k = mps.colStart[j]; k < mps.colStart[j + 1]; ++k)
        {
            const int r = mps.rowIndex[k];
            // An objective entry is added to m_obj and also stored in the matrix below as an entry
            // of row 0. Load takes the costs from the matrix, so a changed cost has to be written
            // there to have an effect.
            if (r == mps.objectiveRow)
                m_obj[j] += mps.value[k];
            m_matind.push_back(pos[r]);
            m_matval.push_back(mps.value[k]);
        }
        m_matcnt[j] = static_cast<int>(m_matind.size()) - m_matbeg[j];
    }
    TakeSets(mps);
    return TRUE;
}

// The sequence of calls is the file layout and must match restoreLpcommon field by field. Pending
// m_colTypeChanges are not written; they are saved only once Load(true) has merged them into
// m_colType.
BOOL CXpressLP::saveLpcommon(const CString& path)
{
    lp::LpBinaryWriter w;
    SaveCommon(w);
    w.I32(m_nameWidth);
    w.I32(m_nRows);
    w.Strs(NameStrings(m_rowNames));
    w.Chars(m_rowType);
    w.F64s(m_rhs);
    w.F64s(m_range);
    w.I32(m_nCols);
    w.Strs(NameStrings(m_colNames));
    w.F64s(m_obj);
    w.F64s(m_lb);
    w.F64s(m_ub);
    w.Chars(m_colType);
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
    w.F64(m_objConstant);
    return w.Save(FsPath(path), kSavedKind, kSavedVersion, m_lastError) ? TRUE : FALSE;
}

// Fields other than the names are read directly into the members, so a failure after Open clears
// the whole problem instead of leaving a mixture of old and new data.
BOOL CXpressLP::restoreLpcommon(const CString& path)
{
    lp::LpBinaryReader r;
    std::uint32_t version = 0;
    if (!r.Open(FsPath(path), kSavedKind, kSavedVersion, version, m_lastError))
        return FALSE;
    std::vector<std::string> rowNames, colNames;
    bool ok = RestoreCommon(r) && r.I32(m_nameWidth) && r.I32(m_nRows) && r.Strs(rowNames) && r.Chars(m_rowType) &&
              r.F64s(m_rhs) && r.F64s(m_range) && r.I32(m_nCols) && r.Strs(colNames) && r.F64s(m_obj) && r.F64s(m_lb) &&
              r.F64s(m_ub) && r.Chars(m_colType) && r.I32s(m_matbeg) && r.I32s(m_matcnt) && r.I32s(m_matind) &&
              r.F64s(m_matval) && r.I32(m_nSos) && r.Chars(m_sosType) && r.I32s(m_sosPriority) && r.I32s(m_sosBeg) &&
              r.I32s(m_sosInd) && r.F64s(m_sosWt) && r.I32s(m_priority) && r.F64(m_objConstant) && r.AtEnd();
    const size_t rows = static_cast<size_t>(std::max(m_nRows, 0)), cols = static_cast<size_t>(std::max(m_nCols, 0));
    // At least one row is required because row 0 is the objective, whereas CPlexLP accepts a
    // problem with no rows.
    ok = ok && m_nRows >= 1 && m_nCols >= 0 && rowNames.size() == rows && m_rowType.size() == rows &&
         m_rhs.size() == rows && m_range.size() == rows && colNames.size() == cols && m_obj.size() == cols &&
         m_lb.size() == cols && m_ub.size() == cols && m_colType.size() == cols && MatrixConsistent(rows);
    if (!ok)
    {
        if (m_lastError.empty())
            m_lastError = path.str() + " does not hold a consistent problem";
        ClearProblem();
        return FALSE;
    }
    m_rowNames.assign(rowNames.begin(), rowNames.end());
    m_colNames.assign(colNames.begin(), colNames.end());
    m_bRestored = TRUE;
    return TRUE;
}

// Builds the solver's problem from the arrays; `global` adds column types, sets and priorities.
// The objective sense is not set here but by each call of Solve.
BOOL CXpressLP::Load(bool global)
{
    lp::LpProblem p;
    p.numRows = m_nRows;
    p.numCols = m_nCols;
    p.rowLower.resize(m_nRows);
    p.rowUpper.resize(m_nRows);
    for (int i = 0; i < m_nRows; ++i)
    {
        const double b = m_rhs[i];
        switch (m_rowType[i])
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
            // A range of 1e20 or more means no lower limit. Otherwise right-hand side 10 and range
            // 6 give the limits 4 to 10.
            p.rowLower[i] = m_range[i] >= 1e20 ? -lp::kInfinity : b - m_range[i];
            p.rowUpper[i] = b;
            break;
        default:
            // Type 'N' arrives here, so the objective row and the other free rows are loaded
            // without limits.
            p.rowLower[i] = -lp::kInfinity;
            p.rowUpper[i] = lp::kInfinity;
            break;
        }
    }
    // The objective is row 0; the row stays in the problem without limits.
    p.obj.assign(m_nCols, 0.0);
    // Collects the costs from the row 0 entries and not from m_obj; several such entries in one
    // column add up.
    for (int j = 0; j < m_nCols; ++j)
        for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
            if (m_matind[k] == 0)
                p.obj[j] += m_matval[k];
    AddMatrix(p);
    p.colLower = m_lb;
    p.colUpper = m_ub;
    p.colType.assign(m_nCols, lp::kContinuous);
    // The relaxation of a semi-continuous column (0, or within its bounds)
    // reaches down to 0.
    if (!global)
        for (int j = 0; j < m_nCols && j < static_cast<int>(m_colType.size()); ++j)
            if (m_colType[j] == lp::kSemiContinuous)
                p.colLower[j] = std::min(p.colLower[j], 0.0);
    if (global)
    {
        p.colType = m_colType;
        // Changes are applied in list order, so the last one for a column wins, and column numbers
        // out of range are skipped.
        for (auto [j, t] : m_colTypeChanges)
            if (j >= 0 && j < m_nCols)
                p.colType[j] = t;
        // The changes become part of m_colType before the solver is called, so they are kept even
        // if loading fails. Load(false) leaves them pending for a later global load.
        m_colTypeChanges.clear();
        m_colType = p.colType;
        AddSetsAndPriorities(p);
    }
    p.rowNames = NameStrings(m_rowNames);
    p.colNames = NameStrings(m_colNames);
    p.objConstant = m_objConstant;
    if (!LoadIntoSolver(p))
        return FALSE;
    // Reset only after a successful load, so that the statuses of an earlier solve are not taken
    // for results of the new problem.
    m_lpStatus = XLP_NOT_STARTED;
    m_mipStatus = XMIP_NOT_STARTED;
    return TRUE;
}

// A 'g' in `flags` selects the integer solve and takes precedence over the method letters. Without
// it 'd' means dual, else 'b' barrier, else primal; null counts as an empty string and gives
// primal. The return value is 1 only for a solver error, so infeasibility and limits have to be
// read from the statuses.
int CXpressLP::Solve(const char* flags, lp::ObjSense sense)
{
    const std::string f = flags ? flags : "";
    m_solver->SetObjSense(sense);
    // The current options are fetched, two tolerances replaced and the set written back, so the
    // other options keep their values.
    lp::LpOptions o = m_solver->Options();
    o.primalTolerance = m_feasibilityTolerance;
    o.dualTolerance = m_optimalityTolerance;
    m_solver->SetOptions(o);
    if (f.find('g') != std::string::npos)
    {
        const lp::LpStatus st = m_solver->SolveMip();
        TakeCounts();
        const bool sol = m_solver->HasSolution();
        switch (st)
        {
        case lp::LpStatus::Optimal: m_mipStatus = XMIP_OPTIMAL; break;
        case lp::LpStatus::Infeasible: m_mipStatus = XMIP_INFEASIBLE; break;
        default: m_mipStatus = sol ? XMIP_SOLUTION : XMIP_NO_SOLUTION; break;
        }
        // After an integer solve that stopped at a limit the LP status reads optimal; m_mipStatus
        // tells whether a solution was found.
        m_lpStatus = st == lp::LpStatus::Unbounded    ? XLP_UNBOUNDED
                     : st == lp::LpStatus::Infeasible ? XLP_INFEASIBLE
                                                      : XLP_OPTIMAL;
        if (st == lp::LpStatus::Error)
        {
            m_lastError = m_solver->LastError();
            return 1;
        }
        m_status = m_lpStatus;
        return 0;
    }
    const lp::LpMethod method = f.find('d') != std::string::npos   ? lp::LpMethod::Dual
                                : f.find('b') != std::string::npos ? lp::LpMethod::Barrier
                                                                   : lp::LpMethod::Primal;
    const lp::LpStatus st = m_solver->SolveLp(method);
    TakeCounts();
    switch (st)
    {
    case lp::LpStatus::Optimal: m_lpStatus = XLP_OPTIMAL; break;
    case lp::LpStatus::Infeasible:
    // The undecided case is reported as infeasible, so XLP_INFEASIBLE does not rule out an
    // unbounded problem.
    case lp::LpStatus::InfeasibleOrUnbounded: m_lpStatus = XLP_INFEASIBLE; break;
    case lp::LpStatus::Unbounded: m_lpStatus = XLP_UNBOUNDED; break;
    case lp::LpStatus::IterationLimit:
    case lp::LpStatus::TimeLimit:
    case lp::LpStatus::Stopped: m_lpStatus = XLP_UNFINISHED; break;
    default: m_lpStatus = XLP_NOT_SOLVED; break;
    }
    // An LP solve also overwrites the integer status, so a result from an earlier global solve is
    // no longer visible there.
    m_mipStatus = m_lpStatus == XLP_OPTIMAL ? XMIP_LP_OPTIMAL : XMIP_LP_NOT_OPTIMAL;
    m_status = m_lpStatus;
    if (st == lp::LpStatus::Error)
    {
        m_lastError = m_solver->LastError();
        return 1;
    }
    return 0;
}

int CXpressLP::Maxim(const char* flags)
{
    return Solve(flags, lp::ObjSense::Maximize);
}
int CXpressLP::Minim(const char* flags)
{
    return Solve(flags, lp::ObjSense::Minimize);
}

BOOL CXpressLP::GetLpSol()
{
    if (!TakeSolution())
        return FALSE;
    const std::vector<double>& act = m_solver->RowActivities();
    m_slack.resize(m_nRows);
    // Every row uses rhs - activity, ranged rows included, unlike in CPlexLP. Row 0 has right-hand
    // side 0 after a read, so its slack is the negated activity of the objective row.
    for (int i = 0; i < m_nRows; ++i)
        m_slack[i] = m_rhs[i] - act[i];
    return TRUE;
}

// Takes only the column values and the objective value; m_slack keeps whatever an earlier GetLpSol
// left.
BOOL CXpressLP::GetMipSol()
{
    if (!m_solver->HasSolution())
        return FALSE;
    m_x = m_solver->ColValues();
    m_objValue = m_solver->ObjValue();
    return TRUE;
}

// Packs a row or a column into one number: rows come first, columns follow from m_nRows on. With 5
// rows, column 2 is returned as 7. A row takes precedence over a column, and -1 means neither.
int CXpressLP::GetUnbVec() const
{
    int row = -1, col = -1;
    m_solver->UnboundedDirection(row, col);
    if (row >= 0)
        return row;
    if (col >= 0)
        return m_nRows + col;
    return -1;
}

BOOL CXpressLP::ReadDirectives(const CString& path)
{
    // Uses the column names as cut by ReadProblem, so the matrix has to be read first.
    return ReadOrderFile(path, m_colNames, false, m_priority);
}

CString CXpressLP::StatsText() const
{
    // Counted from m_colType, so pending type changes do not show until Load(true). The row and
    // nonzero figures include the objective row.
    int integers = 0, binaries = 0;
    for (char t : m_colType)
    {
        if (t == lp::kInteger)
            ++integers;
        if (t == lp::kBinary)
            ++binaries;
    }
    CString s;
    s.Format("Problem: %d rows, %d columns, %d nonzeros, %d integer, %d binary, %d sets\n", m_nRows, m_nCols,
             static_cast<int>(m_matind.size()), integers, binaries, m_nSos);
    return s;
}
