/*
 * Answers what a collection step asks about one model's solution: which settings apply, which
 * tables can be read, which periods count. MultiPeriodFlag decides both where RealPeriods starts
 * and whether Divisor uses days, and Periods joins a node's primal periods by name to case
 * periods, results and divisors. Extended tags and the skipping of "." follow the main model's
 * settings, not the collected model's. The solution, export, results and model file are held by
 * reference and must outlive the context.
 */
#include "results/collector/CollectorContext.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

CCollectorContext::CCollectorContext(CDbSolution& solution, CResultsContext& exp, CCollectedSolution& results,
                                     CQuorModelFile& modelFile, bool bGlobal, bool bLocal, const CString& strShortName,
                                     const CString& strName)
    : m_solution(solution), m_export(exp), m_results(results), m_modelFile(modelFile), m_bGlobal(bGlobal),
      m_bLocal(bLocal), m_strShortName(strShortName), m_strName(strName)
{
}

void CCollectorContext::Step(const CString& strName)
{
    // Stored before the log is written, so CurrentStep already names the new step if that write
    // throws.
    m_strStep = strName;
    m_export.LogExport("..." + strName + "\n");
}

void CCollectorContext::Log(const CString& strLine)
{
    m_export.LogExport(strLine);
}

void CCollectorContext::PostStatusText(const CString& strText)
{
    SetStatusBarText(strText);
    m_export.ReportProgress(strText);
}

void CCollectorContext::HostMessage(const CString& strText, int nSeverity)
{
    WriteRunMessage(strText, nSeverity);
}

const CModelSettingValues& CCollectorContext::Settings() const
{
    return m_modelFile.m_settings;
}

CQuorModelFile& CCollectorContext::MainModelFile() const
{
    // With no main model set, the collected model stands in, so the main settings can be asked for
    // in either case.
    return m_export.m_pMainModel ? *m_export.m_pMainModel : m_modelFile;
}

const CModelSettingValues& CCollectorContext::MainSettings() const
{
    return MainModelFile().m_settings;
}

bool CCollectorContext::IsPeriodic() const
{
    return IsPeriodicModelType(Settings().m_ModelType.GetValue());
}

bool CCollectorContext::MainIsPeriodic() const
{
    return IsPeriodicModelType(MainSettings().m_ModelType.GetValue());
}

bool CCollectorContext::ExtendedTags() const
{
    return MainSettings().m_UseExtendedTagsOn.GetValue() != 0;
}

bool CCollectorContext::ReadTable(const CString& strTable, CTableFilTable& table, bool bReport,
                                  CQuorModelFile* pFrom) const
{
    // A table missing from the table map goes to the export's log, not to a
    // message box: a run collects case after case without anyone to answer.
    if (m_export.RunFolder().ReadFilTable(strTable, pFrom ? pFrom : &m_modelFile, table, FALSE))
        return true;
    // Without bReport a failed read shows in the return value alone.
    if (bReport)
        m_export.LogExport("Entry for table " + strTable + " missing in table map. Regenerate matrix\n");
    return false;
}

CString CCollectorContext::StreamAlias(const CString& strName) const
{
    if (!ExtendedTags())
        return strName;
    BOOL found = FALSE;
    return Services::Get().tags().FindExtendedTag(TagKind::Stream, strName, found);
}

std::unique_ptr<::CDbStream> CCollectorContext::NewStream(long nId, const CString& strTag) const
{
    auto st = std::make_unique<::CDbStream>(nId, &m_export);
    // The message name starts as the tag too; a caller wanting another text sets it afterwards.
    st->m_strTag = st->m_strLocalTag = st->m_strDomainTag = st->m_strMessageName = strTag;
    st->m_fLiquidConversion = 0;
    st->m_nVolumeUOM = 1;
    st->m_nWeightUOM = 0;
    return st;
}

CDbCase& CCollectorContext::Case() const
{
    // Calling front() on an empty vector is undefined, so a solution without a case throws here.
    if (m_solution.m_cases.empty())
        throw std::invalid_argument("the solution has no case");
    return *m_solution.m_cases.front();
}

int CCollectorContext::MultiPeriodFlag() const
{
    const CDbCase& dbCase = Case();
    // Both name and id must match: a first period "." with id -999 gives 1, a first period "."
    // with another id gives 0.
    return !dbCase.m_periods.empty() && dbCase.m_periods.front()->m_strName == "." &&
                   dbCase.m_periods.front()->m_nId == -999
               ? 1
               : 0;
}

double CCollectorContext::Divisor(const CDbPeriod& period) const
{
    // Zero days fall back to 1, so callers can divide unchecked: 30 days give 30 in a multi-period
    // case, else 1.
    return MultiPeriodFlag() != 0 && period.m_dDays != 0 ? period.m_dDays : 1.0;
}

std::vector<CDbPeriod*> CCollectorContext::RealPeriods() const
{
    std::vector<CDbPeriod*> periods;
    const CDbCase& dbCase = Case();
    // The flag doubles as the start index: from ".", "1", "2" the list holds "1" and "2". The case
    // keeps ownership of the periods.
    for (size_t i = static_cast<size_t>(MultiPeriodFlag()); i < dbCase.m_periods.size(); ++i)
        periods.push_back(dbCase.m_periods[i].get());
    return periods;
}

std::vector<CCollectedPeriodVisit> CCollectorContext::Periods(CDbPrimalNode& node, bool bSkipDot) const
{
    std::vector<CCollectedPeriodVisit> visits;
    const bool skipDot = bSkipDot && MainIsPeriodic();
    for (const auto& primal : node.m_periods)
    {
        if (skipDot && primal->m_strName == ".")
            continue;
        CDbPeriod* period = Case().FindPeriod(primal->m_strName);
        if (!period)
            continue;
        // A visit holds references, so it must not outlive the node, the case or the results.
        visits.push_back({*primal, *period, m_results.Period(*period), Divisor(*period)});
    }
    return visits;
}

CDbPrimalNode* CCollectorContext::FindPrimalNode(const CString& strName) const
{
    return m_solution.FindPrimalNode(strName);
}

CDbPrimal* CCollectorContext::FindColumn(const CDbPrimalPeriod& period, const CString& strName)
{
    // The period's hashed index finds what a search of its sorted list finds.
    return period.FindColumn(strName);
}

CDbPrimal* CCollectorContext::FindRow(const CDbPrimalPeriod& period, const CString& strName)
{
    return period.FindRow(strName);
}

bool HasRowTexts(const CTableFilTable& table)
{
    return table.m_arrRowTexts.GetSize() > 0;
}

CString RowText(const CTableFilTable& table, int nRow, int nMax)
{
    // This also covers a table without texts, whose size is 0.
    if (nRow < 0 || nRow >= table.m_arrRowTexts.GetSize())
        return CString();
    CString text = table.m_arrRowTexts[nRow];
    return nMax > 0 ? text.Left(nMax) : text;
}

double PeriodMoney(const CDbPrimal& column, const CDbPeriod& period)
{
    const double pvf = period.m_dPresentValueFactor;
    // An objective coefficient of 80 with factor 0.8 gives 100; a zero factor leaves it at 80,
    // avoiding the division.
    return column.m_bObjectiveCost && pvf != 0 ? column.m_values[1] / pvf : column.m_values[1];
}

} // namespace collector
