#include "ui/settings/gui/SettingsWindows.h"

#include "app/core/NonlinearOptionForms.h"
#include "app/core/NotAvailable.h"

#include "platform/gui/PropertyPage.h"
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
        CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::MultiStart, settings, parent);
        return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
    }
    BOOL EditGlobalOptimalityOptions(CModelSettingValues& settings) override
    {
        CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::GlobalOptimality, settings, parent);
        return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
    }
    BOOL RunBoundWizard(CModelSettingValues&) override
    {
        ReportNotAvailable("The bound wizard", "the proposal of global-optimisation bounds");
        return FALSE;
    }
};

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
            connection = dialog.ConnectionString();
            return true;
        });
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
    SetNonlinearOptionForms(nullptr);
    SetPropertySheetRunner({});
    SetConnectionDialogHook({});
    SetNonDefaultSettingsDialogHook({});
    CModelSettings::SetPrintHook(nullptr);
}
