/*
 * Finds results paths, model files and settings sections for the open model, and changes that
 * model's sources, start date and settings for its callers. The functions work on the main model
 * in app.m_model and, for global models, on the local ones in app.m_localModels; those that need
 * the open model return early when there is none. Table changes go from name to model file to
 * table, and none of these functions calls Save, so a caller that wants a change kept on disk must
 * save afterwards.
 */
#include "model/AppRunServices.h"

#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "model/settings/ModelSettings.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "platform/afx/Types.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

// An empty result tells the caller that no model is open. The database settings come from the open
// model even when modelName names another one; the name only changes the model folder.
CString GetResultsDatabasePath(CQUOR32App& app, const CString& modelName)
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.Model.IsEmpty() || !app.m_model)
        return CString();
    const CString name = modelName.IsEmpty() ? app.m_model->m_strModelName : modelName;
    const CModelSettingValues& s = app.m_model->m_settings;
    const CString modelFolder = JoinPath(options.HomeDirectory, name);
    CString folder;
    // Value 2 uses the home directory itself, 3 the shared directory as long as it exists, and
    // other values the model's folder. With home C:\Work and model Demo, 2 gives C:\Work and the
    // default C:\Work\Demo.
    switch (s.m_DatabaseDirectory.GetValue())
    {
    case 2: folder = options.HomeDirectory; break;
    case 3:
        folder = DirectoryExists(s.m_DatabaseSharedDir.GetValue()) ? s.m_DatabaseSharedDir.GetValue() : modelFolder;
        break;
    default: folder = modelFolder; break;
    }
    return JoinPath(folder, s.m_DatabaseOutputFile.GetValue());
}

// The main model is tried first, ignoring case, so it wins over a local model of the same name.
// Its pointer is borrowed from app.m_model and must not be deleted by the caller.
CQuorModelFile* FindModelFile(CQUOR32App& app, const CString& name)
{
    if (app.m_model && name.CompareNoCase(app.m_model->m_strModelName) == 0)
        return app.m_model.get();
    if (!app.m_localModels)
        return nullptr;
    return app.m_localModels->FindFile(name, true);
}

BOOL AddTableToModelFile(CQuorModelFile* model, const CString& tableName, const CString& sourcePath,
                         const CString& part, bool enabled)
{
    if (model == nullptr || sourcePath.IsEmpty())
        return FALSE;
    // The table must already be in the list; a missing one is not created, and the call returns
    // FALSE.
    CQuorModelFileTable* table = model->FindTable(tableName);
    if (table == nullptr)
        return FALSE;
    // A relative path names a workbook in the model's folder.
    const CString path = MakeAbsolutePath(model->GetModelDirectory(), sourcePath);
    const COleDateTime modified = GetFileModificationTime(path);
    // A negative index from AddSource means the source was not added.
    return table->AddSource(path, part, model->GetModelDirectory(), enabled, modified) >= 0 ? TRUE : FALSE;
}

BOOL AddTableToCurrentModel(CQUOR32App& app, const CString& tableName, const CString& sourcePath, const CString& part,
                            bool enabled)
{
    if (!app.m_model)
        return FALSE;
    return AddTableToModelFile(FindModelFile(app, app.m_model->m_strModelName), tableName, sourcePath, part, enabled);
}

namespace
{

// The sources stay in their tables with only the flag cleared, so they can be enabled again later.
void DisableSources(CQuorModelFile& model)
{
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        CQuorModelFileTable* table = model.m_tables[t];
        for (int i = 0; i < table->GetSourceCount(); ++i)
            table->GetSource(i)->m_bEnabled = false;
    }
}

} // namespace

void SuppressAllWorkbooks(CQUOR32App& app, CQuorModelFile& model, bool ask)
{
    // The given model is done before the question is asked, so answering No spares only the local
    // models. With ask false they are disabled without a question.
    DisableSources(model);
    if (!model.IsGlobal())
        return;
    if (ask && AskYesNoId(684) != IDYES)
        return;
    if (!app.m_localModels)
        return;
    for (int i = 0; i < app.m_localModels->m_localModelFiles.GetSize(); ++i)
        if (CQuorModelFile* local = app.m_localModels->m_localModelFiles[i])
            DisableSources(*local);
}

void SetStartDateFromFirstPeriod(CQUOR32App& app)
{
    if (!app.m_model || !app.m_periods || app.m_periods->m_periods.GetSize() == 0)
        return;
    const CQuorPeriod* first = app.m_periods->m_periods[0];
    // A first period without a valid date leaves the start date as it was.
    if (first->startDate.GetStatus() == COleDateTime::valid)
    {
        // The old text must be taken before SetValue, because NoteFilledSettings compares it with
        // the new one to record that the program supplied the value.
        const auto before = app.m_model->SettingTexts({"CommonStartDate"});
        app.m_model->m_settings.m_CommonStartDate.SetValue(first->startDate);
        app.m_model->NoteFilledSettings(before);
    }
}

CString SettingsSectionOfCategory(const CQuorModelFile& model, const CString& category)
{
    for (const char* same : {"General", "Recursion", "VENK", "QLAV", "Reporting"})
        if (category == same)
            return same;
    // The section for L.P. follows the solver chosen in the model, so the same category can name
    // different sections for two models.
    if (category == "L.P.")
        return model.m_settings.m_UseCplex.GetValue() != 0 ? "CPLEX L.P." : "Xpress L.P.";
    return CString();
}

// The names of the section's settings are gathered first and handed over in one call. The refused
// text is written only for a known category, and an empty text there means success.
BOOL SetModelDefaultSettings(CQuorModelFile& model, const CString& category, CString* refused)
{
    const CString section = SettingsSectionOfCategory(model, category);
    // An unknown category names no section: nothing is reset.
    if (section.IsEmpty())
        return TRUE;
    CModelSettings catalogue(model, section.GetString(), GetDefaultModelSettings(), GetProgramOptions());
    CStringList names;
    for (POSITION pos = model.m_settings.m_list.GetHeadPosition(); pos != nullptr;)
    {
        const CSettingItem* item = model.m_settings.m_list.GetNext(pos);
        if (catalogue.GetSection(item->GetName().GetString()) == section)
            names.AddTail(item->GetName());
    }
    const CString why = catalogue.CopyDifferingNumericValues(names);
    if (refused)
        *refused = why;
    return why.IsEmpty() ? TRUE : FALSE;
}

CString GetModelNonDefaultSettings(CQuorModelFile& model, const CString& category)
{
    const CString section = SettingsSectionOfCategory(model, category);
    CModelSettings catalogue(model, section.GetString(), GetDefaultModelSettings(), GetProgramOptions());
    return catalogue.GetNonDefaultSettingsXml();
}
