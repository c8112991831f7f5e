// The recursion validation over the matrices the engine generates for the
// pooling models: every recursed coefficient is matched by an error
// distribution in the same row, so the report lists nothing; a matrix with
// one distribution coefficient removed by hand is reported with the pool,
// the destination, the quality, the column and the row.
#include "EngineRunFixture.h"

#include "analysis/Recursion.h"
#include "analysis/RecursionValidation.h"
#include "app/core/QUOR32App.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using enginetest::EngineRunFixture;

namespace {

class RecursionValidationRun : public EngineRunFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    std::string Validate(const std::string& matrix, bool& ok)
    {
        CString message;
        ok = RunRecursionValidation(theApp.m_model.get(), File(matrix).c_str(), File("RECVAL.lst").c_str(), message);
        EXPECT_TRUE(ok) << message.GetString();
        return Read("RECVAL.lst");
    }
};

class RecursionValidationReport : public EngineRunFixture
{
};

}  // namespace

TEST_P(RecursionValidationRun, EveryGeneratedEntryIsMatched)
{
    ASSERT_TRUE(OpenModel(GetParam()));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    bool ok = false;
    const std::string report = Validate("MPSPROB.MPS", ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(report.find("Recursed Coefficients:\n  Number of distinct ROWS not accounted for: 0"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Error Distributions:\n  Number of distinct ROWS not accounted for: 0"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Number of entries not accounted for: 1"), std::string::npos) << report;
    EXPECT_NE(report.find("Total Number of Recursed Coefficients: "), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(PoolingModels, RecursionValidationRun,
                         ::testing::Values("pool-classic", "pool-chained", "pool-submodel", "pool-pcalc",
                                           "pool-upool", "pool-vpool", "pool-caps"));

TEST_F(RecursionValidationReport, ARemovedDistributionIsListedWithItsPlace)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    // The error column's coefficient in the first blend's sulphur row is
    // taken out of the matrix file.
    std::istringstream in(Read("MPSPROB.MPS"));
    std::ofstream out(File("MPSBAD.MPS"), std::ios::binary);
    std::string line;
    int removed = 0;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string column, row;
        fields >> column >> row;
        if (column == "RSULPOL" && row == "XSULGS1")
        {
            ++removed;
            continue;
        }
        out << line << "\n";
    }
    out.close();
    ASSERT_EQ(removed, 1);
    CString message;
    ASSERT_TRUE(RunRecursionValidation(theApp.m_model.get(), File("MPSBAD.MPS").c_str(), File("RECVAL.lst").c_str(),
                                       message))
        << message.GetString();
    const std::string report = Read("RECVAL.lst");
    EXPECT_NE(report.find("Recursed Coefficients:\n  Number of distinct ROWS not accounted for: 1"), std::string::npos)
        << report;
    EXPECT_NE(report.find("   POL   GS1   SUL      BPOLGS1   XSULGS1   "), std::string::npos) << report;
    EXPECT_NE(report.find("Number of entries not accounted for: 1"), std::string::npos) << report;

    // A matrix without pools gets no report and says why.
    ASSERT_TRUE(RunRecursionValidation(theApp.m_model.get(), File("MPSPROB.MPS").c_str(),
                                       File("RECVAL.lst").c_str(), message));
    std::ofstream(File("NOPOOL.MPS"), std::ios::binary) << "NAME          X\nROWS\n N  OBJFN\n L  LCAP\nCOLUMNS\n"
                                                            "    X1        OBJFN     1\n    X1        LCAP      1\n"
                                                            "RHS\n    RHS       LCAP      4\nENDATA\n";
    EXPECT_FALSE(RunRecursionValidation(theApp.m_model.get(), File("NOPOOL.MPS").c_str(), File("RECVAL2.lst").c_str(),
                                        message));
    EXPECT_NE(message.Find("There are no recursed pools"), -1) << message.GetString();
}

// The pools the last run warned about (W030) and the pool pair tags come
// from the model's results database; without the database, or before its
// tables exist, the lists are empty and the validation goes on.
TEST_F(RecursionValidationReport, WarnedPoolsAndPairTagsComeFromTheResultsDatabase)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    {
        CRecursion none(theApp.m_model.get());
        ASSERT_TRUE(none.LoadMessageTags(TRUE));
        EXPECT_FALSE(none.IsWarnedPool("POL"));
    }
    InstallResultsServices();
    const CString database = GetResultsDatabasePath(theApp);
    {
        CDbConnection db;
        db.OpenFile(database, false, true);
        db.Execute("CREATE TABLE Unrelated (X INTEGER)");
    }
    {
        CRecursion noTables(theApp.m_model.get());
        ASSERT_TRUE(noTables.LoadMessageTags(TRUE));
        EXPECT_FALSE(noTables.IsWarnedPool("POL"));
    }
    {
        CDbConnection db;
        db.OpenFile(database);
        db.Execute("CREATE TABLE QRERRMSG (MSGID TEXT, MSGTAG TEXT)");
        db.Execute("INSERT INTO QRERRMSG VALUES ('W030', 'POL'), ('W031', 'GS1')");
        db.Execute("CREATE TABLE QRMULPAT (RUNID TEXT, TAG TEXT)");
        db.Execute("INSERT INTO QRMULPAT VALUES ('*', 'POLGS2'), ('A1B2', 'POLGS1')");
    }
    CRecursion r(theApp.m_model.get());
    ASSERT_TRUE(r.LoadMessageTags(TRUE));
    EXPECT_TRUE(r.IsWarnedPool("POL"));
    EXPECT_FALSE(r.IsWarnedPool("GS1"));  // another warning
    EXPECT_TRUE(r.HasPoolPairTag("POL", "GS2"));
    EXPECT_FALSE(r.HasPoolPairTag("POL", "GS1"));  // another run's pair
    bool ok = false;
    CString message;
    ok = RunRecursionValidation(theApp.m_model.get(), File("MPSPROB.MPS").c_str(), File("RECVAL.lst").c_str(), message);
    EXPECT_FALSE(ok);  // nothing generated yet: no matrix, but the tags were read
    EXPECT_EQ(message.Find("warned pools"), -1) << message.GetString();
}
