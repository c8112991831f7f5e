/*
 * Gives a CDbRecordset the DAO interface, with values passed as COleVariant. Open decides from the
 * text whether it has a statement, a view or a table, and creates the underlying recordset to
 * match. Movement, editing and field calls then go through GetDbRecordset, which throws
 * errorNotOpen while nothing is open. CanUpdate, CanAppend and GetEditMode instead answer false or
 * dbEditNone on a closed recordset.
 */
#include "platform/db/DaoRecordset.h"

#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoTableDef.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbVariant.h"

namespace
{
// True when the text is a statement rather than the name of a table or query.
bool IsStatement(const CString& text)
{
    // Leading blanks and opening brackets are skipped and the first word is compared as a whole.
    // "(select a from b)" gives "SELECT" and counts as a statement; "Selection" gives "SELECTION"
    // and is taken as a name.
    CString t = text;
    t.TrimLeft(" \t\r\n(");
    CString word = t.SpanExcluding(" \t\r\n(");
    word.MakeUpper();
    return word == "SELECT" || word == "WITH" || word == "TRANSFORM" || word == "PARAMETERS";
}
} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}
CDaoRecordset::~CDaoRecordset() = default;

// The single gate to the underlying recordset. It is const yet returns a changeable reference,
// because a const unique_ptr does not make its target const; the const getters rely on this.
CDbRecordset& CDaoRecordset::GetDbRecordset() const
{
    if (!m_pRecordset)
        ThrowDbException(CDbException::errorNotOpen, "The recordset is not open.");
    return *m_pRecordset;
}

// Closes whatever was open before checking anything, so a failed Open leaves no earlier recordset
// behind. A statement is passed on as it stands; other text is looked up without regard to case in
// the list of tables and views, and an unknown name throws.
void CDaoRecordset::Open(int nOpenType, LPCTSTR lpszSQL, int nOptions)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    CDbConnection& db = m_pDatabase->GetConnection();
    CString text = lpszSQL ? lpszSQL : "";
    text.Trim();
    if (text.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "No table, query or SQL text was given.");
    if (IsStatement(text))
    {
        // A table type needs a stored table's name, so a statement is refused here before anything
        // is run.
        if (nOpenType == dbOpenTable)
            ThrowDbException(CDbException::errorBadArgument, "A table-type recordset needs a table name, not a query.");
        m_pRecordset = db.OpenRecordset(text);
        m_strSQL = text;
        return;
    }
    // A name: a table (changeable) or a stored query (read only).
    for (const auto& t : db.ListTables())
        if (t.m_strName.CompareNoCase(text) == 0)
        {
            // The stored spelling replaces the caller's, so GetName and the quoted SQL below use
            // the name as the database lists it.
            m_strName = t.m_strName;
            if (t.m_strType == "VIEW")
            {
                // A view is read through a SELECT whatever nOpenType and nOptions say; the
                // read-only options matter only for tables.
                m_strSQL = "SELECT * FROM " + db.GetDialect().QuoteQualifiedName(t.m_strName);
                m_pRecordset = db.OpenRecordset(m_strSQL);
            }
            else
            {
                // Any one of the three is enough: the dbReadOnly option, a snapshot or a
                // forward-only type. Such a table is read by a SELECT and its text is kept in
                // m_strSQL. Otherwise OpenTable is used and m_strSQL stays empty, so GetSQL
                // returns text only for recordsets opened from SQL.
                bool readOnly =
                    (nOptions & dbReadOnly) != 0 || nOpenType == dbOpenSnapshot || nOpenType == dbOpenForwardOnly;
                if (readOnly)
                {
                    m_strSQL = "SELECT * FROM " + db.GetDialect().QuoteQualifiedName(t.m_strName);
                    m_pRecordset = db.OpenRecordset(m_strSQL);
                }
                else
                    m_pRecordset = db.OpenTable(t.m_strName, (nOptions & dbAppendOnly) != 0);
            }
            return;
        }
    ThrowDbException(CDbException::errorBadField, "Item not found in this collection: table or query [" + text + "].");
}

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    if (!pTableDef || !pTableDef->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The table definition is not open.");
    // The definition's database is adopted only if the recordset has none; one given earlier is
    // kept, and the name is then looked up there.
    if (!m_pDatabase)
        m_pDatabase = pTableDef->m_pDatabase;
    CString name = pTableDef->GetName();
    // Goes by name through the other overload, so a definition that has not been appended passes
    // the check above but has no table of its own to be found.
    Open(nOpenType, name, nOptions);
}

void CDaoRecordset::Close()
{
    // Destroys the underlying recordset, so references from GetDbRecordset must not be used after
    // Close or a new Open.
    m_pRecordset.reset();
    m_strName.Empty();
    m_strSQL.Empty();
}

BOOL CDaoRecordset::IsEOF() const
{
    return GetDbRecordset().IsEOF();
}
BOOL CDaoRecordset::IsBOF() const
{
    return GetDbRecordset().IsBOF();
}
void CDaoRecordset::MoveNext()
{
    GetDbRecordset().MoveNext();
}
void CDaoRecordset::MovePrev()
{
    GetDbRecordset().MovePrev();
}
void CDaoRecordset::MoveFirst()
{
    GetDbRecordset().MoveFirst();
}
void CDaoRecordset::MoveLast()
{
    GetDbRecordset().MoveLast();
}
void CDaoRecordset::Move(long lRows)
{
    GetDbRecordset().Move(lRows);
}
long CDaoRecordset::GetRecordCount() const
{
    return GetDbRecordset().GetRecordCount();
}
long CDaoRecordset::GetAbsolutePosition() const
{
    return GetDbRecordset().GetAbsolutePosition();
}
BOOL CDaoRecordset::CanUpdate() const
{
    return m_pRecordset && m_pRecordset->CanUpdate();
}
BOOL CDaoRecordset::CanAppend() const
{
    return m_pRecordset && m_pRecordset->CanAppend();
}

short CDaoRecordset::GetEditMode() const
{
    // Asking for the mode is allowed on a closed recordset, which has no edit under way.
    if (!m_pRecordset)
        return dbEditNone;
    switch (m_pRecordset->GetEditMode())
    {
    case CDbRecordset::editAdd: return dbEditAdd;
    case CDbRecordset::editInProgress: return dbEditInProgress;
    default: return dbEditNone;
    }
}

void CDaoRecordset::AddNew()
{
    GetDbRecordset().AddNew();
}
void CDaoRecordset::Edit()
{
    GetDbRecordset().Edit();
}
void CDaoRecordset::Update()
{
    GetDbRecordset().Update();
}
void CDaoRecordset::CancelUpdate()
{
    GetDbRecordset().CancelUpdate();
}
void CDaoRecordset::Delete()
{
    GetDbRecordset().Delete();
}

short CDaoRecordset::GetFieldCount() const
{
    return static_cast<short>(GetDbRecordset().GetFieldCount());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD) const
{
    // The field's index is also its ordinal position, so positions count from 0.
    fieldinfo = ColumnToDaoField(GetDbRecordset().GetFieldInfo(nIndex), static_cast<short>(nIndex));
}

void CDaoRecordset::GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) const
{
    // A null name is looked up as an empty one. The index found is handed to the overload above,
    // so both ways give the same result.
    int i = GetDbRecordset().GetFieldIndex(lpszName ? lpszName : "");
    if (i < 0)
        ThrowDbException(CDbException::errorBadField,
                         CString("Item not found in this collection: field [") + (lpszName ? lpszName : "") + "].");
    GetFieldInfo(i, fieldinfo, dwInfoOptions);
}

COleVariant CDaoRecordset::GetFieldValue(LPCTSTR lpszName) const
{
    CDbRecordset& rs = GetDbRecordset();
    // The name is resolved here so that an unknown field throws with its name in the message,
    // before the value is read by index.
    int i = rs.GetFieldIndex(lpszName ? lpszName : "");
    if (i < 0)
        ThrowDbException(CDbException::errorBadField,
                         CString("Item not found in this collection: field [") + (lpszName ? lpszName : "") + "].");
    return GetFieldValue(i);
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex) const
{
    CDbRecordset& rs = GetDbRecordset();
    const CDbValue& v = rs.GetValue(nIndex);
    // The column's SQL type goes along with the value, so the conversion can take the declared
    // type into account and not just the stored value.
    return VariantFromDbValue(v, rs.GetFieldInfo(nIndex).m_nSqlType);
}

void CDaoRecordset::SetFieldValue(LPCTSTR lpszName, const COleVariant& varValue)
{
    GetDbRecordset().SetValue(CString(lpszName ? lpszName : ""), DbValueFromVariant(varValue));
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
    GetDbRecordset().SetValue(nIndex, DbValueFromVariant(varValue));
}

void CDaoRecordset::SetFieldValue(LPCTSTR lpszName, LPCTSTR lpszValue)
{
    // A null pointer is written as empty text, not as Null; SetFieldValueNull is the call for
    // Null.
    GetDbRecordset().SetValue(CString(lpszName ? lpszName : ""), CDbValue(CString(lpszValue ? lpszValue : "")));
}

void CDaoRecordset::SetFieldValue(int nIndex, LPCTSTR lpszValue)
{
    GetDbRecordset().SetValue(nIndex, CDbValue(CString(lpszValue ? lpszValue : "")));
}

void CDaoRecordset::SetFieldValueNull(LPCTSTR lpszName)
{
    // A CDbValue built without arguments stands for Null here.
    GetDbRecordset().SetValue(CString(lpszName ? lpszName : ""), CDbValue());
}

void CDaoRecordset::SetFieldValueNull(int nIndex)
{
    GetDbRecordset().SetValue(nIndex, CDbValue());
}
