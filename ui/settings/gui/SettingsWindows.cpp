/*
 * Connects settings code that knows no windows with the Qt dialogs, by registering callbacks and
 * one forms object. InstallSettingsSheetWindows sets them with the parent window, and each
 * callback builds its dialog on the stack, runs it modally and turns the result into a return
 * value. ReleaseSettingsSheetWindows clears the hooks that hold the parent pointer, so it has to
 * run before that window is destroyed.
 */
#include "ui/settings/gui/SettingsWindows.h"

#include "appcore/NonlinearOptionForms.h"
#include "appcore/NotAvailable.h"
#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/db/DbConnection.h"
#include "util/ModelFolderFiles.h"

#include "gui/framework/PropertyPage.h"
#include "ui/settings/gui/BoundWizardDialogs.h"
#include "ui/settings/gui/ConnectionDialog.h"
#include "ui/settings/gui/NonDefaultSettingsDialog.h"
#include "ui/settings/gui/NonlinearOptionsDialog.h"
#include "ui/settings/gui/ReportSelectionWidget.h"
#include "ui/settings/gui/ToleranceGrid.h"

namespace
{

// The option editors of the VENK sheet's Global Optimization page.
class CQtNonlinearOptionForms : public INonlinearOptionForms
{
public:
    QWidget* parent = nullptr;
    BOOL EditMultiStartOptions(CModelSettingValues& settings) override
    {
        // By the time exec returns Accepted, the dialog's accept has already stored the values in
        // settings, so TRUE reports a finished change.
        CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::MultiStart, settings, parent);
        return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
    }
    BOOL EditGlobalOptimalityOptions(CModelSettingValues& settings) override
    {
        CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::GlobalOptimality, settings, parent);
        return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
    }
    BOOL RunBoundWizard(CModelSettingValues& settings) override
    {
        CQUOR32App& app = QuorApp();
        const CString database = GetResultsDatabasePath(app);
        CVenkBoundWizardDlgModel::Services services;
        // settings is captured by reference and the path by value. The reference holds because the
        // model that keeps this callback is local to this call.
        services.openDatabase = [&settings, database](CString& error)
        { return OpenBoundWizardResults(settings, database, error); };
        services.chooseSolution = [this](CVenkBoundWizImportDlgModel& choice)
        {
            CBoundWizImportDialog dialog(choice, parent);
            return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
        };
        CVenkBoundWizardDlgModel model(settings, std::move(services));
        model.m_strModelFolder = GetCurrentModelDirectory();
        model.m_strResultsDatabase = database;
        CString extension = app.GetTableLibraryExtension();
        // Takes off the leading dot, so ".abc" becomes "abc". An empty extension leaves the
        // model's own default in place.
        extension.TrimLeft('.');
        if (!extension.IsEmpty())
            model.m_strWorkbookExtension = extension;
        // Run kind 1 sets only the periodic flag, 2 only the global one, 3 both, and any other
        // value neither.
        model.m_bPeriodic = app.m_nRunKind == 1 || app.m_nRunKind == 3;
        model.m_bGlobal = app.m_nRunKind == 2 || app.m_nRunKind == 3;
        // Runs after the folder, database and flags are set. When it fails, no window is shown and
        // the caller gets FALSE.
        if (!model.OnInitDialog())
            return FALSE;
        CBoundWizardDialog dialog(model, parent);
        return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
    }
};

// Has static storage because SetNonlinearOptionForms is given its address, which must stay valid
// until the release.
CQtNonlinearOptionForms g_optionForms;

} // namespace

void InstallSettingsSheetWindows(QWidget* parent)
{
    g_optionForms.parent = parent;
    SetNonlinearOptionForms(&g_optionForms);
    SetPropertySheetRunner([parent](PropertySheetRun& run) { return RunPropertySheetWindow(run, parent); });
    SetConnectionDialogHook(
        [parent](CString& connection, const CString& accessFile)
        {
            CConnectionDialog dialog(connection, accessFile, parent);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // Assigned only after OK; on Cancel the hook returns false before it gets here.
            connection = dialog.ConnectionString();
            return true;
        });
    // The dialog works on the settings by reference, so its exec result is not needed.
    SetNonDefaultSettingsDialogHook(
        [parent](CNonDefaultSettings& settings)
        {
            CNonDefaultSettingsDialog dialog(settings, parent);
            dialog.exec();
        });
    CModelSettings::SetPrintHook(&PrintHtmlFileOnSettingsPrinter);
    RegisterToleranceGrid();
    RegisterReportSelectionWidget();
}

void ReleaseSettingsSheetWindows()
{
    // Null and empty functions replace the callbacks, so none of them keeps the old parent
    // pointer.
    SetNonlinearOptionForms(nullptr);
    SetPropertySheetRunner({});
    SetConnectionDialogHook({});
    SetNonDefaultSettingsDialogHook({});
    CModelSettings::SetPrintHook(nullptr);
}
