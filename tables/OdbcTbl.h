// Table reader and writer over the ODBC call interface itself: its own
// environment, connection and statement handles, the data source's type
// information, column catalogue and identifier quote. Answers source kind 2.
// Statements are prepared with every value bound as a parameter.
#pragma once

#include "tables/IoSqlTypeInfo.h"
#include "tables/SqlTbl.h"

#include <memory>
#include <string>
#include <vector>

class CODBCTbl : public CSqlTbl
{
    DECLARE_DYNAMIC(CODBCTbl)
public:
    CODBCTbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CODBCTbl() override;

    int GetSourceType() const override { return SourceOdbc; }
    BOOL Open(const CIoTableDescription& description) override;
    BOOL OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int nFlag) override;
    BOOL CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                     const CString& strTitle) override;
    BOOL Close(BOOL bSave) override;
    int GetRowCount() override { return 1; }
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
    CString QuoteTableName(const CDbDialect& dialect, const CString& strTable) const override
    {
        return dialect.QuoteQualifiedName(strTable);
    }

    virtual BOOL DropStoredTable();
    virtual BOOL CreateStoredTable(const CColumnArray& keyColumns, const CColumnArray& dataColumns);
    virtual BOOL InsertRows(CIoRowArray& rows, const CColumnArray& keyColumns, const CColumnArray& dataColumns,
                            BOOL bKeyTypesFromColumns);
    virtual BOOL ReadTypeInfo();
    virtual BOOL ReadIdentifierQuote();

    BOOL Connect();
    BOOL Disconnect();
    // Reports the ODBC diagnostics of the handles (when logging is on), then
    // message nID when not 0; disconnects when asked; answers FALSE.
    BOOL ReportOdbcError(BOOL bDisconnect, UINT nID);
    BOOL FailWithMessage(UINT nID, BOOL bDisconnect);
    // The type information record for a column type, or a substitute's; -1 when there is none.
    int FindTypeInfo(int nType) const;
    const CIoSqlTypeInfoArray& GetTypeInfo() const { return m_typeInfo; }
    const CString& GetIdentifierQuote() const { return m_identifierQuote; }
    const CDbDialect& GetDialect() const { return m_dialect; }
    BOOL IsConnected() const { return m_hdbc != nullptr; }

private:
    struct Handles;
    // Prepares, binds and executes one statement; FALSE with the ODBC error reported (no disconnect).
    BOOL Execute(const CSqlStatement& stmt);
    BOOL ExecuteOrReport(const CSqlStatement& stmt, UINT nErrorId);
    // Reads the current row's columns into a new row.
    BOOL StoreRow(CIoRowArray& rows);
    BOOL CheckBindable(int nPosition);
    BOOL SetKeys(const CString& strKeyFields, const CString& strKeyValues);

    void* m_henv = nullptr;
    void* m_hdbc = nullptr;
    void* m_hstmt = nullptr;
    short m_lastReturn = 0;
    CString m_identifierQuote;
    CDbDialect m_dialect;
    CIoSqlTypeInfoArray m_typeInfo;
};

// The read of a whole table of source kind 2: status 0 read, 1 open failed,
// 2 selection failed, 4 close failed.
int ReadTableOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                  const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                  CIoRowArray& rows);
// The columns of a table of a data source: 0 listed, 1 the open failed.
int ListOdbcTableColumns(const CString& strTable, const CString& strDsn, const CString& strUser,
                         const CString& strPassword, CColumnArray& columns);
// The data sources the ODBC driver manager knows, with their descriptions;
// TRUE when at least one was listed.
BOOL ListOdbcDataSources(CStringArray& names, CStringArray& descriptions, BOOL bShowMessages);

std::unique_ptr<CBaseTbl> MakeOdbcTbl(CIOOptions* pOptions, std::ostream* pLog);
