// Key performance indicators: the six built-in KPIs of a model with their
// values for the case (feasibility, status, penalties, material and utility
// imbalances, optimality), and the KPIs of the SOLNKPIS table.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "app/core/ExtendedTagLookup.h"
#include "app/core/Services.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

#include <cmath>
#include <stdexcept>

namespace collector
{

namespace
{

class CDbKpi : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override
    {
        return CResultRow(keys, strTable)
            .Keys(false)
            .Long("NodeID", m_nModelId)
            .Long("KpiID", m_nId)
            .Text("Tag", m_strName)
            .Text("ReportTag", m_strReportTag)
            .Text("Description", m_strDescription, 20)
            .Finite("YellowValue", m_dYellow)
            .Finite("RedValue", m_dRed)
            .Short("ReportOrder", m_nReportOrder)
            .Store();
    }

    long m_nModelId = 0;
    CString m_strName; // the Tag
    CString m_strReportTag;
    CString m_strDescription;
    long m_nId = -1;
    int m_nReportOrder = 9999;
    double m_dYellow = kDbUnset;
    double m_dRed = kDbUnset;
    BYTE m_bSkipValue = 0;
};

class CDbKpiValue : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override
    {
        return CResultRow(keys, strTable)
            .Keys(true)
            .Long("NodeID", m_nNodeId)
            .Long("KpiID", m_nKpiId)
            .Finite("Value", m_dValue)
            .Store();
    }

    long m_nKpiId = 0;
    long m_nNodeId = 0;
    double m_dValue = kDbUnset;
};

std::vector<std::unique_ptr<CDbKpi>>& KpiList(CCollectorContext& c)
{
    return c.m_pModel->m_records.List<CDbKpi>("PrKpi");
}

// The KPI of the name; a new one gets the next KpiID and report order. made
// tells whether it was new.
CDbKpi& MakeOrFind(CCollectorContext& c, const CString& strName, bool& made)
{
    auto& list = KpiList(c);
    for (const auto& k : list)
        if (k->m_strName == strName)
        {
            made = false;
            return *k;
        }
    auto k = std::make_unique<CDbKpi>();
    k->m_nModelId = c.m_pModel->m_nId;
    k->m_strName = strName;
    k->m_nId = static_cast<long>(list.size()) + 1;
    k->m_nReportOrder = static_cast<int>(k->m_nId);
    list.push_back(std::move(k));
    made = true;
    CDbKpi& kpi = *list.back();
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
    return kpi;
}

void AddValue(CCollectorContext& c, CDbPeriod& period, const CDbKpi& kpi, double value)
{
    auto v = std::make_unique<CDbKpiValue>();
    v->m_nKpiId = kpi.m_nId;
    v->m_nNodeId = c.m_pModel->m_nId;
    v->m_dValue = value;
    c.Results(period).List<CDbKpiValue>("PrKpiValue").push_back(std::move(v));
}

bool ReadSolutionKpis(CCollectorContext& c, CQuorModelFile& model, bool bPlantSuffix)
{
    CTableFilTable t;
    if (!c.ReadTable("SOLNKPIS", t, false, &model))
        return false;
    const int yellow = t.FindColumn("YELLOW");
    const int red = t.FindColumn("RED");
    if (yellow < 0 || red < 0)
        return false;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CString name = t.m_arrRowNames[r];
        if (bPlantSuffix)
        {
            if (name.Right(1) != c.m_pModel->m_strTag)
                continue;
            name = name.Left(name.GetLength() - 1);
        }
        bool made = false;
        CDbKpi& kpi = MakeOrFind(c, name, made);
        if (made)
            kpi.m_strReportTag = c.ExtendedTags()
                                     ? Services::Get().tags().ExpandColumnTag(
                                           static_cast<int>(c.MainSettings().m_ModelType.GetValue()), name, FALSE)
                                     : name;
        if (t.HasCellAt(r, red))
            kpi.m_dRed = t.CellAt(r, red);
        if (t.HasCellAt(r, yellow))
            kpi.m_dYellow = t.CellAt(r, yellow);
        kpi.m_strDescription = RowText(t, r);
        kpi.m_bSkipValue = 0;
    }
    return !KpiList(c).empty();
}

} // namespace

bool BuildKpis(CCollectorContext& c)
{
    c.m_export.ReportProgress("PrKpi");
    if (c.m_bLocal)
    {
        ReadSolutionKpis(c, c.MainModelFile(), true);
        ReadSolutionKpis(c, c.m_modelFile, false);
        return !KpiList(c).empty();
    }
    const std::vector<CDbPeriod*> real = c.RealPeriods();
    const auto& states = c.Case().m_states;
    if (real.empty() || states.empty())
        throw std::invalid_argument("the case has no real period or no solution state");
    CDbPeriod& first = *real.front();
    auto status = [&](size_t i) { return states[i]->m_nStatus; };
    const size_t n = states.size();

    static const struct
    {
        const char* tag;
        const char* description;
        double yellow;
        double red;
    } kBuiltIn[] = {
        {"FPI", "Feasibility", 0.1, 1.1},
        {"STATUS", "Solution status", 1.1, 1.5},
        {"PENALTIES", "Active penalties", 1e-9, 1e-8},
        {"SOB", "Material imbalances", 1.0, 5.0},
        {"UOB", "Utility imbalances", 1.0, 5.0},
        {"OPI", "Optimality", 0.1, 1.1},
    };
    CDbKpi* kpis[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        bool made = false;
        CDbKpi& kpi = MakeOrFind(c, kBuiltIn[i].tag, made);
        if (made)
        {
            kpi.m_strReportTag = kpi.m_strName;
            kpi.m_dYellow = kBuiltIn[i].yellow;
            kpi.m_dRed = kBuiltIn[i].red;
            kpi.m_strDescription = kBuiltIn[i].description;
        }
        kpi.m_bSkipValue = 0;
        kpis[i] = &kpi;
    }
    const int fpi = n >= 3 && status(1) == 5 && status(2) == 5 ? 2 : n >= 2 && status(1) == 5 ? 1 : 0;
    AddValue(c, first, *kpis[0], fpi);
    AddValue(c, first, *kpis[1], status(0) == 6 ? 1 : status(0));
    int opi = 0;
    if (fpi == 0)
    {
        if (status(0) == 5)
            opi = 2;
        for (size_t i = 3; i < n && opi == 0; ++i)
            if (status(i) == 5 && status(i - 1) == 5)
                opi = 2;
    }
    AddValue(c, first, *kpis[5], opi);
    for (CDbPeriod* period : real)
    {
        AddValue(c, *period, *kpis[3], period->m_nMaterialImbalances);
        AddValue(c, *period, *kpis[4], period->m_nUtilityImbalances);
        AddValue(c, *period, *kpis[2], std::fabs(period->m_dPenaltyTotal));
    }
    ReadSolutionKpis(c, c.m_modelFile, false);
    return !KpiList(c).empty();
}

void BuildKpiValues(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    // The values come from the core model's definitions and the core
    // periods' limits, qualities and report rows: it gets the model's KPIs.
    ::CDbModel& core = *QualitySteps(c).m_pModel;
    core.m_kpis.Clear();
    for (const auto& k : KpiList(c))
    {
        auto kpi = std::make_unique<::CDbKpi>(k->m_strName, &c.m_export);
        kpi->m_strReportTag = k->m_strReportTag;
        kpi->m_strDescription = k->m_strDescription;
        kpi->m_nKpiID = k->m_nId;
        kpi->m_nReportOrder = k->m_nReportOrder;
        kpi->m_dYellowValue = k->m_dYellow;
        kpi->m_dRedValue = k->m_dRed;
        kpi->m_bSkipValue = k->m_bSkipValue;
        core.m_kpis.Add(std::move(kpi));
    }
    core.m_kpis.Sort();
    core.BuildKpiValues(*c.m_pPrimal, c.Case());
}

} // namespace collector
