/*
 * Starts a model run on the shared application object and answers whether a run may be started or
 * stopped. StartModelExecution checks the open model and its input database, resets the run state
 * kept in theApp, passes the request on by model type and records the outcome. The two Can
 * functions read the same object without changing it.
 */
#include "engine/run/RunCommands.h"

#include "app/core/QUOR32App.h"
#include "engine/TableReadCache.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/MessageBoxes.h"

CString InputDatabaseFailedText()
{
    return LoadResourceString(2646);
}

BOOL StartModelExecution(const CRunRequest& request, CRunReport& report)
{
    report = CRunReport();
    CQUOR32App& app = theApp;
    if (!app.m_model)
    {
        report.failure = "No model is open.";
        return FALSE;
    }
    const CDatabaseConnectionInfo& input = app.m_model->m_dbConnection;
    if (input.IsModelDatabase() && !input.m_bConnectionUsable)
    {
        report.failure = InputDatabaseFailedText();
        ShowWarning(report.failure);
        return FALSE;
    }

    // Run state is reset only after the checks above, so a refused start leaves it as it was.
    app.m_dBestObjective = 1e30;
    app.m_dBestObjective2 = 1e30;
    app.m_bRunFailed = false;
    app.m_bPenaltyRerun = false;
    // With this setting on, a finished generation carries over to the next run, unless the reload
    // request below clears it.
    if (app.m_model->m_settings.m_UseVenkMGOn.GetValue() == 0)
        app.m_bGenerationDone = false;
    if (app.m_bReloadMatrixGenerator)
    {
        // A setting that changes how tables load was turned on: the run reads
        // every table afresh and generates the matrix again.
        CTableReadCache::Get().Clear();
        app.m_bGenerationDone = false;
        app.m_bMatrixGeneratorModelLoaded = false;
        // The request is used up here, so the next run keeps the table cache unless the flag is
        // set again.
        app.m_bReloadMatrixGenerator = false;
    }
    app.m_nEngineStopCode = 1;

    BOOL done = FALSE;
    const int type = app.m_model->m_settings.m_ModelType.GetValue();
    if (type == MODELTYPE_STANDARD)
        done = RunStandardModel(request, report);
    else if (type == MODELTYPE_PERIODIC)
        done = RunPeriodicModel(request, report);
    else
    {
        static const char* const kTypeNames[] = {"Standard", "Periodic", "Global", "Global periodic"};
        report.failure.Format("%s model runs are not in this build yet; nothing was run.",
                              IsKnownModelType(type) ? kTypeNames[type] : "This type of");
    }
    app.m_bRunFailed = !done;
    // Set after a failed run too; the early returns above leave this flag and m_bRunFailed
    // untouched.
    app.m_bStartCommandDone = true;
    return done;
}

BOOL CanStartExecution()
{
    const CQUOR32App& app = theApp;
    if (!app.m_model || GetProgramOptions().Model.IsEmpty() || !app.m_bIdle)
        return FALSE;
    const int type = app.m_model->m_settings.m_ModelType.GetValue();
    return IsKnownModelType(type) ? TRUE : FALSE;
}

BOOL CanStopExecution()
{
    return theApp.m_bIdle ? FALSE : TRUE;
}
