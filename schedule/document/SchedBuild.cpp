// The schedule build: the plan's results and the scheduling tables read in
// their order, one interval per period for every material, then either the
// built-in schedule (sales, tank flows, levels, split and sequenced batches)
// or the scheduling batch library's schedule loaded from the archive it
// saves; last the levels, the missed final targets and the result tables.
// Also the preparation steps between the readers and the batches.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/AppSession.h"
#include "appcore/SchedulingBatchLibrary.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/File.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/ProfileFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// The resource string serves as the printf format, so the string for nID must hold exactly one
// floating-point conversion for value.
CString Formatted(UINT nID, double value)
{
    CString text;
    text.Format(LoadResourceString(nID), value);
    return text;
}
} // namespace

// Thrown when the per-case copy of the library's schedule cannot be made:
// the run that asked for the build ends.
class CScheduleCopyFailed : public CException
{
};

// Runs the readers in a fixed order and returns FALSE at the first one that fails, leaving the
// document with its tables already emptied and only partly refilled. A recursion pass skips the
// loaders of the economic summary, stream qualities, solution, inventories, descriptions and
// screens, so it works with what an earlier full build left in the document. A negative nCaseIndex
// means no numbered case: no per-case copy of the schedule is made.
BOOL CSchedDoc::BuildSchedule(BOOL bUpdateViews, int nCaseIndex, BOOL bRecursionPass)
{
    const CModelSettingValues& s = schedframe::Settings();
    m_bRecursionPass = bRecursionPass != FALSE;
    m_bUpdateViews = bUpdateViews != FALSE;
    bool library = s.m_UseQuorSxDllOn.GetValue() != 0;
    ISchedulingBatchLibrary* batchLibrary = GetSchedulingBatchLibrary();
    // The missing library is not an error: the build notes it and falls back to the built-in
    // schedule. The local flag has to change before it is copied to the settings, since the rest
    // of this method branches on it.
    if (library && !batchLibrary)
    {
        NoteSchedulingBatchLibraryMissing();
        library = false;
    }
    // The built-in path hands its deviations to the engine itself.
    m_settings.bUseQuorSxDll = library;
    {
    }
    // The table readers add values by row and column name, so values from the previous build have
    // to go first or they would stay beside the new ones.
    for (int i = 0; i < CSX_Tables::nTables; ++i)
    {
        CSX_Table& t = *m_sxTables.GetTable(i);
        t.m_arrTextValues.DeleteAll();
        t.m_arrDateValues.DeleteAll();
        t.m_arrNumericValues.DeleteAll();
    }
    m_listBuildMessages.RemoveAll();
    m_listBuildWarnings.RemoveAll();
    m_aEconomicLines.RemoveAll();
    m_mapMaterials.DeleteAll();
    m_mapMatrixPrimals.DeleteAll();
    m_listRecipes.DeleteAll();

    if (!m_bRecursionPass && !LoadEconomicSummary())
        return FALSE;
    m_listBuildMessages.AddTail(LoadResourceString(IDS_SX_RECURSION_MESSAGES));
    m_listBuildMessages.AddTail("");
    if (!m_bRecursionPass && !LoadStreamQualities())
        return FALSE;
    if (!ReadTankTransferTable(m_nPeriodSlots))
        return FALSE;
    if (!m_bRecursionPass && !LoadSolutionFile())
        return FALSE;
    if (!ReadMpsBcdMatrix())
        return FALSE;
    if (!m_bRecursionPass && (!LoadInventories() || !LoadStreamDescriptions()))
        return FALSE;
    // This drops every material that is not a tank, so the positions, deficits and intervals below
    // deal with tanks only.
    MakeTankDisplayNames();
    LoadScreenPositions();
    if (!ReadPinvTable() || !ReadBlnCapTable() || !ReadTimeSliceTable())
        return FALSE;
    if (!m_bRecursionPass)
    {
        // A screen's units belong to the document's screens; its tanks to the screen.
        for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
            m_listScreens.GetNext(pos)->DeleteUnits();
        m_listScreens.DeleteAll();
        LoadScreenModel();
    }
    if (!ApplySequenceToUnits() || !ReadTimeOffTable() || !ReadOtherTable() || !ReadTransitionTimeTable() ||
        !ReadHolidaysTable() || !ReadCombineTable() || !ReadPreviousTankLevels())
        return FALSE;

    // Characters 4 to 6 of a material key are its code: a key "XXXXABC" leads to the columns
    // IDEFABC and IEXCABC. Both are read for the last period and valued at that period's
    // m_arrPCost. A deficit of 2 at a cost of 50 adds 100 and is shown as -100, while an excess
    // keeps its sign.
    double deficit = 0.0, excess = 0.0;
    for (auto& [key, m] : m_mapMaterials)
    {
        const CString code = key.Mid(4, 3);
        const double p = sched::At(m->m_arrPCost, m_nPeriods);
        deficit += GetPrimalValue("IDEF" + code, m_nPeriods) * p;
        excess += GetPrimalValue("IEXC" + code, m_nPeriods) * p;
    }
    m_aEconomicLines.Add(Formatted(IDS_SX_INVENTORY_DEFICITS, -deficit));
    m_aEconomicLines.Add(Formatted(IDS_SX_INVENTORY_EXCESSES, excess));

    // The intervals join end to end from time 0. Period lengths of 3 and 4 give 0 to 3 and 3 to 7.
    // Periods count from 1 but the interval array from 0, so period i is interval i - 1.
    for (auto& [key, m] : m_mapMaterials)
    {
        m->m_arrIntervals.DeleteAll();
        double t = 0.0;
        for (int i = 1; i <= m_nPeriods; ++i)
        {
            auto* iv = new CVRKIntervalObject;
            iv->m_dStart = t;
            iv->m_dEnd = t + m_aPeriodLengths[i];
            m->m_arrIntervals.Add(iv);
            t += m_aPeriodLengths[i];
        }
    }
    // Has to come before the sales are booked, because it rewrites the solution values in place to
    // amounts per flagged day, and the sales loop below reads them as such. The library path gets
    // the rewritten values too, through input.solutionColumns.
    SpreadNotDailySales();
    // Views refreshed at this point find nothing to display, so they do not draw a schedule that
    // is still being built. The Gantt mode is set at the end, when there is at least one screen.
    m_nDisplayMode = kDisplayNothing;
    if (m_bUpdateViews)
        UpdateAllViews(nullptr);
    m_bScheduleLoaded = true;
    GenerateScaleFactors();
    SetStatusBarTextFromResource(IDS_SX_GENERATING_BATCHES);
    BuildGanttBatches();
    AssignModeLabels();
    if (!ReadShutdownTable())
        return FALSE;
    SetStatusBarTextFromResource(IDS_SX_GENERATING_ARRIVALS);
    if (!ReadReceiveTable() || (m_nPeriods > 0 && !ReadShipTable()))
        return FALSE;

    if (!library)
    {
        SetStatusBarTextFromResource(IDS_SX_GENERATING_SALES);
        // Before the first rest period the sales that are not daily are booked day by day. Day k
        // covers the time from k - 1 to k, so a period from 3 to 7 has the days 4 to 7. Days with
        // a zero flag, or beyond the end of the flag array, get no sale. The amount is negative
        // because it leaves the material.
        for (int j = 1; j < m_nFirstRestPeriod; ++j)
            for (int k = static_cast<int>(m_aPeriodStarts[j]) + 1; k <= static_cast<int>(m_aPeriodEnds[j]); ++k)
            {
                if (k >= m_aDayFlags.GetSize() || m_aDayFlags[k] == 0)
                    continue;
                for (POSITION pos = m_listNotDailyRows.GetHeadPosition(); pos;)
                {
                    const CString sale = m_listNotDailyRows.GetNext(pos);
                    AddMaterialMovement(GetBalanceRowName(sale.Mid(4, 3)), sale, k - 1, k, -GetPrimalValue(sale, j));
                }
            }
        // From the first rest period on, no day flags are used: each sale is one movement over the
        // whole period, its daily value times the period length. A value of 10 over 7 days books
        // -70. The lower bound of 1 keeps index 0 out, as periods count from 1.
        for (int j = std::max(1, m_nFirstRestPeriod); j <= m_nPeriods; ++j)
            for (POSITION pos = m_listNotDailyRows.GetHeadPosition(); pos;)
            {
                const CString sale = m_listNotDailyRows.GetNext(pos);
                AddMaterialMovement(GetBalanceRowName(sale.Mid(4, 3)), sale, m_aPeriodStarts[j], m_aPeriodEnds[j],
                                    -(GetPrimalValue(sale, j) * m_aPeriodLengths[j]));
            }
        SetStatusBarTextFromResource(IDS_SX_GENERATING_TANK_FLOWS);
        // Must run before the static movements, which look up this list to decide which blend
        // columns are booked with a zero amount.
        CollectBlendedProducts();
        AddStaticMaterialMovements();
        SetStatusBarTextFromResource(IDS_SX_CALCULATING_LEVELS);
        ComputeMaterialLevels();
        ComputeMaterialLevels();
        for (int p = 1; p <= m_nPeriods; ++p)
            m_pScheduler->ComputeMaterialLimitViolations(*this, p);
        // Splitting and sequencing work on batches whose levels and limit violations have just
        // been computed. The levels are then taken again after sequencing and after the blending
        // simulation, so that the second violation check sees the final batches and not the ones
        // checked above.
        SplitBatchesBySize();
        SequenceBuiltBatches();
        ComputeMaterialLevels();
        SimulateBlending();
        ComputeMaterialLevels();
        for (int p = 1; p <= m_nPeriods; ++p)
            m_pScheduler->ComputeMaterialLimitViolations(*this, p);
    }
    else
    {
        // Fills the PERIODS and SEQUENCE tables, which reach the library through input.tables, so
        // it has to come before the call.
        if (!ReadTimeSliceLengths())
            return FALSE;
        m_listBuildMessages.AddTail(LoadResourceString(IDS_SX_TARGETS_MISSED));
        AppendMissedTargets();
        // The input holds pointers to the document's own members, not copies. They must stay alive
        // and in place until BuildSXBatches returns.
        SchedulingBatchInput input;
        input.tables = &m_sxTables;
        input.dayFlags = &m_aDayFlags;
        input.periodDays = &m_aPeriodLengths;
        input.periodStarts = &m_aPeriodStarts;
        input.periodEnds = &m_aPeriodEnds;
        input.periodNames = &m_aPeriodNames;
        input.compositePrimals = &m_mapMatrixPrimals;
        input.solutionColumns = &m_mapPrimals;
        input.solutionRows = &m_mapAuxPrimals;
        input.streamQualities = &m_aStreams;
        input.materials = &m_mapMaterials;
        input.volumeMaterials = &m_listVolumeBasisNames;
        input.messages = &m_listBuildMessages;
        const SchedulingBatchParameters parameters = MakeBatchParameters(nCaseIndex);
        // A nonzero result does not end this build. It raises the flag that stops the recursion,
        // and the archive is still loaded below.
        if (batchLibrary->BuildSXBatches(input, parameters) != 0)
            m_bStopRecursion = true;
        const CString path = JoinPath(m_settings.modelFolder, "QUOR-SX.shd");
        // Keeps one schedule per case, numbered from 1: case index 0 with the name "PLAN" gives
        // "PLAN-001.shd". The throw stands outside the try block below, so its handler does not
        // swallow it and the exception leaves BuildSchedule. It is thrown as a pointer, so whoever
        // catches it has to call Delete on it.
        if (s.m_SaveShdFilesDuringSXRecursionOn.GetValue() != 0 && nCaseIndex >= 0)
        {
            CString copy;
            copy.Format("%s-%03d.shd", s.m_ShdFile.GetValue().GetString(), nCaseIndex + 1);
            std::string error;
            if (!CopyFileAtomically(PathToUtf8(path), PathToUtf8(JoinPath(m_settings.modelFolder, copy)), error, false))
                throw new CScheduleCopyFailed;
        }
        // A schedule that cannot be opened or read brings up a warning, and the build goes on to
        // its closing steps and still returns TRUE.
        try
        {
            CFile file;
            CFileException error;
            if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &error))
                ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, path);
            else
            {
                // Declared after the file so that it is destroyed first: an archive must close
                // while its file is still open.
                CArchive ar(&file, CArchive::load);
                LoadScheduleArchive(ar);
            }
        }
        catch (CException* e)
        {
            e->Delete();
            ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, path);
        }
    }

    // The structure-generating build of the structure dialog: without the
    // scheduling library, which would leave it, the built-in build writes
    // the structure it laid out.
    if (!library && m_bRecursionPass && nCaseIndex < 0)
        WriteGeneratedStructure();

    SetStatusBarTextFromResource(IDS_SX_GENERATING_INFO);
    // On the library path this is the first time the levels are computed, as the archive has only
    // just been loaded. On the built-in path it repeats the last computation.
    ComputeMaterialLevels();
    AppendMissedTargets();
    if (!m_listScreens.IsEmpty())
    {
        m_listScreens.GetHead()->m_bActive = true;
        m_nDisplayMode = kDisplayGantt;
    }
    m_bSelectionShown = false;
    // Without a view update the result tables are not written either, so a silent pass leaves the
    // tables of an earlier build as they were.
    if (m_bUpdateViews)
    {
        WriteScheduleTables();
        UpdateAllViews(nullptr);
    }
    if (m_bDetailedEventLogging)
    {
        std::string text;
        for (int i = 0; i < m_aExcludedStaticBatches.GetSize(); ++i)
            text += std::string(m_aExcludedStaticBatches[i].GetString()) + "\n";
        WriteTraceFile("ExcludedStaticBatches", text);
    }
    return TRUE;
}

// The exhaustive search setting counts only when sequencing is on. With sequencing off the units
// are just put into their sorted list.
void CSchedDoc::SequenceBuiltBatches()
{
    const CModelSettingValues& s = schedframe::Settings();
    if (s.m_SequenceBatchesOn.GetValue() == 0)
        BuildSortedUnitList();
    else if (s.m_ExhaustiveCombinatorialSearchOn.GetValue() != 0)
        CombinatorialSequence();
    else
        SequenceBatches();
}

// Compares the closing level of the last period with its target and adds one message line per
// material that falls short. A target of 100 with a close of 97.5 is reported as missed by 2.500.
void CSchedDoc::AppendMissedTargets()
{
    for (auto& [key, m] : m_mapMaterials)
    {
        // A material with no minimum and a maximum of at most 0.01 has practically no room to hold
        // stock, so a missed target there would say nothing.
        if (m->m_dMin == 0.0 && m->m_dMax <= 0.01)
            continue;
        const double target = sched::At(m->m_arrTarget, m_nPeriods), close = sched::At(m->m_arrClose, m_nPeriods);
        // A target of -1 means that none is set. The margin of 0.001 keeps rounding out of the
        // list: 99.9995 against 100 is not reported.
        if (target == -1.0 || !(close < target - 0.001))
            continue;
        CString line;
        line.Format("        %-25s %s %9.3f", m->m_strDescription.GetString(),
                    LoadResourceString(IDS_SX_MISSED_BY).GetString(), target - close);
        m_listBuildMessages.AddTail(line);
    }
}

// Gathers the scalar values for the library call from three sources: the document's state after
// the readers, the model settings and the open model.
SchedulingBatchParameters CSchedDoc::MakeBatchParameters(int nCaseIndex) const
{
    const CModelSettingValues& s = schedframe::Settings();
    SchedulingBatchParameters p;
    p.nSolutionId = static_cast<int>(m_settings.solutionId);
    // With no model open the folder comes from the document's settings and the model name keeps
    // its default.
    if (const CQuorModelFile* model = AppSession().Model())
    {
        p.strModelName = model->m_strModelName;
        p.strModelDir = model->GetModelDirectory();
    }
    else
        p.strModelDir = m_settings.modelFolder;
    // The setting holds the name without its extension, which is also how the per-case copy in
    // BuildSchedule uses it.
    p.strShdFile = s.m_ShdFile.GetValue() + ".shd";
    p.nPeriods = m_nPeriods;
    p.nLastScheduledPeriod = m_nLastScheduledPeriod;
    p.nFirstRestPeriod = m_nFirstRestPeriod;
    p.nCaseIndex = nCaseIndex;
    p.nVolumeBasis = m_bVolumeBasis ? 1 : 0;
    p.dObjectiveValue = m_dObjectiveValue;
    p.dRelativeTankTolerance = m_dTankTolerance;
    p.dInfeasibilityTolerance = s.m_SXInfeasibilityTolerance.GetValue();
    p.bRecursionPass = m_bRecursionPass;
    p.bExecuteSearch = s.m_ExecuteSearchOn.GetValue() != 0;
    p.dtScheduleStart = m_dtStart;
    p.nRelax = s.m_SXRelax.GetValue();
    p.dFlowReductionFactor = s.m_SXFlowReductionFactor.GetValue();
    p.dEqualTime = s.m_SXEqualTime.GetValue();
    p.dEqualLevel = s.m_SXEqualLevel.GetValue();
    p.dEqualSlope = s.m_SXEqualSlope.GetValue();
    p.dEqualTotalInfeasibility = s.m_SXEqualTotalInfeasibility.GetValue();
    p.dTruncateToZero = s.m_SXTruncateToZero.GetValue();
    p.dReportActivePenalties = s.m_SXReportActivePenalties.GetValue();
    return p;
}

// ---- Preparation steps ----

void CSchedDoc::MakeTankDisplayNames()
{
    for (auto it = m_mapMaterials.begin(); it != m_mapMaterials.end();)
    {
        CVRKMaterialObject* m = it->second;
        if (!m->m_bIsTank)
        {
            // The map holds plain pointers, so the object is handed to a smart pointer that frees
            // it once its entry is erased. The erase returns the next entry, which is why the loop
            // advances by hand.
            const std::unique_ptr<CVRKMaterialObject> gone(m);
            it = m_mapMaterials.erase(it);
            continue;
        }
        // The stream is looked up by the three characters from position 4, while the label takes
        // the whole rest of the name. "XXXXABC" with the description "Naphtha" becomes
        // "ABC--Naphtha"; without a description the full name is shown.
        const CString code = m->m_strName.Mid(4, 3);
        const auto id = m_mapStreamIds.find(code);
        if (id != m_mapStreamIds.end() && !id->second->m_strDescription.IsEmpty())
            m->m_strDescription = m->m_strName.Mid(4) + "--" + id->second->m_strDescription;
        else
            m->m_strDescription = m->m_strName;
        ++it;
    }
}

// Takes each tank's stored position from the ini file, with "***" standing for a missing entry.
// Both coordinates must be stored; if one is missing, the other is ignored and the tank gets the
// next free place in the grid.
void CSchedDoc::LoadScreenPositions()
{
    CProfileFile ini;
    ini.Load(GetSchedIniPath());
    for (auto& [key, m] : m_mapMaterials)
    {
        const CString x = ini.GetString(key, "POS_X", "***", 11), y = ini.GetString(key, "POS_Y", "***", 11);
        if (x != "***" && y != "***")
        {
            m->m_nExtraA = atoi(x);
            m->m_nExtraB = atoi(y);
            continue;
        }
        m->m_nExtraA = m_nNextItemX;
        m->m_nExtraB = m_nNextItemY;
        // Only tanks without a stored position use up a place. Starting at x = 10, a row takes
        // twelve of them, from 10 to 670; the next would be at 730, so x returns to 10 and y grows
        // by 80.
        m_nNextItemX += 60;
        if (m_nNextItemX > 700)
        {
            m_nNextItemX = 10;
            m_nNextItemY += 80;
        }
    }
}

// Reads the counters kept in TankPrev.dat into one object per tank and period. The file is
// optional: if it does not exist or cannot be opened, the build carries on. It returns TRUE in
// every case.
BOOL CSchedDoc::ReadPreviousTankLevels()
{
    m_aTankRelaxCounts.DeleteAll();
    const CString path = JoinPath(m_settings.modelFolder, "TankPrev.dat");
    if (!std::filesystem::exists(PathToUtf8(path)))
        return TRUE;
    CString copy;
    copy.Format("%s-%03d.dat", "TankPrev", m_nCaseIndex + 1);
    std::string copyError;
    // The copy keeps the counters of each case under its own number. Its result is not looked at,
    // so a failed copy does not hold up the build.
    CopyFileAtomically(PathToUtf8(path), PathToUtf8(JoinPath(m_settings.modelFolder, copy)), copyError, false);
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return TRUE;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int n = m_nPeriods, r = m_aPinvRows.GetSize();
    int k = 0;
    std::vector<CTankRelaxCount*> counts;
    // The counter objects are made in the order of the material map, and the lookup below finds
    // them again by counting positions in it, so the map must not change in between.
    // m_aTankRelaxCounts owns the objects; the vector only refers to them.
    for (size_t q = 0; q < m_mapMaterials.size(); ++q)
    {
        auto* c = new CTankRelaxCount;
        c->m_nTank = k++;
        for (int i = 0; i < n; ++i)
        {
            auto* period = new CPeriodMinMaxCount;
            period->m_nPeriod = i;
            c->m_aPeriodCounts.Add(period);
        }
        m_aTankRelaxCounts.Add(c);
        counts.push_back(c);
    }
    // The counters are read from the start of the file as far as it goes; a
    // file shorter than its two blocks is named with the block, period and
    // PINV row where it ends, and the counters after that keep -1.
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(r);
    const size_t available = bytes.size() / 4;
    // With no periods or no PINV rows count is 0 and this test fails, so the divisions by count
    // and r are not reached. With 3 periods and 4 rows the file needs 24 counters. A file of 70
    // bytes holds 17, so it ends in the second block (17 / 12 = 1), at period index 1 (5 / 4) and
    // row 1 (17 % 4).
    if (available < 2 * count)
    {
        const size_t at = available;
        const int block = static_cast<int>(at / count);
        const int period = static_cast<int>((at % count) / static_cast<size_t>(r));
        const int row = static_cast<int>(at % static_cast<size_t>(r));
        CString line;
        line.Format("%s is damaged: it ends at byte %zu, in its %s counters at period index %d, PINV row %d (%s); "
                    "%zu of its %zu counters were read, the rest keep -1.",
                    path.GetString(), bytes.size(), block == 0 ? "first" : "second", period, row,
                    m_aPinvRows[row].GetString(), available, 2 * count);
        m_listBuildMessages.AddTail(line);
    }
    // The counters lie as 4-byte integers by block, then period, then PINV row: first all the
    // minimum counts, then all the maximum counts. A remainder of fewer than 4 bytes at the end is
    // not read.
    size_t offset = 0;
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < n; ++i)
            for (int p = 0; p < r; ++p)
            {
                if (offset + 4 > bytes.size())
                    return TRUE;
                std::int32_t value = 0;
                // The bytes are copied because the buffer need not be aligned for an integer. The
                // value is taken in the byte order of the machine.
                std::memcpy(&value, bytes.data() + offset, 4);
                offset += 4;
                int position = 0;
                // The row belongs to the first material whose key ends in the same three
                // characters. If none matches, the value is dropped, but the offset has already
                // moved on, so the later counters still go to their own rows.
                for (auto& [key, m] : m_mapMaterials)
                {
                    if (key.Right(3) == m_aPinvRows[p].Right(3) && key.GetLength() >= 3)
                    {
                        CPeriodMinMaxCount& c = *counts[static_cast<size_t>(position)]->m_aPeriodCounts[i];
                        (block == 0 ? c.m_nMinCount : c.m_nMaxCount) = value;
                        break;
                    }
                    ++position;
                }
            }
    return TRUE;
}

// Turns a daily average into an amount per flagged day without changing the period's total. A
// value of 10 over 7 days with 5 flagged days, each flagged 1, becomes 7 / 5 * 10 = 14, and 5
// sales of 14 make the same 70. The day window has to match the one in the sales loop of
// BuildSchedule.
void CSchedDoc::SpreadNotDailySales()
{
    for (int i = 1; i < m_nFirstRestPeriod; ++i)
    {
        int s = 0;
        for (int k = static_cast<int>(m_aPeriodStarts[i]) + 1; k <= static_cast<int>(m_aPeriodEnds[i]); ++k)
            s += k < m_aDayFlags.GetSize() ? m_aDayFlags[k] : 0;
        // A period without flagged days keeps its values, which also avoids a division by zero.
        if (s == 0)
            continue;
        for (POSITION pos = m_listNotDailyRows.GetHeadPosition(); pos;)
        {
            const auto it = m_mapPrimals.find(m_listNotDailyRows.GetNext(pos));
            if (it != m_mapPrimals.end() && i < it->second->m_arrActivity.GetSize())
                it->second->m_arrActivity[i] = m_aPeriodLengths[i] / s * it->second->m_arrActivity[i];
        }
    }
}

// Works in two passes. The first stores an amount for each scale of each mode entry and period in
// m_mapScales; the second stores in m_mapScales2 what share each amount has in its group. The
// second pass needs the first to be complete, since it sums over the whole map.
void CSchedDoc::GenerateScaleFactors()
{
    SetStatusBarText(LoadResourceString(IDS_SX_GENERATING_SCALES));
    sched::ForEachScreenUnit(m_listScreens,
                             [this](CVRKUnitObject& unit)
                             {
                                 for (int i = 1; i <= m_nPeriods; ++i)
                                     for (int j = 0; j <= unit.m_nLastModeEntry && j < unit.m_aModes.GetSize(); ++j)
                                     {
                                         const CVRKModeObject& mode = *unit.m_aModes[j];
                                         const double E = sched::At(mode.m_adThroughput, i);
                                         // Several entries of a unit can carry the same mode
                                         // number. T is their joint throughput in this period,
                                         // this entry included, so E / T is the entry's part of
                                         // the mode.
                                         double T = 0.0;
                                         for (int k = 0; k <= unit.m_nLastModeEntry && k < unit.m_aModes.GetSize(); ++k)
                                             if (unit.m_aModes[k]->m_nMode == mode.m_nMode)
                                                 T += sched::At(unit.m_aModes[k]->m_adThroughput, i);
                                         for (POSITION pos = mode.m_lstScales.GetHeadPosition(); pos;)
                                         {
                                             const CVRKScaleObject& S = *mode.m_lstScales.GetNext(pos);
                                             const double A = GetPrimalValue(S.GetTagSuffix(), i);
                                             if (A == 0.0 || E == 0.0)
                                                 continue;
                                             auto L = std::make_unique<CVRKScaleObject>();
                                             L->m_strTag = FormatScaleLine(unit, S, j, i);
                                             // The solution has one value for the whole mode, so a
                                             // negative factor takes the entry's part of it: 30 of
                                             // a throughput of 120 with a value of 40 gives 10. A
                                             // positive factor is split that way only if its tag
                                             // has '!' at position 7; otherwise it takes the full
                                             // value.
                                             if (S.m_dFactor < 0.0)
                                                 L->m_dFactor = T != 0.0 ? E / T * A : 0.0;
                                             else if (S.m_dFactor > 0.0)
                                                 L->m_dFactor =
                                                     S.m_strTag.GetLength() > 7 && S.m_strTag[7] == '!' && T != 0.0
                                                         ? E / T * A
                                                         : A;
                                             // The tag is copied first because L is moved in the
                                             // same call, and the order in which arguments are
                                             // evaluated is not fixed.
                                             const CString tag = L->m_strTag;
                                             m_mapScales.Put(tag, std::move(L));
                                         }
                                     }
                             });
    for (auto& [tag, R] : m_mapScales)
    {
        double own = 0.0, sum = 0.0;
        const CString& r = R->m_strTag;
        for (auto& [otherTag, Q] : m_mapScales)
        {
            const CString& q = Q->m_strTag;
            bool counts = false;
            // Both tags must be 27 characters long to reach the last position compared. For '+' at
            // position 16 the group is the tags with the same 11 characters from there. For '-' it
            // is those with the same first 15 characters and the same two at position 25. Any
            // other tag has no group and gets the share 0.
            if (r.GetLength() >= 27 && q.GetLength() >= 27)
            {
                if (r[16] == '+')
                    counts = q.Mid(16, 11) == r.Mid(16, 11);
                else if (r[16] == '-')
                    counts = q.Left(15) == r.Left(15) && q.Mid(25, 2) == r.Mid(25, 2);
            }
            if (!counts)
                continue;
            sum += Q->m_dFactor;
            // A tag matches its own group, so its amount is part of the sum: amounts of 10 and 30
            // in one group give the shares 0.25 and 0.75.
            if (Q == R)
                own += Q->m_dFactor;
        }
        auto share = std::make_unique<CVRKScaleObject>();
        share->m_strTag = r;
        share->m_dFactor = sum != 0.0 ? own / sum : 0.0;
        m_mapScales2.Put(r, std::move(share));
    }
}

// Lists each blended product code once, taking from every mode of a blending unit the first scale
// with a positive factor as its product.
void CSchedDoc::CollectBlendedProducts()
{
    m_listBlendedProducts.RemoveAll();
    sched::ForEachScreenUnit(m_listScreens,
                             [this](CVRKUnitObject& unit)
                             {
                                 if (!unit.IsBlendingUnit())
                                     return;
                                 for (int m = 0; m < unit.m_aModes.GetSize(); ++m)
                                     for (POSITION pos = unit.m_aModes[m]->m_lstScales.GetHeadPosition(); pos;)
                                     {
                                         const CVRKScaleObject& S = *unit.m_aModes[m]->m_lstScales.GetNext(pos);
                                         if (S.m_dFactor <= 0.0)
                                             continue;
                                         const CString code = S.m_strTag.Mid(4, 3);
                                         if (!m_listBlendedProducts.Find(code))
                                             m_listBlendedProducts.AddTail(code);
                                         // Leaves the scale list after the first positive factor
                                         // even if its code was already listed, so later positive
                                         // scales of the mode are not taken as products.
                                         break;
                                     }
                             });
}

// Books the remaining contents of each material as one even movement per period, after the sales
// and the other movements have been added, so that it can leave out what they already cover.
void CSchedDoc::AddStaticMaterialMovements()
{
    for (auto& [key, M] : m_mapMaterials)
    {
        // The names are copied out first so that no movement is added while m_mapContents is being
        // walked.
        std::vector<CString> names;
        for (POSITION pos = M->m_mapContents.GetStartPosition(); pos;)
        {
            CString name;
            CObject* object = nullptr;
            M->m_mapContents.GetNextAssoc(pos, name, object);
            names.push_back(static_cast<CVRKContentObject*>(object)->m_strName);
        }
        for (const CString& c : names)
        {
            // A content that already appears in the first interval has been booked by an earlier
            // step, and adding it again would count it twice. Only the first period is looked at.
            bool booked = false;
            if (M->m_arrIntervals.GetSize() > 0)
                for (int k = 0; k < M->m_arrIntervals[0]->m_arrMembers.GetSize() && !booked; ++k)
                    booked = M->m_arrIntervals[0]->m_arrMembers[k]->m_strName == c;
            if (booked)
                continue;
            for (int j = 1; j <= m_nPeriods; ++j)
            {
                // The coefficient's sign is turned, so a negative one brings material in: a value
                // of 5 with a coefficient of -1 over 7 days gives +35, and with +1 it gives -35.
                double amount =
                    GetPrimalValue(c, j) * GetCompositePrimalValue(c, M->m_strName, j) * -1.0 * m_aPeriodLengths[j];
                // The movement of a blend column of a collected product is still added, but with
                // no volume.
                if (m_listBlendedProducts.Find(c.Mid(4, 3)) && c.Left(1) == "B")
                    amount = 0.0;
                AddMaterialMovement(key, c, m_aPeriodStarts[j], m_aPeriodEnds[j], amount);
            }
        }
    }
}

// Fills PERIODS from the document's settings and SEQUENCE from the TimeSlice data. The names
// decide the number of period rows; a missing text becomes an empty string and a missing length 0.
BOOL CSchedDoc::ReadTimeSliceLengths()
{
    for (size_t i = 0; i < m_settings.periodNames.size(); ++i)
    {
        const int row = static_cast<int>(i);
        schedframe::AddText(m_sxTables.m_PERIODS, row, "ROWNAMES", m_settings.periodNames[i]);
        schedframe::AddText(m_sxTables.m_PERIODS, row, "TEXT",
                            i < m_settings.periodTexts.size() ? m_settings.periodTexts[i] : CString());
        schedframe::AddNumber(m_sxTables.m_PERIODS, row, "LEN",
                              i < m_settings.periodLengths.size() ? m_settings.periodLengths[i] : 0.0);
    }
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SEQUENCE");
    const auto table = schedframe::ReadTable("SEQUENCE", "*", "*", "TimeSlice");
    // Any status other than Read ends the build, as the library path cannot go on without this
    // table.
    if (schedframe::Check(*table, "SEQUENCE", true) != schedframe::Status::Read)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            // An empty cell gets no entry at all, so it stays distinct from a stored zero or an
            // empty text.
            if (table->IsNull(r, c))
                continue;
            const CString name = table->GetColumnNameText(c);
            if (table->dataColumns.At(c)->IsTextType())
            {
                CString text;
                table->GetText(text, r, c);
                schedframe::AddText(m_sxTables.m_SEQUENCE, r, name, text);
            }
            else
                schedframe::AddNumber(m_sxTables.m_SEQUENCE, r, name, table->GetDouble(r, c));
        }
    return TRUE;
}
