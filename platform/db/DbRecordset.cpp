/*
 * Keeps fetched rows in memory, walks them with a position, and turns edits into SQL on the
 * connection. The connection loads it through SetColumns and AppendRow; each stored row starts
 * with the hidden identity values, so visible field i sits at m_identity.size() + i. A change runs
 * AddNew or Edit, then SetValue, then Update, which sends one statement and afterwards brings the
 * memory copy into line. Until Update or CancelUpdate, reads of the current record come from the
 * edit buffer. The connection can detach itself, after which loaded rows stay readable but changes
 * throw.
 */
#include "platform/db/DbRecordset.h"

#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"

CDbRecordset::CDbRecordset(CDbConnection& connection, Mode mode, const CString& strTable, const CString& strSql)
    : m_pConnection(&connection), m_mode(mode), m_strTable(strTable), m_strSql(strSql)
{
    connection.RegisterRecordset(this);
}

CDbRecordset::~CDbRecordset()
{
    // After DetachConnection there is nobody left to unregister from and nothing to flush.
    if (!m_pConnection)
        return;
    m_pConnection->UnregisterRecordset(this);
    // Destructors are noexcept by default, so a CDbException escaping from the flush would end the
    // program.
    try
    {
        m_pConnection->FlushWrites();
    }
    catch (CDbException* e)
    {
        e->Delete(); // the connection reports it again when it closes
    }
}

CDbConnection& CDbRecordset::Connection() const
{
    if (!m_pConnection || !m_pConnection->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database of this recordset is closed.");
    return *m_pConnection;
}

// nHidden tells how many leading values of each row are identity values. With a two-column key and
// nHidden 2, field 0 is the third value of a row. With nHidden 0 the identity stays empty, and
// CanUpdate answers false.
void CDbRecordset::SetColumns(std::vector<CDbColumnInfo> columns, int nHidden)
{
    m_columns = std::move(columns);
    m_identity.clear();
    if (nHidden > 0)
        m_identity = Connection().GetRowIdentity(m_strTable);
    // The readers use the size of m_identity as their offset into a row, so it must equal nHidden
    // whatever number of names came back.
    m_identity.resize(static_cast<size_t>(nHidden));
}

const CDbColumnInfo& CDbRecordset::GetFieldInfo(int nIndex) const
{
    return m_columns[static_cast<size_t>(RequireField(nIndex))];
}

int CDbRecordset::GetFieldIndex(const CString& strName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].m_strName.CompareNoCase(strName) == 0)
            return static_cast<int>(i);
    return -1;
}

int CDbRecordset::RequireField(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetFieldCount())
    {
        CString msg;
        msg.Format("Field number %d does not exist (the record has %d fields).", nIndex, GetFieldCount());
        ThrowDbException(CDbException::errorBadField, msg);
    }
    return nIndex;
}

int CDbRecordset::RequireField(const CString& strName) const
{
    int i = GetFieldIndex(strName);
    if (i < 0)
        ThrowDbException(CDbException::errorBadField,
                         "Item not found in this collection: field [" + strName + "] of [" + m_strTable + "].");
    return i;
}

void CDbRecordset::RequireCurrent() const
{
    if (IsEOF() || IsBOF())
        ThrowDbException(CDbException::errorNoCurrentRecord, "No current record.");
}

const CDbValue& CDbRecordset::GetValue(int nIndex) const
{
    RequireField(nIndex);
    // The buffer is asked before the current record is required, so a new row can be read back
    // while it is filled even when the recordset has no rows. The buffer holds visible fields only
    // and therefore needs no offset.
    if (m_editMode != editNone)
        return m_editValues[static_cast<size_t>(nIndex)];
    RequireCurrent();
    return m_rows[static_cast<size_t>(m_nPos)][m_identity.size() + static_cast<size_t>(nIndex)];
}

const CDbValue& CDbRecordset::GetValueAt(long nRow, int nIndex) const
{
    // Reads neither the position nor the edit buffer, so during an edit this still gives the row
    // as it was loaded or last updated.
    RequireField(nIndex);
    if (nRow < 0 || nRow >= static_cast<long>(m_rows.size()))
        ThrowDbException(CDbException::errorNoCurrentRecord, "No such record: the row is outside the records.");
    return m_rows[static_cast<size_t>(nRow)][m_identity.size() + static_cast<size_t>(nIndex)];
}

const CDbValue& CDbRecordset::GetValue(const CString& strName) const
{
    return GetValue(RequireField(strName));
}

void CDbRecordset::MoveNext()
{
    if (IsEOF())
        ThrowDbException(CDbException::errorNoCurrentRecord, "No current record: the end of the records was reached.");
    // From the last row this steps to the row count, which is the end state IsEOF reports; only a
    // further call throws.
    ++m_nPos;
}

void CDbRecordset::MovePrev()
{
    if (IsBOF())
        ThrowDbException(CDbException::errorNoCurrentRecord,
                         "No current record: the start of the records was reached.");
    --m_nPos;
}

void CDbRecordset::Move(long nRows)
{
    // Clamped instead of throwing: with 5 rows and position 3, Move(10) stops at 5 (end) and
    // Move(-10) at -1 (start).
    long target = m_nPos + nRows;
    if (target < -1)
        target = -1;
    if (target > static_cast<long>(m_rows.size()))
        target = static_cast<long>(m_rows.size());
    m_nPos = target;
}

bool CDbRecordset::CanAppend() const
{
    return m_mode != modeSnapshot && m_pConnection && m_pConnection->IsOpen() && !m_pConnection->IsReadOnly();
}

bool CDbRecordset::CanUpdate() const
{
    return m_mode == modeTable && !m_identity.empty() && CanAppend();
}

void CDbRecordset::RequireChangeable() const
{
    // Tested before Connection(), so a snapshot gives the same error whether its database is open
    // or closed.
    if (m_mode == modeSnapshot)
        ThrowDbException(CDbException::errorNotUpdatable, "The records of a query cannot be changed.");
    CDbConnection& connection = Connection();
    if (connection.IsReadOnly())
    {
        if (connection.IsAccessInput())
            ThrowDbException(CDbException::errorReadOnly,
                             "The Access database [" + connection.GetName() +
                                 "] is read-only here: a planner's Access input is read, never changed. "
                                 "Write the data to another database instead.");
        ThrowDbException(CDbException::errorReadOnly, "The database [" + connection.GetName() + "] is open read-only.");
    }
}

void CDbRecordset::AddNew()
{
    RequireChangeable();
    if (m_editMode != editNone)
        ThrowDbException(CDbException::errorBadArgument, "AddNew or Edit already in progress.");
    // Every field starts as null and unset. Only the fields marked in m_editSet go into the
    // INSERT, so the database fills the others from their column defaults.
    m_editValues.assign(m_columns.size(), CDbValue());
    m_editSet.assign(m_columns.size(), false);
    m_editMode = editAdd;
}

void CDbRecordset::Edit()
{
    RequireChangeable();
    if (!CanUpdate())
        ThrowDbException(CDbException::errorNotUpdatable,
                         "The rows of [" + m_strTable + "] cannot be changed: the table has no primary key.");
    if (m_editMode != editNone)
        ThrowDbException(CDbException::errorBadArgument, "AddNew or Edit already in progress.");
    RequireCurrent();
    const auto& row = m_rows[static_cast<size_t>(m_nPos)];
    // Copies the visible part of the row only. The stored row keeps its old values until Update
    // succeeds, so CancelUpdate has nothing to restore.
    m_editValues.assign(row.begin() + static_cast<long>(m_identity.size()), row.end());
    m_editSet.assign(m_columns.size(), false);
    m_editMode = editInProgress;
}

void CDbRecordset::SetValue(int nIndex, const CDbValue& value)
{
    RequireField(nIndex);
    if (m_editMode == editNone)
        ThrowDbException(CDbException::errorBadArgument, "Update without AddNew or Edit.");
    m_editValues[static_cast<size_t>(nIndex)] = value;
    m_editSet[static_cast<size_t>(nIndex)] = true;
}

void CDbRecordset::SetValue(const CString& strName, const CDbValue& value)
{
    SetValue(RequireField(strName), value);
}

void CDbRecordset::CancelUpdate()
{
    m_editMode = editNone;
    m_editValues.clear();
    m_editSet.clear();
}

// Appends to params, so a caller whose statement has earlier markers must have pushed their values
// first. The row must begin with its identity values. A key of id and line gives WHERE, the quoted
// id = ?, AND, the quoted line = ?.
CString CDbRecordset::WhereIdentity(std::vector<CDbValue>& params, const std::vector<CDbValue>& row) const
{
    const CDbDialect& d = Connection().GetDialect();
    CString where = " WHERE ";
    for (size_t i = 0; i < m_identity.size(); ++i)
    {
        if (i)
            where += " AND ";
        where += (m_identity[i] == "rowid" ? CString("rowid") : d.QuoteIdentifier(m_identity[i])) + " = ?";
        params.push_back(row[i]);
    }
    return where;
}

// The edit ends only at the last line: when a statement throws, the edit mode and the values set
// so far remain, and the caller can correct them and try again or call CancelUpdate.
void CDbRecordset::Update()
{
    if (m_editMode == editNone)
        ThrowDbException(CDbException::errorBadArgument, "Update without AddNew or Edit.");
    RequireChangeable();
    Connection().NoteRecordsetWrite();
    const CDbDialect& d = Connection().GetDialect();
    CString table = d.QuoteQualifiedName(m_strTable);
    std::vector<CDbValue> params;
    if (m_editMode == editAdd)
    {
        CString names, marks;
        for (size_t i = 0; i < m_columns.size(); ++i)
        {
            if (!m_editSet[i])
                continue;
            names += (names.IsEmpty() ? "" : ", ") + d.QuoteIdentifier(m_columns[i].m_strName);
            marks += marks.IsEmpty() ? "?" : ", ?";
            params.push_back(m_editValues[i]);
        }
        // With no field set there would be an empty column list, which is not valid SQL, hence the
        // DEFAULT VALUES form.
        CString sql = names.IsEmpty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                      : "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        Connection().Execute(sql, params);
        // An append-only recordset keeps no rows. For a table the new row goes to the end of the
        // list and the position stays where it was.
        if (m_mode == modeTable)
        {
            // Keep the new row visible to this recordset, with the values that
            // find it again.
            std::vector<CDbValue> row;
            for (const auto& id : m_identity)
            {
                // This has to follow the INSERT directly on the same connection, because another
                // insert there would change the answer.
                if (id == "rowid")
                    row.push_back(Connection().QueryValue("SELECT last_insert_rowid()"));
                else
                {
                    int f = GetFieldIndex(id);
                    row.push_back(f >= 0 ? m_editValues[static_cast<size_t>(f)] : CDbValue());
                }
            }
            row.insert(row.end(), m_editValues.begin(), m_editValues.end());
            m_rows.push_back(std::move(row));
        }
    }
    else
    {
        auto& row = m_rows[static_cast<size_t>(m_nPos)];
        CString sets;
        for (size_t i = 0; i < m_columns.size(); ++i)
        {
            if (!m_editSet[i])
                continue;
            sets += (sets.IsEmpty() ? "" : ", ") + d.QuoteIdentifier(m_columns[i].m_strName) + " = ?";
            params.push_back(m_editValues[i]);
        }
        // An Edit without any SetValue sends no statement and simply ends.
        if (!sets.IsEmpty())
        {
            // The SET values are already in params, and WhereIdentity adds the key values after
            // them, matching the order of the markers. It reads the key from the stored row, not
            // from the edit buffer: changing key 7 to 9 must still search for 7.
            CString sql = "UPDATE " + table + " SET " + sets + WhereIdentity(params, row);
            long long n = Connection().Execute(sql, params);
            if (n == 0)
                ThrowDbException(CDbException::errorNoCurrentRecord,
                                 "The record of [" + m_strTable + "] was deleted or changed by another user.");
            // Copied only after the statement found its row, so a failed update leaves the memory
            // copy as it was.
            for (size_t i = 0; i < m_columns.size(); ++i)
                row[m_identity.size() + i] = m_editValues[i];
            // A changed key keeps finding the row.
            for (size_t k = 0; k < m_identity.size(); ++k)
            {
                int f = GetFieldIndex(m_identity[k]);
                if (f >= 0 && m_identity[k] != "rowid")
                    row[k] = m_editValues[static_cast<size_t>(f)];
            }
        }
    }
    CancelUpdate();
}

void CDbRecordset::Delete()
{
    RequireChangeable();
    if (!CanUpdate())
        ThrowDbException(CDbException::errorNotUpdatable,
                         "The rows of [" + m_strTable +
                             "] cannot be deleted one by one: the table has no primary key.");
    RequireCurrent();
    Connection().NoteRecordsetWrite();
    std::vector<CDbValue> params;
    CString sql = "DELETE FROM " + Connection().GetDialect().QuoteQualifiedName(m_strTable) +
                  WhereIdentity(params, m_rows[static_cast<size_t>(m_nPos)]);
    Connection().Execute(sql, params);
    // The position is not changed: after deleting position 2 of 5 rows it points at the former row
    // 3, and after deleting the last row it equals the row count, which is the end.
    m_rows.erase(m_rows.begin() + m_nPos);
}
