/*
 * Checks how data sources, their tables and sheets are listed, how connection text is built, and
 * how connections open and fail. The database tests run on the SQLite file of CDbTestFile;
 * UserDsns points ODBC at an odbc.ini in the same folder, so the file object has to be declared
 * first and outlive it. RecordingPresenter takes the place of the message boxes, which lets a test
 * count what a user would have seen. Both helpers change state of the whole process and put it
 * back in their destructors.
 */
#include "tables/DataSourceLists.h"

#include "DbTestFile.h"
#include "platform/afx/Exception.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/DbConnectString.h"
#include "tables/DbSourceConnections.h"
#include "tables/TableSources.h"
#include "util/MessagePresenter.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

std::vector<CString> Items(const CStringList& list)
{
    // GetNext returns the item at the position and moves the position on, which becomes null after
    // the last item; an empty list never enters the loop.
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p;)
        out.push_back(list.GetNext(p));
    return out;
}

// Records the message boxes shown.
class RecordingPresenter : public IMessagePresenter
{
public:
    // Installing the presenter returns the previous one, which the destructor puts back. Nested
    // recorders must therefore end in reverse order of their creation.
    RecordingPresenter() { m_old = SetMessagePresenter(this); }
    ~RecordingPresenter() override { SetMessagePresenter(m_old); }
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return IDOK;
    }
    // The other calls give fixed answers and record nothing, so the size of texts is the number of
    // message boxes alone.
    int AskThreeButtons(const ThreeButtonRequest&) override { return IDCANCEL; }
    int ShowCustomDialog(UINT, std::map<CString, CString>&, int d) override { return d; }
    BOOL HasActiveWindow() const override { return TRUE; }
    BOOL HasMainWindow() const override { return TRUE; }
    void Beep(UINT) override {}
    std::vector<CString> texts;

private:
    IMessagePresenter* m_old;
};

// User data sources of the test's own odbc.ini.
class UserDsns
{
public:
    explicit UserDsns(const CDbTestFile& file)
    {
        const CString ini = file.Other("odbc.ini");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // ODBCINI names it. The QuorTables entry leads to the test's own database file.
        std::ofstream(ini.GetString()) << "[AccessDsn]\nDriver=Microsoft Access Driver (*.mdb)\n\n"
                                       << "[OraDsn]\nDriver=Oracle 19 ODBC driver\n\n"
                                       << "[QuorTables]\nDriver=SQLite3\nDatabase=" << file.Path().GetString() << "\n";
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The separate flag tells a variable that was set to an empty text from one that was not
        // set at all.
        const char* old = std::getenv("ODBCINI");
        if (old)
            m_old = old, m_had = true;
        setenv("ODBCINI", ini.GetString(), 1);
    }
    ~UserDsns()
    {
        // A variable that did not exist before is removed again rather than left behind empty.
        if (m_had)
            setenv("ODBCINI", m_old.c_str(), 1);
        else
            unsetenv("ODBCINI");
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(DatabaseConnectionInfo, DisplayTextAndConcatenation)
{
    CDatabaseConnectionInfo info;
    info.SetDbSourceKind(DBSOURCE_SQLSERVER);
    info.SetDbSourceName("srv");
    info.m_strDatabase = "refinery";
    EXPECT_STREQ("SQLServer: srv\\refinery", info.GetDisplayText());
    // For the Access kind GetDisplayText gives the source name alone, while
    // FormatDbSourceDisplayText puts the kind in front of the path.
    info.SetDbSourceKind(DBSOURCE_ACCESS);
    EXPECT_STREQ("srv", info.GetDisplayText());
    EXPECT_STREQ("Access: c:\\x.mdb", FormatDbSourceDisplayText(1, "c:\\x.mdb", ""));

    // Empty parts after the last filled one are dropped, but those before it stay as empty
    // operands: A, B, nothing, D gives two joins around an empty place. Access and SQL Server join
    // with a plus sign, the other two kinds with double bars.
    const struct
    {
        int kind;
        const char* parts[7];
        const char* sql;
    } cases[] = {{DBSOURCE_ACCESS, {"A", "B", "", "D", "", "", ""}, "A + B +  + D"},
                 {DBSOURCE_ORACLE, {"A", "B", "", "", "", "", ""}, "A || B"},
                 {DBSOURCE_NOT, {"A", "B", "C", "", "", "", ""}, "A || B || C"},
                 {DBSOURCE_SQLSERVER, {"A", "", "", "", "", "", "G"}, "A +  +  +  +  +  + G"}};
    for (const auto& c : cases)
    {
        CDatabaseConnectionInfo i;
        i.SetDbSourceKind(c.kind);
        EXPECT_STREQ(c.sql, i.BuildConcatSql(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4], c.parts[5],
                                             c.parts[6]));
    }
}

TEST(DatabaseConnectionInfo, CategoryOfADataSourceFollowsItsDriver)
{
    CDbTestFile file;
    UserDsns dsns(file);
    CDatabaseConnectionInfo info;
    info.SetDbSourceKind(DBSOURCE_USER_DSN);
    // Without a name there is no driver to look up, so the category is OTHER until a name is set.
    EXPECT_EQ(DBCATEGORY_OTHER, info.GetCategory());
    info.SetDbSourceName("AccessDsn");
    EXPECT_EQ(DBCATEGORY_ACCESS, info.GetCategory());
    info.SetDbSourceName("OraDsn"); // a derived category stays
    EXPECT_EQ(DBCATEGORY_ACCESS, info.GetCategory());
    // Clearing the name also drops the derived category, so the next name is looked up afresh and
    // gives ORACLE instead of keeping ACCESS.
    info.SetDbSourceName("");
    info.SetDbSourceName("OraDsn");
    EXPECT_EQ(DBCATEGORY_ORACLE, info.GetCategory());
    CDatabaseConnectionInfo file4;
    file4.SetDbSourceKind(DBSOURCE_FILE_DSN);
    file4.SetDbSourceName("x.dsn");
    EXPECT_EQ(DBCATEGORY_OTHER, file4.GetCategory());

    CStringList names;
    ListUserDsns(names);
    EXPECT_EQ((std::vector<CString>{"AccessDsn", "OraDsn", "QuorTables"}), Items(names));
}

TEST(DbSourceConnections, OpenersAndTheirFailures)
{
    CDbTestFile file;
    RecordingPresenter presenter;
    CDatabaseConnectionInfo info;
    info.SetDbSourceKind(DBSOURCE_ACCESS);
    // The path names an SQLite file, which the Access kind opens as well.
    info.SetDbSourceName(file.Path());
    CAdoConnection* connection = nullptr;
    OpenDbSourceConnection(connection, info, FALSE, CString());
    ASSERT_TRUE(connection);
    EXPECT_EQ(adStateOpen, connection->GetState());

    CStringList tables;
    EXPECT_TRUE(ListConnectionTables(connection, tables));
    // The view Cheap is listed along with the table.
    EXPECT_EQ((std::vector<CString>{"Crude Prices", "Cheap"}), Items(tables));
    EXPECT_TRUE(TableExists(connection, "Crude Prices"));
    // Table names are compared with regard to case.
    EXPECT_FALSE(TableExists(connection, "crude prices"));
    // Release gives up the reference but leaves the caller's pointer as it was, so it is set to
    // null by hand before the variable is used for the next open.
    connection->Release();
    connection = nullptr;

    // A failed open empties the reference, says why (unless silent) and
    // raises the silent user exception.
    info.SetDbSourceName(file.Other("missing.mdb"));
    // A recognisable password, so that the loop can check that no message text repeats it.
    info.m_strPassword = "s3cret";
    for (BOOL silent : {TRUE, FALSE})
    {
        presenter.texts.clear();
        bool thrown = false;
        try
        {
            OpenDbSourceConnection(connection, info, silent, CString());
        }
        catch (CUserException* e)
        {
            // The exception is thrown by pointer, as is usual in MFC, so whoever catches it has to
            // call Delete.
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(nullptr, connection);
        EXPECT_EQ(silent ? 0u : 1u, presenter.texts.size());
        for (const CString& t : presenter.texts)
            EXPECT_EQ(-1, t.Find("s3cret"));
    }

    // The enterprise connection text: one message, then silent failures.
    presenter.texts.clear();
    bool usable = true;
    // The flag is passed by reference and carries the first failure into the second call. Both
    // calls use the same text, yet the count of messages stays at one.
    for (int i = 0; i < 2; ++i)
    {
        try
        {
            OpenConnectionString(connection, "DSN=NoSuchQuorDsn;PWD=s3cret", usable);
        }
        catch (CUserException* e)
        {
            e->Delete();
        }
    }
    EXPECT_FALSE(usable);
    EXPECT_EQ(1u, presenter.texts.size());

    // Values cannot add keys of their own to a connection string.
    CString s = BuildDbSourceConnectString(DBSOURCE_SQLSERVER, "srv;DRIVER=evil", "db", "me", "p;w}d", FALSE, "");
    CDbConnectParts parts;
    // The text is parsed back instead of being compared literally: the semicolon in the server
    // name must not end the value, and the closing brace in the password must not end a quoted
    // one. The Driver found is still the one chosen by the source kind.
    ASSERT_TRUE(ParseConnectString(s, parts));
    EXPECT_STREQ("srv;DRIVER=evil", FindConnectValue(parts, "Server"));
    EXPECT_STREQ("p;w}d", FindConnectValue(parts, "PWD"));
    EXPECT_STREQ("{SQL Server}", FindConnectValue(parts, "Driver"));
}

TEST(DataSourceLists, FileDsnsOfAFolder)
{
    CDbTestFile file;
    const CString folder = file.Other("dsn");
    // This makes the folder itself and, in it, a directory whose name ends in .dsn, which must not
    // be listed because it is not a file.
    std::filesystem::create_directories((folder + "/dir.dsn").GetString());
    for (const char* name : {"b.DSN", "a.dsn", ".hidden.dsn", "c.txt"})
        std::ofstream((folder + "/" + name).GetString()) << "[ODBC]\n";
    CStringList names;
    ListFileDsnsIn(folder, names);
    // The extension is matched without regard to case and the names come sorted; the hidden file
    // and the .txt file are left out.
    EXPECT_EQ((std::vector<CString>{"a.dsn", "b.DSN"}), Items(names));
}

TEST(TableSources, CellReferences)
{
    // Row and column count from zero, and -1 leaves that part out. One letter covers columns 0 to
    // 25 and two letters the next 676, so 26 is AA and 701 is ZZ.
    const struct
    {
        int row, column;
        const char* text;
    } cases[] = {{6, 1, "B7"}, {-1, 27, "AB"}, {0, -1, "1"}, {0, 25, "Z1"}, {0, 26, "AA1"}, {9998, 701, "ZZ9999"}};
    for (const auto& c : cases)
    {
        // The longest reference here, ZZ9999, needs seven bytes with its terminator.
        char buf[8];
        MakeCellReference(c.row, c.column, buf);
        EXPECT_STREQ(c.text, buf) << c.row << "," << c.column;
    }
    EXPECT_STREQ("SQLOLEDB", GetSqlServerOleDbProvider());
}

TEST(TableSources, SheetsAndTablesOfFiles)
{
    const CString data = QUOR_TEST_DATA_DIR "/tables/";
    CStringList names;
    EXPECT_TRUE(GetWorkbookSheetNames(data + "biff5.xls", names, FALSE));
    EXPECT_EQ((std::vector<CString>{"Values", "Model", "Region"}), Items(names));
    // The list is emptied first, so that the check below shows what this file adds: nothing,
    // although the call succeeds.
    names.RemoveAll();
    EXPECT_TRUE(GetWorkbookSheetNames(data + "biff4.xls", names, FALSE));
    EXPECT_TRUE(names.IsEmpty());
    // The last argument decides about .xlsx files: the same workbook is refused with FALSE and
    // listed with TRUE.
    EXPECT_FALSE(GetWorkbookSheetNames(data + "gnumeric.xlsx", names, FALSE));
    EXPECT_TRUE(GetWorkbookSheetNames(data + "gnumeric.xlsx", names, TRUE));
    EXPECT_FALSE(names.IsEmpty());
    EXPECT_FALSE(GetWorkbookSheetNames(data + "missing.xls", names, TRUE));

    CDbTestFile file;
    // The SQLite file is copied under an .mdb name, so the listing is asked for by a file name an
    // Access database would have.
    const CString mdb = file.Other("copy.mdb");
    std::filesystem::copy_file(file.Path().GetString(), mdb.GetString());
    EXPECT_TRUE(ListFileTables(mdb, names, FALSE));
    EXPECT_EQ((std::vector<CString>{"Crude Prices", "Cheap"}), Items(names));
    EXPECT_FALSE(ListFileTables(file.Other("none.accdb"), names, FALSE));

    const CString accdb(testsupport::TestDataFile("access/ASampleDatabase.accdb").string());
    // These are assertions, so an absent sample file, mdb-tables program or ODBC driver stops the
    // test here under its own name instead of showing up as a failed listing.
    ASSERT_TRUE(testsupport::HasTestData(accdb.GetString()));
    ASSERT_TRUE(testsupport::HasProgram("mdb-tables", "mdbtools"));
    ASSERT_TRUE(testsupport::HasOdbcDriver("MDBTools", "odbc-mdbtools"));
    {
        EXPECT_TRUE(ListFileTables(accdb, names, FALSE));
        // User tables and queries, not the catalogue's own tables.
        const auto items = Items(names);
        EXPECT_NE(items.end(), std::find(items.begin(), items.end(), CString("Asset Items")));
        EXPECT_NE(items.end(), std::find(items.begin(), items.end(), CString("qryCostsSummedByOwner")));
        // Find returns the position of the text, so anything but 0 means that the name does not
        // begin with MSys.
        for (const CString& name : items)
            EXPECT_NE(0, name.Find("MSys")) << name;
    }
}
