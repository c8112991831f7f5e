/*
 * Describes a table in one of two states. After Create, fields and indexes are only collected in
 * memory until Append makes the table and then its indexes; after Open, each change goes to the
 * database at once. m_bNew tells the two apart, and Columns hides the difference from the field
 * methods. Close drops whatever was collected but not appended.
 */
#include "platform/db/DaoTableDef.h"

#include "platform/db/DaoDatabase.h"
#include "platform/db/DbConnection.h"

namespace
{
// Translates a DAO index description into the connection's form, with field names and sort
// directions in two parallel lists.
CDbIndexInfo ToIndex(const CDaoIndexInfo& info)
{
    CDbIndexInfo idx;
    idx.m_strName = info.m_strName;
    idx.m_bPrimary = info.m_bPrimary != FALSE;
    // A primary index is marked unique even if the caller set only m_bPrimary.
    idx.m_bUnique = info.m_bUnique != FALSE || info.m_bPrimary != FALSE;
    // Reads through m_pFieldInfos, not m_fields, so that pointer must refer to at least m_nFields
    // entries. A null pointer gives an index without fields.
    for (short i = 0; i < info.m_nFields && info.m_pFieldInfos; ++i)
    {
        idx.m_fields.push_back(info.m_pFieldInfos[i].m_strName);
        idx.m_descending.push_back(info.m_pFieldInfos[i].m_bDescending != FALSE);
    }
    return idx;
}
} // namespace

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

void CDaoTableDef::RequireOpen() const
{
    // The database is checked again on each call because it can be closed while this definition
    // still counts as open.
    if (!m_bOpen || !m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The table definition is not open.");
}

BOOL CDaoTableDef::CanUpdate() const
{
    return m_bOpen && m_pDatabase && m_pDatabase->CanUpdate();
}

void CDaoTableDef::Create(LPCTSTR lpszName, long, LPCTSTR, LPCTSTR)
{
    // Fields and indexes collected for an earlier table are dropped here, so they cannot end up in
    // the new one.
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    m_strName = lpszName ? lpszName : "";
    if (m_strName.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "A table needs a name.");
    // Set only after the name is accepted, so a refused Create leaves the definition closed.
    m_bOpen = true;
    m_bNew = true;
}

void CDaoTableDef::Append()
{
    RequireOpen();
    if (!m_bNew)
        ThrowDbException(CDbException::errorBadArgument, "The table [" + m_strName + "] is already stored.");
    CDbConnection& db = m_pDatabase->GetConnection();
    if (db.TableExists(m_strName))
        ThrowDbException(CDbException::errorGeneric, "Table [" + m_strName + "] already exists.");
    CDbTableDefInfo def;
    def.m_strName = m_strName;
    def.m_columns = m_newColumns;
    db.CreateTable(def);
    // The table exists from this point, so the definition switches to the stored state before the
    // indexes are made. If one of them fails, the table stays, and a second Append is refused as
    // already stored.
    m_bNew = false;
    m_newColumns.clear();
    // The list is taken out of the member first, so m_pendingIndexes is empty whether or not the
    // loop below finishes.
    auto pending = std::move(m_pendingIndexes);
    m_pendingIndexes.clear();
    for (auto& idx : pending)
        db.CreateIndex(m_strName, ToIndex(idx));
}

void CDaoTableDef::Open(LPCTSTR lpszName)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    CString name = lpszName ? lpszName : "";
    // Views share this list with tables and are passed over, so the name of a stored query ends in
    // the error below.
    for (const auto& t : m_pDatabase->GetConnection().ListTables())
        if (t.m_strName.CompareNoCase(name) == 0 && t.m_strType != "VIEW")
        {
            m_strName = t.m_strName;
            m_bOpen = true;
            return;
        }
    ThrowDbException(CDbException::errorBadField, "Item not found in this collection: table [" + name + "].");
}

void CDaoTableDef::Close()
{
    // The name is kept, so GetName still answers after closing, though RequireOpen refuses further
    // work.
    m_bOpen = false;
    m_bNew = false;
    m_newColumns.clear();
    m_pendingIndexes.clear();
}

// The one source of fields for both states: the collected list for a new table, the database's
// current columns for a stored one. The result is a copy, so changing it changes nothing in the
// table.
std::vector<CDbColumnInfo> CDaoTableDef::Columns()
{
    RequireOpen();
    if (m_bNew)
        return m_newColumns;
    return m_pDatabase->GetConnection().ListColumns(m_strName);
}

void CDaoTableDef::CreateField(LPCTSTR lpszName, short nType, long lSize, long lAttributes)
{
    CDaoFieldInfo info;
    info.m_strName = lpszName ? lpszName : "";
    info.m_nType = nType;
    info.m_lSize = lSize;
    info.m_lAttributes = lAttributes;
    CreateField(info);
}

void CDaoTableDef::CreateField(CDaoFieldInfo& fieldinfo)
{
    RequireOpen();
    if (fieldinfo.m_strName.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "A field needs a name.");
    // Names are compared without regard to case, so "Id" is refused when "ID" exists. The check
    // covers both fields still being collected and columns already stored.
    for (const auto& c : Columns())
        if (c.m_strName.CompareNoCase(fieldinfo.m_strName) == 0)
            ThrowDbException(CDbException::errorGeneric,
                             "The field [" + fieldinfo.m_strName + "] already exists in table [" + m_strName + "].");
    CDbColumnInfo column = DaoFieldToColumn(fieldinfo);
    if (m_bNew)
        m_newColumns.push_back(column);
    else
        m_pDatabase->GetConnection().AddColumn(m_strName, column);
}

short CDaoTableDef::GetFieldCount()
{
    return static_cast<short>(Columns().size());
}

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD)
{
    // The columns are read once and used for both the range check and the result, so the two
    // cannot disagree.
    auto cols = Columns();
    if (nIndex < 0 || nIndex >= static_cast<int>(cols.size()))
        ThrowDbException(CDbException::errorBadField, "Item not found in this collection.");
    fieldinfo = ColumnToDaoField(cols[static_cast<size_t>(nIndex)], static_cast<short>(nIndex));
}

void CDaoTableDef::GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD)
{
    auto cols = Columns();
    CString name = lpszName ? lpszName : "";
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].m_strName.CompareNoCase(name) == 0)
        {
            // The position in the list becomes the ordinal position, the same as in the lookup by
            // index.
            fieldinfo = ColumnToDaoField(cols[i], static_cast<short>(i));
            return;
        }
    ThrowDbException(CDbException::errorBadField, "Item not found in this collection: field [" + name + "].");
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& indexinfo)
{
    RequireOpen();
    if (indexinfo.m_nFields <= 0 || !indexinfo.m_pFieldInfos)
        ThrowDbException(CDbException::errorBadArgument, "The index [" + indexinfo.m_strName + "] has no fields.");
    if (m_bNew)
    {
        // DAO keeps the index with the new table; it is made when the table is.
        CDaoIndexInfo copy = indexinfo;
        // The caller's field array may be gone by the time of Append, so the entries are copied
        // into the pending index itself.
        copy.m_fields.assign(indexinfo.m_pFieldInfos, indexinfo.m_pFieldInfos + indexinfo.m_nFields);
        // ToIndex reads through this pointer, so it must be turned from the caller's array to the
        // copy's own. Moving the vector afterwards hands over its buffer.
        copy.m_pFieldInfos = copy.m_fields.data();
        m_pendingIndexes.push_back(std::move(copy));
        return;
    }
    // On a stored table the index is made at once, so nothing needs to be kept.
    m_pDatabase->GetConnection().CreateIndex(m_strName, ToIndex(indexinfo));
}

short CDaoTableDef::GetIndexCount()
{
    RequireOpen();
    if (m_bNew)
        return static_cast<short>(m_pendingIndexes.size());
    return static_cast<short>(m_pDatabase->GetConnection().ListIndexes(m_strName).size());
}

void CDaoTableDef::GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, DWORD)
{
    RequireOpen();
    auto indexes = m_pDatabase->GetConnection().ListIndexes(m_strName);
    if (nIndex < 0 || nIndex >= static_cast<int>(indexes.size()))
        ThrowDbException(CDbException::errorBadField, "Item not found in this collection.");
    const CDbIndexInfo& idx = indexes[static_cast<size_t>(nIndex)];
    indexinfo = CDaoIndexInfo();
    indexinfo.m_strName = idx.m_strName;
    indexinfo.m_bPrimary = idx.m_bPrimary;
    indexinfo.m_bUnique = idx.m_bUnique;
    for (size_t i = 0; i < idx.m_fields.size(); ++i)
    {
        CDaoIndexFieldInfo f;
        f.m_strName = idx.m_fields[i];
        // A direction list shorter than the field list is allowed: fields beyond its end count as
        // ascending.
        f.m_bDescending = i < idx.m_descending.size() && idx.m_descending[i];
        indexinfo.m_fields.push_back(f);
    }
    indexinfo.m_nFields = static_cast<short>(indexinfo.m_fields.size());
    // Taken after the last push_back, since growth of the vector may move its buffer. The pointer
    // refers to the entries held in indexinfo.m_fields and needs them to stay in place.
    indexinfo.m_pFieldInfos = indexinfo.m_fields.data();
}

void CDaoTableDef::DeleteIndex(LPCTSTR lpszName)
{
    RequireOpen();
    CString name = lpszName ? lpszName : "";
    for (const auto& idx : m_pDatabase->GetConnection().ListIndexes(m_strName))
        if (idx.m_strName.CompareNoCase(name) == 0)
        {
            // The index is dropped under its stored spelling, quoted for the dialect, so the
            // caller's name may differ in case.
            m_pDatabase->GetConnection().Execute(
                "DROP INDEX " + m_pDatabase->GetConnection().GetDialect().QuoteIdentifier(idx.m_strName));
            return;
        }
    ThrowDbException(CDbException::errorBadField, "Item not found in this collection: index [" + name + "].");
}

long CDaoTableDef::GetRecordCount()
{
    RequireOpen();
    // A new table is not in the database yet, so counting its rows with a query would fail; it has
    // none.
    if (m_bNew)
        return 0;
    CDbConnection& db = m_pDatabase->GetConnection();
    return static_cast<long>(
        db.QueryValue("SELECT COUNT(*) FROM " + db.GetDialect().QuoteQualifiedName(m_strName)).AsInt());
}
