#include "ui/settings/gui/SettingsWindows.h"

#include "platform/gui/PropertyPage.h"
#include "ui/settings/gui/ConnectionDialog.h"
#include "ui/settings/gui/NonDefaultSettingsDialog.h"
#include "ui/settings/gui/ReportSelectionWidget.h"
#include "ui/settings/gui/ToleranceGrid.h"

void InstallSettingsSheetWindows(QWidget* parent)
{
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
    SetPropertySheetRunner({});
    SetConnectionDialogHook({});
    SetNonDefaultSettingsDialogHook({});
    CModelSettings::SetPrintHook(nullptr);
}
