/*
 * Reads a database table through an ADO connection and turns its records into rows of typed cells.
 * Open takes a reference on the description's connection, opens it if it is closed, and loads the
 * column list; SelectRows then resolves the requested fields against that list, runs one SELECT
 * and walks the recordset. The connection reference is kept from Open until the destructor or the
 * next Open, while the recordset lives only for one selection. Failures go through the inherited
 * reporting methods, whose result is handed back to the caller.
 */
#include "tables/AdoTbl.h"

#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbVariant.h"
#include "resources/StringIds.h"
#include "tables/TableReaderFactory.h"
#include "util/MessageBoxes.h"

IMPLEMENT_DYNAMIC(CAdoTbl, CMfcOdbcTbl)

namespace
{

CString Fill(UINT nID, const CString& s1)
{
    CString text = LoadResourceString(nID);
    text.Replace("%1", s1);
    return text;
}

} // namespace

CAdoTbl::CAdoTbl(std::ostream* pLog, CIOOptions* pOptions) : CMfcOdbcTbl(pLog, pOptions) {}

CAdoTbl::~CAdoTbl()
{
    // The recordset goes before the connection it was opened on. The connection is only released
    // here; closing it is left to Close.
    ReleaseRecordset();
    if (m_pConnection)
        m_pConnection->Release();
}

// Clearing the pointer makes repeated calls harmless: SelectRows, Close and the destructor all
// call this without knowing whether a recordset is left.
void CAdoTbl::ReleaseRecordset()
{
    if (m_pRecordset)
    {
        m_pRecordset->Close();
        m_pRecordset->Release();
        m_pRecordset = nullptr;
    }
}

// Null stands both for no connection and for a closed one, so callers need only one test before
// using the dialect.
CDbConnection* CAdoTbl::GetDbConnection() const
{
    return m_pConnection && m_pConnection->GetState() != adStateClosed ? &m_pConnection->GetConnection() : nullptr;
}

// The message is the resource text with the table name filled in, then the provider's detail and,
// if given, the SQL, separated by blank lines.
BOOL CAdoTbl::ReportComError(UINT nID, const CString& strDetail, const CString& strSql)
{
    CString text = Fill(nID, m_tableName) + "\n\n" + strDetail;
    if (!strSql.IsEmpty())
        text += "\n\n" + strSql;
    return ReportError(text);
}

BOOL CAdoTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    SetTableName(m_description.tableName);
    m_sourceName = m_description.sourceText;
    m_connectionKind = AccessFile;
    auto* connection = dynamic_cast<CAdoConnection*>(m_description.GetAdoConnection());
    // The new reference is taken before the old one is released. If both are the same object, the
    // other order could drop its last reference and destroy it.
    if (connection)
        connection->AddRef();
    if (m_pConnection)
        m_pConnection->Release();
    m_pConnection = connection;
    // Also reached when the description holds a connection of another class, since the
    // dynamic_cast then gives null.
    if (!m_pConnection)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    if (m_pConnection->GetState() == adStateClosed)
    {
        const CString connect =
            BuildConnectString({{"Provider", "Microsoft.ACE.OLEDB.12.0"}, {"Data Source", m_description.sourceText}});
        if (FAILED(m_pConnection->Open(connect, m_description.userName, m_description.passwordText, 0)))
            return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName) + "\n\n" +
                               m_pConnection->GetLastErrorText());
        // Remembered for Close, which leaves a connection that was already open as it is.
        m_openedHere = TRUE;
    }
    // Must follow the opening above, because GetDbConnection answers null while the connection is
    // closed.
    m_identifierQuote = GetDbConnection()->GetDialect().GetIdentifierQuote();
    if (!ReadColumns())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

// The save argument is ignored, and the answer is TRUE in each case.
BOOL CAdoTbl::Close(BOOL)
{
    m_isOpen = FALSE;
    ReleaseRecordset();
    // A connection the description holds stays open for its owner; one this
    // reader opened for a description without it is closed.
    if (m_pConnection && m_openedHere && !m_description.GetAdoConnection())
        m_pConnection->Close();
    return TRUE;
}

// Several ADO types share one column type: the four date and time types become IOSQL_TIMESTAMP and
// the seven text types IOSQL_CHAR. ReadColumns relies on 0 being no valid column type.
short CAdoTbl::MapAdoType(int nAdoType)
{
    switch (nAdoType)
    {
    case adSmallInt:
    case adInteger:
    case adUnsignedInt: return IOSQL_SMALLINT;
    case adBigInt:
    case adUnsignedBigInt: return IOSQL_INTEGER;
    case adSingle: return IOSQL_REAL;
    case adDouble: return IOSQL_DOUBLE;
    case adCurrency:
    case adDecimal:
    case adNumeric: return IOSQL_DECIMAL;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: return IOSQL_TIMESTAMP;
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar: return IOSQL_CHAR;
    case adBoolean: return IOSQL_BIT;
    case adTinyInt:
    case adUnsignedTinyInt: return IOSQL_TINYINT;
    default: return 0;
    }
}

BOOL CAdoTbl::ReadColumns()
{
    m_tableColumns.RemoveAll();
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_TABLE_NOT_OPENED, m_tableName));
    // The query serves only for its field names, types and sizes; no record is read from it.
    const CString sql = "SELECT * FROM " + QuoteTableName(db->GetDialect(), m_tableName);
    CAdoRecordset* rs = nullptr;
    if (FAILED(m_pConnection->Execute(sql, &rs)) || !rs)
        return ReportComError(IDS_TBL_TABLE_NOT_OPENED, m_pConnection->GetLastErrorText(), sql);
    for (long i = 0; i < rs->GetFieldCount(); ++i)
    {
        const CString name = rs->GetFieldName(i);
        const short type = MapAdoType(rs->GetFieldType(i));
        // An unsupported field is dropped with a warning when there are no options or they ask for
        // skipping; otherwise it is kept as a text column. Dropping shifts the later columns: with
        // fields A, B, C and B dropped, C has index 1 here but 2 in the recordset.
        if (type == 0 && (!m_pOptions || m_pOptions->skipUnsupportedColumns))
        {
            ReportWarningFormat1(IDS_TBL_UNSUPPORTED_COLUMN_SKIPPED, name);
            continue;
        }
        m_tableColumns.Add(new CColumn(name, type ? type : static_cast<short>(IOSQL_CHAR),
                                       static_cast<UINT>(rs->GetFieldDefinedSize(i)), 0, 0, 0));
    }
    rs->Close();
    rs->Release();
    return TRUE;
}

// The cell class follows the type of the value that arrived, not the column's type. nType matters
// only in the default case, which also takes database nulls (VT_NULL). A true VT_BOOL is stored as
// the short -1, the VARIANT convention.
CIoCell* CAdoTbl::MakeCellFromVariant(const tagVARIANT& value, int nType)
{
    switch (value.vt)
    {
    case VT_I2: return new CIoShortCell(value.iVal, FALSE, FALSE);
    case VT_BOOL: return new CIoShortCell(value.boolVal, FALSE, FALSE);
    case VT_I4: return new CIoLongCell(value.lVal, FALSE, FALSE);
    case VT_I8: return new CIoLongCell(static_cast<LONG>(value.llVal), FALSE, FALSE);
    case VT_R4: return new CIoFloatCell(value.fltVal, FALSE, FALSE);
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
        // Currency and decimal values keep their scale and sign.
        return new CIoDoubleCell(DbValueFromVariant(value).AsDouble(), FALSE, FALSE);
    case VT_DATE: return new CIoTimeStampCell(value.date, FALSE, FALSE);
    case VT_UI1: return new CIoBitCell(value.bVal, FALSE, FALSE);
    case VT_BSTR: return new CIoStrCell(DbValueFromVariant(value).AsText(), FALSE, FALSE);
    default: return MakeNullCell(nType);
    }
}

BOOL CAdoTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                         const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                         CStringArray* pKeyValuesOut, int)
{
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    // The lists are emptied first because an empty key text skips its setter, and keys of an
    // earlier selection would otherwise remain.
    m_keyFields.RemoveAll();
    m_keyValues.RemoveAll();
    if ((!strKeyFields.IsEmpty() && !SetKeyFields(strKeyFields)) ||
        (!strKeyValues.IsEmpty() && !SetKeyValues(strKeyValues)))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    // Handed out before the count check, so the caller receives the parsed key values even when
    // the selection then fails on a mismatch.
    if (pKeyValuesOut)
        for (int i = 0; i < m_keyValues.GetSize(); ++i)
            pKeyValuesOut->Add(m_keyValues.GetAt(i));
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    CDbConnection* db = GetDbConnection();
    if (!db)
        return ReportError(Fill(IDS_TBL_TABLE_NOT_OPENED, m_tableName));

    // The values travel as parameters beside the SQL text, which is why Execute receives both
    // stmt.text and stmt.params.
    const CSqlStatement stmt = BuildSelectSql(db->GetDialect(), m_tableName);
    LogNote(DescribeStatement(stmt));
    // Execute writes its result into m_pRecordset, so a recordset still held there would be lost
    // without this release.
    ReleaseRecordset();
    if (FAILED(m_pConnection->Execute(stmt.text, &m_pRecordset, nullptr, stmt.params)) || !m_pRecordset)
        return ReportComError(IDS_TBL_TABLE_NOT_OPENED, m_pConnection->GetLastErrorText(), stmt.text);
    const int extractCount = m_extractFields.GetSize();
    for (; !m_pRecordset->IsEOF(); m_pRecordset->MoveNext())
    {
        auto* row = new CIoRow();
        // The row joins the array before it is filled. If the number check below fails, the
        // caller's array keeps the rows read so far, including the failing one.
        rows.Add(row);
        for (int e = 0; e < extractCount; ++e)
        {
            // Values are fetched by place in the SELECT list, whereas the column type is looked up
            // by the field's index in m_tableColumns.
            COleVariant v = m_pRecordset->GetFieldValue(e);
            if (CIoCell* cell = MakeCellFromVariant(v, m_tableColumns.At(m_extractFields.At(e)->GetIndex())->sqlType))
                row->AppendDataCell(cell);
        }
        // Key values follow the extracted ones in the record, and only keys with a column take a
        // place there. With two extracted fields and key indexes 0, -1, 3, the first key reads
        // field 2, the second gets an empty text cell, and the third reads field 3.
        long field = extractCount;
        for (int k = 0; k < m_keyFields.GetSize(); ++k)
        {
            const int index = m_keyFields.At(k)->GetIndex();
            if (index < 0)
            {
                auto* cell = new CIoStrCell(CString(), TRUE, FALSE);
                cell->ClearChanged();
                row->AppendKeyCell(cell);
                continue;
            }
            COleVariant v = m_pRecordset->GetFieldValue(field++);
            if (CIoCell* cell = MakeCellFromVariant(v, m_tableColumns.At(index)->sqlType))
                row->AppendKeyCell(cell);
        }
        // The size already counts the current row, so in an array that began empty the first row
        // is checked as number 1.
        if (!CheckDataCellNumbers(*row, rows.GetSize()))
        {
            ReleaseRecordset();
            return FALSE;
        }
    }
    ReleaseRecordset();
    // A selection without rows is a warning, not a failure.
    if (rows.GetSize() == 0)
        ReportWarningId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    return TRUE;
}

int ReadTableAdo(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                 const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                 CIoRowArray& rows)
{
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();
    // Declared before the reader, so the options outlive it: locals are destroyed in reverse
    // order.
    CIOOptions options;
    SetTableReadOptions(options);
    CAdoTbl reader(nullptr, &options);
    // RunTableRead fills these for its caller, but here they are dropped; only the status is
    // passed on.
    int ro = 0, formulas = 0, flag = 0;
    CString unused;
    return RunTableRead(reader, description, FALSE, strKeyFields, strKeyValues, strExtractFields, unused, keyColumns,
                        dataColumns, rows, ro, formulas, flag);
}

std::unique_ptr<CBaseTbl> MakeAdoTbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CAdoTbl>(pLog, pOptions);
}
