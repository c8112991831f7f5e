#include "nonlinear/solve/CasePenalties.h"

#include "cases/AssembledCase.h"
#include "model/settings/ModelSettingValues.h"
#include "lib/nlmodel/QVTMgr.h"

#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool Finite(double limit)
{
    return std::fabs(limit) < kQvtInfinity;
}

class PenaltyWriter
{
public:
    PenaltyWriter(IQVTMgr& problem) : m_problem(problem), m_data(problem.GetModelData())
    {
        m_objective = problem.FindRow("OBJFN");
        if (m_objective < 0)
            m_objective = problem.ObjectiveRow();
        m_columnTerms.resize(problem.Columns().size());
        m_rowTerms.resize(problem.Rows().size());
        for (const CQVTTerm& t : problem.Terms())
            if (t.IsLinear())
            {
                m_columnTerms[static_cast<std::size_t>(t.m_nColumn)].emplace_back(t.m_nRow, t.m_dCoef);
                m_rowTerms[static_cast<std::size_t>(t.m_nRow)].push_back(t.m_nColumn);
            }
    }

    std::size_t Columns() const { return m_columnTerms.size(); }
    std::size_t Rows() const { return m_rowTerms.size(); }
    const CQVTColumn& Column(std::size_t j) const { return m_problem.Columns()[j]; }
    const CQVTRow& Row(std::size_t i) const { return m_problem.Rows()[i]; }
    const std::vector<int>& RowColumns(std::size_t i) const { return m_rowTerms[i]; }
    int Objective() const { return m_objective; }

    double ObjectiveCoefficient(std::size_t j) const
    {
        for (const auto& [row, coef] : m_columnTerms[j])
            if (row == m_objective)
                return coef;
        return 0;
    }

    // The trade of the other direction of column j's stream: its balance
    // rows with the opposite sign, its objective `objective`.
    bool AddCounterTrade(std::size_t j, const std::string& name, double objective)
    {
        if (m_problem.FindColumn(name) >= 0)
            return false;
        std::vector<std::pair<int, double>> balances;
        for (const auto& [row, coef] : m_columnTerms[j])
        {
            const std::string& rowName = Row(static_cast<std::size_t>(row)).m_strName;
            if (row != m_objective && (StartsWith(rowName, "VBAL") || StartsWith(rowName, "WBAL")))
                balances.emplace_back(row, -coef);
        }
        if (balances.empty())
            return false;
        const int added = m_data.GetOrAddColumn(name).m_nIndex;
        for (const auto& [row, coef] : balances)
            m_data.SetCoefficient(row, added, coef);
        if (m_objective >= 0)
            m_data.SetCoefficient(m_objective, added, objective);
        ++m_added;
        return true;
    }

    // A column that lets row i break a limit: `sign` +1 below its lower
    // limit, -1 above its upper limit, `cost` a unit through Epenrow.
    void AddRowPenalty(std::size_t i, const std::string& name, double sign, double cost)
    {
        if (m_problem.FindColumn(name) >= 0)
            return;
        const int row = static_cast<int>(i);
        const int added = m_data.GetOrAddColumn(name).m_nIndex;
        m_data.SetCoefficient(row, added, sign);
        m_data.SetCoefficient(PenaltyRow(), added, -cost);
        ++m_added;
    }

    int Added() const { return m_added; }

private:
    int PenaltyRow()
    {
        int row = m_problem.FindRow("Epenrow");
        if (row >= 0)
            return row;
        row = m_data.GetOrAddRow("Epenrow", 'E').m_nIndex;
        const int total = m_data.GetOrAddColumn("Epencol").m_nIndex;
        m_data.SetCoefficient(row, total, 1.0);
        if (m_objective >= 0)
            m_data.SetCoefficient(m_objective, total, -1.0);
        return row;
    }

    IQVTMgr& m_problem;
    CQVTModelData& m_data;
    int m_objective = -1;
    std::vector<std::vector<std::pair<int, double>>> m_columnTerms;
    std::vector<std::vector<int>> m_rowTerms;
    int m_added = 0;
};

// The cost of a unit: the scale times the trade's own price or cost (the
// scale alone for a trade without one).
double Scaled(double scale, double price)
{
    return scale * (price != 0 ? std::fabs(price) : 1.0);
}

} // namespace

InfeasibilityPenalties InfeasibilityPenaltiesFromSettings(const CModelSettingValues& s)
{
    InfeasibilityPenalties p;
    p.limits = s.m_LimitPenaltiesOn.GetValue() != 0;
    p.purchases = s.m_PurchasePenaltiesOn.GetValue() != 0;
    p.sales = s.m_SalePenaltiesOn.GetValue() != 0;
    p.blending = s.m_BlendingPenaltiesOn.GetValue() != 0;
    p.caseChangesOnly = s.m_PenaltiesCaseChangesOnly.GetValue() != 0;
    p.limitPenalty = s.m_LimitPenalty.GetValue();
    p.purchasePenalty = s.m_PurchasePenalty.GetValue();
    p.salePenalty = s.m_SalePenalty.GetValue();
    p.blendingPenalty = s.m_BlendingPenalty.GetValue();
    return p;
}

std::set<std::string> CaseChangedNames(const CAssembledCase& assembled)
{
    std::set<std::string> names;
    for (int t = 0; t < assembled.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable* table = assembled.m_arrTables[t];
        if (table == nullptr)
            continue;
        const std::string name = table->m_strName.str();
        for (int v = 0; v < table->m_arrValues.GetSize(); ++v)
        {
            const CCaseValue* value = table->m_arrValues[v];
            if (value == nullptr)
                continue;
            const std::string row = value->m_strRow.str(), column = value->m_strColumn.str();
            if (name == "BUY")
                names.insert("PURC" + row);
            else if (name == "SELL")
                names.insert("SELL" + row);
            else if (name == "BLNSPEC")
                names.insert(row + column);
            else if (name == "CAPS" && row.size() > 1)
                names.insert("CCAP" + row.substr(1));
        }
    }
    return names;
}

int AddInfeasibilityPenalties(IQVTMgr& problem, const InfeasibilityPenalties& p, const std::set<std::string>& changed)
{
    PenaltyWriter writer(problem);
    auto wanted = [&](bool classOn, const std::string& name)
    { return p.caseChangesOnly ? changed.count(name) != 0 : classOn; };
    const std::size_t columns = writer.Columns(), rows = writer.Rows();
    for (std::size_t j = 0; j < columns; ++j)
    {
        const CQVTColumn& c = writer.Column(j);
        if (c.m_dLower <= 0 || c.m_strName.size() <= 4)
            continue;
        const std::string stream = c.m_strName.substr(4);
        const double price = writer.ObjectiveCoefficient(j);
        if (StartsWith(c.m_strName, "PURC") && wanted(p.purchases, c.m_strName))
            writer.AddCounterTrade(j, "SELL" + stream, Scaled(p.purchasePenalty, price));
        else if (StartsWith(c.m_strName, "SELL") && wanted(p.sales, c.m_strName))
            writer.AddCounterTrade(j, "PURC" + stream, -Scaled(p.salePenalty, price));
    }
    for (std::size_t i = 0; i < rows; ++i)
    {
        if (static_cast<int>(i) == writer.Objective())
            continue;
        const CQVTRow& row = writer.Row(i);
        const std::string name = row.m_strName;
        if (name.size() < 2 || row.m_cType == 'N')
            continue;
        const std::string rest = name.substr(1);
        bool limit = StartsWith(name, "CCAP");
        if ((name[0] == 'G' || name[0] == 'L') && problem.FindColumn("Z" + rest) >= 0)
            limit = true;
        bool specification = false;
        if (name[0] == 'X' || name[0] == 'N')
            for (int j : writer.RowColumns(i))
            {
                const std::string& column = writer.Column(static_cast<std::size_t>(j)).m_strName;
                if ((StartsWith(column, "BVBL") || StartsWith(column, "BWBL")) && EndsWith(name, column.substr(4)))
                    specification = true;
            }
        const bool below = Finite(row.GetLowerLimit()), above = Finite(row.GetUpperLimit());
        if (limit && wanted(p.limits, name))
        {
            if (below)
                writer.AddRowPenalty(i, "u" + rest, 1.0, p.limitPenalty);
            if (above)
                writer.AddRowPenalty(i, "d" + rest, -1.0, p.limitPenalty);
        }
        else if (specification && wanted(p.blending, name))
        {
            const char own = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            const char other = own == 'x' ? 'n' : 'x';
            if (below)
                writer.AddRowPenalty(i, own + rest, 1.0, p.blendingPenalty);
            if (above)
                writer.AddRowPenalty(i, (below ? other : own) + rest, -1.0, p.blendingPenalty);
        }
    }
    return writer.Added();
}
