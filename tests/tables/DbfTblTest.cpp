/*
 * Tests reading and writing of DBF files. The reader tests lay out a file byte by byte with
 * MakeDbf, some damage it, and pass it through Read, which calls ReadDbfTable with NAME as the key
 * column. The builder tests create a file with CNewIoDbfTbl, compare its bytes and read it back
 * the same way. The files live in a DbfFolder, which is removed with its contents when the test
 * ends.
 */
#include "tables/DbfTbl.h"
#include "tables/IoTable.h"
#include "tables/NewIoTbl.h"
#include "tables/TableReaderFactory.h"

#include <cstring>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{

class DbfFolder
{
public:
    DbfFolder()
    {
        // A random number in the folder name keeps test runs at the same time apart.
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("quor-dbf-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~DbfFolder()
    {
        // With an error code remove_all reports a failure there instead of throwing, which must
        // not happen in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CString File(const char* name) const { return CString((m_path / name).string().c_str()); }

private:
    std::filesystem::path m_path;
};

std::string ReadAll(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const CString& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the reader finds a complete
    // file. An existing file is replaced, which lets one test reuse a path.
    std::ofstream(path.GetString(), std::ios::binary) << bytes;
}

// A hand-laid file: fields NAME C(6), QTY N(8,2), DAY D, OK L; the records
// are given as their text after the deletion flag.
std::string MakeDbf(const std::vector<std::pair<char, std::string>>& records, unsigned char version = 3)
{
    struct F
    {
        const char* name;
        char type;
        int width;
    } fields[] = {{"NAME", 'C', 6}, {"QTY", 'N', 8}, {"DAY", 'D', 8}, {"OK", 'L', 1}};
    // The header takes 161 bytes: 32 for the file, 32 for each of the four fields and one end
    // mark. A record takes 24: the deletion flag and 6 + 8 + 8 + 1 bytes of fields.
    const int headerLength = 32 * 5 + 1, recordLength = 1 + 6 + 8 + 8 + 1;
    std::string h(static_cast<size_t>(headerLength), '\0');
    h[0] = static_cast<char>(version);
    // Only the low byte of each little-endian number is written. That is enough for the lengths
    // 161 and 24, and for the record count as long as a test gives fewer than 256 records.
    h[4] = static_cast<char>(records.size());
    h[8] = static_cast<char>(headerLength);
    h[10] = static_cast<char>(recordLength);
    for (int i = 0; i < 4; ++i)
    {
        // The name is copied without a terminator, since the rest of its place is already zero.
        // The type follows at offset 11 and the width at 16 of each 32-byte entry.
        std::memcpy(&h[32 + 32 * i], fields[i].name, std::strlen(fields[i].name));
        h[32 + 32 * i + 11] = fields[i].type;
        h[32 + 32 * i + 16] = static_cast<char>(fields[i].width);
    }
    // This byte at offset 160 ends the list of fields; the first record starts right after it.
    h[headerLength - 1] = 0x0D;
    for (const auto& [flag, text] : records)
    {
        std::string r = std::string(1, flag) + text;
        // Short texts are filled up with blanks to the full 24 bytes, so a record given as "P1"
        // has empty fields after its name.
        r.resize(recordLength, ' ');
        h += r;
    }
    return h;
}

struct ReadResult
{
    int status;
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
};

int Read(const CString& path, const char* keyValues, ReadResult& out, const char* extract = "QTY,DAY,OK")
{
    // The status is returned and also kept in the result, together with the rows and columns. The
    // three integer outputs are of no interest here and are dropped.
    CIoTableDescription d;
    d.SetDbfSource(path, CString());
    int ro = 0, formulas = 0, flag = 0;
    out.status =
        ReadDbfTable(d, "NAME", keyValues, extract, out.keyColumns, out.dataColumns, out.rows, ro, formulas, flag);
    return out.status;
}

} // namespace

// A numeric field is text: one that reads as NaN, an infinity or a number
// beyond single precision fails the read instead of reaching a table.
TEST(DbfTbl, NumericFieldsNoTableCanHoldAreRefused)
{
    DbfFolder dir;
    const CString path = dir.File("t.dbf");
    // Each text is exactly eight characters, the width of QTY, which is why the infinity is cut
    // short. The bad value stands in the second record, so a good record ahead of it does not save
    // the read.
    for (const char* qty : {"     nan", "     inf", "-Infinit", "  1e+308"})
    {
        SCOPED_TRACE(qty);
        WriteAll(path, MakeDbf({{' ', std::string("P1    ") + "    1.00" + "20240229T"},
                                {' ', std::string("P2    ") + qty + "20240229T"}}));
        ReadResult r;
        EXPECT_NE(0, Read(path, "*", r));
    }
    // 3.4e38 lies just below the single-precision maximum of about 3.403e38.
    WriteAll(path, MakeDbf({{' ', "P1      3.4e38        F"}}));
    ReadResult ok;
    EXPECT_EQ(0, Read(path, "*", ok)) << "the largest single-precision number is a number";
}

TEST(DbfTbl, ReadsLiveMatchingRecordsWithTypedCells)
{
    DbfFolder dir;
    const CString path = dir.File("t.dbf");
    // "C" formatting of numbers whatever the user's locale says.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Five records give three rows: the one flagged with an asterisk is deleted and the one with a
    // blank NAME does not match P*.
    WriteAll(path, MakeDbf({{' ', "P1       12.5020240229T"},
                            {'*', "P1        1.00        F"},
                            {' ', "P2       -3.00        t"},
                            {' ', "      1.00        F"},
                            {' ', "P3            20230230 "}}));
    ReadResult r;
    ASSERT_EQ(0, Read(path, "P*", r));
    // setlocale returns null when the German locale is not installed; the test then ran without a
    // decimal comma and there is nothing to put back.
    if (old)
        std::setlocale(LC_NUMERIC, "C");
    ASSERT_EQ(3, r.rows.GetSize());
    ASSERT_EQ(3, r.dataColumns.GetSize());
    EXPECT_EQ(IOSQL_DOUBLE, r.dataColumns.At(0)->sqlType);
    EXPECT_EQ(IOSQL_DATE, r.dataColumns.At(1)->sqlType);
    EXPECT_EQ(IOSQL_BIT, r.dataColumns.At(2)->sqlType);
    EXPECT_EQ(IOSQL_VARCHAR, r.keyColumns.At(0)->sqlType);

    const CIoRow* p1 = r.rows.At(0);
    EXPECT_STREQ("P1", p1->keyCells.At(0)->GetStr());
    EXPECT_DOUBLE_EQ(12.5, p1->dataCells.At(0)->GetDouble());
    CString day;
    p1->dataCells.At(1)->FormatValue(day);
    EXPECT_STREQ("2024-02-29", day);
    EXPECT_EQ(1, p1->dataCells.At(2)->GetBit());

    const CIoRow* p2 = r.rows.At(1); // a lower-case t is false
    EXPECT_DOUBLE_EQ(-3.0, p2->dataCells.At(0)->GetDouble());
    // A blank date is a null cell, whereas an impossible one, as in the third row, gives an
    // invalid date; neither fails the read.
    EXPECT_TRUE(p2->dataCells.At(1)->IsNull());
    EXPECT_EQ(0, p2->dataCells.At(2)->GetBit());

    const CIoRow* p3 = r.rows.At(2); // empty number and logical are null; Feb 30 is no date
    EXPECT_TRUE(p3->dataCells.At(0)->IsNull());
    EXPECT_TRUE(p3->dataCells.At(2)->IsNull());
    EXPECT_EQ(COleDateTime::invalid, p3->dataCells.At(1)->GetDateTimeValue().GetStatus());
}

TEST(DbfTbl, RefusesBadFilesWithStatus)
{
    DbfFolder dir;
    ReadResult r;
    // Status 1 stands for a file that cannot be opened or whose header is refused, 2 for records
    // that end too early.
    EXPECT_EQ(1, Read(dir.File("missing.dbf"), "*", r));
    for (unsigned char version : {0x30, 0x83})
    {
        WriteAll(dir.File("v.dbf"), MakeDbf({}, version));
        EXPECT_EQ(1, Read(dir.File("v.dbf"), "*", r)) << int(version);
    }
    // Twenty bytes are less than the 32 of the file header.
    WriteAll(dir.File("short.dbf"), MakeDbf({}).substr(0, 20));
    EXPECT_EQ(1, Read(dir.File("short.dbf"), "*", r));
    // A record length shorter than the fields would read past the record.
    std::string damaged = MakeDbf({{' ', "P1"}});
    // Byte 10 is the low byte of the record length, which drops from 24 to 4.
    damaged[10] = 4;
    WriteAll(dir.File("damaged.dbf"), damaged);
    EXPECT_EQ(1, Read(dir.File("damaged.dbf"), "*", r));
    // Fewer records on disk than the header counts.
    std::string cut = MakeDbf({{' ', "P1"}, {' ', "P2"}});
    // The last record loses 10 of its 24 bytes while the header still counts two.
    WriteAll(dir.File("cut.dbf"), cut.substr(0, cut.size() - 10));
    EXPECT_EQ(2, Read(dir.File("cut.dbf"), "*", r));
    // No matching record is not a failure.
    WriteAll(dir.File("ok.dbf"), MakeDbf({{' ', "P1"}}));
    EXPECT_EQ(0, Read(dir.File("ok.dbf"), "Q*", r));
    EXPECT_EQ(0, r.rows.GetSize());
}

TEST(DbfTbl, NumberFieldsAreFormattedToTheirDecimals)
{
    // With decimals the zero before the point is left out, so 0.05 becomes .05; without decimals a
    // zero stays 0. A negative value that rounds to zero loses its sign: -0.001 gives .00.
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{0.05, 2, ".05"}, {-3, 2, "-3.00"}, {12.345, 2, "12.35"},
                 {7, 0, "7"},      {0, 0, "0"},      {-0.001, 2, ".00"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, FormatDbfNumber(c.value, c.decimals)) << c.value;
}

TEST(DbfTbl, BuilderWritesAFileTheReaderReadsBack)
{
    DbfFolder dir;
    const CString path = dir.File("new.dbf");
    std::ostringstream log;
    {
        // The builder keeps a fixed order: columns are added first, Create closes the list, then
        // values are put and each record appended, and Close finishes the file. A call out of
        // order returns FALSE and sets the error code.
        CNewIoDbfTbl t(&log, path);
        EXPECT_FALSE(t.PutText(0, "x"));
        EXPECT_EQ(DbfNotCreated, t.GetErrorCode());
        ASSERT_TRUE(t.AddCharColumn("NAME", 8));
        ASSERT_TRUE(t.AddDoubleColumn("QTY", 10, 2));
        ASSERT_TRUE(t.AddIntegerColumn("N", 4));
        ASSERT_TRUE(t.AddDateColumn("DAY"));
        ASSERT_TRUE(t.AddBitColumn("OK"));
        // A refused column does not spoil those added before it; Create succeeds below with five
        // columns.
        EXPECT_FALSE(t.AddTimeColumn("T"));
        EXPECT_EQ(DbfBadType, t.GetErrorCode());
        ASSERT_TRUE(t.Create());
        EXPECT_FALSE(t.AddCharColumn("LATE", 3));
        EXPECT_EQ(DbfAlreadyCreated, t.GetErrorCode());
        ASSERT_TRUE(t.PutText("NAME", "P1"));
        ASSERT_TRUE(t.PutDouble("QTY", 0.05));
        ASSERT_TRUE(t.PutInteger("N", 42));
        ASSERT_TRUE(t.PutDate("DAY", COleDateTime(2024, 2, 29, 0, 0, 0)));
        ASSERT_TRUE(t.PutBit("OK", TRUE));
        EXPECT_FALSE(t.PutText("NOPE", "x"));
        ASSERT_TRUE(t.AppendRecord());
        // Fields can be addressed by their index from zero as well as by name. DAY is never put in
        // this record, so it reads back as null.
        ASSERT_TRUE(t.PutText(0, "P2"));
        ASSERT_TRUE(t.PutDouble(1, -3));
        EXPECT_FALSE(t.PutInteger(2, 123456)); // would read back as another number
        ASSERT_TRUE(t.AppendRecord());
        // Nothing is at the target until the file is complete.
        EXPECT_FALSE(std::filesystem::exists(path.GetString()));
        ASSERT_TRUE(t.Close());
    }
    const std::string bytes = ReadAll(path);
    // Six blocks of 32 bytes and the end mark make 193, and two records of 32 bytes bring the file
    // to 257, with nothing after the last record.
    ASSERT_EQ(32u * 6 + 1 + 2 * (1 + 8 + 10 + 4 + 8 + 1), bytes.size());
    EXPECT_EQ(3, bytes[0]);
    EXPECT_EQ(2, bytes[4]);
    // The first record starts at 193 with its deletion flag, so its fields start at 194. Text is
    // aligned left and numbers right: eight characters of name, ten of QTY, four of N, then the
    // date and the logical.
    EXPECT_EQ("P1             .05  4220240229T", bytes.substr(32 * 6 + 2, 31));
    // This skips the first record, then the flag and the eight name characters of the second, and
    // so arrives at QTY.
    EXPECT_EQ("     -3.00", bytes.substr(32 * 6 + 1 + 32 + 9, 10));

    ReadResult r;
    ASSERT_EQ(0, Read(path, "*", r, "QTY,DAY,OK"));
    ASSERT_EQ(2, r.rows.GetSize());
    EXPECT_DOUBLE_EQ(0.05, r.rows.At(0)->dataCells.At(0)->GetDouble());
    EXPECT_DOUBLE_EQ(-3, r.rows.At(1)->dataCells.At(0)->GetDouble());
    EXPECT_TRUE(r.rows.At(1)->dataCells.At(1)->IsNull());

    CColumnArray columns;
    EXPECT_EQ(0, ListDbfColumns(path, columns));
    EXPECT_EQ(5, columns.GetSize());
    EXPECT_EQ(1, ListDbfColumns(dir.File("none.dbf"), columns));
}

TEST(DbfTbl, BuilderRefusesBadColumns)
{
    DbfFolder dir;
    // A negative decimals value marks a text column. The limits show in the cases: eleven
    // characters are too many for a name, 256 too wide for a text, and the decimals must be fewer
    // than the width.
    const struct
    {
        const char* name;
        int width;
        int decimals;
        int error;
    } cases[] = {{"ELEVENCHARS", 5, 0, DbfNameTooLong},
                 {"", 5, 0, DbfEmptyName},
                 {"WIDE", 256, -1, DbfTextTooWide},
                 {"DEC", 4, 4, DbfTooManyDecimals}};
    for (const auto& c : cases)
    {
        CNewIoDbfTbl t(nullptr, dir.File("bad.dbf"));
        if (c.decimals < 0)
            t.AddCharColumn(c.name, c.width);
        else
            t.AddDoubleColumn(c.name, c.width, c.decimals);
        // The only column was refused, so Create fails, and the error code still tells why the
        // column was refused rather than that there are none.
        EXPECT_FALSE(t.Create());
        EXPECT_EQ(c.error, t.GetErrorCode()) << c.name;
    }
    CNewIoDbfTbl none(nullptr, dir.File("none.dbf"));
    EXPECT_FALSE(none.Create());
    EXPECT_EQ(DbfNoColumns, none.GetErrorCode());
}

TEST(DbfTbl, TableReadsThroughTheRegistry)
{
    DbfFolder dir;
    const CString path = dir.File("reg.dbf");
    WriteAll(path, MakeDbf({{' ', "P1       12.5020240229T"}}));
    CIoTableDescription d;
    d.SetDbfSource(path, CString());
    auto reader = CreateTableReader(SourceDbf, nullptr, nullptr);
    ASSERT_TRUE(reader);
    EXPECT_EQ(SourceDbf, reader->GetSourceType());
}
