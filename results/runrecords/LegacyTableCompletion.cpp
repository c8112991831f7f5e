// The completion of the older result tables once per run, after the last case
// and the merged tables of a global model: key indexes on the older tables
// that have none, the global demand rows merged into the local ones, and one
// report-writer sort order per stream.
#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "util/MessageBoxes.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{

// The columns are held as a view of a literal list that lives as long as kLegacyKeys does; a key
// built inside a function and kept longer would be left with a dangling list.
struct CLegacyTableKey
{
    // Compared by exact case with the name the database lists, unlike the column names.
    const char* table;
    // The order here becomes the field order of the index.
    std::initializer_list<const char*> columns;
};

// The key columns of the older tables, one ascending index each.
const CLegacyTableKey kLegacyKeys[] = {
    {"QUORMSG", {"RUNID", "CASE", "PASS"}},
    {"QRBUY", {"RUNID", "CASE", "PERIOD", "STRMID"}},
    {"QRCAPID", {"RUNID", "CASE", "CAPID"}},
    {"QRCAPS", {"RUNID", "CASE", "PERIOD", "CAPID"}},
    {"QRCASE", {"RUNID", "CASE"}},
    {"QRECOID", {"RUNID", "CATEGORY"}},
    {"QRECOSUM", {"RUNID", "CASE", "PERIOD", "CATEGORY"}},
    {"QRGROUPS", {"RUNID", "CASE", "GRPID", "STRMID"}},
    {"QRGRPID", {"RUNID", "CASE", "GRPID"}},
    {"QRINV", {"RUNID", "CASE", "PERIOD", "STRMID"}},
    {"QRPERIOD", {"RUNID", "CASE", "PERIOD"}},
    {"QRPRIMLC", {"RUNID", "CASE", "PERIOD"}},
    {"QRPRIMLR", {"RUNID", "CASE", "PERIOD"}},
    {"QRPROWS", {"RUNID", "CASE", "PERIOD", "SUBMODEL", "PROW"}},
    {"QRQUALID", {"RUNID", "CASE", "QUALID"}},
    {"QRQUALTY", {"RUNID", "CASE", "PERIOD", "STRMID", "QUALID"}},
    {"QRRECIPE", {"RUNID", "CASE", "PERIOD", "PRODUCT", "BLENDSTOCK"}},
    {"QRRECLOG", {"RUNID", "CASE", "RECPASS"}},
    {"QRRUNID", {"RUNID"}},
    {"QRSDSUM", {"RUNID", "CASE", "PERIOD", "STRMID"}},
    {"QRSELL", {"RUNID", "CASE", "PERIOD", "STRMID"}},
    {"QRSETTNG", {"RUNID", "CASE", "KEYWORD"}},
    {"QRSKDMAP", {"RUNID", "CASE", "QuorCode"}},
    {"QRSKDOPS", {"RUNID", "CASE", "Code", "Period", "Mode"}},
    {"QRSKDYLD", {"RUNID", "CASE", "Period", "Unit", "Mode", "Stream"}},
    {"QRSKDYQL", {"RUNID", "CASE", "Date", "Time", "Period", "Mode", "Stream", "Quality"}},
    {"QRSOLUTN", {"RUNID", "CASE"}},
    {"QRSTRMID", {"RUNID", "CASE", "STRMID"}},
    {"QRTITLE", {"RUNID", "CASE", "TITLEID"}},
    {"QRUNITID", {"RUNID", "CASE", "UNITID"}},
    {"QRUNITOP", {"RUNID", "CASE", "PERIOD", "UNITOP", "TYPE", "TAG"}},
    {"QRUNTOPC", {"RUNID", "CASE", "PERIOD", "UNITOP", "TYPE", "TAG"}},
    {"QRUTILID", {"RUNID", "CASE", "UTILID"}},
    {"QRUTLBUY", {"RUNID", "CASE", "PERIOD"}},
    {"QRUTLSEL", {"RUNID", "CASE", "PERIOD", "UTILID"}},
};

// Tells whether the results end up in tables at all: either both output database texts are filled
// in, or the main model makes HTML or text reports, which count as database use too. Without a
// main model the reports part answers false.
bool ResultsGoToDatabase(const CQUOR32App& app)
{
    // One filled text is not enough; with the second one empty the answer falls to the report
    // settings.
    if (!app.m_outputDatabaseTexts[0].IsEmpty() && !app.m_outputDatabaseTexts[1].IsEmpty())
        return true;
    return app.m_model && (app.m_model->m_settings.m_UseHtmlReportsOn.GetValue() != 0 ||
                           app.m_model->m_settings.m_UseTxtReportsOn.GetValue() != 0);
}

// The model's results database, opened when its file exists; null otherwise.
CResultsDatabaseFile* OpenExisting(CResultsContext& e, CQuorModelFile* pModel)
{
    // An open database is handed back before its path is looked at; the file test below is for a
    // closed one.
    if (CResultsDatabaseFile* db = e.Tables().GetOpenDatabase(pModel))
        return db;
    if (!IsFilePath(e.Tables().GetOutputDatabasePath(pModel, e.m_strBaseDirectory)))
        return nullptr;
    return e.Tables().OpenOrCreateDatabase(pModel, FALSE);
}

// Runs one statement of the completion; a failure is reported and answers FALSE.
BOOL ExecuteOutputSql(CResultsDatabaseFile& db, const CString& strSql)
{
    // Database errors arrive as exceptions by pointer, so the handler has to build its message
    // before it calls Delete on them.
    try
    {
        // The statement runs inside the database's transaction and is not committed here; storing
        // it is left to a later commit.
        db.EnsureTransaction();
        db.Connection().Execute(strSql);
    }
    catch (CDbException* ex)
    {
        ShowWarning("The older result tables of " + db.GetName() + " could not be completed: " + ex->m_strError);
        ex->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

// TRUE also covers the cases with nothing to do. FALSE comes back when there is no export context,
// when the open tables cannot be stored or when the table definitions cannot be read; one index
// that cannot be made is only warned about.
BOOL CreateLegacyTableIndexes(CQUOR32App& app, CQuorModelFile* pModel)
{
    if (!app.m_model || !pModel)
        return TRUE;
    // The switches are those of the application's main model, even when pModel is a local model
    // with a database of its own.
    const CModelSettingValues& main = app.m_model->m_settings;
    if (main.m_AlternateDatabaseCols.GetValue() != 0 || !ResultsGoToDatabase(app) ||
        main.m_CreateIndexes.GetValue() == 0)
        return TRUE;
    CResultsContext* e = GetApplicationExport();
    if (!e)
        return FALSE;
    RefreshExportContext(*e);
    // The open tables are stored and let go first, so the definitions can change.
    CResultsDatabaseFile* db = e->Tables().GetOpenDatabase(pModel);
    if (db)
    {
        CString error;
        // Has to come before the Rollback: in the opposite order the rows still pending would be
        // thrown away.
        if (!db->Commit(error))
            return FALSE;
        db->Rollback(); // nothing left to undo: this only lets the open tables go
    }
    // By now the pending rows have been stored for other kinds of output too; those just get no
    // indexes.
    if (!main.IsAccessOutput())
        return TRUE;
    // Looked up once more because the database may not have been open above; a file that exists is
    // opened now.
    db = OpenExisting(*e, pModel);
    if (!db)
        return TRUE;
    // The outer handler covers the reading of tables, indexes and columns, whose failure ends the
    // whole step. A failing CreateIndex is caught further in and costs one table its index.
    try
    {
        for (const CDbTableInfo& table : db->Connection().ListTables())
            for (const CLegacyTableKey& key : kLegacyKeys)
            {
                if (std::strcmp(key.table, table.m_strName) != 0)
                    continue;
                // One existing index of whatever columns is enough to leave the table alone, so
                // running the step again adds nothing. The break goes on to the next table, as a
                // table name occurs once in kLegacyKeys.
                if (!db->Connection().ListIndexes(table.m_strName).empty())
                    break;
                // Table QRBUY, for example, gets the index "QRBUY key" over RUNID, CASE, PERIOD
                // and STRMID in that order.
                CDbIndexInfo index;
                // SQLite keeps index and table names in one name space.
                index.m_strName = table.m_strName + " key";
                for (const char* column : key.columns)
                    index.m_fields.emplace_back(column);
                // A key column the table lacks leaves the table without its
                // index (SQLite would take the missing name for a constant).
                CString missing;
                const std::vector<CDbColumnInfo> columns = db->Connection().ListColumns(table.m_strName);
                for (const CString& column : index.m_fields)
                {
                    bool found = false;
                    for (const CDbColumnInfo& c : columns)
                        found = found || c.m_strName.CompareNoCase(column) == 0;
                    // The first absent column is kept for the warning: a QRCAPS with neither
                    // PERIOD nor CAPID is reported for PERIOD.
                    if (!found && missing.IsEmpty())
                        missing = column;
                }
                if (!missing.IsEmpty())
                {
                    ShowWarning("The index of table " + table.m_strName + " in " + db->GetName() +
                                " could not be created: the table has no column " + missing + ".");
                    break;
                }
                // Caught per table, so the loop carries on with the remaining tables after a
                // failure.
                try
                {
                    db->EnsureTransaction();
                    db->Connection().CreateIndex(table.m_strName, index);
                }
                catch (CDbException* ex)
                {
                    // A table that lacks a key column keeps going without its index.
                    ShowWarning("The index of table " + table.m_strName + " in " + db->GetName() +
                                " could not be created: " + ex->m_strError);
                    ex->Delete();
                }
                break;
            }
    }
    catch (CDbException* ex)
    {
        ShowWarning("The tables of " + db->GetName() + " could not be read: " + ex->m_strError);
        ex->Delete();
        return FALSE;
    }
    return TRUE;
}

// Works on one model's database and calls itself for the local models when that model is global.
// The index step comes first, then the demand merge, then the sort orders. A model that does not
// qualify answers TRUE and is left as it is.
BOOL CompleteLegacyTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    if (!app.m_model || !pModel)
        return TRUE;
    CResultsContext* e = GetApplicationExport();
    // The older format is asked of pModel itself, the kind of output of the main model.
    if (!e || pModel->m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() == 0 || !ResultsGoToDatabase(app) ||
        !app.m_model->m_settings.IsAccessOutput())
        return TRUE;
    RefreshExportContext(*e);
    // The indexes are made whatever DownReportOn says; the merge and the sort orders below need it
    // on for this model.
    if (!OpenExisting(*e, pModel) || !CreateLegacyTableIndexes(app, pModel) ||
        pModel->m_settings.m_DownReportOn.GetValue() == 0)
        return TRUE;
    const CLocalModelLists& lists = GetLocalModelLists(app);
    const bool mainGlobal = app.m_model->IsGlobal();
    // In a global run a local model goes on from here when its name is in the reported list,
    // compared without regard to case. The global model itself and a model run alone skip the
    // test.
    if (mainGlobal && !pModel->IsGlobal())
    {
        bool reported = false;
        for (int j = 0; j < lists.m_reportedLocalModelNames.GetSize() && !reported; ++j)
            reported = lists.m_reportedLocalModelNames[j].CompareNoCase(pModel->m_strModelName) == 0;
        if (!reported)
            return TRUE;
    }
    CResultsDatabaseFile* db = OpenExisting(*e, pModel);
    if (!db)
        return TRUE;
    // Column names go through MakeFieldName before they are quoted; the table names below are
    // quoted as they stand.
    auto q = [&](const char* column) { return db->Quote(e->Tables().MakeFieldName(column)); };
    if (pModel->IsGlobal())
    {
        // The global rows (no MODELID) add their price to, and give their
        // limits to, the local rows of the same key not merged yet.
        const CString demand = db->Quote("QRDEMAND");
        // Joins QRDEMAND to itself. A local PRICE of 10 with a global PRICE of 2 becomes 12, while
        // MIN, MAX and MARVALUE are taken over from the global row. UPRICE goes from 0 to 1 in the
        // same statement, so a second run passes the row by and does not add the price twice.
        CString sql = "UPDATE " + demand + " AS L SET " + q("PRICE") + " = L." + q("PRICE") + " + G." + q("PRICE") +
                      ", " + q("MIN") + " = G." + q("MIN") + ", " + q("MAX") + " = G." + q("MAX") + ", " +
                      q("MARVALUE") + " = G." + q("MARVALUE") + ", " + q("UPRICE") + " = 1 FROM " + demand +
                      " AS G WHERE G." + q("MODELID") + " IS NULL AND L." + q("MODELID") + " IS NOT NULL AND L." +
                      q("UPRICE") + " = 0";
        // All five columns must be equal; as SQL equality does not hold for nulls, a row with a
        // null key column stays unmerged.
        for (const char* key : {"RUNID", "CASE", "MARKETID", "PERIOD", "STRMID"})
            sql += CString(" AND L.") + q(key) + " = G." + q(key);
        if (!ExecuteOutputSql(*db, sql))
            return FALSE;
        // Each local model passes through the tests at the top again, so one that is not reported
        // gets its indexes and no sort orders.
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
                CompleteLegacyTables(app, local);
        db = OpenExisting(*e, pModel);
        if (!db)
            return TRUE;
    }
    if (app.m_model->m_settings.m_CreateReportWriterQueriesOn.GetValue() != 0)
    {
        // One sort order per stream: the first one QRSTRMID holds for it.
        const CString strm = db->Quote("QRSTRMID");
        const CString sort = db->Quote("QRVTWSRT");
        // The INSERT must run before the UPDATE that reads its rows. If QRSTRMID holds a stream
        // twice, with VTWSORT 3 and later 7, the lowest rowid wins: QRVTWSRT gets one row with 3,
        // and the UPDATE then sets both QRSTRMID rows to 3.
        if (!ExecuteOutputSql(*db, "INSERT INTO " + sort + " (" + q("STRMID") + ", " + q("VTWSORT") + ") SELECT S." +
                                       q("STRMID") + ", (SELECT F." + q("VTWSORT") + " FROM " + strm +
                                       " AS F WHERE F." + q("STRMID") + " = S." + q("STRMID") +
                                       " ORDER BY F.rowid LIMIT 1) FROM " + strm + " AS S GROUP BY S." + q("STRMID")) ||
            !ExecuteOutputSql(*db, "UPDATE " + strm + " SET " + q("VTWSORT") + " = (SELECT V." + q("VTWSORT") +
                                       " FROM " + sort + " AS V WHERE V." + q("STRMID") + " = " + strm + "." +
                                       q("STRMID") + ") WHERE " + q("STRMID") + " IN (SELECT " + q("STRMID") +
                                       " FROM " + sort + ")"))
            return FALSE;
    }
    return TRUE;
}
