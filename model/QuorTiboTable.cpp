#include "model/QuorTiboTable.h"

void CQuorTiboTable::CopyFrom(const CQuorTiboTable& other)
{
    m_strName = other.m_strName;
    m_strSpreadSheet = other.m_strSpreadSheet;
    m_strCaseFile = other.m_strCaseFile;
    m_strProcName = other.m_strProcName;
    m_strHostName = other.m_strHostName;
    m_bEnabled = other.m_bEnabled;
    m_bUseDatabaseServer = other.m_bUseDatabaseServer;
    m_bKeepDatabaseServerAround = other.m_bKeepDatabaseServerAround;
}

CString BuildSchedulingTableFileName(const CQuorTiboTable& table, const CString& strExtension)
{
    return CString("TIBO_") + table.m_strSpreadSheet + "_" + table.m_strName + "." + strExtension;
}
