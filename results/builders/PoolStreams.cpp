// Pools without a stream of their own: pooled-property calculation pools
// (PCALC, PCALCB) and recursed pools (RBAL and RVBL rows) receive a dummy
// stream so that results can name them.
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

namespace
{

// A six-character row name split into pool and source.
bool SplitPoolRow(const CString& name, bool bPoolFirst, CString& pool, CString& source)
{
    if (name.GetLength() != 6)
        return false;
    pool = bPoolFirst ? name.Left(3) : name.Mid(3);
    source = bPoolFirst ? name.Mid(3) : name.Left(3);
    return true;
}

} // namespace

// Builds a tree of pools, their qualities and the sources of each quality from the filled PCALC
// cells, then adds the PCALCB values to it. FALSE means that PCALC is missing, empty or has no
// usable row; the pools are then empty, as the old ones are cleared first. A missing PCALCB does
// not change the result.
BOOL CDbModel::ReadPooledPropertyCalculations(CQuorModelFile* pModel, bool bPoolFirst)
{
    m_pcalcPools.clear();
    CTableFilTable pcalc;
    if (!m_pExport || !m_pExport->RunFolder().ReadFilTable("PCALC", pModel, pcalc, FALSE) || pcalc.GetRowCount() == 0 ||
        pcalc.GetColumnCount() == 0)
        return FALSE;
    for (int i = 0; i < pcalc.GetRowCount(); ++i)
    {
        CString poolName, source;
        if (!SplitPoolRow(pcalc.m_arrRowNames[i], bPoolFirst, poolName, source))
            continue;
        for (int c = 0; c < pcalc.GetColumnCount(); ++c)
        {
            if (!pcalc.HasCellAt(i, c))
                continue;
            // The pool is looked up anew for each cell because adding to the vector can move its
            // elements, which would leave an older pointer dangling. A pool is created only at its
            // first filled cell, so rows without values leave no empty pool.
            CDbPcalcPool* pool = FindPcalcPool(poolName);
            if (!pool)
            {
                m_pcalcPools.push_back({poolName, {}});
                pool = &m_pcalcPools.back();
            }
            CDbPcalcQuality* quality = pool->Find(pcalc.m_arrColumnNames[c]);
            if (!quality)
            {
                pool->m_qualities.push_back({pcalc.m_arrColumnNames[c], {}});
                quality = &pool->m_qualities.back();
            }
            // The third value, the PCALCB one, stays 0 unless the second table supplies it. A
            // source repeated in PCALC is listed twice.
            quality->m_sources.push_back({source, pcalc.CellAt(i, c), 0});
        }
    }
    if (m_pcalcPools.empty())
        return FALSE;
    // Sorting moves the elements, so it waits until the pointers used while filling are no longer
    // needed.
    for (CDbPcalcPool& pool : m_pcalcPools)
        std::stable_sort(pool.m_qualities.begin(), pool.m_qualities.end(),
                         [](const auto& a, const auto& b) { return a.m_strName < b.m_strName; });
    std::stable_sort(m_pcalcPools.begin(), m_pcalcPools.end(),
                     [](const auto& a, const auto& b) { return a.m_strName < b.m_strName; });

    CTableFilTable pcalcb;
    if (m_pExport->RunFolder().ReadFilTable("PCALCB", pModel, pcalcb, TRUE) && pcalcb.GetRowCount() > 0 &&
        pcalcb.GetColumnCount() > 0)
    {
        // PCALCB only completes what PCALC has set up: a pool, quality or source not known from
        // there is ignored. If a source is listed more than once, all its entries receive the
        // value.
        for (int i = 0; i < pcalcb.GetRowCount(); ++i)
        {
            CString poolName, source;
            CDbPcalcPool* pool =
                SplitPoolRow(pcalcb.m_arrRowNames[i], bPoolFirst, poolName, source) ? FindPcalcPool(poolName) : nullptr;
            if (!pool)
                continue;
            for (int c = 0; c < pcalcb.GetColumnCount(); ++c)
            {
                CDbPcalcQuality* quality = pcalcb.HasCellAt(i, c) ? pool->Find(pcalcb.m_arrColumnNames[c]) : nullptr;
                if (!quality)
                    continue;
                for (CDbPcalcSource& s : quality->m_sources)
                    if (s.m_strSource == source)
                        s.m_dPcalcb = pcalcb.CellAt(i, c);
            }
        }
    }
    return TRUE;
}

// The pointer refers into the vector and holds only until pools are added, sorted or cleared.
CDbPcalcPool* CDbModel::FindPcalcPool(const CString& strName)
{
    for (CDbPcalcPool& p : m_pcalcPools)
        if (p.m_strName == strName)
            return &p;
    return nullptr;
}

CDbPcalcQuality* CDbPcalcPool::Find(const CString& strName)
{
    for (CDbPcalcQuality& q : m_qualities)
        if (q.m_strName == strName)
            return &q;
    return nullptr;
}

// Works on the pools that ReadPooledPropertyCalculations collected, so that has to run first. A
// pool that already has a stream keeps it.
void CDbModel::AddPcalcPoolStreams()
{
    const bool universal = m_pExport && m_pExport->Settings().m_UniversalIdsOn.GetValue() != 0;
    for (const CDbPcalcPool& pool : m_pcalcPools)
        if (!FindStream(pool.m_strName))
            AddDummyStream(pool.m_strName, "Pcalc'd Pool", universal, StreamAlias(pool.m_strName));
}

// Finds the recursed pools from the row names of the first real period alone; a pool whose rows
// appear only in later periods gets no stream here. Without such a period, or without its
// counterpart in the solution, nothing is added.
void CDbModel::AddRecursedPoolStreams(const CDbPrimalNode& primal, const CDbCase& dbCase)
{
    const int first = dbCase.FirstRealPeriod();
    if (first < 0 || first >= static_cast<int>(dbCase.m_periods.size()))
        return;
    const CDbPrimalPeriod* period = primal.FindPeriod(dbCase.m_periods[static_cast<size_t>(first)]->m_strName);
    if (!period)
        return;
    m_streams.Sort();
    const bool universal = m_pExport && m_pExport->Settings().m_UniversalIdsOn.GetValue() != 0;
    for (const auto& row : period->m_rows)
    {
        const CString head = row->m_strBaseName.Left(4);
        if (head != "RBAL" && head != "RVBL")
            continue;
        // "RBALABC" gives pool ABC. A pool can have both an RBAL and an RVBL row, so the stream is
        // looked up again for each row instead of once beforehand.
        const CString pool = row->m_strBaseName.Mid(4, 3);
        if (!FindStream(pool))
            AddDummyStream(pool, "Recursed Pool", universal, StreamAlias(pool));
    }
}
