// Model definitions read from the engine's table cache: gas streams, units
// of measure, fixed costs, crude blends, and the stream report order and
// alternate volume-to-weight passes run at the end of a model's fill.
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <cmath>

namespace
{

// Reads the table; FALSE (nothing to build) when the cache has none.
bool ReadTable(CResultsContext* e, const char* pszName, CQuorModelFile* pModel, CTableFilTable& table)
{
    return e && e->RunFolder().ReadFilTable(pszName, pModel, table, FALSE);
}

} // namespace

// Collects the streams named by the GASES rows and, with the m_UseQlavOn setting, rescales their
// volume-to-weight values. The streams and those values must be in place beforehand. The scaling
// multiplies the stored value, so a second run would scale it again.
BOOL CDbNode::BuildGasStreams(CQuorModelFile* pModel, CDbCase& dbCase, CDbModel& model)
{
    CTableFilTable gases;
    if (!ReadTable(m_pExport, "GASES", pModel, gases))
        return TRUE;
    // The gas streams are borrowed from the model's own stream list. This must be set before the
    // first Add, or both lists would delete the same objects.
    model.m_gasStreams.m_bOwnsElements = false;
    const CDbQuality* spg = model.FindQuality("SPG");
    const long spgId = spg ? spg->m_nId : 0;
    // m_pExport cannot be null here, as ReadTable has already returned false for that.
    const CModelSettingValues& s = pModel ? pModel->m_settings : m_pExport->Settings();
    const bool qlav = s.m_UseQlavOn.GetValue() != 0;
    for (int i = 0; i < gases.GetRowCount(); ++i)
    {
        CDbStream* stream = model.FindStream(gases.m_arrRowNames[i]);
        if (!stream)
            continue;
        if (qlav)
        {
            // A negative first period turns into a huge size_t, so the loop does not run at all.
            for (size_t p = static_cast<size_t>(dbCase.FirstRealPeriod()); p < dbCase.m_periods.size(); ++p)
            {
                CDbPeriod& period = *dbCase.m_periods[p];
                CDbStreamQuality probe(stream->m_nId, model.m_nId, spgId);
                const CDbStreamQuality* q = period.m_streamQualities.FindLinear(probe);
                // Only streams with an SPG entry in the period are scaled, and an entry with
                // origin 1 is left out.
                if (!q || q->m_nOriginID == 1)
                    continue;
                CDbVTW key(stream->m_nId, model.m_nId);
                // A value of 0.8 with m_GVTW 2 and m_VTW 4 becomes 0.8 * 2 / 4 = 0.4. The test on
                // m_VTW keeps the division from having a zero divisor.
                if (CDbVTW* vtw = period.m_vtws.FindLinear(key); vtw && s.m_VTW.GetValue() != 0)
                    vtw->m_dValue *= s.m_GVTW.GetValue() / s.m_VTW.GetValue();
            }
        }
        model.m_gasStreams.Add(stream);
    }
    return TRUE;
}

// Each distinct row text becomes one unit, shared by the streams that use it. Rows with texts KG,
// LB, KG create two units. A row whose stream is unknown creates none.
void CDbNode::BuildUnitsOfMeasure(CQuorModelFile* pModel, CDbModel& model)
{
    CTableFilTable units;
    if (!ReadTable(m_pExport, "UNITS", pModel, units) || units.m_arrRowTexts.GetSize() == 0)
        return;
    const int c = units.FindColumn("STDCONV");
    for (int i = 0; i < units.GetRowCount() && i < units.m_arrRowTexts.GetSize(); ++i)
    {
        const CString text = units.m_arrRowTexts[i];
        if (text.IsEmpty())
            continue;
        CDbStream* stream = model.FindStream(units.m_arrRowNames[i]);
        if (!stream)
            continue;
        CDbUOM probe(text);
        CDbUOM* uom = model.m_uoms.FindLinear(probe);
        if (!uom)
        {
            uom = model.m_uoms.Add(std::make_unique<CDbUOM>(text, m_pExport));
            // The id is the unit's position in the list, counted from 0, so the list must not be
            // reordered or shortened while streams refer to it.
            uom->m_nId = model.m_uoms.GetSize() - 1;
        }
        // When several rows share a unit, the last filled STDCONV cell decides its factor.
        if (c >= 0 && units.HasCellAt(i, c))
            uom->m_dSTDCONV = units.CellAt(i, c);
        if (stream->m_nVolumeFlag < 1)
            stream->m_nWeightUOM = uom->m_nId;
        else
            stream->m_nVolumeUOM = uom->m_nId;
    }
}

// Each row with a filled VAL cell becomes a fixed cost. The ids count costs, not rows: cells in
// rows 0 and 2 get ids 0 and 1.
void CDbModel::BuildFixedCosts(CQuorModelFile* pModel)
{
    CTableFilTable report;
    if (!ReadTable(m_pExport, "REPORT", pModel, report))
        return;
    const int c = report.FindColumn("VAL");
    if (c < 0)
        return;
    // Descriptions are used only when there is exactly one text per row; otherwise the pairing by
    // index could not be relied on.
    const bool texts = report.m_arrRowTexts.GetSize() > 0 && report.m_arrRowTexts.GetSize() == report.GetRowCount();
    long n = 0;
    for (int i = 0; i < report.GetRowCount(); ++i)
    {
        if (!report.HasCellAt(i, c))
            continue;
        CDbFixedCost* cost = m_fixedCosts.Add(std::make_unique<CDbFixedCost>(n++, m_pExport));
        cost->m_dValue = report.CellAt(i, c);
        if (texts)
            cost->m_strDescription = report.m_arrRowTexts[i].Left(50);
    }
}

// Columns are blends and rows their components, both known by the first three characters of their
// names. Unknown streams are skipped before the shares are scaled, so the remaining components
// alone make up the total.
void CDbModel::BuildCrdBlends(CQuorModelFile* pModel)
{
    CTableFilTable table;
    if (!ReadTable(m_pExport, "CRDBLEND", pModel, table))
        return;
    for (int j = 0; j < table.GetColumnCount(); ++j)
    {
        const CString blendTag = table.m_arrColumnNames[j].Left(3);
        const CDbStream* blend = FindStream(blendTag);
        if (!blend)
            continue;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            if (!table.HasCellAt(r, j))
                continue;
            const CDbStream* component = FindStream(table.m_arrRowNames[r].Left(3));
            if (!component)
                continue;
            CDbCrdBlend* b = m_crdBlends.Add(std::make_unique<CDbCrdBlend>(blend->m_nId, m_pExport));
            b->m_strTag = blendTag;
            b->m_nStreamID = component->m_nId;
            b->m_dValue = table.CellAt(r, j);
        }
    }
    // The scaling below treats neighbours with the same blend id as one group, so the list has to
    // be sorted first.
    m_crdBlends.Sort();
    // Each blend's shares add up to 1. A blend whose shares add up to zero
    // keeps its values: dividing by zero would store infinities.
    for (int i = 0; i < m_crdBlends.GetSize();)
    {
        int end = i;
        double sum = 0;
        while (end < m_crdBlends.GetSize() && m_crdBlends[end]->m_nId == m_crdBlends[i]->m_nId)
            sum += m_crdBlends[end++]->m_dValue;
        // Shares of 30 and 50 add up to 80 and become 0.375 and 0.625.
        if (sum != 0)
            for (int k = i; k < end; ++k)
                m_crdBlends[k]->m_dValue /= sum;
        i = end;
    }
}

int CDbModel::NumberStreamsInOrder()
{
    RenumberStreamReportOrder();
    return m_streams.GetSize();
}

// Gives a stream the volume-to-weight value of its alternate in each real period. Only existing
// entries are overwritten; if either side has none, nothing changes. Alternates are handled in
// list order, so when one stream's alternate has an alternate itself, the order decides which
// value is passed on.
void CDbModel::CopyAlternateVTW(CDbCase& dbCase)
{
    for (const CDbAlternate* a : m_alternateStreams)
    {
        if (!a)
            continue;
        for (size_t p = static_cast<size_t>(dbCase.FirstRealPeriod()); p < dbCase.m_periods.size(); ++p)
        {
            CDbPeriod& period = *dbCase.m_periods[p];
            CDbVTW altKey(a->m_nAlternateID, m_nId);
            const CDbVTW* from = period.m_vtws.FindLinear(altKey);
            if (!from)
                continue;
            CDbVTW baseKey(a->m_nId, m_nId);
            if (CDbVTW* to = period.m_vtws.FindLinear(baseKey))
                to->m_dValue = from->m_dValue;
        }
    }
}
