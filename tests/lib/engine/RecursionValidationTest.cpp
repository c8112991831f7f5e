// The recursion validation over the matrices the engine generates for the
// pooling models: every recursed coefficient is matched by an error
// distribution in the same row, so the report lists nothing; a matrix with
// one distribution coefficient removed by hand is reported with the pool,
// the destination, the quality, the column and the row.
#include "EngineRunFixture.h"

#include "validation/Recursion.h"
#include "validation/RecursionValidation.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "formats/TableFilTable.h"
#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using enginetest::EngineRunFixture;

namespace
{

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

} // namespace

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
                         ::testing::Values("pool-classic", "pool-chained", "pool-submodel", "pool-pcalc", "pool-upool",
                                           "pool-vpool", "pool-caps"));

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
    ASSERT_TRUE(
        RunRecursionValidation(theApp.m_model.get(), File("MPSBAD.MPS").c_str(), File("RECVAL.lst").c_str(), message))
        << message.GetString();
    const std::string report = Read("RECVAL.lst");
    EXPECT_NE(report.find("Recursed Coefficients:\n  Number of distinct ROWS not accounted for: 1"), std::string::npos)
        << report;
    EXPECT_NE(report.find("   POL   GS1   SUL      BPOLGS1   XSULGS1   "), std::string::npos) << report;
    EXPECT_NE(report.find("Number of entries not accounted for: 1"), std::string::npos) << report;

    // A matrix without pools gets no report and says why.
    ASSERT_TRUE(
        RunRecursionValidation(theApp.m_model.get(), File("MPSPROB.MPS").c_str(), File("RECVAL.lst").c_str(), message));
    std::ofstream(File("NOPOOL.MPS"), std::ios::binary) << "NAME          X\nROWS\n N  OBJFN\n L  LCAP\nCOLUMNS\n"
                                                           "    X1        OBJFN     1\n    X1        LCAP      1\n"
                                                           "RHS\n    RHS       LCAP      4\nENDATA\n";
    EXPECT_FALSE(
        RunRecursionValidation(theApp.m_model.get(), File("NOPOOL.MPS").c_str(), File("RECVAL2.lst").c_str(), message));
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
    EXPECT_FALSE(r.IsWarnedPool("GS1")); // another warning
    EXPECT_TRUE(r.HasPoolPairTag("POL", "GS2"));
    EXPECT_FALSE(r.HasPoolPairTag("POL", "GS1")); // another run's pair
    bool ok = false;
    CString message;
    ok = RunRecursionValidation(theApp.m_model.get(), File("MPSPROB.MPS").c_str(), File("RECVAL.lst").c_str(), message);
    EXPECT_FALSE(ok); // nothing generated yet: no matrix, but the tags were read
    EXPECT_EQ(message.Find("warned pools"), -1) << message.GetString();
}

namespace
{
// The validation with its two row lists open to the test.
class ValidationRows : public CRecursionValidation
{
public:
    using CRecursionValidation::CRecursionValidation;
    std::vector<CRecursionRow>& Recursed() { return m_recursedRows; }
    std::vector<CRecursionRow>& Errors() { return m_errorRows; }
    BOOL Read(const CString& name, CTableFilTable& table, BOOL report) const
    {
        return ReadTable(name.GetString(), table, report);
    }
};

// A table of the cache: row names, column names and the row-major values
// (1e30 for a missing cell).
void FillTable(CTableFilTable& t, const char* name, const std::vector<const char*>& rows,
               const std::vector<const char*>& columns, const std::vector<float>& values)
{
    t.Reset(name);
    for (const char* r : rows)
    {
        t.m_arrRowNames.Add(r);
        t.m_arrRowTexts.Add("");
    }
    for (const char* c : columns)
        t.m_arrColumnNames.Add(c);
    for (float v : values)
        t.m_arrValues.Add(v);
}

std::vector<std::string> Destinations(const CRecursionRow& row)
{
    std::vector<std::string> out;
    for (const CRecursionInfo& e : row.entries)
        out.push_back(e.destination);
    return out;
}
} // namespace

// Entries cancel pairwise only when pool, destination and quality agree; a
// duplicate recursed entry keeps its twin when one error entry matches.
TEST_F(RecursionValidationReport, MatchingNeedsPoolDestinationAndQuality)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ValidationRows v(theApp.m_model.get(), "M.MPS", File("R.lst").c_str());
    v.Recursed() = {{"XSULGS1",
                     {{"POL", "GS1", "SUL", "BPOLGS1", 1},
                      {"POL", "GS2", "SUL", "BPOLGS2", 2},
                      {"POL", "GS1", "SUL", "BPOLGS1", 1},
                      {"POL", "GS1", "SPG", "BPOLGS1", 3}}}};
    v.Errors() = {{"XSULGS1", {{"POL", "GS1", "SUL", "RSULPOL", 1}, {"POL", "GS3", "SUL", "RSULPOL", 4}}}};
    v.MatchEntries();
    ASSERT_EQ(v.Recursed().size(), 1u);
    EXPECT_EQ(Destinations(v.Recursed()[0]), (std::vector<std::string>{"GS1", "GS2", "GS1"}));
    EXPECT_EQ(v.Recursed()[0].entries[2].quality, "SPG");
    ASSERT_EQ(v.Errors().size(), 1u);
    EXPECT_EQ(Destinations(v.Errors()[0]), (std::vector<std::string>{"GS3"}));
}

// The page length counts entry lines from 10: with 12 the third entry of a
// section starts a new page, with 5 every entry does; each new page is a form
// feed and the column header.
TEST_F(RecursionValidationReport, PageBreaksCountTheEntryLines)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    struct Case
    {
        int pageLength;
        std::vector<int> breaksBeforeEntry; // entry lines (1-based) that follow a form feed
    };
    for (const Case& c : {Case{12, {3}}, Case{5, {1, 2, 3, 4, 5}}, Case{66, {}}})
    {
        SCOPED_TRACE(c.pageLength);
        ValidationRows v(theApp.m_model.get(), "M.MPS", File("PAGED.lst").c_str());
        v.m_pageLength = c.pageLength;
        CRecursionRow row{"XSULGS1", {}};
        for (int i = 1; i <= 5; ++i)
            row.entries.push_back({"POL", "GS" + std::to_string(i), "SUL", "BPOLGS1", static_cast<float>(i)});
        v.Recursed() = {row};
        ASSERT_TRUE(v.WriteReport(5, 0));
        std::istringstream in(Read("PAGED.lst"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<int> breaks;
        int entry = 0;
        bool formFeed = false;
        for (const std::string& line : lines)
        {
            if (line == "\f")
                formFeed = true;
            else if (line.rfind("   POL   GS", 0) == 0)
            {
                ++entry;
                if (formFeed)
                    breaks.push_back(entry);
                formFeed = false;
            }
        }
        EXPECT_EQ(entry, 5);
        EXPECT_EQ(breaks, c.breaksBeforeEntry);
    }
}

// A recursion column's coefficient in its own row of the next period links
// two periods: it is no error distribution.
TEST_F(RecursionValidationReport, PeriodLinksAreTheNextPeriodsOwnRow)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    CRecursionValidation v(theApp.m_model.get(), "M.MPS", "R.lst");
    v.m_periodNames = {"1", "2", "3"};
    struct Case
    {
        const char* row;
        const char* column;
        bool link;
    };
    const Case cases[] = {{"RSPGabc2", "RSPGabc1", true},  {"RSPGabc3", "RSPGabc2", true},
                          {"RSPGabc3", "RSPGabc1", false}, {"RSPGabc1", "RSPGabc1", false},
                          {"RSPGabd2", "RSPGabc1", false}, {"RSPGabc12", "RSPGabc1", false},
                          {"RSPGabc1", "RSPGabc3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(v.IsPeriodLink(c.row, c.column), c.link) << c.row << " " << c.column;
    v.m_periodNames = {"1"};
    EXPECT_FALSE(v.IsPeriodLink("RSPGabc2", "RSPGabc1"));
}

// The product groups, blend mixes and ADDLEVS of the model decide how many
// error distributions a coefficient of a recursion column stands for: a
// product group GS1 whose two blends both take the pool's blend mix counts
// twice; ADDLEVS takes out an E row whose quality has a level cell, and a
// row that is the column's own quality and pool.
TEST_F(RecursionValidationReport, ProductGroupsAddlevsAndNlpropShapeTheErrorDistributions)
{
    // Shows the input: ADDLEVS, NLPROP
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    CMpsCol* column = matrix.m_Cols.Find(CMpsCol("RSULPOL"));
    ASSERT_NE(column, nullptr);
    column->m_Values.Add(new CMpsRowVal("EBTUGS1", 2.0, 0));
    column->m_Values.Add(new CMpsRowVal("XSULPOL", 3.0, 0));
    const ValidationRows plain(theApp.m_model.get(), "M.MPS", "R.lst");
    const float m = CTableFilTable::kMissing;
    struct Case
    {
        const char* what;
        bool groups;
        bool addlevs;
        int gs1, ebtu, xsulpol; // error entries of the rows XSULGS1, EBTUGS1 and XSULPOL
        bool nlprop = false;    // SUL specifications take the pools' SUL as their own
    };
    const Case cases[] = {{"neither", false, false, 1, 1, 1},
                          {"product group GS1", true, false, 2, 2, 1},
                          {"ADDLEVS", false, true, 1, 0, 0},
                          {"NLPROP", false, false, 0, 1, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ValidationRows v(theApp.m_model.get(), "M.MPS", "R.lst");
        v.SetTableReader(
            [&](const CString& name, CTableFilTable& table, BOOL report) -> BOOL
            {
                if (c.groups && name == "GROUPS")
                    FillTable(table, "GROUPS", {"GS1"}, {"GS1", "GS2"}, {1, 1});
                else if (c.addlevs && name == "ADDLEVS")
                    FillTable(table, "ADDLEVS", {"SUL"}, {"BTU", "SUL"}, {0.5f, m});
                else if (c.nlprop && name == "NLPROP")
                    FillTable(table, "NLPROP", {"SUL"}, {"SUL"}, {1});
                else
                    return plain.Read(name, table, report);
                return TRUE;
            });
        ASSERT_TRUE(v.ValidatePguess(matrix, CString()));
        v.LoadPcalcPools();
        const BOOL groups = v.LoadBlendGroups();
        EXPECT_EQ(groups != FALSE, c.groups);
        const BOOL mixes = v.LoadBlendMixGroups();
        EXPECT_TRUE(mixes);
        v.CollectErrorDistributions(matrix, groups, mixes);
        auto count = [&](const char* row)
        {
            for (const CRecursionRow& r : v.Errors())
                if (r.name == row)
                    return static_cast<int>(r.entries.size());
            return 0;
        };
        EXPECT_EQ(count("XSULGS1"), c.gs1);
        EXPECT_EQ(count("EBTUGS1"), c.ebtu);
        EXPECT_EQ(count("XSULPOL"), c.xsulpol);
    }
}

// Paths inside the program may be written with '\' (model data and stored
// settings carry such paths): the report and the start-estimate log still
// reach their files in the model folder.
TEST_F(RecursionValidationReport, BackslashPathsReachTheirFilesInTheModelFolder)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string folder = Folder().string();
    bool ok = false;
    CString message;
    ok = RunRecursionValidation(theApp.m_model.get(), File("MPSPROB.MPS").c_str(), (folder + "\\RECVAL.lst").c_str(),
                                message);
    EXPECT_TRUE(ok) << message.GetString();
    EXPECT_TRUE(Exists("RECVAL.lst"));

    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    const ValidationRows plain(theApp.m_model.get(), "M.MPS", "R.lst");
    ValidationRows v(theApp.m_model.get(), "M.MPS", "R.lst");
    v.SetTableReader(
        [&](const CString& name, CTableFilTable& table, BOOL report) -> BOOL
        {
            if (name == "PGUESS")
            {
                FillTable(table, "PGUESS", {"POL"}, {"TEXT"}, {0});
                return TRUE;
            }
            return plain.Read(name, table, report);
        });
    ASSERT_TRUE(v.ValidatePguess(matrix, (folder + "\\estimates.log").c_str()));
    EXPECT_NE(Read("estimates.log").find("not present in PGUESS"), std::string::npos);
}
