// Key performance indicators: the six built-in KPIs of a model with their
// values for the case (feasibility, status, penalties, material and utility
// imbalances, optimality), and the KPIs of the SOLNKPIS table.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

#include <cmath>
#include <stdexcept>

namespace collector
{

namespace
{

// The model's KPI definitions: the core model's, sorted by tag.
CDbArray<::CDbKpi>& KpiList(CCollectorContext& c)
{
    return c.m_pModel->m_core.m_kpis;
}

// The KPI of the name; a new one gets the next KpiID and report order. made
// tells whether it was new.
::CDbKpi& MakeOrFind(CCollectorContext& c, const CString& strName, bool& made)
{
    auto& list = KpiList(c);
    if (::CDbKpi* k = list.FindTag(strName))
    {
        made = false;
        return *k;
    }
    auto k = std::make_unique<::CDbKpi>(strName, &c.m_export);
    // The ID is the list size before the insertion plus one, so the seventh definition gets 7. The
    // list is sorted by tag, so the ID does not tell a KPI's position, and it stays unique only
    // while no definition is removed.
    k->m_nKpiID = static_cast<long>(list.GetSize()) + 1;
    k->m_nReportOrder = k->m_nKpiID;
    made = true;
    return *list.InsertSorted(std::move(k));
}

// Ties the value to its definition by KpiID and to the collected model by its ID, so the
// definition must already have its KpiID.
void AddValue(CCollectorContext& c, CDbPeriod& period, const ::CDbKpi& kpi, double value)
{
    period.m_kpiValues.Add(std::make_unique<::CDbKpiValue>(kpi.m_nKpiID, c.m_pModel->m_nId, &c.m_export))->m_dValue =
        value;
}

// Merges the table's rows into the model's definitions and writes no values. False means that the
// table was not read, that it lacks a YELLOW or RED column, or that the model has no KPI at all;
// true can also come from definitions made earlier.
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
            // The last character of the row name selects the model: for model tag A, row XYZA is
            // taken as XYZ and row XYZB is skipped.
            if (name.Right(1) != c.m_pModel->m_strTag)
                continue;
            name = name.Left(name.GetLength() - 1);
        }
        bool made = false;
        ::CDbKpi& kpi = MakeOrFind(c, name, made);
        // A KPI that already exists keeps its report tag and ID. Its description is replaced, but
        // each limit changes only where the row has a cell.
        if (made)
            kpi.m_strReportTag = c.ExtendedTags()
                                     ? Services::Get().tags().ExpandColumnTag(
                                           static_cast<int>(c.MainSettings().m_ModelType.GetValue()), name, FALSE)
                                     : name;
        if (t.HasCellAt(r, red))
            kpi.m_dRedValue = t.CellAt(r, red);
        if (t.HasCellAt(r, yellow))
            kpi.m_dYellowValue = t.CellAt(r, yellow);
        kpi.m_strDescription = RowText(t, r);
        kpi.m_bSkipValue = 0;
    }
    return !KpiList(c).IsEmpty();
}

} // namespace

bool BuildKpis(CCollectorContext& c)
{
    c.m_export.ReportProgress("PrKpi");
    if (c.m_bLocal)
    {
        // A local model gets no built-in KPIs and no values here. Its own file is read second, so
        // that its limits and description win for a KPI found in both tables.
        ReadSolutionKpis(c, c.MainModelFile(), true);
        ReadSolutionKpis(c, c.m_modelFile, false);
        return !KpiList(c).IsEmpty();
    }
    const std::vector<CDbPeriod*> real = c.RealPeriods();
    const auto& states = c.Case().m_states;
    // The code below takes the first period and status(0) without a further check, so both lists
    // must have an entry.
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
    ::CDbKpi* kpis[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        bool made = false;
        ::CDbKpi& kpi = MakeOrFind(c, kBuiltIn[i].tag, made);
        if (made)
        {
            kpi.m_strReportTag = kpi.m_strTag;
            kpi.m_dYellowValue = kBuiltIn[i].yellow;
            kpi.m_dRedValue = kBuiltIn[i].red;
            kpi.m_strDescription = kBuiltIn[i].description;
        }
        kpi.m_bSkipValue = 0;
        kpis[i] = &kpi;
    }
    // The size tests come first because status() does not check its index. Statuses 6, 5, 5 give
    // 2; 6, 5, 6 give 1; a state 1 other than 5 gives 0, whatever state 2 holds.
    const int fpi = n >= 3 && status(1) == 5 && status(2) == 5 ? 2 : n >= 2 && status(1) == 5 ? 1 : 0;
    AddValue(c, first, *kpis[0], fpi);
    // Status 6 is stored as 1, which lies below the yellow limit of 1.1; other statuses are stored
    // unchanged.
    AddValue(c, first, *kpis[1], status(0) == 6 ? 1 : status(0));
    int opi = 0;
    if (fpi == 0)
    {
        if (status(0) == 5)
            opi = 2;
        // Looks for two neighbouring states with status 5, the first pair being states 2 and 3.
        // Statuses 6, 6, 5, 5 leave fpi at 0 and give 2 here. With a nonzero fpi this is not tried
        // and the value stays 0.
        for (size_t i = 3; i < n && opi == 0; ++i)
            if (status(i) == 5 && status(i - 1) == 5)
                opi = 2;
    }
    AddValue(c, first, *kpis[5], opi);
    // These three are stored for each real period, whereas feasibility, status and optimality went
    // to the first one only. The penalty total loses its sign, so a negative total can exceed the
    // limits too.
    for (CDbPeriod* period : real)
    {
        AddValue(c, *period, *kpis[3], period->m_nMaterialImbalances);
        AddValue(c, *period, *kpis[4], period->m_nUtilityImbalances);
        AddValue(c, *period, *kpis[2], std::fabs(period->m_dPenaltyTotal));
    }
    // Read after the built-in KPIs, so a row named like one of them finds that definition and
    // adjusts its limits and description.
    ReadSolutionKpis(c, c.m_modelFile, false);
    return !KpiList(c).IsEmpty();
}

void BuildKpiValues(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    // The values come from the core model's definitions and the core
    // periods' limits, qualities and report rows.
    ::CDbModel& core = *QualitySteps(c).m_pModel;
    core.BuildKpiValues(*c.m_pPrimal, c.Case());
}

} // namespace collector
