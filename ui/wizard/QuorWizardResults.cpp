// The results readers: the last run of the results database the model's
// settings name (the older QR tables keyed by RUNID, or the newer Pr tables
// keyed by SolutionID), read through the table layer on a read-only
// connection that is open only while they read.
#include "model/QuorModelFile.h"
#include "platform/db/DbException.h"
#include "platform/db/Database.h"
#include "platform/db/DbConnectString.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "tables/IoTable.h"
#include "tables/IoTableDescription.h"
#include "ui/wizard/QuorWizard.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <map>
#include <utility>

// Reads one run's results into the wizard's lists. OpenResultsDatabase sets m_database, ReadRunId
// or ReadSolutionId then picks the key by which the other readers filter their tables, and
// CloseResultsConnection drops the connection. Readers go through OpenResultsTable and first empty
// the lists they fill, so a FALSE result leaves no rows of an earlier run in them. On the Pr
// tables, ReadSolutionStatuses must run before ReadSolutionCases, and ReadSolutionPeriods before
// ReadPrimals, because the later reader looks up descriptions or tags in the list of the earlier
// one.
void InstallDatabaseTableReaders();

namespace
{
// Slack for comparing an activity with its bounds and with zero in ReadPrimals, so that rounding
// in the solver's figures does not count as a violation.
constexpr double kTolerance = 1e-4;

// The path goes through EscapeConnectValue because it becomes one value of a connection string,
// where characters of the path could otherwise be taken for syntax.
CString ConnectText(const CString& strPath)
{
    return "ODBC;DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + EscapeConnectValue(strPath);
}

// Opens an existing Access-kind results file read-only; null when it is
// missing or does not open.
std::unique_ptr<CDatabase> OpenReadOnly(const CString& strPath)
{
    CString resolved;
    // The path is resolved without regard to case, and the resolved spelling is the one opened. A
    // missing file ends here, before ODBC is asked.
    if (!ResolvePathNoCase(strPath, resolved) || !IsFilePath(resolved))
        return nullptr;
    auto database = std::make_unique<CDatabase>();
    try
    {
        database->OpenEx(ConnectText(resolved), CDatabase::openReadOnly | CDatabase::useCursorLib);
    }
    catch (CDbException* e)
    {
        // MFC throws its exceptions as pointers, so the handler must release the object with
        // Delete.
        e->Delete();
        return nullptr;
    }
    return database;
}

int Column(const CIoTable& table, const char* pszName)
{
    // Gives a negative index when the table lacks the column. Text and Number accept that index
    // and answer with an empty value, so callers need no check of their own.
    return table.FindColumn(pszName);
}

// A column that is absent and a cell that is null both give an empty string.
CString Text(const CIoTable& table, int nRow, int nColumn)
{
    CString text;
    if (nColumn >= 0 && !table.IsNull(nRow, nColumn))
        table.GetText(text, nRow, nColumn);
    return text;
}

// A column that is absent and a null cell both read as 0.0, so a caller that must tell null from
// zero has to ask IsNull itself, as ReadPrimals does for the bounds.
double Number(const CIoTable& table, int nRow, int nColumn)
{
    return nColumn >= 0 && !table.IsNull(nRow, nColumn) ? table.GetDouble(nRow, nColumn) : 0.0;
}
} // namespace

// Joins the folder chosen by the directory setting with the output file name. With setting 2 and
// no file name, for example, the result is Results.Mdb in the home directory.
CString CQuorWizard::GetResultsFilePath() const
{
    const CModelSettingValues& settings = m_pModel->m_settings;
    CString folder;
    switch (settings.m_DatabaseDirectory.GetValue())
    {
    case 0:
    case 1: folder = GetModelDirectory(); break;
    case 2: folder = m_programOptions.HomeDirectory; break;
    // The shared directory counts only while it exists as a directory; otherwise the file is
    // looked for in the model's own directory.
    case 3:
        folder = IsDirectoryPath(settings.m_DatabaseSharedDir.GetValue()) ? settings.m_DatabaseSharedDir.GetValue()
                                                                          : GetModelDirectory();
        break;
    // Any other setting leaves the folder empty, so JoinPath gets only the file name to work with.
    default: break;
    }
    CString file = settings.m_DatabaseOutputFile.GetValue();
    if (file.IsEmpty())
        file = "Results.Mdb";
    return JoinPath(folder, file);
}

// Must run before the readers. For a file store the result tells whether the file opened; for the
// server store it is TRUE in either case.
BOOL CQuorWizard::OpenResultsDatabase()
{
    // Runs before any CIoTable is built on the connection.
    InstallDatabaseTableReaders();
    // Drops an earlier connection first, so a failed open leaves m_database null and not pointing
    // at the previous store.
    m_database.reset();
    // The server store, through its own connection text, read-only. When
    // it cannot be reached the connection is still taken as made: each
    // reader then fails on its table, which the assistants name (15277).
    if (m_pModel->m_settings.IsSqlServerOutput())
    {
        const CStoreConnectItems items =
            CStoreConnectItems::Parse(m_pModel->m_settings.m_DatabaseOutputConnection.GetValue());
        auto database = std::make_unique<CDatabase>();
        try
        {
            database->OpenEx("ODBC;" + items.OdbcString(), CDatabase::openReadOnly);
            // The connection moves into the member only after OpenEx succeeds. After an exception
            // m_database stays null, and OpenResultsTable answers null for it.
            m_database = std::move(database);
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
        return TRUE;
    }
    m_database = OpenReadOnly(GetResultsFilePath());
    return m_database != nullptr;
}

// Having no connection counts as success, so a second call does no harm. FALSE means that Close
// threw.
BOOL CQuorWizard::CloseResultsConnection()
{
    if (!m_database)
        return TRUE;
    BOOL ok = TRUE;
    try
    {
        m_database->Close();
    }
    catch (CDbException* e)
    {
        e->Delete();
        ok = FALSE;
    }
    // The object is released even when Close failed, so m_database is null after each call.
    m_database.reset();
    return ok;
}

// Opens one table filtered by a key value and returns null when it cannot be used. The readers
// pass "*" as the key value to get the rows of all runs, and "*" as the columns to get them all.
// The returned table works on pDatabase, which must outlive it.
std::unique_ptr<CIoTable> CQuorWizard::OpenResultsTable(CDatabase* pDatabase, const CString& strTable,
                                                        const CString& strKey, const CString& strKeyValue,
                                                        const CString& strColumns)
{
    if (!pDatabase)
        return nullptr;
    auto table = std::make_unique<CIoTable>(pDatabase, strTable, strKey, strKeyValue, strColumns, SourceDao);
    // Status 1 gives null without a message, 2 names the table in a warning, and 4 shows a general
    // one. Other statuses hand over the table, which may still have no rows.
    switch (table->GetReadStatus())
    {
    case 1: return nullptr;
    case 2: ShowTableWarning(IDS_EXISTING_TABLE_UNREADABLE, strTable, CString()); return nullptr;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return nullptr;
    default: return table;
    }
}

// Takes the key of the last row as the last run. A table with 5 rows is read at row 4. An empty or
// unreadable table leaves m_strRunId empty and returns FALSE.
BOOL CQuorWizard::ReadRunId()
{
    m_strRunId.Empty();
    auto table = OpenResultsTable(m_database.get(), "QRRUNID", "RUNID", "*", "*");
    if (!table || table->GetRowCount() == 0)
        return FALSE;
    // GetKeyText reads from the key columns, which are numbered apart from the data columns; key 0
    // is RUNID.
    table->GetKeyText(m_strRunId, table->GetRowCount() - 1, 0);
    return TRUE;
}

// Counterpart of ReadRunId for the Pr tables. The id is kept as a number and as text, because
// OpenResultsTable takes its key value as text; -1 and an empty text stand for no solution.
BOOL CQuorWizard::ReadSolutionId()
{
    m_nSolutionId = -1;
    m_strSolutionId.Empty();
    auto table = OpenResultsTable(m_database.get(), "PrSolution", "SolutionID", "*", "*");
    if (!table || table->GetRowCount() == 0)
        return FALSE;
    m_nSolutionId = table->GetKeyLong(table->GetRowCount() - 1, 0);
    m_strSolutionId.Format("%d", m_nSolutionId);
    return TRUE;
}

// Needs the run id from ReadRunId. Each case becomes a named value, the title as its name and the
// case number as its value.
BOOL CQuorWizard::ReadRunCases()
{
    m_cases.DeleteAll();
    auto table = OpenResultsTable(m_database.get(), "QRCASE", "RUNID", m_strRunId, "TITLE,CASE");
    if (!table)
        return FALSE;
    const int title = Column(*table, "TITLE");
    const int number = Column(*table, "CASE");
    for (int r = 0; r < table->GetRowCount(); ++r)
        m_cases.Add(new CNamedValue(Text(*table, r, title), Number(*table, r, number)));
    return TRUE;
}

// Reads the run's log from a database of its own, QRLOG11.Mdb, and so does not use m_database. The
// log directory of the options is used, or the home directory when that is empty.
BOOL CQuorWizard::ReadRunLog()
{
    m_caseResults.DeleteAll();
    const CString folder =
        m_programOptions.DatabaseLogDir.IsEmpty() ? m_programOptions.HomeDirectory : m_programOptions.DatabaseLogDir;
    std::unique_ptr<CDatabase> log = OpenReadOnly(JoinPath(folder, "QRLOG11.Mdb"));
    if (!log)
        return FALSE;
    // Declared after log, so the table is destroyed before the connection it reads from.
    auto table =
        OpenResultsTable(log.get(), "QRLOG11", "RUNID", m_strRunId, "DATE,TIME,SYSTEM,MODEL,CASE,PASSES,STATUS,OBJFN");
    if (!table)
        return FALSE;
    const int date = Column(*table, "DATE"), time = Column(*table, "TIME"), system = Column(*table, "SYSTEM");
    const int model = Column(*table, "MODEL"), number = Column(*table, "CASE"), passes = Column(*table, "PASSES");
    const int status = Column(*table, "STATUS"), objective = Column(*table, "OBJFN");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* record = new CQuorLog;
        record->m_runId = m_strRunId;
        // The date is fetched as a date value, which the Text and Number helpers do not cover, so
        // the checks for a missing column and a null cell are repeated here.
        if (date >= 0 && !table->IsNull(r, date))
            table->GetDateTime(record->m_runTime, r, date);
        record->m_time = Text(*table, r, time);
        record->m_system = Text(*table, r, system);
        record->m_model = Text(*table, r, model);
        record->m_nCase = static_cast<int>(Number(*table, r, number));
        record->m_nPasses = static_cast<int>(Number(*table, r, passes));
        record->m_status = Text(*table, r, status);
        record->m_dObjective = Number(*table, r, objective);
        // Of consecutive rows of one case only the last stays.
        const int last = m_caseResults.GetSize() - 1;
        // All records here carry the same run id, so the case number decides. Rows of cases 1, 1,
        // 2, 1 leave three records: the second row, the third and the fourth.
        if (last >= 0 && m_caseResults.GetAt(last)->m_runId == record->m_runId &&
            m_caseResults.GetAt(last)->m_nCase == record->m_nCase)
            m_caseResults.DeleteAt(last);
        m_caseResults.Add(record);
    }
    return TRUE;
}

// Reads the cells by position, in the order of the column list passed to OpenResultsTable; a
// change to that list must be matched by the indexes below.
BOOL CQuorWizard::ReadRunMessages()
{
    m_messages.DeleteAll();
    auto table = OpenResultsTable(m_database.get(), "QUORMSG", "RUNID", m_strRunId, "CASE,PASS,MESSAGE");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const int nCase = static_cast<int>(Number(*table, r, 0));
        const int nPass = static_cast<int>(Number(*table, r, 1));
        const CString text = Text(*table, r, 2);
        // A message that repeats the same case, pass and text is entered once.
        if (!m_messages.Contains(nCase, nPass, text))
            m_messages.Add(new CQuorMsg(nCase, nPass, text));
    }
    return TRUE;
}

// Same reading as ReadRunMessages, but keyed by the solution id and with the column names of the
// Pr tables.
BOOL CQuorWizard::ReadSolutionMessages()
{
    m_messages.DeleteAll();
    auto table =
        OpenResultsTable(m_database.get(), "PrQuorMsg", "SolutionID", m_strSolutionId, "CaseID,Pass,MessageText");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const int nCase = static_cast<int>(Number(*table, r, 0));
        const int nPass = static_cast<int>(Number(*table, r, 1));
        const CString text = Text(*table, r, 2);
        if (!m_messages.Contains(nCase, nPass, text))
            m_messages.Add(new CQuorMsg(nCase, nPass, text));
    }
    return TRUE;
}

// Reads the whole status table, which is not tied to a solution. ReadSolutionCases uses the list
// to turn status numbers into descriptions.
BOOL CQuorWizard::ReadSolutionStatuses()
{
    m_solutionStatuses.DeleteAll();
    auto table = OpenResultsTable(m_database.get(), "PrSolutionStatus", "StatusID", "*", "Description");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* status = new CPrSolutionStatus;
        // StatusID is the key column and is read by GetKeyLong; Description is data column 0, so
        // both calls use index 0 for different columns.
        status->m_nStatusId = table->GetKeyLong(r, 0);
        status->m_description = Text(*table, r, 0);
        m_solutionStatuses.Add(status);
    }
    return TRUE;
}

// Fills two lists: m_solutionPeriods with the periods of all cases not below zero, and m_periods
// with those of one case only, the case of the last row read.
BOOL CQuorWizard::ReadSolutionPeriods()
{
    m_periods.DeleteAll();
    m_solutionPeriods.DeleteAll();
    auto table = OpenResultsTable(m_database.get(), "PrPeriod", "SolutionID", m_strSolutionId,
                                  "CaseID,PeriodID,Tag,Description");
    if (!table)
        return FALSE;
    int lastCase = 0;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const int nCase = static_cast<int>(Number(*table, r, 0));
        // Set on every row, so after the loop it holds the case of the last row in table order,
        // before the sort below changes the order of the list.
        lastCase = nCase;
        if (nCase < 0)
            continue;
        auto* period = new CPrPeriod;
        period->m_nCaseId = nCase;
        period->m_nPeriodId = static_cast<int>(Number(*table, r, 1));
        period->m_tag = Text(*table, r, 2);
        period->m_description = Text(*table, r, 3);
        m_solutionPeriods.Add(period);
    }
    // ReadPrimals finds periods by BinarySearch, which works only on a sorted list.
    m_solutionPeriods.Sort(m_solutionPeriods.m_pfnCompare);
    for (int i = 0; i < m_solutionPeriods.GetSize(); ++i)
    {
        const CPrPeriod* period = m_solutionPeriods.GetAt(i);
        // With rows of cases 1, 1, 2, 2 the last case is 2, so m_periods gets two entries while
        // m_solutionPeriods keeps all four.
        if (period->m_nCaseId != lastCase)
            continue;
        auto* record = new CPeriod;
        record->m_code.Assign(period->m_tag);
        record->m_text.Assign(period->m_description);
        m_periods.Add(record);
    }
    return TRUE;
}

// Each row feeds two lists: the case's name and number go to m_cases, its outcome to
// m_caseResults. The solution id takes the place of the run id in the log record.
BOOL CQuorWizard::ReadSolutionCases()
{
    m_cases.DeleteAll();
    m_caseResults.DeleteAll();
    auto table = OpenResultsTable(m_database.get(), "PrCase", "SolutionID", m_strSolutionId,
                                  "Description,CaseID,Passes,SolutionStatus,ObjectiveFunction");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const int nCase = static_cast<int>(Number(*table, r, 1));
        m_cases.Add(new CNamedValue(Text(*table, r, 0), nCase));
        auto* result = new CQuorLog;
        result->m_nCase = nCase;
        result->m_runId = m_strSolutionId;
        result->m_nPasses = static_cast<int>(Number(*table, r, 2));
        // Only the status id is set on the probe, as the key for Find. When no status matches,
        // m_status keeps its initial value.
        CPrSolutionStatus probe;
        probe.m_nStatusId = static_cast<int>(Number(*table, r, 3));
        if (const CPrSolutionStatus* status = m_solutionStatuses.Find(&probe))
            result->m_status = status->m_description;
        result->m_dObjective = Number(*table, r, 4);
        result->m_model = m_pModel->m_strModelName;
        m_caseResults.Add(result);
    }
    return TRUE;
}

// Serves both table generations (bSolution), and rows or columns (bRows). Without bInfeasible it
// stores every record in the full list; with it, it leaves the full list alone and keeps only
// records outside their bounds, plus the unbalanced rows.
BOOL CQuorWizard::ReadPrimals(const char* pszTable, BOOL bRows, BOOL bInfeasible, BOOL bSolution)
{
    CPrimalArray& all = bRows ? m_primalRows : m_primalColumns;
    if (bInfeasible)
    {
        (bRows ? m_infeasibleRows : m_infeasibleColumns).DeleteAll();
        if (bRows)
            m_unbalancedRows.DeleteAll();
    }
    else
        all.DeleteAll();
    // Both column lists keep the same order, so the loop can use indexes 0 to 6 for either
    // generation.
    CString columns;
    if (bSolution)
        columns = bRows ? "CaseID,PeriodID,RowName,Activity,LoRHS,HiRHS,MarginalValue"
                        : "CaseID,PeriodID,ColumnName,Activity,LoBound,HiBound,MarginalValue";
    else
        columns =
            bRows ? "CASE,PERIOD,NAME,ACTIVITY,LORHS,HIRHS,MARVALUE" : "CASE,PERIOD,NAME,ACTIVITY,LOBND,HIBND,MARVALUE";
    auto table = OpenResultsTable(m_database.get(), pszTable, bSolution ? "SolutionID" : "RUNID",
                                  bSolution ? m_strSolutionId : m_strRunId, columns);
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto record = std::make_unique<CPrimal>();
        record->m_nCase = static_cast<int>(Number(*table, r, 0));
        if (bSolution)
        {
            // The Pr tables give a period id and not a tag, so the tag is looked up by case and
            // period. Without a match m_period is left as constructed.
            CPrPeriod probe;
            probe.m_nCaseId = record->m_nCase;
            probe.m_nPeriodId = static_cast<int>(Number(*table, r, 1));
            if (const CPrPeriod* period = m_solutionPeriods.BinarySearch(&probe))
                record->m_period = period->m_tag;
        }
        else
            record->m_period = Text(*table, r, 1);
        record->m_name = Text(*table, r, 2);
        record->m_dActivity = Number(*table, r, 3);
        // A null bound stays unset. Number would turn it into 0, and the tests below would then
        // treat 0 as a real limit.
        if (!table->IsNull(r, 4))
            record->m_lower.Assign(table->GetDouble(r, 4));
        if (!table->IsNull(r, 5))
            record->m_upper.Assign(table->GetDouble(r, 5));
        record->m_dMarginal = Number(*table, r, 6);
        if (!bInfeasible)
        {
            // The list takes over the record; release stops the unique_ptr from deleting it as
            // well. Records that no list takes are deleted at the end of the pass.
            all.Add(record.release());
            continue;
        }
        const double a = record->m_dActivity;
        // With a lower bound of 10 the limit is 9.9999: an activity of 9.99 is too low, while
        // 9.99995 still passes. IsNull is asked first, so an unset bound is never compared.
        const BOOL bLow = !record->m_lower.IsNull() && a < record->m_lower.GetValue() - kTolerance;
        const BOOL bHigh = !record->m_upper.IsNull() && a > record->m_upper.GetValue() + kTolerance;
        if (!bRows)
        {
            if (bLow || bHigh)
                m_infeasibleColumns.Add(record.release());
            continue;
        }
        const CString& name = record->m_name;
        const BOOL bFixed = !record->m_lower.IsNull() && !record->m_upper.IsNull() &&
                            record->m_lower.GetValue() == record->m_upper.GetValue();
        // A balance row is unbalanced when its activity is not near zero and its bounds do not fix
        // it to one value. WBALABC with activity 5 and no bounds counts; WBALLOS does not, because
        // characters 5 to 7 are LOS.
        const BOOL bUnbalanced = std::fabs(a) > kTolerance && name.Mid(4, 3) != "LOS" &&
                                 (name.Left(4) == "WBAL" || name.Left(4) == "VBAL") && !bFixed;
        // A copy is stored because the same record may also go into m_infeasibleRows just below,
        // and each list needs an object of its own.
        if (bUnbalanced)
            m_unbalancedRows.Add(new CPrimal(*record));
        if (bLow || bHigh)
            m_infeasibleRows.Add(record.release());
    }
    return TRUE;
}

// Reads activities of the older tables, whose rows already carry the tag and period as text. The
// caller chooses the list to fill.
BOOL CQuorWizard::ReadActivities(const char* pszTable, CActivityArray& list)
{
    list.DeleteAll();
    // The table's name decides the id column: a name containing UT is read by UTILID, any other by
    // STRMID.
    const BOOL bUtility = CString(pszTable).Find("UT") >= 0;
    auto table = OpenResultsTable(m_database.get(), pszTable, "RUNID", m_strRunId,
                                  bUtility ? "UTILID,PERIOD,CASE,ACTIVITY" : "STRMID,PERIOD,CASE,ACTIVITY");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
        list.Add(new CActivity(Text(*table, r, 0), Text(*table, r, 1), static_cast<int>(Number(*table, r, 2)),
                               Number(*table, r, 3)));
    return TRUE;
}

// The Pr activity rows hold only ids, so two lookup maps keyed by case and id are built first. It
// reads PrPeriod itself and does not depend on ReadSolutionPeriods.
BOOL CQuorWizard::ReadSolutionActivities(const char* pszTable, CActivityArray& list)
{
    list.DeleteAll();
    const BOOL bUtility = CString(pszTable).Find("Utility") >= 0;
    const char* idColumn = bUtility ? "UtilityID" : "StreamID";
    // The tags of the streams or utilities and of the periods, by case.
    std::map<std::pair<int, int>, CString> tags, periods;
    auto items = OpenResultsTable(m_database.get(), bUtility ? "PrUtility" : "PrStream", "SolutionID", m_strSolutionId,
                                  CString("CaseID,") + idColumn + ",Tag");
    if (!items)
        return FALSE;
    // Keyed by case as well as id, so the same id may have different tags in different cases. A
    // repeated pair keeps the tag of its last row.
    for (int r = 0; r < items->GetRowCount(); ++r)
        tags[{static_cast<int>(Number(*items, r, 0)), static_cast<int>(Number(*items, r, 1))}] = Text(*items, r, 2);
    auto table = OpenResultsTable(m_database.get(), "PrPeriod", "SolutionID", m_strSolutionId, "CaseID,PeriodID,Tag");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
        periods[{static_cast<int>(Number(*table, r, 0)), static_cast<int>(Number(*table, r, 1))}] = Text(*table, r, 2);
    table = OpenResultsTable(m_database.get(), pszTable, "SolutionID", m_strSolutionId,
                             CString("CaseID,PeriodID,") + idColumn + ",Activity");
    if (!table)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const int nCase = static_cast<int>(Number(*table, r, 0));
        const int nPeriod = static_cast<int>(Number(*table, r, 1));
        const auto tag = tags.find({nCase, static_cast<int>(Number(*table, r, 2))});
        // An activity whose stream or utility has no entry for that case is left out of the list.
        if (tag == tags.end())
            continue;
        // A model without periods stores its one period as id 0; its
        // activities go under period "0", as in the older tables.
        CString period = "0";
        if (nPeriod != 0)
        {
            const auto found = periods.find({nCase, nPeriod});
            // A nonzero period id without a PrPeriod row keeps its activity, but under an empty
            // period.
            period = found != periods.end() ? found->second : CString();
        }
        list.Add(new CActivity(tag->second, period, nCase, Number(*table, r, 3)));
    }
    return TRUE;
}
