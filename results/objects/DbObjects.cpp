#include "results/objects/DbObjects.h"

#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/schema/ResultTables.h"

#include <algorithm>
#include <cmath>

bool IsUnsetResultValue(double value)
{
    const double a = std::fabs(value);
    return a >= 1e30 || std::fabs(a - static_cast<double>(static_cast<float>(1e30))) < 1e23;
}

// ---------------------------------------------------------------------------
// Row helpers

namespace {

CString MainModelName(const CQuorDbExport& e)
{
    return e.m_pMainModel ? e.m_pMainModel->m_strModelName : CString();
}

}  // namespace

COpenResultsTable* CDbObject::StartRow(const char* pszTable)
{
    if (!m_pExport)
        return nullptr;
    COpenResultsTable* t = m_pExport->OpenTable(pszTable, MainModelName(*m_pExport));
    if (!t || !m_pExport->CAddNewRecord(t))
        return nullptr;
    return t;
}

BOOL CDbObject::SetLong(COpenResultsTable* t, const char* col, long v)
{
    return m_pExport->CSetIntegerValue(t, col, v);
}

BOOL CDbObject::SetShort(COpenResultsTable* t, const char* col, int v)
{
    return m_pExport->CSetShortIntegerValue(t, col, static_cast<short>(v));
}

BOOL CDbObject::SetDouble(COpenResultsTable* t, const char* col, double v)
{
    return m_pExport->CSetDoubleValue(t, col, v);
}

BOOL CDbObject::SetFinite(COpenResultsTable* t, const char* col, double v)
{
    return IsUnsetResultValue(v) ? TRUE : m_pExport->CSetDoubleValue(t, col, v);
}

BOOL CDbObject::SetText(COpenResultsTable* t, const char* col, const CString& v, int nMax)
{
    return m_pExport->CSetTextValue(t, col, nMax > 0 ? v.Left(nMax) : v);
}

BOOL CDbObject::SetDate(COpenResultsTable* t, const char* col, double oleDate)
{
    return m_pExport->CSetDateTimeValue(t, col, oleDate);
}

BOOL CDbObject::Store(COpenResultsTable* t)
{
    return m_pExport->CUpdateRecord(t);
}

// ---------------------------------------------------------------------------
// Primal results

CDbPrimalPeriod* CDbPrimalNode::FindPeriod(const CString& strName) const
{
    for (const auto& p : m_periods)
        if (p->m_strName == strName)
            return p.get();
    return nullptr;
}

CDbPrimalPeriod* CDbPrimalNode::AddPeriod(const CString& strName, long nId)
{
    auto p = std::make_unique<CDbPrimalPeriod>();
    p->m_strName = strName;
    p->m_nId = nId;
    m_periods.push_back(std::move(p));
    return m_periods.back().get();
}

BOOL CDbPrimalNode::Write(long nSolutionId, const CDbCase& dbCase)
{
    const CString model = MainModelName(*m_pExport);
    COpenResultsTable* rows = m_pExport->OpenTable("PrPrimalRow", model);
    COpenResultsTable* cols = m_pExport->OpenTable("PrPrimalColumn", model);
    if (!rows || !cols)
        return FALSE;
    const CDbNode* node = dbCase.FindNode(m_strName);
    const long nodeId = node ? node->m_nId : -1;
    for (const auto& period : m_periods)
    {
        const CDbPeriod* casePeriod = dbCase.FindPeriod(period->m_strName);
        const long periodId = casePeriod ? casePeriod->m_nId : -999;
        for (const auto& r : period->m_rows)
        {
            if (!m_pExport->CAddNewRecord(rows) || !SetLong(rows, "SolutionID", nSolutionId) ||
                !SetLong(rows, "CaseID", dbCase.m_nId) || !SetLong(rows, "PeriodID", periodId) ||
                !SetLong(rows, "NodeID", nodeId) || !SetLong(rows, "SequenceID", r->m_nSequence) ||
                !SetText(rows, "RowName", r->m_strReportedName, 128) || !SetText(rows, "Status", r->m_strStatus) ||
                !SetDouble(rows, "Activity", r->m_values[0]) || !SetDouble(rows, "Slack", r->m_values[1]) ||
                !SetFinite(rows, "LoRHS", r->m_values[2]) || !SetFinite(rows, "HiRHS", r->m_values[3]) ||
                !SetDouble(rows, "MarginalValue", r->m_values[4]) ||
                !SetShort(rows, "VWBasisConverted", r->m_bConverted == 1 ? 1 : 0) || !Store(rows))
                return FALSE;
        }
        for (const auto& c : period->m_columns)
        {
            if (!m_pExport->CAddNewRecord(cols) || !SetLong(cols, "SolutionID", nSolutionId) ||
                !SetLong(cols, "CaseID", dbCase.m_nId) || !SetLong(cols, "PeriodID", periodId) ||
                !SetLong(cols, "NodeID", nodeId) || !SetLong(cols, "SequenceID", c->m_nSequence) ||
                !SetText(cols, "ColumnName", c->m_strReportedName, 128) || !SetText(cols, "Status", c->m_strStatus) ||
                !SetDouble(cols, "Activity", c->m_values[0]) || !SetDouble(cols, "Cost", c->m_values[1]) ||
                !SetFinite(cols, "LoBound", c->m_values[2]) || !SetFinite(cols, "HiBound", c->m_values[3]) ||
                !SetDouble(cols, "MarginalValue", c->m_values[4]) || !Store(cols))
                return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Case level

BOOL CDbNode::WriteToDatabase(long nSolutionId, const CDbCase&, bool bFirstCase)
{
    if (!bFirstCase)
        return TRUE;
    COpenResultsTable* t = StartRow("PrNode");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "NodeID", m_nId) &&
           SetShort(t, "VWBasisID", m_nVWBasis) && SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

BOOL CDbMarket::Write(long nSolutionId, long nCaseId)
{
    COpenResultsTable* t = StartRow("PrMarket");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "MarketID", m_nId) && SetText(t, "Tag", m_strTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

BOOL CDbMode::Write(long nSolutionId, long nCaseId)
{
    COpenResultsTable* t = StartRow("PrMode");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) && SetLong(t, "ModeID", m_nId) &&
           SetText(t, "Tag", m_strTag) && SetText(t, "Description", m_strDescription, 20) &&
           SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

CString MakeRWCasePeriod(long nCaseId, long nPeriodId)
{
    CString casePart;
    casePart.Format("%ld", nCaseId + 1000);
    CString periodPart;
    if (nPeriodId >= 0)
        periodPart.Format("%ld", nPeriodId + 100);
    else
        periodPart.Format("%ld", -nPeriodId);
    return casePart.Mid(1) + "-" + periodPart.Mid(1);
}

BOOL CDbPeriod::Write(long nSolutionId, long nCaseId)
{
    COpenResultsTable* t = StartRow("PrPeriod");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", m_nId) && SetText(t, "Tag", m_strTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetDouble(t, "Days", m_dDays) &&
           SetDate(t, "StartDateTime", m_dStart) && SetDate(t, "StopDateTime", m_dStop) &&
           SetDouble(t, "PresentValueFactor", m_dPresentValueFactor) && SetShort(t, "RecurseFlag", m_bRecurse) &&
           SetShort(t, "MIPFlag", m_bMip) && SetShort(t, "ReportFlag", m_bReport) &&
           SetText(t, "RWCasePeriod", MakeRWCasePeriod(nCaseId, m_nId)) && Store(t);
}

CDbNode* CDbCase::FindNode(const CString& strName) const
{
    for (const auto& n : m_nodes)
        if (n->m_strName == strName)
            return n.get();
    return nullptr;
}

CDbPeriod* CDbCase::FindPeriod(const CString& strName) const
{
    auto it = std::lower_bound(m_periods.begin(), m_periods.end(), strName,
                               [](const std::unique_ptr<CDbPeriod>& p, const CString& n) { return p->m_strName < n; });
    return it != m_periods.end() && (*it)->m_strName == strName ? it->get() : nullptr;
}

void CDbCase::SortPeriods()
{
    std::stable_sort(m_periods.begin(), m_periods.end(),
                     [](const std::unique_ptr<CDbPeriod>& a, const std::unique_ptr<CDbPeriod>& b) {
                         return a->m_strName < b->m_strName;
                     });
}

BOOL CDbCase::Write(long nSolutionId, bool bFirstCase)
{
    if (m_states.empty() || m_states.front()->m_outOfTol.empty())
        return FALSE;
    const CDbSolutionState& first = *m_states.front();
    COpenResultsTable* t = StartRow("PrCase");
    BOOL ok = t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", m_nId) &&
              SetText(t, "Description", m_strDescription, 72) && SetDouble(t, "ObjectiveFunction", first.m_dObjective) &&
              SetShort(t, "SolutionStatus", first.m_nStatus) && SetShort(t, "Passes", first.m_nPasses) &&
              SetLong(t, "PropOutofTolerance", first.m_outOfTol.front().m_nProperties) &&
              SetLong(t, "DistrOutofTolerance", first.m_outOfTol.front().m_nDistributions) &&
              SetLong(t, "SolveTime", m_nSolveTime) && SetLong(t, "TotalTime", m_nTotalTime) &&
              SetText(t, "Optimizer", m_strOptimizer) && SetText(t, "OptimizerVersion", m_strOptimizerVersion);
    for (int i = 0; ok && i < 20; ++i)
    {
        CString col;
        col.Format("NOTE%02d", i + 1);
        ok = SetText(t, col, m_notes[i]);
    }
    ok = ok && (m_strModifies.IsEmpty() || SetText(t, "MODIFIES", m_strModifies)) &&
         SetShort(t, "LimitedByMinMax", m_bLimitedByMinMax) && Store(t);
    if (!ok)
        return FALSE;
    // Failures below are reported by the access layer and do not stop the case.
    for (const auto& m : m_markets)
        m->Write(nSolutionId, m_nId);
    for (const auto& m : m_modes)
        m->Write(nSolutionId, m_nId);
    for (const auto& n : m_nodes)
        n->WriteToDatabase(nSolutionId, *this, bFirstCase);
    for (const auto& p : m_periods)
        p->Write(nSolutionId, m_nId);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Solution

CDbPrimalNode* CDbSolution::FindPrimalNode(const CString& strName) const
{
    for (const auto& n : m_primalNodes)
        if (n->m_strName == strName)
            return n.get();
    return nullptr;
}

BOOL CDbSolution::WriteToDatabase(bool bFirstCase, bool bScenarioBatch)
{
    CQuorDbExport& e = *m_pExport;
    const CString model = MainModelName(e);
    const CModelSettingValues& s = e.Settings();
    const bool access = s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue() != 0;
    if (s.m_VOLBASIS.GetValue() == 0 && s.m_VolumeConversionSectionOn.GetValue() == 1)
        m_bVolumeConversion = 1;

    if (bFirstCase && !bScenarioBatch && access)
    {
        // PrSolutionID holds exactly the run's solution id: dropped and made anew.
        e.DeleteTable("PrSolutionID");
        COpenResultsTable* t = e.OpenTable("PrSolutionID", model);
        if (t && e.CDefineLongIntegerField(t, "SolutionID") && e.CEndDefineFields(t) && e.CAddNewRecord(t) &&
            e.CSetIntegerValue(t, "SolutionID", m_nId))
            e.CUpdateRecord(t);
    }

    if (e.m_bWriteSolutionRow)
    {
        COpenResultsTable* t = e.OpenTable("PrSolution", model);
        if (!t)
            return FALSE;
        if (access && !(e.CDefineLongIntegerField(t, "SolutionID") && e.CDefineTextField(t, "SystemVersion", 20) &&
                        e.CDefineDateField(t, "DateTime") && e.CDefineTextField(t, "Description", 50) &&
                        e.CDefineLongIntegerField(t, "ModelID") && e.CDefineTextField(t, "CompanyName", 50) &&
                        e.CDefineTextField(t, "UserName", 255, FALSE) &&
                        e.CDefineTextField(t, "MachineName", 255, FALSE) && e.CEndDefineFields(t)))
            return FALSE;
        if (!e.CAddNewRecord(t) || !SetLong(t, "SolutionID", m_nId) || !SetText(t, "SystemVersion", m_strSystemVersion) ||
            !SetDate(t, "DateTime", m_dRunStart) || !SetText(t, "Description", m_strDescription) ||
            !SetLong(t, "ModelID", m_nModelId) || !SetText(t, "CompanyName", m_strCompanyName) ||
            !SetText(t, "UserName", m_strUserName) || !SetText(t, "MachineName", m_strMachineName) || !Store(t))
            return FALSE;
        e.m_bWriteSolutionRow = false;
    }

    if (access && !CreateResultTables(e))
        return FALSE;
    if (m_cases.empty() || !m_cases.front()->Write(m_nId, bFirstCase))
        return FALSE;
    for (const auto& n : m_primalNodes)
        if (!n->Write(m_nId, *m_cases.front()))
            return FALSE;
    return !m_pCollected || m_pCollected->Write(*this, bFirstCase);
}
