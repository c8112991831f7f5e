// How a database that holds a model's input is reached: an Access file, an
// ODBC data source, a SQL Server or Oracle server, or the enterprise model
// database's own connection text. The model file keeps one per model; kind 0
// means the model is not kept in a database.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Source kinds (0-7 have names; 8 and 9 are the OLE DB forms of 5 and 6).
enum DbSourceKind
{
    DBSOURCE_NOT = 0,
    DBSOURCE_ACCESS = 1,
    DBSOURCE_USER_DSN = 2,
    DBSOURCE_SYSTEM_DSN = 3,
    DBSOURCE_FILE_DSN = 4,
    DBSOURCE_SQLSERVER = 5,
    DBSOURCE_ORACLE = 6,
    DBSOURCE_QUOREE = 7,
    DBSOURCE_SQLSERVER_OLEDB = 8,
    DBSOURCE_ORACLE_OLEDB = 9,
};

// Database categories: the SQL dialect family of a source.
enum DbCategory
{
    DBCATEGORY_UNSET = 0,
    DBCATEGORY_NONE = 1,
    DBCATEGORY_ACCESS = 2,
    DBCATEGORY_SQLSERVER = 3,
    DBCATEGORY_ORACLE = 4,
    DBCATEGORY_OTHER = 5,
};

class CDatabaseConnectionInfo
{
public:
    CDatabaseConnectionInfo() = default;

    // Stores the kind and sets the category: 0 gives 1, 1 gives 2, 5 and 8
    // give 3, 6 and 9 give 4; 2, 3, 4 and 7 give 5 while the source is empty
    // and are derived from the source otherwise. Other values leave the
    // category as it is.
    void SetDbSourceKind(int nKind);
    // Stores the source text; for kinds 2, 3, 4 and 7 the category follows it.
    void SetDbSourceName(const CString& strSource);
    // The kind of a kind name ("NOT", "Access", ..., "QuorEE"), compared
    // exactly; null, empty or unknown names give 0. The category is kept.
    void SetDbSourceKindByName(LPCTSTR pszName);
    // The name of the kind (kinds 0-7); empty for the others.
    CString GetKindName() const;
    static CString GetKindName(int nKind);

    // Copies all fields.
    void CopyFrom(const CDatabaseConnectionInfo& other) { *this = other; }
    // The same database: kinds and categories equal, data source and
    // database texts equal ignoring case; the login (user name, password,
    // trusted connection) is not compared.
    bool IsSameConnection(const CDatabaseConnectionInfo& other) const
    {
        return m_nKind == other.m_nKind && m_nCategory == other.m_nCategory &&
               m_strDataSource.CompareNoCase(other.m_strDataSource) == 0 &&
               m_strDatabase.CompareNoCase(other.m_strDatabase) == 0;
    }

    int GetKind() const { return m_nKind; }
    int GetCategory() const { return m_nCategory; }
    BOOL IsModelDatabase() const { return m_nKind != DBSOURCE_NOT; }

    // Kind 7 source: "<label>@xxx<connection string>".
    CString GetModelDbLabel() const;
    CString GetModelDbConnectionString() const;

    // The source as the settings show it: the source alone for kinds 0 and
    // 1, else the kind name, ": " and the source (and "\" and the database
    // for kind 5).
    CString GetDisplayText() const;
    // The SQL expression that joins two to seven texts with the category's
    // concatenation operator ("+" for Access and SQL Server, "||" else); the
    // parts are SQL expressions and are used as given.
    CString BuildConcatSql(const CString& p1, const CString& p2, const CString& p3 = CString(),
                           const CString& p4 = CString(), const CString& p5 = CString(), const CString& p6 = CString(),
                           const CString& p7 = CString()) const;
    // The category of a user (kind 2) or system (kind 3) data source from
    // the description of its driver: Access 2, Oracle 4, else SQL Server 3.
    // Acts only while the category is "other or not yet known".
    void DeriveCategoryFromDsn();

    CString m_strUserName;
    CString m_strPassword;
    CString m_strDatabase;
    bool m_bTrustedConnection = false;
    // Cleared by the first failed enterprise connection.
    bool m_bConnectionUsable = true;

    const CString& GetDataSource() const { return m_strDataSource; }

private:
    void DeriveCategoryFromProvider();

    int m_nKind = DBSOURCE_NOT;
    int m_nCategory = DBCATEGORY_UNSET;
    CString m_strDataSource;
};

// The display text of loose values: always the kind name, ": " and the source.
CString FormatDbSourceDisplayText(int nKind, const CString& strSource, const CString& strDatabase);
