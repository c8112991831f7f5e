/*
 * Reads, updates, deletes and creates database tables over ODBC, reaching them through the Access
 * driver or a data source name. Opening settles which database is used, one lent by the
 * description or one owned here, and Open then reads the column list. Row operations resolve their
 * key, extract and result fields to indexes in that list, have the SQL built from this state, and
 * run it on the connection from GetDbConnection. Most changes pass through ExecuteStatement, and a
 * caught database exception must be freed by whoever handles it, usually ReportDatabaseException.
 */
#include "tables/MfcOdbcTbl.h"

#include "platform/db/Database.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "resources/StringIds.h"
#include "tables/TableReaderFactory.h"
#include "util/MessageBoxes.h"

#include <functional>

IMPLEMENT_DYNAMIC(CMfcOdbcTbl, CSqlTbl)

namespace
{

// The empty default for s2 lets messages with one placeholder use the same helper; a %2 in the
// text is then removed rather than shown.
CString Fill(UINT nID, const CString& s1, const CString& s2 = CString())
{
    CString text = LoadResourceString(nID);
    text.Replace("%1", s1);
    text.Replace("%2", s2);
    return text;
}

CString ErrorText(CDbException* e)
{
    return e ? e->m_strError : CString();
}

} // namespace

// The path is escaped because a semicolon ends a value in an ODBC connect string, and a file name
// may contain one.
CString BuildAccessDriverConnectString(const CString& strPath)
{
    return "ODBC;Driver={Microsoft Access Driver (*.mdb)};DBQ=" + EscapeConnectValue(strPath);
}

CString BuildDsnConnectString(const CString& strDsn, const CString& strUser, const CString& strPassword)
{
    return "ODBC;" + BuildConnectString({{"UID", strUser}, {"PWD", strPassword}, {"DSN", strDsn}});
}

CMfcOdbcTbl::CMfcOdbcTbl(std::ostream* pLog, CIOOptions* pOptions) : CSqlTbl(pLog, pOptions) {}

CMfcOdbcTbl::~CMfcOdbcTbl()
{
    // Only the owned database is closed. One lent through the description belongs to someone else
    // and stays open.
    if (m_ownedDatabase && m_ownedDatabase->IsOpen())
        m_ownedDatabase->Close();
}

// Gives null both when there is no database and when it is closed, so callers need a single test
// before using the connection.
CDbConnection* CMfcOdbcTbl::GetDbConnection() const
{
    return m_pDatabase && m_pDatabase->IsOpen() ? &m_pDatabase->GetConnection() : nullptr;
}

// Takes over the exception: its text is copied into the message before Delete frees it, and
// callers must not touch it afterwards. The result of ReportError is passed on, so a catch block
// can report and leave in one statement.
BOOL CMfcOdbcTbl::ReportDatabaseException(CDbException* e, UINT nID, const CString& s1, const CString& strSql)
{
    CString text = Fill(nID, s1) + "\n\n" + ErrorText(e);
    if (!strSql.IsEmpty())
        text += "\n\n" + strSql;
    if (e)
        e->Delete();
    return ReportError(text);
}

BOOL CMfcOdbcTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    CString table = m_description.tableName;
    // The prefix is seven characters long and matched without regard to case: "query::Totals" sets
    // m_isQuery and leaves "Totals" as the table name.
    m_isQuery = table.Left(7).CompareNoCase("Query::") == 0;
    if (m_isQuery)
        table = table.Mid(7);
    SetTableName(table);

    CString connect;
    // A source text wins over a data source name: with both filled in, the Access driver opens the
    // file. The data source name is used only when the source text is empty.
    if (m_description.dataSourceName.IsEmpty() || !m_description.sourceText.IsEmpty())
    {
        m_connectionKind = AccessFile;
        connect = BuildAccessDriverConnectString(m_description.sourceText);
        m_sourceName = m_description.sourceText;
    }
    else
    {
        m_connectionKind = DataSourceName;
        connect =
            BuildDsnConnectString(m_description.dataSourceName, m_description.userName, m_description.passwordText);
        m_sourceName = m_description.dataSourceName;
    }
    m_readOnly = 0;
    m_hasFormulas = 0;
    m_openFlag = 1;
    try
    {
        // A lent database is used as it stands, and the connect string built above is then not
        // used. The connection kind still counts, since it selects the identifier quote and the
        // date literals.
        if (m_description.mfcDatabase)
            m_pDatabase = m_description.mfcDatabase;
        else
        {
            m_ownedDatabase = std::make_unique<CDatabase>();
            // The timeout has to be set before Open, because it governs the connecting itself.
            // Without options it is 15 seconds.
            m_ownedDatabase->SetLoginTimeout(static_cast<DWORD>(m_pOptions ? m_pOptions->GetLoginTimeout() : 15));
            if (!m_ownedDatabase->Open(nullptr, FALSE, FALSE, connect, TRUE))
                return FALSE;
            m_pDatabase = m_ownedDatabase.get();
        }
    }
    catch (CDbException* e)
    {
        // Both pointers are cleared before the report, so GetDbConnection gives null after a
        // failed open. The exception lives on its own and can still be read.
        m_ownedDatabase.reset();
        m_pDatabase = nullptr;
        return ReportDatabaseException(e, IDS_TBL_DATABASE_NOT_OPENED, m_sourceName);
    }
    // Catches a lent database that is closed, a case that raises no exception above.
    if (!GetDbConnection())
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    // An Access file gets back quotes whatever the dialect says. For a data source name the quote
    // depends on the driver, so it can be asked for only once the connection is open.
    m_identifierQuote =
        m_connectionKind == AccessFile ? CString("`") : GetDbConnection()->GetDialect().GetIdentifierQuote();
    // The object counts as open only after its columns are known. If reading them fails, the
    // connection is still held until Close or destruction.
    if (!ReadColumns())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

BOOL CMfcOdbcTbl::OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int)
{
    SetTableName(strTable);
    // The specification has to be parsed before m_specTexts is used: entry 0 serves as data source
    // name, 1 as user and 2 as password. With entry 0 empty, strSource takes its place.
    if (!ParseSourceSpec(strSpec))
        return FALSE;
    m_connectionKind = m_specTexts[0].IsEmpty() ? AccessFile : DataSourceName;
    m_sourceName = strSource;
    try
    {
        if (m_description.mfcDatabase)
            m_pDatabase = m_description.mfcDatabase;
        else
        {
            m_ownedDatabase = std::make_unique<CDatabase>();
            m_ownedDatabase->Open(nullptr, FALSE, FALSE,
                                  BuildDsnConnectString(m_specTexts[0].IsEmpty() ? strSource : m_specTexts[0],
                                                        m_specTexts[1], m_specTexts[2]),
                                  TRUE);
            m_pDatabase = m_ownedDatabase.get();
        }
    }
    catch (CDbException* e)
    {
        m_ownedDatabase.reset();
        m_pDatabase = nullptr;
        return ReportDatabaseException(e, IDS_TBL_DATABASE_NOT_OPENED, strSource);
    }
    m_isOpen = TRUE;
    return TRUE;
}

BOOL CMfcOdbcTbl::Close(BOOL)
{
    m_isOpen = FALSE;
    // An owned database is closed and destroyed, while a lent one is merely forgotten below. A
    // second call finds nothing to close and again returns TRUE.
    if (m_ownedDatabase)
    {
        if (m_ownedDatabase->IsOpen())
            m_ownedDatabase->Close();
        m_ownedDatabase.reset();
    }
    m_pDatabase = nullptr;
    return TRUE;
}

// Returns 0 for a type the tables have no counterpart for; ReadColumns then decides whether the
// column is skipped or kept as text.
short CMfcOdbcTbl::MapDriverType(short nSqlType)
{
    switch (DbSqlType::Normalize(nSqlType))
    {
    case DbSqlType::Char:
    case DbSqlType::VarChar:
    case DbSqlType::LongVarChar:
    // Wide texts arrive converted to the program's code page.
    case DbSqlType::WChar:
    case DbSqlType::WVarChar:
    case DbSqlType::WLongVarChar: return IOSQL_CHAR;
    // Decimal columns share the integer type, yet a fraction is not lost: MakeCellFromDbValue
    // makes a double cell when the value of such a column arrives as a double.
    case DbSqlType::Decimal:
    case DbSqlType::Integer: return IOSQL_INTEGER;
    case DbSqlType::SmallInt: return IOSQL_SMALLINT;
    // SQL_FLOAT is double precision (the server store's driver describes its
    // float8 columns so): read as a single-precision REAL it lost every
    // digit after the seventh.
    case DbSqlType::Float:
    case DbSqlType::Double: return IOSQL_DOUBLE;
    case DbSqlType::Timestamp: return IOSQL_TIMESTAMP;
    case DbSqlType::Bit: return IOSQL_BIT;
    case DbSqlType::TinyInt: return IOSQL_TINYINT;
    default: return 0;
    }
}

// Learns the columns from the field descriptions of a one-row select. Positions in m_tableColumns
// are not field numbers once a column is skipped: with the second of three fields unsupported, the
// third gets index 1.
BOOL CMfcOdbcTbl::ReadColumns()
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_TABLE_NOT_OPENED, m_tableName));
    // Emptied first so that a repeated read does not list columns twice. If the select fails, the
    // list stays empty.
    m_tableColumns.RemoveAll();
    const CDbDialect& dialect = db->GetDialect();
    std::unique_ptr<CDbRecordset> rs;
    // The text starts after the word SELECT because dialects differ in where a row limit goes:
    // some want TOP right behind SELECT, others a clause at the end.
    const CString sql = dialect.SelectWithLimit("* FROM " + QuoteTableName(dialect, m_tableName), 1);
    try
    {
        rs = db->OpenRecordset(sql, {}, 1);
    }
    catch (CDbException* e)
    {
        return ReportDatabaseException(e, IDS_TBL_TABLE_NOT_OPENED, m_tableName, sql);
    }
    for (int i = 0; i < rs->GetFieldCount(); ++i)
    {
        const CDbColumnInfo& info = rs->GetFieldInfo(i);
        const short type = MapDriverType(info.m_nSqlType);
        if (type == 0)
        {
            // Without options an unsupported column is skipped. The loss is only a warning, and
            // the other columns remain readable.
            if (!m_pOptions || m_pOptions->skipUnsupportedColumns)
            {
                ReportWarningFormat1(IDS_TBL_UNSUPPORTED_COLUMN_SKIPPED, info.m_strName);
                continue;
            }
            // Kept as text: the value's text form is read.
            m_tableColumns.Add(new CColumn(info.m_strName, IOSQL_CHAR, static_cast<UINT>(info.m_lSize), 0,
                                           info.m_bNullable ? 1 : 0, 0));
            continue;
        }
        // A negative size becomes 0, since the cast to UINT would turn -1 into 4294967295.
        m_tableColumns.Add(new CColumn(info.m_strName, type, static_cast<UINT>(info.m_lSize < 0 ? 0 : info.m_lSize), 0,
                                       info.m_bNullable ? 1 : 0, 0));
    }
    return TRUE;
}

// Picks the cell class by column type, or returns null for a type not listed, so callers must test
// the result. The class can differ from that of a filled cell: a null in a bit column is a bit
// cell, while MakeCellFromDbValue makes a short cell for a value there.
CIoCell* CMfcOdbcTbl::MakeNullCell(int nType)
{
    switch (nType)
    {
    case IOSQL_CHAR: return new CIoStrCell(CString(), TRUE, FALSE);
    case IOSQL_DECIMAL:
    case IOSQL_DOUBLE: return new CIoDoubleCell(0.0, TRUE, FALSE);
    case IOSQL_INTEGER: return new CIoLongCell(0, TRUE, FALSE);
    case IOSQL_SMALLINT: return new CIoShortCell(0, TRUE, FALSE);
    case IOSQL_REAL: return new CIoFloatCell(0.0f, TRUE, FALSE);
    case IOSQL_TIMESTAMP: return new CIoTimeStampCell(0.0, TRUE, FALSE);
    case IOSQL_BIT: return new CIoBitCell(0, TRUE, FALSE);
    case IOSQL_TINYINT: return new CIoTinyIntCell(0, TRUE, FALSE);
    default: return nullptr;
    }
}

// The kind of the value decides first and the column type only afterwards. Text therefore stays a
// text cell even in a numeric column, and binary data is read as a null of the column's type. The
// caller takes over the new cell.
CIoCell* CMfcOdbcTbl::MakeCellFromDbValue(const CDbValue& value, int nType)
{
    switch (value.GetKind())
    {
    case CDbValue::kindNull:
    case CDbValue::kindBinary: return MakeNullCell(nType);
    case CDbValue::kindText: return new CIoStrCell(value.AsText(), FALSE, FALSE);
    case CDbValue::kindDate:
    {
        int y, mo, d, h, mi, s;
        // The date is taken apart and put together again to get the number form the cells use. The
        // parts are whole numbers, so nothing finer than a second survives.
        GetIoDateTimeParts(COleDateTime(value.AsDate()), y, mo, d, h, mi, s);
        return new CIoTimeStampCell(MakeIoDateTime(y, mo, d, h, mi, s), FALSE, FALSE);
    }
    default: break;
    }
    // Numbers and booleans take the class of their column, as the driver
    // binds them: a bit column gives short cells, a tiny-integer column bit cells.
    switch (nType)
    {
    case IOSQL_BIT:
    case IOSQL_SMALLINT: return new CIoShortCell(static_cast<short>(value.AsInt()), FALSE, FALSE);
    case IOSQL_TINYINT: return new CIoBitCell(static_cast<BYTE>(value.AsInt()), FALSE, FALSE);
    case IOSQL_INTEGER:
        // Needed for decimal columns, which MapDriverType reports as integers: 12.5 stays 12.5 in
        // a double cell instead of going through AsInt.
        if (value.GetKind() == CDbValue::kindDouble)
            return new CIoDoubleCell(value.AsDouble(), FALSE, FALSE);
        return new CIoLongCell(static_cast<LONG>(value.AsInt()), FALSE, FALSE);
    case IOSQL_REAL: return new CIoFloatCell(static_cast<float>(value.AsDouble()), FALSE, FALSE);
    case IOSQL_CHAR: return new CIoStrCell(value.AsText(), FALSE, FALSE);
    default: return new CIoDoubleCell(value.AsDouble(), FALSE, FALSE);
    }
}

// Resolves the fields, fills the column lists, then runs one select and turns each record into a
// row of data cells and key cells. Finding no rows is a warning and still returns TRUE.
BOOL CMfcOdbcTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                             const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                             CStringArray* pKeyValuesOut, int)
{
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    // The setters below run only for texts that are not empty, so keys left from an earlier call
    // would otherwise narrow this select.
    m_keyFields.RemoveAll();
    m_keyValues.RemoveAll();
    if ((!strKeyFields.IsEmpty() && !SetKeyFields(strKeyFields)) ||
        (!strKeyValues.IsEmpty() && !SetKeyValues(strKeyValues)))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    // The parsed values are handed out before the counts are compared, so the caller receives them
    // even when the mismatch below ends the call.
    if (pKeyValuesOut)
        for (int i = 0; i < m_keyValues.GetSize(); ++i)
            pKeyValuesOut->Add(m_keyValues.GetAt(i));
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    // Without a connection the call still succeeds: the caller gets the column lists and no rows.
    CDbConnection* db = GetDbConnection();
    if (!db)
        return TRUE;

    const CSqlStatement stmt = BuildSelectSql(db->GetDialect(), m_tableName);
    LogNote(DescribeStatement(stmt));
    std::unique_ptr<CDbRecordset> rs;
    try
    {
        rs = db->OpenRecordset(stmt.text, stmt.params);
    }
    catch (CDbException* e)
    {
        return ReportDatabaseException(e, IDS_TBL_TABLE_NOT_OPENED, m_tableName, stmt.text);
    }
    const int extractCount = m_extractFields.GetSize();
    try
    {
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        {
            // The row joins the array before it is filled. If GetValue throws, the array already
            // holds it, and the last row may be incomplete.
            auto* row = new CIoRow();
            rows.Add(row);
            for (int e = 0; e < extractCount; ++e)
            {
                const int type = m_tableColumns.At(m_extractFields.At(e)->GetIndex())->sqlType;
                if (CIoCell* cell = MakeCellFromDbValue(rs->GetValue(e), type))
                    row->AppendDataCell(cell);
            }
            // Key values follow the extract values in the record, and the counter moves only for
            // keys the table has. With two extract fields and three keys, the second missing, the
            // keys read fields 2 and 3. The select list must keep this order.
            int field = extractCount;
            for (int k = 0; k < m_keyFields.GetSize(); ++k)
            {
                const int index = m_keyFields.At(k)->GetIndex();
                if (index < 0)
                {
                    // A key column the table lacks still gets a cell, null and unchanged, so that
                    // key cells stay in step with m_keyFields.
                    auto* cell = new CIoStrCell(CString(), TRUE, FALSE);
                    cell->ClearChanged();
                    row->AppendKeyCell(cell);
                    continue;
                }
                if (CIoCell* cell = MakeCellFromDbValue(rs->GetValue(field++), m_tableColumns.At(index)->sqlType))
                    row->AppendKeyCell(cell);
            }
            // The array size is the number of the row just added, counted from 1.
            if (!CheckDataCellNumbers(*row, rows.GetSize()))
                return FALSE;
        }
    }
    catch (CDbException* e)
    {
        return ReportDatabaseException(e, IDS_TBL_FIELD_VALUE_FAILED, m_tableName);
    }
    if (rows.GetSize() == 0)
        ReportWarningId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    return TRUE;
}

// Common path for statements that return no records. An empty statement means there is nothing to
// do and counts as success. The text is logged before it runs, so a failing statement is in the
// log too.
BOOL CMfcOdbcTbl::ExecuteStatement(const CSqlStatement& stmt, UINT nErrorId)
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    if (stmt.IsEmpty())
        return TRUE;
    LogNote(DescribeStatement(stmt));
    try
    {
        db->Execute(stmt.text, stmt.params);
    }
    catch (CDbException* e)
    {
        return ReportDatabaseException(e, nErrorId, m_tableName, stmt.text);
    }
    return TRUE;
}

// A key column missing from the table is accepted only with the value "*". With a definite value
// the change is refused, because that condition could not be expressed on this table.
BOOL CMfcOdbcTbl::CheckKeyFieldsForChange()
{
    for (int k = 0; k < m_keyFields.GetSize() && k < m_keyValues.GetSize(); ++k)
    {
        const CString& v = m_keyValues.GetAt(k);
        if (m_keyFields.At(k)->GetIndex() == -1 && v != "*")
            return ReportErrorFormat1(IDS_TBL_VALUES_KEY_COLUMN_MISSING, m_keyFields.At(k)->GetNameText());
    }
    return TRUE;
}

BOOL CMfcOdbcTbl::SetKeys(const CString& strKeyFields, const CString& strKeyValues)
{
    if (!SetKeyFields(strKeyFields))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    if (!SetKeyValues(strKeyValues))
        return ReportErrorId(IDS_TBL_BAD_KEY_VALUES);
    // Fields and values are paired by position, so two fields with one value are refused before
    // the pairs are examined.
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    return CheckKeyFieldsForChange();
}

BOOL CMfcOdbcTbl::DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields)
{
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    // The keys must be set before the SQL is built: BuildDeleteSql gets only the dialect and table
    // name as arguments, and the conditions rest on the key lists held in this object.
    if (!SetKeys(strKeyFields, strKeyValues))
        return FALSE;
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    return ExecuteStatement(BuildDeleteSql(db->GetDialect(), m_tableName), IDS_TBL_DELETE_RECORD_FAILED);
}

BOOL CMfcOdbcTbl::DeleteRowList(CIoRowArray& rows)
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    // One statement runs per row, and the first failure ends the loop. No transaction is opened
    // here, so this method does not undo the earlier deletions.
    for (int r = 0; r < rows.GetSize(); ++r)
        if (!ExecuteStatement(BuildDeleteRowSql(db->GetDialect(), m_tableName, *rows.At(r)),
                              IDS_TBL_DELETE_RECORD_FAILED))
            return FALSE;
    return TRUE;
}

BOOL CMfcOdbcTbl::UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                             const CIoCell& value, UINT& nMessageId)
{
    // Set ahead of the checks, so each exit leaves a message id behind, a successful one included.
    nMessageId = IDS_TBL_SOURCE_VALUES_NOT_UPDATED;
    if (!SetKeys(strKeyFields, strKeyValues))
        return FALSE;
    if (!SetResultFields(strResultFields))
        return ReportErrorId(IDS_TBL_RESULT_COLUMN_MISSING);
    // Missing columns are added before the update is built, since the statement can name a column
    // only once the table has it.
    if (!AddMissingResultColumns(value))
        return FALSE;
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    return ExecuteStatement(BuildUpdateSql(db->GetDialect(), m_tableName, value), IDS_TBL_UPDATE_RECORD_FAILED);
}

// Checks the fields, reads the target's keys, updates the rows whose keys match a source row, and
// inserts the source rows still marked changed. The options cut this short: replaceExisting stops
// after the updates, and appendRows skips the matching and goes on to the insertion.
BOOL CMfcOdbcTbl::ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                                 const CStringArray& sourceKeyValues, CColumnArray& extractColumns,
                                 const CString& strKeyFields, const CString& strKeyValues,
                                 const CString& strResultFields, int, UINT& nMessageId)
{
    nMessageId = IDS_TBL_SOURCE_NOT_UPDATED;
    if (!SetKeyFields(strKeyFields))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    if (!SetKeyValues(strKeyValues))
        return ReportErrorId(IDS_TBL_BAD_KEY_VALUES);
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    if (!SetResultFields(strResultFields))
        return ReportErrorId(IDS_TBL_RESULT_COLUMN_MISSING);
    // Missing options mean different things here: new columns are then refused, while new rows are
    // allowed further down.
    const BOOL allowColumns = m_pOptions && m_pOptions->allowColumnAdditions;
    if (m_resultFields.GetSize() != extractColumns.GetSize() && !allowColumns)
        return ReportErrorId(IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH);
    if (!HasChangedRows(sourceRows))
        return ReportErrorId(IDS_TBL_NO_DATA_FOR_CELL);
    if (sourceKeyValues.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_SOURCE_TARGET_KEYS_MISMATCH);
    if (!PrepareResultColumns(extractColumns, strResultFields, CString()))
        return FALSE;
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    const CDbDialect& dialect = db->GetDialect();
    const BOOL replace = m_pOptions && m_pOptions->replaceExisting;
    const BOOL append = m_pOptions && m_pOptions->appendRows;
    const BOOL allowRows = !m_pOptions || m_pOptions->allowRowAdditions;

    // Fills a row with one key cell per key field. valueOf is called only for columns the table
    // has, so a counter inside it passes over missing keys. A placeholder is marked unchanged,
    // which also keeps it out of the warning text below.
    auto keyRowFrom = [&](CIoRow& row, const std::function<CDbValue(int)>& valueOf)
    {
        for (int k = 0; k < m_keyFields.GetSize(); ++k)
        {
            const int index = m_keyFields.At(k)->GetIndex();
            CIoCell* cell = index < 0 ? nullptr : MakeCellFromDbValue(valueOf(k), m_tableColumns.At(index)->sqlType);
            if (!cell)
            {
                cell = new CIoStrCell(CString(), TRUE, FALSE);
                cell->ClearChanged();
            }
            row.AppendKeyCell(cell);
        }
    };

    BOOL matchedAny = FALSE;
    if (!append)
    {
        const CSqlStatement select = BuildSelectKeysSql(dialect, m_tableName);
        LogNote(DescribeStatement(select));
        std::unique_ptr<CDbRecordset> rs;
        try
        {
            rs = db->OpenRecordset(select.text, select.params);
        }
        catch (CDbException* e)
        {
            return ReportDatabaseException(e, IDS_TBL_TABLE_NOT_OPENED, m_tableName, select.text);
        }
        std::vector<int> matches;
        std::vector<std::unique_ptr<CIoRow>> targets;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        {
            auto work = std::make_unique<CIoRow>();
            int field = 0;
            keyRowFrom(*work, [&](int) { return rs->GetValue(field++); });
            // The result is an index into sourceRows, negative when no source row has these keys.
            const int match = FindMatchingRow(sourceRows, *work, sourceKeySelections, m_keyValues);
            if (match < 0)
            {
                if (replace)
                {
                    CString text = "No target key match for";
                    for (int k = 0; k < work->keyCells.GetSize(); ++k)
                        if (work->keyCells.At(k)->IsChanged())
                        {
                            CString v;
                            work->keyCells.At(k)->FormatValue(v);
                            text += " [" + v + "] ";
                        }
                    ReportWarning(text);
                }
                continue;
            }
            matchedAny = TRUE;
            matches.push_back(match);
            targets.push_back(std::move(work));
        }
        // All matches are collected and the recordset closed before the first update, so no cursor
        // of this method is open on the table while it is written.
        rs.reset();
        for (size_t m = 0; m < matches.size(); ++m)
        {
            CIoRow& source = *sourceRows.At(matches[m]);
            CIoRow keyRow;
            BuildTargetKeyRow(source, keyRow, sourceKeySelections, m_keyValues);
            if (!ExecuteStatement(BuildUpdateRowSql(dialect, m_tableName, source, keyRow),
                                  IDS_TBL_UPDATE_RECORD_FAILED))
                return FALSE;
            // An updated row is not inserted again below.
            if (!replace)
                source.ClearAllChanged();
        }
    }
    // Replacing never inserts, so the changed marks left on the source rows do not matter here,
    // and a run without any match still succeeds.
    if (replace)
        return TRUE;
    // When appending, the matching was skipped and matchedAny is FALSE without meaning anything,
    // hence the exception for append.
    if (!matchedAny && !allowRows && !append)
        return ReportErrorId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    // The updates cleared the marks of matched rows, so a changed row here is one without a
    // target. With three source rows and two matched, the third fails the call if rows may not be
    // added, although the two updates have already run.
    if (HasChangedRows(sourceRows) && !allowRows)
        return ReportErrorId(IDS_TBL_SOME_SOURCE_KEYS_UNMATCHED);

    // Insertion of the rows still marked changed.
    return InsertChangedRows(dialect, sourceRows, sourceKeySelections,
                             [this](const CSqlStatement& insert)
                             { return ExecuteStatement(insert, IDS_TBL_INSERT_RECORD_FAILED); });
}

BOOL CMfcOdbcTbl::UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns)
{
    CString keys;
    // Joins the names into the comma list SetKeyFields expects: columns ID and Name give
    // "ID,Name".
    for (int k = 0; k < keyColumns.GetSize(); ++k)
        keys += (k ? "," : "") + keyColumns.At(k)->columnName;
    if (!SetKeyFields(keys))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    if (!SetResultFields("*"))
        return ReportErrorId(IDS_TBL_RESULT_COLUMN_MISSING);
    if (m_resultFields.GetSize() != dataColumns.GetSize() && !(m_pOptions && m_pOptions->allowColumnAdditions))
        return ReportErrorId(IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH);
    if (!PrepareResultColumns(dataColumns, "*", "*"))
        return FALSE;
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    // Each row supplies both the new values and the key to find its record by, which is why no key
    // values are set in this method.
    for (int r = 0; r < rows.GetSize(); ++r)
        if (!ExecuteStatement(BuildUpdateRowSql(db->GetDialect(), m_tableName, *rows.At(r), *rows.At(r)),
                              IDS_TBL_UPDATE_RECORD_FAILED))
            return FALSE;
    return TRUE;
}

// With bReport FALSE a failure is swallowed and the result is TRUE, which CreateTable relies on
// when there is no table to drop yet. ExecuteStatement is bypassed because it would report that
// failure.
BOOL CMfcOdbcTbl::DropStoredTable(BOOL bReport)
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return bReport ? ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName)) : TRUE;
    CSqlStatement stmt;
    stmt.Append("DROP TABLE " + QuoteTableName(db->GetDialect(), m_tableName));
    LogNote(stmt.text);
    try
    {
        db->Execute(stmt.text);
    }
    catch (CDbException* e)
    {
        if (bReport)
            return ReportDatabaseException(e, IDS_TBL_DROP_TABLE_FAILED, m_tableName, stmt.text);
        // The quiet path does not reach ReportDatabaseException, so the exception has to be freed
        // here.
        e->Delete();
    }
    return TRUE;
}

BOOL CMfcOdbcTbl::CreateStoredTable(const CColumnArray& keyColumns, const CColumnArray& dataColumns)
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    return ExecuteStatement(BuildCreateTableSql(db->GetDialect(), m_tableName, keyColumns, dataColumns),
                            IDS_TBL_CREATE_TABLE_FAILED);
}

// Replaces the stored table: an existing one is dropped with its rows before the new one is
// created and filled. A failing insert ends the call and leaves the rows inserted before it to the
// database.
BOOL CMfcOdbcTbl::CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString&)
{
    if (!DropStoredTable(FALSE) || !CreateStoredTable(keyColumns, dataColumns))
        return FALSE;
    // Not tested again, since CreateStoredTable has just checked the connection and would have
    // reported a missing one.
    CDbConnection* db = GetDbConnection();
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        const CIoRow& row = *rows.At(r);
        // A row in which no key cell is marked changed is left out of the new table.
        if (!row.HasChangedKeyCell())
            continue;
        if (!ExecuteStatement(BuildInsertSql(db->GetDialect(), m_tableName, row, keyColumns, dataColumns, TRUE),
                              IDS_TBL_INSERT_RECORD_FAILED))
            return FALSE;
    }
    return TRUE;
}

int CMfcOdbcTbl::AddColumn(const CColumn& column)
{
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    CDbColumnInfo info;
    info.m_strName = column.columnName;
    info.m_nSqlType = column.sqlType;
    // Sizes outside 1 to 255 become 255: 40 stays 40, while 0 and 300 both give 255.
    info.m_lSize = column.columnSize < 1 || column.columnSize > 255 ? 255 : static_cast<long>(column.columnSize);
    info.m_nDecimals = column.decimalDigits;
    try
    {
        db->AddColumn(m_tableName, info);
    }
    catch (CDbException* e)
    {
        CString text = Fill(IDS_TBL_ADD_COLUMN_FAILED, m_tableName, column.columnName) + "\n\n" + ErrorText(e);
        e->Delete();
        ReportError(text);
        return 0;
    }
    LogNoteFormat1(IDS_TBL_COLUMN_ADDED, column.columnName);
    // The column enters the list only after the database has accepted it, which keeps the list in
    // step with the table. A copy is added, and its index is the result.
    return m_tableColumns.Add(new CColumn(column));
}

CString CMfcOdbcTbl::GetSqlTypeName(int nType)
{
    switch (nType)
    {
    case IOSQL_CHAR:
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR: return "CHAR";
    case IOSQL_NUMERIC: return "NUMBER";
    case IOSQL_DECIMAL: return "CURRENCY";
    case IOSQL_INTEGER: return "INTEGER";
    case IOSQL_SMALLINT: return "SMALLINT";
    case IOSQL_FLOAT:
    case IOSQL_REAL: return "REAL";
    case IOSQL_DOUBLE: return "DOUBLE";
    case IOSQL_DATE: return "DATE";
    case IOSQL_TIME: return "TIME";
    case IOSQL_TIMESTAMP: return "TIMESTAMP";
    case IOSQL_BIT: return "BIT";
    case IOSQL_TINYINT: return "BYTE";
    default: return CString();
    }
}

// Access takes dates between # signs, while other sources get the ODBC escape forms such as {d
// '...'}. Each opening must match what GetTypeLiteralSuffix returns for the same type and
// connection kind.
CString CMfcOdbcTbl::GetTypeLiteralPrefix(int nType)
{
    switch (nType)
    {
    case IOSQL_CHAR:
    case IOSQL_NUMERIC:
    case IOSQL_DECIMAL:
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR: return "'";
    case IOSQL_DATE: return m_connectionKind == AccessFile ? "#" : "{d '";
    case IOSQL_TIME: return m_connectionKind == AccessFile ? "#" : "{t '";
    case IOSQL_TIMESTAMP: return m_connectionKind == AccessFile ? "#" : "{ts '";
    default: return CString();
    }
}

CString CMfcOdbcTbl::GetTypeLiteralSuffix(int nType)
{
    switch (nType)
    {
    case IOSQL_CHAR:
    case IOSQL_NUMERIC:
    case IOSQL_DECIMAL:
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR: return "'";
    // The three escape forms differ only in their opening, so one closing serves them all.
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP: return m_connectionKind == AccessFile ? "#" : "'}";
    default: return CString();
    }
}

CString CMfcOdbcTbl::GetTypeCreateParams(int nType)
{
    return nType == IOSQL_CHAR || nType == IOSQL_VARCHAR || nType == IOSQL_LONGVARCHAR ? CString("1") : CString();
}

CString CMfcOdbcTbl::FormatLiteral(const CString& strValue, int nType)
{
    // For display only: statements carry values as parameters. A quote
    // inside a text literal is doubled.
    CString prefix = GetTypeLiteralPrefix(nType);
    CString value = strValue;
    // Only the plain quote prefix leads to doubling: it's becomes 'it''s', while a value inside a
    // # or { form is left as it is.
    if (prefix == "'")
        value.Replace("'", "''");
    return prefix + value + GetTypeLiteralSuffix(nType);
}

int ReadTableMfcOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                     const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                     CIoRowArray& rows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag)
{
    // The outputs are emptied before anything can fail, so a failed read does not leave an earlier
    // table's rows behind.
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();
    CIOOptions options;
    SetTableReadOptions(options);
    // The reader works through a pointer to the options. They are declared first and so outlive
    // it, its destructor included.
    CMfcOdbcTbl reader(nullptr, &options);
    CString unused;
    return RunTableRead(reader, description, FALSE, strKeyFields, strKeyValues, strExtractFields, unused, keyColumns,
                        dataColumns, rows, nReadOnly, nHasFormulas, nOpenFlag);
}

// Returns 0 on success, 1 when the table cannot be opened, 25 when the deletion fails and 4 when
// closing fails. After a failed open there is no call to Close; the reader's destructor closes an
// owned database that is still open.
int DeleteRowsMfcOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CMfcOdbcTbl reader(nullptr, &options);
    if (!reader.Open(description))
        return 1;
    if (!reader.DeleteRows(strKeyFields, strKeyValues, "*"))
    {
        reader.Close(FALSE);
        return 25;
    }
    return reader.Close(TRUE) ? 0 : 4;
}

// The caller owns the returned object. Options and log are passed as plain pointers and have to
// outlive it.
std::unique_ptr<CBaseTbl> MakeMfcOdbcTbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CMfcOdbcTbl>(pLog, pOptions);
}
