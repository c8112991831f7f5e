/*
 * Checks the HTML report of non-default settings, from the bytes of a small page to page breaks,
 * temporary file names and printing. Rows are put into the catalogue by hand, so the layout is
 * tested without depending on which settings differ from their defaults. The fixture replaces the
 * clock with a fixed text, which makes whole pages comparable, and gives each test an empty
 * folder. The clock and print hooks are static and shared by all catalogues, so they have to be
 * cleared after each test.
 */
#include "model/settings/ModelSettings.h"
#include "model/settings/ModelSettingValues.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Owns a folder that exists as long as the object does. The process id keeps test programs running
// side by side apart, but within one process the path is the same each time, so only one object
// may be alive at once.
class TempFolder
{
public:
    TempFolder()
    {
        m_path = fs::temp_directory_path() / ("quor-settings-report-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left; a missing folder is
        // no error here.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    // Ends in a slash because callers append file names directly.
    CString Dir() const { return CString(m_path.string() + "/"); }

private:
    fs::path m_path;
};

// Binary mode keeps each \r\n as written, which the byte comparison of a page relies on. A file
// that can't be opened gives an empty string.
std::string ReadFile(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts matches that do not overlap, since the search resumes behind each one. The text looked
// for must not be empty: the position would then stop advancing and the loop would not end.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

CString FixedClock()
{
    return CString("03/04/26 14:05");
}

// A catalogue whose rows the test adds directly.
class RowCatalogue : public CModelSettings
{
public:
    // The filter becomes the first word of the title and caption, and it affects the columns: the
    // page for "General" has four header cells, the unfiltered one five.
    RowCatalogue(CModelSettingValues& current, const CModelSettingValues& defaults, const char* filter)
        : CModelSettings(current, defaults, filter)
    {
        SetModelInfo("", "Demo");
    }
    void AddRow(const char* section, const char* tab, const char* name, const char* value, const char* def)
    {
        // Compares nothing itself, so a test decides alone what counts as a non-default row.
        AddNonDefaultRow(section, tab, name, value, def);
    }
};

struct ReportTest : ::testing::Test
{
    void SetUp() override { CModelSettings::SetClockHook(&FixedClock); }
    void TearDown() override
    {
        // A hook left in place would carry over into later tests. TearDown also runs when a failed
        // ASSERT ends a test early.
        CModelSettings::SetClockHook(nullptr);
        CModelSettings::SetPrintHook(nullptr);
    }
    // Catalogues take both records by reference. As fixture members the records outlive a
    // catalogue that is local to a test body.
    std::unique_ptr<CModelSettingValues> current = std::make_unique<CModelSettingValues>();
    std::unique_ptr<CModelSettingValues> defaults = std::make_unique<CModelSettingValues>();
    TempFolder folder;
};

TEST_F(ReportTest, PageOfOneSectionWithOneRow)
{
    RowCatalogue catalogue(*current, *defaults, "General");
    // The value is printed as given, without reformatting, and the empty default turns into &nbsp;
    // in its cell.
    catalogue.AddRow("General", "General", "GALS", "4.000000e+01", "");
    CString path = folder.Dir() + "page.html";
    ASSERT_TRUE(catalogue.WriteHtmlReport(path));

    std::string rules;
    for (const char* r : {"d-left-norm{font-family:Arial;white-space:nowrap;text-valign:center;text-align:left;"
                          "font-weight:normal;font-size:11pt;}",
                          "d-center-norm{font-family:Arial;white-space:nowrap;text-valign:center;text-align:center;"
                          "font-weight:normal;font-size:11pt;}",
                          "d-right-norm{font-family:Arial;white-space:nowrap;text-valign:center;text-align:right;"
                          "font-weight:normal;font-size:11pt;}",
                          "d-left-bold{font-family:Arial;white-space:nowrap;text-valign:center;text-align:left;"
                          "font-weight:bold;font-size:11pt;}",
                          "d-center-bold{font-family:Arial;white-space:nowrap;text-valign:center;text-align:center;"
                          "font-weight:bold;font-size:11pt;}",
                          "d-right-bold{font-family:Arial;white-space:nowrap;text-valign:center;text-align:right;"
                          "font-weight:bold;font-size:11pt;}"})
        rules += std::string(".") + r;
    // The style rules follow one another without line breaks, and the section name appears only in
    // the title and caption, not as a column.
    const std::string expected =
        "<HTML>\r\n<STYLE>\r\n" + rules +
        "body {font-family:Arial; font-size:8pt;}\r\n"
        "@media print { div.pagebreak {page-break-before: always}}\r\n"
        "</STYLE>\r\n"
        "<STYLE TYPE=\"text/css\">P.breakhere {page-break-before: always}</STYLE>\r\n"
        "<H3>General Non-Default Model Settings: Demo</H3><b>Date/Time:&nbsp;</b>03/04/26 14:05<p>"
        "<TABLE\r\n CLASS = 'd-left-norm'\r\n STYLE = 'margin-left:0ex'\r\n BORDER = '1'\r\n CELLPADDING = '2'\r\n>\r\n"
        "<caption \r\nCLASS='d-center-bold'>\r\nGeneral Non-Default Model Settings\r\n</caption>"
        "<TR>\r\n"
        "<TH class=d-center-bold>\r\nTab</TH><TH class=d-center-bold>\r\nVariable</TH>"
        "<TH class=d-center-bold>\r\nValue</TH><TH class=d-center-bold>\r\nDefault</TH></TR>\r\n"
        "<TR>\r\n"
        "<TD class=d-left-norm>\r\nGeneral</TD><TD class=d-left-norm>\r\nGALS</TD>"
        "<TD class=d-right-norm>\r\n4.000000e+01</TD><TD class=d-right-norm>\r\n&nbsp;</TD></TR>\r\n"
        "</TABLE>\r\n</HTML>\r\n";
    EXPECT_EQ(expected, ReadFile(path));
}

TEST_F(ReportTest, EmptyPageHasTitleCaptionAndHeader)
{
    RowCatalogue catalogue(*current, *defaults, "");
    CString path = folder.Dir() + "empty.html";
    ASSERT_TRUE(catalogue.WriteHtmlReport(path));
    std::string page = ReadFile(path);
    // With an empty filter the space that would follow its name remains, so the title starts with
    // a blank.
    EXPECT_NE(std::string::npos, page.find("<H3> Non-Default Model Settings: Demo</H3><b>Date/Time:"));
    EXPECT_NE(std::string::npos, page.find("\r\n Non-Default Model Settings\r\n</caption>"));
    EXPECT_EQ(5u, Count(page, "<TH "));
    EXPECT_EQ(1u, Count(page, "<TR>"));
    // Missing folders are not created; the report fails and returns false.
    EXPECT_FALSE(catalogue.WriteHtmlReport(folder.Dir() + "no/such/folder/x.html"));
}

TEST_F(ReportTest, PagingAfter996RowsThen998)
{
    // The totals sit at the page limits: 996 rows just fill the first page, 997 push one row onto
    // a second, and 1995 = 996 + 998 + 1 push one onto a third.
    for (int total : {996, 997, 1995})
    {
        RowCatalogue catalogue(*current, *defaults, "");
        for (int i = 0; i < total; ++i)
            catalogue.AddRow("General", "General", "V", "1", "0");
        CString path = folder.Dir() + "paged.html";
        ASSERT_TRUE(catalogue.WriteHtmlReport(path));
        std::string page = ReadFile(path);
        const std::string br = "<P CLASS=\"breakhere\">";
        size_t breaks = Count(page, br);
        size_t firstBreak = page.find(br);
        // Without a break firstBreak is npos, and substr then returns the whole page.
        std::string first = page.substr(0, firstBreak);
        if (total == 996)
        {
            EXPECT_EQ(0u, breaks);
            continue;
        }
        EXPECT_EQ(997u, Count(first, "<TR>")); // header and 996 rows
        // The title with its date is written once; later pages repeat only the header row, which
        // is why each row count below is one higher than its data rows.
        EXPECT_EQ(1u, Count(page, "Date/Time"));
        if (total == 997)
        {
            EXPECT_EQ(1u, breaks);
            EXPECT_EQ(2u, Count(page.substr(firstBreak), "<TR>"));
        }
        else
        {
            // The position of the second break is used right after this, so it must exist.
            ASSERT_EQ(2u, breaks);
            size_t second = page.find(br, firstBreak + 1);
            EXPECT_EQ(999u, Count(page.substr(firstBreak, second - firstBreak), "<TR>"));
            EXPECT_EQ(2u, Count(page.substr(second), "<TR>"));
        }
    }
}

TEST_F(ReportTest, TempNamesAndPrintingCleansEarlierPages)
{
    CString made = CModelSettings::MakeTempReportPath(folder.Dir(), "~T");
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(0, made.Find(folder.Dir()));
    // The ending is five characters long, so its first occurrence must be at the very end of the
    // path.
    EXPECT_EQ(made.GetLength() - 5, made.Find(".html"));
    // Only a name is handed out: neither the file itself nor a placeholder may remain in the
    // folder.
    EXPECT_FALSE(fs::exists(made.str()));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        ADD_FAILURE() << "left behind: " << entry.path();

    // One file for each side of the cleaning rule: "~Told.html" has the prefix and ending of a
    // report page and must go, "~Tkeep.txt" shares only the prefix and must stay. Both streams
    // close at the end of their statement, before printing starts.
    std::ofstream(folder.path() / "~Told.html") << "old";
    std::ofstream(folder.path() / "~Tkeep.txt") << "keep";

    // Static so that the hook can write to it without capturing anything.
    static CString s_printed;
    CModelSettings::SetPrintHook(
        [](const CString& path, CString*) -> BOOL
        {
            s_printed = path;
            return TRUE;
        });
    RowCatalogue catalogue(*current, *defaults, "");
    // Replaces the empty folder set by the constructor, so that the page and the cleaning both end
    // up in the test's folder.
    catalogue.SetModelInfo(folder.Dir(), "Demo");
    EXPECT_TRUE(catalogue.PrintReport());
    ASSERT_FALSE(s_printed.IsEmpty());
    // The page is still there after printing; it is removed by the next print, as the last check
    // shows.
    EXPECT_TRUE(fs::exists(s_printed.str()));
    EXPECT_FALSE(fs::exists(folder.path() / "~Told.html"));
    EXPECT_TRUE(fs::exists(folder.path() / "~Tkeep.txt"));

    // Without a way to print: a message naming the file, and FALSE.
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CModelSettings::SetPrintHook(nullptr);
    // This name fits the cleaning pattern too, so its existence afterwards shows that cleaning
    // spares the page of the current call.
    CString path = folder.Dir() + "~Tmine.html";
    EXPECT_FALSE(catalogue.PrintReport(path));
    // Restored before the ASSERT below, which returns on failure and would otherwise leave the
    // global pointer on a destroyed local.
    SetMessagePresenter(previous);
    ASSERT_EQ(1u, presenter.GetMessages().size());
    EXPECT_EQ(CString("Unable to print file ") + path + "\n", presenter.GetMessages()[0].text);
    EXPECT_TRUE(fs::exists(path.str()));
    EXPECT_FALSE(fs::exists(s_printed.str())); // the earlier page went
}
} // namespace
