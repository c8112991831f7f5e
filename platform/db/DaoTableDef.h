#pragma once

// A DAO-shaped table definition: a new table is described field by field and
// appended (CREATE TABLE); an existing one is opened to read its fields and
// indexes, to add fields (ALTER TABLE) and to create indexes.

#include <vector>

#include "platform/db/DaoTypes.h"

class CDaoDatabase;

class CDaoTableDef
{
public:
    explicit CDaoTableDef(CDaoDatabase* pDatabase);
    virtual ~CDaoTableDef() = default;

    // Starts the definition of a new table (nothing is stored before Append).
    virtual void Create(LPCTSTR lpszName, long lAttributes = 0, LPCTSTR lpszSrcTable = nullptr,
                        LPCTSTR lpszConnect = nullptr);
    // Stores the new table with the fields created so far.
    virtual void Append();
    // Opens the definition of an existing table.
    virtual void Open(LPCTSTR lpszName);
    virtual void Close();

    BOOL IsOpen() const { return m_bOpen; }
    BOOL CanUpdate() const;
    CString GetName() const { return m_strName; }
    CDaoDatabase* m_pDatabase;

    // New table: collects the field; opened table: adds the column at once.
    void CreateField(LPCTSTR lpszName, short nType, long lSize, long lAttributes = 0);
    void CreateField(CDaoFieldInfo& fieldinfo);
    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = 0);
    void GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = 0);

    void CreateIndex(CDaoIndexInfo& indexinfo);
    short GetIndexCount();
    void GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, DWORD dwInfoOptions = 0);
    void DeleteIndex(LPCTSTR lpszName);

    long GetRecordCount();

private:
    void RequireOpen() const;
    std::vector<CDbColumnInfo> Columns();

    CString m_strName;
    bool m_bOpen = false;
    bool m_bNew = false; // created, not yet appended
    std::vector<CDbColumnInfo> m_newColumns;
    std::vector<CDaoIndexInfo> m_pendingIndexes; // indexes of a new table, made on Append
};
