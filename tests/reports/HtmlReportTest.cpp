// The HTML report writer: output paths, the page budget, tables written from
// row sources, contents anchors and the table of contents with its companion
// files, and the COM error message.
#include "reports/ComError.h"
#include "reports/HtmlReport.h"
#include "reports/ReportText.h"

#include "appcore/QUOR32App.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/ModelFolderFiles.h"
#include "util/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

// The model folder "Model" inside the test's home folder.
struct ModelFolder
{
    // Creates the folder, and its parents if need be, at once, so a report can open a file in it
    // without further steps. An existing folder is no error.
    ModelFolder(const testsupport::TempFolder& home, const char* name) : p(home.path() / name)
    {
        std::filesystem::create_directories(p);
    }
    // The path of a file in the folder as a string, the form ReadAll takes.
    std::string operator/(const std::string& name) const { return (p / name).string(); }
    std::string str() const { return p.string(); }
    std::filesystem::path p;
};

// Reads the file's bytes as they stand: binary mode keeps "\r\n" visible to the tests on any
// platform. A file that can't be opened gives an empty string, so a check that a text is absent
// also passes when the file is missing; pair it with one that looks for something present.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts matches that don't overlap, as the search goes on behind each match. The text looked for
// must not be empty: the step would then be zero and the loop would not end.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// A source of fixed rows: each row is a kind and its cells; the heading and
// classes are filled on the first fetch.
struct Row
{
    // One of the REPORT_ROW_ codes, returned by FetchRow as it is; a test may also use a number
    // outside them, such as 9, to see how an unknown kind is written.
    int kind;
    std::vector<CReportValue> cells;
    // One character per cell, from the first column on, shown in red beside the cell's value; 0
    // leaves a cell without one. It may be shorter than the cells or empty.
    std::vector<char> marks;
};

class ListSource : public CQuorAdoDataSrc
{
public:
    ListSource(std::vector<CString> heading, std::vector<CString> classes, std::vector<Row> rows)
        : m_heading(std::move(heading)), m_classes(std::move(classes)), m_rows(std::move(rows))
    {
    }
    // Hands out the next row and returns its kind, or REPORT_ROW_END when the rows are used up. A
    // source therefore serves a single table: there is no way back to the first row.
    int FetchRow(const CString&, CReportRowValues& values, CReportRowMarks& marks, CStringArray& texts,
                 CStringArray& classes) override
    {
        // Filled before the check for the end, so that a source without rows still gives its
        // headings and classes. Texts already present mean an earlier call has done this; adding
        // them again would double the columns.
        if (texts.GetSize() == 0)
        {
            for (const CString& h : m_heading)
                texts.Add(h);
            for (const CString& c : m_classes)
                classes.Add(c);
        }
        if (m_next >= m_rows.size())
            return REPORT_ROW_END;
        const Row& row = m_rows[m_next++];
        // Sets just the cells the row has. Further columns keep what the caller's array held,
        // which ATablesCellsStartEmpty builds on; a short row inside a table must be filled up by
        // the test if its last cells are to be empty.
        for (size_t i = 0; i < row.cells.size(); ++i)
            values[i] = row.cells[i];
        for (size_t i = 0; i < row.marks.size(); ++i)
            marks[i] = row.marks[i];
        return row.kind;
    }

private:
    std::vector<CString> m_heading;
    std::vector<CString> m_classes;
    std::vector<Row> m_rows;
    size_t m_next = 0;
};

// A report whose body is a test's function.
class TestReport : public CHtmlReport
{
public:
    TestReport() : CHtmlReport(1762) {}
    // Called back by the base class while it writes the document. Without a function set, the
    // document simply has no body text.
    void WriteBody() override
    {
        if (body)
            body(*this);
    }
    // Gives the test bodies, which are functions outside the class, a way to write text through
    // the base's Write.
    void Put(const CString& text) { Write(text); }
    std::function<void(TestReport&)> body;
};

// The fixture of the tests that write files. GoogleTest makes a new object for each test, so each
// has its own home folder with a model folder in it, and a report named "Rep" ends up as folder /
// "Rep.htm".
class HtmlReport : public ::testing::Test
{
protected:
    // Relative output paths are placed in the current model folder, so it has to be set before a
    // test opens a report. The folder exists by now, as the members are built before SetUp runs.
    void SetUp() override { theApp.SetCurrentModelFolder(home.str().c_str(), "Model"); }

    // Writes a document with the body into "Rep.htm" and returns the file.
    std::string WriteReport(const std::function<void(TestReport&)>& body, bool toc = false)
    {
        // Made anew in each call, but under the same file name: a second call in a test writes
        // over the first one's files. The returned string is a copy and stays valid. What a test
        // needs from the report itself, such as its lines left, must be taken inside the body, as
        // the report is gone afterwards.
        TestReport report;
        report.body = body;
        report.SetOutputPath("Rep");
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and can't be used
        // in a function that returns a string.
        EXPECT_TRUE(report.OpenOutput());
        report.WriteDocument(toc);
        // The report still exists here, so WriteDocument itself, and not the destructor, must have
        // brought the whole document into the file.
        return ReadAll(folder / "Rep.htm");
    }

    // The order of the three matters: the folder is built from home's path and so must follow it,
    // and the guard comes first so that it exists before SetUp changes theApp and is destroyed
    // last.
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"htmlreport"};
    ModelFolder folder{home, "Model"};
};

// The report is written in the user's locale's charset, its meta tag naming
// it: the program's windows-1252 text is converted, with the contents and the
// menu file too.
TEST_F(HtmlReport, TextIsWrittenInTheLocalesCharset)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may make the pointer from getenv invalid. Afterwards the pointer
    // serves just to tell whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // The literal is cut before the C because a hex escape takes in all the hex digits
            // that follow, so "\xB0C" would be read as one escape. In windows-1252 the bytes E9,
            // B0 and 80 are e acute, the degree sign and the euro sign, in UTF-8 C3 A9, C2 B0 and
            // E2 82 AC.
            r.Put("<a name=doc_toc></a>\n<p>Caf\xE9 5\xB0"
                  "C \x80</p>\n");
            auto entry = std::make_unique<CTocEntry>();
            entry->m_strAnchor = "p1";
            entry->m_strDisplay = "Tank \xE0 gauge";
            r.AddTocEntry(std::move(entry));
        },
        true);
    // Put back before the checks, for the tests that run later in the same process. A variable
    // that was not set is removed again and not set to an empty text, which is a different state.
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_NE(html.find("charset=UTF-8\">"), std::string::npos);
    EXPECT_EQ(html.find("windows-1252"), std::string::npos);
    EXPECT_NE(html.find("<p>Caf\xC3\xA9 5\xC2\xB0"
                        "C \xE2\x82\xAC</p>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("Tank \xC3\xA0 gauge"), std::string::npos); // the contents
    const std::string menu = ReadAll(folder / "Rep_menu.htm");
    EXPECT_NE(menu.find("charset=UTF-8\">"), std::string::npos);
    EXPECT_NE(menu.find("Tank \xC3\xA0 gauge"), std::string::npos);
}

TEST_F(HtmlReport, OutputPathIsPlacedInTheModelFolderAndKeepsItsExtension)
{
    TestReport bare;
    bare.SetOutputPath("Listing");
    // The extension passed in is added to a name without one, and the folder is put in front:
    // "Listing" becomes "Listing.htm" in the model folder. The name with ".html" below keeps its
    // own.
    ASSERT_TRUE(bare.PrepareOutputPath(".htm"));
    EXPECT_EQ(bare.GetOutputPath(), GetCurrentModelDirectory() + "/Listing.htm");

    TestReport withExtension;
    withExtension.SetOutputPath("Listing.html");
    ASSERT_TRUE(withExtension.PrepareOutputPath(".htm"));
    EXPECT_EQ(withExtension.GetOutputPath(), GetCurrentModelDirectory() + "/Listing.html");

    TestReport empty;
    // No output path was set, so there is nothing to complete and both calls report failure, with
    // OpenOutput going the same way as PrepareOutputPath.
    EXPECT_FALSE(empty.PrepareOutputPath(".htm"));
    EXPECT_FALSE(empty.OpenOutput());
}

TEST_F(HtmlReport, FiftyThirdLineOfAPageRunsOutOfBudget)
{
    TestReport report;
    EXPECT_EQ(report.GetLinesPerPage(), 52); // no model: the setting's default
    report.StartPageBudget();
    for (int i = 0; i < 52; ++i)
        report.UseLines(1);
    // Zero left still means that the last line fitted. The page has run out when the number is
    // below zero, which the next line used brings about.
    EXPECT_EQ(report.GetLinesLeft(), 0);
    report.UseLines(1);
    EXPECT_LT(report.GetLinesLeft(), 0);
    // Reserved lines come off the next page's budget once.
    report.AddLines(10);
    report.StartPageBudget();
    EXPECT_EQ(report.GetLinesLeft(), 42);
    report.StartPageBudget();
    EXPECT_EQ(report.GetLinesLeft(), 52);
}

TEST_F(HtmlReport, TableOnANewPageTakesItsHeadingLines)
{
    // Taken inside the body, after the table, because the report no longer exists once WriteReport
    // has returned.
    int left = 0;
    const std::string html = WriteReport(
        [&](TestReport& r)
        {
            ListSource source({"Column heading", "B"}, {"l", "r"}, {{REPORT_ROW_DATA, {CString("x"), 1.5}, {}}});
            // The three numbers are column spans: the lead cell, the centred group and the
            // trailing columns of the heading. The flags say, in this order, whether to begin a
            // new page, whether to start the table and whether to end it. The tests below vary
            // these to write headings with groups or one table from several sources.
            r.WriteSourceTable("Title", source, nullptr, 1, 0, 0, true, true, true);
            left = r.GetLinesLeft();
        });
    // 52 less the row, the page heading (0 in the base), the title, the table start and the heading row.
    EXPECT_EQ(left, 52 - 1 - 0 - 1 - 1 - 1);
    EXPECT_NE(html.find("<a name=page_1  ></a>\r\n<hr>"), std::string::npos);
    EXPECT_NE(
        html.find("<p class=ml>Title\r\n<table align=center border=1 cellpadding=1 cellspacing=0 width=\"100%\">"),
        std::string::npos);
    EXPECT_NE(html.find("<tr><td class=lh>Column heading</td><td class=rh>B</td></tr>"), std::string::npos);
    // The column's class letter gets a second one for the kind of row: "l" becomes lh in the
    // heading and lg in a data row. A right-aligned data cell is written without a class. 1.5
    // shows three decimals, as the test sets none.
    EXPECT_NE(html.find("<tr><td class=lg>x</td><td>1.500</td></tr>"), std::string::npos);
    EXPECT_EQ(Count(html, "</table>"), 1u);
}

TEST_F(HtmlReport, RowKindsValuesAndMarksAreStyledByTheirRule)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // One row for each rule: a skipped row leaves no trace, a message spans both columns
            // without its leading blanks, figures of 1e20 and -1e20 show as infinities, marks
            // stand beside their values, and blank text and an empty value both become a
            // non-breaking space.
            ListSource source({"<html>", "Right"}, {"l", "r"},
                              {{REPORT_ROW_SKIP, {CString("dropped")}, {}},
                               {REPORT_ROW_MESSAGE, {CString("  across")}, {}},
                               {REPORT_ROW_DATA, {1e20, -1e20}, {}},
                               {REPORT_ROW_BOLD, {0.0, 7}, {'<', '>'}},
                               {REPORT_ROW_HEADING_STYLE, {CString("   "), CReportValue()}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 1, 0, 0, false, true, true);
        });
    EXPECT_EQ(html.find("dropped"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=ln colspan=2>across</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=lg>+inf</td><td>-inf</td></tr>"), std::string::npos);
    // A zero has no decimals; a left mark is escaped, a right one written as it is.
    EXPECT_NE(
        html.find("<tr><td class=ls><font color=red>&lt;</font>0</td><td class=rs>7<font color=red>></font></td></tr>"),
        std::string::npos);
    EXPECT_NE(html.find("<tr><td class=lh>&nbsp;</td><td class=rh>&nbsp;</td></tr>"), std::string::npos);
    // "<html>" alone is 6 characters: an ordinary heading row.
    EXPECT_NE(html.find("<tr><td class=lh><html></td>"), std::string::npos);
}

// The kinds the rule above leaves out, and rows made one after another in the
// same text: each row whole, nothing of a longer row before it left behind.
TEST_F(HtmlReport, EveryRowKindOpensItsCellsAndEachRowStandsAlone)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // The marks show their side: in the left column the star precedes the text, in the
            // right one it follows the figure, and the 0 between them writes none. The kind 9 is
            // not one of the named kinds and falls back to the bare class letters l, c and r.
            ListSource source({"Name", "Centre", "Right"}, {"l", "c", "r"},
                              {{REPORT_ROW_DATA, {CString("a much longer first row's text"), -42, 2.5}, {'*', 0, '*'}},
                               {REPORT_ROW_BOLD_ALL, {CString(" b"), 3, -1234567.25}, {}},
                               {REPORT_ROW_BOLD_MESSAGE, {CString("note")}, {}},
                               {9, {CString("c"), CReportValue(), 0.0}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 1, 0, 0, false, true, true);
        });
    EXPECT_NE(html.find("<tr><td class=lg><font color=red>*</font>a much longer first row's text</td>"
                        "<td class=cg>-42</td><td>2.500<font color=red>*</font></td></tr>\r\n"
                        "<tr><td class=lg>b</td><td class=cg>3</td><td class=rg>-1,234,567.250</td></tr>\r\n"
                        "<tr><td class=ls colspan=3>note</td></tr>\r\n"
                        "<tr><td class=l>c</td><td class=c>&nbsp;</td><td class=r>0</td></tr>\r\n"),
              std::string::npos)
        << html;
    // The longest text comes first, so anything left over from it in a later, shorter row would be
    // counted here a second time.
    EXPECT_EQ(Count(html, "first row's text"), 1u);
}

// A heading's lead cell spans its columns, a centred group spans its own, and
// the columns after the group follow (none when there are no trailing ones).
TEST_F(HtmlReport, HeadingSpansTheLeadAndTheGroup)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // Spans 2, 2 and 1 cover the five columns. The lead cell takes the heading of column
            // 0, the group that of column 2, where it begins, and the last cell that of column 4;
            // "x" and "y" are covered by the spans and not written. Headings go out as given, so
            // the <br> works as markup.
            ListSource trailing({"  Lead", "x", "Group<br>two", "y", "Tail"}, {"l", "r", "r", "r", "r"},
                                {{REPORT_ROW_DATA, {1, 2, 3, 4, 5}, {}}});
            r.WriteSourceTable(nullptr, trailing, nullptr, 2, 2, 1, false, true, true);
            // Spans 1, 2 and 0: the group begins at column 1 and takes its heading from there, not
            // from "Both" in column 2, and no cell follows it.
            ListSource grouped({"Lead", "", "Both"}, {"l", "r", "r"}, {{REPORT_ROW_DATA, {1, 2, 3}, {}}});
            r.WriteSourceTable(nullptr, grouped, nullptr, 1, 2, 0, false, true, true);
        });
    EXPECT_NE(html.find("<tr><td class=lh colspan=2>Lead</td><td class=ch colspan=2>Group<br>two</td>"
                        "<td class=rh>Tail</td></tr>\r\n"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td class=lh>Lead</td><td class=ch colspan=2>&nbsp;</td></tr>\r\n"), std::string::npos)
        << html;
}

// A source that writes its cells itself: each row's cells, texts as they are
// stored (the writer escapes them).
class PlannedSource : public CHtmlRowSource
{
public:
    // Keeps a reference to the plan, so the CHtmlTablePlans it came from must outlive the source.
    // The rows are the source's own.
    PlannedSource(CHtmlTablePlan& plan, std::vector<std::vector<CReportValue>> rows)
        : m_plan(plan), m_rows(std::move(rows))
    {
    }
    CHtmlTablePlan& Plan() override { return m_plan; }
    // Moves on to the next row and must have returned true before WriteCells is called, which
    // reads the row through the pointer set here. The pointer stays good because the rows are not
    // changed after construction.
    bool NextRow() override
    {
        if (m_next >= m_rows.size())
            return false;
        m_row = &m_rows[m_next++];
        return true;
    }
    void WriteCells(CHtmlRowWriter& row) override
    {
        // Cells go out from left to right, each by the writer's call for its type, and a value of
        // no such type as an empty cell. A row with fewer cells than columns just stops; the rest
        // of the row is then not this function's work.
        for (const CReportValue& value : *m_row)
        {
            if (const int* n = std::get_if<int>(&value))
                row.Integer(*n);
            else if (const double* d = std::get_if<double>(&value))
                row.Number(*d);
            else if (const CString* text = std::get_if<CString>(&value))
                row.Text(std::string_view(text->GetString(), static_cast<size_t>(text->GetLength())));
            else
                row.Empty();
        }
    }

private:
    CHtmlTablePlan& m_plan;
    std::vector<std::vector<CReportValue>> m_rows;
    const std::vector<CReportValue>* m_row = nullptr;
    size_t m_next = 0;
};

// A table whose source writes its cells in place is the same document, byte
// for byte, as the same rows handed as values (texts escaped by the source):
// blanks, markup, characters beyond ASCII, figures, the infinities, short rows,
// headings repeated on new pages, and separators beyond ASCII.
TEST_F(HtmlReport, CellsWrittenInPlaceAreTheBytesOfTheSameRowsAsValues)
{
    const std::vector<CString> headings = {"Name <1>", "Amount", "Note"};
    // The awkward cases: leading and trailing blanks, markup and quotes, bytes beyond ASCII, a
    // figure that rounds to zero at three decimals from below, both infinities, a whole number in
    // a text column, and a row that stops after its first cell.
    std::vector<std::vector<CReportValue>> rows = {
        {CString("  lead"), 1234567.891, CString("a<b & \"c\" 'd'")},
        {CString("caf\xe9 \x80"), -0.0004, CString("   ")},
        {CString("x  \t"), 1e20, CString("")},
        {CReportValue(), -1e20, 42},
        {CString("short")},
    };
    // With the five above these make 65 rows, more than the 52 lines of a page, so the heading is
    // written again on a new page. The figures run from 0 to 59,088.5 and so come with and without
    // a thousands separator.
    for (int i = 0; i < 60; ++i)
        rows.push_back({CString("row"), i * 1001.5, i});
    // The first of each pair is the decimal separator, the second the one between thousands; A0 is
    // the non-breaking space of windows-1252.
    for (const std::pair<char, char>& separators : {std::pair<char, char>{'.', ','}, {',', '\xa0'}})
    {
        SetNumberGroupingSeparators(separators.first, separators.second);
        std::vector<Row> valueRows;
        for (const std::vector<CReportValue>& cells : rows)
        {
            Row row{REPORT_ROW_DATA, {}, {}};
            for (const CReportValue& cell : cells)
                if (const CString* text = std::get_if<CString>(&cell))
                {
                    std::string escaped;
                    // In the way by values a text is written as it is handed over, so the test
                    // trims and escapes it here; the other way does this in the row writer.
                    // Without this step the two documents would differ at the first "<".
                    AppendReportCellHtml(std::string_view(text->GetString(), text->GetLength()), escaped);
                    row.cells.emplace_back(CString(escaped));
                }
                else
                    row.cells.push_back(cell);
            // A row source sets every cell of its columns.
            row.cells.resize(headings.size());
            valueRows.push_back(std::move(row));
        }
        // The headings likewise: ListSource passes them on as they are, while a plan escapes its
        // own, as "Name &lt;1&gt;" shows below.
        std::vector<CString> escapedHeadings;
        for (const CString& h : headings)
            escapedHeadings.push_back(EscapeReportHtml(h));
        const std::string asValues = WriteReport(
            [&](TestReport& r)
            {
                ListSource source(escapedHeadings, {"l", "r", "l"}, valueRows);
                r.WriteSourceTable("Title", source, "Title", 1, 0, 0, false, true, true);
            });
        // Must live through the call of WriteReport below, as the source inside it refers to a
        // plan these plans own.
        CHtmlTablePlans plans;
        const std::string inPlace = WriteReport(
            [&](TestReport& r)
            {
                PlannedSource source(plans.PlanOf(&plans, headings, "lrl"), rows);
                r.WriteSourceTable("Title", source, "Title", 1, 0, 0, false, true, true);
            });
        // Reset before the checks, so the separators of this round don't reach the tests that
        // follow.
        ResetNumberGroupingSeparators();
        // Proves that the rows went over a page end. Were there just one heading, the comparison
        // below would say nothing about repeated headings.
        EXPECT_GT(Count(inPlace, "<td class=lh>Name &lt;1&gt;</td>"), 1u);
        EXPECT_NE(inPlace.find("<td class=lg>caf&#233; &#8364;</td>"), std::string::npos) << inPlace;
        EXPECT_EQ(inPlace, asValues) << separators.second;
    }
}

// A source whose rows another document wrote may be kept: it counts the
// rows it writes itself.
class KeptSource : public PlannedSource
{
public:
    KeptSource(CHtmlTablePlan& plan, std::vector<std::vector<CReportValue>> rows, CHtmlKeptRows* kept)
        : PlannedSource(plan, std::move(rows)), m_kept(kept)
    {
    }
    // Null means that nothing is taken from or kept for another document; the reference documents
    // of the test below are written in this way.
    CHtmlKeptRows* KeptRows() override { return m_kept; }
    void WriteCells(CHtmlRowWriter& row) override
    {
        // Counted per call, so 0 after a table with rows means that they came from the kept ones
        // and the source was not asked for its cells.
        ++written;
        PlannedSource::WriteCells(row);
    }
    int written = 0;

private:
    CHtmlKeptRows* m_kept;
};

// The rows one document wrote of a table are taken as they were by the next
// document that writes the same rows by the same plan, decimals and
// separators, and that document is the bytes it would be with its rows
// written anew: rows over several pages, a row stopped short, separators of
// ASCII and one beyond it (rows not plain). Another plan, other decimals or
// other separators write the rows anew, and keep those.
TEST_F(HtmlReport, KeptRowsAreTheBytesTheRowsWriteAndFollowTheirPlanDecimalsAndSeparators)
{
    // With the 70 added below there are 72 rows, enough for more than one page.
    std::vector<std::vector<CReportValue>> rows = {{CString("first"), 1234.5}, {CString("short")}};
    for (int i = 0; i < 70; ++i)
        rows.push_back({CString("row"), i * 1000.25});
    CHtmlTablePlans plans;
    CHtmlTablePlan& plan = plans.PlanOf(&plans, {"Name", "Figure"}, "lr");
    // Differs from the first plan in a single heading, which is enough for the rows kept by one
    // not to serve the other.
    CHtmlTablePlan& other = plans.PlanOf(&plans, {"Name", "Amount"}, "lr");
    int written = 0;
    // Writes one document and leaves in "written" the number of rows its source wrote itself. The
    // next call replaces that number, so it has to be checked right after each document.
    const auto write = [&](CHtmlTablePlan& p, CHtmlKeptRows* kept, unsigned decimals)
    {
        return WriteReport(
            [&](TestReport& r)
            {
                r.SetAllDecimals(decimals);
                KeptSource source(p, rows, kept);
                r.WriteSourceTable("Title", source, "Title", 1, 0, 0, false, true, true);
                written = source.written;
            });
    };
    const int all = static_cast<int>(rows.size());
    // Outlives the rounds of the loop on purpose of the check: a round begins with the rows that
    // the last one kept under other separators.
    CHtmlKeptRows kept;
    // From the second pair to the third the decimal separator stays and the one between thousands
    // changes, so that one alone must be enough to have the rows written anew.
    for (const std::pair<char, char>& separators : {std::pair<char, char>{'.', ','}, {',', '.'}, {',', '\xa0'}})
    {
        SetNumberGroupingSeparators(separators.first, separators.second);
        // The three documents without kept rows are what the others are compared with. They are
        // made anew in each round because the separators show in their figures.
        const std::string fresh = write(plan, nullptr, 3);
        const std::string freshOther = write(other, nullptr, 3);
        const std::string freshOne = write(plan, nullptr, 1);
        EXPECT_GT(Count(fresh, "<td class=lh>Name</td>"), 1u) << "the rows run over pages";
        EXPECT_NE(freshOne, fresh) << "the decimals show";
        // From the second round on, the kept rows fit this document in plan and decimals and
        // differ in the separators alone. Taking them would show as 0 written and as wrong bytes.
        EXPECT_EQ(write(plan, &kept, 3), fresh);
        EXPECT_EQ(written, all) << "the separators show";
        EXPECT_EQ(write(plan, &kept, 3), fresh);
        EXPECT_EQ(written, 0) << "every row taken as kept";
        // Other headings at the same decimals: all 72 rows are written, and they take the place of
        // those kept before.
        EXPECT_EQ(write(other, &kept, 3), freshOther);
        EXPECT_EQ(written, all);
        EXPECT_EQ(write(plan, &kept, 1), freshOne);
        EXPECT_EQ(written, all);
        EXPECT_EQ(write(plan, &kept, 1), freshOne);
        EXPECT_EQ(written, 0);
        // Kept as the next separators' first document would take them.
        EXPECT_EQ(write(plan, &kept, 3), fresh);
        EXPECT_EQ(written, all);
    }
    ResetNumberGroupingSeparators();
}

// A plan's parts are made at its first table and kept for the next; its
// heading row is made again for other spans.
TEST_F(HtmlReport, ATablePlanIsMadeOnceAndItsHeadingPerSpans)
{
    CHtmlTablePlans plans;
    CHtmlTablePlan& plan = plans.PlanOf(&plans, {"A", "B"}, "lr");
    // The same key, headings and classes give the same object and not an equal copy, so the
    // addresses are compared.
    EXPECT_EQ(&plans.PlanOf(&plans, {"A", "B"}, "lr"), &plan);
    const std::string html = WriteReport(
        [&](TestReport& r)
        {
            PlannedSource first(plan, {{CString("one"), 1.0}});
            r.WriteSourceTable(nullptr, first, nullptr, 1, 0, 0, false, true, true);
            PlannedSource second(plan, {{CString("two"), 2.0}});
            r.WriteSourceTable(nullptr, second, nullptr, 1, 0, 0, false, true, true);
            PlannedSource spanned(plan, {{CString("three"), 3.0}});
            // A lead span of 2 covers both columns, so the heading row has a single cell with "A"
            // and "B" is not written. The data rows keep their two cells.
            r.WriteSourceTable(nullptr, spanned, nullptr, 2, 0, 0, false, true, true);
        });
    // Three tables and two shapes of heading, yet the plan was made once: another span renews the
    // heading row alone.
    EXPECT_EQ(plan.TimesMade(), 1);
    EXPECT_EQ(Count(html, "<tr><td class=lh>A</td><td class=rh>B</td></tr>"), 2u) << html;
    EXPECT_EQ(Count(html, "<tr><td class=lh colspan=2>A</td></tr>"), 1u) << html;
    EXPECT_NE(html.find("<tr><td class=lg>two</td><td>2.000</td></tr>"), std::string::npos) << html;
}

// The plans of one key follow its columns: headings or classes that change
// (a section's periods from case to case) get a plan of their own.
TEST_F(HtmlReport, ATablePlanFollowsItsColumns)
{
    CHtmlTablePlans plans;
    // A plan is found by an address, here that of a local variable whose value plays no part,
    // together with its headings and classes.
    const int key = 0;
    CHtmlTablePlan& first = plans.PlanOf(&key, {"Item", "Period 1"}, "lr");
    CHtmlTablePlan& renamed = plans.PlanOf(&key, {"Item", "Period <2>"}, "lr");
    CHtmlTablePlan& reclassed = plans.PlanOf(&key, {"Item", "Period 1"}, "ll");
    EXPECT_NE(&renamed, &first);
    EXPECT_NE(&reclassed, &first);
    // The first plan must still be at its address after two more were added under the same key, as
    // the sources hold references to their plans.
    EXPECT_EQ(&plans.PlanOf(&key, {"Item", "Period 1"}, "lr"), &first);
    // The plan holds its headings already escaped, ready to be written, and its classes as one
    // letter per column: "ll" gives "l" for column 1.
    EXPECT_EQ(renamed.Texts()[1], CString("Period &lt;2&gt;"));
    EXPECT_EQ(reclassed.Classes()[1], CString("l"));
    const std::string html = WriteReport(
        [&](TestReport& r)
        {
            PlannedSource one(first, {{CString("a"), 1.0}});
            r.WriteSourceTable(nullptr, one, nullptr, 1, 0, 0, false, true, true);
            PlannedSource two(renamed, {{CString("a"), 2.0}});
            r.WriteSourceTable(nullptr, two, nullptr, 1, 0, 0, false, true, true);
        });
    EXPECT_NE(html.find("<td class=rh>Period 1</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td class=rh>Period &lt;2&gt;</td>"), std::string::npos) << html;
}

// Each table starts with every cell empty: a cell the last table's rows held
// is not shown in a table whose rows leave it out.
TEST_F(HtmlReport, ATablesCellsStartEmpty)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            ListSource first({"A", "B"}, {"l", "l"}, {{REPORT_ROW_DATA, {CString("one"), CString("stale")}, {}}});
            r.WriteSourceTable(nullptr, first, nullptr, 1, 0, 0, false, true, true);
            // The row has one cell for two columns. ListSource leaves the second untouched, so
            // whatever the report's cells held at the start of this table is what would show.
            ListSource second({"A", "B"}, {"l", "l"}, {{REPORT_ROW_DATA, {CString("two")}, {}}});
            r.WriteSourceTable(nullptr, second, nullptr, 1, 0, 0, false, true, true);
        });
    EXPECT_EQ(Count(html, "stale"), 1u);
    EXPECT_NE(html.find("<tr><td class=lg>two</td><td class=lg>&nbsp;</td></tr>"), std::string::npos) << html;
}

// A byte outside ASCII is converted wherever it stands in a text written (the
// texts are looked at eight bytes at a time, the last few one by one).
TEST_F(HtmlReport, AByteOutsideAsciiIsConvertedWhereverItStands)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // The byte stands at the places 0 to 18, so it meets each position in two blocks of
            // eight and goes on into a third. With the bar and the line feed behind it the texts
            // are 3 to 21 bytes long, which also varies how many are left for the end.
            for (size_t at = 0; at < 19; ++at)
                r.Put(CString((std::string(at, 'x') + "\xE9|\n").c_str()));
        });
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // The line feed in front ties the match to the start of a line. Without it the text for 2
    // would also be found inside the line with 3 or more, and a byte lost at 2 would go unnoticed.
    for (size_t at = 0; at < 19; ++at)
        EXPECT_NE(html.find("\n" + std::string(at, 'x') + "\xC3\xA9|\r\n"), std::string::npos) << "at " << at;
    EXPECT_EQ(html.find('\xE9'), std::string::npos);
}

// A data row's cells are written as any other text: a cell's byte beyond
// ASCII and the user's separator beyond ASCII in the locale's charset, a
// cell's line feed as carriage return and line feed; the rows around them as
// they stand.
TEST_F(HtmlReport, ADataRowsTextsAndSeparatorsAreWrittenAsAnyText)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    // Set here so that the figures checked below don't depend on the separators in force before.
    // The second document then uses a separator that itself has to be converted.
    SetNumberGroupingSeparators('.', ',');
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            // A row of plain ASCII comes before the others, so that it can be seen to pass
            // unchanged next to rows that need conversion. The byte beyond ASCII stands once near
            // the start and once far into a text.
            ListSource source({"Name", "Figure"}, {"l", "r"},
                              {{REPORT_ROW_DATA, {CString("plain"), 12.5}, {}},
                               {REPORT_ROW_DATA, {CString("Caf\xE9"), 1.5}, {}},
                               {REPORT_ROW_DATA, {CString("a longer name, Caf\xE9 at its end"), 3.0}, {}},
                               {REPORT_ROW_DATA, {CString("a first line\nand a second"), 2.0}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 1, 0, 0, false, true, true);
        });
    SetNumberGroupingSeparators(',', '\xA0');
    const std::string grouped = WriteReport(
        [](TestReport& r)
        {
            ListSource source({"Figure"}, {"r"}, {{REPORT_ROW_DATA, {1234567.5}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 1, 0, 0, false, true, true);
        });
    ResetNumberGroupingSeparators();
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_NE(html.find("<tr><td class=lg>plain</td><td>12.500</td></tr>\r\n"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td class=lg>Caf\xC3\xA9</td><td>1.500</td></tr>\r\n"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td class=lg>a longer name, Caf\xC3\xA9 at its end</td><td>3.000</td></tr>\r\n"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td class=lg>a first line\r\nand a second</td><td>2.000</td></tr>\r\n"), std::string::npos)
        << html;
    // The figure 1234567.5 with a non-breaking space between thousands, the byte A0, which UTF-8
    // writes as C2 A0. The literal is cut after each one because the digits that follow would
    // count as part of the hex escape.
    EXPECT_NE(grouped.find("<tr><td>1\xC2\xA0"
                           "234\xC2\xA0"
                           "567,500</td></tr>\r\n"),
              std::string::npos)
        << grouped;
    EXPECT_EQ(html.find('\xE9'), std::string::npos);
}

TEST(ReportText, HtmlEscapes)
{
    // The results are pure ASCII: bytes beyond it become numeric references, E9 to 233 and the
    // euro sign at 80 to 8364, its Unicode number. A tab or line feed becomes a blank. The case
    // with a zero byte gives its length, since a plain literal would already end at the zero; the
    // escaping stops there too.
    const struct
    {
        CString text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"Plain text, 12.5 (kb/d) [ok]", "Plain text, 12.5 (kb/d) [ok]"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"<", "&lt;"},
        {"it's", "it&#39;s"},
        {"say \"x\"", "say &quot;x&quot;"},
        {"R&D", "R&amp;D"},
        {"5 > 4", "5 &gt; 4"},
        {"Caf\xE9 \x80", "Caf&#233; &#8364;"},
        {"tab\there\n", "tab here "},
        {CString("cut\0<here>", 11), "cut"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EscapeReportHtml(c.text).GetString(), c.escaped) << c.escaped;
}

// A text cell loses its trailing blanks before it is escaped, as a trimmed
// text escaped would, whatever stands before them.
TEST(ReportText, CellsAreTrimmedThenEscaped)
{
    // Trailing white space goes, leading blanks stay. In "cut \0 after  " the blanks at the very
    // end are trimmed first and the text is then cut at the zero byte, so the blank before the
    // zero remains. Done in the other order, the result would be "cut" without it.
    const struct
    {
        std::string text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"Crude  ", "Crude"},
        {"  lead kept\t\r\n\f\v ", "  lead kept"},
        {"a&b <c>  ", "a&amp;b &lt;c&gt;"},
        {"tab\there ", "tab here"},
        {"Caf\xE9 ", "Caf&#233;"},
        {std::string("cut \0 after  ", 13), "cut "},
        {std::string("cut\0x", 5), "cut"},
    };
    for (const auto& c : cases)
    {
        // The text in front shows that the function appends and leaves alone what the string
        // already holds; its 5 characters are skipped again below.
        std::string shown = "kept:";
        AppendReportCellHtml(c.text, shown);
        EXPECT_EQ(shown, std::string("kept:") + c.shown) << c.shown;
        // Built from a view so that the whole length counts, zero bytes included; trimming must
        // see the same end of the text as the function under test.
        CString trimmed{std::string_view(c.text)};
        trimmed.TrimRight();
        EXPECT_EQ(shown.substr(5), EscapeReportHtml(trimmed).str()) << c.shown;
    }
}

TEST_F(HtmlReport, RawHeadingBlockTakesItsOwnLineCount)
{
    int left = 0;
    const std::string html = WriteReport(
        [&](TestReport& r)
        {
            // A heading that starts with "<html>" and goes on with a number and a colon is raw
            // markup: what follows the colon is written as it is, and the number is the lines it
            // takes from the page.
            ListSource source({"<html>3:<tr><td>raw</td></tr>"}, {"l"}, {{REPORT_ROW_DATA, {CString("v")}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 1, 0, 0, true, true, true);
            left = r.GetLinesLeft();
        });
    EXPECT_NE(html.find("<tr><td>raw</td></tr><tr><td class=lg>v</td></tr>"), std::string::npos);
    // One line for the row, one for the start of the table and the 3 the heading states leave 47.
    // There is no title here to count.
    EXPECT_EQ(left, 52 - 1 - 1 - 3);
}

TEST_F(HtmlReport, EmptySourceWritesNoTableUnlessOneWasLeftOpen)
{
    const std::string none = WriteReport(
        [](TestReport& r)
        {
            ListSource source({"H"}, {"l"}, {});
            r.WriteSourceTable("Title", source, nullptr, 1, 0, 0, false, true, true);
        });
    EXPECT_EQ(none.find("Title"), std::string::npos);
    EXPECT_EQ(none.find("<table align"), std::string::npos);

    const std::string open = WriteReport(
        [](TestReport& r)
        {
            ListSource first({"H"}, {"l"}, {{REPORT_ROW_DATA, {CString("a")}, {}}});
            // One table from three sources: this call starts it and leaves it open, the next goes
            // on with it, and the last has no rows but still ends it. That is why one start and
            // one end tag are expected.
            r.WriteSourceTable(nullptr, first, nullptr, 0, 0, 0, false, true, false);
            ListSource more({"H"}, {"l"}, {{REPORT_ROW_DATA, {CString("b")}, {}}});
            r.WriteSourceTable(nullptr, more, nullptr, 0, 0, 0, false, false, false);
            ListSource empty({"H"}, {"l"}, {});
            r.WriteSourceTable(nullptr, empty, nullptr, 0, 0, 0, false, false, true);
        });
    EXPECT_EQ(Count(open, "<table align"), 1u);
    // The source without rows puts a blank row across its one column before the table is ended.
    EXPECT_NE(open.find("<tr><td colspan=1>&nbsp;</td></tr>"), std::string::npos);
    EXPECT_EQ(Count(open, "</table>"), 1u);
}

TEST_F(HtmlReport, FullPageClosesTheTableAndRepeatsTitleAndHeading)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            std::vector<Row> rows;
            // Title, table start and heading row take 3 of the 52 lines, which leaves 49 for rows.
            // So 60 rows need a second page and no third, and each count below is 2.
            for (int i = 0; i < 60; ++i)
                rows.push_back({REPORT_ROW_DATA, {i}, {}});
            ListSource source({"Heading"}, {"l"}, rows);
            r.WriteSourceTable("Numbers", source, nullptr, 1, 0, 0, true, true, true);
        });
    EXPECT_EQ(Count(html, "<p class=ml>Numbers"), 2u);
    EXPECT_EQ(Count(html, "<td class=lh>Heading</td>"), 2u);
    EXPECT_EQ(Count(html, "</table>"), 2u);
    EXPECT_NE(html.find("<a name=page_2  ></a>"), std::string::npos);
}

TEST_F(HtmlReport, ContentsAnchorsFromAListText)
{
    TestReport report;
    report.SetOutputPath("Rep");
    ASSERT_TRUE(report.OpenOutput());
    // "#" separates the entries and the dashes before a name are its indent: "---Vacuum column"
    // has indent 3. The anchor has underscores for blanks, and dname is written when the two
    // differ, so "Atmospheric" has none. The last piece is dashes without a name and makes no
    // entry, which leaves three.
    report.body = [](TestReport& r) { r.WriteTocAnchors("Crude Units#--Atmospheric#---Vacuum column#--"); };
    report.WriteDocument(false);
    const std::string html = ReadAll(folder / "Rep.htm");
    EXPECT_NE(html.find("<a name=Crude_Units dname=\"Crude Units\"></a>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<a name=Atmospheric indent=2></a>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<a name=Vacuum_column dname=\"Vacuum column\" indent=3></a>\r\n"), std::string::npos);
    // ASSERT, since the lines below index into the entries.
    ASSERT_EQ(report.GetTocEntries().size(), 3u);
    EXPECT_EQ(report.GetTocEntries()[0]->m_nIndent, 0);
    EXPECT_EQ(report.GetTocEntries()[2]->m_strDisplay, "Vacuum column");
}

TEST_F(HtmlReport, PageNavigationLinksNeighbours)
{
    TestReport report;
    // Counts a page and returns its text; no file is needed for this. The navigation reads the
    // current page and does not advance it.
    report.GetPageBreak("", false);
    // The first page has no page before it, so its link back leads to the table of contents.
    EXPECT_NE(report.GetPageNavigation("", false).Find("href=\"#doc_toc\">Previous Page"), -1);
    report.GetPageBreak("", false);
    const CString second = report.GetPageNavigation("", false);
    EXPECT_NE(second.Find("Page 2</custom>"), -1);
    // The link forward is written although page 3 has not been begun: its number is simply one
    // more than the current page's.
    EXPECT_NE(second.Find("href=\"#page_3\">Next Page"), -1);
    EXPECT_NE(second.Find("href=\"#page_1\">Previous Page"), -1);
    EXPECT_EQ(report.GetPageNavigation("i", false), "<custom>&nbsp;</custom>");
}

TEST_F(HtmlReport, TableOfContentsAndCompanionFiles)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            r.Put(r.GetBannerPage());
            r.Put(r.GetTocAnchor());
            r.Put(r.GetPageBreak("", false));
            // Written after the page break, so the entry belongs to page 1, the number its line in
            // the contents shows and links to.
            r.WriteTocAnchors("First");
            auto indented = std::make_unique<CTocEntry>();
            indented->m_nPage = 1;
            // No display text is set, so the contents show the anchor's name instead.
            indented->m_strAnchor = "Second";
            indented->m_nIndent = 3;
            r.AddTocEntry(std::move(indented));
            // After a null entry the contents and the menu still list the two real ones.
            r.AddTocEntry(nullptr);
            r.Put(r.GetPageFooter());
        },
        true);
    const size_t anchor = html.find("<a name=doc_toc dname=\"Table of Contents\"></a>");
    const size_t contents = html.find("<p class=mc>Table of Contents</p>\r\n");
    ASSERT_NE(anchor, std::string::npos);
    ASSERT_NE(contents, std::string::npos);
    // The contents are put in behind their anchor although they can be made just when the body,
    // and with it the list of entries, is complete.
    EXPECT_LT(anchor, contents);
    EXPECT_NE(html.find("<tr><td class=bl><a href=\"#First\">First</a></td>"), std::string::npos);
    // An indent of 3 is written as three non-breaking spaces, and the cell's class changes from bl
    // to lt. In the menu file both entries have class bl.
    EXPECT_NE(html.find("<tr><td class=lt>&nbsp;&nbsp;&nbsp;<a href=\"#Second\">Second</a></td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=br><a href=\"#page_1\">1</a></td>"), std::string::npos);
    EXPECT_NE(html.find("</table></table>\n"), std::string::npos);

    const std::string menu = ReadAll(folder / "Rep_menu.htm");
    // The menu is a page of its own, so its links name the report's file. Their target must be the
    // name the frame file below gives the report's frame, or a click would not load the report
    // there.
    EXPECT_NE(
        menu.find("<tr><td colspan=2 class=bl><a href=\"Rep.htm#First\" target=\"REPORTPANE\">First</a></td></tr>"),
        std::string::npos);
    EXPECT_NE(menu.find("<tr><td colspan=2 class=bl>&nbsp;&nbsp;&nbsp;<a href=\"Rep.htm#Second\""), std::string::npos);
    const std::string frame = ReadAll(folder / "Rep_frame.html");
    EXPECT_NE(frame.find("<frame src=\"Rep_menu.htm\" name=\"MENUPANE\">"), std::string::npos);
    EXPECT_NE(frame.find("<frame src=\"Rep.htm\" name=\"REPORTPANE\">"), std::string::npos);
}

// A document of several MB goes to its file as it is written; its contents
// then go in at their place: the same file and companions as a document
// held whole and the contents put into it.
TEST_F(HtmlReport, LargeDocumentGetsTheContentsOfOneHeldWhole)
{
    // Shared by both reports so that the two documents have the same source.
    const auto body = [](TestReport& r)
    {
        r.Put(r.GetTocAnchor());
        r.Put(r.GetPageBreak("", false));
        // A line is about 35 bytes in the file, so the rows come to some 3 million. Anchors are
        // written at rows 0, 30000 and 60000, which spreads three entries over the document.
        for (int i = 0; i < 90000; ++i)
        {
            CString line;
            line.Format("<p>row %d of a large table</p>\n", i);
            r.Put(line);
            if (i % 30000 == 0)
                r.WriteTocAnchors(CString("Section") + CString(std::to_string(i).c_str()));
        }
        r.Put(r.GetPageFooter());
    };
    // Writes the document without contents and stays alive, because BuildTableOfContents below
    // needs the entries gathered while it was written.
    TestReport held;
    held.body = body;
    held.SetOutputPath("Rep");
    ASSERT_TRUE(held.OpenOutput());
    held.WriteDocument(false);
    // Read before the second report is written, as that one goes to the same file.
    std::string expected = ReadAll(folder / "Rep.htm");
    // Over 2,097,152 bytes. If the body were made shorter, this stops the test before it passes on
    // a document that is no longer large.
    ASSERT_GT(expected.size(), 2u << 20);
    std::string menu, frame;
    ASSERT_TRUE(held.BuildTableOfContents(expected, menu, frame));

    const std::string html = WriteReport(body, true);
    // The sizes are compared first and the texts by EXPECT_TRUE, so that a failure prints two
    // numbers and not megabytes of text.
    EXPECT_EQ(html.size(), expected.size());
    EXPECT_TRUE(html == expected);
    EXPECT_EQ(ReadAll(folder / "Rep_menu.htm"), menu);
    EXPECT_EQ(ReadAll(folder / "Rep_frame.html"), frame);
}

TEST_F(HtmlReport, ReportWithoutEntriesStillGetsContentsAndCompanions)
{
    // The anchor alone is enough for the contents to be put in; no entry is added.
    const std::string html = WriteReport([](TestReport& r) { r.Put(r.GetTocAnchor()); }, true);
    EXPECT_NE(html.find("<p class=mc>Table of Contents</p>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "Rep_menu.htm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Rep_frame.html"));
}

TEST_F(HtmlReport, StopRequestAbandonsTheBodyButEndsTheDocument)
{
    const std::string html = WriteReport(
        [](TestReport& r)
        {
            r.Put(r.GetTocAnchor());
            // Set in the middle of the body: what was written before stays, and the table that
            // follows writes nothing.
            theApp.m_bStopRequested = true;
            ListSource source({"H"}, {"l"}, {{REPORT_ROW_DATA, {CString("never")}, {}}});
            r.WriteSourceTable(nullptr, source, nullptr, 0, 0, 0, false, true, true);
        },
        true);
    EXPECT_EQ(html.find("never"), std::string::npos);
    EXPECT_NE(html.find("</body>\r\n</html>\r\n"), std::string::npos);
    // The anchor is in the document, and without the stop that alone would bring in the contents,
    // as the test before this one shows.
    EXPECT_EQ(html.find("<p class=mc>"), std::string::npos); // no contents after a failure
    EXPECT_FALSE(std::filesystem::exists(folder / "Rep_menu.htm"));
}

TEST_F(HtmlReport, StyleSheetRules)
{
    TestReport report;
    const CString style = report.GetStyleSheet();
    // The rules are compared as whole lines, with the blanks that bring "left;" and "right;" to
    // the width of "center;", so a change in spacing fails too.
    EXPECT_NE(style.Find(
                  ".bc { text-align:center; text-valign:top; white-space:nowrap; font-weight:bold; font-size:8pt; }\n"),
              -1);
    EXPECT_NE(style.Find(".lt { text-align:left;   text-valign:top; white-space:nowrap; font-size:8pt; }\n"), -1);
    EXPECT_NE(
        style.Find(
            ".ml { text-align:left;   text-valign:top; white-space:nowrap; font-weight:bold; font-size:10pt; }\n"),
        -1);
    EXPECT_NE(style.Find(".rh { text-align:right;  text-valign:top; white-space:nowrap; font-weight:bold; "
                         "font-size:8pt; background-color:#93BEE2; }\n"),
              -1);
}

TEST(ComError, MessageNamesCodeAndDescriptionOrTheSystemText)
{
    testsupport::AppStateGuard guard;
    // The code is shown in hex without leading zeros. With no description given, the system's text
    // for the code is used, and it brings its own "\r\n".
    EXPECT_EQ(FormatComErrorMessage(CComError(QUOR_ERROR_CANCELLED)),
              "COM Error: 4c7\n\nThe operation was canceled by the user.\r\n");
    // The cast is needed because the value is beyond the positive range of a signed 32-bit
    // HRESULT. With a description and a source passed, the message ends in a part for the source,
    // which the form above lacks.
    EXPECT_EQ(FormatComErrorMessage(CComError(static_cast<HRESULT>(0x80004005u), "", "")),
              "COM Error: 80004005\n\n\n\nError Source: ");
}

} // namespace
