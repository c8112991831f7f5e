/*
 * Opens the settings sheet that belongs to a page label and works out afterwards whether the trees
 * are out of date. RunSettingsPage takes a snapshot of the watched values, runs the installed
 * sheet on the model and compares a second snapshot with the first. It does not use the sheet's
 * own result, so what counts is what really changed in the model. The sheets come from one shared
 * set of runners that has to be filled before they are needed; an empty runner leads to a "not
 * available" report.
 */
#include "ui/tree/SettingsCommands.h"

#include "appcore/FrameNotifications.h"
#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "tables/DatabaseConnectionInfo.h"
#include "ui/tree/TreeKinds.h"
#include "util/MessageBoxes.h"

namespace
{
// What a sheet may change that the trees show.
struct Watched
{
    // A value added here has an effect only when RunSettingsPage also compares it between its two
    // snapshots.
    int useQlav = 0;
    int useVenkMg = 0;
    CDatabaseConnectionInfo connection;
    int venkSolver = 0;
    int shortcutDistillation = 0;
    int disableSolveOnLoadErrors = 0;
    int markDuplicatesAsLoadErrors = 0;

    // Reads the values at this moment, so one object built before the sheet and one built after it
    // can be compared.
    explicit Watched(const CQuorModelFile& model)
    {
        const CModelSettingValues& s = model.m_settings;
        useQlav = s.m_UseQlavOn.GetValue();
        useVenkMg = s.m_UseVenkMGOn.GetValue();
        connection = model.m_dbConnection;
        venkSolver = s.m_VENK_Solver.GetValue();
        shortcutDistillation = s.m_VENK_ShortcutDistlOn.GetValue();
        disableSolveOnLoadErrors = s.m_AO_DisableSolveIfTableLoadHasErrors.GetValue();
        markDuplicatesAsLoadErrors = s.m_AO_MarkDuplicateRowsColsAsTableLoadErrors.GetValue();
    }
};

bool SameConnection(const CDatabaseConnectionInfo& a, const CDatabaseConnectionInfo& b)
{
    // The credentials are compared on top of IsSameConnection, so a new user name or password on
    // the same database also counts as a change.
    return a.IsSameConnection(b) && a.m_strUserName == b.m_strUserName && a.m_strPassword == b.m_strPassword &&
           a.m_bTrustedConnection == b.m_bTrustedConnection;
}

// In the run log, and shown unless the user interface is suppressed.
void SayNotAvailable(const char* service, const char* operation)
{
    // The report is made in either case; the suppressed interface holds back only the message box.
    ReportNotAvailable(service, operation);
    if (!AppSession().UserInterfaceSuppressed())
        ShowWarning(FormatNotAvailable(service, operation));
}

BOOL Run(const std::function<BOOL(CQuorModelFile&)>& sheet, CQuorModelFile& model, const char* name)
{
    // An empty std::function would throw when called, so it is tested first.
    if (!sheet)
    {
        SayNotAvailable(name, "Model Settings");
        return FALSE;
    }
    return sheet(model);
}

void RefreshTrees(const CQuorModelFile& model)
{
    Services::Get().frame().UpdateModelTreeView(FALSE, FALSE);
    Services::Get().frame().RefreshModelTree(0, TREEHINT_RELOAD);
    // The trees showed a local model of the open global model: it stays shown.
    if (const CQuorModelFile* open = AppSession().Model(); open && open->IsGlobal() && !model.IsGlobal())
        Services::Get().frame().SelectModelInComboBox(model.m_strModelName);
}
} // namespace

SettingsSheetRunners& TreeSettingsSheets()
{
    // Created on the first call and shared from then on. The reference lets the settings code fill
    // in runners at any time, and later commands see them.
    static SettingsSheetRunners runners;
    return runners;
}

CString NonDefaultSettingsSection(const CString& pageLabel, bool useCplex)
{
    if (pageLabel == TreeString(96))
        return "General";
    if (pageLabel == TreeString(74))
        return "Recursion";
    if (pageLabel == TreeString(867))
        return "VENK";
    if (pageLabel == TreeString(868))
        return "QLAV";
    // The one label whose section depends on the solver, which the caller passes in.
    if (pageLabel == TreeString(97))
        return useCplex ? "CPLEX L.P." : "Xpress L.P.";
    if (pageLabel == TreeString(827))
        return "Reporting";
    return CString();
}

BOOL RunSettingsPage(CQuorModelFile& model, const CString& pageLabel)
{
    const SettingsSheetRunners& sheets = TreeSettingsSheets();
    // Has to be taken before the sheet runs, because the sheet changes the model in place.
    const Watched before(model);
    bool refresh = false;
    if (pageLabel == TreeString(96))
    {
        // Tested here instead of in Run, since this sheet takes a second argument.
        if (!sheets.general)
        {
            SayNotAvailable("The General settings sheet", "Model Settings");
            return FALSE;
        }
        sheets.general(model, IsPeriodicScheduleModel(model) ? TRUE : FALSE);
        const Watched after(model);
        // m_bTablesChanged is not part of the snapshot: a model already marked as changed before
        // the sheet opened refreshes the trees too.
        refresh = after.useQlav != before.useQlav || after.useVenkMg != before.useVenkMg ||
                  !SameConnection(after.connection, before.connection) || model.m_bTablesChanged;
    }
    else if (pageLabel == TreeString(827))
        Run(sheets.reporting, model, "The Reporting settings sheet");
    else if (pageLabel == TreeString(74))
        Run(sheets.recursion, model, "The Recursion settings sheet");
    else if (pageLabel == TreeString(867))
    {
        Run(sheets.venk, model, "The nonlinear model settings sheet");
        const Watched after(model);
        // These two values rebuild the trees. The table load switches below do not; they request a
        // reload, and only when turned on: 0 to 1 sets it, 1 to 0 does not.
        refresh = after.venkSolver != before.venkSolver || after.shortcutDistillation != before.shortcutDistillation;
        // A stricter table load is turned on: the next run loads the model again.
        if ((after.disableSolveOnLoadErrors != before.disableSolveOnLoadErrors && after.disableSolveOnLoadErrors) ||
            (after.markDuplicatesAsLoadErrors != before.markDuplicatesAsLoadErrors && after.markDuplicatesAsLoadErrors))
            AppSession().SetReloadMatrixGenerator(true);
    }
    else if (pageLabel == TreeString(868))
        Run(sheets.qlav, model, "The nonlinear solver settings sheet");
    else if (pageLabel == TreeString(869))
        Run(sheets.conopt, model, "The nonlinear solver settings sheet");
    else if (pageLabel == TreeString(97))
    {
        // The solver is taken from the session's open model, not from the model the sheet edits.
        // With no open model the Xpress sheet is used.
        const CQuorModelFile* open = AppSession().Model();
        const bool cplex = open && open->m_settings.m_UseCplex.GetValue() != 0;
        Run(cplex ? sheets.cplex : sheets.xpress, model, "The L.P. settings sheet");
    }
    // Only the General and VENK pages can set the flag; the other pages return FALSE even after a
    // confirmed change.
    if (!refresh)
        return FALSE;
    RefreshTrees(model);
    return TRUE;
}

void ShowNonDefaultSettings(CQuorModelFile& model, const CString& section)
{
    // An empty section is passed on unchanged and asks for all sections.
    if (TreeSettingsSheets().nonDefault)
        TreeSettingsSheets().nonDefault(model, section);
    else
        SayNotAvailable("The list of non-default settings", "Non-Default Settings");
}
