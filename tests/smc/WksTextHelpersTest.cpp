#include "smc/view/WksTextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

struct FakeCell
{
    std::string text;
    int flags = 0;
};

// A sheet of given column widths and cells (row-major).
class FakeSheet : public IWksTextSource
{
public:
    FakeSheet(std::vector<int> widths, std::vector<std::vector<FakeCell>> rows)
        : m_widths(std::move(widths)), m_rows(std::move(rows))
    {
    }
    int WksGetColumnCount() override { return static_cast<int>(m_widths.size()); }
    int WksGetColumnWidth(int column) override { return m_widths[static_cast<size_t>(column)]; }
    int WksGetCellDisplayText(int row, int column, char* buffer, int length, BOOL) override
    {
        buffer[0] = 0;
        if (row >= static_cast<int>(m_rows.size()) || column >= static_cast<int>(m_rows[row].size()))
            return 0;
        const FakeCell& cell = m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
        std::strncpy(buffer, cell.text.c_str(), static_cast<size_t>(length - 1));
        buffer[length - 1] = 0;
        return cell.flags;
    }

private:
    std::vector<int> m_widths;
    std::vector<std::vector<FakeCell>> m_rows;
};

std::string Field(void (*format)(const char*, int, char, char*, int), const char* text, int width)
{
    char out[64];
    format(text, width, '|', out, sizeof out);
    return out;
}

TEST(WksTextHelpers, FieldsAlignTheirText)
{
    EXPECT_EQ(Field(FormatTextLeft, "ab", 5), "ab  |");
    EXPECT_EQ(Field(FormatTextRight, "ab", 5), "  ab|");
    EXPECT_EQ(Field(FormatTextCentered, "ab", 6), "  ab  |");
    EXPECT_EQ(Field(FormatTextCentered, "abcd", 4), "abcd|") << "as wide as the field: no leading blanks";
    char out[16];
    FormatTextFill("ab", 5, out, sizeof out);
    EXPECT_STREQ(out, "ababa");
    FormatTextFill("", 5, out, sizeof out);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "xy");
    PadTextWithBlanks(5, out, sizeof out);
    EXPECT_STREQ(out, "xy   ");
    // The buffer bounds every output, which always ends with a zero.
    FormatTextLeft("abcdef", 10, ' ', out, 4);
    EXPECT_STREQ(out, "abc");
    out[0] = 'z';
    FormatTextLeft("abc", 10, ' ', out, 1);
    EXPECT_STREQ(out, "");
    char end[8];
    EXPECT_EQ(CopyStringReturnEnd(end, "abc"), end + 3);
}

TEST(WksTextHelpers, RowsPagesAndTrimmedLengths)
{
    FakeSheet sheet({4, 6, 5},
                    {{{"*x", 0x41}, {"12", 0x03}, {"ab", 0x40}}, {{"  ok  ", 0x40}, {"      ", 0x40}, {"7", 0x20}}});
    char line[64];
    WksFormatRowText(sheet, 0, 0, line, sizeof line, ';', FALSE);
    EXPECT_STREQ(line, "*x     12 ab   ");
    WksFormatRowText(sheet, 0, 2, line, sizeof line, ';', TRUE);
    EXPECT_STREQ(line, "*   ab   ") << "a first cell starting with * shows only *";
    WksFormatRowText(sheet, 1, 2, line, sizeof line, ';', FALSE);
    EXPECT_STREQ(line, "   7;") << "a formula cell ends with the separator";
    WksFormatRowText(sheet, 0, 0, line, 10, ';', FALSE);
    EXPECT_STREQ(line, "*x     12") << "columns that do not fit are left out";

    EXPECT_EQ(WksGetTrimmedCellTextLength(sheet, 1, 0), 2);
    EXPECT_EQ(WksGetTrimmedCellTextLength(sheet, 1, 1), 0);

    FakeSheet three({10, 10, 10}, {});
    int starts[8] = {};
    EXPECT_EQ(WksSplitColumnsIntoPages(three, 100, FALSE, starts, 8), 1);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 3);
    EXPECT_EQ(WksSplitColumnsIntoPages(three, 15, FALSE, starts, 8), 3);
    FakeSheet wide({40, 5}, {});
    EXPECT_EQ(WksSplitColumnsIntoPages(wide, 20, FALSE, starts, 8), 2) << "a column wider than the page has its own";
    EXPECT_EQ(starts[1], 1);
    FakeSheet none({}, {});
    EXPECT_EQ(WksSplitColumnsIntoPages(none, 20, FALSE, starts, 8), 0);
}

TEST(WksTextHelpers, FramedLines)
{
    CTextLineBuffer line(4, 6);
    EXPECT_STREQ(line.Clear(), "    |     |");
    EXPECT_STREQ(line.PutText(0, "abc"), "    |abc  |");
    EXPECT_STREQ(line.PutText(2, "abcdef"), "    |  abc|");
    EXPECT_STREQ(line.PutCentered("ab"), "    |  ab |");
    EXPECT_STREQ(line.MakeRule(), "    -------");
}

} // namespace
