/*
 * Reads databases through the DAO, framework ODBC and ADO classes and checks that they agree on
 * rows, on refusing writes and on what a failed open reports. ReadDao, ReadOdbcClasses and ReadAdo
 * each open their own read-only connection, run one SELECT and reduce the result to Rows, which
 * can be compared with ==. FromDbVariant and DbValueFromVariant bring the cells to CDbValue, and
 * Widen then evens out the integers. The tests do not depend on one another.
 */
#include <gtest/gtest.h>

#include "platform/afx/OleDateTime.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoRecordset.h"
#include "platform/db/Database.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbVariant.h"
#include "platform/db/Recordset.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

namespace
{
using Rows = std::vector<std::vector<CDbValue>>;

// A CDBVariant as a value of the common model (dates as OLE dates).
CDbValue FromDbVariant(const CDBVariant& v)
{
    // m_dwType says which member holds the value, so no other member may be read. NULL and the
    // kinds not listed, such as binary data, fall to the default and become a NULL CDbValue.
    switch (v.m_dwType)
    {
    case DBVT_BOOL: return CDbValue(v.m_boolVal != 0);
    case DBVT_UCHAR: return CDbValue(static_cast<int>(v.m_chVal));
    case DBVT_SHORT: return CDbValue(static_cast<int>(v.m_iVal));
    case DBVT_LONG: return CDbValue(static_cast<long long>(v.m_lVal));
    case DBVT_SINGLE: return CDbValue(static_cast<double>(v.m_fltVal));
    case DBVT_DOUBLE: return CDbValue(v.m_dblVal);
    // The timestamp arrives as separate parts and is rebuilt to whole seconds; its fraction field
    // is not used.
    case DBVT_DATE:
        return CDbValue::FromDate(static_cast<double>(COleDateTime(
            v.m_pdate->year, v.m_pdate->month, v.m_pdate->day, v.m_pdate->hour, v.m_pdate->minute, v.m_pdate->second)));
    case DBVT_STRING: return CDbValue(*v.m_pstring);
    default: return CDbValue();
    }
}

// Integers of every width compare as one kind.
CDbValue Widen(const CDbValue& v)
{
    // Rebuilds an integer from AsInt, so a 7 delivered as a short by one class and as a long by
    // another ends up in the same form. Other kinds, NULL included, pass through unchanged.
    return v.GetKind() == CDbValue::kindInt ? CDbValue(v.AsInt()) : v;
}

Rows ReadDao(const CString& path, const char* sql)
{
    CDaoDatabase db;
    // The flags ask for shared, read-only access.
    db.Open(path, FALSE, TRUE);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql);
    Rows out;
    // A recordset that has just been opened stands on its first row, or at the end when there are
    // none, so no MoveFirst is needed and an empty result gives empty Rows.
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        out.emplace_back();
        for (short i = 0; i < rs.GetFieldCount(); ++i)
            out.back().push_back(Widen(DbValueFromVariant(rs.GetFieldValue(int(i)))));
    }
    return out;
}

Rows ReadOdbcClasses(const CString& connect, const char* sql)
{
    CDatabase db;
    db.OpenEx(connect, CDatabase::openReadOnly);
    CRecordset rs(&db);
    rs.Open(CRecordset::snapshot, sql);
    Rows out;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        out.emplace_back();
        for (short i = 0; i < rs.GetODBCFieldCount(); ++i)
        {
            // A new variant for each field keeps nothing from the field before. It owns the string
            // or date it points to, so the value is converted before the variant goes out of
            // scope.
            CDBVariant v;
            rs.GetFieldValue(i, v);
            out.back().push_back(Widen(FromDbVariant(v)));
        }
    }
    return out;
}

// The checks inside are EXPECT because the ASSERT forms return without a value and cannot be used
// in a function that returns Rows. After a failure the function carries on, gives back empty Rows
// and still releases its objects.
Rows ReadAdo(const CString& connect, const char* sql)
{
    CAdoConnection* conn = CAdoConnection::Create();
    // The mode applies to the open that follows, so it has to be set first.
    conn->SetMode(adModeRead);
    Rows out;
    EXPECT_EQ(S_OK, conn->Open(connect, "", "")) << conn->GetLastErrorText().GetString();
    // Stays null if Execute delivers no recordset, which is why both the loop and the release test
    // it.
    CAdoRecordset* rs = nullptr;
    EXPECT_EQ(S_OK, conn->Execute(sql, &rs)) << conn->GetLastErrorText().GetString();
    for (; rs && !rs->IsEOF(); rs->MoveNext())
    {
        out.emplace_back();
        for (long i = 0; i < rs->GetFieldCount(); ++i)
            out.back().push_back(Widen(DbValueFromVariant(rs->GetFieldValue(i))));
    }
    if (rs)
        rs->Release();
    conn->Release();
    return out;
}
} // namespace

// One table read through the DAO, framework ODBC and ADO roles (and unixODBC
// with the SQLite driver when it is installed) gives the same typed rows.
TEST(ReaderRoles, SameTableSameRowsThroughEveryRole)
{
    testsupport::TempFolder dir;
    CString path(dir.File("input.mdb").c_str());
    {
        // The block ends the writing connection before any reader opens the file.
        CDbConnection db;
        db.OpenFile(path, false, true);
        db.Execute("CREATE TABLE Crudes (Name VARCHAR(20), Api DOUBLE, Cuts SMALLINT, Loaded DATETIME, Sweet BIT)");
        db.Execute("INSERT INTO Crudes VALUES (?, ?, ?, ?, ?)",
                   {CDbValue("Brent; [N]"), CDbValue(38.3), CDbValue(7),
                    CDbValue::FromDate(static_cast<double>(COleDateTime(2020, 5, 6, 7, 8, 9))), CDbValue(true)});
        // The NULL number and NULL date make every role prove that it reports a missing value as
        // NULL, not as 0. The doubled quote is not needed, as the name is bound.
        db.Execute("INSERT INTO Crudes VALUES (?, ?, ?, ?, ?)",
                   {CDbValue("Ural's"), CDbValue(), CDbValue(3), CDbValue(), CDbValue(false)});
    }
    // Rows are compared by position, so the query fixes the column order and sorts by name: Brent
    // is row 0 and Ural's is row 1.
    const char* sql = "SELECT Name, Api, Cuts, Loaded, Sweet FROM Crudes ORDER BY Name";
    Rows dao = ReadDao(path, sql);
    // The DAO result is the yardstick for the others, so it is checked against the inserted values
    // first; otherwise several empty results would count as agreement.
    ASSERT_EQ(2u, dao.size());
    EXPECT_EQ(CDbValue("Brent; [N]"), dao[0][0]);
    EXPECT_EQ(CDbValue(38.3), dao[0][1]);
    EXPECT_EQ(CDbValue(7LL), dao[0][2]);
    EXPECT_EQ(CDbValue::kindDate, dao[0][3].GetKind());
    EXPECT_EQ(CDbValue(true), dao[0][4]);
    EXPECT_TRUE(dao[1][1].IsNull());
    EXPECT_EQ(dao,
              ReadOdbcClasses(BuildConnectString({{"Driver", "Microsoft Access Driver (*.mdb)"}, {"DBQ", path}}), sql));
    // This string is put together by hand, so the path has to be escaped here; the other calls
    // leave that to BuildConnectString.
    EXPECT_EQ(dao, ReadAdo("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + EscapeConnectValue(path), sql));
    ASSERT_TRUE(testsupport::HasOdbcDriver("SQLite3", "libsqliteodbc"));
    // The SQLite driver reads the very same file, so the content is SQLite despite the .mdb name
    // and the Access and Jet connection strings used above.
    EXPECT_EQ(dao, ReadOdbcClasses(BuildConnectString({{"DRIVER", "SQLite3"}, {"Database", path}}), sql));
}

// Opens a sample Access database through CDatabase and then CAdoConnection. Both must answer
// queries and turn a write away, the first with a CDBException and the second with E_FAIL and an
// error text.
TEST(ReaderRoles, AccessInputThroughFrameworkAndAdoRolesIsReadOnly)
{
    const CString mdb(testsupport::TestDataFile("access/DateTestDatabase.mdb").string());
    ASSERT_TRUE(testsupport::HasTestData(mdb.GetString()));
    ASSERT_TRUE(testsupport::HasProgram("mdb-export", "mdbtools"));
    ASSERT_TRUE(testsupport::HasOdbcDriver("MDBTools", "odbc-mdbtools"));
    ASSERT_EQ(CDbConnection::fileAccess, CDbConnection::DetectFileKind(mdb));
    CDatabase db;
    // The third argument does not ask for read-only access, yet CanUpdate must still be false.
    db.Open(nullptr, FALSE, FALSE, "ODBC; Driver={Microsoft Access Driver (*.mdb)};DBQ=" + mdb);
    EXPECT_FALSE(db.CanUpdate());
    CRecordset rs(&db);
    rs.Open(CRecordset::snapshot, "SELECT TOP 2 * FROM DateTest ORDER BY IDCol DESC"); // Jet's row limit
    EXPECT_EQ(2, rs.GetRecordCount());
    rs.Close();
    // A bare table name in place of a SELECT opens the whole table, hence 6 rows where the limited
    // query gave 2. The recordset is closed before it is opened again.
    rs.Open(CRecordset::snapshot, "DateTest");
    EXPECT_EQ(6, rs.GetRecordCount());
    CODBCFieldInfo info;
    // The cast picks the overload that takes an index; a plain 0 could also be read as a null
    // pointer for the one that takes a name.
    rs.GetODBCFieldInfo(short(0), info);
    EXPECT_EQ(CString("IDCol"), info.m_strName);
    EXPECT_EQ(DbSqlType::Integer, info.m_nSQLType);
    CString text;
    rs.GetFieldValue("ShortTextCol", text);
    EXPECT_EQ(CString("Hello"), text);
    // Turns true only if an exception arrives with the read-only code, so a DELETE that succeeds
    // or fails for another reason also fails the test.
    bool refused = false;
    try
    {
        db.ExecuteSQL("DELETE FROM DateTest");
    }
    catch (CDBException* e)
    {
        refused = e->m_nRetCode == CDbException::errorReadOnly;
        e->Delete();
    }
    EXPECT_TRUE(refused);

    CAdoConnection* conn = CAdoConnection::Create();
    ASSERT_EQ(S_OK, conn->Open("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + mdb, "", ""));
    EXPECT_EQ(adStateOpen, conn->GetState());
    CAdoRecordset* tables = nullptr;
    ASSERT_EQ(S_OK, conn->OpenSchemaTables(&tables));
    bool listed = false;
    // Name and type must match on the same row, so a view called DateTest would not count.
    for (; !tables->IsEOF(); tables->MoveNext())
        listed = listed || (CStringFromBstr(tables->GetFieldValue("TABLE_NAME").bstrVal) == "DateTest" &&
                            CStringFromBstr(tables->GetFieldValue("TABLE_TYPE").bstrVal) == "TABLE");
    EXPECT_TRUE(listed);
    tables->Release();
    CAdoRecordset* rows = nullptr;
    ASSERT_EQ(S_OK, conn->Execute("SELECT * FROM DateTest", &rows));
    // Field numbers start at 0, so these are the first, second and sixth columns of the table.
    EXPECT_EQ(adInteger, rows->GetFieldType(0));
    EXPECT_EQ(adDate, rows->GetFieldType(1));
    EXPECT_EQ(adVarWChar, rows->GetFieldType(5));
    rows->Release();
    // No recordset is wanted from an UPDATE, so null is passed for it.
    EXPECT_EQ(E_FAIL, conn->Execute("UPDATE DateTest SET IDCol = 0", nullptr));
    EXPECT_GE(conn->GetLastErrorText().Find("read-only"), 0);
    conn->Release();
}

// One CAdoConnection is tried with four bad sources in turn, so a failed Open must leave it fit
// for another. Each error text is read before the next attempt.
TEST(ReaderRoles, FailedOpensReportWithoutThePassword)
{
    CAdoConnection* conn = CAdoConnection::Create();
    // The password holds a semicolon and braces, characters with a meaning in connection strings.
    // Finding pa;ss in the message would mean it had leaked.
    EXPECT_EQ(E_FAIL, conn->Open("DSN=NoSuchQuorDsn", "planner", "pa;ss{word}"));
    EXPECT_EQ(adStateClosed, conn->GetState());
    EXPECT_LT(conn->GetLastErrorText().Find("pa;ss"), 0);
    EXPECT_EQ(E_FAIL, conn->Open("Provider=SQLOLEDB;Data Source=plant;Initial Catalog=db", "u", "secret"));
    EXPECT_GE(conn->GetLastErrorText().Find("SQL Server"), 0);
    EXPECT_EQ(E_FAIL, conn->Open("Provider=Some.Other;Data Source=x", "", ""));
    // The provider is the one used with success above; here the missing file is the cause, and the
    // message has to say so.
    EXPECT_EQ(E_FAIL, conn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/file.mdb", "", ""));
    EXPECT_GE(conn->GetLastErrorText().Find("does not exist"), 0);
    conn->Release();

    CDatabase db;
    bool failed = false;
    try
    {
        db.OpenEx("DSN=NoSuchQuorDsn;UID=u;PWD=topsecret");
    }
    catch (CDBException* e)
    {
        // Set only when the open throws and the message lacks the password, so one flag covers
        // both conditions.
        failed = e->m_strError.Find("topsecret") < 0;
        e->Delete();
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(db.IsOpen());
}
