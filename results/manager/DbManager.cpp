#include "results/manager/DbManager.h"

#include "cases/AssembledCase.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "results/QuorDbExport.h"

#include <algorithm>
#include <cmath>

namespace {

CDbManager::SolutionCollector& Collector()
{
    static CDbManager::SolutionCollector collector;
    return collector;
}

double Now()
{
    return static_cast<double>(COleDateTime::GetCurrentTime());
}

// Whole seconds between two OLE dates, rounded half away from zero.
long SecondsBetween(double from, double to)
{
    if (from == 0 || to == 0)
        return 0;
    return static_cast<long>(std::lround((to - from) * 86400.0));
}

// A value of at most 1e-7 in magnitude becomes 0.
double Clean(double v)
{
    return std::fabs(v) <= 1e-7 ? 0.0 : v;
}

double DateOf(const CSettingDateTime& setting)
{
    return static_cast<double>(setting.GetValue());
}

}  // namespace

void CDbManager::SetSolutionCollector(SolutionCollector collector)
{
    Collector() = std::move(collector);
}

CDbManager::CDbManager(CQuorModelFile* pModel, CQuorDbExport* pExport)
    : m_version(pExport), m_pModel(pModel), m_pExport(pExport), m_pSolution(std::make_unique<CDbSolution>(pExport))
{
    BuildReferenceTables(pExport, pModel ? pModel->m_settings : GetDefaultModelSettings(), Now(), m_referenceTables,
                         m_version);
}

CDbManager::~CDbManager() = default;

CString CDbManager::GetPrimalStatusText(int nStatus)
{
    return nStatus >= 1 && nStatus <= 8 ? CString(SolutionStatusListingCode(nStatus)) : CString();
}

short CDbManager::StatusIdOfWord(const CString& w)
{
    if (w.IsEmpty())
        return 0;
    switch (w[0])
    {
    case 'A': return 10;
    case 'C': return 1;
    case 'F':
    case 'I': return 5;
    case 'M':
        if (w.GetLength() > 3 && w[3] == 'I')
            return 3;
        if (w.GetLength() > 4 && w[4] == 'T')
            return 9;
        return 2;
    case 'N': return 6;
    case 'S': return 8;
    case 'U': return w.GetLength() > 1 && w[1] == 'N' ? 4 : 7;
    default: return 0;
    }
}

BOOL CDbManager::FillSolution(CQuorModelFile* pModel, bool bExplicit, int nCase, const CString& strCaseText)
{
    CQuorDbExport& e = *m_pExport;
    const CModelSettingValues& s = pModel->m_settings;
    e.LogExport("CDbManager::FillSolution start\n");
    m_dFillStart = Now();

    CDbSolution& sol = *m_pSolution;
    sol.m_nId = e.m_nRunSolutionId;
    sol.m_strSystemVersion = e.m_strSystemVersion.Left(49);
    sol.m_nVolumeBasis = static_cast<short>(s.m_VOLBASIS.GetValue());
    sol.m_bVolumeConversion = s.m_VolumeConversionSectionOn.GetValue() == 1 && s.m_VOLBASIS.GetValue() == 0;
    if (!e.m_strRunDescription.IsEmpty() && e.m_strRunDescription != "_")
        sol.m_strDescription = e.m_strRunDescription.Left(22);
    sol.m_dRunStart = e.m_dRunStart;

    // The case.
    int caseNumber = bExplicit ? nCase : e.m_nCase;
    CString text = bExplicit ? strCaseText : e.m_strCaseText;
    e.LogExport("...Create case object and populate\n");
    auto owned = std::make_unique<CDbCase>(caseNumber, m_pExport);
    CDbCase& dbCase = *owned;
    sol.m_cases.push_back(std::move(owned));
    if (text.IsEmpty())
        text = s.m_TITLE1.GetValue() + s.m_TITLE2.GetValue() + s.m_TITLE3.GetValue();
    text.TrimRight();
    dbCase.m_strDescription = text;
    // MODIFIES: the nearest case the assembled case modifies.
    if (caseNumber != 0 && e.m_pAssembledCases && e.m_pMainModel)
    {
        for (int i = 0; i < e.m_pAssembledCases->GetSize(); ++i)
        {
            const CAssembledCase* a = e.m_pAssembledCases->GetAt(i);
            if (!a || a->m_nCase != caseNumber || a->m_strModel != e.m_pMainModel->m_strModelName)
                continue;
            dbCase.m_strModifies.Format("%d", a->m_arrInts1.GetSize() > 0 ? a->m_arrInts1[0] : a->m_nModifies);
            break;
        }
    }

    // The default node, market and mode.
    auto node = std::make_unique<CDbNode>(m_pExport);
    node->m_strName = ".";
    node->m_strTag = ".";
    node->m_bDummy = 1;
    node->m_nVWBasis = sol.m_nVolumeBasis;
    dbCase.m_nodes.push_back(std::move(node));
    auto market = std::make_unique<CDbMarket>(m_pExport);
    market->m_strName = market->m_strTag = ".";
    market->m_strDescription = "Dummy Market";
    market->m_bDummy = 1;
    dbCase.m_markets.push_back(std::move(market));
    auto mode = std::make_unique<CDbMode>(m_pExport);
    mode->m_strName = mode->m_strTag = ".";
    mode->m_strDescription = "Dummy Mode";
    mode->m_bDummy = 1;
    dbCase.m_modes.push_back(std::move(mode));

    // The solution state.
    e.LogExport("...Create solution state object and populate\n");
    auto state = std::make_unique<CDbSolutionState>(m_pExport);
    state->m_dObjective = e.m_dObjective;
    state->m_nStatus = StatusIdOfWord(e.m_strRunStatusWord);
    state->m_nPasses = static_cast<short>(e.m_nPasses);
    state->m_outOfTol.push_back(CDbOutofTol());
    dbCase.m_states.push_back(std::move(state));

    dbCase.m_nSolveTime = SecondsBetween(e.m_dCaseStart, e.m_dCaseEnd);
    dbCase.m_nTotalTime = SecondsBetween(e.m_dRunStart, Now());
    dbCase.m_strOptimizer = s.m_UseCplex.GetValue() != 0 ? "CPLEX" : "XPRESS";
    dbCase.m_strOptimizerVersion = e.m_strOptimizerVersion;

    e.LogExport("...get notes from generate settings and update case notes\n");
    const CSettingStr* notes[20] = {&s.m_NOTE1,  &s.m_NOTE2,  &s.m_NOTE3,  &s.m_NOTE4,  &s.m_NOTE5,
                                    &s.m_NOTE6,  &s.m_NOTE7,  &s.m_NOTE8,  &s.m_NOTE9,  &s.m_NOTE10,
                                    &s.m_NOTE11, &s.m_NOTE12, &s.m_NOTE13, &s.m_NOTE14, &s.m_NOTE15,
                                    &s.m_NOTE16, &s.m_NOTE17, &s.m_NOTE18, &s.m_NOTE19, &s.m_NOTE20};
    for (int i = 0; i < 20; ++i)
    {
        CString note = notes[i]->GetValue();
        note.TrimRight();
        dbCase.m_notes[i] = note.Left(24);
    }

    e.LogExport("...update the period array for any changes from a case table\n");
    FillPeriods(dbCase);

    e.LogExport("...load solution file - primal rows and columns\n");
    if (!ReadSolutionFile(pModel, dbCase))
        return FALSE;

    e.LogExport("...create database objects\n");
    if (Collector() && !Collector()(sol, *pModel))
        return FALSE;
    m_dFillEnd = Now();
    e.LogExport("CDbManager::FillSolution end\n");
    return TRUE;
}

void CDbManager::FillPeriods(CDbCase& dbCase)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    // Standard models: one period for the case. Periodic and global models
    // split their matrix names by period and plant, which this export does not
    // do yet; their records all go to this period.
    auto period = std::make_unique<CDbPeriod>(m_pExport);
    period->m_nId = 0;
    period->m_strName = ".";
    period->m_strTag = ".";
    double days = s.m_PeriodLength.GetValue() * s.m_PERIODTIME.GetValue();
    period->m_dStart = DateOf(s.m_CommonStartDate);
    period->m_dStop = period->m_dStart + days;
    period->m_dDays = days == 0 ? 1 : days;
    period->m_dObjective = m_pExport->m_dObjective;
    period->m_dPresentValueFactor = 1;
    period->m_bRecurse = period->m_bMip = period->m_bReport = 1;
    dbCase.m_periods.push_back(std::move(period));
    dbCase.SortPeriods();
}

void CDbManager::AddPrimal(CDbCase& dbCase, const CString& strName, int nSequence, int nStatus, const double* values,
                           bool bColumn)
{
    CDbSolution& sol = *m_pSolution;
    // Standard models: the plant and period codes are empty.
    const CString plant;
    CDbPrimalNode* node = sol.FindPrimalNode(plant);
    if (!node)
    {
        sol.m_primalNodes.push_back(std::make_unique<CDbPrimalNode>(plant, m_pExport));
        node = sol.m_primalNodes.back().get();
        node->AddPeriod(".", 0);
    }
    CDbPrimalPeriod* period = node->FindPeriod(".");
    auto p = std::make_unique<CDbPrimal>();
    p->m_strBaseName = strName;
    p->m_strMatrixName = strName;
    p->m_strReportedName = strName;
    p->m_nSequence = nSequence;
    p->m_strStatus = GetPrimalStatusText(nStatus < 1 || nStatus > 8 ? 7 : nStatus);
    for (int i = 0; i < 5; ++i)
        p->m_values[i] = values[i];
    if (bColumn)
    {
        if (p->m_values[1] != 0 && std::fabs(p->m_values[0]) > 1e-6)
            period->m_activeColumns.push_back(p.get());
        period->m_columns.push_back(std::move(p));
    }
    else
        period->m_rows.push_back(std::move(p));
    (void)dbCase;
}

BOOL CDbManager::ReadSolutionFile(CQuorModelFile* pModel, CDbCase& dbCase)
{
    CQuorDbExport& e = *m_pExport;
    const CModelSettingValues& s = pModel->m_settings;
    const bool wide = s.m_UseVenkMGOn.GetValue() != 0 || s.m_UseQlavOn.GetValue() != 0;
    const CString name = s.m_UseQlavOn.GetValue() != 0 ? "solutionfil.fil" : "Solution.Fil";
    const CString folder = e.GetRunDirectory();
    CString actual;
    CString path = JoinPath(folder, name);
    if (FindFileInFolder(folder, name, actual))
        path = actual.Find('/') >= 0 ? actual : JoinPath(folder, actual);

    SolutionFileData data;
    CString error;
    if (!::ReadSolutionFile(path, data, error, wide ? SolutionLayout::Wide : SolutionLayout::Narrow))
    {
        e.ReportSolutionFileFailure(path, error);
        return FALSE;
    }
    CDbSolution& sol = *m_pSolution;
    sol.m_nRowCount = data.RowCount();
    sol.m_nColumnCount = data.ColumnCount();
    sol.m_nNonzeros = data.header.nonzeros;
    sol.m_dObjective = data.header.objective;
    CString status(data.header.statusCode.c_str());
    status.TrimRight();
    sol.m_strStatusText = status;

    for (int i = 0; i < static_cast<int>(data.records.size()); ++i)
    {
        const SolutionRecord& r = data.records[static_cast<size_t>(i)];
        const bool column = i >= data.RowCount();
        double v[6];
        for (int k = 0; k < 6; ++k)
            v[k] = IsSolutionPlusInfinity(r.values[k]) ? 1e30
                   : IsSolutionMinusInfinity(r.values[k]) ? -1e30
                                                          : Clean(r.values[k]);
        // A column's sixth value stands for a cost the file leaves at zero.
        if (column && v[5] != 0 && v[1] == 0)
            v[1] = v[5];
        CString recordName = r.name;
        recordName.TrimRight();
        AddPrimal(dbCase, recordName, r.index, r.status, v, column);
    }

    // Records sorted by name in every period; the period takes the case's first period's name.
    std::sort(sol.m_primalNodes.begin(), sol.m_primalNodes.end(),
              [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
    for (auto& node : sol.m_primalNodes)
    {
        if (!node->m_periods.empty() && !dbCase.m_periods.empty())
            node->m_periods.front()->m_strName = dbCase.m_periods.front()->m_strName;
        for (auto& period : node->m_periods)
        {
            auto byName = [](const std::unique_ptr<CDbPrimal>& a, const std::unique_ptr<CDbPrimal>& b) {
                return a->m_strBaseName < b->m_strBaseName;
            };
            std::stable_sort(period->m_rows.begin(), period->m_rows.end(), byName);
            std::stable_sort(period->m_columns.begin(), period->m_columns.end(), byName);
        }
    }
    return TRUE;
}

BOOL CDbManager::WriteSolution(bool bFirstCase)
{
    CQuorDbExport& e = *m_pExport;
    m_dWriteStart = Now();
    const CModelSettingValues& s = e.Settings();
    if (bFirstCase && (s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue() != 0))
    {
        // Their results are not looked at: a code table that cannot be written
        // does not stop the solution.
        m_version.WriteTable();
        for (CDbEnumTable& t : m_referenceTables)
            t.WriteTable();
        WriteSettingDefaults(e, m_pModel ? m_pModel->m_defaultSettings : GetDefaultModelSettings());
    }
    if (e.GetOpenDatabase())
        e.DeleteTable("PrKpi");
    const BOOL ok = m_pSolution->WriteToDatabase(bFirstCase, e.m_bScenarioBatch);
    m_dWriteEnd = Now();
    return ok;
}
