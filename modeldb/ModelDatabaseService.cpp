/*
 * Keeps one database connection per model and answers table reads over it, either into the
 * engine's request or as a results table. A read finds the model, opens its database when needed,
 * prepares the current case and the submodel list, and then checks for records with unknown
 * periods or ids without a partner before a generic or special reader gathers the table. The
 * smaller list reads go through WithConnection, which expects the database to be open already.
 * While a run keeps its reads, the contexts share the service's store of reads and of refusals
 * already said. Connections live in a map keyed by the upper-case model name and are released on
 * closing or with the service.
 */
#include "modeldb/ModelDatabaseService.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "modeldb/GenericQueries.h"
#include "modeldb/GenericTableReader.h"
#include "modeldb/ModelDbPartnerCheck.h"
#include "modeldb/ModelDbPeriodCheck.h"
#include "modeldb/ModelDbReadContext.h"
#include "modeldb/ModelDbReceipts.h"
#include "modeldb/SpecialTableReaders.h"
#include "modeldb/TableDelivery.h"
#include "formats/FixedFields.h"
#include "platform/afx/Exception.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "tables/DatabaseSubmodel.h"
#include "tables/DbSourceConnections.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstring>

namespace
{

// Model names are compared without regard to case in FindModelByName, so the map key must ignore
// case as well; otherwise "Base" and "BASE" would hold two connections to one database.
std::string KeyOf(const CString& modelName)
{
    CString upper = modelName;
    upper.MakeUpper();
    return upper.str();
}

bool IsGeneric(const CString& tableName)
{
    const std::vector<CString> names = GenericTableNames();
    // Submodel tables are named by the model's data and so are recognised by their form after the
    // fixed names have been tried.
    if (std::find(names.begin(), names.end(), tableName) != names.end())
        return true;
    return IsSubmodelTableName(tableName);
}

// A read that needs the model's open connection.
template <class Read>
BOOL WithConnection(CModelDatabaseService& service, const CString& modelName, const CString& what, CString& error,
                    Read read)
{
    error.Empty();
    CQuorModelFile* model = FindModelByName(modelName);
    // Nothing is opened here. FindConnection may also answer with the connection of the currently
    // open model, so a read can succeed for a model that has none of its own.
    CDbConnection* db = service.FindConnection(modelName);
    if (model == nullptr || db == nullptr)
    {
        error = "The model database of model " + modelName + " is not open.";
        return FALSE;
    }
    CModelDbReadContext ctx(*model, *db, what);
    const BOOL ok = read(ctx);
    // A reader that wrote its own error keeps it; otherwise the context's error is passed on, so a
    // failed query reaches the caller with its text.
    if (!ok && error.IsEmpty())
        error = ctx.error;
    return ok;
}

// One of the request's 8-character error fields, when it has one.
void SetErrorField(char* field, const CString& text)
{
    if (field == nullptr)
        return;
    // The field holds exactly 8 characters, blank-padded and without a terminating zero, so a
    // longer tag is cut.
    const std::string s = text.str().substr(0, 8);
    std::memset(field, ' ', 8);
    std::memcpy(field, s.data(), s.size());
}

CString UnknownPeriodText(const CModelDbReadContext& ctx, const CString& tableName, const CUnknownPeriodRecord& r)
{
    CString line;
    line.Format("Table %s of model %s: a record of %s for %s names period %lld, which EE_PERIODS does not hold "
                "(table %s, row %s, column PERIODID).",
                tableName.GetString(), ctx.model.m_strModelName.GetString(), r.source.GetString(), r.row.GetString(),
                r.periodId, tableName.GetString(), r.row.GetString());
    return line;
}

// A table with records of a period the database does not hold (which its
// reader would leave out unseen) is refused: each record named in the run
// log, the first in the request's error fields as its row and PERIODID.
int RefuseUnknownPeriods(CModelDbReadContext& ctx, const CString& tableName, const EngineTableRequest& req)
{
    std::vector<CUnknownPeriodRecord> unknown;
    // A failed check is an error in its own right: without its answer nobody knows whether the
    // reader would leave records out.
    if (!FindUnknownPeriodRecords(ctx, tableName, unknown))
        return TABLE_FILE_ERROR;
    if (unknown.empty())
        return TABLE_OK;
    // Every record goes to the run log, but the request has room for a single row and column, so
    // the first one stands there.
    for (const CUnknownPeriodRecord& r : unknown)
        ctx.SayRefusal(UnknownPeriodText(ctx, tableName, r));
    SetErrorField(req.errorKey8, unknown.front().row);
    SetErrorField(req.errorColumn8, "PERIODID");
    return TABLE_UNKNOWN_PERIOD;
}

CString UnmatchedRecordText(const CModelDbReadContext& ctx, const CString& tableName, const CUnmatchedRecord& r)
{
    return "Table " + tableName + " of model " + ctx.model.m_strModelName + ": a record of " + r.source + " for " +
           r.row + " names " + r.column + " " + r.value + ", which no row of " + r.holder +
           " holds: the record is not read (table " + r.source + ", row " + r.row + ", column " + r.column + ").";
}

// The id of the database submodel whose table this is (for an assay table,
// its crude unit's), -1 for none.
long SubmodelIdOfTable(const CQuorModelFile& model, const CString& tableName)
{
    if (IsAssayTableName(tableName))
    {
        int index = 0;
        // ASSAYS means the first crude unit. Other names carry a number counted from 1 after their
        // fifth character: ASSAY3 gives 3 and so index 2. Without digits the index is -1 and no
        // unit is found.
        if (tableName != "ASSAYS")
        {
            const std::string digits = tableName.Mid(5).str();
            // At most nine digits are taken, because a longer number could overflow the int that
            // stoi returns and make it throw.
            std::size_t n = 0;
            while (n < digits.size() && n < 9 && digits[n] >= '0' && digits[n] <= '9')
                ++n;
            index = (n == 0 ? 0 : std::stoi(digits.substr(0, n))) - 1;
        }
        const CArray<LONG, LONG>& units = model.m_crudeUnitSubmodelIds;
        // A number beyond the model's crude units answers -1 like any other table without a
        // submodel.
        return index >= 0 && index < units.GetSize() ? static_cast<long>(units[index]) : -1;
    }
    if (!IsSubmodelTableName(tableName))
        return -1;
    for (int i = 0; i < model.m_databaseSubmodels.GetSize(); ++i)
    {
        const CDatabaseSubmodel* sub = model.m_databaseSubmodels[i];
        // Either tag may match, since with extended tags the one used by the engine can differ
        // from the one stored in the database. Entries that never got an id are passed over.
        if (sub != nullptr && !sub->m_bCrudeUnit && sub->m_nSubmodelId >= 0 &&
            (sub->m_strTag == tableName || sub->m_strDatabaseTag == tableName))
            return sub->m_nSubmodelId;
    }
    return -1;
}

// A table with records whose ids find no partner (which its reader's joins
// would leave out unseen) is refused: each record named in the run log, the
// first in the request's error fields as its row and column.
int RefuseUnmatchedRecords(CModelDbReadContext& ctx, const CString& tableName, const EngineTableRequest& req)
{
    std::vector<CUnmatchedRecord> unmatched;
    // The submodel id narrows the check to the records of this table; it is -1 for tables that
    // belong to no submodel.
    if (!FindUnmatchedRecords(ctx, tableName, SubmodelIdOfTable(ctx.model, tableName), unmatched))
        return TABLE_FILE_ERROR;
    if (unmatched.empty())
        return TABLE_OK;
    for (const CUnmatchedRecord& r : unmatched)
        ctx.SayRefusal(UnmatchedRecordText(ctx, tableName, r));
    SetErrorField(req.errorKey8, unmatched.front().row);
    SetErrorField(req.errorColumn8, unmatched.front().column);
    return TABLE_UNMATCHED_RECORD;
}

// The cases whose records a read files under the case in hand: that case
// and the cases it builds on (none while no case is in hand).
void NoteCaseInHand()
{
    CCaseState& state = AppSession().Cases();
    if (state.m_pCurrentCase)
        BuildInvolvedCases(state, state.m_pCurrentCase->m_nCase);
}

void AddOnce(std::vector<CString>& list, const CString& text)
{
    // Keeps the order of first appearance, which a sorted set would lose; the lists follow the
    // report order of their queries.
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

// The model's cases or their MODIFIES links, as stored, with the model's
// MODELID bound: the rows of other models are never read.
BOOL ReadCaseList(CModelDbReadContext& ctx, const CString& tableName, CResultsTable& out, CString& error)
{
    // {M} marks the place where BindModelQuery binds the model's id.
    const CString sql = tableName == "EE_CASES"
                            ? CString("SELECT EE_CASES.MODELID, EE_CASES.CASEID, EE_CASES.CASENAME,"
                                      " EE_CASES.GENERATEFLAG, EE_CASES.EXPERTFLAG, EE_CASES.FBRFLAG FROM EE_CASES"
                                      " WHERE (EE_CASES.MODELID={M})")
                            : CString("SELECT EE_CASEMODIFIES.CASEID, EE_CASEMODIFIES.MODIFYCASEID,"
                                      " EE_CASEMODIFIES.MODELID FROM EE_CASEMODIFIES"
                                      " WHERE (EE_CASEMODIFIES.MODELID={M})");
    auto rs = ctx.Run(BindModelQuery(sql, ctx.modelId));
    if (!rs)
    {
        error = ctx.error;
        return FALSE;
    }
    // In the order of the SELECT lists above, because the loop below reads fields by position. A
    // column added to one must be added to the other at the same place.
    const std::vector<const char*> names =
        tableName == "EE_CASES"
            ? std::vector<const char*>{"MODELID", "CASEID", "CASENAME", "GENERATEFLAG", "EXPERTFLAG", "FBRFLAG"}
            : std::vector<const char*>{"CASEID", "MODIFYCASEID", "MODELID"};
    for (const char* name : names)
        out.m_columns.push_back({name, CString(name) == "CASENAME" ? ColumnType::Text : ColumnType::Integer, 0});
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        auto& row = out.AddRow();
        for (std::size_t c = 0; c < names.size(); ++c)
        {
            const CDbValue& v = rs->GetValue(static_cast<int>(c));
            switch (v.GetKind())
            {
            // A NULL leaves the cell as AddRow made it, so it can be told from a stored 0.
            case CDbValue::kindNull: break;
            case CDbValue::kindText: row[c] = v.AsText(); break;
            case CDbValue::kindDouble: row[c] = v.AsDouble(); break;
            default: row[c] = v.AsInt(); break;
            }
        }
    }
    return TRUE;
}

} // namespace

CQuorModelFile* FindModelByName(const CString& modelName)
{
    // The places are searched in a fixed order and the first match wins: the open model, the local
    // models, the models of the cases, then the two compare models. A name held in two places
    // therefore means the open model. Returns null when none has it, and the caller does not own
    // the result.
    IAppSession& session = AppSession();
    if (CQuorModelFile* open = session.Model(); open && open->m_strModelName.CompareNoCase(modelName) == 0)
        return open;
    CLocalModelLists& lists = session.EnsureLocalModels();
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (CQuorModelFile* p = lists.m_localModelFiles[i]; p && p->m_strModelName.CompareNoCase(modelName) == 0)
            return p;
    if (CQuorModelFile* p = session.Cases().FindModelByName(modelName))
        return p;
    for (CQuorModelFile* p : {session.CompareModel(1), session.CompareModel(2)})
        if (p && p->m_strModelName.CompareNoCase(modelName) == 0)
            return p;
    return nullptr;
}

CModelDatabaseService::~CModelDatabaseService()
{
    // The service holds one reference to each connection and gives it back here; entries closed
    // earlier have already left the map.
    for (auto& [name, connection] : m_connections)
        if (connection)
            connection->Release();
}

BOOL CModelDatabaseService::OpenModelDatabase(const CString& modelName, CString& error)
{
    error.Empty();
    // Calling this again for an open database costs nothing, so readers may call it before every
    // read.
    if (IsModelDatabaseOpen(modelName))
        return TRUE;
    CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    CDatabaseConnectionInfo& info = model->m_dbConnection;
    // A model without a database counts as success although no connection is stored, so TRUE does
    // not promise that FindConnection has something to return.
    if (info.GetKind() == DBSOURCE_NOT)
        return TRUE;
    CAdoConnection* connection = nullptr;
    try
    {
        if (info.GetKind() == DBSOURCE_QUOREE)
            OpenConnectionString(connection, info.GetModelDbConnectionString(), info.m_bConnectionUsable);
        else if (info.GetKind() == DBSOURCE_ACCESS)
        {
            // A file named without a folder is found in the model's folder;
            // the description keeps the name as the user gave it.
            CDatabaseConnectionInfo absolute = info;
            // The path is completed in the copy. Relative names are resolved against the model's
            // folder, so they do not depend on the process's current directory.
            absolute.SetDbSourceName(MakeAbsolutePath(model->GetModelDirectory(), info.GetDataSource()));
            OpenDbSourceConnection(connection, absolute, FALSE, CString());
        }
        else
            OpenDbSourceConnection(connection, info, FALSE, CString());
    }
    catch (CException* e)
    {
        // The opener has shown the failure already.
        e->Delete();
        if (connection)
            connection->Release();
        return FALSE;
    }
    // An opener may also come back without an exception and without a connection, which is a
    // failure like any other.
    if (connection == nullptr)
        return FALSE;
    // Stored last, so a failed attempt leaves no entry behind.
    m_connections[KeyOf(modelName)] = connection;
    return TRUE;
}

BOOL CModelDatabaseService::IsModelDatabaseOpen(const CString& modelName)
{
    // Looked up with find because operator[] would add an empty entry for each name asked about.
    auto it = m_connections.find(KeyOf(modelName));
    // An entry alone is not enough: a connection that was closed meanwhile counts as not open, and
    // OpenModelDatabase then connects again.
    return it != m_connections.end() && it->second && it->second->GetState() != adStateClosed;
}

BOOL CModelDatabaseService::CloseModelDatabase(const CString& modelName)
{
    auto it = m_connections.find(KeyOf(modelName));
    // Closing a database that was never opened is a success, so callers need not ask first.
    if (it == m_connections.end())
        return TRUE;
    if (it->second)
    {
        // ADO raises an error when Close is called on a connection that is not open, hence the
        // test. The reference is released in either state. Pointers handed out by FindConnection
        // for this model are invalid from here on.
        if (it->second->GetState() == adStateOpen)
            it->second->Close();
        it->second->Release();
    }
    m_connections.erase(it);
    return TRUE;
}

void CModelDatabaseService::KeepTableReadsForRun(BOOL keep)
{
    // Called at both ends of a run. Everything kept is dropped whichever way the switch goes, so a
    // new run reads the database afresh and names its refusals and unsupported tables again.
    m_keepReads = keep != FALSE;
    m_kept.Clear();
    m_unsupportedNamed.clear();
    m_saidRefusals.clear();
}

CDbConnection* CModelDatabaseService::FindConnection(const CString& modelName)
{
    // The model's own connection comes first, then that of the open model, then null. The service
    // keeps ownership, and the pointer holds until that database is closed. Indexing the map adds
    // no entry here, since the entry was just found.
    if (IsModelDatabaseOpen(modelName))
        return &m_connections[KeyOf(modelName)]->GetConnection();
    const CQuorModelFile* open = AppSession().Model();
    if (open && IsModelDatabaseOpen(open->m_strModelName))
        return &m_connections[KeyOf(open->m_strModelName)]->GetConnection();
    return nullptr;
}

CDbConnection* CModelDatabaseService::ConnectionForTableRead(const CString& modelName)
{
    CString error;
    // Opens on demand. An empty error means the failure has been shown already, so it is not
    // written a second time. Null is also the answer when the opening succeeded but left no
    // connection to use.
    if (!OpenModelDatabase(modelName, error))
    {
        if (!error.IsEmpty())
            WriteRunMessage(error, RUNMSG_ERROR);
        return nullptr;
    }
    return FindConnection(modelName);
}

void CModelDatabaseService::EnsureSubmodelList(CQuorModelFile& model, const CString& tableName)
{
    // A submodel table is found in the model's submodel list, which model
    // loading fills; a model loaded without it reads the list now.
    if (!IsSubmodelTableName(tableName) || model.m_databaseSubmodels.GetSize() > 0)
        return;
    CString error;
    // A failure is reported but does not stop the table read, which goes on with an empty list;
    // SubmodelIdOfTable then answers -1 for the table.
    if (!ReadSubmods(model, error) && !error.IsEmpty())
        WriteRunMessage(error, RUNMSG_ERROR);
}

int CModelDatabaseService::ReadTableIntoRequest(const CString& modelName, const CString& tableName,
                                                const EngineTableRequest& req)
{
    CQuorModelFile* model = FindModelByName(modelName);
    // Nothing to read is not an error here: an unknown model, or one whose source is no model
    // database, answers TABLE_OK and the request is left untouched.
    if (model == nullptr || !model->m_dbConnection.IsModelDatabase())
        return TABLE_OK;
    // Keys need a positive width because they identify rows and columns, while the counts and the
    // text width may be 0.
    if (req.maxRows < 0 || req.maxColumns < 0 || req.valueCapacity < 0 || req.rowKeyWidth <= 0 ||
        req.columnKeyWidth <= 0 || req.textWidth < 0)
        return TABLE_BAD_REQUEST;

    CString display = tableName;
    // Used for the announcement only; the read itself goes on with tableName. A submodel table is
    // shown under its long name with the short one as alias.
    if (model->m_settings.m_UseExtendedTagsOn.GetValue() != 0 && IsSubmodelTableName(tableName))
        display = "S" + Services::Get().tags().ExpandSellTag(tableName) + " (alias: " + tableName + ")";

    // A database that cannot be opened or read fails the request, as an
    // unreadable workbook does: an absent table would be read as none, and
    // the run would go on without it. The run log names the table and SQL.
    CDbConnection* db = ConnectionForTableRead(modelName);
    if (db == nullptr)
        return TABLE_FILE_ERROR;

    // Done before any reader runs, because readers file the records of a case while they read, and
    // the involved cases must be known by then.
    NoteCaseInHand();
    // Comes after the connection is open: ReadSubmods closes a database that it had to open
    // itself, and here it finds it open and leaves db valid.
    EnsureSubmodelList(*model, tableName);
    CModelDbReadContext ctx(*model, *db, tableName);
    // Null pointers switch the sharing off, so outside a run each request reads the database anew
    // and says its refusals again.
    ctx.kept = m_keepReads ? &m_kept : nullptr;
    ctx.saidRefusals = m_keepReads ? &m_saidRefusals : nullptr;
    ctx.announcement = model->m_strModelName + "." + display;
    // TABLE_NOT_FOUND together with an error text means that a query failed, not that the table is
    // absent. It is turned into TABLE_FILE_ERROR so the run does not go on as if the table did not
    // exist.
    const auto failedRead = [&](int result)
    { return result == TABLE_NOT_FOUND && !ctx.error.IsEmpty() ? TABLE_FILE_ERROR : result; };
    // The readers name each record they refuse a table for in their own
    // words, with the table, row and column: the request says so, and the
    // engine does not name the same cell again.
    const auto refused = [&](int result)
    {
        // The flag is optional and is only ever set to true here; the caller clears it before the
        // request.
        if (req.refusalSaid != nullptr && (result == TABLE_VALUE_IS_TEXT || result == TABLE_DUPLICATE_ROW ||
                                           result == TABLE_UNKNOWN_PERIOD || result == TABLE_UNMATCHED_RECORD))
            *req.refusalSaid = true;
        return result;
    };
    // Both checks run before the reader, whose joins would drop such records without a trace. The
    // period check goes first, so its refusal is the one returned when a table has both kinds.
    if (const int unknown = RefuseUnknownPeriods(ctx, tableName, req); unknown != TABLE_OK)
        return refused(unknown);
    if (const int unmatched = RefuseUnmatchedRecords(ctx, tableName, req); unmatched != TABLE_OK)
        return refused(unmatched);
    if (IsGeneric(tableName))
    {
        const CGenericTableSpec spec = BuildGenericTableSpec(tableName, *model, ctx.sql);
        // A known table without a query is still delivered, as an empty table, so that the request
        // is answered in the usual way.
        if (!spec.hasQuery)
        {
            CGatheredTable empty;
            return DeliverModelDatabaseTable(*model, tableName, empty, req);
        }
        return refused(failedRead(ReadModelTableFromDatabaseGeneric(ctx, tableName, req)));
    }
    // Must come before the special tables: in a global model the assay tables are answered as OK
    // with nothing delivered.
    if (IsAssayTableName(tableName) && model->IsGlobal())
        return TABLE_OK;
    if (IsSpecialModelDbTable(tableName))
    {
        CGatheredTable table;
        const int result = GatherSpecialModelDbTable(ctx, tableName, table);
        // Only the row is put into the request, as the special readers' duplicate is one of a row
        // key.
        if (result == TABLE_DUPLICATE_ROW)
            SetErrorField(req.errorKey8, table.m_refusedKey);
        if (result != TABLE_OK)
            return refused(failedRead(result));
        return DeliverModelDatabaseTable(*model, tableName, table, req);
    }
    // insert is true for a new name only, so while reads are kept each unsupported table is named
    // once; otherwise every request names it.
    if (!m_keepReads || m_unsupportedNamed.insert(tableName.str()).second)
        WriteRunMessage("W900*** Unsupported input database table " + tableName + " skipped.", RUNMSG_WARNING);
    return TABLE_OK;
}

BOOL CModelDatabaseService::ReadTable(const CString& modelName, const CString& tableName, CResultsTable& out,
                                      CString& error)
{
    error.Empty();
    // Emptied first, so a failed read does not leave the caller with the rows of an earlier one.
    out = CResultsTable();
    out.m_strName = tableName;
    CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    // TRUE is also returned for a model without a database, which is why the connection is tested
    // again below.
    if (!OpenModelDatabase(modelName, error))
        return FALSE;
    CDbConnection* db = FindConnection(modelName);
    if (db == nullptr)
    {
        error = "The model database of model " + modelName + " is not open.";
        return FALSE;
    }
    NoteCaseInHand();
    EnsureSubmodelList(*model, tableName);
    CModelDbReadContext ctx(*model, *db, tableName);
    ctx.kept = m_keepReads ? &m_kept : nullptr;
    ctx.saidRefusals = m_keepReads ? &m_saidRefusals : nullptr;
    // These two are handed out as stored and skip the checks below, which are meant for the
    // engine's input tables.
    if (tableName == "EE_CASES" || tableName == "EE_CASEMODIFIES")
        return ReadCaseList(ctx, tableName, out, error);
    std::vector<CUnknownPeriodRecord> unknown;
    if (!FindUnknownPeriodRecords(ctx, tableName, unknown))
    {
        error = ctx.error;
        return FALSE;
    }
    if (!unknown.empty())
    {
        // There is no run log entry in this path; the caller's single error text names the first
        // record.
        error = UnknownPeriodText(ctx, tableName, unknown.front());
        return FALSE;
    }
    std::vector<CUnmatchedRecord> unmatched;
    if (!FindUnmatchedRecords(ctx, tableName, SubmodelIdOfTable(*model, tableName), unmatched))
    {
        error = ctx.error;
        return FALSE;
    }
    if (!unmatched.empty())
    {
        error = UnmatchedRecordText(ctx, tableName, unmatched.front());
        return FALSE;
    }
    CGatheredTable table;
    // A name that neither reader knows becomes an error here, whereas ReadTableIntoRequest skips
    // it with a warning.
    const int result = IsGeneric(tableName)               ? GatherModelTableFromDatabase(ctx, tableName, table)
                       : IsSpecialModelDbTable(tableName) ? GatherSpecialModelDbTable(ctx, tableName, table)
                                                          : TABLE_FILE_ERROR;
    if (result != TABLE_OK)
    {
        // The most telling text wins: a database error or refusal in ctx.error, then a special
        // reader's refusal, and a general sentence when neither was given.
        error = !ctx.error.IsEmpty() ? ctx.error
                : !ctx.refusal.IsEmpty()
                    ? ctx.refusal
                    : "The table " + tableName + " of model " + modelName + " cannot be read from its model database.";
        return FALSE;
    }
    // Two leading columns come before the data, so data column 0 of the gathered table is column 2
    // of the results. The + 2 below depends on this.
    out.m_columns.push_back({"ROWNAMES", ColumnType::Text, 0});
    out.m_columns.push_back({"TEXT", ColumnType::Text, 0});
    for (const CString& key : table.m_columnKeys)
        out.m_columns.push_back({RemoveColons(key), ColumnType::Double, 0});
    for (std::size_t r = 0; r < table.m_rowKeys.size(); ++r)
    {
        auto& row = out.AddRow();
        row[0] = RemoveColons(table.m_rowKeys[r]);
        row[1] = table.m_rowTexts[r];
    }
    // Cells without a stored value keep what AddRow gave them. Should a cell occur twice, the
    // later value stands.
    for (const CDatabaseValue& v : table.m_values)
        out.m_rows[static_cast<std::size_t>(v.row)][static_cast<std::size_t>(v.column) + 2] = v.value;
    return TRUE;
}

BOOL CModelDatabaseService::ReadModelsList(const CString& modelName, long modelId, std::vector<ModelDbLocalModel>& out,
                                           CString& error)
{
    return WithConnection(
        *this, modelName, "MODELS", error,
        [&](CModelDbReadContext& ctx)
        {
            const CModelDbSql& s = ctx.sql;
            // The joins are inner ones: a local model without an entry in the index or without a
            // node is not listed. The record loop reads fields by position, so the order of the
            // SELECT list matters.
            const CModelDbQuery q = BindModelQuery(
                "SELECT MO.MODELID, N.NODETAG" + s.As("CODE") + ", MI.MODELNAME" + s.As("TEXT") + ", MO.REPORTFLAG" +
                    s.As("REPORT") + ", MO.LOCALMODELID FROM EE_MODELS MO, EE_MODELINDEX MI, EE_NODES N" +
                    " WHERE (MO.LOCALMODELID = MI.MODELID) AND (MO.MODELID = N.MODELID) AND (MO.NODEID = N.NODEID)" +
                    " AND (MO.MODELID={M})",
                modelId);
            auto rs = ctx.Run(q);
            if (!rs)
                return FALSE;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                ModelDbLocalModel m;
                // The code is the entry's key, so a record without one is dropped. A record
                // without a name stays in the list with its other members at their defaults.
                if (!TextOf(rs->GetValue(1), m.code))
                    continue;
                if (TextOf(rs->GetValue(2), m.name))
                {
                    const CDbValue& report = rs->GetValue(3);
                    m.reportFlag = !report.IsNull() && report.AsDouble() != 0 ? 1 : 0;
                    const CDbValue& id = rs->GetValue(4);
                    // -1 stands for a local model whose id is NULL.
                    m.localModelId = id.IsNull() ? -1 : static_cast<LONG>(id.AsInt());
                }
                out.push_back(m);
            }
            return TRUE;
        });
}

BOOL CModelDatabaseService::ReadModelGuid(const CString& modelName, long modelId, CString& guid, CString& error)
{
    return WithConnection(*this, modelName, "EE_MODELINDEX", error,
                          [&](CModelDbReadContext& ctx)
                          {
                              // No record, or an empty one, is still a success, so the caller has
                              // to look at guid itself.
                              auto rs = ctx.Run(
                                  BindModelQuery("SELECT MODELGUID FROM EE_MODELINDEX WHERE (MODELID={M})", modelId));
                              if (!rs)
                                  return FALSE;
                              for (; !rs->IsEOF(); rs->MoveNext())
                                  TextOf(rs->GetValue(0), guid);
                              return TRUE;
                          });
}

BOOL CModelDatabaseService::ReadPeriods(const CString& modelName, long modelId, std::vector<ModelDbPeriod>& out,
                                        CString& error)
{
    return WithConnection(
        *this, modelName, "PERIODS", error,
        [&](CModelDbReadContext& ctx)
        {
            // The "*" entry is left out because it stands for values of no single period. PERIODID
            // breaks ties in PERIODORDER, so the order is the same on every server, and a period
            // without a record in EE_PERIODCASES does not appear.
            auto rs = ctx.Run(BindModelQuery(
                "SELECT P.PERIODTAG, P.DESCRIPTION, C.PERIODLENGTH, C.PRESENTVALUEFACTOR, C.RECURSEFLAG, C.MIPFLAG,"
                " C.STARTDATETIME FROM EE_PERIODS P, EE_PERIODCASES C WHERE (P.PERIODTAG <> '*')"
                " AND (P.MODELID = C.MODELID) AND (P.PERIODID = C.PERIODID) AND (P.MODELID={M})"
                " ORDER BY P.PERIODORDER, P.PERIODID",
                modelId));
            if (!rs)
                return FALSE;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                ModelDbPeriod p;
                if (!TextOf(rs->GetValue(0), p.tag))
                    continue;
                const bool described = TextOf(rs->GetValue(1), p.description);
                const CDbValue& length = rs->GetValue(2);
                // A period without a description or a length is kept by its tag alone, with its
                // other members at their defaults. Dropping it would shift the places of the
                // periods after it.
                if (described && !length.IsNull())
                {
                    p.length = length.AsDouble();
                    const CDbValue& pvf = rs->GetValue(3);
                    // A NULL factor keeps the default of the struct, where 0 would wipe out the
                    // period's value.
                    if (!pvf.IsNull())
                        p.pvf = pvf.AsDouble();
                    const CDbValue& recurse = rs->GetValue(4);
                    p.recurse = !recurse.IsNull() && recurse.AsDouble() != 0;
                    const CDbValue& mip = rs->GetValue(5);
                    p.mip = !mip.IsNull() && mip.AsDouble() != 0;
                    const CDbValue& start = rs->GetValue(6);
                    // The flag tells a stored date from none, as startDate is left alone for a
                    // NULL.
                    p.startDateValid = !start.IsNull();
                    if (p.startDateValid)
                        p.startDate = start.AsDate();
                }
                out.push_back(p);
            }
            return TRUE;
        });
}

BOOL CModelDatabaseService::ReadCrudeUnitTags(const CString& modelName, long modelId, std::vector<CString>& tags,
                                              CString& error)
{
    return WithConnection(
        *this, modelName, "EE_SUBMODELS", error,
        [&](CModelDbReadContext& ctx)
        {
            auto rs = ctx.Run(BindModelQuery("SELECT SUBMODELTAG FROM EE_SUBMODELS WHERE (CRUDEUNITFLAG IS NOT NULL)"
                                             " AND (CRUDEUNITFLAG <> 0) AND (MODELID={M}) ORDER BY REPORTORDER",
                                             modelId));
            if (!rs)
                return FALSE;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                CString tag;
                // A tag that appears twice keeps its first place in the report order.
                if (TextOf(rs->GetValue(0), tag))
                    AddOnce(tags, tag);
            }
            return TRUE;
        });
}

BOOL CModelDatabaseService::ReadCrudePools(const CString& modelName, long modelId, BOOL bExtendedTags,
                                           ModelDbCrudePools& out, CString& error)
{
    // Four queries fill the result one after the other: unit ids, pools, cut types and crudes. If
    // one fails the answer is FALSE and out still holds what the earlier ones added.
    return WithConnection(
        *this, modelName, "CRDPOOLS", error,
        [&](CModelDbReadContext& ctx)
        {
            const CModelDbSql& s = ctx.sql;
            // A crude unit is a submodel whose CRUDEUNITFLAG is given and not 0,
            // here as in the submodel list.
            auto units = ctx.Run(BindModelQuery("SELECT SUBMODELID FROM EE_SUBMODELS WHERE (CRUDEUNITFLAG IS NOT NULL)"
                                                " AND (CRUDEUNITFLAG <> 0) AND (MODELID={M}) ORDER BY REPORTORDER",
                                                modelId));
            if (!units)
                return FALSE;
            // Ids that are NULL or kept as text are passed over.
            for (; !units->IsEOF(); units->MoveNext())
                if (units->GetValue(0).GetKind() == CDbValue::kindInt ||
                    units->GetValue(0).GetKind() == CDbValue::kindDouble)
                    out.crudeUnitSubmodelIds.push_back(static_cast<LONG>(units->GetValue(0).AsInt()));

            // Without extended tags the column is the submodel's tag from its second character on,
            // so SCD1 gives CD1.
            const CString tag = bExtendedTags ? CString("S.SUBMODELTAG") : s.Substr("S.SUBMODELTAG", 2, 999);
            // Shared by the pool and the cut type queries so that both see the same crudes and
            // units. It ends inside the WHERE clause: each query has to add its own MODELID
            // condition.
            const CString from = " FROM EE_CRUDEPOOLS C, EE_MATERIALS M, EE_SUBMODELS S"
                                 " WHERE (C.MATERIALID = M.MATERIALID) AND (C.MODELID = M.MODELID)"
                                 " AND (C.SUBMODELID = S.SUBMODELID) AND (C.MODELID = S.MODELID)";
            auto pools = ctx.Run(BindModelQuery("SELECT M.MATERIALTAG, " + tag + ", C.POOLNUMBER" + from +
                                                    " AND (C.MODELID={M}) ORDER BY M.MATERIALTAG, S.REPORTORDER",
                                                modelId));
            if (!pools)
                return FALSE;
            // The pointer leads into out.cuts and becomes invalid when that vector grows. It is
            // therefore looked up again for each record and taken from back() after an insertion.
            auto cutOf = [&](const CString& name) -> ModelDbCrudeCut*
            {
                for (ModelDbCrudeCut& c : out.cuts)
                    if (c.name == name)
                        return &c;
                return nullptr;
            };
            for (; !pools->IsEOF(); pools->MoveNext())
            {
                CString crude, column;
                if (!TextOf(pools->GetValue(0), crude))
                    continue;
                // The entry is made before the submodel and pool are examined, so a crude without
                // a usable pool still gets a cut with an empty pool list.
                ModelDbCrudeCut* cut = cutOf(crude);
                if (cut == nullptr)
                {
                    out.cuts.push_back(ModelDbCrudeCut{crude, {}, false, -1});
                    cut = &out.cuts.back();
                }
                if (!TextOf(pools->GetValue(1), column))
                    continue;
                AddOnce(out.columnTags, column);
                const CDbValue& pool = pools->GetValue(2);
                if (pool.IsNull())
                    continue;
                const LONG number = static_cast<LONG>(pool.AsInt());
                // Only pool numbers 1 to 36 are taken; others are passed over without a message.
                if (number < 1 || number > 36)
                    continue;
                // Several crude units may send a crude to the same pool, which is listed once.
                if (std::find(cut->pools.begin(), cut->pools.end(), number) == cut->pools.end())
                    cut->pools.push_back(number);
            }

            // Cut types: the crudes of cut type 2 numbered in the order of their
            // tags, so the numbering does not depend on the server's row order.
            auto types = ctx.Run(BindModelQuery("SELECT M.MATERIALTAG, C.CRUDECUTTYPE" + from +
                                                    " AND (C.CRUDECUTTYPE IS NOT NULL) AND (C.MODELID={M})"
                                                    " ORDER BY M.MATERIALTAG, S.REPORTORDER",
                                                modelId));
            if (!types)
                return FALSE;
            LONG counter = 0;
            CString lastNumbered;
            for (; !types->IsEOF(); types->MoveNext())
            {
                CString crude;
                if (!TextOf(types->GetValue(0), crude))
                    continue;
                ModelDbCrudeCut* cut = cutOf(crude);
                if (cut == nullptr || types->GetValue(1).IsNull())
                    continue;
                // Separates a cut whose type was read as something other than 2, with number -1,
                // from one without any type, which has -1 as well.
                cut->cutNumberRead = true;
                if (types->GetValue(1).AsInt() == 2)
                {
                    // Sorting by tag puts the records of one crude next to each other, so
                    // comparing with the last numbered one is enough. If AAA has type 2 in two
                    // units, BBB type 1 and CCC type 2, the numbers are 1, -1 and 2.
                    if (crude != lastNumbered)
                    {
                        ++counter;
                        lastNumbered = crude;
                    }
                    cut->cutNumber = counter;
                }
                else
                    cut->cutNumber = -1;
            }

            // The list of crudes comes from EE_CRUDES itself and so includes those without a pool;
            // its order is the materials' report order.
            auto crudes = ctx.Run(BindModelQuery("SELECT M.MATERIALTAG, M.DESCRIPTION FROM EE_CRUDES C, EE_MATERIALS M"
                                                 " WHERE (C.MATERIALID = M.MATERIALID) AND (C.MODELID = M.MODELID)"
                                                 " AND (C.MODELID={M}) ORDER BY M.REPORTORDER",
                                                 modelId));
            if (!crudes)
                return FALSE;
            for (; !crudes->IsEOF(); crudes->MoveNext())
            {
                CString crude;
                if (TextOf(crudes->GetValue(0), crude))
                    AddOnce(out.crudes, crude);
            }
            return TRUE;
        });
}

BOOL CModelDatabaseService::ReadSubmods(const CString& modelName, CString& error)
{
    // Finds the model and leaves the rest to the overload below.
    CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    return ReadSubmods(*model, error);
}

BOOL CModelDatabaseService::ReadSubmods(CQuorModelFile& model, CString& error)
{
    // The old list goes first, so after a failed read the model has no submodels and not those of
    // an earlier state.
    model.m_databaseSubmodels.DeleteAll();
    error.Empty();
    if (!model.m_dbConnection.IsModelDatabase())
        return TRUE;
    const CString name = model.m_strModelName;
    // Remembered so that the database is left as it was found.
    const BOOL wasOpen = IsModelDatabaseOpen(name);
    if (!OpenModelDatabase(name, error))
        return FALSE;
    const bool extended = model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const BOOL ok = WithConnection(
        *this, name, "SUBMODS", error,
        [&](CModelDbReadContext& ctx)
        {
            auto rs = ctx.Run(BindModelQuery("SELECT SUBMODELID, SUBMODELTAG, DESCRIPTION, CRUDEUNITFLAG"
                                             " FROM EE_SUBMODELS WHERE (MODELID={M}) ORDER BY REPORTORDER",
                                             ctx.modelId));
            if (!rs)
                return FALSE;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                CString tag;
                if (!TextOf(rs->GetValue(1), tag))
                    continue;
                const CDbValue& flag = rs->GetValue(3);
                // The opposite of the condition in ReadCrudeUnitTags: a submodel is either in this
                // list or among the crude units.
                if (!flag.IsNull() && flag.AsDouble() != 0)
                    continue; // a crude unit
                auto* submodel = new CDatabaseSubmodel;
                // The stored tag is kept beside the one the engine uses, as SubmodelIdOfTable
                // accepts either.
                submodel->m_strDatabaseTag = tag;
                submodel->m_strTag = extended ? Services::Get().tags().ExpandTableEntry(
                                                    tag, "SUBMODS", FALSE, model.m_settings.m_ModelType.GetValue(),
                                                    model.m_settings.m_PreserveOrigTagsOn.GetValue(), TRUE, FALSE)
                                              : RemoveColons(tag);
                const CDbValue& id = rs->GetValue(0);
                // Without an id the entry keeps its default and is still listed by its tag.
                if (!id.IsNull())
                {
                    submodel->m_nSubmodelId = static_cast<long>(id.AsInt());
                    submodel->m_strId.Format("%ld", submodel->m_nSubmodelId);
                }
                TextOf(rs->GetValue(2), submodel->m_strDescription);
                model.m_databaseSubmodels.Add(submodel);
            }
            return TRUE;
        });
    // Closes only a connection that this call opened. Closing one that was open before would take
    // it away from the caller, who may be in the middle of a table read.
    if (ok && !wasOpen)
        CloseModelDatabase(name);
    return ok;
}

int CModelDatabaseService::ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns,
                                           int textColumns, int nameWidth, int textWidth, int maxRows,
                                           const char* numberNames, const char* textNames, int* rows, char* texts,
                                           float* values, const int* numberOptional, const int* textOptional)
{
    // A column the engine asks for and the result field that serves it, -1 until one is matched.
    struct Column
    {
        CString name;
        int field = -1;
    };
    // The names arrive as one block of nameWidth characters each without separators: with a width
    // of 8 the third name starts at byte 16. A negative count gives an empty list.
    auto namesOf = [&](const char* packed, int count)
    {
        std::vector<Column> columns(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
        {
            if (packed != nullptr && nameWidth > 0)
                columns[i].name = formats::FixedFieldText(packed + static_cast<std::size_t>(i) * nameWidth,
                                                          static_cast<std::size_t>(nameWidth));
            columns[i].name.TrimRight();
        }
        return columns;
    };
    std::vector<Column> textList = namesOf(textNames, textColumns);
    std::vector<Column> numberList = namesOf(numberNames, numberColumns);
    // Any other table answers 0 and leaves the caller's rows untouched.
    if (tableName != "EXPERT")
        return 0;
    CQuorModelFile* model = FindModelByName(modelName);
    // Checked before anything is written, since textWidth and nameWidth enter the address
    // calculations below.
    if (model == nullptr || rows == nullptr || textWidth < 0 || textWidth > 256 || nameWidth <= 0)
        return 10;
    CDbConnection* db = ConnectionForTableRead(modelName);
    if (db == nullptr)
        return TABLE_NOT_FOUND;
    CModelDbReadContext ctx(*model, *db, tableName);
    ctx.announcement = model->m_strModelName + "." + tableName;
    const CModelDbSql& s = ctx.sql;
    // Rules in their numbers' order, so the engine meets them alike on
    // every server.
    auto rs = ctx.Run(BindModelQuery(
        "SELECT MODELID, IFTABLE" + s.As("IfTable") + ", IFROW" + s.As("Row") + ", IFCOLUMN" + s.As("Column") +
            ", RELATION" + s.As("Relation") + ", IFVALUE" + s.As("Value") + ", SETTABLE" + s.As("SetTable") +
            ", SETROW" + s.As("SetRow") + ", SETCOLUMN" + s.As("SetColumn") + ", SETVALUE" + s.As("SetValue") +
            ", RULENUMBER" + s.As("RuleNumber") + " FROM EE_EXPERT WHERE (MODELID={M}) ORDER BY RULENUMBER",
        ctx.modelId));
    if (!rs)
        return 10;
    for (int f = 0; f < rs->GetFieldCount(); ++f)
    {
        const CString name = rs->GetFieldInfo(f).m_strName;
        for (std::vector<Column>* list : {&textList, &numberList})
            for (Column& c : *list)
                if (c.field < 0 && c.name == name)
                {
                    c.field = f;
                    break;
                }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::vector<Column>& list = pass == 0 ? textList : numberList;
        const int* optional = pass == 0 ? textOptional : numberOptional;
        // Every column is required unless its entry in the optional list is nonzero; a null list
        // makes all of them required. This is settled before the first record, so a missing column
        // leaves the caller's buffers as they were.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].field < 0 && (optional == nullptr || optional[i] == 0))
            {
                WriteRunMessage("Required input database column " + list[i].name + " is missing in table " + tableName,
                                RUNMSG_ERROR);
                return 33;
            }
    }

    const bool extended = model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const BOOL preserve = model->m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
    const int modelType = model->m_settings.m_ModelType.GetValue();
    IExtendedTagLookup& tags = Services::Get().tags();
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        // Tested before a record is written: with room for 2 rows and 3 records, two are stored
        // and the third gives 12, while exactly 2 records give 0. Counting goes on from the value
        // the caller passed in rows.
        if (*rows >= maxRows)
            return 12;
        // The tables named in this record, needed to expand its row and column tags. They are set
        // while the text columns are read in turn, so the engine has to list IfTable before Row
        // and Column, and SetTable before SetRow and SetColumn.
        CString ifTable, setTable;
        BOOL ifAlias = FALSE, setAlias = FALSE;
        for (std::size_t i = 0; i < textList.size(); ++i)
        {
            const Column& c = textList[i];
            CString value;
            // An absent or empty text leaves the cell as the caller filled it.
            if (c.field < 0 || !TextOf(rs->GetValue(c.field), value))
                continue;
            value = value.Left(255);
            if (extended)
            {
                if (c.name == "IfTable" || c.name == "SetTable")
                {
                    // A submodel named by its long name becomes its table.
                    BOOL found = FALSE;
                    const CString shortTag = tags.FindShortTag(TagKind::Submodel, value, found);
                    // A name that is no submodel's long name stays as it is, and the alias flag
                    // then tells the expansion of its rows and columns that no long name was used.
                    if (found)
                        value = "S" + shortTag;
                    (c.name == "IfTable" ? ifTable : setTable) = value;
                    (c.name == "IfTable" ? ifAlias : setAlias) = found;
                }
                else if (c.name == "Column" || c.name == "SetColumn")
                {
                    // The plain names belong to the IF part of the rule and the Set names to its
                    // SET part, so each is expanded against the table of its own part.
                    const bool own = c.name == "Column";
                    value = tags.ExpandBoundsTableEntry(value, own ? ifTable : setTable, own ? ifAlias : setAlias,
                                                        modelType, preserve, TRUE);
                }
                else if (c.name == "Row" || c.name == "SetRow")
                {
                    const bool own = c.name == "Row";
                    value = tags.ExpandTableEntry(value, own ? ifTable : setTable, own ? ifAlias : setAlias, modelType,
                                                  preserve, TRUE, FALSE);
                }
            }
            // Texts are stored row by row: with 3 text columns of width 8, column 2 of row 1
            // starts at (1 * 3 + 2) * 8 = 40.
            char* cell = texts + (static_cast<std::size_t>(*rows) * textList.size() + i) * textWidth;
            const std::string& text = value.str();
            // Cut to the width, or padded with blanks up to it; no terminating zero is written, so
            // neighbouring cells stay intact.
            const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(textWidth));
            std::memcpy(cell, text.data(), n);
            std::memset(cell + n, ' ', static_cast<std::size_t>(textWidth) - n);
        }
        for (std::size_t i = 0; i < numberList.size(); ++i)
        {
            const Column& c = numberList[i];
            if (c.field < 0)
                continue;
            const CDbValue& v = rs->GetValue(c.field);
            // A NULL leaves the cell as the caller filled it.
            if (v.IsNull() || v.GetKind() == CDbValue::kindText)
                continue;
            // A date is passed on as its numeric date value, and every number is narrowed to
            // float, the type of the engine's buffer.
            const double number = v.GetKind() == CDbValue::kindDate ? v.AsDate() : v.AsDouble();
            values[static_cast<std::size_t>(*rows) * numberList.size() + i] = static_cast<float>(number);
        }
        // Counted only after both kinds of column are filled, so rows covers complete rules.
        ++*rows;
    }
    return 0;
}

void InstallModelDatabaseService()
{
    // The service registry takes ownership, and the other code reaches the service through it.
    Services::Get().SetModelDb(std::make_unique<CModelDatabaseService>());
    InstallModelDbReceiptsAndShipments();
}
