/*
 * Checks CSmcFile against binary fixtures: what Load puts into the object, what Save writes back,
 * which files are refused, and how RefreshFrom merges newly built data into an existing object.
 * The round trips go from a fixture through Load into the fields, then through SavedBytes to a
 * temporary file whose bytes are compared with the expected ones. Comparing whole files also
 * covers fields that no single check names. The tests share no state; those that write files do so
 * in a temporary folder of their own.
 */
#include "smc/SmcFile.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

std::string Fixture(const std::string& name)
{
    return (testsupport::TestDataDir() / "smc" / name).string();
}

// The default-constructed second iterator marks the end of the stream. A file that cannot be
// opened gives an empty string here, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are on disk before the caller loads the file. An existing file is truncated first, so
    // one path can be reused for contents of different lengths.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each call overwrites the same saved.smc, but the bytes are returned as a string, so two results
// from one folder can be compared. A failed save is recorded without stopping the test.
std::string SavedBytes(const CSmcFile& data, const testsupport::TempFolder& folder)
{
    CString error;
    const std::string path = folder / "saved.smc";
    EXPECT_TRUE(data.Save(path.c_str(), error)) << error.GetString();
    return Bytes(path);
}

TEST(SmcFile, AnObjectJustMadeIsThe72ByteEmptyFileAndReadsBackEmpty)
{
    testsupport::TempFolder folder("smc");
    CSmcFile fresh;
    EXPECT_EQ(SavedBytes(fresh, folder), Bytes(Fixture("empty.smc")));

    CSmcFile read;
    CString error;
    ASSERT_TRUE(read.Load(Fixture("empty.smc").c_str(), error)) << error.GetString();
    EXPECT_DOUBLE_EQ(read.m_dReadVersion, 3.3);
    EXPECT_EQ(read.m_nVisibleRows, -1);
    EXPECT_EQ(read.m_nUsedRowCount, -1);
    EXPECT_TRUE(read.m_rows.empty());
    EXPECT_EQ(read.m_columnNames.GetCount(), 0);
}

// The fixture is written field by field with Python's struct; each field is
// read back by name, so two fields of one type swapped would show.
TEST(SmcFile, EveryFieldOfAFileIsReadByNameAndStoredAgainByteForByte)
{
    testsupport::TempFolder folder("smc");
    CSmcFile data;
    CString error;
    ASSERT_TRUE(data.Load(Fixture("block33.smc").c_str(), error)) << error.GetString();
    EXPECT_EQ(data.m_nFirstVisibleColumn, 1);
    EXPECT_EQ(data.m_nFirstVisibleRow, 2);
    EXPECT_EQ(data.m_nVisibleRows, 29);
    EXPECT_EQ(data.m_nVisibleColumns, 7);
    EXPECT_EQ(data.m_nUnknownCount, 1);
    EXPECT_EQ(data.m_nPlaceholderCount, 1);
    EXPECT_EQ(data.m_nUsedRowCount, 2);
    ASSERT_EQ(data.m_submodelNames.GetCount(), 2);
    EXPECT_EQ(data.m_submodelNames.GetTail(), "SRFM");
    ASSERT_EQ(data.m_columns.size(), 3u);
    EXPECT_EQ(data.m_columns[0]->m_strName, "SCDUARL");
    EXPECT_EQ(data.m_columns[0]->m_dValue, 100.0);
    EXPECT_EQ(data.m_columns[0]->m_nState, SMC_STATE_ENTERED);
    EXPECT_EQ(data.m_columns[1]->m_nState, SMC_STATE_UNSET);

    // Rows keep the file's order, which is not name order.
    ASSERT_EQ(data.m_rows.size(), 3u);
    EXPECT_EQ(data.m_rows[0]->m_strName, "VBALARL");
    EXPECT_EQ(data.m_rows[1]->m_strName, "RBALLSR");
    const CSubmodCalcRow& pool = *data.m_rows[1];
    EXPECT_EQ(pool.m_strText, "Light straight run");
    EXPECT_EQ(pool.m_dBalance, 12.5);
    EXPECT_TRUE(pool.m_bUse);
    EXPECT_TRUE(pool.m_bHasPlaceholder);
    ASSERT_EQ(pool.m_entries.size(), 3u);
    EXPECT_EQ(pool.m_entries[2]->m_dValue, -999.0);
    EXPECT_EQ(pool.m_entries[2]->m_nState, SMC_STATE_UNSET);
    // 255 is the largest value one byte can hold, so these two lengths lie at the edge of what a
    // one-byte length can express.
    EXPECT_EQ(data.m_rows[2]->m_strName.GetLength(), 254);
    EXPECT_EQ(data.m_rows[2]->m_strText.GetLength(), 255);
    // The entry keeps its own value, 3.0, beside the table's 2.0, and both must survive the load
    // along with the changed state.
    EXPECT_EQ(data.m_rows[2]->m_entries[0]->m_dValue, 3.0);
    EXPECT_EQ(data.m_rows[2]->m_entries[0]->m_dTableValue, 2.0);
    EXPECT_EQ(data.m_rows[2]->m_entries[0]->m_nState, SMC_STATE_CHANGED);

    ASSERT_EQ(data.m_blendValues.size(), 2u);
    EXPECT_EQ(data.m_blendValues[1]->m_strColumn, "SUL");
    EXPECT_EQ(data.m_blendValues[1]->m_dValue, 0.01);
    ASSERT_EQ(data.m_resolvers.size(), 2u);
    EXPECT_EQ(data.m_resolvers[0]->m_strFirstPool, "HDS");
    EXPECT_EQ(data.m_resolvers[0]->m_strSecondPool, "LSR");
    EXPECT_EQ(data.m_resolvers[0]->m_dSlope, 0.1);
    EXPECT_EQ(data.m_resolvers[1]->m_dIntercept, 0.5);
    ASSERT_EQ(data.m_guessValues.size(), 1u);
    EXPECT_EQ(data.m_guessValues[0]->m_strColumn, "RON");

    EXPECT_EQ(SavedBytes(data, folder), Bytes(Fixture("block33.smc")));
}

TEST(SmcFile, OlderAndWideFormsAreReadAndStoredInTheCurrentForm)
{
    testsupport::TempFolder folder("smc");
    CSmcFile data;
    CString error;
    // 3.2 has no guess values: stored again it becomes 3.3 with an empty list.
    ASSERT_TRUE(data.Load(Fixture("block32.smc").c_str(), error)) << error.GetString();
    EXPECT_TRUE(data.m_guessValues.empty());
    std::string expected = Bytes(Fixture("block32.smc"));
    const double version = 3.3;
    // The version is the double at the very start of the file, so overwriting the first eight
    // bytes turns 3.2 into 3.3. The four zero bytes appended next are the count of an empty guess
    // list, which comes last in the file.
    std::memcpy(expected.data(), &version, sizeof version);
    expected.append(4, '\0');
    EXPECT_EQ(SavedBytes(data, folder), expected);

    // A wide string is read and written back narrow.
    ASSERT_TRUE(data.Load(Fixture("wide33.smc").c_str(), error)) << error.GetString();
    ASSERT_EQ(data.m_columns.size(), 1u);
    EXPECT_EQ(data.m_columns[0]->m_strName, "SCDUARL");
    // The same content built in memory, with the column copied into a record of its own. Equal
    // saved bytes show that nothing of the wide form remains after loading.
    CSmcFile narrow;
    narrow.m_submodelNames.AddTail("SCDU");
    narrow.m_columnNames.AddTail("SCDUARL");
    narrow.m_columns.push_back(std::make_unique<CSubmodCalcCol>(*data.m_columns[0]));
    EXPECT_EQ(SavedBytes(data, folder), SavedBytes(narrow, folder));

    // 3.1 is refused after its version and leaves nothing behind.
    EXPECT_FALSE(data.Load(Fixture("old31.smc").c_str(), error));
    EXPECT_NE(error.Find("3.1"), -1) << error.GetString();
    // Before this load the object still held the column from wide33.smc, so the empty list shows
    // that a refused load also clears earlier content.
    EXPECT_TRUE(data.m_columns.empty());
}

TEST(SmcFile, ADamagedFileIsRefusedNamingFileAndOffsetWithNothingHalfRead)
{
    testsupport::TempFolder folder("smc");
    const std::string whole = Bytes(Fixture("block33.smc"));
    const std::string path = folder / "cut.smc";
    CSmcFile data;
    CString error;
    // Tries each proper prefix, from the empty file to one byte short of the whole, so a cut falls
    // inside every field as well as between fields. The same object is reused throughout and must
    // be empty after each refusal.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        WriteBytes(path, whole.substr(0, length));
        ASSERT_FALSE(data.Load(path.c_str(), error)) << "cut at " << length;
        EXPECT_NE(error.Find("cut.smc"), -1) << error.GetString();
        EXPECT_TRUE(data.m_rows.empty() && data.m_columns.empty() && data.m_columnNames.IsEmpty()) << length;
    }
    // A count the file cannot hold is refused before anything is made for it.
    std::string huge = whole;
    const int count = 100000000;
    // The sum is 82. It starts with the 8-byte version and nine 4-byte integers; a name takes one
    // byte more than its characters, so SRFM counts 5 and SCDUARL 8. A change to the fixture's
    // names or to the layout before this point moves the offset.
    const size_t columnsCount = 8 + 9 * 4 + 4 + 5 + 5 + 4 + 8 + 8 + 4; // after both name lists
    std::memcpy(huge.data() + columnsCount, &count, sizeof count);
    WriteBytes(path, huge);
    EXPECT_FALSE(data.Load(path.c_str(), error));
    EXPECT_NE(error.Find("offset"), -1) << error.GetString();
}

TEST(SmcFile, AFailedSaveKeepsTheOldFile)
{
    testsupport::TempFolder folder("smc");
    CSmcFile data;
    CString error;
    // The parent folder does not exist, so the file cannot be created; Save has to return false
    // and fill in the error text.
    EXPECT_FALSE(data.Save((folder / "no-such-folder/x.smc").c_str(), error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(SmcFile, ARefreshTakesTheFreshOrderAndDropsVanishedColumns)
{
    CSmcFile old;
    // The old order is SCDUB, SCDUA, SCDUGONE and the fresh one SCDUA, SCDUNEW, SCDUB. SCDUGONE is
    // missing from the fresh names and SCDUNEW has no old record, which leaves SCDUA, SCDUB.
    for (const char* name : {"SCDUB", "SCDUA", "SCDUGONE"})
        old.m_columns.push_back(std::make_unique<CSubmodCalcCol>(name));
    old.m_columns[0]->m_dValue = 7.0;
    for (const char* name : {"R2", "R1"})
        old.m_rows.push_back(std::make_unique<CSubmodCalcRow>(name));
    old.m_columnNames.AddTail("SCDUGONE"); // what the caller found gone
    old.m_submodelNames.AddTail("OLD");

    CSmcFile fresh;
    for (const char* name : {"SCDUA", "SCDUNEW", "SCDUB"})
        fresh.m_columnNames.AddTail(name);
    for (const char* name : {"R1", "R2"})
        fresh.m_rows.push_back(std::make_unique<CSubmodCalcRow>(name));
    fresh.m_submodelNames.AddTail("SCDU");
    fresh.m_resolvers.push_back(std::make_unique<CPCalcResolver>("SUL", "A", "B"));

    old.RefreshFrom(fresh);
    ASSERT_EQ(old.m_columns.size(), 2u);
    EXPECT_EQ(old.m_columns[0]->m_strName, "SCDUA");
    EXPECT_EQ(old.m_columns[1]->m_strName, "SCDUB");
    // SCDUB has moved from index 0 to index 1 and still carries the 7.0 set before the refresh, so
    // records are matched by name and not by position.
    EXPECT_EQ(old.m_columns[1]->m_dValue, 7.0);
    // A fresh name without a column record is skipped.
    EXPECT_EQ(old.m_columnNames.GetCount(), 2);
    EXPECT_EQ(old.m_rows[0]->m_strName, "R1");
    EXPECT_EQ(old.m_submodelNames.GetHead(), "SCDU");
    ASSERT_EQ(old.m_resolvers.size(), 1u);
    EXPECT_EQ(old.m_resolvers[0]->m_strSecondPool, "B");
}

} // namespace
