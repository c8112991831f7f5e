#include "run/RunCommands.h"

#include "appcore/ModelDatabase.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "host/TableReadCache.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/ProfileLog.h"

#include <cstdlib>
#include <string>

CString InputDatabaseFailedText()
{
    return LoadResourceString(2646);
}

namespace
{

// Every plant of a global model is of the type its edition joins: standard
// plants in a global model (message 645), periodic ones in a global
// periodic model (646). The report names the first that is not.
bool LocalModelsOfType(int type, CRunReport& report)
{
    const CLocalModelLists* lists = AppSession().LocalModels();
    if (!lists)
        return true;
    const auto& files = lists->m_localModelFiles;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
    {
        const CQuorModelFile* local = files.GetAt(i);
        if (local == nullptr || local->m_settings.m_ModelType.GetValue() == type)
            continue;
        CString text = LoadResourceString(type == MODELTYPE_STANDARD ? 645 : 646);
        text.Replace("%1", local->m_strModelName);
        ShowWarning(text);
        report.failure = text;
        return false;
    }
    return true;
}

} // namespace

BOOL StartModelExecution(const CRunRequest& request, CRunReport& report)
{
    report = CRunReport();
    IAppSession& session = AppSession();
    if (!session.Model())
    {
        report.failure = "No model is open.";
        return FALSE;
    }
    CQuorModelFile& model = *session.Model();
    // The solver library asks for the working folder as it reads and writes
    // its files: a run started from a folder since removed works from its
    // model folder instead.
    if (!WorkingFolderExists() && !SetCurrentDirectory(model.GetModelDirectory()))
    {
        report.failure = "The working folder no longer exists, and the model folder " + model.GetModelDirectory() +
                         " cannot be made the working folder: nothing was run.";
        ShowWarning(report.failure);
        return FALSE;
    }
    const CDatabaseConnectionInfo& input = model.m_dbConnection;
    if (input.IsModelDatabase() && !input.m_bConnectionUsable)
    {
        report.failure = InputDatabaseFailedText();
        ShowWarning(report.failure);
        return FALSE;
    }

    session.ResetBestObjectives();
    session.SetRunFailed(false);
    session.SetPenaltyRerun(false);
    if (model.m_settings.m_UseVenkMGOn.GetValue() == 0)
        session.SetGenerationDone(false);
    if (session.ReloadMatrixGenerator())
    {
        // A setting that changes how tables load was turned on: the run reads
        // every table afresh and generates the matrix again.
        CTableReadCache::Get().Clear();
        session.SetGenerationDone(false);
        session.SetMatrixGeneratorModelLoaded(false);
        session.SetReloadMatrixGenerator(false);
    }
    session.SetEngineStopCode(1);

    // The run's profile log "QuorProfile.csv" in the model folder, made anew
    // and kept only when QUOR_PROFILE is "EXECUTION"; a log another activity
    // holds open stays as it is.
    CProfileLog profile;
    {
        const CString path = JoinPath(model.GetModelDirectory(), "QuorProfile.csv");
        const char* profiled = std::getenv("QUOR_PROFILE");
        if (CProfileLog::GetActive() == nullptr)
        {
            RemovePath(path);
            if (profiled != nullptr && std::string(profiled) == "EXECUTION")
                profile.Open(PathFromUtf8(PathToUtf8(path)), 1); // the log opens a file-system path
        }
    }

    // A model kept in a database is read from it once in the run: the tables
    // as they stand when the run first asks for them.
    struct KeptTableReads
    {
        KeptTableReads() { Services::Get().modelDb().KeepTableReadsForRun(TRUE); }
        ~KeptTableReads() { Services::Get().modelDb().KeepTableReadsForRun(FALSE); }
    } keptReads;
    BOOL done = FALSE;
    const int type = model.m_settings.m_ModelType.GetValue();
    if (type == MODELTYPE_STANDARD)
        done = RunStandardModel(request, report);
    else if (type == MODELTYPE_PERIODIC)
        done = RunPeriodicModel(request, report);
    else if (IsGlobalModelType(type))
    {
        if (!LocalModelsOfType(type == MODELTYPE_GLOBAL ? MODELTYPE_STANDARD : MODELTYPE_PERIODIC, report))
        {
            session.SetRunFailed(true);
            return FALSE;
        }
        done = type == MODELTYPE_GLOBAL ? RunGlobalModel(request, report) : RunGlobalPeriodicModel(request, report);
    }
    else
    {
        report.failure.Format("The model's Model Type is %d, and no such model type exists (0 Standard, 1 Periodic, "
                              "2 Global, 3 Global Periodic); nothing was run.",
                              type);
    }
    // A periodic run whose scheduling pass report failed answers 2: it did not go through.
    session.SetRunFailed(done != TRUE);
    session.SetStartCommandDone(true);
    return done;
}

bool RunMatrixGenerationOnly()
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return false;
    CModelSettingValues& s = model->m_settings;
    // Generation on, solving off, for the call alone.
    class ForcedSettings
    {
    public:
        explicit ForcedSettings(CModelSettingValues& settings)
            : m_settings(settings), m_generate(settings.m_GenerateOn.GetValue()), m_solve(settings.m_SolveOn.GetValue())
        {
            settings.m_GenerateOn.SetValue(1);
            settings.m_SolveOn.SetValue(0);
        }
        ~ForcedSettings()
        {
            m_settings.m_GenerateOn.SetValue(m_generate);
            m_settings.m_SolveOn.SetValue(m_solve);
        }
        ForcedSettings(const ForcedSettings&) = delete;
        ForcedSettings& operator=(const ForcedSettings&) = delete;

    private:
        CModelSettingValues& m_settings;
        int m_generate, m_solve;
    } forced(s);
    const int type = s.m_ModelType.GetValue();
    CRunReport report;
    if (IsGlobalModelType(type) &&
        !LocalModelsOfType(type == MODELTYPE_GLOBAL ? MODELTYPE_STANDARD : MODELTYPE_PERIODIC, report))
        return false;
    if (s.m_UseQlavOn.GetValue() != 0 && s.m_UseVenkMGOn.GetValue() != 0)
    {
        // The nonlinear generator loads the tables itself; its result is not
        // this call's.
        WriteNonDefaultSettingsBeforeRun(*model);
        NonlinearRuns().RunWithTableLoad(*model);
        return true;
    }
    CRunRequest request;
    request.runCases = false;
    request.generateOnly = true;
    BOOL done = FALSE;
    if (type == MODELTYPE_STANDARD)
        done = RunStandardModel(request, report);
    else if (type == MODELTYPE_PERIODIC)
        done = RunPeriodicModel(request, report) == 1;
    else if (type == MODELTYPE_GLOBAL)
        done = RunGlobalModel(request, report);
    else if (type == MODELTYPE_GLOBAL_PERIODIC)
        done = RunGlobalPeriodicModel(request, report);
    return done == TRUE;
}

BOOL CanStartExecution()
{
    const IAppSession& session = AppSession();
    if (!session.Model() || GetProgramOptions().Model.IsEmpty() || !session.Idle())
        return FALSE;
    const int type = session.Model()->m_settings.m_ModelType.GetValue();
    return IsKnownModelType(type) ? TRUE : FALSE;
}

BOOL CanStopExecution()
{
    return AppSession().Idle() ? FALSE : TRUE;
}
