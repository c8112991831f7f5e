// The lifecycle of the results databases around a run: dropping families of
// tables, closing everything a run left open, compacting the main model's
// database file. Every operation works on the application's one export
// object, so the tables the Db entries opened are closed with it.
#include "appcore/QUOR32App.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DaoWorkspace.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/OutputTableCatalogue.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

namespace
{

// The name of the compacted copy, written beside the database.
const char kCompactCopyName[] = "Temp_xyz.mdb";

// Opens the model's results database for a drop; warning 176 and null when it cannot be.
CResultsContext* OpenForDrop(CQUOR32App& app, CQuorModelFile* pModel)
{
    CResultsContext* e = GetPreparedExport();
    if (e && e->Tables().OpenOrCreateDatabase(pModel, FALSE))
        return e;
    CloseOutputFiles(app);
    ShowWarning("The results database could not be opened." +
                (e && !e->GetLastError().IsEmpty() ? "\n\n" + e->GetLastError() : CString()));
    return nullptr;
}

void DeleteTables(CResultsContext& e, CQuorModelFile* pModel, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        e.Tables().DeleteTable(names[i], pModel);
}

void DeleteTables(CResultsContext& e, CQuorModelFile* pModel, const CStringArray& names)
{
    for (int i = 0; i < names.GetSize(); ++i)
        e.Tables().DeleteTable(names[i], pModel);
}

} // namespace

BOOL DropOutputTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    CResultsContext* e = OpenForDrop(app, pModel);
    if (!e)
        return FALSE;
    const CTableNameList older = OlderResultTableNames();
    DeleteTables(*e, pModel, older.names, older.count);
    DropScheduleTables(app, pModel);
    const CTableNameList global = GlobalAndTagMappingTableNames();
    DeleteTables(*e, pModel, global.names, global.count);
    CStringArray names;
    GetOutputTableNames(app, names);
    DeleteTables(*e, pModel, names);
    CloseOutputFiles(app);
    CompactOutputDatabase(app);
    return TRUE;
}

namespace
{

// Drops one family of tables, then closes and compacts.
BOOL DropFamily(CQUOR32App& app, CQuorModelFile* pModel, void (*list)(CQUOR32App&, CStringArray&))
{
    CResultsContext* e = OpenForDrop(app, pModel);
    if (!e)
        return FALSE;
    CStringArray names;
    list(app, names);
    DeleteTables(*e, pModel, names);
    CloseOutputFiles(app);
    CompactOutputDatabase(app);
    return TRUE;
}

} // namespace

BOOL DropAnalysisTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    return DropFamily(app, pModel, &GetAnalysisTableNames);
}

BOOL DropCrudeModelTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    return DropFamily(app, pModel, &GetCrudeModelTableNames);
}

BOOL DropScheduleTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    const CTableNameList schedule = ScheduleTableNames();
    DeleteTables(*e, pModel, schedule.names, schedule.count);
    return TRUE;
}

BOOL RenameOutputTable(CQUOR32App& app, CQuorModelFile* pModel, const CString& strOldName, const CString& strNewName)
{
    CResultsContext* e = GetPreparedExport();
    CResultsDatabaseFile* db = e ? e->Tables().OpenOrCreateDatabase(pModel, FALSE) : nullptr;
    if (!db)
        return TRUE;
    try
    {
        // Only a table whose name is exactly the old one (the catalogue
        // compares names ignoring case).
        for (const CDbTableInfo& t : db->Connection().ListTables())
            if (t.m_strName == strOldName)
            {
                db->EnsureTransaction();
                db->ForgetTable(strOldName);
                db->Connection().Execute("ALTER TABLE " + db->Quote(strOldName) + " RENAME TO " +
                                         db->Quote(strNewName));
                break;
            }
    }
    catch (CDbException* e2)
    {
        e2->Delete();
    }
    return TRUE;
}

void CloseOutputDatabases(CQUOR32App& app)
{
    if (CResultsContext* e = GetApplicationExport())
        e->CloseDatabases();
}

BOOL CloseOutputFiles(CQUOR32App& app)
{
    CResultsContext* e = GetApplicationExport();
    if (e)
        e->Tables().m_bRecreate = true;
    app.m_columnNameIndex.reset();
    app.m_elementIndex.reset();
    GetProgramOptions().WriteSolvingModelFlag(false);
    const CLocalModelLists& lists = GetLocalModelLists(app);
    if (app.m_model && !lists.m_strModelGuid.IsEmpty())
        Services::Get().modelDb().CloseModelDatabase(app.m_model->m_strModelName);
    if (e && !e->CloseDatabases())
    {
        ShowWarning("CloseOutputFiles: the results could not be stored.\n\n" + e->GetLastError());
        app.SetIdle(TRUE);
    }
    // The input image workbooks are saved and closed with the output files.
    IInputImage& image = Services::Get().inputImage();
    if (image.IsAvailable())
        image.Finish(app.m_model ? app.m_model->m_strModelName : CString());
    if (app.m_model)
        WriteRegistryDword(static_cast<DWORD>(app.m_model->m_settings.m_DatabaseDirectory.GetValue()),
                           MakeSoftwareRegistryKey("QuorWin", "Options"), "DatabaseDirectory", HKEY_CURRENT_USER);
    return TRUE;
}

BOOL CompactOutputDatabase(CQUOR32App& app)
{
    CloseOutputFiles(app);
    if (!app.m_model)
        return TRUE;
    const CModelSettingValues& s = app.m_model->m_settings;
    if (s.m_CompactDatabase.GetValue() == 0 || !s.IsAccessOutput())
        return TRUE;
    SetStatusBarText("Compacting Database ...");
    if (app.m_bIdle)
        return TRUE; // a stopped run, or a call outside a run
    CResultsContext* e = GetPreparedExport();
    CResultsDatabaseFile* db = e ? e->Tables().OpenOrCreateDatabase(nullptr, FALSE) : nullptr;
    if (!db)
    {
        CloseOutputFiles(app);
        ShowWarning("The results database could not be opened." +
                    (e && !e->GetLastError().IsEmpty() ? "\n\n" + e->GetLastError() : CString()));
        app.SetIdle(TRUE);
        return FALSE;
    }
    const CString path = db->GetName();
    CloseOutputFiles(app);

    // The compacted copy is made beside the database and renamed over it only
    // when it is whole, so a failure leaves the database as it was.
    CString failure;
    if (!CompactDatabaseFileInPlace(path, kCompactCopyName, failure))
        ShowWarning("Error compacting database\n\n" + failure.Left(255));
    return TRUE;
}
