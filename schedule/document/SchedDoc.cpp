/*
 * Takes a snapshot of the model settings, builds a schedule document from it and derives the
 * period calendar the rest of the document indexes by. Both constructors fill m_settings first and
 * then share Construct, which copies values out of it and enters the document in the list of open
 * schedules; the destructor takes it out again. OnNewDocument then reads the flowsheet size from
 * SCHED.INI and runs InitPeriodCounts before ComputePeriodStartsAndEnds, since the second sums the
 * lengths the first has stored. Calendar arrays are 1-based by period, with slot 0 kept apart.
 */
#include "schedule/document/SchedDoc.h"

#include "appcore/AppSession.h"
#include "appcore/SchedulePasses.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "util/ModelFolderFiles.h"

#include "platform/os/Path.h"
#include "platform/os/ProfileFile.h"

#include <cstring>

// Without an open model only modelFolder is filled and the other members keep their defaults, so
// the period lists stay empty and the document gets a calendar of zero periods.
CSchedSettings CSchedSettings::FromCurrentModel()
{
    CSchedSettings s;
    s.modelFolder = GetCurrentModelDirectory();
    IAppSession& session = AppSession();
    const CQuorModelFile* model = session.Model();
    if (!model)
        return s;
    const CModelSettingValues& v = model->m_settings;
    s.bRelaxJandLVariables = v.m_RelaxJandLVariablesOn.GetValue() != 0;
    s.bCombineSplitBatches = v.m_CombineSplitBatchesOn.GetValue() != 0;
    s.bDetailedEventLogging = v.m_DetailedSxEventLoggingOn.GetValue() != 0;
    s.bVolumeBasis = v.m_VOLBASIS.GetValue() != 0;
    s.dStaticTankToleranceHours = v.m_StaticTankToleranceHours.GetValue();
    s.dTankTolerance = v.m_TankToleranceOn.GetValue();
    s.dtCommonStart = v.m_CommonStartDate.GetValue();
    s.nRestPeriods = v.m_RestPeriods.GetValue();
    s.nScheduledRestPeriods = v.m_ScheduledRestPeriods.GetValue();
    s.dPeriodTime = v.m_PERIODTIME.GetValue();
    s.bUseQlav = v.m_UseQlavOn.GetValue() != 0;
    s.bUseQuorSxDll = v.m_UseQuorSxDllOn.GetValue() != 0;
    s.dStaticTankToleranceQuantity = v.m_StaticTankToleranceQuantity.GetValue();
    s.dTransitionTimeToleranceHours = v.m_TransitionTimeToleranceHours.GetValue();
    s.dStaticTimeStoppingTolerance = v.m_StaticTimeStoppingTolerance.GetValue();
    s.nSXMipMethod = v.m_SXMipMethod.GetValue();
    s.resultsDatabase = session.ResultsDatabasePath(CString());
    s.solutionId = session.SolutionId();
    // Depends on bVolumeBasis having been read above.
    s.strUnitText = s.bVolumeBasis ? v.m_VOL.GetValue() : v.m_WGT.GetValue();
    if (const CQuorPeriodList* made = session.PeriodsIfMade())
    {
        const CQuorPeriodList& periods = *made;
        // Bounded by both the stated count and the array size. The three lists grow together, so
        // one index means the same period in each.
        for (int i = 0; i < periods.m_nPeriodCount && i < periods.m_periods.GetSize(); ++i)
        {
            s.periodNames.push_back(periods.m_periods[i]->name);
            s.periodTexts.push_back(periods.m_periods[i]->text);
            s.periodLengths.push_back(periods.m_periods[i]->length);
        }
    }
    return s;
}

CSchedDoc::CSchedDoc() : m_settings(CSchedSettings::FromCurrentModel())
{
    Construct();
}

CSchedDoc::CSchedDoc(const CSchedSettings& settings) : m_settings(settings)
{
    Construct();
}

void CSchedDoc::Construct()
{
    m_pScheduler = std::make_unique<CSchedScheduler>();
    m_bRelaxJandLVariables = m_settings.bRelaxJandLVariables;
    m_bCombineSplitBatches = m_settings.bCombineSplitBatches;
    m_bDetailedEventLogging = m_settings.bDetailedEventLogging;
    m_bVolumeBasis = m_settings.bVolumeBasis;
    // The setting is in hours, the member in days: 1 hour becomes about 0.0417.
    m_dStaticTankTolerance = m_settings.dStaticTankToleranceHours / 24.0;
    m_aColors = {RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(0, 192, 0), RGB(255, 255, 0),
                 RGB(255, 0, 255), RGB(0, 255, 255), RGB(64, 64, 64)};
    m_dtStart = m_settings.dtCommonStart;
    SetTitle("QUOR-SX");
    AddScheduleCommands();
    AddOpenScheduleDocument(this);
}

CSchedDoc::~CSchedDoc()
{
    // Leaves the open list before the data goes, so nobody finds a half-emptied document through
    // that list.
    RemoveOpenScheduleDocument(this);
    ResetScheduleData(true);
}

BOOL CSchedDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_dTankTolerance = m_settings.dTankTolerance;
    CProfileFile ini;
    ini.Load(GetSchedIniPath());
    m_nFlowsheetSizeX = atoi(ini.GetString("FLOWSHEET", "size_x", "30", 133));
    m_nFlowsheetSizeY = atoi(ini.GetString("FLOWSHEET", "size_y", "50", 133));
    InitPeriodCounts();
    ComputePeriodStartsAndEnds();
    m_bPrinting = m_bScheduleLoaded = m_bSelectionShown = m_bMipSolution = false;
    m_nReturnMode = m_nDisplayMode = 0;
    m_dFlowsheetTime = 0.0;
    m_bTrackSelection = true;
    SetPathName("QUOR-SX", FALSE);
    return TRUE;
}

// Rest periods are the last ones of the calendar. With 10 periods, 3 rest periods and 1 of them
// scheduled, the first rest period is 10 - 3 + 1 = 8 and the last scheduled one is 10 + 1 - 3 = 8.
BOOL CSchedDoc::InitPeriodCounts()
{
    const int n = static_cast<int>(m_settings.periodLengths.size());
    m_nPeriods = n;
    m_nPeriodSlots = n + 1;
    m_nRestPeriods = m_settings.nRestPeriods;
    m_nFirstRestPeriod = n - m_settings.nRestPeriods + 1;
    m_nLastScheduledPeriod = n + m_settings.nScheduledRestPeriods - m_settings.nRestPeriods;
    m_aPeriodNames.RemoveAll();
    // Names are stored from index 0, unlike the lengths: period i has its name at i - 1.
    for (const CString& name : m_settings.periodNames)
        m_aPeriodNames.Add(name);
    m_aPeriodLengths.SetSize(n + 1);
    m_aPeriodValues.SetSize(n + 1);
    double total = 0.0;
    for (int i = 1; i <= n; ++i)
    {
        m_aPeriodLengths[i] = m_settings.periodLengths[static_cast<size_t>(i - 1)] * m_settings.dPeriodTime;
        total += m_aPeriodLengths[i];
    }
    // Slot 0 holds the horizon: lengths 7 and 14 with a period time of 1 give 21, 7, 14.
    m_aPeriodLengths[0] = total;
    return TRUE;
}

// Periods follow each other without gaps: lengths 7 and 14 give starts 0 and 7, ends 7 and 21.
// Slot 0 stays 0 in both arrays; the horizon is found only in m_aPeriodLengths[0].
void CSchedDoc::ComputePeriodStartsAndEnds()
{
    // A model without periods keeps the single slot of the horizon.
    m_aPeriodStarts.RemoveAll();
    m_aPeriodEnds.RemoveAll();
    m_aPeriodStarts.SetSize(m_nPeriodSlots);
    m_aPeriodEnds.SetSize(m_nPeriodSlots);
    for (int i = 0; i < m_nPeriodSlots; ++i)
        m_aPeriodStarts[i] = m_aPeriodEnds[i] = 0.0;
    if (m_nPeriods < 1)
        return;
    m_aPeriodStarts[1] = 0.0;
    m_aPeriodEnds[1] = m_aPeriodLengths[1];
    for (int i = 2; i <= m_nPeriods; ++i)
    {
        m_aPeriodStarts[i] = m_aPeriodStarts[i - 1] + m_aPeriodLengths[i - 1];
        m_aPeriodEnds[i] = m_aPeriodEnds[i - 1] + m_aPeriodLengths[i];
    }
}

BOOL CSchedDoc::CanCloseFrame(IView* pClosingView)
{
    // The frame of a schedule a run holds for review stays; closing it ends
    // the run's review instead.
    if (m_bRefuseClose)
    {
        PostScheduleReviewFinished();
        return FALSE;
    }
    return CDocument::CanCloseFrame(pClosingView);
}

// From "ABCDEF", column 3 and count 2 give "CD". A null source, a column below 1 or one past the
// end gives an empty text, and a short source a shorter one, without padding.
void CSchedDoc::CopyField(const char* pszSource, int nStart, int nCount, char* pszBuffer)
{
    int n = 0;
    const int length = pszSource ? static_cast<int>(std::strlen(pszSource)) : 0;
    for (int i = nStart - 1; n < nCount && i >= 0 && i < length; ++i)
        pszBuffer[n++] = pszSource[i];
    pszBuffer[n] = '\0';
}

CVRKMaterialObject* CSchedDoc::FindMaterial(const CString& name) const
{
    // Uses find because a lookup must not add an entry for an unknown name. The map keeps
    // ownership of the object returned.
    const auto it = m_mapMaterials.find(name);
    return it == m_mapMaterials.end() ? nullptr : it->second;
}

// Built from the folder copied into m_settings, so the path stays with this document's model even
// if another becomes current.
CString CSchedDoc::GetSchedIniPath() const
{
    return JoinPath(m_settings.modelFolder, "SCHED.INI");
}

CString CSchedDoc::GetHistoryPath() const
{
    return JoinPath(m_settings.modelFolder, "HISTORY.HST");
}
