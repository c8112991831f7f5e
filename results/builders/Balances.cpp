// Material and utility balances from the VBAL, WBAL and UBAL rows of the
// solution, with the balances that do not close reported to the run log;
// the virtual pools that report another stream's balance, the alternate
// utilities, and the blends' volume-to-weight values from BVBL and BWBL.
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"
#include "util/SharedResString.h"

#include <cmath>

namespace
{

constexpr double kOutOfBalance = 1e-4;

// A model of type 1 or 3 skips its all-periods entry ".".
bool SkipsPeriod(const CDbModel& model, const CDbPrimalPeriod& period)
{
    return period.m_strName == "." && IsPeriodicModelType(model.m_nModelTypeID);
}

double DayFactor(const CDbCase& dbCase, const CDbPeriod& period)
{
    return period.m_dDays == 0 || dbCase.FirstRealPeriod() == 0 ? 1.0 : period.m_dDays;
}

// Formats one out-of-balance line from the shared message and sends it
// (severity 1); the heading pair goes first once per pass.
class COutOfBalanceReport
{
public:
    explicit COutOfBalanceReport(const CResultsContext& e) : m_export(e) {}
    void StartPass() { m_bHeadingSent = false; }
    void Send(UINT nId, const CString& strName, double dSlack, const CString* pPeriod, const CString& strTarget)
    {
        if (!m_bHeadingSent)
        {
            m_export.SendHostMessage(" ", 1, 0);
            const CString heading = "  *** " + LoadSharedResString(2512) + ":";
            m_export.SendHostMessage(heading, heading.GetLength(), 1);
            m_bHeadingSent = true;
        }
        const CString format = LoadSharedResString(nId);
        CString text;
        if (pPeriod && !strTarget.IsEmpty())
            text.Format(format, static_cast<const char*>(strName), dSlack, static_cast<const char*>(*pPeriod),
                        static_cast<const char*>(strTarget));
        else if (pPeriod)
            text.Format(format, static_cast<const char*>(strName), dSlack, static_cast<const char*>(*pPeriod));
        else if (!strTarget.IsEmpty())
            text.Format(format, static_cast<const char*>(strName), dSlack, static_cast<const char*>(strTarget));
        else
            text.Format(format, static_cast<const char*>(strName), dSlack);
        // The text as the 100-character buffer holds it.
        text = text.Left(99);
        m_export.SendHostMessage(text, text.GetLength(), 1);
    }

private:
    const CResultsContext& m_export;
    bool m_bHeadingSent = false;
};

std::unique_ptr<CDbMaterialBalance> MakeBalance(const CDbPrimal& row, long nId, long nOwner, double dDays,
                                                CResultsContext* e)
{
    auto b = std::make_unique<CDbMaterialBalance>(nId, nOwner, e);
    b->m_dActivity = row.Activity();
    b->m_dSlack = row.Slack();
    b->m_dMarginalValue = row.MarginalValue() / dDays;
    b->m_bConverted = row.m_bConverted;
    return b;
}

} // namespace

void CDbModel::ReadVirtualPools(CQuorModelFile* pModel, std::map<CString, CString>& pools)
{
    pools.clear();
    CTableFilTable vpool;
    if (!m_pExport || !m_pExport->RunFolder().ReadFilTable("VPOOL", pModel, vpool, FALSE))
        return;
    for (int i = 0; i < vpool.GetRowCount() && i < vpool.m_arrRowTexts.GetSize(); ++i)
    {
        const CString key = vpool.m_arrRowNames[i];
        const CString text = vpool.m_arrRowTexts[i];
        if (text.GetLength() == 3 && text != key && pools.find(key) == pools.end() && FindStream(text))
            pools[key] = text;
    }
}

void CDbModel::BuildMaterialBalances(const CDbPrimalNode& primal, CDbCase& dbCase, CDbEntity& target,
                                     long& nUtilityBasis)
{
    CResultsContext& e = *m_pExport;
    for (const auto& p : dbCase.m_periods)
        p->m_nMaterialImbalances = p->m_nUtilityImbalances = 0;
    std::map<CString, CString> pools;
    ReadVirtualPools(e.m_pCurrentModel ? e.m_pCurrentModel : e.m_pMainModel, pools);
    const bool toModel = &target == this;
    CDbDepot* depot = toModel ? nullptr : dynamic_cast<CDbDepot*>(&target);
    const bool several = dbCase.m_periods.size() > 1;
    COutOfBalanceReport report(e);

    for (CDbStream* s : m_streams)
    {
        if (!s || s->m_bDummy)
            continue;
        CDbStream* u = s;
        CDbAlternate altProbe(s->m_strTag);
        if (!m_alternateStreams.FindLinear(altProbe))
        {
            auto pool = pools.find(s->m_strTag);
            if (pool != pools.end() && !pool->second.IsEmpty())
                if (CDbStream* v = FindStream(pool->second))
                    u = v;
        }
        for (const auto& pp : primal.m_periods)
        {
            if (SkipsPeriod(*this, *pp))
                continue;
            CDbPeriod* period = dbCase.FindPeriod(pp->m_strName);
            if (!period)
                continue;
            const CDbPrimal* row = pp->FindRow((u->m_nVolumeFlag < 1 ? "WBAL" : "VBAL") + u->m_strTag);
            if (!row && !toModel)
                row = pp->FindRow((u->m_nVolumeFlag == 0 ? "VBAL" : "WBAL") + u->m_strTag);
            if (!row)
                continue;
            auto b = MakeBalance(*row, s->m_nId, target.m_nId, DayFactor(dbCase, *period), m_pExport);
            b->m_nVWBasisID = u->m_nVolumeFlag > 0 ? 1 : 0;
            if (std::fabs(b->m_dSlack) > kOutOfBalance && u->m_strTag != "LOS")
            {
                b->m_nOutofBalanceFlag = 1;
                ++period->m_nMaterialImbalances;
                const UINT id =
                    several ? (target.m_strTag.IsEmpty() ? 2513 : 2514) : (target.m_strTag.IsEmpty() ? 2515 : 2516);
                report.Send(id, u->m_strMessageName, std::fabs(b->m_dSlack), several ? &period->m_strTag : nullptr,
                            target.m_strTag);
            }
            period->m_materialBalances.Add(std::move(b));
            if (depot)
            {
                CDbVTW key(u->m_nId, m_nId);
                if (const CDbVTW* vtw = period->m_vtws.FindLinear(key))
                {
                    const double value = vtw->m_dValue;
                    period->m_vtws.Add(std::make_unique<CDbVTW>(u->m_nId, depot->m_nId, m_pExport))->m_dValue = value;
                    period->m_vtws.Sort();
                }
                CDbStream probe(u->m_strTag);
                if (!depot->m_streams.Find(probe))
                {
                    auto copy = std::make_unique<CDbStream>(u->m_nId, depot->m_pExport);
                    copy->CopyFrom(*u);
                    depot->m_streams.Add(std::move(copy));
                    depot->m_streams.Sort();
                }
            }
        }
    }

    report.StartPass();
    for (CDbDefinition* d : m_utilities)
    {
        if (!d)
            continue;
        CDbAlternate probe(d->m_strTag);
        if (m_alternateUtilities.FindLinear(probe))
            continue;
        for (const auto& pp : primal.m_periods)
        {
            if (SkipsPeriod(*this, *pp))
                continue;
            CDbPeriod* period = dbCase.FindPeriod(pp->m_strName);
            const CDbPrimal* row = period ? pp->FindRow("UBAL" + d->m_strTag) : nullptr;
            if (!row)
                continue;
            auto b = MakeBalance(*row, d->m_nId, target.m_nId, DayFactor(dbCase, *period), m_pExport);
            b->m_nVWBasisID = nUtilityBasis;
            if (std::fabs(b->m_dSlack) > kOutOfBalance)
            {
                b->m_nOutofBalanceFlag = 1;
                ++period->m_nUtilityImbalances;
                const UINT id =
                    several ? (target.m_strTag.IsEmpty() ? 2518 : 2519) : (target.m_strTag.IsEmpty() ? 2520 : 187);
                report.Send(id, d->m_strReportTag, std::fabs(b->m_dSlack), several ? &period->m_strTag : nullptr,
                            target.m_strTag);
            }
            period->m_utilityBalances.Add(std::move(b));
        }
    }
}

bool CDbModel::FindAlternateUtility(const CDbDefinition& utility, CDbAlternate& alternate) const
{
    CDbAlternate probe(utility.m_strTag);
    const CDbAlternate* found = m_alternateUtilities.Find(probe);
    if (!found)
        return false;
    alternate.m_nId = found->m_nId;
    alternate.m_strTag = found->m_strTag;
    alternate.m_nAlternateNodeID = found->m_nAlternateNodeID;
    alternate.m_nAlternateID = found->m_nAlternateID;
    alternate.m_strAlternateTag = found->m_strAlternateTag;
    return true;
}

void CDbModel::BuildBlendVTW(const CDbPrimalNode* pPrimal, CDbCase& dbCase)
{
    if (!pPrimal)
        return;
    for (const CDbBlend* b : m_blends)
    {
        if (!b)
            continue;
        for (const auto& pp : pPrimal->m_periods)
        {
            if (SkipsPeriod(*this, *pp))
                continue;
            CDbPeriod* period = dbCase.FindPeriod(pp->m_strName);
            if (!period)
                continue;
            const CDbPrimal* w = pp->FindColumn("BWBL" + b->m_strTag);
            if (!w || w->Activity() == 0)
                continue;
            const CDbPrimal* v = pp->FindColumn("BVBL" + b->m_strTag);
            if (!v)
                continue;
            CDbVTW key(b->m_nId, m_nId);
            if (CDbVTW* vtw = period->m_vtws.FindLinear(key); vtw && v->Activity() != 0)
                vtw->m_dValue = w->Activity() / v->Activity();
        }
    }
}
