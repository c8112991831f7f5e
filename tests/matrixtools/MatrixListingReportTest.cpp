// The HTML matrix listing of the extended-tag matrix copy: rows with their
// sign warnings, coefficients five to a table row, free and bounded columns,
// the run log's warnings, and a file that passes xmllint's HTML parser.
#include "matrixtools/MatrixListingReport.h"
#include "matrixtools/MpsParser.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The model folder "Model" inside the test's home folder.
struct ModelFolder
{
    ModelFolder(const testsupport::TempFolder& home, const char* name) : p(home.path() / name)
    {
        std::filesystem::create_directories(p);
    }
    std::string operator/(const std::string& name) const { return (p / name).string(); }
    std::string str() const { return p.string(); }
    std::filesystem::path p;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Rows chosen for their sign evidence (listed alphabetically): EQEMPTY has no
// coefficient (both warnings), EQPOS one positive with a positive right-hand
// side (none; its second RHS record is the one listed), EQZERO one positive
// without a right-hand side (no negative), GENEG only negatives (no
// positive), LEPOS0 only positives (no negative), LEPOSRHS only positives
// with a positive right-hand side (none), OBJ the free row (none), SEVEN seven
// coefficients and a range.
const char* const kListingMps = R"(NAME          LISTTEST
ROWS
 N  OBJ
 L  LEPOS0
 L  LEPOSRHS
 G  GENEG
 E  EQPOS
 E  EQZERO
 E  EQEMPTY
 L  SEVEN
COLUMNS
    X1        OBJ       1.0          LEPOS0    1.0
    X1        GENEG     -1.0
    X2        LEPOS0    2.0          LEPOSRHS  3.0
    X2        EQPOS     1.0
    X3        EQZERO    4.0
    C1        SEVEN     1.0
    C2        SEVEN     -2.0
    C3        SEVEN     3.0
    C4        SEVEN     -4.0
    C5        SEVEN     5.0
    C6        SEVEN     -6.0
    C7        SEVEN     1234.5
RHS
    RHS       LEPOSRHS  5.0
    RHS       EQPOS     1.0
    RHS       EQPOS     3.0
    RHS       SEVEN     1.0
RANGES
    RNG       SEVEN     2.0
BOUNDS
 LO BND       X1        1.0
 UP BND       X1        10.0
)";

class MatrixListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<CHeadlessMessagePresenter>();
        presenter->SetLogSink({});
        messages = presenter.get();
        Services::Get().SetMessages(std::move(presenter));
        theApp.SetCurrentModelFolder(home.str().c_str(), "Model");
    }

    void WriteMatrix(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    std::string WriteListing(BOOL bcd)
    {
        CMatrixListingReport report("Listing.htm", bcd);
        EXPECT_TRUE(report.OpenOutput());
        report.WriteDocument(false);
        warnings = report.GetWarningCount();
        return ReadAll(folder / "Listing.htm");
    }

    std::vector<CString> RunLogTexts()
    {
        std::vector<CString> texts;
        auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
        if (log)
            for (const RunLogLine& line : log->GetLines())
                texts.push_back(line.text);
        return texts;
    }

    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"matrixlisting"};
    ModelFolder folder{home, "Model"};
    CHeadlessMessagePresenter* messages = nullptr;
    int warnings = 0;
};

std::string FreeBounds(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
    {
        char line[40];
        std::snprintf(line, sizeof line, " FR BND       F%02d\n", i);
        text += line;
    }
    return text;
}

TEST_F(MatrixListing, RowsWarningsAndColumnsOfTheExtendedTagMatrix)
{
    // Found without regard to case, as the extended-tag copy is written ".Mps".
    WriteMatrix("ExtendedTagMpsProb.Mps", std::string(kListingMps) + FreeBounds(25) + "ENDATA\n");
    const std::string html = WriteListing(FALSE);

    EXPECT_NE(html.find("<a name=page_i  ></a>"), std::string::npos);
    EXPECT_NE(html.find("<p class=bl>Name: LISTTEST</p>"), std::string::npos);
    // Headings: name, type, right-hand side (the later RHS record) and range.
    EXPECT_NE(html.find("<td class=lh>EQPOS</td><td class=lh>Type: EQ</td><td class=lh>Rhs:&nbsp;&nbsp;3.00000</td>"
                        "<td class=lh>&nbsp;</td><td class=lh>&nbsp;</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td class=lh>Range:&nbsp;&nbsp;2.00000</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=lh>Type: FR</td>"), std::string::npos);
    // Seven coefficients: five cells, then two and three empty ones.
    EXPECT_NE(html.find("<td class=lg>C5&nbsp;&nbsp;5.00000</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=lg>C6&nbsp;&nbsp;-6.00000</td><td class=lg>C7&nbsp;&nbsp;1,234.50000</td>"
                        "<td class=lg>&nbsp;</td><td class=lg>&nbsp;</td><td class=lg>&nbsp;</td></tr>"),
              std::string::npos);

    // The sign warnings, each once, in the rows' order; none for the others.
    const std::vector<std::string> expected = {
        "Row EQEMPTY has no negative entries", "Row EQEMPTY has no positive entries",
        "Row EQZERO has no negative entries", "Row GENEG has no positive entries",
        "Row LEPOS0 has no negative entries"};
    size_t at = 0;
    for (const std::string& w : expected)
    {
        SCOPED_TRACE(w);
        EXPECT_EQ(Count(html, w), 1u);
        const size_t found = html.find(w);
        EXPECT_GT(found, at);
        at = found;
    }
    for (const char* row : {"EQPOS", "LEPOSRHS", "OBJ", "SEVEN"})
        EXPECT_EQ(html.find(std::string("Row ") + row + " has"), std::string::npos) << row;
    EXPECT_NE(html.find("<tr><td class=ln colspan=5>*** Warning. Row GENEG has no positive entries</td></tr>"),
              std::string::npos);
    EXPECT_EQ(warnings, 5);

    // Run log: the first three warnings, then the count of the others.
    const std::vector<CString> log = RunLogTexts();
    size_t listed = 0;
    bool additional = false;
    for (const CString& line : log)
    {
        if (line.Find("has no") >= 0)
            ++listed;
        if (line == "*** Warning.  2 additional warnings sent to report file")
            additional = true;
    }
    EXPECT_EQ(listed, 3u);
    EXPECT_TRUE(additional);

    // 25 free columns: rows of twelve, twelve and one with eleven empty cells.
    EXPECT_EQ(Count(html, "<p class=ml>Column Bounds: BND"), 2u);
    EXPECT_NE(html.find("<td class=lh colspan=12>The following columns are declared free:</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<td class=lg>F12</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td class=lg>F24</td></tr>"), std::string::npos);
    std::string lastFree = "<tr><td class=lg>F25</td>";
    for (int i = 0; i < 11; ++i)
        lastFree += "<td class=lg>&nbsp;</td>";
    EXPECT_NE(html.find(lastFree + "</tr>"), std::string::npos);
    // A column's second bound is listed without its name; free bounds are not among them.
    EXPECT_NE(html.find("<tr><td class=lg>X1</td><td class=lg>LO</td><td>1.00000</td></tr>\r\n"
                        "<tr><td class=lg>&nbsp;</td><td class=lg>UP</td><td>10.00000</td></tr>"),
              std::string::npos);
    EXPECT_EQ(html.find("<td class=lg>FR</td>"), std::string::npos);

    ASSERT_TRUE(testsupport::HasProgram("xmllint", "libxml2-utils"));
    const std::string cmd = "xmllint --html --noout " + (folder / "Listing.htm") + " 2>" + (folder / "lint.txt");
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(folder / "lint.txt");
}

TEST_F(MatrixListing, MatrixWithoutRowsOrBoundsListsOnlyItsName)
{
    WriteMatrix("ExtendedTagMpsBcd.mps", "NAME          EMPTY\nROWS\nCOLUMNS\nRHS\nENDATA\n");
    const std::string html = WriteListing(TRUE);
    EXPECT_NE(html.find("<p class=bl>Name: EMPTY</p>"), std::string::npos);
    EXPECT_EQ(html.find("Column Bounds"), std::string::npos);
    EXPECT_EQ(html.find("<table align"), std::string::npos);
    EXPECT_EQ(warnings, 0);
}

TEST_F(MatrixListing, MissingMatrixEndsTheBodyWithAWarning)
{
    const std::string html = WriteListing(TRUE);
    ASSERT_EQ(messages->GetMessages().size(), 1u);
    EXPECT_EQ(messages->GetMessages()[0].text, "Bad or missing MPS file");
    EXPECT_NE(html.find("<a name=page_i  ></a>"), std::string::npos);
    EXPECT_EQ(html.find("Name:"), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

// The extended-tag copy as the processor writes it: long names with blanks in
// them, two blanks between the names of a COLUMNS record and one between a
// right-hand side's or bound's name and its value. Every name is read whole.
TEST(MpsParser, LongNamesWithBlanksAreReadWhole)
{
    testsupport::TempFolder home{"mpsparser"};
    const std::string path = (home.path() / "ExtendedTagMpsProb.Mps").string();
    std::ofstream(path, std::ios::binary) << "NAME          LONGNAMES\n"
                                             "ROWS\n"
                                             " N  OBJFN\n"
                                             " L  VBAL:LIGHT NAPHTHA\n"
                                             " E  VBAL:CRUDE OIL 1\n"
                                             "COLUMNS\n"
                                             "    PURC:CRUDE OIL 1  VBAL:CRUDE OIL 1  -1\n"
                                             "    PURC:CRUDE OIL 1  OBJFN  -30.5\n"
                                             "    S:CRUDE UNIT:CRUDE OIL 1  VBAL:LIGHT NAPHTHA  -0.25\n"
                                             "    SHORT     OBJFN     2.0          VBALX     3.0\n"
                                             "RHS\n"
                                             "    RHS1      VBAL:CRUDE OIL 1 12.5\n"
                                             "RANGES\n"
                                             "    BND1      VBAL:LIGHT NAPHTHA 4\n"
                                             "BOUNDS\n"
                                             " UP BND1      S:CRUDE UNIT:CRUDE OIL 1 100\n"
                                             " FR BND1      PURC:CRUDE OIL 1 0\n"
                                             " MI BND1      SELL:LIGHT NAPHTHA\n"
                                             "ENDATA\n";
    CMpsParser parser(path.c_str());
    ASSERT_TRUE(parser.Parse());
    std::vector<std::string> rows;
    for (const auto& r : parser.GetRows())
        rows.push_back(r->m_strRow.str() + "/" + r->m_strType.str());
    EXPECT_EQ(rows, (std::vector<std::string>{"OBJFN/FR", "VBAL:CRUDE OIL 1/EQ", "VBAL:LIGHT NAPHTHA/LE"}));
    std::vector<std::string> entries;
    for (const auto& e : parser.GetColumnEntries())
        entries.push_back(e->m_strColumn.str() + "|" + e->m_strRow.str() + "|" + std::to_string(e->m_dValue));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "PURC:CRUDE OIL 1|OBJFN|-30.500000", "PURC:CRUDE OIL 1|VBAL:CRUDE OIL 1|-1.000000",
                           "S:CRUDE UNIT:CRUDE OIL 1|VBAL:LIGHT NAPHTHA|-0.250000", "SHORT|OBJFN|2.000000"}));
    ASSERT_NE(parser.FindRhs("VBAL:CRUDE OIL 1"), nullptr);
    EXPECT_EQ(parser.FindRhs("VBAL:CRUDE OIL 1")->m_dValue, 12.5);
    ASSERT_NE(parser.FindRange("VBAL:LIGHT NAPHTHA"), nullptr);
    EXPECT_EQ(parser.FindRange("VBAL:LIGHT NAPHTHA")->m_dValue, 4.0);
    std::vector<std::string> bounds;
    for (const auto& b : parser.GetBounds())
        bounds.push_back(b->m_strType.str() + "|" + b->m_strColumn.str() + "|" + std::to_string(b->m_dValue));
    EXPECT_EQ(bounds,
              (std::vector<std::string>{"FR|PURC:CRUDE OIL 1|0.000000", "UP|S:CRUDE UNIT:CRUDE OIL 1|100.000000",
                                        "MI|SELL:LIGHT NAPHTHA|0.000000"}));
    EXPECT_EQ(parser.GetBoundSetName(), "BND1");
}

TEST(MpsParser, ListingOrderFoldsCaseAndPutsLowerCaseFirstOnATie)
{
    EXPECT_LT(CompareListingNames("abc", "ABD"), 0);
    EXPECT_LT(CompareListingNames("abc", "ABC"), 0);
    EXPECT_LT(CompareListingNames("A-B", "AC"), 0); // '-' left out: "AB" < "AC"
    EXPECT_LT(CompareListingNames("A1", "AA"), 0);  // digits before letters
    EXPECT_EQ(CompareListingNames("SAME", "SAME"), 0);
}

} // namespace
