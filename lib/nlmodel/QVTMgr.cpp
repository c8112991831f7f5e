/*
 * Looks up and edits the rows, columns, terms, sets and options of the problem store. Rows and
 * columns live in vectors with a name index beside each; AddRow and AddColumn extend both
 * together, so an index is also a position. Terms and sets refer to rows and columns by these
 * positions, so removing or reordering entries would break them. CQVTModelData edits the same
 * vectors through the store, and the pointers and references it returns last at most until that
 * vector grows.
 */
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtText.h"
#include "platform/os/NoFollowFile.h"

#include <fstream>

#include <algorithm>
#include <cmath>
#include <tuple>

int CQVTRow::GetKind(bool isObjective) const
{
    if (m_cType == 'N')
        return isObjective ? 1 : 5;
    // A ranged E row falls through to kind 3, the same as L; a range does not change the kind of L
    // and G rows.
    if (m_cType == 'E' && !m_bHasRange)
        return 2;
    return m_cType == 'G' ? 4 : 3;
}

// With right-hand side 10 and range 4, an L row covers [6, 10] and a G row [10, 14]; the sign of
// the range is ignored for both. An E row extends to the side of the sign: 4 gives [10, 14], -4
// gives [6, 10].
double CQVTRow::GetLowerLimit() const
{
    switch (m_cType)
    {
    case 'N': return -kQvtInfinity;
    case 'L': return m_bHasRange ? m_dRhs - std::fabs(m_dRange) : -kQvtInfinity;
    case 'G': return m_dRhs;
    default: return m_bHasRange && m_dRange < 0 ? m_dRhs + m_dRange : m_dRhs;
    }
}

double CQVTRow::GetUpperLimit() const
{
    switch (m_cType)
    {
    case 'N': return kQvtInfinity;
    case 'L': return m_dRhs;
    case 'G': return m_bHasRange ? m_dRhs + std::fabs(m_dRange) : kQvtInfinity;
    default: return m_bHasRange && m_dRange > 0 ? m_dRhs + m_dRange : m_dRhs;
    }
}

struct IQVTMgr::EquationLogs
{
    std::ofstream dorf;
    std::ofstream equations;
    int caseNumber = 0;
};

IQVTMgr::IQVTMgr() = default;
IQVTMgr::~IQVTMgr() = default;

void IQVTMgr::Log(const std::string& text) const
{
    if (m_log)
        m_log(text);
}

bool IQVTMgr::OpenEquationLogs(const std::string& dorfLog, const std::string& equationLog, int caseNumber,
                               std::string& error)
{
    CloseEquationLogs();
    auto logs = std::make_unique<EquationLogs>();
    logs->caseNumber = caseNumber;
    OpenStreamNoFollow(logs->dorf, dorfLog, false);
    OpenStreamNoFollow(logs->equations, equationLog, false);
    if (!logs->dorf || !logs->equations)
    {
        error = "cannot write the equation log " + (!logs->dorf ? dorfLog : equationLog);
        return false;
    }
    // The member is set only after both files have opened, so a failure leaves no half-open pair;
    // the former logs were already closed above.
    m_equationLogs = std::move(logs);
    return true;
}

void IQVTMgr::CloseEquationLogs()
{
    m_equationLogs.reset();
}

void IQVTMgr::LogEquation(const CQVTNonLinearityTerm& term, const std::vector<double>& args, double value) const
{
    if (!m_equationLogs)
        return;
    std::ofstream& out = term.m_strLabel.rfind("DORF", 0) == 0 ? m_equationLogs->dorf : m_equationLogs->equations;
    const std::string row =
        term.m_nRow >= 0 && term.m_nRow < static_cast<int>(m_Rows.size()) ? m_Rows[term.m_nRow].m_strName : "?";
    out << "case " << m_equationLogs->caseNumber << " " << row << " " << term.m_strLabel << " f(";
    for (std::size_t k = 0; k < args.size(); ++k)
        out << (k == 0 ? "" : ", ") << FormatQvtNumber(args[k]);
    out << ") = " << FormatQvtNumber(value) << "\n";
    // Flushed per line, so the evaluations written so far can be read even if the run stops early.
    out.flush();
}

// The name, directory, trace level, factory, log sink and open equation logs survive. The two
// indexes must go with their vectors, or old names would lead to positions that no longer exist.
void IQVTMgr::ClearProblem()
{
    m_Columns.clear();
    m_Rows.clear();
    m_Terms.clear();
    m_NonLins.clear();
    m_Sets.clear();
    m_Options.clear();
    m_columnIndex.clear();
    m_rowIndex.clear();
    m_parameters.Destroy();
}

void IQVTMgr::GetProblemSize(int& variables, int& equations, int& nonZeros) const
{
    variables = static_cast<int>(m_Columns.size());
    equations = static_cast<int>(m_Rows.size());
    nonZeros = static_cast<int>(m_Terms.size() + m_NonLins.size());
}

void IQVTMgr::SetListOption(const std::string& keyword, const std::string& value)
{
    // A repeated keyword overwrites the value in place, so the option keeps its first position.
    for (auto& [k, v] : m_Options)
        if (k == keyword)
        {
            v = value;
            return;
        }
    m_Options.emplace_back(keyword, value);
}

int IQVTMgr::FindColumn(const std::string& name) const
{
    const auto it = m_columnIndex.find(name);
    return it == m_columnIndex.end() ? -1 : it->second;
}

int IQVTMgr::FindRow(const std::string& name) const
{
    const auto it = m_rowIndex.find(name);
    return it == m_rowIndex.end() ? -1 : it->second;
}

int IQVTMgr::AddColumn(const std::string& name)
{
    if (const int found = FindColumn(name); found >= 0)
        return found;
    CQVTColumn column;
    column.m_nIndex = static_cast<int>(m_Columns.size());
    column.m_strName = name;
    m_Columns.push_back(column);
    m_columnIndex.emplace(name, column.m_nIndex);
    return column.m_nIndex;
}

// An existing row keeps its type; the type passed in counts only when the name is new.
int IQVTMgr::AddRow(const std::string& name, char type)
{
    if (const int found = FindRow(name); found >= 0)
        return found;
    CQVTRow row;
    row.m_nIndex = static_cast<int>(m_Rows.size());
    row.m_strName = name;
    row.m_cType = type;
    m_Rows.push_back(row);
    m_rowIndex.emplace(name, row.m_nIndex);
    return row.m_nIndex;
}

int IQVTMgr::ObjectiveRow() const
{
    for (const CQVTRow& row : m_Rows)
        if (row.m_cType == 'N')
            return row.m_nIndex;
    return -1;
}

bool IQVTMgr::ApplyBoundChanges(const std::vector<std::tuple<std::string, double, double>>& changes, std::string& error)
{
    // All names are checked first, so an unknown one leaves every bound untouched.
    for (const auto& [name, lower, upper] : changes)
        if (FindColumn(name) < 0)
        {
            error = "unknown column \"" + name + "\"";
            return false;
        }
    for (const auto& [name, lower, upper] : changes)
    {
        CQVTColumn& c = m_Columns[FindColumn(name)];
        if (std::fabs(lower) < 1e30)
            c.m_dLower = std::max(lower, -kQvtInfinity);
        // An upper limit of 5e20 passes this test and is stored as 1e20; 1e30 leaves the old
        // limit.
        if (std::fabs(upper) < 1e30)
            c.m_dUpper = std::min(upper, kQvtInfinity);
    }
    return true;
}

CQVTColumn* CQVTModelData::FindColumn(const std::string& name)
{
    const int j = m_store.FindColumn(name);
    return j < 0 ? nullptr : &m_store.m_Columns[j];
}

CQVTRow* CQVTModelData::FindRow(const std::string& name)
{
    const int i = m_store.FindRow(name);
    return i < 0 ? nullptr : &m_store.m_Rows[i];
}

CQVTColumn& CQVTModelData::GetOrAddColumn(const std::string& name, bool binary)
{
    // Must be asked before AddColumn, after which the name is found in any case. An existing
    // column keeps its kind and bounds even when binary is true.
    const bool added = m_store.FindColumn(name) < 0;
    CQVTColumn& c = m_store.m_Columns[m_store.AddColumn(name)];
    if (added && binary)
    {
        c.m_cKind = 'B';
        c.m_dUpper = 1;
    }
    return c;
}

CQVTRow& CQVTModelData::GetOrAddRow(const std::string& name, char type)
{
    return m_store.m_Rows[m_store.AddRow(name, type)];
}

CQVTTerm* CQVTModelData::FindCoefficient(int row, int column)
{
    for (CQVTTerm& t : m_store.m_Terms)
        if (t.m_nRow == row && t.m_nColumn == column && t.IsLinear())
            return &t;
    return nullptr;
}

void CQVTModelData::SetCoefficient(int row, int column, double value)
{
    if (CQVTTerm* t = FindCoefficient(row, column))
        t->m_dCoef = value;
    else
        m_store.m_Terms.push_back(CQVTTerm{row, column, -1, -1, value});
}

bool CQVTModelData::SetKind(int column, char kind)
{
    if (column < 0 || column >= static_cast<int>(m_store.m_Columns.size()) ||
        std::string_view("CBIS").find(kind) == std::string_view::npos)
        return false;
    // Only the kind changes: making a column B here does not set its bounds to [0, 1].
    m_store.m_Columns[column].m_cKind = kind;
    return true;
}

bool CQVTModelData::SetRhs(int row, double value)
{
    if (row < 0 || row >= static_cast<int>(m_store.m_Rows.size()))
        return false;
    m_store.m_Rows[row].m_dRhs = value;
    return true;
}

void CQVTModelData::AddSet(const std::string& name, int kind, const std::string& member)
{
    const int column = m_store.FindColumn(member);
    const std::string type = kind == 7 ? "7" : std::to_string(kind);
    for (CQVTSet& s : m_store.m_Sets)
        if (s.m_strName == name && s.m_strType == type)
        {
            if (column >= 0)
                s.m_Members.push_back(column);
            return;
        }
    // The set is created even when the member names no column; it then starts empty.
    CQVTSet set{type, name, {}};
    if (column >= 0)
        set.m_Members.push_back(column);
    m_store.m_Sets.push_back(std::move(set));
}
