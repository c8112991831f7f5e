// The submodel calculator on a real run: examples/Refinery run by the console
// program, then the block of SCDU, and of SCDU with SRFM, built from the
// run's table cache and compared with the submodel sheets as openpyxl reads
// them; Calc with the crude rates fixed against numpy's solve of the same
// system; the stored solution of case 1 imported from Results.Mdb; and a
// refresh after a coefficient changed in the cache's workbook.
#include "appcore/QUOR32App.h"
#include "tests/smc/RefineryRunFixture.h"
#include "run/ServiceInstallation.h"
#include "model/ProgramSettings.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/AdoConnection.h"
#include "platform/workbook/XlsxEditor.h"
#include "smc/view/SubmodCalcResultSelect.h"
#include "smc/view/SubmodelCalculatorView.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

class Host : public ISubmodelCalculatorHost
{
public:
    int GetScreenWidth() override { return 1024; }
    void PostClose() override { closed = true; }
    void SetFrameTitle(const CString&) override {}
    CString ChooseFileToOpen(const CString&) override { return CString(); }
    CString ChooseFileToSave(const CString&) override { return CString(); }
    void SetClipboardText(const CString&) override {}
    void ShowHelpTopic(const CString&) override {}
    BOOL RunResultSelect(CSubmodCalcResultSelect& dialog) override
    {
        if (!dialog.OnInitDialog())
            return FALSE;
        dialog.OnSelectAll();
        dialog.OnOK();
        return TRUE;
    }
    void Invalidate() override {}
    bool closed = false;
};

using Coefficients = std::map<std::pair<std::string, std::string>, double>;

Coefficients SheetBlock(const std::filesystem::path& workbook, const std::string& sheets)
{
    const std::string out =
        testsupport::CommandOutput("/usr/bin/python3 '" + testsupport::TestDataFile("smc/submodel_block.py").string() +
                                   "' '" + workbook.string() + "' " + sheets);
    Coefficients block;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string row, text, column, value;
        std::getline(fields, row, '|');
        std::getline(fields, text, '|');
        std::getline(fields, column, '|');
        std::getline(fields, value, '|');
        block[{row, column}] = std::atof(value.c_str());
    }
    return block;
}

Coefficients ViewBlock(const CSmcFile& data)
{
    Coefficients block;
    for (const auto& row : data.m_rows)
        for (const auto& entry : row->m_entries)
            block[{row->m_strName.str(), entry->m_strName.str()}] = entry->m_dValue;
    return block;
}

class SubmodelBlockOfARun : public RefineryRunTest
{
protected:
    std::unique_ptr<CSubmodelCalculatorView> Open(std::initializer_list<const char*> submodels)
    {
        theApp.m_lstCalcSubmodels.RemoveAll();
        for (const char* name : submodels)
            theApp.m_lstCalcSubmodels.AddTail(name);
        theApp.m_nSubmodelCalcCase = -1;
        auto view = std::make_unique<CSubmodelCalculatorView>(m_host);
        EXPECT_TRUE(view->OnInitialUpdate(CString()));
        EXPECT_FALSE(m_host.closed);
        return view;
    }

    Host m_host;
};

TEST_F(SubmodelBlockOfARun, TheBlockEqualsTheSubmodelSheets)
{
    for (const char* sheets : {"SCDU", "SCDU SRFM"})
    {
        std::unique_ptr<CSubmodelCalculatorView> view =
            std::string(sheets) == "SCDU" ? Open({"SCDU"}) : Open({"SCDU", "SRFM"});
        const Coefficients expected = SheetBlock(Folder() / "Submodels.xlsx", sheets);
        ASSERT_FALSE(expected.empty());
        Coefficients shown = ViewBlock(*view->Data());
        EXPECT_EQ(shown, expected) << sheets;
        // Every column of the sheets is a column of the block, and "RHS" comes last.
        ASSERT_FALSE(view->Data()->m_columns.empty());
        EXPECT_EQ(view->Data()->m_columns.back()->m_strName, "RHS");
        for (const auto& [key, value] : expected)
            EXPECT_NE(view->Data()->FindColumn(key.second.c_str()), nullptr) << key.second;
    }
}

TEST_F(SubmodelBlockOfARun, ImportSolutionTakesTheStoredActivitiesOfCaseOne)
{
    std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU"});
    ASSERT_TRUE(view->CanReadResultsDatabase()) << view->GetResultsDatabasePath().str();
    view->m_nLastCaseId = 1;
    view->OnImportSolution();
    const std::string stored = testsupport::CommandOutput(
        "sqlite3 '" + (Folder() / "Results.Mdb").string() +
        "' \"SELECT ColumnName, Activity FROM PrPrimalColumn WHERE CaseID = " + std::to_string(view->m_nLastCaseId) +
        " AND SolutionID = " + std::to_string(view->m_nLastSolutionId) + " AND ColumnName LIKE 'SCDU%'\"");
    std::istringstream lines(stored);
    int compared = 0;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t bar = line.find('|');
        const CSubmodCalcCol* column = view->Data()->FindColumn(line.substr(0, bar).c_str());
        if (column == nullptr)
            continue;
        EXPECT_NEAR(column->m_dValue, std::atof(line.substr(bar + 1).c_str()), 1e-9) << line;
        EXPECT_EQ(column->m_nState, SMC_STATE_ENTERED);
        ++compared;
    }
    EXPECT_GT(compared, 0) << stored;
}

TEST_F(SubmodelBlockOfARun, CalcWithTheCrudeRatesFixedGivesTheBalances)
{
    std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU"});
    CSmcFile& data = *view->Data();
    // The crude rates given, no row used: nothing is unknown.
    for (const auto& column : data.m_columns)
        if (column->m_strName != "RHS")
        {
            column->m_dValue = column->m_strName == "SCDULCR" ? 60 : 40;
            column->m_nState = SMC_STATE_ENTERED;
        }
    for (const auto& row : data.m_rows)
        row->m_bUse = false;
    view->FillGrid();
    view->OnCalc();
    // The light naphtha balance: -0.1 * 60 - 0.06 * 40.
    const CSubmodCalcRow* naphtha = data.FindRow("VBALLNA");
    ASSERT_NE(naphtha, nullptr);
    EXPECT_NEAR(naphtha->m_dBalance, -0.1 * 60 - 0.06 * 40, 1e-12);

    // One rate unknown and the light crude row used: SCDULCR = 1 x its feed.
    data.FindColumn("SCDULCR")->m_dValue = kSmcNoValue;
    data.FindColumn("SCDULCR")->m_nState = SMC_STATE_UNSET;
    CSubmodCalcRow* feed = data.FindRow("VBALLCR");
    ASSERT_NE(feed, nullptr);
    feed->m_bUse = true;
    auto rhs = std::make_unique<CSubmodCalcCol>("RHS");
    rhs->m_dValue = 55;
    rhs->m_nState = SMC_STATE_ENTERED;
    feed->RemoveEntry("RHS");
    feed->AddEntry(std::move(rhs));
    view->FillGrid();
    view->OnCalc();
    EXPECT_NEAR(data.FindColumn("SCDULCR")->m_dValue, 55, 1e-12);
    EXPECT_EQ(data.FindColumn("SCDULCR")->m_nState, SMC_STATE_CALCULATED);
}

TEST_F(SubmodelBlockOfARun, RefreshAgainstUnchangedTablesWritesOnlyTheSubmodelsLine)
{
    std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU", "SRFM"});
    const CString smc = (Folder() / "block.smc").string().c_str();
    ASSERT_TRUE(view->SaveSmcFile(smc));
    ASSERT_TRUE(view->RefreshWithLog(smc));
    const std::string log = testsupport::CommandOutput("cat '" + (Folder() / "block.log").string() + "'");
    EXPECT_EQ(log, "Results of refreshing: " + smc.str() + "\nSubmodels:  SCDU, SRFM\n\n");
}

// The export and its refresh log, with links planted at their names (and at
// the log's old fixed temporary name) pointing outside the folder: each link
// is replaced by the file, its target is left as it was.
TEST_F(SubmodelBlockOfARun, ExportAndRefreshWriteNothingThroughPlantedLinks)
{
    std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU"});
    const testsupport::TempFolder outside("smc-outside");
    const std::vector<std::string> names = {"linked.smc", "linked.log", "linked.log.tmp"};
    for (const std::string& name : names)
    {
        std::ofstream(outside / name) << "keep me";
        std::filesystem::create_symlink(outside / name, Folder() / name);
    }
    const CString smc = (Folder() / "linked.smc").string().c_str();
    ASSERT_TRUE(view->SaveSmcFile(smc));
    ASSERT_TRUE(view->RefreshWithLog(smc));
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::CommandOutput("cat '" + outside / name + "'"), "keep me");
    }
    EXPECT_FALSE(std::filesystem::is_symlink(Folder() / "linked.smc"));
    EXPECT_FALSE(std::filesystem::is_symlink(Folder() / "linked.log"));
}

TEST_F(SubmodelBlockOfARun, RefreshAfterAChangedCoefficientLogsItAndKeepsThePlannersWork)
{
    std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU"});
    CSubmodCalcRow* naphtha = view->Data()->FindRow("VBALLNA");
    ASSERT_NE(naphtha, nullptr);
    naphtha->m_bUse = true;
    view->Data()->FindColumn("SCDUHCR")->m_dValue = 40;
    view->Data()->FindColumn("SCDUHCR")->m_nState = SMC_STATE_ENTERED;
    CSubmodelCalculation::ApplyValueChange(*view->Data()->FindRow("VBALKER")->FindEntry("SCDULCR"), -0.2);
    const CString smc = (Folder() / "work.smc").string().c_str();
    ASSERT_TRUE(view->SaveSmcFile(smc));
    view.reset();

    // The light naphtha yield of the light crude changes in the workbook; the model is run again.
    int status = -1;
    const std::string edit = testsupport::CommandOutput(
        "/usr/bin/python3 -W ignore -c \"import openpyxl; p='" + (Folder() / "Submodels.xlsx").string() +
            "'; b=openpyxl.load_workbook(p); s=b['SCDU']; s['C5'] = -0.12; b.save(p)\" 2>&1",
        &status);
    ASSERT_EQ(status, 0) << edit;
    const std::string log = RunRefinery(&status);
    ASSERT_EQ(status, 0) << log;
    OpenRefinery();

    theApp.m_strPendingSmcPath = smc;
    CSubmodelCalculatorView reopened(m_host);
    ASSERT_TRUE(reopened.OnInitialUpdate(smc));
    theApp.m_strPendingSmcPath.Empty();
    ASSERT_TRUE(reopened.RefreshWithLog(smc));
    EXPECT_EQ(testsupport::CommandOutput("cat '" + (Folder() / "work.log").string() + "'"),
              "Results of refreshing: " + smc.str() +
                  "\nSubmodels:  SCDU\n\nRow: VBALLNA Col: SCDULCR Old: -0.1 New: -0.12\n");
    const CSubmodCalcCol* changed = reopened.Data()->FindRow("VBALLNA")->FindEntry("SCDULCR");
    EXPECT_EQ(changed->m_dValue, -0.12);
    EXPECT_EQ(changed->m_dTableValue, -0.12);
    EXPECT_TRUE(reopened.Data()->FindRow("VBALLNA")->m_bUse) << "the Use flag stays";
    EXPECT_EQ(reopened.Data()->FindColumn("SCDUHCR")->m_dValue, 40) << "the entered activity stays";
    EXPECT_EQ(reopened.Data()->FindRow("VBALKER")->FindEntry("SCDULCR")->m_dValue, -0.2)
        << "the planner's change stays";
}

// GASPLANT: the engine keeps it in the table cache, and the calculator
// leaves out of the block (Use off) each equality row E + plant + ... of a
// gas plant it names (the first three characters of its row, GPS of GPSCDU);
// another E row, and every E row of a run without the table, is used.
TEST_F(SubmodelBlockOfARun, TheGasPlantsOfTheCacheLeaveTheirRowsOutOfTheBlock)
{
    // Shows the input: GASPLANT
    const std::filesystem::path folder = Home()->path() / "gas" / "Refinery";
    std::filesystem::create_directories(folder.parent_path());
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open((folder / "Submodels.xlsx").c_str())) << book.GetErrorMessage().str();
        const int sheet = book.FindSheet("SCDU");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.InsertRows(sheet, 1, 2));
        const char* rows[] = {"EGPSBUT", "EXYZBUT"};
        for (int r = 0; r < 2; ++r)
        {
            ASSERT_TRUE(book.SetText(sheet, r + 1, 0, rows[r]));
            ASSERT_TRUE(book.SetNumber(sheet, r + 1, 2, 0));
        }
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        CXlsxEditor gas;
        ASSERT_TRUE(gas.CreateNew("GASPLANT"));
        ASSERT_TRUE(gas.SetText(0, 0, 0, "ROWNAMES") && gas.SetText(0, 0, 1, "TEXT") && gas.SetText(0, 0, 2, "BUT"));
        ASSERT_TRUE(gas.SetText(0, 1, 0, "GPSCDU") && gas.SetText(0, 1, 1, "Gas plant") && gas.SetNumber(0, 1, 2, 1));
        ASSERT_TRUE(gas.SaveAs((folder / "GasPlant.xlsx").c_str())) << gas.GetErrorMessage().str();
    }
    std::string modelFile = testsupport::CommandOutput("cat '" + (folder / "QuorModel.qorx").string() + "'");
    const std::size_t tables = modelFile.find("  </Tables>");
    ASSERT_NE(tables, std::string::npos);
    modelFile.insert(tables, "    <Table>\n      <Name>GASPLANT</Name>\n      <File>GasPlant.xlsx[GASPLANT]</File>\n"
                             "      <Enabled>1</Enabled>\n      <TableType>9</TableType>\n    </Table>\n");
    auto runWith = [&](bool gasPlant)
    {
        std::string text = modelFile;
        if (!gasPlant)
            text.replace(text.find("<Enabled>1</Enabled>", text.find("<Name>GASPLANT</Name>")), 20,
                         "<Enabled>0</Enabled>");
        std::ofstream(folder / "QuorModel.qorx", std::ios::binary) << text;
        int status = -1;
        const std::string log = testsupport::CommandOutput(
            "cd '" + Home()->str() + "' && QUOR_SETTINGS_DIR='" + (Home()->path() / "settings").string() +
                "' '" QUOR_PROGRAM_PATH "' run '" + folder.string() + "' 2>&1",
            &status);
        ASSERT_EQ(status, 0) << log;
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    };
    for (const bool gasPlant : {true, false})
    {
        SCOPED_TRACE(gasPlant ? "with GASPLANT" : "without GASPLANT");
        runWith(gasPlant);
        std::unique_ptr<CSubmodelCalculatorView> view = Open({"SCDU"});
        const CSubmodCalcRow* plant = view->Data()->FindRow("EGPSBUT");
        const CSubmodCalcRow* other = view->Data()->FindRow("EXYZBUT");
        ASSERT_NE(plant, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(plant->m_bUse, !gasPlant);
        EXPECT_TRUE(other->m_bUse);
    }
    OpenRefinery();
}

} // namespace
