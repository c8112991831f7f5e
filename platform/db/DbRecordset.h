#pragma once

// The rows of a query or a table, held in memory, with typed fields by name
// and position and, for a table, the adding, changing and deleting of rows
// (each change is one INSERT, UPDATE or DELETE with bound values; a changed
// row is found by its rowid or primary key).

#include <vector>

#include "platform/db/DbTypes.h"
#include "platform/db/DbValue.h"

class CDbConnection;

class CDbRecordset
{
public:
    enum Mode
    {
        modeSnapshot,  // rows of a query, read only
        modeTable,     // rows of one table, changeable
        modeAppendOnly // a table for adding rows; nothing is read
    };
    enum EditMode
    {
        editNone,
        editInProgress,
        editAdd
    };

    // Made by CDbConnection::OpenRecordset and OpenTable.
    CDbRecordset(CDbConnection& connection, Mode mode, const CString& strTable, const CString& strSql);
    // Commits the rows this recordset added or changed.
    ~CDbRecordset();
    CDbRecordset(const CDbRecordset&) = delete;
    CDbRecordset& operator=(const CDbRecordset&) = delete;

    Mode GetMode() const { return m_mode; }
    CString GetTableName() const { return m_strTable; }
    CString GetSql() const { return m_strSql; }

    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    const CDbColumnInfo& GetFieldInfo(int nIndex) const;
    // Position of a field, case-insensitive; -1 when there is none.
    int GetFieldIndex(const CString& strName) const;

    // Values of the current row (during AddNew/Edit: the values being set).
    const CDbValue& GetValue(int nIndex) const;
    const CDbValue& GetValue(const CString& strName) const;
    // A field of the row at a position, without moving to it: threads that
    // only read a snapshot can share it.
    const CDbValue& GetValueAt(long nRow, int nIndex) const;

    bool IsEOF() const { return m_nPos >= static_cast<long>(m_rows.size()) || m_rows.empty(); }
    bool IsBOF() const { return m_nPos < 0 || m_rows.empty(); }
    long GetRecordCount() const { return static_cast<long>(m_rows.size()); }
    long GetAbsolutePosition() const { return IsEOF() || IsBOF() ? -1 : m_nPos; }
    void MoveFirst() { m_nPos = 0; }
    void MoveLast() { m_nPos = static_cast<long>(m_rows.size()) - 1; }
    void MoveNext();
    void MovePrev();
    void Move(long nRows);

    bool CanUpdate() const;
    bool CanAppend() const;
    EditMode GetEditMode() const { return m_editMode; }
    void AddNew();
    void Edit();
    void SetValue(int nIndex, const CDbValue& value);
    void SetValue(const CString& strName, const CDbValue& value);
    void Update();
    void CancelUpdate();
    // Deletes the current row; the next row becomes current.
    void Delete();

    // Used by the connection while loading.
    void SetColumns(std::vector<CDbColumnInfo> columns, int nHidden);
    void AppendRow(std::vector<CDbValue> row) { m_rows.push_back(std::move(row)); }
    // Called by the connection when it closes: later changes fail cleanly.
    void DetachConnection() { m_pConnection = nullptr; }

private:
    int RequireField(int nIndex) const;
    int RequireField(const CString& strName) const;
    void RequireCurrent() const;
    void RequireChangeable() const;
    CString WhereIdentity(std::vector<CDbValue>& params, const std::vector<CDbValue>& row) const;
    CDbConnection& Connection() const;

    CDbConnection* m_pConnection;
    Mode m_mode;
    CString m_strTable;
    CString m_strSql;
    std::vector<CDbColumnInfo> m_columns;      // visible fields
    std::vector<CString> m_identity;           // hidden leading fields that find a row
    std::vector<std::vector<CDbValue>> m_rows; // hidden fields first, then visible
    long m_nPos = 0;
    EditMode m_editMode = editNone;
    std::vector<CDbValue> m_editValues; // visible fields
    std::vector<bool> m_editSet;
};
