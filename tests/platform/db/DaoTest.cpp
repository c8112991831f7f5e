/*
 * Runs the DAO classes on new files in temporary folders: tables are defined, indexed, filled and
 * read back, queries are stored and dropped, and a file is compacted. Table definitions, query
 * definitions and recordsets are built on an open CDaoDatabase, which is declared before them and
 * so is destroyed after them. Expected failures go through DaoErrorCode, which turns a thrown
 * CDaoException into a number to compare.
 */
#include <gtest/gtest.h>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoQueryDef.h"
#include "platform/db/DaoRecordset.h"
#include "platform/db/DaoTableDef.h"
#include "platform/db/DaoWorkspace.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"

namespace
{
// Gives 0 when fn returns normally, so a non-zero result means it threw. The exception must also
// carry at least one error entry. Its code is copied before Delete frees the object; exceptions of
// other types pass through to the test.
int DaoErrorCode(const std::function<void()>& fn)
{
    try
    {
        fn();
    }
    catch (CDaoException* e)
    {
        int code = e->m_nRetCode;
        EXPECT_GT(e->GetErrorCount(), 0);
        e->Delete();
        return code;
    }
    return 0;
}
} // namespace

// The results writer's calling order: define a new table field by field,
// append it with its key index, then add rows through an append-only recordset.
TEST(Dao, ResultsTableDefineAppendIndexAndWrite)
{
    // Declared first so that the folder is destroyed last, after the database object that uses a
    // file in it.
    testsupport::TempFolder dir;
    CString path(dir.File("Results.Mdb").c_str());
    CDaoDatabase db;
    db.Create(path);
    {
        CDaoTableDef td(&db);
        td.Create("PrStream");
        td.CreateField("SolutionID", dbLong, 4);
        td.CreateField("CaseID", dbInteger, 2);
        td.CreateField("Name", dbText, 16);
        td.CreateField("Activity", dbDouble, 8);
        td.CreateField("RunDate", dbDate, 8);
        td.CreateField("Comment", dbMemo, 0);
        td.Append();
        // The index description only points at this array, so the array has to live through
        // CreateIndex, and m_nFields must give its length.
        CDaoIndexFieldInfo keys[2];
        keys[0].m_strName = "SolutionID";
        keys[1].m_strName = "Name";
        CDaoIndexInfo idx;
        idx.m_strName = "PrStream"; // named after its table, as the results writer does
        idx.m_pFieldInfos = keys;
        idx.m_nFields = 2;
        EXPECT_EQ(0, td.GetIndexCount());
        td.CreateIndex(idx);
        EXPECT_EQ(1, td.GetIndexCount());
        CDaoIndexInfo got;
        td.GetIndexInfo(0, got);
        CDaoIndexInfo copy = got; // the copy's field list stays valid on its own
        ASSERT_EQ(2, copy.m_nFields);
        EXPECT_EQ(CString("Name"), copy.m_pFieldInfos[1].m_strName);

        CDaoRecordset rs(&db);
        rs.Open(&td, dbOpenTable, dbAppendOnly);
        EXPECT_TRUE(rs.CanAppend());
        const double run = static_cast<double>(COleDateTime(2026, 1, 2, 3, 4, 5));
        // Writes CaseID 1 to 3 with names SA, SB, SC and activities 0, 1.5 and 3. Comment is never
        // set, which is why it reads back as null below. The LONG and short casts pick the variant
        // types of the dbLong and dbInteger fields.
        for (int i = 0; i < 3; ++i)
        {
            rs.AddNew();
            rs.SetFieldValue("SolutionID", COleVariant(LONG(7)));
            rs.SetFieldValue("CaseID", COleVariant(short(i + 1)));
            rs.SetFieldValue("Name", CString("S") + char('A' + i));
            rs.SetFieldValue("Activity", COleVariant(1.5 * i));
            rs.SetFieldValue("RunDate", COleVariant(COleDateTime(run)));
            rs.Update();
        }
        EXPECT_EQ(3, td.GetRecordCount());
    }
    CDaoRecordset rs(&db);
    // Keeps cases 2 and 3. The values below are read with no move, so opening must stand on the
    // first record: CaseID 2, whose name is "S" plus 'A' + 1, "SB".
    rs.Open(dbOpenDynaset, "SELECT * FROM PrStream WHERE CaseID >= 2 ORDER BY CaseID");
    ASSERT_EQ(2, rs.GetRecordCount());
    EXPECT_EQ(VT_I2, rs.GetFieldValue("CaseID").vt);
    EXPECT_EQ(2, rs.GetFieldValue("CaseID").iVal);
    EXPECT_EQ(VT_I4, rs.GetFieldValue("SolutionID").vt);
    EXPECT_EQ(VT_DATE, rs.GetFieldValue("RunDate").vt);
    EXPECT_EQ(CString("SB"), CStringFromBstr(rs.GetFieldValue("Name").bstrVal));
    EXPECT_EQ(VT_NULL, rs.GetFieldValue("Comment").vt);
    CDaoFieldInfo fi;
    rs.GetFieldInfo("Activity", fi);
    EXPECT_EQ(dbDouble, fi.m_nType);
    rs.GetFieldInfo(1, fi);
    EXPECT_EQ(dbInteger, fi.m_nType);
    // A query's records cannot be changed.
    EXPECT_NE(0, DaoErrorCode([&] { rs.AddNew(); }));

    // Edit through a table recordset.
    CDaoRecordset table(&db);
    table.Open(dbOpenTable, "PrStream");
    ASSERT_TRUE(table.CanUpdate());
    // No move comes before this, so the edit falls on the first record, which the check below
    // expects to be CaseID 1.
    table.Edit();
    table.SetFieldValueNull("Activity");
    table.SetFieldValue("Comment", "edited");
    table.Update();
    EXPECT_EQ(dbEditNone, table.GetEditMode());
    CDaoRecordset check(&db);
    check.Open(dbOpenSnapshot, "SELECT Activity, Comment FROM PrStream WHERE CaseID = 1");
    // A plain 0 could also convert to a null string pointer; int(0) can only mean the field's
    // position.
    EXPECT_EQ(VT_NULL, check.GetFieldValue(int(0)).vt);
    EXPECT_EQ(CString("edited"), CStringFromBstr(check.GetFieldValue(1).bstrVal));
}

TEST(Dao, QueriesTableDefsErrorsAndCompact)
{
    testsupport::TempFolder dir;
    CString path(dir.File("r.mdb").c_str());
    CDaoDatabase db;
    db.Create(path);
    EXPECT_NE(0, DaoErrorCode(
                     [&]
                     {
                         CDaoDatabase again;
                         again.Create(path); // an existing database is never overwritten
                     }));
    CDaoTableDef td(&db);
    td.Create("T");
    td.CreateField("A", dbLong, 4);
    td.Append();
    // Takes effect without a second Append: the INSERT below already fills B.
    td.CreateField("B", dbText, 10); // added to the stored table
    EXPECT_EQ(2, td.GetFieldCount());
    // Field names are compared without regard to case, so "a" collides with A.
    EXPECT_NE(0, DaoErrorCode([&] { td.CreateField("a", dbLong, 4); })); // duplicate name
    db.Execute("INSERT INTO T (A, B) VALUES (1, 'x')");
    EXPECT_EQ(1, db.GetRecordsAffected());

    CDaoQueryDef q(&db);
    // The closing semicolon is not kept: GetSQL below returns the text without it.
    q.Create("R_Big", "SELECT A FROM T WHERE A > 0;");
    q.Append();
    EXPECT_EQ(1, db.GetQueryDefCount());
    // The stored query is not counted among the tables.
    EXPECT_EQ(1, db.GetTableDefCount());
    CDaoQueryDef opened(&db);
    opened.Open("R_Big");
    EXPECT_EQ(CString("SELECT A FROM T WHERE A > 0"), opened.GetSQL());
    CDaoRecordset viaQuery(&db);
    // The name of a stored query stands in for the SQL text here.
    viaQuery.Open(dbOpenSnapshot, "R_Big");
    EXPECT_EQ(1, viaQuery.GetRecordCount());
    viaQuery.Close();
    db.DeleteQueryDef("R_Big");
    EXPECT_EQ(0, db.GetQueryDefCount());
    // An unknown query or table name gives errorBadField, the same code in all three cases here.
    EXPECT_EQ(CDbException::errorBadField, DaoErrorCode([&] { db.DeleteQueryDef("R_Big"); }));
    EXPECT_EQ(CDbException::errorBadField, DaoErrorCode([&] { db.DeleteTableDef("Missing"); }));
    EXPECT_EQ(CDbException::errorBadField, DaoErrorCode(
                                               [&]
                                               {
                                                   CDaoRecordset rs(&db);
                                                   rs.Open(dbOpenTable, "Missing");
                                               }));

    CString compact(dir.File("compact.mdb").c_str());
    // The source is still open in db while it is compacted. Its query was deleted earlier, so the
    // copy should hold just table T.
    CDaoWorkspace::CompactDatabase(path, compact);
    CDaoDatabase copy;
    // The flags are exclusive, then read-only; the second is what makes CanUpdate false.
    copy.Open(compact, FALSE, TRUE);
    EXPECT_FALSE(copy.CanUpdate());
    EXPECT_EQ(1, copy.GetTableDefCount());
    EXPECT_NE(0, DaoErrorCode([&] { CDaoWorkspace::CompactDatabase(path, compact); })); // never overwrites
    db.DeleteTableDef("T");
    EXPECT_EQ(0, db.GetTableDefCount());
}
