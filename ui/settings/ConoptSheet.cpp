/*
 * Builds a one-page property sheet and moves its values between a model's settings and an editable
 * copy, which reaches the model only when the sheet run returns true.
 */
#include "ui/settings/ConoptSheet.h"

#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

PropertySheetPage MakeConoptGeneralPage()
{
    return SettingsPage("General", 16199,
                        {SettingCheck(1422, "Conopt_UseExistingBasisOn", "&Use Existing Basis"),
                         SettingCheck(1423, "AddSlackVariablesOn", "&Add Slack Variables")});
}

BOOL RunConoptSettingsSheet(CQuorModelFile& model)
{
    // Without a runner there is nothing to show, so the user gets a warning and the settings stay
    // untouched.
    if (!HasPropertySheetRunner())
    {
        ShowWarning("CONOPT: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    CModelSettingValues& settings = model.m_settings;
    PropertySheetRun run;
    run.title = "CONOPT";
    run.sheetId = IDD_CONOPT_GENERAL_PAGE;
    run.pages = {MakeConoptGeneralPage()};
    run.values = SettingsToValues(settings, run.pages);
    run.startPage = 0;
    if (RunPropertySheet(run))
        ValuesToSettings(run.values, settings);
    return TRUE;
}
