// Volume-to-weight factors of the periods (from PVTW.DAT or the run's stream
// data) and the weight-balance marginal values reported on a volume basis.
#include "formats/RunFiles.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/RecursionFiles.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

namespace collector
{

namespace
{

double Stored(double value)
{
    return value == 0.0 ? 1.0 : value;
}

// PVTW.DAT of the run (the run directory, else the model directory; a plant
// of a global run: its own folder, where the global run writes the plant's
// factors); FALSE when it is absent or cannot be read (a damaged file is
// reported).
bool ReadPvtw(CCollectorContext& c, CPvtwFile& file)
{
    CString actual;
    CString folder = c.m_bLocal ? CString() : c.m_export.GetRunDirectory();
    if (folder.IsEmpty() || !FindFileInFolder(folder, runfiles::kPvtw, actual))
    {
        folder = c.m_modelFile.GetModelDirectory();
        if (folder.IsEmpty() || !FindFileInFolder(folder, runfiles::kPvtw, actual))
            return false;
    }
    const CString path = actual.Find('/') >= 0 ? actual : JoinPath(folder, actual);
    const CModelSettingValues& s = c.Settings();
    const RecursionPrecision precision = s.m_UseVenkMGOn.GetValue() == 0 && s.m_UseQlavOn.GetValue() == 0
                                             ? RecursionPrecision::Single
                                             : RecursionPrecision::Double;
    CString error;
    if (!ReadPvtwFile(path, precision, file, error))
    {
        c.HostMessage(error, 1);
        return false;
    }
    return true;
}

CString PeriodTag(char code)
{
    return CString(std::string(1, code));
}

} // namespace

void BuildVTW(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& s = c.Settings();
    const std::vector<CDbPeriod*> real = c.RealPeriods();
    if (real.empty())
        return;
    if (!c.IsPeriodic())
    {
        // A plant's table cache holds its generation's estimates: its
        // factors at the global recursion's end come from its PVTW.DAT.
        if ((s.m_UseQlavOn.GetValue() == 0 && !c.m_bLocal) || c.m_bGlobal)
            return;
        CPvtwFile file;
        if (!ReadPvtw(c, file) || file.periods.empty())
            return;
        CCollectedPeriod& first = c.Results(*real.front());
        for (size_t k = 0; k < file.streams.size(); ++k)
        {
            CString tag(file.streams[k]);
            tag.TrimRight();
            if (const CDbStream* st = m.m_streams.FindTag(tag))
                first.SetVtw(st->m_nId, m.m_nId, Stored(file.Value(k, 0)));
        }
        return;
    }
    if (c.m_bGlobal)
    {
        for (CDbPeriod* period : real)
            for (const TableCacheStream& h : c.m_header.streams)
            {
                CString tag = h.tag;
                tag.TrimRight();
                if (const CDbStream* st = m.m_streams.FindTag(tag))
                    c.Results(*period).SetVtw(st->m_nId, m.m_nId, Stored(h.vtw));
            }
        return;
    }
    CPvtwFile file;
    if (ReadPvtw(c, file))
    {
        for (size_t j = 0; j < file.periods.size(); ++j)
        {
            CDbPeriod* period = c.Case().FindPeriod(PeriodTag(file.periods[j]));
            if (!period)
                continue;
            for (size_t k = 0; k < file.streams.size(); ++k)
            {
                CString tag(file.streams[k]);
                tag.TrimRight();
                if (const CDbStream* st = m.m_streams.FindTag(tag))
                    c.Results(*period).SetVtw(st->m_nId, m.m_nId, Stored(file.Value(k, j)));
            }
        }
        if (s.m_UseQlavOn.GetValue() != 0)
            for (const TableCacheStream& h : c.m_header.streams)
            {
                CString tag = h.tag;
                tag.TrimRight();
                const CDbStream* st = m.m_streams.FindTag(tag);
                if (!st || c.Results(*real.front()).FindVtw(st->m_nId, m.m_nId))
                    continue;
                const double value = static_cast<float>(h.vtw) == CTableFilTable::kMissing ? s.m_VTW.GetValue() : h.vtw;
                for (CDbPeriod* period : real)
                    c.Results(*period).SetVtw(st->m_nId, m.m_nId, Stored(value));
            }
        return;
    }
    for (CDbPeriod* period : real)
        for (const auto& v : m.m_modelVtw)
            c.Results(*period).SetVtw(v->m_nId, m.m_nId, v->m_dValue);
}

void ConvertWeightBalanceMarginals(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    const CModelSettingValues& s = c.Settings();
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable units;
    const bool haveUnits = c.ReadTable("UNITS", units, false);
    const bool reverse = s.m_SignReverseSectionOn.GetValue() == 1;
    const bool convert = s.m_VOLBASIS.GetValue() == 0 && s.m_VolumeConversionSectionOn.GetValue() != 0;
    const bool periodic = c.IsPeriodic();
    const std::vector<CDbPeriod*> real = c.RealPeriods();

    for (const auto& primal : c.m_pPrimal->m_periods)
    {
        if (periodic && primal->m_strName == ".")
            continue;
        CDbPeriod* period = periodic ? c.Case().FindPeriod(primal->m_strName) : (real.empty() ? nullptr : real.front());
        if (!period)
            continue;
        for (const auto& row : primal->m_rows)
        {
            if (reverse)
                row->m_values[4] = -row->m_values[4];
            row->m_bConverted = 0;
            if (!convert || row->m_strBaseName.Left(4) != "WBAL")
                continue;
            const CString tag = row->m_strBaseName.Mid(4, 3);
            if (haveUnits)
            {
                // The last UNITS row is not consulted.
                bool listed = false;
                for (int i = 0; i + 1 < units.GetRowCount(); ++i)
                    listed = listed || units.m_arrRowNames[i] == tag;
                if (listed)
                    continue;
            }
            double factor = s.m_VTW.GetValue();
            for (const auto& st : m.m_streams)
                if (st->m_strTag.CompareNoCase(tag) == 0)
                {
                    if (const ::CDbVTW* v = c.Results(*period).FindVtw(st->m_nId, m.m_nId))
                        factor = v->m_dValue;
                    else
                        for (const auto& mv : m.m_modelVtw)
                            if (mv->m_nId == st->m_nId)
                            {
                                factor = mv->m_dValue;
                                break;
                            }
                    break;
                }
            row->m_values[4] *= factor;
            row->m_bConverted = 1;
        }
    }
}

} // namespace collector
