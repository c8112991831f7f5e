// The case comparison: the dialog's choices (case list, range text, section
// tree rules) and, on a run of the example refinery, the comparison reports
// of cases 1-3 and 5, every compared figure checked against sqlite3 queries
// on the results tables.
#include "reports/CaseComparison.h"
#include "reports/CaseComparisonConfig.h"
#include "reports/ReportEventSink.h"
#include "reports/generator/RunReportGenerator.h"
#include "appcore/CaseResultsExport.h"
#include "appcore/Services.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "results/export/ResultsWriterThread.h"

#include "platform/workbook/Workbook.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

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

// A comparison report's figures: section title -> item (its key cells joined
// by "|") -> figure per compared case (none: the case has no such item).
using Figures = std::map<std::string, std::map<std::string, std::vector<std::optional<double>>>>;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<double> Figure(std::string text)
{
    std::erase(text, ',');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    if (text.empty())
        return std::nullopt;
    return std::atof(text.c_str());
}

std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

// The workbook: a section's title, its headings, then a row per item with a
// figure per case.
Figures WorkbookFigures(const std::filesystem::path& path)
{
    Figures shown;
    CWorkbook wb;
    EXPECT_TRUE(wb.Open(CString(path.string().c_str()))) << wb.GetErrorMessage().str();
    const CSheetCells* sheet = wb.GetSheet(0);
    if (!sheet)
        return shown;
    std::string section;
    int keys = 0, columns = 0;
    for (int r = 1; r <= 2000; ++r)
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
            for (keys = 0; sheet->GetCell(r, keys) && sheet->GetCell(r, keys)->m_strText.Left(5) != "Case ";)
                ++keys;
            for (columns = keys; sheet->GetCell(r, columns);)
                ++columns;
            continue;
        }
        std::string key;
        for (int c = 0; c < keys; ++c)
            key += (c ? "|" : "") + (sheet->GetCell(r, c) ? sheet->GetCell(r, c)->m_strText.str() : std::string());
        auto& figures = shown[section][key];
        for (int c = keys; c < columns; ++c)
            figures.push_back(sheet->GetCell(r, c) ? std::optional<double>(sheet->GetCell(r, c)->m_dValue)
                                                   : std::nullopt);
    }
    return shown;
}

// The HTML report: a title paragraph ("ml") before each table; key cells are
// left aligned ("l..." classes), figures plain cells; heading rows skipped.
Figures HtmlFigures(const std::filesystem::path& path)
{
    Figures shown;
    const std::string html = ReadFile(path);
    const std::regex title("<p class=ml>([^<\n]*)"), row("<tr>(.*?)</tr>"), cell("<td( class=(\\w+))?>(.*?)</td>");
    std::string section;
    const std::string body = html.substr(std::min(html.find("</h"), html.size()));
    for (std::sregex_iterator t(body.begin(), body.end(), title), end; t != end; ++t)
    {
        section = Trim((*t)[1].str());
        const size_t from = t->position() + t->length();
        const size_t to = std::min(body.find("</table>", from), body.size());
        const std::string table = body.substr(from, to - from);
        for (std::sregex_iterator r(table.begin(), table.end(), row); r != end; ++r)
        {
            const std::string cells = (*r)[1].str();
            std::string key;
            std::vector<std::optional<double>> figures;
            bool heading = false, first = true;
            for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c)
            {
                const std::string kind = (*c)[2].str();
                heading = heading || (kind.size() == 2 && kind[1] == 'h');
                if (!kind.empty() && kind[0] == 'l')
                    key +=
                        (first ? "" : "|") + Trim(std::regex_replace((*c)[3].str(), std::regex("<[^>]*>|&nbsp;"), ""));
                else
                    figures.push_back(Figure((*c)[3].str()));
                first = false;
            }
            if (!heading && !key.empty())
                shown[section][key] = figures;
        }
    }
    return shown;
}

// The text report: a blank line, the title, the headings and a rule whose
// dashes give each column's extent, then the rows.
Figures TextFigures(const std::filesystem::path& path)
{
    Figures shown;
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(Trim(line) == "" ? std::string() : line.substr(0, line.find_last_not_of("\r ") + 1));
    for (size_t i = 0; i + 3 < lines.size(); ++i)
    {
        if (!lines[i].empty() || lines[i + 1].empty() || lines[i + 3].find_first_not_of("- ") != std::string::npos)
            continue;
        const std::string section = lines[i + 1];
        const std::string& rule = lines[i + 3];
        std::vector<std::pair<size_t, size_t>> columns;
        for (size_t c = 0; c < rule.size();)
        {
            const size_t start = rule.find('-', c);
            if (start == std::string::npos)
                break;
            const size_t stop = std::min(rule.find(' ', start), rule.size());
            columns.push_back({start, stop});
            c = stop;
        }
        const std::string& heading = lines[i + 2];
        size_t keys = 0;
        while (keys < columns.size() && Trim(heading.substr(columns[keys].first)).rfind("Case ", 0) != 0)
            ++keys;
        for (size_t r = i + 4; r < lines.size() && !lines[r].empty(); ++r)
        {
            const std::string& line = lines[r];
            const auto text = [&](size_t c)
            {
                const auto [start, stop] = columns[c];
                return start >= line.size() ? std::string() : Trim(line.substr(start, stop - start));
            };
            std::string key;
            for (size_t c = 0; c < keys; ++c)
                key += (c ? "|" : "") + text(c);
            auto& figures = shown[section][key];
            for (size_t c = keys; c < columns.size(); ++c)
                figures.push_back(Figure(text(c)));
        }
        i += 3;
    }
    return shown;
}

// Writes the comparison of `range` over every section into `folder`
// (Compared.htm, .txt, .xlsx).
void WriteComparison(const std::filesystem::path& folder, const char* range, bool global, bool periodic)
{
    const std::string db = (folder / "Results.Mdb").string();
    CRunReportGenerator generator;
    generator.SetResultsDatabasePath(CString(db.c_str()));
    CString error;
    CCaseComparisonChoices choices;
    choices.SetCaseList(generator.GetCaseSolutionList(CString(folder.string().c_str()), error));
    choices.BuildSections(global, periodic);
    choices.ApplyCaseRangeText(range);
    choices.CheckAllSections(true);
    CCaseComparisonConfig config;
    config.outputName = "Compared";
    config.html = config.workbook = config.text = true;
    config.sections = choices.GetSectionPaths(true);
    ASSERT_TRUE(WriteCaseComparisonConfig(config, CString(folder.string().c_str()), error)) << error.str();
    generator.SetReportSelectionFile(CString((folder / kCaseComparisonConfigFile).string().c_str()));
    ASSERT_TRUE(generator.GenerateCaseComparison("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" +
                                                     CString(db.c_str()) + "\";Persist Security Info=False^" +
                                                     choices.GetSelectedCaseText(),
                                                 error))
        << error.str();
}

struct CFigureCheck
{
    const char* section;
    const char* sql; // %d: the case; the key cells, then the figure
};

// Every stored figure of every check stands in the workbook (whole), the
// HTML and the text (four decimals), in the case's column.
void ExpectStoredFigures(const std::filesystem::path& folder, const std::vector<int>& cases,
                         const std::vector<CFigureCheck>& checks)
{
    const std::string db = (folder / "Results.Mdb").string();
    const struct
    {
        const char* form;
        Figures figures;
        double tolerance;
    } forms[] = {
        {"workbook", WorkbookFigures(folder / "Compared.xlsx"), 1e-9},
        {"html", HtmlFigures(folder / "Compared.htm"), 0.5e-4},
        {"text", TextFigures(folder / "Compared.txt"), 0.5e-4},
    };
    for (const CFigureCheck& check : checks)
    {
        size_t stored = 0;
        for (const auto& form : forms)
        {
            const auto found = form.figures.find(check.section);
            ASSERT_NE(found, form.figures.end()) << form.form << " " << check.section;
            const auto& table = found->second;
            for (size_t i = 0; i < cases.size(); ++i)
            {
                char sql[2048];
                std::snprintf(sql, sizeof sql, check.sql, cases[i]);
                const auto rows = Sqlite(db, sql);
                stored = std::max(stored, rows.size());
                for (const auto& row : rows)
                {
                    std::string key;
                    for (size_t k = 0; k + 1 < row.size(); ++k)
                        key += (k ? "|" : "") + row[k];
                    const auto it = table.find(key);
                    ASSERT_NE(it, table.end()) << form.form << " " << check.section << " " << key;
                    ASSERT_GT(it->second.size(), i) << form.form << " " << check.section << " " << key;
                    const double value = std::atof(row.back().c_str());
                    ASSERT_TRUE(it->second[i].has_value()) << form.form << " " << check.section << " " << key;
                    EXPECT_NEAR(*it->second[i], value, form.tolerance * (1 + std::abs(value)))
                        << form.form << " " << check.section << " " << key << " case " << cases[i];
                }
            }
            EXPECT_GE(table.size(), stored) << form.form << " " << check.section;
        }
        EXPECT_GT(stored, 0u) << check.section;
    }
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

    // A copy of the example's results file in `folder` whose cases that
    // `cases` picks hold their primal rows 500 times over (more rows than a
    // small case's reports are read with), the report selection held in
    // `folder`/held; answers the copy's path.
    static std::string LargeCasesCopy(const std::filesystem::path& folder, const std::string& cases)
    {
        const std::filesystem::path held = folder / "held";
        std::filesystem::create_directories(held);
        std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
        const std::string db = (folder / "Results.Mdb").string();
        std::filesystem::copy_file(Folder() / "Results.Mdb", db);
        Sqlite(db, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 500) "
                   "INSERT INTO PrPrimalRow SELECT SolutionID, CaseID, PeriodID, NodeID, SequenceID + 1000 * k, "
                   "RowName || k, Status, Activity, Slack, LoRHS, HiRHS, MarginalValue, VWBasisConverted "
                   "FROM PrPrimalRow, n WHERE " +
                       cases);
        return db;
    }

    // The generator's reports of cases 1 to `cases`, with the example's
    // selection, written as a run writes them at its end.
    static void GenerateCasesReports(CRunReportGenerator& generator, int cases)
    {
        CString error;
        EXPECT_EQ(generator.CheckSolution(0, 10, error), kReportSolutionAvailable) << error.str();
        for (int c = 1; c <= cases; ++c)
            generator.AddCaseToReport(c);
        generator.SetReportSelectionFile(CString((Folder() / "QuorReports.xml").string().c_str()));
        generator.BeginReports();
        EXPECT_TRUE(generator.GenerateReports(0, error)) << error.str();
        generator.EndReports();
    }

    // The generator holding the reports of such a copy `db` made in `folder`.
    static bool HoldReportsOfCopy(CRunReportGenerator& generator, const std::filesystem::path& folder,
                                  const std::string& db)
    {
        const std::string solution = Sqlite(db, "SELECT MAX(SolutionID) FROM PrSolution")[0][0];
        generator.SetResultsDatabasePath(CString(db.c_str()));
        generator.SetOutputFolder(CString(folder.string().c_str()));
        generator.SetReportSelectionFile(CString((folder / "held" / "QuorReports.xml").string().c_str()));
        return generator.HoldReports(std::stoll(solution), CString(folder.string().c_str()));
    }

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
    WriteComparison(Folder(), "1-3,5", false, false);
    for (const char* file : {"Compared.htm", "Compared_menu.htm", "Compared_frame.html", "Compared.txt"})
    {
        ASSERT_TRUE(std::filesystem::exists(Folder() / file)) << file;
        int status = 0;
        if (std::string(file).ends_with("htm") || std::string(file).ends_with("html"))
        {
            EXPECT_EQ(
                testsupport::CommandOutput("xmllint --html --noout '" + (Folder() / file).string() + "' 2>&1", &status),
                "")
                << file;
        }
    }
    ExpectStoredFigures(
        Folder(), {1, 2, 3, 5},
        {
            {"Feedstock Purchases",
             "SELECT t.ReportTag, t.Description, p.Activity FROM PrPurchase p JOIN PrStream t ON "
             "t.SolutionID = p.SolutionID AND t.CaseID = p.CaseID AND t.NodeID = p.NodeID AND "
             "t.StreamID = p.StreamID WHERE p.CaseID = %d"},
            {"Costs and Prices: Feedstock Purchases",
             "SELECT t.ReportTag, t.Description, p.Cost FROM PrPurchase p JOIN PrStream t ON t.SolutionID = "
             "p.SolutionID AND t.CaseID = p.CaseID AND t.NodeID = p.NodeID AND t.StreamID = p.StreamID "
             "WHERE p.CaseID = %d"},
            // A standard model sells to the dummy market ".": its Market cells are empty.
            {"Product Sales", "SELECT t.ReportTag, t.Description, CASE WHEN m.Tag = '.' THEN '' ELSE m.Tag END, "
                              "p.Activity FROM PrSale p JOIN PrStream t ON "
                              "t.SolutionID = p.SolutionID AND t.CaseID = p.CaseID AND t.NodeID = p.NodeID AND "
                              "t.StreamID = p.StreamID JOIN PrMarket m ON m.SolutionID = p.SolutionID AND m.CaseID = "
                              "p.CaseID AND m.MarketID = p.MarketID WHERE p.CaseID = %d"},
            {"Capacity Utilization", "SELECT c.Tag, c.Description, l.Activity FROM PrCapacityLimit l JOIN PrCapacity c "
                                     "ON c.SolutionID = l.SolutionID AND c.CaseID = l.CaseID AND c.ModelID = "
                                     "l.ModelID AND c.CapacityID = l.CapacityID WHERE l.CaseID = %d"},
            {"Process Capacity Limit (marginal values)",
             "SELECT c.Tag, c.Description, l.MarginalValue FROM PrCapacityLimit l JOIN PrCapacity c ON c.SolutionID = "
             "l.SolutionID AND c.CaseID = l.CaseID AND c.ModelID = l.ModelID AND c.CapacityID = l.CapacityID "
             "WHERE l.CaseID = %d"},
            {"Economic Summary Analysis", "SELECT t.Description, e.Activity FROM PrEconomicSummary e JOIN "
                                          "PrEconomicSummaryType t ON t.EconomicSummaryTypeID = "
                                          "e.EconomicSummaryTypeID WHERE e.CaseID = %d"},
            {"Solution Status", "SELECT 'Objective function', ObjectiveFunction FROM PrCase WHERE CaseID = %d"},
        });
    // The solution row names each case's solution by its id, a whole number.
    std::ifstream text(Folder() / "Compared.txt");
    std::string line, solutionLine;
    while (std::getline(text, line))
        if (line.rfind("Solution ", 0) == 0 && line.find("Status") == std::string::npos)
            solutionLine = line;
    std::string ids = "Solution";
    for (const int c : {1, 2, 3, 5})
        ids += " " + Sqlite(db, "SELECT MAX(SolutionID) FROM PrCase WHERE CaseID = " + std::to_string(c))[0][0];
    std::istringstream words(solutionLine);
    std::string shown, word;
    while (words >> word)
        shown += (shown.empty() ? "" : " ") + word;
    EXPECT_EQ(shown, ids) << solutionLine;
}

// The cases of a results file are written side by side by worker threads when
// the application's sink shows the progress; a sink of the caller's own gets
// them one after another on its thread. Reports written ahead (as a run
// writes each case's once it is stored) and taken by the generation are
// moved in from their held folder, a case stored again being written anew.
// All give the same files, byte for byte (the dates aside), in the same
// order, and the same progress texts, and nothing is left held.
TEST_F(CaseComparisonRun, CasesWrittenSideBySideGiveTheFilesAndProgressOfOneAfterAnother)
{
    struct Recording : IReportProgressSink
    {
        std::vector<std::string> statuses;
        void NotifyReportProgress(int code, const CString& text) override
        {
            if (code == REPORT_PROGRESS_DATA_FILE)
                CReportEventSink::ConvertDataFile(text);
            else if (code <= REPORT_PROGRESS_FAILED)
                statuses.push_back(CReportEventSink::StatusText(code, text).str());
        }
    };
    std::vector<std::string> shown;
    CReportEventSink& own = GetReportEventSink();
    own.m_dialogText = [&](const CString& text) { shown.push_back(text.str()); };
    const auto write = [&](const std::string& name, IReportProgressSink* sink, bool ahead = false)
    {
        const std::filesystem::path folder = s_home->path() / name;
        std::filesystem::create_directories(folder);
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(CString((Folder() / "Results.Mdb").string().c_str()));
        generator.SetOutputFolder(CString(folder.string().c_str()));
        generator.SetProgressSink(sink);
        const std::filesystem::path held = folder / "held";
        if (ahead)
        {
            std::filesystem::create_directories(held);
            std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
            generator.SetReportSelectionFile(CString((held / "QuorReports.xml").string().c_str()));
            const std::string solution =
                Sqlite((Folder() / "Results.Mdb").string(), "SELECT MAX(SolutionID) FROM PrSolution")[0][0];
            EXPECT_TRUE(generator.HoldReports(std::stoll(solution), CString(folder.string().c_str())));
            for (const int c : {1, 2, 3, 4, 5, 6, 3})
                generator.WriteCaseAhead(c);
        }
        GenerateCasesReports(generator, 6);
        EXPECT_FALSE(std::filesystem::exists(held));
        std::vector<std::string> files;
        for (const CString& path : generator.GetWrittenFiles())
        {
            EXPECT_EQ(path.str().rfind(folder.string(), 0), 0u) << path.str();
            files.push_back(path.str().substr(path.str().find_last_of("/\\") + 1));
        }
        return files;
    };
    Recording recording;
    const std::vector<std::string> one = write("one-after-another", &recording);
    const std::vector<std::string> side = write("side-by-side", nullptr);
    std::vector<std::string> shownSide;
    shownSide.swap(shown);
    const std::vector<std::string> ahead = write("ahead", nullptr, true);
    own.m_dialogText = nullptr;
    EXPECT_EQ(side, one);
    EXPECT_EQ(ahead, one);
    // The texts name the files with their folders.
    const auto unfoldered = [&](std::vector<std::string> texts, const std::string& name)
    {
        const std::string folder = (s_home->path() / name).string();
        for (std::string& text : texts)
            if (const size_t at = text.find(folder); at != std::string::npos)
                text.replace(at, folder.size(), "FOLDER");
        return texts;
    };
    EXPECT_EQ(unfoldered(shownSide, "side-by-side"), unfoldered(recording.statuses, "one-after-another"));
    EXPECT_EQ(unfoldered(shown, "ahead"), unfoldered(recording.statuses, "one-after-another"));
    ASSERT_GT(one.size(), 12u);
    const std::regex dates(
        R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}|[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2})");
    const auto content = [&](const std::string& name, const std::string& file)
    {
        const std::string path = (s_home->path() / name / file).string();
        int status = 0;
        // A workbook's parts unpacked: the package carries the time it was made.
        if (file.ends_with(".xlsx"))
            return testsupport::CommandOutput("unzip -p '" + path + "'", &status);
        std::ifstream in(path, std::ios::binary);
        return std::regex_replace(std::string(std::istreambuf_iterator<char>(in), {}), dates, "DATE");
    };
    for (const std::string& file : one)
    {
        const std::string bytes = content("one-after-another", file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(content("side-by-side", file), bytes) << file;
        EXPECT_EQ(content("ahead", file), bytes) << file;
    }
}

// Counts the connections SQLite opens to files named Results.Mdb while it
// lives: the default file system of SQLite is wrapped by one that counts.
class CResultsOpenCounter
{
public:
    CResultsOpenCounter()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_counting = *s_real;
        m_counting.zName = "counting-results-opens";
        m_counting.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out)
        {
            const char* tail = "/Results.Mdb";
            if (name && (flags & SQLITE_OPEN_MAIN_DB) && std::strlen(name) >= std::strlen(tail) &&
                std::strcmp(name + std::strlen(name) - std::strlen(tail), tail) == 0)
                ++s_opens;
            return s_real->xOpen(s_real, name, file, flags, out);
        };
        s_opens = 0;
        sqlite3_vfs_register(&m_counting, 1);
    }
    ~CResultsOpenCounter()
    {
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&m_counting);
    }
    CResultsOpenCounter(const CResultsOpenCounter&) = delete;
    CResultsOpenCounter& operator=(const CResultsOpenCounter&) = delete;
    static int Opens() { return s_opens.load(); }

private:
    sqlite3_vfs m_counting{};
    static sqlite3_vfs* s_real;
    static std::atomic<int> s_opens;
};
sqlite3_vfs* CResultsOpenCounter::s_real = nullptr;
std::atomic<int> CResultsOpenCounter::s_opens{0};

// The report workers of a run share their connections: the one that read the
// solution's layout writes the case ahead, and the generation that writes
// the case again (it was stored again) takes it back from the worker ahead.
// Beside it only the generator's own connection is opened.
// A compared case that did not end Optimal says how it ended in its
// column's heading: in the run's own word when the results hold it, else by
// its stored status; an optimal case's heading is the case alone.
TEST_F(CaseComparisonRun, ACaseThatDidNotEndOptimalIsMarked)
{
    const std::filesystem::path folder = s_home->path() / "marked" / "Refinery";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Folder() / "Results.Mdb", folder / "Results.Mdb",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string db = (folder / "Results.Mdb").string();
    Sqlite(db, "UPDATE PrCase SET SolutionStatus = 5 WHERE CaseID = 2; UPDATE PrCase SET SolutionStatus = 2 WHERE "
               "CaseID = 3; INSERT INTO PrErrorMessage (SolutionID, CaseID, ModelID, SequenceID, MessageID, "
               "MessageText) SELECT SolutionID, 2, 1, 999, 'CASE', 'Case 2 ended: Infeasible' FROM PrCase WHERE "
               "CaseID = 2");
    WriteComparison(folder, "1-3", false, false);
    for (const char* file : {"Compared.htm", "Compared.txt"})
    {
        std::ifstream in(folder / file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Case 000002 (Infeasible)"), std::string::npos) << file;
        EXPECT_NE(text.find("Case 000003 (MAXPASS EXCEEDED)"), std::string::npos) << file;
        EXPECT_NE(text.find("Case 000001"), std::string::npos) << file;
        EXPECT_EQ(text.find("Case 000001 ("), std::string::npos) << file;
    }
}

TEST_F(CaseComparisonRun, ReportWorkersAheadAndAfterShareOneConnection)
{
    // `ahead`: the case written ahead, then stored again; otherwise the
    // generation writes it first. Either way the generator's own connection
    // is the workers' one, which it lends to the writers after the run.
    const auto opens = [&](const std::string& name, bool ahead)
    {
        const std::filesystem::path folder = s_home->path() / name;
        const std::filesystem::path held = folder / "held";
        std::filesystem::create_directories(held);
        std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
        const std::string solution =
            Sqlite((Folder() / "Results.Mdb").string(), "SELECT MAX(SolutionID) FROM PrSolution")[0][0];
        const CResultsOpenCounter counter;
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(CString((Folder() / "Results.Mdb").string().c_str()));
        generator.SetOutputFolder(CString(folder.string().c_str()));
        generator.SetReportSelectionFile(CString((held / "QuorReports.xml").string().c_str()));
        EXPECT_TRUE(generator.HoldReports(std::stoll(solution), CString(folder.string().c_str())));
        if (ahead)
        {
            generator.WriteCaseAhead(1);
            generator.WriteCaseAhead(1);
        }
        GenerateCasesReports(generator, 1);
        EXPECT_FALSE(generator.GetWrittenFiles().empty());
        return CResultsOpenCounter::Opens();
    };
    EXPECT_EQ(opens("written-after", false), 1);
    // The generator waits a while for the worker ahead to give its connection
    // back: on a slow machine it may open one of its own.
    EXPECT_LE(opens("shared-connection", true), 2);
}

// A run's case writer that holds the results file open and lets readers of
// other threads read it between its tasks, as the run's export does.
class CWriterHoldingTheFile : public CNotAvailableCaseResultsExport
{
public:
    explicit CWriterHoldingTheFile(const std::string& path) : m_path(path.c_str())
    {
        m_db.OpenFile(m_path, true, false);
    }
    ~CWriterHoldingTheFile() override
    {
        m_writer.Wait();
        m_prepared.clear();
    }
    bool ReadBetweenWrites(const CString& path, const std::function<void(CDbConnection&, CPreparedReads&)>& read,
                           std::chrono::milliseconds patience, const std::atomic<bool>* cancel) override
    {
        if (path != m_path)
            return false;
        return m_writer.ReadBetween(
            [&]
            {
                ++m_reads;
                if (m_beforeRead)
                    m_beforeRead(m_prepared);
                read(m_db, m_prepared);
                // The reads leave no transaction of theirs open: the writer's
                // next write takes the file at once.
                m_db.Execute("BEGIN IMMEDIATE");
                m_db.Execute("COMMIT");
            },
            patience, cancel);
    }
    void LendResultsToReaders() override { m_writer.Lend(); }
    // A case handed over to be written: the file is the writer's until the
    // run's thread next waits.
    void HandOverCase()
    {
        m_writer.Post([] {});
    }
    int Reads() const { return m_reads.load(); }
    // Runs before each read on the writer's connection, with what the
    // readers prepared on it so far.
    void BeforeEachRead(std::function<void(const CPreparedReads&)> before) { m_beforeRead = std::move(before); }
    // The texts of the statements the readers prepared on the connection.
    std::vector<std::string> Prepared() const
    {
        std::vector<std::string> texts;
        for (const auto& [sql, statement] : m_prepared)
            texts.push_back(sql.str());
        return texts;
    }

private:
    CString m_path;
    CDbConnection m_db;
    CPreparedReads m_prepared;
    std::function<void(const CPreparedReads&)> m_beforeRead;
    std::atomic<int> m_reads{0};
    CResultsWriterThread m_writer;
};

// While the run's writer holds the results file, the reports of the run are
// read on its connection between its writes: the solution's layout by the
// run's thread, the cases ahead by their workers, the generation's checks
// and its workers once the run's thread lends the file to them. No
// connection of the reports' own is opened, and the reports are those of a
// generation on its own connection.
TEST_F(CaseComparisonRun, AFilesWriterReadsTheReportsOfItsRunBetweenItsWrites)
{
    const std::string db = (Folder() / "Results.Mdb").string();
    const std::string solution = Sqlite(db, "SELECT MAX(SolutionID) FROM PrSolution")[0][0];
    const auto write = [&](const std::string& name, CWriterHoldingTheFile* writer)
    {
        const std::filesystem::path folder = s_home->path() / name;
        const std::filesystem::path held = folder / "held";
        std::filesystem::create_directories(held);
        std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(CString(db.c_str()));
        generator.SetOutputFolder(CString(folder.string().c_str()));
        generator.SetReportSelectionFile(CString((held / "QuorReports.xml").string().c_str()));
        // The run's first case is handed over before its reports start.
        if (writer)
            writer->HandOverCase();
        EXPECT_TRUE(generator.HoldReports(std::stoll(solution), CString(folder.string().c_str())));
        for (int c = 1; c <= 6; ++c)
        {
            generator.WriteCaseAhead(c);
            if (writer && c % 2 == 0)
                writer->HandOverCase();
        }
        GenerateCasesReports(generator, 7);
        std::map<std::string, std::string> files;
        for (const CString& path : generator.GetWrittenFiles())
        {
            std::ifstream in(path.str(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The date a report was made.
            text = std::regex_replace(text, std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"), "DATE");
            files[path.str().substr(folder.string().size())] = path.str().ends_with(".xlsx") ? "" : text;
        }
        return files;
    };
    const auto own = write("reports-on-their-own", nullptr);
    auto writer = std::make_unique<CWriterHoldingTheFile>(db);
    CWriterHoldingTheFile* const holding = writer.get();
    Services::Get().SetCaseExport(std::move(writer));
    int opens = 0;
    std::map<std::string, std::string> between;
    {
        const CResultsOpenCounter counter;
        between = write("reports-between-writes", holding);
        opens = CResultsOpenCounter::Opens();
    }
    const int reads = holding->Reads();
    Services::Get().SetCaseExport(nullptr);
    EXPECT_EQ(opens, 0);
    EXPECT_GE(reads, 8);
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(between, own);
}

// The run's reads between its writes prepare what its cases need: a case's
// settings are read by the setting types their keywords name, found at the
// run's first case, not by looking at the hundreds of types again; a
// section whose results table holds no row of a case is not prepared for
// it (the example has no transfers), and is read once a case has rows there
// (an inventory of case 3 alone: the full solution shows it for case 3).
TEST_F(CaseComparisonRun, TheReadsBetweenWritesPrepareOnlyWhatTheCasesNeed)
{
    const std::filesystem::path folder = s_home->path() / "prepared-reads";
    const std::filesystem::path held = folder / "held";
    std::filesystem::create_directories(held);
    std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
    const std::string db = (folder / "Results.Mdb").string();
    std::filesystem::copy_file(Folder() / "Results.Mdb", db);
    ASSERT_EQ(Sqlite(db, "SELECT COUNT(*) FROM PrTransfer UNION ALL SELECT COUNT(*) FROM PrInventory"),
              (std::vector<std::vector<std::string>>{{"0"}, {"0"}}));
    Sqlite(db, "INSERT INTO PrInventory (SolutionID, CaseID, PeriodID, NodeID, StreamID, Opening, Closing, "
               "ReportOrder) SELECT SolutionID, CaseID, 1, NodeID, StreamID, 10.5, 20.5, 1 FROM PrStream "
               "WHERE CaseID = 3 AND Tag = 'DSL'");
    auto writer = std::make_unique<CWriterHoldingTheFile>(db);
    CWriterHoldingTheFile* const holding = writer.get();
    Services::Get().SetCaseExport(std::move(writer));
    std::vector<CString> written;
    {
        CRunReportGenerator generator;
        holding->HandOverCase();
        EXPECT_TRUE(HoldReportsOfCopy(generator, folder, db));
        for (int c = 1; c <= 4; ++c)
            generator.WriteCaseAhead(c);
        GenerateCasesReports(generator, 4);
        written = generator.GetWrittenFiles();
    }
    const std::vector<std::string> prepared = holding->Prepared();
    Services::Get().SetCaseExport(nullptr);
    const auto count = [&](const char* text)
    {
        return std::count_if(prepared.begin(), prepared.end(),
                             [&](const std::string& sql) { return sql.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("PrSetting.SettingTypeID IN (SELECT"), 0);
    EXPECT_EQ(count("FROM PrSetting INNER JOIN"), 1);
    EXPECT_EQ(count("FROM PrTransfer AS T"), 0);
    EXPECT_GE(count("EXISTS (SELECT 1 FROM PrTransfer WHERE"), 1);
    EXPECT_EQ(count("FROM PrInventory AS T"), 1);
    // The matrix rows are read as they are stored and ordered by the reports.
    EXPECT_EQ(count("FROM PrPrimalRow WHERE SolutionID = ? AND CaseID = ? ORDER BY"), 0);
    EXPECT_EQ(count("FROM PrPrimalRow WHERE SolutionID = ? AND CaseID = ?"), 1);
    const auto report = [&](const char* name)
    {
        const auto it = std::find_if(written.begin(), written.end(),
                                     [&](const CString& path) { return path.str().ends_with(name); });
        if (it == written.end())
            return std::string("missing");
        std::ifstream in(it->str(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(report("FullSolution000002.htm").find("Inventories"), std::string::npos);
    EXPECT_NE(report("FullSolution000003.htm").find("Inventories"), std::string::npos);
}

// The setting types found for a run's cases are found again once another
// program has changed the file: the full solution's name is moved to
// another setting type (of a new name) after the types were found, and the
// cases read after are named by it.
TEST_F(CaseComparisonRun, SettingTypesChangedByAnotherProgramAreFoundAgain)
{
    const std::filesystem::path folder = s_home->path() / "setting-types-changed";
    const std::filesystem::path held = folder / "held";
    std::filesystem::create_directories(held);
    std::filesystem::copy_file(Folder() / "QuorReports.xml", held / "QuorReports.xml");
    const std::string db = (folder / "Results.Mdb").string();
    std::filesystem::copy_file(Folder() / "Results.Mdb", db);
    auto writer = std::make_unique<CWriterHoldingTheFile>(db);
    CWriterHoldingTheFile* const holding = writer.get();
    bool changed = false;
    holding->BeforeEachRead(
        [&](const CPreparedReads& prepared)
        {
            const bool found = std::any_of(prepared.begin(), prepared.end(),
                                           [](const auto& p) {
                                               return p.first.Find("PrSetting.SettingTypeID IN (") >= 0 &&
                                                      p.first.Find("IN (SELECT") < 0;
                                           });
            if (changed || !found)
                return;
            // The same number of setting types, the full solution's of another number.
            Sqlite(db, "BEGIN; INSERT INTO PrSetting SELECT S.SolutionID, S.CaseID, S.ModelID, 5000, 'Renamed', "
                       "NULL, NULL, NULL FROM PrSetting AS S INNER JOIN PrSettingType AS T ON T.SettingTypeID = "
                       "S.SettingTypeID WHERE T.Keyword = 'FullSolutionReport'; UPDATE PrSettingType SET "
                       "SettingTypeID = 5000 WHERE Keyword = 'FullSolutionReport'; COMMIT;");
            changed = true;
        });
    Services::Get().SetCaseExport(std::move(writer));
    std::vector<CString> written;
    {
        CRunReportGenerator generator;
        holding->HandOverCase();
        EXPECT_TRUE(HoldReportsOfCopy(generator, folder, db));
        for (int c = 1; c <= 6; ++c)
            generator.WriteCaseAhead(c);
        GenerateCasesReports(generator, 6);
        written = generator.GetWrittenFiles();
    }
    Services::Get().SetCaseExport(nullptr);
    EXPECT_TRUE(changed);
    int renamed = 0, full = 0;
    for (const CString& path : written)
    {
        const std::string name = std::filesystem::path(path.str()).filename().string();
        renamed += name.starts_with("Renamed") && name.ends_with(".htm") && name.find('_') == std::string::npos;
        full += name.starts_with("FullSolution") && name.ends_with(".htm") && name.find('_') == std::string::npos;
    }
    EXPECT_EQ(renamed + full, 6);
    EXPECT_GE(renamed, 1);
}

// The reports of a solution whose first case holds a large matrix are
// read on the report workers' own connections, as before, not on the
// writer's, which writes the next cases meanwhile.
TEST_F(CaseComparisonRun, AFirstCaseOfALargeMatrixIsReadOnTheReportsOwnConnection)
{
    const std::filesystem::path folder = s_home->path() / "large-first-case";
    const std::string db = LargeCasesCopy(folder, "CaseID = 1");
    auto writer = std::make_unique<CWriterHoldingTheFile>(db);
    CWriterHoldingTheFile* const holding = writer.get();
    Services::Get().SetCaseExport(std::move(writer));
    int opens = 0;
    {
        const CResultsOpenCounter counter;
        holding->HandOverCase();
        CRunReportGenerator generator;
        EXPECT_TRUE(HoldReportsOfCopy(generator, folder, db));
        generator.WriteCaseAhead(1);
        holding->HandOverCase();
        GenerateCasesReports(generator, 1);
        EXPECT_FALSE(generator.GetWrittenFiles().empty());
        opens = CResultsOpenCounter::Opens();
    }
    Services::Get().SetCaseExport(nullptr);
    EXPECT_GE(opens, 1);
}

// A section's query reads only the columns its reports show; a results file
// whose table lacks one of them (written by another program) is read whole,
// and the case's reports are all written as they were.
TEST_F(CaseComparisonRun, ASectionOfATableLackingAColumnItShowsIsReadWhole)
{
    const auto written = [&](const std::string& name, const std::string& change)
    {
        const std::filesystem::path folder = s_home->path() / name;
        std::filesystem::create_directories(folder);
        const std::string db = (folder / "Results.Mdb").string();
        std::filesystem::copy_file(Folder() / "Results.Mdb", db);
        if (!change.empty())
            Sqlite(db, change);
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(CString(db.c_str()));
        generator.SetOutputFolder(CString(folder.string().c_str()));
        GenerateCasesReports(generator, 1);
        std::vector<std::string> files;
        for (const CString& path : generator.GetWrittenFiles())
            files.push_back(path.str().substr(path.str().find_last_of("/\\") + 1));
        return files;
    };
    const std::vector<std::string> whole = written("column-kept", "");
    EXPECT_NE(
        std::find_if(whole.begin(), whole.end(), [](const std::string& f) { return f.rfind("PrimalDual", 0) == 0; }),
        whole.end());
    EXPECT_EQ(
        written("column-lacking",
                "PRAGMA legacy_alter_table = ON; ALTER TABLE PrPrimalRow RENAME TO Kept; CREATE TABLE PrPrimalRow AS "
                "SELECT SolutionID, CaseID, PeriodID, NodeID, SequenceID, RowName, Status, Activity, LoRHS, "
                "HiRHS, MarginalValue, VWBasisConverted FROM Kept; DROP TABLE Kept"),
        whole);
}

// The generator's connection, taken from the report workers' and lent back
// to the writers of its cases, keeps what was made for it between
// generations: a large case's further reading connections are opened once.
TEST_F(CaseComparisonRun, TheGeneratorsConnectionKeepsItsReadersFromGenerationToGeneration)
{
    if (std::thread::hardware_concurrency() < 4)
        GTEST_SKIP() << "sections are read side by side on machines of four cores or more";
    const std::filesystem::path folder = s_home->path() / "kept-readers";
    const std::string db = LargeCasesCopy(folder, "CaseID = 1");
    const CResultsOpenCounter counter;
    CRunReportGenerator generator;
    ASSERT_TRUE(HoldReportsOfCopy(generator, folder, db));
    CString error;
    ASSERT_EQ(generator.CheckSolution(0, 10, error), kReportSolutionAvailable) << error.str();
    generator.AddCaseToReport(1);
    generator.SetReportSelectionFile(CString((Folder() / "QuorReports.xml").string().c_str()));
    // The first generation finds the case large, the second reads it side
    // by side (opening the further connections), the third as the second.
    std::vector<int> opens;
    for (int generation = 1; generation <= 3; ++generation)
    {
        generator.BeginReports();
        EXPECT_TRUE(generator.GenerateReports(0, error)) << error.str();
        EXPECT_FALSE(generator.GetWrittenFiles().empty());
        opens.push_back(CResultsOpenCounter::Opens());
    }
    generator.EndReports();
    EXPECT_EQ(opens[0], 1);
    EXPECT_GT(opens[1], opens[0]);
    EXPECT_EQ(opens[2], opens[1]);
}

// A large case written ahead while the run's cases go on is read on the
// workers' one connection: its sections read side by side came beside the
// next case's write and collection. Once the run says its cases have ended,
// the next case ahead is read side by side, on connections of their own.
TEST_F(CaseComparisonRun, LargeCasesAheadAreReadSideBySideOnlyOnceTheCasesHaveEnded)
{
    if (std::thread::hardware_concurrency() < 4)
        GTEST_SKIP() << "sections are read side by side on machines of four cores or more";
    const std::filesystem::path folder = s_home->path() / "large-ahead";
    const std::filesystem::path held = folder / "held";
    const std::string db = LargeCasesCopy(folder, "CaseID <= 3");
    const CResultsOpenCounter counter;
    CRunReportGenerator generator;
    ASSERT_TRUE(HoldReportsOfCopy(generator, folder, db));
    // A case's reports are written once all its sections are read.
    const auto waitForReportsOf = [&](const std::string& number)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (const auto& entry : std::filesystem::directory_iterator(held))
                if (entry.path().filename().string().find(number) != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    // The first case shows how large the cases are (each case is queued once
    // the one before is read, so that one worker writes them all); the
    // second is read while the cases go on.
    generator.WriteCaseAhead(1);
    ASSERT_TRUE(waitForReportsOf("000001"));
    generator.WriteCaseAhead(2);
    ASSERT_TRUE(waitForReportsOf("000002"));
    EXPECT_EQ(CResultsOpenCounter::Opens(), 1);
    generator.EndCasesAhead();
    generator.WriteCaseAhead(3);
    ASSERT_TRUE(waitForReportsOf("000003"));
    EXPECT_GT(CResultsOpenCounter::Opens(), 1);
    GenerateCasesReports(generator, 3);
    EXPECT_FALSE(std::filesystem::exists(held));
}

// A periodic model's items are its periods' and a global model's its
// plants': the inventories, the materials out of balance and the transfers
// compared per period and per plant.
TEST(CaseComparisonOfPlantsAndPeriods, FiguresStayApartByPeriodAndPlant)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("comparison-plants");
    ASSERT_TRUE(testsupport::RunExampleModel("Periodic", home.path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    const std::filesystem::path periodic = home.path() / "Periodic";
    WriteComparison(periodic, "1", false, true);
    const char* const period = "'Period ' || p.Tag || ' ' || p.Description";
    const std::string inventory = std::string("SELECT ") + period +
                                  ", s.ReportTag, s.Description, i.%s FROM PrInventory i JOIN PrStream s ON s.CaseID = "
                                  "i.CaseID AND s.NodeID = i.NodeID AND s.StreamID = i.StreamID JOIN PrPeriod p ON "
                                  "p.CaseID = i.CaseID AND p.PeriodID = i.PeriodID WHERE i.CaseID = %%d";
    char opening[1024], closing[1024], target[1024];
    std::snprintf(opening, sizeof opening, inventory.c_str(), "Opening");
    std::snprintf(closing, sizeof closing, inventory.c_str(), "Closing");
    std::snprintf(target, sizeof target, inventory.c_str(), "Target");
    const std::string balance = std::string("SELECT ") + period +
                                ", s.ReportTag, s.Description, b.Activity FROM PrMaterialBalance b JOIN PrStream s ON "
                                "s.CaseID = b.CaseID AND s.NodeID = b.ModelID AND s.StreamID = b.StreamID JOIN "
                                "PrPeriod p ON p.CaseID = b.CaseID AND p.PeriodID = b.PeriodID WHERE b.CaseID = %d "
                                "AND b.OutofBalanceFlag <> 0";
    const std::string purchases = std::string("SELECT ") + period +
                                  ", s.ReportTag, s.Description, u.Activity FROM PrPurchase u JOIN PrStream s ON "
                                  "s.CaseID = u.CaseID AND s.NodeID = u.NodeID AND s.StreamID = u.StreamID JOIN "
                                  "PrPeriod p ON p.CaseID = u.CaseID AND p.PeriodID = u.PeriodID WHERE u.CaseID = %d";
    ExpectStoredFigures(periodic, {1},
                        {{"Opening Inventory", opening},
                         {"Closing Inventory", closing},
                         {"Target Inventory", target},
                         {"Materials Out of Balance", balance.c_str()},
                         {"Feedstock Purchases", purchases.c_str()}});

    for (const char* plant : {"NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(plant, home.path() / plant));
    ASSERT_TRUE(testsupport::RunExampleModel("Global", home.path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    const std::filesystem::path global = home.path() / "Global";
    WriteComparison(global, "1-4", true, false);
    const char* const node = "CASE WHEN m.ModelTypeID IN (2, 3) THEN 'Global model ' || m.ModelName WHEN m.ModelID "
                             "IS NULL THEN 'Depot ' || d.Tag ELSE 'Plant ' || m.ModelName END";
    const std::string nodes = "(SELECT m.ModelID AS NodeID, " + std::string(node) +
                              " AS Label FROM PrModel m LEFT JOIN PrDepot d ON 0 UNION SELECT d.DepotID, 'Depot ' || "
                              "d.Tag FROM PrDepot d)";
    const std::string transfers =
        "SELECT o.Label, s.ReportTag, s.Description, f.Label, t2.Label, md.Tag, t.%s FROM PrTransfer t JOIN PrStream s "
        "ON s.CaseID = t.CaseID AND s.NodeID = t.ModelID AND s.StreamID = t.StreamID JOIN " +
        nodes + " o ON o.NodeID = t.ModelID JOIN " + nodes + " f ON f.NodeID = t.NodeFrom JOIN " + nodes +
        " t2 ON t2.NodeID = t.NodeTo JOIN PrMode md ON md.CaseID = t.CaseID AND md.ModeID = t.ModeID WHERE t.CaseID "
        "= %%d";
    char moved[2048], costs[2048];
    std::snprintf(moved, sizeof moved, transfers.c_str(), "Activity");
    std::snprintf(costs, sizeof costs, transfers.c_str(), "Cost");
    const std::string capacities = "SELECT n.Label, c.Tag, c.Description, l.Activity FROM PrCapacityLimit l JOIN "
                                   "PrCapacity c ON c.CaseID = l.CaseID AND c.ModelID = l.ModelID AND c.CapacityID = "
                                   "l.CapacityID JOIN " +
                                   nodes + " n ON n.NodeID = l.ModelID WHERE l.CaseID = %d";
    // Global purchases are the global model's own, local ones its plants'.
    const std::string nodePurchases = "SELECT n.Label, s.ReportTag, s.Description, p.Activity FROM PrPurchase p JOIN "
                                      "PrStream s ON s.CaseID = p.CaseID AND s.NodeID = p.NodeID AND s.StreamID = "
                                      "p.StreamID JOIN PrModel m ON m.ModelID = p.NodeID JOIN " +
                                      nodes + " n ON n.NodeID = p.NodeID WHERE p.CaseID = %d AND m.ModelTypeID ";
    const std::string globalPurchases = nodePurchases + "IN (2, 3)", localPurchases = nodePurchases + "IN (0, 1)";
    ExpectStoredFigures(global, {1, 2, 3, 4},
                        {{"Material Transfers", moved},
                         {"Costs and Prices: Material Transfers", costs},
                         {"Plant Capacities", capacities.c_str()},
                         {"Global Purchases", globalPurchases.c_str()},
                         {"Local Purchases", localPurchases.c_str()}});
    const std::string text = ReadFile(global / "Compared.txt");
    const size_t local = text.find("\r\nLocal Purchases\r\n");
    ASSERT_NE(local, std::string::npos);
    const std::string section = text.substr(local, text.find("\r\n\r\n", local + 4) - local);
    EXPECT_EQ(section.find("Global model"), std::string::npos) << section;
}
