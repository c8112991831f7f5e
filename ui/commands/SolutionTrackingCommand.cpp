/*
 * Checks in turn that a model is open, that its tracking tables are switched on and that its
 * output can be used, and answers the first failed check with a warning. When the checks pass it
 * reports that the component is not available, so every path ends in a message.
 */
#include "ui/commands/SolutionTrackingCommand.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

BOOL SolutionTrackingCommand()
{
    ISessionModels& models = AppSession();
    CQuorModelFile* model = models.Model();
    if (!model)
    {
        ShowWarning("Solution Tracking: no model is open.");
        return FALSE;
    }
    CModelSettingValues& s = model->m_settings;
    if (s.m_SolutionTrackingDatabaseTables.GetValue() == 0)
        return ShowWarningId(IDS_TRACKING_TABLES_OFF);
    if (s.IsSqlServerOutput())
        return ShowWarningId(IDS_SERVER_NOT_SUPPORTED);
    // The file is looked for only with Access output.
    if (s.IsAccessOutput() && !PathExists(models.ResultsDatabasePath(model->m_strModelName)))
        return ShowWarningId(IDS_RESULTS_MISSING);
    // The component would be created here and shown in a window of its own.
    ReportNotAvailable("The solution tracking component", "showing the solution tracking");
    return ShowWarningId(IDS_TRACKING_NOT_LAUNCHED);
}
