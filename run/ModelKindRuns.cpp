// What a model's type adds to the run (a periodic model's run files, a
// global model's plants and split), and the runs of each model type on the
// one run skeleton.
#include "run/StandardRunSteps.h"

#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"
#include "run/RunAppAdapter.h"
#include "run/RunFolderGuard.h"
#include "run/StandardEngineCalls.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"

#include <algorithm>

namespace standardrun
{

ModelKind::ModelKind(RunCommon& run, RunControl& control)
    : m_run(run), m_control(control), m_periodic(run.model.m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC),
      m_schedules(m_periodic && IsPeriodicScheduleModel(run.model)),
      m_global(IsGlobalModelType(run.model.m_settings.m_ModelType.GetValue()))
{
}

void ModelKind::RemovePeriodicRunFiles()
{
    if (!m_periodic)
        return;
    m_run.services.session.SetInteractiveSchedule(false);
    m_run.services.schedule.SetReviewMode(false);
    m_run.services.session.SetMipActivated(false);
    m_run.services.session.ResetUnchangedMipPasses();
    m_run.folder.Remove("Target_Out.Txt");
    if (m_run.model.m_settings.m_GenerateOn != 0)
        m_run.folder.Remove("SxUpdates.Txt");
}

std::vector<std::pair<CString, CString>> ModelKind::Plants() const
{
    std::vector<std::pair<CString, CString>> plants;
    const CLocalModelLists* locals = m_run.services.session.LocalModels();
    if (!m_global || locals == nullptr)
        return plants;
    const CLocalModelLists& lists = *locals;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
            plants.emplace_back(local->m_strModelName, local->GetModelDirectory());
    return plants;
}

bool ModelKind::SplitCase() const
{
    m_control.Step("listing");
    const EngineCallResult r = runengine::Report(m_run.name, "NUL", "SPLIT");
    if (r.result == 1 && !r.aborted)
        return false;
    if (r.aborted || r.result != 0)
        m_control.CheckEngine(r, runengine::EntryName("RW1").c_str());
    return true;
}

} // namespace standardrun

const char* RunStatusWord(int statusCode)
{
    switch (statusCode)
    {
    case RUNSTATUS_OPTIMAL: return "Optimal";
    case RUNSTATUS_MAX_PASSES: return "MAXPASS EXCEEDED";
    case RUNSTATUS_MAX_IPASSES: return "MAXIPASS EXCEEDED";
    case RUNSTATUS_UNBOUNDED: return "Unbounded";
    case RUNSTATUS_INFEASIBLE: return "Infeasible";
    case RUNSTATUS_NOT_RECURSED: return "Not recursed";
    case RUNSTATUS_USER_STOP: return "Stopped by the user";
    case RUNSTATUS_ERROR: return "Error";
    default: return "Unknown";
    }
}

int CRunReport::FailedCases() const
{
    return static_cast<int>(
        std::count_if(cases.begin(), cases.end(), [](const CRunCaseOutcome& c) { return c.Failed(); }));
}

namespace
{

// The run of a model of the type given, on the one run skeleton: the
// periodic run takes the periodic edition's entries.
BOOL RunModelOfType(const CRunRequest& request, CRunReport& report, int type)
{
    report = CRunReport();
    // The run's own services and the application session, over the
    // application object, for the run's steps.
    CQUOR32App& app = theApp;
    CAppSessionAdapter session(app);
    if (!session.Model())
    {
        report.failure = "No model is open";
        return FALSE;
    }
    CQuorModelFile& model = *session.Model();
    if (model.m_settings.m_ModelType != type)
    {
        report.failure.Format("The model is not a %s model", ModelTypeText(type));
        return FALSE;
    }
    // Held until the run has ended, whichever way it ends.
    CRunFolderGuard guard;
    if (!guard.Acquire(model, report.failure))
        return FALSE;
    const runengine::RunEditionScope edition(type == MODELTYPE_PERIODIC          ? EngineEdition::Periodic
                                             : type == MODELTYPE_GLOBAL          ? EngineEdition::Global
                                             : type == MODELTYPE_GLOBAL_PERIODIC ? EngineEdition::GlobalPeriodic
                                                                                 : EngineEdition::Standard);
    // The reporting component is not on this platform: the listings are the
    // run's reports, in the window as on the console, written as when the
    // LST_REPORT switch is set. The model's own setting is back after the run.
    CSettingInt& listingReports = model.m_settings.m_UseLstReportsOn;
    const int ownListingReports = listingReports.GetValue();
    listingReports.SetValue(1);
    // The matrix generator serves the nonlinear solve alone (a run is handed
    // to it only with UseQlavOn on): without that solve the run is the LP
    // road's, whose files are written and read back as that road's. The
    // model's own setting is back after the run.
    CSettingInt& generator = model.m_settings.m_UseVenkMGOn;
    const int ownGenerator = generator.GetValue();
    if (model.m_settings.m_UseQlavOn.GetValue() == 0)
        generator.SetValue(0);
    BOOL done = FALSE;
    {
        CRunAppAdapter appState(app);
        standardrun::RunAppServices services{appState, appState, appState, session};
        standardrun::SavedRunSettings saved(model.m_settings);
        standardrun::StandardRun run(request, report, model, saved, services);
        done = run.Run();
    }
    listingReports.SetValue(ownListingReports);
    generator.SetValue(ownGenerator);
    return done;
}

} // namespace

BOOL RunStandardModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_STANDARD);
}

int RunPeriodicModel(const CRunRequest& request, CRunReport& report)
{
    const BOOL done = RunModelOfType(request, report, MODELTYPE_PERIODIC);
    return report.passReportFailed ? 2 : done;
}

BOOL RunGlobalModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_GLOBAL);
}

BOOL RunGlobalPeriodicModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_GLOBAL_PERIODIC);
}
