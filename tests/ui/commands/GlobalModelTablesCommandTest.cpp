// Generate Global Model Tables on a small global model made at test time: two
// local models, the MODELS CASE column giving local model LOCA its case 3,
// and a CASE table with an enabled, a disabled and a stale source.
#include "ui/commands/GlobalModelTablesCommand.h"

#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/ProgramSettings.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "tests/ui/commands/WorkbookCells.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Sheet = std::vector<std::vector<std::string>>; // "" empty, a number text a number

// Writes a workbook with one sheet per entry, in the order given. The list must not be empty,
// since front() names the first sheet. A failed ASSERT here leaves only this helper: the caller
// goes on, with the failure recorded.
void WriteWorkbook(const fs::path& path, const std::vector<std::pair<std::string, Sheet>>& sheets)
{
    CXlsxEditor book;
    ASSERT_TRUE(book.CreateNew(sheets.front().first.c_str()));
    for (size_t s = 0; s < sheets.size(); ++s)
    {
        // CreateNew has already made and named sheet 0, so only the later entries add a sheet.
        const int sheet = s == 0 ? 0 : book.AddSheet(sheets[s].first.c_str());
        const Sheet& rows = sheets[s].second;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                const std::string& cell = rows[r][c];
                // strtod on an empty text stops at once on its terminator, so without this skip an
                // empty cell would be written as the number 0.
                if (cell.empty())
                    continue;
                char* end = nullptr;
                const double number = std::strtod(cell.c_str(), &end);
                // A cell is a number only if strtod used up the whole text: "77" becomes a number,
                // while "CASE 3" stays text because nothing of it converts. A text such as "INF"
                // or "NAN" would count as a number too.
                if (end && *end == '\0')
                    book.SetNumber(sheet, static_cast<int>(r), static_cast<int>(c), number);
                else
                    book.SetText(sheet, static_cast<int>(r), static_cast<int>(c), cell.c_str());
            }
    }
    ASSERT_TRUE(book.SaveAs(path.string().c_str())) << book.GetErrorMessage().str();
}

// A model file: (table, source, enabled) entries and the settings.
void WriteModelFile(const fs::path& folder, const std::vector<std::tuple<std::string, std::string, int>>& tables,
                    const std::vector<std::pair<std::string, std::string>>& settings)
{
    // Makes the model's folder as well, so this has to run before WriteWorkbook saves into it.
    fs::create_directories(folder);
    std::ofstream out(folder / "QuorModel.qorx");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
           "  <Tables>\n";
    // Names, sources and values go into the XML unescaped, so they must hold no & or <. A repeated
    // name gives a table several sources, in the order listed, as CASE has in GLOB.
    for (const auto& [name, source, enabled] : tables)
        out << "    <Table><Name>" << name << "</Name><File>" << source << "</File><Enabled>" << enabled
            << "</Enabled><TableType>5</TableType></Table>\n";
    out << "  </Tables>\n  <Settings>\n";
    for (const auto& [name, value] : settings)
        out << "    <Setting><Name>" << name << "</Name><Value>" << value << "</Value></Setting>\n";
    out << "  </Settings>\n</QuorConfiguration>\n";
}

// Runs against the ModelExt setting given as the parameter. SetUp writes all the files first and
// opens the global model last, because opening reads them.
class GlobalModelTablesCommandTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        const fs::path home = m_home.path();
        m_extension = GetParam();
        // The stale CASE source is written with a lower-case extension, while File() keeps the
        // spelling of the setting, for example "xlsx" against "Xlsx".
        const std::string ext = m_extension == "Xlsx" ? "xlsx" : "xls";
        // CASE gets three sources: on, off, on. The generated workbook's name must stay last,
        // because the first test drops the last entry to get the list it expects.
        WriteModelFile(home / "GLOB",
                       {{"MODELS", "glob.xlsx[MODELS]", 1},
                        {"PLANTGRP", "glob.xlsx[PLANTGRP]", 1},
                        {"CASE", "cases.xlsx[CASE]", 1},
                        {"CASE", "old.xlsx[CASE]", 0},
                        {"CASE", "AUTO_CASE_GLOBAL_000." + ext, 1}},
                       {{"ModelType", "2"}, {"ModelExt", m_extension.str()}});
        // The row names A and B come back as the last letter of the supply rows: CRD of LOCA
        // becomes CRDA and CRD of LOCB becomes CRDB.
        WriteWorkbook(
            home / "GLOB" / "glob.xlsx",
            {{"MODELS", {{"ROWNAMES", "TEXT", "REPORT", "CASE"}, {"A", "LOCA", "1", "3"}, {"B", "LOCB", "1", ""}}},
             {"PLANTGRP", {{"ROWNAMES", "TEXT", "A"}, {"PG1", "Plant group", "1"}}}});
        WriteWorkbook(home / "GLOB" / "cases.xlsx", {{"CASE", {{"CASE 1", "Global case"}}}});
        WriteWorkbook(home / "GLOB" / "old.xlsx", {{"CASE", {{"CASE 9", "Old case"}}}});

        // The purchase limit of CRD is 50 in BUY and 77 in case 3, so the supply workbook shows
        // whether the case was applied.
        WriteModelFile(home / "LOCA", {{"BUY", "loca.xlsx[BUY]", 1}, {"CASE", "loca.xlsx[CASE]", 1}},
                       {{"ModelType", "0"}});
        WriteWorkbook(home / "LOCA" / "loca.xlsx",
                      {{"BUY", {{"ROWNAMES", "TEXT", "MAX", "COST"}, {"CRD", "Crude", "50", "0.1"}}},
                       {"CASE", {{"CASE 3", "More crude"}, {"TABLE", "BUY"}, {"ROWNAMES", "MAX"}, {"CRD", "77"}}}});
        // LOCB has neither a case number nor a CASE table, so its limit of 40 must come through
        // unchanged.
        WriteModelFile(home / "LOCB", {{"BUY", "locb.xlsx[BUY]", 1}}, {{"ModelType", "0"}});
        WriteWorkbook(home / "LOCB" / "locb.xlsx",
                      {{"BUY", {{"ROWNAMES", "TEXT", "MAX"}, {"CRD", "Crude of B", "40"}}}});

        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString((home / "GLOB").string().c_str()), error)) << error.str();
        // Drops what opening the model reported, so that the tests count only the command's own
        // messages.
        m_presenter.Clear();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the cached worksheets are let go
        // while the temporary folder object still exists. The presenter is a member too and must
        // be uninstalled before it goes.
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
    }

    fs::path File(const std::string& name) const { return m_home.path() / "GLOB" / (name + "." + m_extension.str()); }

    std::vector<std::vector<std::string>> Cells(const std::string& name) const { return WorkbookCells(File(name)); }

    // Lists the sources of CASE in table order with their state, for example "cases.xlsx[CASE]
    // on". A model without that table gives an empty list; a model must be open.
    std::vector<std::string> CaseSources() const
    {
        std::vector<std::string> sources;
        const CQuorModelFileTable* table = theApp.m_model->FindTable("CASE");
        for (int i = 0; table && i < table->GetSourceCount(); ++i)
            sources.push_back(table->GetSource(i)->m_strSource.str() +
                              (table->GetSource(i)->m_bEnabled ? " on" : " off"));
        return sources;
    }

    // Declared first and so destroyed last, after the folder and the presenter.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"globtab"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CString m_extension;
};

TEST_P(GlobalModelTablesCommandTest, CaseZeroGivesEachLocalModelItsCaseAndTheSourcesComeBack)
{
    // Taken before the command runs, so that order and enabled flags can be compared afterwards,
    // not only the names.
    const std::vector<std::string> before = CaseSources();
    const BOOL ok = GenerateGlobalModelTablesCommand();
    ASSERT_TRUE(ok) << (m_presenter.GetMessages().empty() ? std::string()
                                                          : m_presenter.GetMessages().back().text.str());
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Generate Global Model tables succeeded"), -1);

    // The case workbook: case 0 with LOCA's case; LOCB's row left empty.
    const auto caseCells = Cells("AUTO_CASE_GLOBAL_000");
    ASSERT_GE(caseCells.size(), 2u);
    EXPECT_EQ(caseCells[0][0], "CASE 0");
    EXPECT_EQ(caseCells[0][1], "AUTO GLOBAL CASE 0");
    EXPECT_EQ(caseCells[1], (std::vector<std::string>{"MODEL", "LOCA", "3"}));
    EXPECT_EQ(caseCells.size(), 2u) << "the row of LOCB stays empty";

    // The CASE table has its sources back, the stale workbook entry gone.
    std::vector<std::string> expected = before;
    // The last entry is the stale AUTO_CASE_GLOBAL_000 workbook; the enabled cases.xlsx and the
    // disabled old.xlsx must remain as they were.
    expected.pop_back();
    EXPECT_EQ(CaseSources(), expected);
    EXPECT_EQ(GetCaseState(theApp).m_pCurrentCase, nullptr);

    // Every table carries the case number; LOCA's purchase has its case 3 limit.
    for (const char* name : {"AUTO_GLOBAL_PLANTGRP", "AUTO_GLOBAL_SUPPLY", "AUTO_GLOBAL_GSUPPLY", "AUTO_GLOBAL_CAPS",
                             "AUTO_GLOBAL_DEMAND", "AUTO_GLOBAL_PROCLIM", "AUTO_GLOBAL_GROUPS", "AUTO_GLOBAL_DEMALLOC"})
        EXPECT_TRUE(fs::exists(File(std::string(name) + "_000"))) << name;
    const auto supply = Cells("AUTO_GLOBAL_SUPPLY_000");
    ASSERT_EQ(supply.size(), 3u);
    EXPECT_EQ(supply[0][0], "ROWNAMES");
    // Only the first six cells are compared. The 77 comes from case 3 instead of the base 50, and
    // 0.1000000015 is the cost 0.1 held in single precision and shown with ten digits.
    EXPECT_EQ(std::vector<std::string>(supply[1].begin(), supply[1].begin() + 6),
              (std::vector<std::string>{"CRDA", "Crude", "", "77", "", "0.1000000015"}));
    EXPECT_EQ(std::vector<std::string>(supply[2].begin(), supply[2].begin() + 4),
              (std::vector<std::string>{"CRDB", "Crude of B", "", "40"}));
    const auto allocation = Cells("AUTO_GLOBAL_DEMALLOC_000");
    ASSERT_EQ(allocation.size(), 2u);
    EXPECT_EQ(allocation[1][0], "PG1");
}

TEST_P(GlobalModelTablesCommandTest, AWorkbookThatCannotBeCreatedStopsWithMessage733)
{
    // A folder in the way of the capacities workbook.
    fs::create_directories(File("AUTO_GLOBAL_CAPS_000"));
    EXPECT_FALSE(GenerateGlobalModelTablesCommand());
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    const CString text = m_presenter.GetMessages()[0].text;
    EXPECT_NE(text.Find("Unable to create table"), -1) << text.str();
    EXPECT_NE(text.Find("AUTO_GLOBAL_CAPS_000"), -1) << text.str();
    // GSUPPLY exists and DEMAND does not: the command stops at the workbook that fails, keeps
    // those written before it and starts none after it.
    EXPECT_TRUE(fs::exists(File("AUTO_GLOBAL_GSUPPLY_000")));
    EXPECT_FALSE(fs::exists(File("AUTO_GLOBAL_DEMAND_000")));

    // With extended tags on nothing is written, without a message.
    fs::remove(File("AUTO_GLOBAL_SUPPLY_000"));
    m_presenter.Clear();
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    // The folder still blocks the capacities workbook, so the absence of a message shows that the
    // command gave up before trying to create it.
    EXPECT_FALSE(GenerateGlobalModelTablesCommand());
    EXPECT_TRUE(m_presenter.GetMessages().empty());
    EXPECT_FALSE(fs::exists(File("AUTO_GLOBAL_SUPPLY_000")));
}

INSTANTIATE_TEST_SUITE_P(WorkbookKinds, GlobalModelTablesCommandTest, ::testing::Values("Xls", "Xlsx"));

} // namespace
