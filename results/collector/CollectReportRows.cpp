// Report-row definitions of the REPORT table (rows with a name and a text but
// no numbers), one per period; the period's report rows that match them are
// written into PrReportRow.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"

namespace collector
{

namespace
{

// The report-row definitions of a period; writes one PrReportRow row for
// every (P-row, matching definition) pair of the period.
class CReportRowMatches : public CDbRecord
{
public:
    explicit CReportRowMatches(const CCollectedPeriod& period) : m_period(period) {}
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override
    {
        for (const ::CDbPRow* prow : m_period.m_pPeriod->m_pRows)
            for (const auto& def : m_definitions)
                if (prow && def->MatchesReportRow(prow->m_strTag) &&
                    !CResultRow(keys, strTable)
                         .Keys(true)
                         .Long("ModelID", prow->m_nOwnerId)
                         .Long("SequenceID", prow->m_nId)
                         .Text("Description", def->m_strDescription, 20)
                         .Short("ReportOrder", def->m_nReportOrder)
                         .Store())
                    return FALSE;
        return TRUE;
    }

    std::vector<std::unique_ptr<::CDbRwUnit>> m_definitions;

private:
    const CCollectedPeriod& m_period;
};

struct ReportRow
{
    CString name;
    CString text;
};

bool IsMaskRow(const CString& name)
{
    return name.Left(5) == "RMASK" || name.Left(5) == "CMASK" || name.Left(6) == "TRMASK" || name.Left(6) == "TCMASK";
}

// The taken rows of REPORT: from the table cache for a nonlinear matrix
// generation, else from the model's workbooks.
bool ReadReportRows(CCollectorContext& c, std::vector<ReportRow>& rows)
{
    if (c.Settings().m_UseVenkMGOn.GetValue() != 0)
    {
        CTableFilTable t;
        if (!c.ReadTable("REPORT", t, false))
            return false;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            bool empty = true;
            for (int col = 0; col < t.GetColumnCount() && empty; ++col)
                empty = !t.HasCellAt(r, col);
            if (empty && !IsMaskRow(t.m_arrRowNames[r]))
                rows.push_back({t.m_arrRowNames[r], RowText(t, r, 50)});
        }
        return true;
    }
    ReleaseWksFileCache(TRUE);
    CTableSourceListOf<CQuorModelFile> sources(c.m_modelFile);
    CQuorIoTable t("REPORT", &sources, nullptr);
    if (t.GetReadStatus() != 0)
        return false;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CString name;
        t.GetRowName(name, r);
        bool empty = true;
        // The data columns after ROWNAMES and TEXT.
        for (int col = 2; col < t.GetColumnCount() && empty; ++col)
            empty = t.IsNull(r, col) != FALSE;
        if (empty && !IsMaskRow(name))
            rows.push_back({name, t.GetRowText(r).Left(50)});
    }
    return true;
}

} // namespace

void BuildReportRows(CCollectorContext& c)
{
    std::vector<ReportRow> rows;
    if (!ReadReportRows(c, rows) || rows.empty())
        return;
    const bool periodic = c.IsPeriodic();
    const CString node = c.m_pNode ? c.m_pNode->m_strTag : CString();
    for (CDbPeriod* period : c.RealPeriods())
    {
        CCollectedPeriod& p = c.Results(*period);
        auto& matches = p.List<CReportRowMatches>("PrReportRow");
        if (matches.empty())
            matches.push_back(std::make_unique<CReportRowMatches>(p));
        auto& defs = matches.front()->m_definitions;
        int order = 0;
        for (const ReportRow& row : rows)
        {
            const bool seven = row.name.GetLength() == 7 && periodic;
            CString tag = row.name;
            if (c.m_bLocal)
                tag = (seven ? row.name + period->m_strTag : row.name) + node;
            else if (seven && !c.m_bGlobal)
                tag = row.name + period->m_strTag;
            auto def = std::make_unique<::CDbRwUnit>(tag, &c.m_export);
            def->m_bWildcard = tag.Find('*') >= 0 ? 1 : 0;
            def->m_strDescription = row.text;
            def->m_nReportOrder = ++order;
            defs.push_back(std::move(def));
        }
    }
}

} // namespace collector
