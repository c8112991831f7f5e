/*
 * Runs the model settings sheet for one model and carries its result back into that model.
 * RunModelSettingsSheet turns the settings into a map of text values, lets the sheet edit that
 * map, drops what did not change and hands the rest to WriteBackModelSettings. That step stores
 * plain values directly and compares old with new for those whose change has side effects on the
 * session, the local models or the results database connection. Saving to the model database and
 * ApplyAoToggle come last, because both work on settings already updated in memory. The two short
 * entry points at the end supply the open model and the program options.
 */
#include "ui/settings/ModelSettingsSheet.h"

#include "appcore/AppSession.h"
#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/AppRunServices.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "ui/settings/AoToggle.h"
#include "ui/settings/OutputDatabasePage.h"
#include "util/MessageBoxes.h"

namespace
{
// The settings a global model hands to each of its loaded local models.
void SynchroniseLocalModels(const SettingsSheetContext& c)
{
    // Copies one way only: a local model's differing value is overwritten by the global one.
    const CModelSettingValues& s = *c.settings;
    for (CQuorModelFile* local : c.localModels)
    {
        CModelSettingValues& l = local->m_settings;
        l.m_UseExtendedTagsOn.SetValue(s.m_UseExtendedTagsOn.GetValue());
        l.m_PreserveOrigTagsOn.SetValue(s.m_PreserveOrigTagsOn.GetValue());
        l.m_UseQlavOn.SetValue(s.m_UseQlavOn.GetValue());
        l.m_UseVenkMGOn.SetValue(s.m_UseVenkMGOn.GetValue());
        l.m_MSCALE.SetValue(s.m_MSCALE.GetValue());
        l.m_MSCALETEXT.SetValue(s.m_MSCALETEXT.GetValue());
    }
}

bool Has(const ModelSettingsPages& p, ModelSettingsPageKind kind)
{
    for (ModelSettingsPageKind k : p.kinds)
        if (k == kind)
            return true;
    return false;
}

// Writes the values back with the rules that follow a change.
void WriteBackModelSettings(const SettingsSheetContext& c, const ModelSettingsPages& pages, PropertyValues values,
                            bool periodicScheduling)
{
    CModelSettingValues& s = *c.settings;
    IAppSession& session = AppSession();
    // The old values are read before anything is stored, since the rules below compare against
    // them after the settings have been overwritten.
    const int oldQlav = s.m_UseQlavOn.GetValue();
    const int oldVenk = s.m_UseVenkMGOn.GetValue();
    const CString oldConnection = s.m_DatabaseOutputConnection.GetValue();

    // Values with a rule of their own are taken out of the plain write-back.
    const CString title = ValueText(values, SETTINGS_TITLE);
    const CString scale = ValueText(values, "MSCALE");
    const CString connection = ValueText(values, "DatabaseOutputConnection");
    const int newQlav = std::atoi(ValueText(values, "UseQlavOn"));
    const int newVenk = std::atoi(ValueText(values, "UseVenkMGOn"));
    // `values` is a by-value copy, so erasing here leaves the caller's map intact. The new texts
    // were read above, before their entries go.
    for (const char* name : {"MSCALE", "DatabaseOutputConnection", "UseQlavOn", "UseVenkMGOn"})
        values.erase(name);
    ValuesToSettings(values, s);

    if (Has(pages, MSPAGE_GENERAL))
        SplitModelTitle(title, s);
    for (CQuorModelFile* local : c.localModels)
        local->m_settings.m_SOURCE.SetValue(s.m_SOURCE.GetValue());
    // Reset on every write-back, even when the planner changed nothing.
    s.m_LOCCASE.SetValue(0);

    // Advanced optimization.
    if (newQlav != oldQlav)
    {
        // Applies to a switch in either direction, 0 to 1 as well as 1 to 0.
        s.m_GenerateOn.SetValue(1);
        session.SetGenerateLocalModels(true);
    }
    theApp.RecordPreviousNonlinearMode(oldQlav != 0, oldVenk != 0);
    s.m_UseVenkMGOn.SetValue(newVenk);
    // True only for a switch from off to on: 0 to 1 gives true, while 1 to 1 and 1 to 0 give false
    // and so clear an earlier true.
    session.SetAdvancedOptimizationSwitchedOn(oldQlav == 0 && newQlav != 0);
    s.m_UseQlavOn.SetValue(newQlav);

    // Must come before SynchroniseLocalModels, which copies the scale from these settings into the
    // local models.
    s.m_MSCALE.SetValue(ReadCurrencyScale(scale));
    if (c.editedGlobal)
        SynchroniseLocalModels(c);

    // The output connection is written only when it changed beyond letter
    // case; an open server session then ends so that the next use connects
    // with the new text.
    if (connection.CompareNoCase(oldConnection) != 0)
    {
        s.m_DatabaseOutputConnection.SetValue(connection);
        Services::Get().resultsDb().DisconnectServerStore();
    }

    // Without MIP before the converged solution, at least one MIP pass.
    if (periodicScheduling && s.m_SXMipMethod.GetValue() != 1 && s.m_SXMipPasses.GetValue() == 0)
        s.m_SXMipPasses.SetValue(1);
}

// Saves the settings into the model database that keeps the open model.
BOOL SaveToModelDatabase(CQuorModelFile& model)
{
    IModelDatabase& db = Services::Get().modelDb();
    CString error;
    if (!db.OpenModelDatabase(model.m_strModelName, error))
    {
        // A failed open without an error text writes no message, but still returns FALSE.
        if (!error.IsEmpty())
            WriteRunMessage(error, RUNMSG_ERROR);
        return FALSE;
    }
    if (!db.SaveSettingsToModelDatabase(model.m_strModelName))
    {
        WriteRunMessage("The settings of model " + model.m_strModelName +
                            " could not be saved into its model database.",
                        RUNMSG_ERROR);
        // The database was opened above, so it is closed on this path too; the result stays FALSE
        // whatever the close returns.
        db.CloseModelDatabase(model.m_strModelName);
        return FALSE;
    }
    // A failed close counts as a failed save for the caller.
    return db.CloseModelDatabase(model.m_strModelName);
}
} // namespace

BOOL RunModelSettingsSheet(CQuorModelFile& model, CModelSettingValues& settings, CQuorWinGlobalOptions& options,
                           BOOL periodicScheduling)
{
    RegisterSettingsStrings();
    if (!HasPropertySheetRunner())
    {
        ShowWarning("Model Settings: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    if (AppSession().Model())
        AppSession().SetStartDateFromFirstPeriod();
    const SettingsSheetContext c = MakeSettingsSheetContext(model, settings);

    // Written at once, before the sheet shows, and kept after Cancel.
    if (c.editedGlobal)
        SynchroniseLocalModels(c);
    else
    {
        // Cleared before SettingsToValues reads the settings, so the sheet starts from the cleared
        // state.
        settings.m_AutomateMixedWeightVolOn.SetValue(0);
        settings.m_OverrideStaticQualsOn.SetValue(0);
    }

    const ModelSettingsPages pages = MakeModelSettingsPages(c, periodicScheduling != FALSE);
    PropertySheetRun run;
    run.title = LoadResourceString(15207);
    run.sheetId = IDD_MODEL_SETTINGS_SHEET;
    run.pages = pages.pages;
    run.values = SettingsToValues(settings, run.pages);
    run.values[SETTINGS_TITLE] = JoinModelTitle(settings);
    // '1' only with UseQlavOn set and UseVenkMGOn at 0: the pair 1 and 0 gives '1', while 1 and 1
    // or 0 and 0 give '0'.
    run.values[SETTINGS_BASE_NONLINEAR] =
        CString(settings.m_UseQlavOn.GetValue() != 0 && settings.m_UseVenkMGOn.GetValue() == 0 ? '1' : '0');
    run.values[OUTDB_ACCESS_FORMAT] = options.DatabaseOutputFormat;
    run.startPage = static_cast<int>(options.ModelSettingsStartPage);
    run.sheetCheck = [](const PropertyValues& v, const std::vector<bool>&)
    { return ValidateRestartExcel(ValueText(v, "RESTARTEXCEL")); };

    // A copy taken before the run, because the sheet's edits come back in run.values.
    const PropertyValues shown = run.values;
    const bool ok = RunPropertySheet(run);
    // Stored before the result is tested, so the last page is remembered after Cancel as well.
    options.ModelSettingsStartPage = run.lastPage;
    if (!ok)
        return TRUE;

    // A value the planner left as the sheet showed it is the model's own:
    // only what changed is written back (the values with a rule of their
    // own compare old and new themselves).
    PropertyValues changed = run.values;
    for (auto it = changed.begin(); it != changed.end();)
    {
        // The ruled names stay in the map even when unchanged, because WriteBackModelSettings
        // looks them up without asking whether they are present. `name` refers into the map
        // element and must not be used after the erase below.
        const CString& name = it->first;
        const bool ruled = name == SETTINGS_TITLE || name == "MSCALE" || name == "DatabaseOutputConnection" ||
                           name == "UseQlavOn" || name == "UseVenkMGOn";
        const auto before = shown.find(name);
        if (!ruled && before != shown.end() && before->second == it->second)
            it = changed.erase(it);
        else
            ++it;
    }
    // Read before the write-back replaces it, as ApplyAoToggle needs both the old and the new
    // value.
    const int oldVenk = settings.m_UseVenkMGOn.GetValue();
    WriteBackModelSettings(c, pages, changed, periodicScheduling != FALSE);

    if (c.openFromDatabase && !SaveToModelDatabase(model))
        return FALSE;
    return ApplyAoToggle(model, oldVenk, settings.m_UseVenkMGOn.GetValue(), settings.m_UseQlavOn.GetValue());
}

BOOL RunOpenModelSettingsSheet()
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return FALSE;
    // Passes the model's own settings object, so a write-back changes the open model directly.
    return RunModelSettingsSheet(*model, model->m_settings, GetProgramOptions(), IsPeriodicScheduleModel(*model));
}

BOOL RunModelSettingsSheetFromExecutionDialog()
{
    // Raised only for the duration of the call, so that opening the sheet from elsewhere later
    // does not find it set.
    theApp.m_bSettingsFromExecutionDialog = true;
    const BOOL result = RunOpenModelSettingsSheet();
    theApp.m_bSettingsFromExecutionDialog = false;
    return result;
}
