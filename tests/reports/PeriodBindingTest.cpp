// The period record read by column position from a results-database query:
// each column with its own status, a null or over-long text marking only its
// column, and the period lists leaving out a row without a PeriodID.
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbValue.h"
#include "reports/PeriodBinding.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(PeriodBinding, ColumnsByPositionEachWithItsStatus)
{
    testsupport::TempFolder dir("period-binding");
    const CString path(dir.File("Results.Mdb").c_str());
    const std::string eighty(80, 'D'), longer(81, 'T');
    {
        CDbConnection db;
        db.OpenFile(path, false, true);
        db.Execute("CREATE TABLE PrPeriod (PeriodID INTEGER, SolutionID INTEGER, CaseID INTEGER, Tag VARCHAR(90), "
                   "Description VARCHAR(90), Days DOUBLE, ReportFlag INTEGER)");
        const auto add = [&db](CDbValue id, CDbValue tag, CDbValue text, double days, const char* flag) {
            db.Execute("INSERT INTO PrPeriod VALUES (?, 7, 3, ?, ?, ?, ?)",
                       {id, tag, text, CDbValue(days), CDbValue(flag)});
        };
        add(CDbValue(1), CDbValue("1"), CDbValue("January"), 31, "1");
        add(CDbValue(2), CDbValue(), CDbValue(eighty.c_str()), 28.5, "1"); // no tag
        add(CDbValue(3), CDbValue(longer.c_str()), CDbValue(), 31, "x");   // flag not a number
        add(CDbValue(), CDbValue("4"), CDbValue("no id"), 30, "1");
    }
    CAdoConnection* conn = CAdoConnection::Create();
    ASSERT_EQ(S_OK, conn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + EscapeConnectValue(path), "", ""));
    CAdoRecordset* rs = nullptr;
    // The seven columns in the record's order, whatever the table's own.
    ASSERT_EQ(S_OK, conn->Execute("SELECT SolutionID, CaseID, Description, Days, ReportFlag, PeriodID, Tag FROM "
                                  "PrPeriod ORDER BY PeriodID IS NULL, PeriodID",
                                  &rs));
    const std::vector<CPeriodBinding> rows = ReadPeriodRows(*rs);
    rs->Release();
    conn->Release();

    ASSERT_EQ(rows.size(), 3u) << "the row without a PeriodID is left out";
    const CPeriodBinding& first = rows[0];
    EXPECT_EQ(first.SolutionID, 7);
    EXPECT_EQ(first.CaseID, 3);
    EXPECT_EQ(first.PeriodID, 1);
    EXPECT_EQ(first.Tag, "1");
    EXPECT_EQ(first.Description, "January");
    EXPECT_EQ(first.Days, 31.0);
    EXPECT_EQ(first.ReportFlag, 1);
    for (int status : {first.SolutionIDStatus, first.CaseIDStatus, first.DescriptionStatus, first.DaysStatus,
                       first.ReportFlagStatus, first.PeriodIDStatus, first.TagStatus})
        EXPECT_EQ(status, BINDSTATUS_OK);

    // A null tag marks the tag only; 80 characters arrive whole.
    EXPECT_EQ(rows[1].TagStatus, BINDSTATUS_NULL);
    EXPECT_TRUE(rows[1].Tag.IsEmpty());
    EXPECT_EQ(rows[1].DescriptionStatus, BINDSTATUS_OK);
    EXPECT_EQ(rows[1].Description.str(), eighty);
    EXPECT_EQ(rows[1].Days, 28.5);
    EXPECT_EQ(rows[1].PeriodIDStatus, BINDSTATUS_OK);

    // 81 characters are cut to 80 and marked; a flag that is no number is
    // not read, the row's other columns are.
    EXPECT_EQ(rows[2].TagStatus, BINDSTATUS_TRUNCATED);
    EXPECT_EQ(rows[2].Tag.str(), longer.substr(0, 80));
    EXPECT_EQ(rows[2].DescriptionStatus, BINDSTATUS_NULL);
    EXPECT_EQ(rows[2].ReportFlagStatus, BINDSTATUS_CANT_CONVERT);
    EXPECT_EQ(rows[2].PeriodID, 3);
}
