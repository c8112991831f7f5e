#include "formats/FixedFields.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

using namespace formats;

TEST(FixedFields, ByteFieldsAndColumns)
{
    char field[9];
    PutBlankPadded(field, 9, "ABC");
    EXPECT_EQ(std::string(field, 9), "ABC      ");
    PutBlankPadded(field, 9, "ABCDEFGHIJK");
    EXPECT_EQ(std::string(field, 9), "ABCDEFGHI");
    EXPECT_EQ(FixedFieldText("AB  \0XYZ", 8), CString("AB"));
    EXPECT_EQ(FixedFieldText("ABCDEFGHI", 9), CString("ABCDEFGHI"));
    EXPECT_EQ(LineColumns("1234567890", 8, 7), "890");
    EXPECT_EQ(LineColumns("123", 8, 7), "");
    EXPECT_EQ(SplitLines("a\r\nb\n\nc").size(), 4u);
    EXPECT_TRUE(SplitLines("").empty());
}

// A field's text against the plain reading of it (up to the first zero
// byte, trailing blanks dropped), for every place of the text's end, of a
// blank inside it and of the zero in a wide field.
TEST(FixedFields, AFieldsTextEndsAtItsZeroWithoutTrailingBlanks)
{
    const auto plain = [](const std::string& field)
    {
        std::string text = field.substr(0, field.find('\0'));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    for (std::size_t width : {1u, 7u, 8u, 9u, 16u, 24u, 256u})
        for (std::size_t length = 0; length <= width; ++length)
            for (bool zero : {false, true})
            {
                std::string field(width, ' ');
                for (std::size_t i = 0; i < length; ++i)
                    field[i] = static_cast<char>('A' + i % 26);
                if (length > 2)
                    field[length / 2] = ' '; // a blank inside the text stays
                if (zero && length < width)
                {
                    field[length] = '\0';
                    if (length + 1 < width)
                        field[width - 1] = 'Z'; // after the zero: not the text's
                }
                EXPECT_EQ(FixedFieldText(field.data(), width).str(), plain(field)) << width << " " << length;
            }
}

TEST(FixedFields, NumberFieldsAcceptOnlyNumbers)
{
    const std::pair<const char*, double> good[] = {
        {"   ", 0}, {" 2.5 ", 2.5}, {"+1e3", 1000}, {"-.5", -0.5}, {"1.5D+01", 15}, {"7", 7}, {"1e-400", 0},
    };
    for (const auto& [text, value] : good)
    {
        double v = -99;
        EXPECT_TRUE(ParseDoubleField(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    for (const char* text : {"abc", "1.5x", "1 2", "--1", "inf", "nan", ".", "e5"})
    {
        double v = 0;
        EXPECT_FALSE(ParseDoubleField(text, v)) << text;
    }
    long n = 0;
    EXPECT_TRUE(ParseLongField("  999998", n));
    EXPECT_EQ(n, 999998);
    EXPECT_TRUE(ParseLongField("  -4 ", n));
    EXPECT_EQ(n, -4);
    EXPECT_FALSE(ParseLongField("1.0", n));
    EXPECT_FALSE(ParseLongField("++1", n));
}

TEST(FixedFields, FormattingIgnoresTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatExp(12.5, 5, true), "1.25000E+01");
    EXPECT_EQ(FormatExp(-1e-100, 2, false), "-1.00e-100");
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    double v = 0;
    EXPECT_TRUE(ParseDoubleField("2.5", v));
    EXPECT_EQ(v, 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the current one";
    EXPECT_EQ(ToNearestFloat(1e39), 3.40282347e38f);
}

#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

// A file written again with the bytes it holds is left as it is (the same
// file, no new one made); other bytes of the same size, a link holding the
// same bytes and a durable write replace it.
TEST(FixedFields, AWholeFileWrittenAgainWithItsBytesIsLeftAsItIs)
{
    namespace fs = std::filesystem;
    testsupport::TempFolder dir;
    CString err;
    const auto inode = [](const fs::path& p)
    {
        struct stat st
        {
        };
        return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const fs::path a = dir.path() / "a.dat";
    ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "same bytes", err)) << err.GetString();
    const auto first = inode(a);
    ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "same bytes", err)) << err.GetString();
    EXPECT_EQ(inode(a), first);
    ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "same bytes", err, true)) << err.GetString();
    EXPECT_NE(inode(a), first);
    const auto durable = inode(a);
    ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "SAME BYTES", err)) << err.GetString();
    EXPECT_NE(inode(a), durable);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(dir.File("a.dat"), back, err));
    EXPECT_EQ(back, "SAME BYTES");

    const fs::path outside = dir.path() / "outside.dat", link = dir.path() / "link.dat";
    std::ofstream(outside, std::ios::binary) << "linked";
    fs::create_symlink(outside, link);
    ASSERT_TRUE(WriteWholeFile(dir.File("link.dat"), "linked", err)) << err.GetString();
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(link));
}

TEST(FixedFields, WholeFileWritesLeaveNoPartialFile)
{
    testsupport::TempFolder dir;
    CString err;
    for (bool durable : {false, true})
    {
        ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "first", err, durable)) << err.GetString();
        ASSERT_TRUE(WriteWholeFile(dir.File("a.dat"), "second", err, durable)) << err.GetString();
        std::string back;
        ASSERT_TRUE(ReadWholeFile(dir.File("a.dat"), back, err));
        EXPECT_EQ(back, "second");
    }
    // The target is a folder: the rename fails, the temporary file goes.
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_FALSE(WriteWholeFile(dir.File("sub"), "x", err));
    EXPECT_NE(err.Find("Error writing"), -1);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2); // a.dat and sub
    EXPECT_FALSE(WriteWholeFile("/nonexistent/dir/a.dat", "x", err));
    EXPECT_TRUE(AppendToFile(dir.File("b.dat"), "1", err));
    EXPECT_TRUE(AppendToFile(dir.File("b.dat"), "2", err));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(dir.File("b.dat"), back, err));
    EXPECT_EQ(back, "12");
}
