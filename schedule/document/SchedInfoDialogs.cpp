/*
 * Prepares the texts and table rows that show a stream's qualities by period and the details of
 * one Gantt batch. CSxQualityInfoModel looks its rows up in the document for the stream selected
 * at the time. CBatchInfoModel does its work in the constructor: it finds the batch's mode,
 * formats times and amounts, and then fills either a recipe list or a feed and yield list,
 * depending on whether the mode's time slice belongs to a blending unit. ResetSwitches later sets
 * the batch switches back to what the batch itself says.
 */
#include "schedule/document/SchedInfoDialogs.h"

#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

#include <cmath>

namespace
{

// The value is passed on as a double, so format must contain exactly one floating-point
// conversion; a literal percent sign has to be doubled.
CString Format(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// An unknown code gives an empty text, which looks the same as a stream without a description. A
// caller that has to tell them apart must ask the map itself.
CString DescriptionOf(const CSchedDoc& doc, const CString& code)
{
    const auto it = doc.m_mapStreamIds.find(code);
    return it != doc.m_mapStreamIds.end() ? it->second->m_strDescription : CString();
}
} // namespace

// ---- Qualities ----

CSxQualityInfoModel::CSxQualityInfoModel(const CSchedDoc& doc, const CString& preselect) : m_doc(doc)
{
    for (int i = 0; i < doc.m_aStreams.GetSize(); ++i)
    {
        const CVRKStreamObject& s = *doc.m_aStreams[i];
        m_streams.push_back({s.m_strName, s.m_strDescription});
        // If several streams share the name, the last one is selected.
        if (!preselect.IsEmpty() && s.m_strName == preselect)
            m_nSelected = i;
    }
    // The first stream is the choice when no name was asked for; a name that matches nothing does
    // not fall back to it.
    if (preselect.IsEmpty() && !m_streams.empty())
        m_nSelected = 0;
}

std::vector<CString> CSxQualityInfoModel::QualityColumns() const
{
    std::vector<CString> columns{LoadResourceString(IDS_COL_QUALITY)};
    for (int p = 0; p < m_doc.m_aPeriodNames.GetSize(); ++p)
        columns.push_back(m_doc.m_aPeriodNames[p]);
    return columns;
}

std::vector<std::vector<CString>> CSxQualityInfoModel::QualityRows() const
{
    std::vector<std::vector<CString>> rows;
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_streams.size()))
        return rows;
    // The stream is looked up again by name, so with equal names the first one in the document
    // supplies the rows.
    const CString& tag = m_streams[static_cast<size_t>(m_nSelected)].tag;
    const CVRKStreamObject* stream = nullptr;
    for (int i = 0; i < m_doc.m_aStreams.GetSize() && !stream; ++i)
        if (m_doc.m_aStreams[i]->m_strName == tag)
            stream = m_doc.m_aStreams[i];
    if (!stream)
        return rows;
    const int n = m_doc.m_aPeriodNames.GetSize();
    for (int q = 0; q < stream->m_arrQualities.GetSize(); ++q)
    {
        const CVRKQrQualityObject& quality = *stream->m_arrQualities[q];
        std::vector<CString> row{quality.m_strName};
        // Period names count from 0 but values from 1, so the value at index 1 belongs under the
        // first name.
        for (int p = 1; p <= n; ++p)
        {
            // 1e30 stands for no value and leaves the cell blank, and so does a period beyond the
            // end of the array.
            const double v = p < quality.m_arrValues.GetSize() ? quality.m_arrValues[p] : 1e30;
            row.push_back(v != 1e30 ? Format("%g", v) : CString());
        }
        rows.push_back(row);
    }
    return rows;
}

// ---- Batch information ----

CBatchInfoModel::CBatchInfoModel(const CVRKUnitObject& unit, const CVRKBatchObject& batch, const CSchedDoc& doc)
    : m_unit(unit), m_batch(batch), m_doc(doc)
{
    // m_pMode is not set for a shutdown or an index outside the unit's modes, and the code below
    // must check it before use.
    if (batch.m_strSubMode != "ShutDown" && batch.m_nModeIndex >= 0 && batch.m_nModeIndex < unit.m_aModes.GetSize())
        m_pMode = unit.m_aModes[batch.m_nModeIndex];
    m_dLength = batch.m_dEndTime - batch.m_dStartTime;
    const CModelSettingValues& s = schedframe::Settings();
    const CString unitText = s.m_VOLBASIS.GetValue() != 0 ? s.m_VOL.GetValue() : s.m_WGT.GetValue();

    m_type = batch.m_strSubMode;
    const CString description = DescriptionOf(doc, batch.m_strSubMode);
    if (doc.m_mapStreamIds.count(batch.m_strSubMode))
        m_type += "  " + description;
    if (m_pMode)
    {
        for (POSITION pos = m_pMode->m_lstThroughputTags.GetHeadPosition(); pos;)
        {
            if (!m_throughput.IsEmpty())
                m_throughput += ", ";
            m_throughput += m_pMode->m_lstThroughputTags.GetNext(pos);
        }
        m_timeSlice = m_pMode->m_strTimeSlice;
        // -1 means no synchronization and leaves the text empty.
        if (m_pMode->m_nSynchronize != -1)
            m_synchronization.Format("%d", m_pMode->m_nSynchronize);
    }
    // t counts days from the start of the schedule. If that is a midnight, 1.5 shows noon of the
    // following day with (1.500) after it.
    const auto instant = [&doc](double t)
    {
        COleDateTime at;
        at = doc.m_dtStart.m_dt + t;
        CString text = at.Format("%x %H:%M");
        text += Format("   (%.3f)", t);
        return text;
    };
    m_from = instant(batch.m_dStartTime);
    m_to = instant(batch.m_dEndTime);
    m_days = Format("%.3f", m_dLength);
    m_amount.Format("%6.3f %s", batch.m_dAmount, unitText.GetString());
    // A batch of zero length shows a rate of 0 instead of dividing by it.
    m_rate.Format(LoadResourceString(IDS_RATE_PER_DAY), m_dLength != 0.0 ? batch.m_dAmount / m_dLength : 0.0,
                  unitText.GetString());
    m_bIdle = batch.m_strSubMode == "Idle";
    m_bQualities = doc.m_aStreams.GetSize() > 0;

    if (!m_pMode)
        return;
    // The first sequence with the mode's time slice as its code decides; if there is none, the
    // batch gets the feed and yield list.
    bool blending = false;
    for (int i = 0; i < doc.m_aSequences.GetSize(); ++i)
        if (doc.m_aSequences[i]->m_strCode == m_pMode->m_strTimeSlice)
        {
            blending = doc.m_aSequences[i]->m_bBlendingUnit;
            break;
        }
    if (blending)
        FillRecipeList();
    else
        FillFeedYieldList();
}

void CBatchInfoModel::ResetSwitches()
{
    // A recipe view or a batch without a mode has no start, overlap or last switch to restore, so
    // just the idle switch is set.
    if (m_bRecipe || !m_pMode)
    {
        m_bIdle = m_batch.m_strSubMode == "Idle";
        return;
    }
    m_bSwitchesEnabled = m_doc.m_bMipSolution;
    // These are the types BuildGanttBatches assigns: 1 for an initial batch, 2 for the last before
    // the rest periods, 3 for one running on into the next period and 4 for its continuation.
    const int kind = m_batch.m_nBatchType;
    if (m_bSwitchesEnabled)
    {
        m_bStartBatch = kind == 1;
        m_bOverlapping = kind == 3 || kind == 4;
        m_bLastBatch = kind == 2;
    }
    m_bIdle = m_batch.m_strSubMode == "Idle";
}

// Modes that list the same scale tag share its flow in proportion to their throughput in the
// period. With 30 for this mode and 90 for another, the share is 30 / 120 = 0.25. If none has
// throughput the share is 1. m_pMode must be set.
double CBatchInfoModel::GetModeShare(const CVRKScaleObject& scale) const
{
    const int p = m_batch.m_nPeriod;
    double sum = 0.0;
    for (int m = 0; m < m_unit.m_aModes.GetSize(); ++m)
    {
        const CVRKModeObject& mode = *m_unit.m_aModes[m];
        for (POSITION pos = mode.m_lstScales.GetHeadPosition(); pos;)
            if (mode.m_lstScales.GetNext(pos)->m_strTag == scale.m_strTag)
                sum += sched::At(mode.m_adThroughput, p);
    }
    return sum > 0.0 ? sched::At(m_pMode->m_adThroughput, p) / sum : 1.0;
}

// Needs m_pMode, which the constructor has checked before it calls this.
void CBatchInfoModel::FillFeedYieldList()
{
    const int p = m_batch.m_nPeriod;
    m_columns = {LoadResourceString(IDS_COL_COMPONENT), LoadResourceString(IDS_COL_DESCRIPTION),
                 LoadResourceString(IDS_COL_TYPE),      LoadResourceString(IDS_COL_AMOUNT),
                 LoadResourceString(IDS_COL_RATE),      "%"};
    // Amount, rate and percentage, the numeric columns, start at this index.
    m_nFirstRightColumn = 3;
    const int kind = m_batch.m_nBatchType;
    m_bStartBatch = kind == 1;
    m_bOverlapping = kind == 3 || kind == 4;
    m_bLastBatch = kind == 2;
    m_bSwitchesEnabled = m_doc.m_bMipSolution;
    if (!m_bSwitchesEnabled)
        m_bStartBatch = m_bOverlapping = m_bLastBatch = false;

    double feeds = 0.0, yields = 0.0;
    std::vector<const CVRKScaleObject*> scales;
    for (POSITION pos = m_pMode->m_lstScales.GetHeadPosition(); pos;)
        scales.push_back(m_pMode->m_lstScales.GetNext(pos));
    for (const CVRKScaleObject* s : scales)
    {
        // Factors below zero count as feeds, all others as yields. Both sums are per day and are
        // multiplied by the period's days further down.
        const double v = m_doc.GetPrimalValue(s->GetTagSuffix(), p) * std::fabs(s->m_dFactor) * GetModeShare(*s);
        (s->m_dFactor < 0.0 ? feeds : yields) += v;
    }
    const double days = p >= 0 && p < m_doc.m_aPeriodLengths.GetSize() ? m_doc.m_aPeriodLengths[p] : 0.0;
    const double throughput = sched::At(m_pMode->m_adThroughput, p);
    for (size_t i = 0; i < scales.size(); ++i)
    {
        const CString head = scales[i]->m_strTag.Left(7);
        bool earlier = false;
        // Scales that agree in the first seven characters share one row. It stands where the first
        // of them is and takes its type from that one's factor.
        for (size_t j = 0; j < i && !earlier; ++j)
            earlier = scales[j]->m_strTag.Left(7) == head;
        if (earlier)
            continue;
        double v = 0.0;
        for (size_t j = i; j < scales.size(); ++j)
            if (scales[j]->m_strTag.Left(7) == head)
                v += m_doc.GetPrimalValue(scales[j]->GetTagSuffix(), p) * std::fabs(scales[j]->m_dFactor);
        if (v == 0.0)
            continue;
        // The period's flow is scaled down to the part this batch has of the mode's throughput. A
        // flow of 4 per day over 30 days is 120; for a batch of 50 out of 100 the row shows 60.
        const double amount = v * days * (throughput != 0.0 ? m_batch.m_dAmount / throughput : 0.0);
        const CString code = scales[i]->m_strTag.Mid(4, 3);
        m_rows.push_back({code, DescriptionOf(m_doc, code),
                          LoadResourceString(scales[i]->m_dFactor < 0.0 ? IDS_TYPE_FEED : IDS_TYPE_YIELD),
                          Format("%.3f", amount), Format("%.3f", m_dLength != 0.0 ? amount / m_dLength : 0.0),
                          Format("%.3f", m_batch.m_dAmount != 0.0 ? amount / m_batch.m_dAmount * 100.0 : 0.0)});
    }
    // The warning text is set when feeds and yields differ, or when the feeds differ from the
    // batch's amount, by more than 0.01 over the period. Feeds of 3.0 and yields of 2.9 per day
    // over 10 days are reported as 30 and 29.
    if (std::fabs(feeds - yields) * days > 0.01 || std::fabs(feeds * days - m_batch.m_dAmount) > 0.01)
        m_mismatch.Format(LoadResourceString(IDS_FEED_YIELD_MISMATCH), feeds * days, yields * days);
}

void CBatchInfoModel::FillRecipeList()
{
    // ResetSwitches tests this flag and then leaves all switches but the idle one alone.
    m_bRecipe = true;
    m_columns = {LoadResourceString(IDS_COL_COMPONENT), LoadResourceString(IDS_COL_DESCRIPTION),
                 LoadResourceString(IDS_COL_VOLUME_PERCENT), LoadResourceString(IDS_COL_WEIGHT_PERCENT)};
    m_nFirstRightColumn = 2;
    const bool showZero = schedframe::Settings().m_ShowZeroBlendsOn.GetValue() != 0;
    for (POSITION pos = m_doc.m_listRecipes.GetHeadPosition(); pos;)
    {
        const CRecipeStruct& r = *m_doc.m_listRecipes.GetNext(pos);
        // A recipe belongs to the batch if period and product agree; on a blending unit
        // BuildGanttBatches puts the entry's submode text into m_strSubMode, and that has to equal
        // the product name.
        if (r.m_nPeriod != m_batch.m_nPeriod || r.m_strProduct != m_batch.m_strSubMode)
            continue;
        // One zero fraction, by volume or by weight, is enough to hide the component unless the
        // setting shows zero blends.
        if (!showZero && (r.m_dVolumeFraction == 0.0 || r.m_dWeightFraction == 0.0))
            continue;
        // The fractions are shown as percentages, so 0.125 becomes 12.5 %.
        m_rows.push_back({r.m_strComponent, DescriptionOf(m_doc, r.m_strComponent),
                          Format("%4.1f %% ", r.m_dVolumeFraction * 100.0),
                          Format("%4.1f %% ", r.m_dWeightFraction * 100.0)});
    }
}
