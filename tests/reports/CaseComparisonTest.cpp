// The case comparison: the dialog's choices (case list, range text, section
// tree rules) and, on a run of the example refinery, the comparison reports
// of cases 1-3 and 5, every compared figure checked against sqlite3 queries
// on the results tables.
#include "reports/CaseComparison.h"
#include "reports/CaseComparisonConfig.h"
#include "reports/generator/RunReportGenerator.h"

#include "platform/workbook/Workbook.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace
{

std::vector<std::vector<std::string>> Sqlite(const std::string& db, const std::string& sql)
{
    int status = 0;
    const std::string out = testsupport::CommandOutput("sqlite3 -separator '|' '" + db + "' \"" + sql + "\"", &status);
    EXPECT_EQ(status, 0) << sql;
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '|');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

CCaseComparisonChoices Choices(const char* list)
{
    CCaseComparisonChoices choices;
    choices.SetCaseList(list);
    choices.BuildSections(false, false);
    return choices;
}

} // namespace

TEST(CaseComparisonChoices, CaseListRangeTextAndKeys)
{
    const auto entries = ParseCaseListText("1:17;2:18;5:21;007:30");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(FindCaseKey(entries, "5"), 21);
    EXPECT_EQ(FindCaseKey(entries, "7"), 0); // "007" is not "7" character for character
    EXPECT_EQ(CaseComparisonItemText(12), CString(" Case 000012"));

    CCaseComparisonChoices choices = Choices("5:21;1:17;3:19;2:18;4:20;12:22;");
    EXPECT_EQ(choices.GetCases(), (std::vector<int>{1, 2, 3, 4, 5, 12}));
    const struct
    {
        const char* typed;
        const char* shown;
    } ranges[] = {
        {"1-3,5", "000001-000003,000005"},
        {"000002,000004-000005", "000002,000004-000005"},
        {"5-2", ""},
        {"4-", ""},
        {"1-2,4-5,12", "000001-000002,000004-000005,000012"},
        {"", ""},
    };
    for (const auto& r : ranges)
    {
        choices.ApplyCaseRangeText(r.typed);
        EXPECT_EQ(choices.GetCaseRangeText(), CString(r.shown)) << r.typed;
    }
    choices.ApplyCaseRangeText("1,5");
    EXPECT_EQ(choices.GetSelectedCaseText(), CString("1:17;5:21;"));
    EXPECT_TRUE(choices.CanSelectAllCases());
    EXPECT_TRUE(choices.CanDeselectAllCases());
    choices.ApplyCaseRangeText("000001");
    choices.CheckCaseRange(2, 4); // an automation call's first and last case
    EXPECT_EQ(choices.GetCaseRangeText(), CString("000001-000004"));
    choices.CheckAllCases(true);
    EXPECT_FALSE(choices.CanSelectAllCases());
}

TEST(CaseComparisonChoices, SectionTreeCheckRulesAndOk)
{
    CCaseComparisonChoices choices = Choices("1:1;");
    const auto& nodes = choices.GetSections();
    const auto find = [&](const char* name)
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == name && (nodes[i].parent <= 0 || CString(name) != "PRODUCT SALES" ||
                                          nodes[nodes[i].parent].name == "COSTS & PRICES"))
                return static_cast<int>(i);
        return -1;
    };
    const int costs = find("COSTS & PRICES");
    ASSERT_GE(costs, 0);
    const int utilitySales = nodes[costs].children.back();
    EXPECT_EQ(nodes[utilitySales].name, CString("UTILITY SALES"));
    EXPECT_EQ(CaseComparisonSectionDisplayName("COSTS & PRICES"), CString("COSTS & PRICES"));

    choices.ApplyCaseRangeText("1");
    EXPECT_FALSE(choices.CanConfirm()); // no section
    choices.SetSectionChecked(utilitySales, true);
    EXPECT_TRUE(nodes[costs].checked);
    EXPECT_TRUE(nodes[0].checked);
    EXPECT_TRUE(choices.CanConfirm());
    EXPECT_EQ(choices.GetSectionPaths(true), (std::vector<CString>{"COSTS & PRICES.UTILITY SALES"}));
    choices.SetSectionChecked(utilitySales, false); // the only checked child
    EXPECT_FALSE(nodes[costs].checked);
    EXPECT_FALSE(nodes[0].checked);
    EXPECT_FALSE(choices.CanConfirm());

    choices.SetSectionChecked(costs, true); // a group checks its children
    EXPECT_EQ(choices.GetSectionPaths(true).size(), 4u);
    choices.SetSectionChecked(find("FEEDSTOCK PURCHASES"), true);
    EXPECT_EQ(choices.GetSectionPaths(true).front(), CString("FEEDSTOCK PURCHASES"));
    EXPECT_TRUE(choices.CanSelectAllSections());
    choices.CheckAllSections(true);
    EXPECT_FALSE(choices.CanSelectAllSections());
    EXPECT_EQ(choices.GetSectionPaths(true), CaseComparisonSectionPaths(false, false));
    choices.html = choices.workbook = choices.text = false;
    EXPECT_FALSE(choices.CanConfirm());

    // Without cases the tree stays empty and nothing can be confirmed.
    CCaseComparisonChoices empty = Choices("");
    EXPECT_TRUE(empty.GetSections().empty());
    EXPECT_FALSE(empty.CanConfirm());
}

class CaseComparisonRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_home = new testsupport::TempFolder("comparison");
        ASSERT_TRUE(
            testsupport::RunExampleModel("Refinery", s_home->path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }
    static std::filesystem::path Folder() { return s_home->path() / "Refinery"; }

    testsupport::AppStateGuard m_guard;
    static testsupport::TempFolder* s_home;
};
testsupport::TempFolder* CaseComparisonRun::s_home = nullptr;

TEST_F(CaseComparisonRun, EveryComparedFigureEqualsTheResultsTables)
{
    const std::string db = (Folder() / "Results.Mdb").string();
    CRunReportGenerator generator;
    generator.SetResultsDatabasePath(CString(db.c_str()));
    CString error;
    const CString list = generator.GetCaseSolutionList(CString(Folder().string().c_str()), error);
    std::string expected;
    for (const auto& row : Sqlite(db, "SELECT CaseID, MAX(SolutionID) FROM PrCase GROUP BY CaseID ORDER BY 1"))
        expected += row[0] + ":" + row[1] + ";";
    EXPECT_EQ(list.str(), expected) << error.str();

    CCaseComparisonChoices choices;
    choices.SetCaseList(list);
    choices.BuildSections(false, false);
    choices.ApplyCaseRangeText("1-3,5");
    EXPECT_EQ(choices.GetCaseRangeText(), CString("000001-000003,000005"));
    choices.CheckAllSections(true);
    CCaseComparisonConfig config;
    config.outputName = "Compared";
    config.html = config.workbook = config.text = true;
    config.sections = choices.GetSectionPaths(true);
    const CString folder(Folder().string().c_str());
    ASSERT_TRUE(WriteCaseComparisonConfig(config, folder, error)) << error.str();
    generator.SetReportSelectionFile(CString((Folder() / kCaseComparisonConfigFile).string().c_str()));
    ASSERT_TRUE(generator.GenerateCaseComparison("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" +
                                                     CString(db.c_str()) + "\";Persist Security Info=False^" +
                                                     choices.GetSelectedCaseText(),
                                                 error))
        << error.str();
    for (const char* file : {"Compared.htm", "Compared_menu.htm", "Compared_frame.html", "Compared.txt"})
    {
        ASSERT_TRUE(std::filesystem::exists(Folder() / file)) << file;
        int status = 0;
        if (std::string(file).ends_with("htm") || std::string(file).ends_with("html"))
            EXPECT_EQ(
                testsupport::CommandOutput("xmllint --html --noout '" + (Folder() / file).string() + "' 2>&1", &status),
                "")
                << file;
    }

    // The workbook: a section's title, its headings, then a row per item
    // with a figure per case.
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString((Folder() / "Compared.xlsx").string().c_str()))) << wb.GetErrorMessage().str();
    const CWorkbookSheet* sheet = wb.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    std::map<std::string, std::map<std::string, std::vector<double>>> shown; // section, item, figures
    std::string section;
    int keys = 0;
    for (int r = 0; r <= 2000; ++r)
    {
        const CWorkbookCell* first = sheet->GetCell(r, 0);
        if (!first)
        {
            section.clear();
            continue;
        }
        if (section.empty())
        {
            section = first->m_strText.str();
            keys = -1;
            continue;
        }
        if (keys < 0)
        {
            keys = 0;
            while (sheet->GetCell(r, keys) && sheet->GetCell(r, keys)->m_strText.Left(5) != "Case ")
                ++keys;
            continue;
        }
        std::vector<double> figures;
        for (int c = keys; c < keys + 4; ++c)
            figures.push_back(sheet->GetCell(r, c) ? sheet->GetCell(r, c)->m_dValue : 0.0);
        shown[section][first->m_strText.str()] = figures;
    }
    const int cases[] = {1, 2, 3, 5};
    const struct
    {
        const char* section;
        const char* sql;
    } checks[] = {
        {"Feedstock Purchases", "SELECT t.ReportTag, p.Activity FROM PrPurchase p JOIN PrStream t ON "
                                "t.SolutionID = p.SolutionID AND t.CaseID = p.CaseID AND t.NodeID = p.NodeID AND "
                                "t.StreamID = p.StreamID WHERE p.CaseID = %d"},
        {"Costs and Prices: Feedstock Purchases", "SELECT t.ReportTag, p.Cost FROM PrPurchase p JOIN PrStream t ON "
                                                  "t.SolutionID = p.SolutionID AND t.CaseID = p.CaseID AND "
                                                  "t.NodeID = p.NodeID AND t.StreamID = p.StreamID "
                                                  "WHERE p.CaseID = %d"},
        {"Product Sales", "SELECT t.ReportTag, p.Activity FROM PrSale p JOIN PrStream t ON "
                          "t.SolutionID = p.SolutionID AND t.CaseID = p.CaseID AND t.NodeID = p.NodeID AND "
                          "t.StreamID = p.StreamID WHERE p.CaseID = %d"},
        {"Capacity Utilization", "SELECT c.Tag, l.Activity FROM PrCapacityLimit l JOIN PrCapacity c ON "
                                 "c.SolutionID = l.SolutionID AND c.CaseID = l.CaseID AND c.ModelID = l.ModelID "
                                 "AND c.CapacityID = l.CapacityID WHERE l.CaseID = %d"},
        {"Solution Status", "SELECT 'Objective function', ObjectiveFunction FROM PrCase WHERE CaseID = %d"},
    };
    for (const auto& check : checks)
    {
        const auto& table = shown[check.section];
        size_t stored = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            char sql[1024];
            std::snprintf(sql, sizeof sql, check.sql, cases[i]);
            const auto rows = Sqlite(db, sql);
            stored = std::max(stored, rows.size());
            for (const auto& row : rows)
            {
                const auto it = table.find(row[0]);
                ASSERT_NE(it, table.end()) << check.section << " " << row[0];
                EXPECT_NEAR(it->second[i], std::atof(row[1].c_str()), 1e-9 * (1 + std::abs(std::atof(row[1].c_str()))))
                    << check.section << " " << row[0] << " case " << cases[i];
            }
        }
        EXPECT_GT(stored, 0u) << check.section;
        EXPECT_GE(table.size(), stored) << check.section;
    }
}
