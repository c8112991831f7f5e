#include "platform/db/Database.h"

#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"

namespace
{
bool IsAccessDriver(const CString& driver)
{
    CString d = driver;
    d.MakeUpper();
    return d.Find("ACCESS") >= 0 || d.Find("*.MDB") >= 0 || d.Find("*.ACCDB") >= 0;
}
} // namespace

CDatabase::CDatabase() : m_pConnection(std::make_unique<CDbConnection>()) {}
CDatabase::~CDatabase() = default;

CDbConnection& CDatabase::GetConnection() const
{
    return *m_pConnection;
}

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions)
{
    Close();
    CString connect = lpszConnectString ? lpszConnectString : "";
    CDbConnectParts parts;
    if (!ParseConnectString(connect, parts))
        ThrowDbException(CDbException::errorBadArgument, "The connection string is not well formed.");
    bool readOnly = (dwOptions & openReadOnly) != 0;
    CString driver = FindConnectValue(parts, "DRIVER");
    CString file = FindConnectValue(parts, "DBQ");
    if (IsAccessDriver(driver) && !file.IsEmpty())
        m_pConnection->OpenFile(file, readOnly, false);
    else
        m_pConnection->OpenOdbc(BuildConnectString(parts), readOnly, CString(), static_cast<long>(m_dwLoginTimeout));
    m_strConnect = "ODBC;" + MaskConnectString(BuildConnectString(parts));
    return TRUE;
}

BOOL CDatabase::Open(LPCTSTR lpszDSN, BOOL bExclusive, BOOL bReadonly, LPCTSTR lpszConnect, BOOL bUseCursorLib)
{
    CDbConnectParts parts;
    if (lpszConnect && *lpszConnect && !ParseConnectString(lpszConnect, parts))
        ThrowDbException(CDbException::errorBadArgument, "The connection string is not well formed.");
    if (lpszDSN && *lpszDSN)
    {
        bool found = false;
        FindConnectValue(parts, "DSN", &found);
        if (!found)
            parts.insert(parts.begin(), {CString("DSN"), CString(lpszDSN)});
    }
    // Bare words such as "ODBC" carry no setting.
    CDbConnectParts kept;
    for (auto& p : parts)
        if (!p.second.IsEmpty() || p.first.CompareNoCase("ODBC") != 0)
            kept.push_back(p);
    DWORD options =
        (bExclusive ? openExclusive : 0) | (bReadonly ? openReadOnly : 0) | (bUseCursorLib ? useCursorLib : 0);
    return OpenEx(BuildConnectString(kept), options);
}

void CDatabase::Close()
{
    m_pConnection->Close();
    m_strConnect.Empty();
}

BOOL CDatabase::IsOpen() const
{
    return m_pConnection->IsOpen();
}

BOOL CDatabase::CanUpdate() const
{
    return IsOpen() && !m_pConnection->IsReadOnly();
}

CString CDatabase::GetDatabaseName() const
{
    return m_pConnection->GetName();
}

void CDatabase::ExecuteSQL(LPCTSTR lpszSQL)
{
    m_pConnection->Execute(lpszSQL ? lpszSQL : "");
}

BOOL CDatabase::BeginTrans()
{
    m_pConnection->BeginTrans();
    return TRUE;
}

BOOL CDatabase::CommitTrans()
{
    m_pConnection->CommitTrans();
    return TRUE;
}

BOOL CDatabase::Rollback()
{
    m_pConnection->Rollback();
    return TRUE;
}
