// TRANS.DAT and the TRANCOL file against fixtures written with python's
// struct, and the TRANCOL rows a case stores.
#include "formats/TrancolFile.h"
#include "formats/TransDatFile.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps line-end bytes as they are, which the byte-for-byte comparisons need. A file
// that cannot be opened gives an empty string, so a missing fixture shows up as a failed parse.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TransDatFile, FixtureEntriesCodesAndRoundTrip)
{
    const std::string bytes = ReadBytes(testsupport::TestDataFile("results/TRANS.DAT"));
    std::vector<TransDatEntry> entries;
    CString error;
    ASSERT_TRUE(ParseTransDat(bytes, "TRANS.DAT", entries, error)) << error;
    // The loop below indexes three entries, so a wrong count has to end the test here.
    ASSERT_EQ(entries.size(), 3u);
    struct Want
    {
        const char *plant, *pool2, *pool1, *quality, *letter, *tag;
        int value;
    };
    const Want want[] = {
        {"X", "AGB", "ABC", "SUL", "T", "AAB", 7},
        {"A", "XYZ", "DEF", "SPG", "U", "BCD", -3},
        {"X", "KLX", "NOP", "SUL", "T", "AAB", 12},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        // The codes are derived from the parsed entry and not stored beside it; the value is
        // compared directly, and -3 shows that it is signed.
        const TransferCodes c = DeriveTransferCodes(entries[i]);
        EXPECT_EQ(std::string(c.plant), want[i].plant) << i;
        EXPECT_EQ(std::string(c.pool2), want[i].pool2) << i;
        EXPECT_EQ(std::string(c.pool1), want[i].pool1) << i;
        EXPECT_EQ(std::string(c.quality), want[i].quality) << i;
        EXPECT_EQ(std::string(c.letter), want[i].letter) << i;
        EXPECT_EQ(std::string(c.tag), want[i].tag) << i;
        EXPECT_EQ(entries[i].value, want[i].value) << i;
    }
    // Writing the entries back must give the same bytes, so nothing the parser reads may be lost
    // or normalised.
    EXPECT_EQ(BuildTransDat(entries), bytes);
}

TEST(TransDatFile, CountsPastTheEndAreRefusedNamingTheFile)
{
    const std::string bytes = ReadBytes(testsupport::TestDataFile("results/TRANS.DAT"));
    // Three ways to be too short: the last byte missing, a count of all one bits with no entries
    // behind it, and a single byte where the count needs four.
    for (const std::string& bad :
         {bytes.substr(0, bytes.size() - 1), std::string("\xff\xff\xff\xff", 4), std::string("\x02", 1)})
    {
        std::vector<TransDatEntry> entries;
        CString error;
        EXPECT_FALSE(ParseTransDat(bad, "/m/TRANS.DAT", entries, error));
        EXPECT_NE(std::string(error).find("/m/TRANS.DAT"), std::string::npos) << error;
        // A refusal leaves no entries behind, even where the first ones could have been read
        // whole.
        EXPECT_TRUE(entries.empty());
    }
    std::vector<TransDatEntry> none;
    CString error;
    // Four zero bytes are a count of zero: a valid file without entries, not an error.
    EXPECT_TRUE(ParseTransDat(std::string(4, '\0'), "TRANS.DAT", none, error));
    EXPECT_TRUE(none.empty());
}

TEST(TrancolFile, FixtureAndCountsPastTheEnd)
{
    const std::string bytes = ReadBytes(testsupport::TestDataFile("results/TRANCOL.BIN"));
    TrancolFileData data;
    CString error;
    ASSERT_TRUE(ParseTrancolFile(bytes, "TRANCOL.BIN", data, error)) << error;
    ASSERT_EQ(data.basis.size(), 3u);
    ASSERT_EQ(data.nonBasis.size(), 2u);
    EXPECT_EQ(std::string(data.basis[2].name), "BASIS3");
    EXPECT_EQ(data.costs, (std::vector<double>{5.5, 6.5}));
    EXPECT_EQ(data.reducedCosts, (std::vector<double>{0.25, -0.75}));
    // The export further down stores this same figure with its sign turned, as -11.5 in column 2,
    // sequence 2.
    EXPECT_EQ(data.Sensitivity(1, 1), 11.5);
    EXPECT_EQ(BuildTrancolFile(data), bytes);

    // Every cut of the file is refused with the file's name; a huge count is refused before any allocation.
    for (size_t cut : {size_t(6), size_t(30), bytes.size() - 1})
    {
        CString why;
        EXPECT_FALSE(ParseTrancolFile(bytes.substr(0, cut), "/m/trancol", data, why)) << cut;
        EXPECT_NE(std::string(why).find("/m/trancol"), std::string::npos) << why;
    }
    std::string huge = bytes;
    // Bytes 4 to 7 become 0x7fffffff in little-endian order, 2147483647. It is positive as a
    // signed number, so a test for negative counts alone would not catch it.
    huge[4] = '\xff';
    huge[5] = '\xff';
    huge[6] = '\xff';
    huge[7] = '\x7f';
    CString why;
    EXPECT_FALSE(ParseTrancolFile(huge, "/m/trancol", data, why));
}

TEST(TrancolExport, ThreeBasisTwoNonBasisEntriesGiveTheDocumentedRows)
{
    // The rows are read back through the sqlite3 program, so the test cannot go on without it.
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    testsupport::TempFolder home("trancol");
    // The folder carries the model's name, and the export places Results.Mdb in it.
    fs::create_directories(home.path() / "M");
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.m_settings.m_TranColReportOn.SetValue(1);
    CQuorDbExport e;
    e.m_pMainModel = &model;
    e.m_strBaseDirectory = CString(home.str().c_str());
    // Case 4 and solution 2 return as the leading "2|4" of each basis row.
    e.m_nCase = 4;
    e.m_nRunSolutionId = 2;

    const std::string file = home.File("M/trancol004");
    fs::copy_file(testsupport::TestDataFile("results/TRANCOL.BIN"), file);
    EXPECT_TRUE(e.ExportTrancolFile(4, CString(file.c_str()), false)) << e.GetLastError();
    // A successful export also removes the file it has read, which is why the fixture is copied
    // first.
    EXPECT_FALSE(fs::exists(file));
    // Closed before the query, so that the rows are complete in the file that sqlite3 opens.
    ASSERT_TRUE(e.CloseDatabases());
    const std::string db = home.File("M/Results.Mdb");
    // DJ, the first basis name without cost, the second with the second cost;
    // the third basis name and the first cost are not stored.
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT SolutionID, CaseID, SequenceID, BasisName, Cost FROM PrTrancolBasis"),
              "2|4|0|DJ|\n2|4|1|BASIS1|\n2|4|2|BASIS2|6.5\n");
    // For each non-basis name, sequence 0 holds the reduced cost as it is, and the following ones
    // hold the sensitivities negated: NB1 gives 0.25, then -0.5 and -1.5.
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT SequenceID, ColumnID, NonBasisName, Value FROM PrTrancolNonBasis "
                                      "ORDER BY ColumnID, SequenceID"),
              "0|1|NB1|0.25\n1|1|NB1|-0.5\n2|1|NB1|-1.5\n0|2|NB2|-0.75\n1|2|NB2|-10.5\n2|2|NB2|-11.5\n");

    // Only removing: the file goes, nothing is stored, the answer is FALSE.
    fs::copy_file(testsupport::TestDataFile("results/TRANCOL.BIN"), file);
    EXPECT_FALSE(e.ExportTrancolFile(4, CString(file.c_str()), true));
    EXPECT_FALSE(fs::exists(file));
    // The presenter is local to this test, so the former one has to be back before it goes out of
    // scope.
    SetMessagePresenter(previous);
}
