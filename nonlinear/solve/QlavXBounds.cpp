// The column bounds of the XBOUNDS table and the bound overrides that the
// solution analyses leave in the application before they re-solve.
#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"

#include <cmath>
#include <memory>

namespace
{

constexpr double kNoValue = 1e30;

std::unique_ptr<CQuorIoTable> ReadXBoundsTable(CQuorModelFile& model)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    auto table = std::make_unique<CQuorIoTable>("XBOUNDS", &sources, nullptr);
    if (table->GetReadStatus() != 0 || table->GetRowCount() == 0 || table->GetColumnCount() == 0)
        return nullptr;
    return table;
}

CString RowKey(const CQuorIoTable& table, int row)
{
    CString key;
    table.GetRowName(key, row);
    key.TrimRight();
    return key;
}

// A row's limits as [lower, upper]; the row keeps its sense where it can
// (an L row stays an L row with a range, a G row a G row).
void SetRowLimits(CQVTRow& row, double lower, double upper)
{
    const bool lowerFinite = lower > -kQvtInfinity, upperFinite = upper < kQvtInfinity;
    if (lowerFinite && upperFinite && lower == upper)
    {
        row.m_cType = 'E';
        row.m_dRhs = lower;
        row.m_bHasRange = false;
        row.m_dRange = 0;
        return;
    }
    if (!lowerFinite && !upperFinite)
    {
        row.m_cType = 'N';
        row.m_bHasRange = false;
        row.m_dRange = 0;
        return;
    }
    if (!lowerFinite)
    {
        row.m_cType = 'L';
        row.m_dRhs = upper;
        row.m_bHasRange = false;
        row.m_dRange = 0;
        return;
    }
    if (!upperFinite)
    {
        row.m_cType = 'G';
        row.m_dRhs = lower;
        row.m_bHasRange = false;
        row.m_dRange = 0;
        return;
    }
    if (row.m_cType == 'L')
        row.m_dRhs = upper;
    else
    {
        row.m_cType = 'G';
        row.m_dRhs = lower;
    }
    row.m_bHasRange = true;
    row.m_dRange = std::fabs(upper - lower);
}

void ApplyOverrides(IQVTMgr& problem, const std::map<CString, double>& overrides, bool upper)
{
    CQVTModelData& data = problem.GetModelData();
    for (const auto& [name, value] : overrides)
    {
        if (value == kNoValue)
            continue;
        if (CQVTColumn* column = data.FindColumn(name.str()))
        {
            (upper ? column->m_dUpper : column->m_dLower) = value;
            continue;
        }
        if (CQVTRow* row = data.FindRow(name.str()))
        {
            if (row->m_cType == 'N')
                continue;
            const double lower = upper ? row->GetLowerLimit() : value;
            const double upperLimit = upper ? value : row->GetUpperLimit();
            SetRowLimits(*row, lower, upperLimit);
        }
    }
}

} // namespace

int CQlav::ApplyXBounds()
{
    if (m_pProblem == nullptr)
        return 0;
    std::vector<CQuorModelFile*> models = m_ModelFiles;
    if (models.empty() && m_pModel != nullptr)
        models.push_back(m_pModel);
    else if (m_pModel != nullptr && m_pModel->IsGlobal())
        models.push_back(m_pModel);
    CQVTModelData& data = m_pProblem->GetModelData();
    for (CQuorModelFile* model : models)
    {
        if (model == nullptr)
            continue;
        const std::unique_ptr<CQuorIoTable> table = ReadXBoundsTable(*model);
        if (!table)
            continue;
        const int minColumn = table->FindColumn("MIN"), maxColumn = table->FindColumn("MAX"),
                  fixColumn = table->FindColumn("FIX");
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            CQVTColumn* column = data.FindColumn(RowKey(*table, r).str());
            if (column == nullptr || column->m_dLower == column->m_dUpper)
                continue;
            if (minColumn >= 0 && !table->IsNull(r, minColumn))
                column->m_dLower = table->GetDouble(r, minColumn);
            if (maxColumn >= 0 && !table->IsNull(r, maxColumn))
                column->m_dUpper = table->GetDouble(r, maxColumn);
            if (fixColumn >= 0 && !table->IsNull(r, fixColumn))
                column->m_dLower = column->m_dUpper = table->GetDouble(r, fixColumn);
        }
    }
    return 0;
}

bool CQlav::ReadXBoundsSelection()
{
    m_bExcludeByDefault = false;
    if (m_pModel == nullptr)
        return false;
    const std::unique_ptr<CQuorIoTable> table = ReadXBoundsTable(*m_pModel);
    if (!table)
        return false;
    const int include = table->FindColumn("INCLUDE"), exclude = table->FindColumn("EXCLUDE");
    if (include < 0 && exclude < 0)
        return false;
    bool found = false;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString key = RowKey(*table, r);
        const bool excluded = exclude >= 0 && !table->IsNull(r, exclude);
        const bool included = include >= 0 && !table->IsNull(r, include);
        if (key == "DEFAULT")
        {
            if (excluded)
                m_bExcludeByDefault = true;
            if (included)
                m_bExcludeByDefault = false;
        }
        else
        {
            if (excluded)
                m_ExcludeList.push_back(key);
            if (included)
                m_IncludeList.push_back(key);
        }
        found = found || excluded || included;
    }
    return found;
}

void CQlav::AddExcludedVariableSets()
{
    if (!m_bXBoundsOn || m_pProblem == nullptr)
        return;
    // A name that is no column of the problem is passed over, as its bounds
    // are: an empty set would only reach the solver as a set of nothing.
    CQVTModelData& data = m_pProblem->GetModelData();
    for (const CString& name : m_ExcludeList)
        if (data.FindColumn(name.str()) != nullptr)
            data.AddSet((name + "_DP").str(), 7, name.str());
}

int CQlav::ApplyAnalysisBoundOverrides()
{
    if (m_pProblem != nullptr)
    {
        ApplyOverrides(*m_pProblem, AppSession().Maxima(AnalysisBoundKind::Column), true);
        ApplyOverrides(*m_pProblem, AppSession().Minima(AnalysisBoundKind::Column), false);
    }
    AppSession().ClearBounds();
    return 1;
}
