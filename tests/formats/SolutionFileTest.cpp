/*
 * Solutions are written with CSolutionFileWriter, their bytes are compared at fixed offsets, and
 * the same bytes are read back into SolutionFileData. A file is a header followed by one record of
 * fixed size for each row and then each column, so the counts in the header must agree with the
 * records and with the file's length. The narrow layout stores floats and short names, the wide
 * one doubles and long names. Saving a narrow file also leaves a doubles file beside it, which is
 * used only while the narrow file still has the bytes it was written with. Limits that stand for
 * infinity are turned into 1e30 with their sign when they are written.
 */
#include "formats/SolutionFile.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// Takes the length because the expected bytes contain zeros, and a string made from the literal
// alone would end at the first one.
std::string Bytes(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

// Binary mode keeps the offsets true; a missing file reads as empty.
std::string ReadAll(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The total counts rows and columns together, so 2 and 3 mean two rows and one column. A test that
// writes other records has to change both counts. 2.5 and 0.5 are exact as floats.
SolutionHeader OptimalHeader()
{
    SolutionHeader h;
    h.rowRecords = 2;
    h.totalRecords = 3;
    h.nonzeros = 4;
    h.iterations = 7;
    h.objective = 2.5;
    h.tolerance = 0.5;
    h.SetProblemStatus(SolutionProblemStatus::Optimal);
    return h;
}

} // namespace

TEST(SolutionFile, NarrowLayoutAtItsByteOffsets)
{
    testsupport::TempFolder dir;
    CSolutionFileWriter w;
    w.WriteSolutionHeader(OptimalHeader());
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, 2.5, -2.5, -1e20, 1e20, 1, 1);
    w.WriteSoln(1, "ROW12345X", SOLSTAT_UPPER, 3, 0, -1e10, 9.99e9, -0.25, 0);
    w.WriteSoln(2, "COL1", SOLSTAT_BASIC, 1e20, 4, 0, 1e10, 0, 0.125);
    CString err;
    const CString path = dir.File("SOLUTION.FIL");
    ASSERT_TRUE(w.Save(path, err)) << err.GetString();
    const std::string f = ReadAll(path);
    // The header takes 72 + 32 bytes. A record takes 41: 4 for the index, 9 for the name, 4 for
    // the status and 24 for six floats.
    ASSERT_EQ(f.size(), 104u + 3 * 41u);

    // Header record 1.
    EXPECT_EQ(f.substr(0, 16), Bytes("\x02\0\0\0\x03\0\0\0\x04\0\0\0\x07\0\0\0", 16));
    EXPECT_EQ(f.substr(16, 4), Bytes("\x00\x00\x20\x40", 4)); // 2.5f
    EXPECT_EQ(f.substr(20, 2), "OP");
    EXPECT_EQ(f.substr(22, 16), " Problem Status:");
    EXPECT_EQ(f.substr(38, 5), "     ");
    EXPECT_EQ(f.substr(43, 29), "Unique OPTIMAL Basic Solution");
    // Header record 2.
    EXPECT_EQ(f.substr(72, 4), Bytes("\x00\x00\x00\x3f", 4)); // 0.5f
    EXPECT_EQ(f.substr(76, 28), std::string(28, ' '));

    // First record: index, blank-padded name, status, six floats.
    EXPECT_EQ(f.substr(104, 4), Bytes("\0\0\0\0", 4));
    EXPECT_EQ(f.substr(108, 9), "OBJFN    ");
    EXPECT_EQ(f.substr(117, 4), Bytes("\x01\0\0\0", 4));
    const std::string inf = Bytes("\xCA\xF2\x49\x71", 4); // 1e30f
    const std::string minusInf = Bytes("\xCA\xF2\x49\xF1", 4);
    // The limits are the third and fourth floats, 8 and 12 bytes after the first. In this record
    // the floats start at 104 + 17 = 121.
    EXPECT_EQ(f.substr(121 + 8, 4), minusInf);
    EXPECT_EQ(f.substr(121 + 12, 4), inf);
    // Second record: a 9-character name fills its field with no terminator;
    // -1e10 and 9.99e9 as limits: the first becomes infinite, the second not.
    EXPECT_EQ(f.substr(145, 4), Bytes("\x01\0\0\0", 4));
    EXPECT_EQ(f.substr(149, 9), "ROW12345X");
    EXPECT_EQ(f.substr(162 + 8, 4), minusInf);
    // 9.99e9 is just short of the bound of 1e10, which itself already counts as infinite.
    EXPECT_NE(f.substr(162 + 12, 4), inf);
    // Third record: an activity of 1e20 and an upper bound of 1e10 become 1e30.
    EXPECT_EQ(f.substr(186 + 17, 4), inf);
    EXPECT_EQ(f.substr(186 + 29, 4), inf);

    SolutionFileData d;
    ASSERT_TRUE(ReadSolutionFile(path, d, err)) << err.GetString();
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.ColumnCount(), 1);
    // The listing text leaves out the word Unique that the file's own text carries.
    EXPECT_EQ(d.header.ListingStatusText(), CString("OPTIMAL Basic Solution"));
    EXPECT_EQ(d.records[1].name, CString("ROW12345X"));
    EXPECT_EQ(d.records[2].name, CString("COL1"));
    // Compared with the float constant: the value read is a float widened to double, which differs
    // from the double 1e30.
    EXPECT_EQ(d.records[0].values[2], -1e30f);
    EXPECT_EQ(d.records[2].values[0], 1e30f);
    EXPECT_TRUE(IsSolutionMinusInfinity(d.records[0].values[2]));
    EXPECT_TRUE(IsSolutionPlusInfinity(d.records[0].values[3]));
    EXPECT_FALSE(IsSolutionPlusInfinity(d.records[1].values[3])); // 9.99e9 stays finite
    EXPECT_EQ(d.records[2].values[5], 0.125);
    EXPECT_EQ(d.records[1].values[4], -0.25);
    EXPECT_TRUE(d.notes.empty());
}

TEST(SolutionFile, StatusCodesAndTexts)
{
    // Infeasible and Other share the code NO, so only the text tells them apart. The text in the
    // file is padded with blanks to 29 characters, the listing text is not.
    struct Case
    {
        SolutionProblemStatus status;
        std::string code, text, listing;
    } cases[] = {
        {SolutionProblemStatus::Optimal, "OP", "Unique OPTIMAL Basic Solution", "OPTIMAL Basic Solution"},
        {SolutionProblemStatus::Infeasible, "NO", "INFEASIBLE Problem           ", "INFEASIBLE Solution"},
        {SolutionProblemStatus::Unbounded, "UN", "UNBOUNDED Objective Function ", "UNBOUNDED Solution"},
        {SolutionProblemStatus::Other, "NO", "NON-OPTIMAL Solution         ", "NON-OPTIMAL Solution"},
        {SolutionProblemStatus::NotStarted, std::string(2, '\0'), "NON-OPTIMAL Solution         ",
         "NON-OPTIMAL Solution"},
    };
    for (const Case& c : cases)
    {
        SolutionHeader h;
        h.SetProblemStatus(c.status);
        CSolutionFileWriter w;
        w.WriteSolutionHeader(h);
        // A reference into the writer, so the writer must live as long as it is used.
        const std::string& f = w.Bytes();
        EXPECT_EQ(f.substr(20, 2), c.code);
        EXPECT_EQ(f.substr(43, 29), c.text);
        SolutionFileData d;
        CString err;
        // A header that announces no records is a complete file.
        ASSERT_TRUE(ParseSolutionFile(f, "x", d, err)) << err.GetString();
        EXPECT_EQ(d.header.ListingStatusText(), CString(c.listing)) << c.text;
    }
    EXPECT_STREQ(SolutionStatusListingCode(6), "**");
    EXPECT_STREQ(SolutionStatusListingCode(8), "++");
    EXPECT_STREQ(SolutionStatusListingCode(0), "  ");
}

// Only names are handed over; the writer numbers the records through rows and columns and gives
// them all zeros. The name lists match the header's counts: three rows, and two more to make five.
TEST(SolutionFile, NullSolutionHasTheSizeOfASolvedOne)
{
    testsupport::TempFolder dir;
    SolutionHeader h;
    h.rowRecords = 3;
    h.totalRecords = 5;
    h.SetProblemStatus(SolutionProblemStatus::Other);
    CString err;
    const CString path = dir.File("SOLUTION.FIL");
    ASSERT_TRUE(WriteNullSolutionFile(path, h, {"OBJFN", "R1", "R2"}, {"C1", "C2"}, err));
    SolutionFileData d;
    ASSERT_TRUE(ReadSolutionFile(path, d, err));
    ASSERT_EQ(d.records.size(), 5u);
    EXPECT_EQ(ReadAll(path).size(), 104u + 5 * 41u);
    for (size_t i = 0; i < d.records.size(); ++i)
    {
        EXPECT_EQ(d.records[i].index, static_cast<int>(i));
        EXPECT_EQ(d.records[i].status, SOLSTAT_FREE);
        for (double v : d.records[i].values)
            EXPECT_EQ(v, 0.0);
    }
    // The first column follows the three rows directly.
    EXPECT_EQ(d.records[3].name, CString("C1"));
}

TEST(SolutionFile, WideLayoutKeepsDoublesAndLongNames)
{
    CSolutionFileWriter w(SolutionLayout::Wide);
    SolutionHeader h = OptimalHeader();
    h.rowRecords = 1;
    h.totalRecords = 1;
    // 0.1 has no exact float or double, and its float differs from its double, so the equalities
    // below would fail if a value passed through a float on its way.
    h.objective = 0.1;
    w.WriteSolutionHeader(h);
    const std::string longName(61, 'N');
    w.WriteSoln(0, longName.c_str(), SOLSTAT_FREE, 0.1, 0, -1e20, 1e20, 0, 0);
    const std::string& f = w.Bytes();
    // A wide record is 4 + 61 + 4 + 48 bytes, so the 61 letters fill the name field to its end.
    ASSERT_EQ(f.size(), 120u + 117u);
    EXPECT_EQ(f.substr(24, 2), "OP");
    EXPECT_EQ(formats::ReadFloat64LE(f.data() + 16), 0.1);
    SolutionFileData d;
    CString err;
    // The layout has to be named here: the calls without it read narrow files.
    ASSERT_TRUE(ParseSolutionFile(f, "solutionfil.fil", d, err, SolutionLayout::Wide)) << err.GetString();
    EXPECT_EQ(d.header.objective, 0.1);
    EXPECT_EQ(d.records[0].name, CString(longName));
    EXPECT_EQ(d.records[0].values[0], 0.1);
    // The double itself this time, not the widened float of the narrow layout.
    EXPECT_EQ(d.records[0].values[2], -1e30);
}

TEST(SolutionFile, DamagedFilesAreRefusedAndUnknownStatusReadsAsSeven)
{
    CSolutionFileWriter w;
    w.WriteSolutionHeader(OptimalHeader());
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    // 42 is no known status. The record is kept, its status read as SOLSTAT_UNKNOWN, and the
    // number goes into a note.
    w.WriteSoln(1, "R1", 42, 0, 0, 0, 0, 0, 0);
    w.WriteSoln(2, "C1", SOLSTAT_BASIC, 0, 0, 0, 0, 0, 0);
    const std::string good = w.Bytes();

    SolutionFileData d;
    CString err;
    ASSERT_TRUE(ParseSolutionFile(good, "SOLUTION.FIL", d, err));
    EXPECT_EQ(d.records[1].status, SOLSTAT_UNKNOWN);
    ASSERT_EQ(d.notes.size(), 1u);
    EXPECT_EQ(d.notes[0], CString("R1 ISTAT= 42"));

    std::string negative = good;
    // Byte 3 is the highest byte of the little-endian row count, so it carries the sign.
    negative[3] = '\xFF'; // row count negative
    std::string fewer = good;
    fewer[4] = 1; // total below the row count
    // In order: cut inside the header, one byte short, one byte too long, and the two damaged
    // counts.
    const std::string cases[] = {good.substr(0, 50), good.substr(0, good.size() - 1), good + "x", negative, fewer};
    for (const std::string& bad : cases)
    {
        // Emptied so that the message of the case before can't satisfy the check.
        err.Empty();
        EXPECT_FALSE(ParseSolutionFile(bad, "SOLUTION.FIL", d, err));
        EXPECT_NE(err.Find("SOLUTION.FIL"), -1) << err.GetString();
    }
    EXPECT_FALSE(ReadSolutionFile("/nonexistent/SOLUTION.FIL", d, err));
}

TEST(SolutionFile, RecordLimitConversions)
{
    // Infinite limits handed as -+1e20 (and beyond) become -+1e30; limits
    // short of 1e10 stay as they are; names are cut to 9 characters.
    CSolutionFileWriter w;
    // Two bounds apply: the limits turn infinite from 1e10 on, the activity at 1e20. The second
    // value isn't converted at all, and -1e25 stays. No header is written, so the bytes hold
    // records only.
    w.WriteSoln(7, "LONGNAME123", 4, -1e20, -1e25, -1e10, 1e10, 2.5, 0.1);
    w.WriteSoln(8, "R", 5, 1e21, 0, -9e9, 9e9, 0, 0);
    const std::string& r = w.Bytes();
    ASSERT_EQ(r.size(), 82u);
    auto f = [&](int record, int k)
    {
        float x;
        // Copied with memcpy because the floats are not aligned: the first of record 1 starts at
        // byte 41 + 17 = 58.
        std::memcpy(&x, r.data() + 41 * record + 17 + 4 * k, 4);
        return x;
    };
    EXPECT_EQ(r.substr(4, 9), "LONGNAME1");
    EXPECT_EQ(f(0, 0), -1e30f);
    EXPECT_EQ(f(0, 1), -1e25f);
    EXPECT_EQ(f(0, 2), -1e30f);
    EXPECT_EQ(f(0, 3), 1e30f);
    EXPECT_EQ(f(0, 4), 2.5f);
    EXPECT_EQ(f(0, 5), 0.1f);
    EXPECT_EQ(f(1, 0), 1e30f);
    EXPECT_EQ(f(1, 2), -9e9f);
    EXPECT_EQ(f(1, 3), 9e9f);
}

// A narrow file keeps its floats, and its doubles file gives the solver's
// values back, but only to the very bytes it was written with: a narrow
// file written again by anything else, or a cut-short doubles file, reads
// as floats.
TEST(SolutionFile, TheDoublesFileGivesTheSolversValuesToItsOwnNarrowFile)
{
    testsupport::TempFolder dir;
    const CString path = dir.File("SOLUTION.FIL");
    EXPECT_EQ(SolutionDoublesPath(path), CString(dir.File("SOLUTION.DBL")));
    // The new extension follows the case of the old one, and the dot in the folder's name is not
    // taken for the start of an extension.
    EXPECT_EQ(SolutionDoublesPath("a.b/Solution001.fil"), CString("a.b/Solution001.dbl"));
    // Neither number is exact as a float, so each check can tell which of the two files a value
    // came from.
    const double objective = 731.554772, activity = 0.1;
    // Saves the narrow file and its doubles file together. A failed ASSERT in here leaves only the
    // lambda, and the test goes on.
    const auto write = [&](double value)
    {
        CSolutionFileWriter w;
        SolutionHeader h = OptimalHeader();
        h.rowRecords = 1;
        h.totalRecords = 2;
        h.objective = objective;
        w.WriteSolutionHeader(h);
        w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, objective, -objective, -1e20, 1e20, 1, 0);
        w.WriteSoln(1, "BUYHCR", SOLSTAT_BASIC, value, 76.25, 0, 1e20, 0, 0);
        CString err;
        ASSERT_TRUE(w.Save(path, err)) << err.GetString();
        EXPECT_EQ(ReadAll(path).size(), 104u + 2 * 41u); // the narrow layout as it was
    };
    write(activity);
    SolutionFileData floats, doubles;
    CString err;
    ASSERT_TRUE(ReadSolutionFile(path, floats, err));
    ASSERT_TRUE(ReadSolutionFileWithDoubles(path, doubles, err)) << err.GetString();
    // The plain reader keeps to the floats even with the doubles file beside it.
    EXPECT_EQ(floats.header.objective, static_cast<double>(static_cast<float>(objective)));
    EXPECT_EQ(doubles.header.objective, objective);
    EXPECT_EQ(doubles.records[1].values[0], activity);
    EXPECT_EQ(doubles.records[1].values[1], 76.25);
    EXPECT_TRUE(IsSolutionPlusInfinity(doubles.records[1].values[3]));
    EXPECT_EQ(doubles.records[1].name, CString("BUYHCR"));

    // The narrow file replaced by other bytes: its floats, not the old doubles.
    const std::string kept = ReadAll(SolutionDoublesPath(path));
    write(0.2);
    {
        // The stream is a temporary that is closed at the end of the statement, before the file is
        // read again.
        std::ofstream(SolutionDoublesPath(path).GetString(), std::ios::binary) << kept;
    }
    // A doubles file that doesn't belong is no error: the read succeeds with the floats.
    ASSERT_TRUE(ReadSolutionFileWithDoubles(path, doubles, err));
    EXPECT_EQ(doubles.records[1].values[0], static_cast<double>(0.2f));
    // A doubles file cut short is left aside.
    write(activity);
    const std::string whole = ReadAll(SolutionDoublesPath(path));
    {
        std::ofstream(SolutionDoublesPath(path).GetString(), std::ios::binary) << whole.substr(0, whole.size() - 8);
    }
    ASSERT_TRUE(ReadSolutionFileWithDoubles(path, doubles, err));
    EXPECT_EQ(doubles.records[1].values[0], static_cast<double>(0.1f));
    // The header falls back together with the records, so doubles and floats are not mixed.
    EXPECT_EQ(doubles.header.objective, static_cast<double>(static_cast<float>(objective)));
}
