#include "solvers/RangeTables.h"

#include "app/core/QUOR32App.h"
#include "app/core/ResultsDatabase.h"
#include "app/core/ExtendedTagLookup.h"
#include "app/core/Services.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "solvers/SolverSupport.h"

namespace
{

double Limit(double v)
{
    if (v >= 1e20)
        return 1e20;
    if (v <= -1e20)
        return -1e20;
    return v;
}

CResultsTable MakeTable(const char* name, const std::vector<const char*>& doubles)
{
    CResultsTable t;
    t.m_strName = name;
    t.m_columns.push_back({"SolutionID", ColumnType::Integer, 0});
    t.m_columns.push_back({"CaseID", ColumnType::Integer, 0});
    t.m_columns.push_back({"SequenceID", ColumnType::Integer, 0});
    t.m_columns.push_back({"Name", ColumnType::Text, 110});
    for (const char* d : doubles)
        t.m_columns.push_back({d, ColumnType::Double, 0});
    return t;
}

// The name as the results show it: the long tag when the model uses extended tags.
CString ShownName(const CString& name, bool row)
{
    CString trimmed = name;
    trimmed.TrimRight();
    const CModelSettingValues& s = CurrentModelSettings();
    if (s.m_UseExtendedTagsOn.GetValue() == 0)
        return trimmed;
    IExtendedTagLookup& tags = Services::Get().tags();
    const int type = s.m_ModelType.GetValue();
    return row ? tags.ExpandRowTag(type, trimmed) : tags.ExpandColumnTag(type, trimmed);
}

std::vector<CResultsValue>& AddIds(CResultsTable& t, int sequence, const CString& name)
{
    int caseNumber = 0;
    CString description;
    theApp.GetCurrentCaseInfo(caseNumber, description);
    std::vector<CResultsValue>& r = t.AddRow();
    r[0] = static_cast<long long>(theApp.m_nSolutionId);
    r[1] = static_cast<long long>(caseNumber);
    r[2] = static_cast<long long>(sequence);
    CString trimmed = name;
    trimmed.TrimRight();
    r[3] = trimmed;
    return r;
}

} // namespace

CString CurrentResultsDatabase(const CString& modelDirectory)
{
    return JoinPath(modelDirectory, CString(CurrentModelSettings().m_DatabaseOutputFile.GetValue()));
}

BOOL StoreRangeRows(const CString& database, const std::vector<CRangeRow>& rows)
{
    CResultsTable t = MakeTable("PrRangeRHS", {"Activity", "LoRHS", "HiRHS", "Pi", "LoRange", "HiRange"});
    for (const CRangeRow& row : rows)
    {
        std::vector<CResultsValue>& r = AddIds(t, row.sequence, ShownName(row.name, true));
        r[4] = row.activity;
        r[5] = Limit(row.lower);
        r[6] = Limit(row.upper);
        r[7] = row.dual;
        r[8] = Limit(row.lowRange);
        r[9] = Limit(row.highRange);
    }
    return Services::Get().resultsDb().AppendRows(database, t);
}

BOOL StoreRangeColumns(const CString& database, const std::vector<CRangeColumn>& columns)
{
    CResultsTable t = MakeTable("PrRangeCost", {"Activity", "Cost", "LoBound", "HiBound", "DJ", "LoCost", "HiCost"});
    for (const CRangeColumn& col : columns)
    {
        std::vector<CResultsValue>& r = AddIds(t, col.sequence, ShownName(col.name, false));
        r[4] = col.activity;
        r[5] = col.cost;
        r[6] = Limit(col.lower);
        r[7] = Limit(col.upper);
        r[8] = col.dj;
        r[9] = Limit(col.lowCost);
        r[10] = Limit(col.highCost);
    }
    return Services::Get().resultsDb().AppendRows(database, t);
}
