// Key performance indicator values of a model, period by period, from the
// solved rows and columns, the capacity limits, the blend and stream
// qualities and the P rows, by the indicator's tag.
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

namespace
{

// Left returns a string shorter than the prefix whole, so it compares unequal: "D" does not start
// with "DJ".
bool StartsWith(const CString& s, const char* prefix)
{
    const CString p(prefix);
    return s.Left(p.GetLength()) == p;
}

// The period's list owns the new value. Nothing here looks for an earlier entry, so a second call
// with the same indicator and model adds a second value.
void AddValue(CDbPeriod& period, const CDbKpi& kpi, long nModelId, double dValue, double dSecond, CResultsContext* e)
{
    CDbKpiValue* v = period.m_kpiValues.Add(std::make_unique<CDbKpiValue>(kpi.m_nKpiID, nModelId, e));
    v->m_dValue = dValue;
    v->m_dSecondValue = dSecond;
}

} // namespace

// Tries a tag's possible meanings in turn, ending with the plain column or row name. The order
// matters: "PI" must be caught before the one-letter test on "P", or such a tag would be searched
// as a quality. An indicator that matches nothing gets no value in that period, not a zero.
void CDbModel::BuildKpiValues(CDbPrimalNode& primal, CDbCase& dbCase)
{
    for (const CDbKpi* kpi : m_kpis)
    {
        if (!kpi || kpi->m_bSkipValue)
            continue;
        const CString& tag = kpi->m_strTag;
        if (tag == "FPI" || tag == "STATUS" || tag == "PENALTIES" || tag == "SOB" || tag == "UOB")
            continue;
        for (const auto& pp : primal.m_periods)
        {
            // Solution and case periods are paired by name, not by position.
            CDbPeriod* period = dbCase.FindPeriod(pp->m_strName);
            if (!period)
                continue;
            // For this prefix and the next two no value is stored; the solution node only keeps
            // the indicator's id. Of several indicators with one prefix, the last one handled
            // stays.
            if (StartsWith(tag, "MARGVAL"))
            {
                primal.m_nMargValKpiId = kpi->m_nKpiID;
                continue;
            }
            if (StartsWith(tag, "DJ"))
            {
                primal.m_nDjKpiId = kpi->m_nKpiID;
                continue;
            }
            if (StartsWith(tag, "PI"))
            {
                primal.m_nPiKpiId = kpi->m_nKpiID;
                continue;
            }
            if (StartsWith(tag, "ZLIM"))
            {
                // "ZLIMABC" looks up capacity ABC, then this model's limit on it. Such a tag ends
                // here even when nothing is found, so it is not tried as a column or row.
                CDbDefinition probe(tag.Mid(4, 3));
                const CDbDefinition* capacity = m_capacities.FindLinear(probe);
                if (!capacity)
                    continue;
                CDbCapacityLimit key(capacity->m_nId, m_nId);
                if (const CDbCapacityLimit* limit = period->m_capacityLimits.FindLinear(key))
                    AddValue(*period, *kpi, m_nId, limit->m_dActivity, limit->m_dMarginalValue, m_pExport);
                continue;
            }
            const CString first = tag.Left(1);
            if (first == "N" || first == "X" || first == "I" || first == "P" || first == "R")
            {
                // The tag reads as letter, quality, stream: "NSPGABC" gives quality SPG and stream
                // ABC. If either is unknown, the tag goes on to the tests below.
                const CDbQuality* quality = FindQuality(tag.Mid(1, 3));
                const CDbStream* stream = FindStream(tag.Mid(4, 3));
                if (quality && stream)
                {
                    CDbBlendQuality bqKey(stream->m_nId, m_nId, quality->m_nId);
                    // The blend quality comes first and brings a marginal value; the stream
                    // quality tried after it stores 0 as the second value.
                    if (const CDbBlendQuality* bq = period->m_blendQualities.FindLinear(bqKey))
                    {
                        AddValue(*period, *kpi, m_nId, bq->m_dBlendValue, bq->m_dMarginalValue, m_pExport);
                        continue;
                    }
                    CDbStreamQuality sqKey(stream->m_nId, m_nId, quality->m_nId);
                    if (const CDbStreamQuality* sq = period->m_streamQualities.FindLinear(sqKey))
                    {
                        AddValue(*period, *kpi, m_nId, sq->m_dValue, 0, m_pExport);
                        continue;
                    }
                }
            }
            if (first == "P")
            {
                // For "PXYZABC" the unit sought is "SABC". Several rows can match, and each adds
                // its own value.
                if (const CDbDefinition* unit = FindUnit("S" + tag.Mid(4, 3)))
                {
                    const CString head = kpi->m_strReportTag.Left(4);
                    for (const CDbPRow* row : period->m_pRows)
                        if (row && row->m_nUnitID == unit->m_nId && row->m_nOwnerId == m_nId &&
                            row->m_strTag.Left(4) == head)
                            AddValue(*period, *kpi, m_nId, row->m_dActivity, 0, m_pExport);
                }
            }
            const CDbPrimal* found = pp->FindColumn(tag);
            if (!found)
                found = pp->FindRow(tag);
            if (found)
                AddValue(*period, *kpi, m_nId, found->Activity(), found->MarginalValue(), m_pExport);
        }
    }
}
