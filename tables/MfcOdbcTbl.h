// Table reader and writer over the framework's database classes: an Access
// database file (opened by the Access driver string: an SQLite file written
// by the program, or a planner's .mdb/.accdb read-only) or an ODBC data
// source name with user and password. Answers source kind 8.
#pragma once

#include "tables/SqlTbl.h"

#include <memory>

class CDatabase;
class CDbConnection;
class CDbException;

class CMfcOdbcTbl : public CSqlTbl
{
    DECLARE_DYNAMIC(CMfcOdbcTbl)
public:
    enum ConnectionKind
    {
        NotConnected = 0,
        AccessFile = 1,
        DataSourceName = 2,
    };

    CMfcOdbcTbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CMfcOdbcTbl() override;

    int GetSourceType() const override { return SourceDao; }
    BOOL Open(const CIoTableDescription& description) override;
    BOOL OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int nFlag) override;
    BOOL CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                     const CString& strTitle) override;
    BOOL Close(BOOL bSave) override;
    int GetRowCount() override { return -1; }
    int GetColumnCount() override { return -1; }
    BOOL IsAtLastRow() override { return FALSE; }
    BOOL IsAtLastColumn() override { return FALSE; }
    int GetPositionBase() const override { return -1; }
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    // Merges source rows into the stored table: matching rows are updated,
    // the others inserted (as the options allow).
    BOOL ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                        const CStringArray& sourceKeyValues, CColumnArray& extractColumns, const CString& strKeyFields,
                        const CString& strKeyValues, const CString& strResultFields, int nFilter,
                        UINT& nMessageId) override;
    BOOL UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns) override;
    BOOL UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                    const CIoCell& value, UINT& nMessageId) override;
    BOOL DeleteRowList(CIoRowArray& rows) override;
    BOOL DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields) override;
    BOOL ReadColumns() override;
    int AddColumn(const CColumn& column) override;
    CString FormatLiteral(const CString& strValue, int nType) override;
    CString GetSqlTypeName(int nType) override;
    CString GetTypeLiteralPrefix(int nType) override;
    CString GetTypeLiteralSuffix(int nType) override;
    CString GetTypeCreateParams(int nType) override;

    virtual BOOL DropStoredTable(BOOL bReport);
    virtual BOOL CreateStoredTable(const CColumnArray& keyColumns, const CColumnArray& dataColumns);

    int GetConnectionKind() const { return m_connectionKind; }
    BOOL IsQuery() const { return m_isQuery; }
    // The connection the statements go to (null when not connected).
    virtual CDbConnection* GetDbConnection() const;

    // The column type the reader gives a driver's SQL type; 0 when unsupported.
    static short MapDriverType(short nSqlType);
    // A cell of a stored value for a column of the given type.
    static CIoCell* MakeCellFromDbValue(const CDbValue& value, int nType);
    // An empty (null) cell of the class a column type calls for; null for other types.
    static CIoCell* MakeNullCell(int nType);

protected:
    // Reports message nID with %1, the database's error text and, when
    // given, the statement; answers FALSE.
    BOOL ReportDatabaseException(CDbException* e, UINT nID, const CString& s1, const CString& strSql = CString());
    // Runs one statement, logged first; FALSE after the report.
    BOOL ExecuteStatement(const CSqlStatement& stmt, UINT nErrorId);
    // Key fields that name no column cannot select rows to change: 10329.
    BOOL CheckKeyFieldsForChange();
    // The common checks of the write operations.
    BOOL SetKeys(const CString& strKeyFields, const CString& strKeyValues);

    CDatabase* m_pDatabase = nullptr;
    std::unique_ptr<CDatabase> m_ownedDatabase;
    int m_connectionKind = NotConnected;
    BOOL m_isQuery = FALSE;
    CString m_identifierQuote;
};

// The read of a whole table of source kind 8: status 0 read, 1 open failed,
// 2 selection failed, 4 close failed.
int ReadTableMfcOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                     const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                     CIoRowArray& rows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag);
// Deletes the rows selected by the key values from a table of the database
// that the description carries: 0 done, 1 open failed, 25 delete failed, 4
// close failed.
int DeleteRowsMfcOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues);

// The connection strings of the reader: the Access driver with the file, and
// a data source name with user and password, each value escaped.
CString BuildAccessDriverConnectString(const CString& strPath);
CString BuildDsnConnectString(const CString& strDsn, const CString& strUser, const CString& strPassword);

std::unique_ptr<CBaseTbl> MakeMfcOdbcTbl(CIOOptions* pOptions, std::ostream* pLog);
