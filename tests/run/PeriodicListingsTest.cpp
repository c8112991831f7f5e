// The listings of a periodic run's cases: the flow map that table REPORT
// asks for, read again for each case.
#include "tests/run/ModelRunFixture.h"

#include "platform/workbook/XlsxEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class PeriodicListingsRun : public ModelRunFixture
{
protected:
    PeriodicListingsRun() : ModelRunFixture("periodiclistings") {}
    fs::path Folder() const { return m_home.path() / "Periodic"; }
};

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

// A REPORT row FLMAP... with 1 in WK1 puts the flow map into each case's down
// listing; the last of the example's five cases sets it to 0 and lists none.
// Each case reads the table again, with its own changes, into the buffers the
// run keeps from case to case.
TEST_F(PeriodicListingsRun, EachCaseListsTheFlowMapItsReportTableAsksFor)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", Folder()));
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Periodic.xlsx").string().c_str())));
        const int report = book.AddSheet("REPORT");
        ASSERT_GE(report, 0);
        ASSERT_TRUE(book.SetText(report, 0, 0, "ROWNAMES") && book.SetText(report, 0, 1, "TEXT") &&
                    book.SetText(report, 0, 2, "WK1") && book.SetText(report, 1, 0, "FLMAP1") &&
                    book.SetText(report, 1, 1, "Flow map") && book.SetNumber(report, 1, 2, 1));
        // Case 5 (the example's last, rows 15 to 18) turns it off.
        const int cases = book.FindSheet("CASE");
        ASSERT_GE(cases, 0);
        ASSERT_TRUE(book.SetText(cases, 18, 0, "TABLE") && book.SetText(cases, 18, 1, "REPORT") &&
                    book.SetText(cases, 19, 0, "ROWNAMES") && book.SetText(cases, 19, 1, "WK1") &&
                    book.SetText(cases, 20, 0, "FLMAP1") && book.SetNumber(cases, 20, 1, 0));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    Replace(Folder() / "QuorModel.qorx", "  </Tables>",
            "    <Table>\n      <Name>REPORT</Name>\n      <File>Periodic.xlsx[REPORT]</File>\n      "
            "<Enabled>1</Enabled>\n    </Table>\n  </Tables>");
    ReleaseWksFileCache(TRUE);
    OpenFolder(Folder());
    CRunReport report;
    ASSERT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 5u);
    const std::string down = ReadFile(Folder() / "Down.lst");
    // Each case's flow map comes before its down listing.
    std::vector<std::size_t> downs;
    for (std::size_t at = down.find("DOWN REPORT"); at != std::string::npos; at = down.find("DOWN REPORT", at + 1))
        downs.push_back(at);
    ASSERT_EQ(downs.size(), 5u) << down.substr(0, 2000);
    EXPECT_EQ(Occurrences(down.substr(0, downs[3]), "FLOW MAP"), 4) << "each of the first four cases lists it";
    EXPECT_EQ(Occurrences(down.substr(downs[3]), "FLOW MAP"), 0) << "the fifth case turned the flow map off";
}
