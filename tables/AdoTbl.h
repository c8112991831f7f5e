// Table reader over an ADO connection that the caller supplies in the table
// description (opened here with the Access provider string when it is still
// closed). Reads only what it needs through the connection; the write
// operations inherited from CMfcOdbcTbl go through the same connection.
#pragma once

#include "tables/MfcOdbcTbl.h"

class CAdoConnection;
class CAdoRecordset;
struct tagVARIANT;

class CAdoTbl : public CMfcOdbcTbl
{
    DECLARE_DYNAMIC(CAdoTbl)
public:
    CAdoTbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CAdoTbl() override;

    BOOL Open(const CIoTableDescription& description) override;
    BOOL Close(BOOL bSave) override;
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    BOOL ReadColumns() override;
    CDbConnection* GetDbConnection() const override;

    // The column type of an ADO field type; 0 when unsupported.
    static short MapAdoType(int nAdoType);
    // A cell of a field value for a column of the given type.
    static CIoCell* MakeCellFromVariant(const tagVARIANT& value, int nType);

private:
    void ReleaseRecordset();
    BOOL ReportComError(UINT nID, const CString& strDetail, const CString& strSql = CString());

    CAdoConnection* m_pConnection = nullptr;
    CAdoRecordset* m_pRecordset = nullptr;
    BOOL m_openedHere = FALSE;
};

// The read of a whole table of source kind 10: status 0 read, 1 open failed,
// 2 selection failed, 4 close failed.
int ReadTableAdo(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                 const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                 CIoRowArray& rows);

std::unique_ptr<CBaseTbl> MakeAdoTbl(CIOOptions* pOptions, std::ostream* pLog);
