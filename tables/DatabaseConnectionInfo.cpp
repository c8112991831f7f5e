/*
 * Holds the kind, source text and SQL category of a database connection, and builds display texts
 * and concatenation SQL from them. SetDbSourceKind maps the fixed kinds straight to a category;
 * for data source and enterprise kinds it looks at the source text. SetDbSourceName reruns it for
 * those kinds, so on a new object kind and source can be set in either order.
 */
#include "tables/DatabaseConnectionInfo.h"

#include "tables/DataSourceLists.h"

namespace
{

// The index is the kind value, so the order must follow DbSourceKind. Kinds 8 and 9 have no entry
// and fall outside kNamedKinds.
const char* const kKindNames[] = {"NOT", "Access", "UserDSN", "SystemDSN", "FileDSN", "SQLServer", "Oracle", "QuorEE"};
constexpr int kNamedKinds = static_cast<int>(sizeof(kKindNames) / sizeof(kKindNames[0]));

} // namespace

void CDatabaseConnectionInfo::SetDbSourceKind(int nKind)
{
    m_nKind = nKind;
    switch (nKind)
    {
    case DBSOURCE_NOT: m_nCategory = DBCATEGORY_NONE; break;
    case DBSOURCE_ACCESS: m_nCategory = DBCATEGORY_ACCESS; break;
    case DBSOURCE_SQLSERVER:
    case DBSOURCE_SQLSERVER_OLEDB: m_nCategory = DBCATEGORY_SQLSERVER; break;
    case DBSOURCE_ORACLE:
    case DBSOURCE_ORACLE_OLEDB: m_nCategory = DBCATEGORY_ORACLE; break;
    case DBSOURCE_USER_DSN:
    case DBSOURCE_SYSTEM_DSN:
    case DBSOURCE_FILE_DSN:
        // DeriveCategoryFromDsn acts on "other" alone, so unset or none is raised to it first. A
        // category from 2 to 4 is kept while the source is not empty.
        if (m_strDataSource.IsEmpty() || m_nCategory < DBCATEGORY_ACCESS)
            m_nCategory = DBCATEGORY_OTHER;
        if (!m_strDataSource.IsEmpty())
            DeriveCategoryFromDsn();
        break;
    case DBSOURCE_QUOREE:
        if (m_strDataSource.IsEmpty())
            m_nCategory = DBCATEGORY_OTHER;
        else
            DeriveCategoryFromProvider();
        break;
    default: break;
    }
}

void CDatabaseConnectionInfo::SetDbSourceName(const CString& strSource)
{
    m_strDataSource = strSource;
    if (m_nKind == DBSOURCE_USER_DSN || m_nKind == DBSOURCE_SYSTEM_DSN || m_nKind == DBSOURCE_FILE_DSN ||
        m_nKind == DBSOURCE_QUOREE)
        SetDbSourceKind(m_nKind);
}

void CDatabaseConnectionInfo::SetDbSourceKindByName(LPCTSTR pszName)
{
    m_nKind = DBSOURCE_NOT;
    if (!pszName || !*pszName)
        return;
    for (int i = 0; i < kNamedKinds; ++i)
    {
        if (CString(kKindNames[i]).Compare(pszName) == 0)
        {
            m_nKind = i;
            return;
        }
    }
}

CString CDatabaseConnectionInfo::GetKindName(int nKind)
{
    return nKind >= 0 && nKind < kNamedKinds ? CString(kKindNames[nKind]) : CString();
}

CString CDatabaseConnectionInfo::GetKindName() const
{
    return GetKindName(m_nKind);
}

CString CDatabaseConnectionInfo::GetModelDbLabel() const
{
    int at = m_strDataSource.Find('@');
    return at < 0 ? m_strDataSource : m_strDataSource.Left(at);
}

CString CDatabaseConnectionInfo::GetModelDbConnectionString() const
{
    int at = m_strDataSource.Find('@');
    // The 4 steps over '@' and the three characters after it: in "Sales@xxxProvider=..." the '@'
    // is at 5 and the connection text starts at 9.
    return at < 0 ? CString() : m_strDataSource.Mid(at + 4);
}

void CDatabaseConnectionInfo::DeriveCategoryFromProvider()
{
    CString conn = GetModelDbConnectionString();
    CString upper = conn;
    upper.MakeUpper();
    m_nCategory = DBCATEGORY_OTHER;
    int pos = upper.Find("PROVIDER=");
    if (pos < 0)
        return;
    CString provider = upper.Mid(pos + 9);
    // "PROVIDER=SQLOLEDB.1;SERVER=SQLSRV9" is cut to "SQLOLEDB.1", so a match comes from the
    // provider value and not from a later field.
    int semi = provider.Find(';');
    if (semi >= 0)
        provider = provider.Left(semi);
    if (provider.Find("SQLOLEDB") >= 0 || provider.Find("SQLNCLI") >= 0 || provider.Find("SQLSRV") >= 0)
        m_nCategory = DBCATEGORY_SQLSERVER;
}

void CDatabaseConnectionInfo::DeriveCategoryFromDsn()
{
    // A file data source stays "other", as the driver lookup covers user and system names.
    if (m_nCategory != DBCATEGORY_OTHER || (m_nKind != DBSOURCE_USER_DSN && m_nKind != DBSOURCE_SYSTEM_DSN))
        return;
    CString driver;
    if (!GetDsnDriverDescription(m_strDataSource, m_nKind == DBSOURCE_SYSTEM_DSN, driver))
        return;
    driver.MakeUpper();
    if (driver.Find("ACCESS") >= 0)
        m_nCategory = DBCATEGORY_ACCESS;
    else if (driver.Find("ORACLE") >= 0)
        m_nCategory = DBCATEGORY_ORACLE;
    else
        m_nCategory = DBCATEGORY_SQLSERVER;
}

CString CDatabaseConnectionInfo::GetDisplayText() const
{
    if (m_nKind == DBSOURCE_NOT || m_nKind == DBSOURCE_ACCESS)
        return m_strDataSource;
    CString text = GetKindName() + ": " + m_strDataSource;
    if (m_nKind == DBSOURCE_SQLSERVER)
        text += "\\" + m_strDatabase;
    return text;
}

CString FormatDbSourceDisplayText(int nKind, const CString& strSource, const CString& strDatabase)
{
    // Kinds 0 and 1 get the prefix too, unlike in GetDisplayText: kind 1 with "a.mdb" gives
    // "Access: a.mdb".
    CString text = CDatabaseConnectionInfo::GetKindName(nKind) + ": " + strSource;
    if (nKind == DBSOURCE_SQLSERVER)
        text += "\\" + strDatabase;
    return text;
}

CString CDatabaseConnectionInfo::BuildConcatSql(const CString& p1, const CString& p2, const CString& p3,
                                                const CString& p4, const CString& p5, const CString& p6,
                                                const CString& p7) const
{
    const CString op = m_nCategory == DBCATEGORY_ACCESS || m_nCategory == DBCATEGORY_SQLSERVER ? "+" : "||";
    const CString* parts[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
    // The last non-empty part sets the count. With p1 to p3 given, i stops at 2 and n becomes 3,
    // for "a + b + c"; with two parts the loop finds nothing and n stays 2.
    int n = 2;
    for (int i = 6; i >= 2; --i)
        if (!parts[i]->IsEmpty())
        {
            n = i + 1;
            break;
        }
    CString out = p1;
    for (int i = 1; i < n; ++i)
        out += " " + op + " " + *parts[i];
    return out;
}
