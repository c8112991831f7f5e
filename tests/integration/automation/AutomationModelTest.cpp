// The document's members on a copy of the example refinery: settings by
// name and of a named model, the accessors, table sources, case lists and
// the case table update, the model table as an array, and an unattended run
// with its message and stop files.
#include "integration/automation/AutomationAppAdapter.h"
#include "integration/automation/AutomationDispatch.h"
#include "integration/automation/CaseTableUpdate.h"
#include "integration/automation/DocumentAutomation.h"

#include "appcore/ProgramVersion.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleSafeArray.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/AnyDataTable.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "ui/commands/AppCommands.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class AutomationModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        InstallAutomationAppState(theApp);
        theApp.LoadSettings();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Folder()));
        ASSERT_TRUE(m_doc.OpenModel(Path(Folder())));
        ASSERT_TRUE(theApp.m_model);
    }
    void TearDown() override
    {
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = false;
        theApp.m_nCurrentCaseNumber = 0;
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }

    static CString Path(const fs::path& p) { return CString(p.string().c_str()); }
    fs::path Folder() const { return m_home.path() / "Refinery"; }
    std::string Read(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<CString> CaseSources() const
    {
        std::vector<CString> sources;
        const CQuorModelFileTable* table = theApp.m_model->FindTable("CASE");
        for (int i = 0; table && i < table->GetSourceCount(); ++i)
            sources.push_back(table->GetSourceText(i) + (table->IsSourceEnabled(i) ? "+" : "-"));
        return sources;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"automation"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CDocumentAutomation m_doc;
};

TEST_F(AutomationModelTest, SettingsByNameAndAccessors)
{
    m_doc.SetMaxPass(17);
    EXPECT_EQ(m_doc.GetIntegerSetting("MAXPASS"), 17);
    EXPECT_THROW(m_doc.GetIntegerSetting("ATOL"), CAutomationUserException);
    EXPECT_THROW(m_doc.GetIntegerSetting("maxpass"), CAutomationUserException);
    EXPECT_FALSE(m_doc.SetDoubleSetting("MAXPASS", 3.0));
    EXPECT_EQ(m_doc.GetMaxPass(), 17);
    EXPECT_TRUE(m_doc.SetIntegerSetting("VENK_UseGOCRInitialization", 5));
    EXPECT_TRUE(m_doc.SetStringSetting("DbInfoPassword", "secret"));
    EXPECT_EQ(theApp.m_model->m_dbConnection.m_strPassword, "secret");
    EXPECT_TRUE(m_doc.SetDateSetting("CommonStartDate", OleDate{45000.5}));
    EXPECT_DOUBLE_EQ(m_doc.GetDateSetting("CommonStartDate").value, 45000.5);
    // A standard model answers to its name in any case, and to none other.
    EXPECT_TRUE(m_doc.SetIntegerSettingModel("refinery", "MAXPASS", 4));
    EXPECT_EQ(m_doc.GetIntegerSettingModel("", "MAXPASS"), 4);
    EXPECT_FALSE(m_doc.SetIntegerSettingModel("Other", "MAXPASS", 5));
    EXPECT_THROW(m_doc.GetIntegerSettingModel("Other", "MAXPASS"), CAutomationUserException);
    EXPECT_EQ(m_doc.GetMaxPass(), 4);
    EXPECT_TRUE(m_doc.SetSetting("ATOL", "0.25"));
    EXPECT_DOUBLE_EQ(m_doc.GetATol(), 0.25);

    m_doc.ClearMinObj();
    EXPECT_FALSE(m_doc.IsMinObjOn());
    m_doc.SetMinObj(0.0);
    EXPECT_TRUE(m_doc.IsMinObjOn());
    m_doc.SetStackAllCases(FALSE);
    EXPECT_EQ(m_doc.GetSelectedCaseString(), "");
    EXPECT_FALSE(m_doc.SetCases(""));
    const long type = m_doc.GetIntegerSetting("ModelType");
    m_doc.SetIntegerSetting("QuorSkedOn", 1);
    EXPECT_FALSE(m_doc.SetModelType(7));
    EXPECT_EQ(m_doc.GetIntegerSetting("ModelType"), type);
    EXPECT_EQ(m_doc.GetIntegerSetting("QuorSkedOn"), 0);
    EXPECT_TRUE(m_doc.SetNote("123456789012345678901234   ", 3));
    EXPECT_EQ(m_doc.GetNote(3), "123456789012345678901234");
    EXPECT_FALSE(m_doc.SetNote("1234567890123456789012345", 3));
    EXPECT_EQ(m_doc.GetNote(0), " ");
    EXPECT_EQ(m_doc.GetNote(21), " ");
    EXPECT_TRUE(m_doc.SetRecInvsp("Refinery", 2));
    EXPECT_EQ(m_doc.GetRecInvsp("Refinery"), 1);
    m_doc.SetP1(5);
    EXPECT_EQ(m_doc.GetP1(), 0.0);
    EXPECT_TRUE(m_doc.SetCaseComparisonName(CString('x', 256)));
    EXPECT_FALSE(m_doc.SetCaseComparisonName(CString('x', 257)));
    EXPECT_FALSE(m_doc.RunCaseComparison(5, 5));
    EXPECT_FALSE(m_doc.RunCaseComparison(0, 3));
    EXPECT_FALSE(m_doc.RunCaseComparison(3, 1000));
}

TEST_F(AutomationModelTest, TableSourcesAndTableList)
{
    EXPECT_EQ(m_doc.GetNumberOfAssignedTables("NOSUCH"), -1);
    EXPECT_EQ(m_doc.GetNumberOfAssignedTables("CASE"), 1);
    EXPECT_EQ(m_doc.IsTableEnabled("CASE", 0), -1);
    EXPECT_EQ(m_doc.GetTableFile("CASE", 0), "");
    EXPECT_EQ(m_doc.GetTableSheet("CASE", 0), "!");
    EXPECT_EQ(m_doc.IsTableEnabled("CASE", 1), 1);
    EXPECT_EQ(m_doc.GetTableSheet("CASE", 1).CompareNoCase("CASE"), 0);
    EXPECT_TRUE(m_doc.EnableTable("CASE", 1, FALSE));
    EXPECT_EQ(m_doc.IsTableEnabled("CASE", 1), 0);
    EXPECT_TRUE(m_doc.SetTableFile("CASE", 1, Path(Folder() / "Other.xlsx"), ""));
    EXPECT_EQ(theApp.m_model->FindTable("CASE")->GetSourceText(0).CompareNoCase("Other.xlsx"), 0);
    EXPECT_EQ(m_doc.IsTableEnabled("CASE", 1), 0);

    COleVariant list;
    EXPECT_FALSE(m_doc.GetTableList("NotLoaded", &list));
    EXPECT_EQ(list.vt, VT_EMPTY);
    ASSERT_TRUE(m_doc.GetTableList("", &list));
    ASSERT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    COleSafeArray array(list);
    EXPECT_EQ(array.GetDim(), 1u);
    EXPECT_EQ(static_cast<int>(array.GetOneDimSize()), theApp.m_model->m_tables.GetSize());
    LONG first = 0;
    COleVariant name;
    array.GetElement(&first, &name);
    EXPECT_EQ(CStringFromBstr(name.bstrVal), theApp.m_model->m_tables[0]->m_strName);
}

TEST_F(AutomationModelTest, CaseListsAndSelection)
{
    CString cases;
    ASSERT_TRUE(m_doc.GetCases(&cases));
    EXPECT_EQ(cases.Find("<Cases>\n\t<Case Number=\"1\" Description=\"Base\"/>\n"), 0) << cases.str();
    EXPECT_NE(cases.Find("Description=\"Heavy crude at 76 $/bbl\""), -1);
    CString hierarchy;
    ASSERT_TRUE(m_doc.GetCaseHierarchy(&hierarchy));
    EXPECT_NE(hierarchy.Find("Modifier="), -1);

    const CString before = m_doc.GetSelectedCaseString();
    EXPECT_FALSE(m_doc.SetCasesXml(""));
    EXPECT_EQ(m_doc.GetSelectedCaseString(), before);
    EXPECT_TRUE(m_doc.SetCasesXml("<Run><Cases><Case><Number>1</Number></Case><Case><Number>2</Number></Case>"
                                  "<Case><Number>5</Number></Case></Cases></Run>"));
    EXPECT_EQ(m_doc.GetSelectedCaseString(), "001,002,005");
    EXPECT_EQ(m_doc.GetIntegerSetting("CaseStackOn"), 1);
    // A case the model lacks selects nothing.
    EXPECT_FALSE(m_doc.SetCasesXml("<Run><Cases><Case><Number>15</Number></Case></Cases></Run>"));
    EXPECT_EQ(m_doc.GetSelectedCaseString(), "001,002,005");
}

TEST_F(AutomationModelTest, UpdateCaseTableWritesTheOnlyCaseSourceAndSavesTheModel)
{
    const CString xml = "<Cases>"
                        "<Case Id=\"3\" Name=\"Runner &amp; three\"/>"
                        "<Case Id=\"7\" Name=\"Seven\" Modifies=\"0\">"
                        "<Table Name=\"BUY\"><Row Name=\"HCR\"><Column Name=\"COST\" Value=\"80\"/>"
                        "<Column Name=\"MAX\" Value=\"empty\"/><Column Name=\"MIN\" Value=\"\"/>"
                        "<Column Name=\"TEXT\" Value=\"A text of thirty characters..\"/></Row></Table>"
                        "</Case></Cases>";
    ASSERT_TRUE(m_doc.UpdateCaseTable(xml, "Runner.xlsx"));
    ASSERT_TRUE(fs::exists(Folder() / "Runner.xlsx"));
    const std::vector<CString> sources = CaseSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].CompareNoCase("Cases.xlsx[CASE]-"), 0);
    EXPECT_EQ(sources[1].Left(11).CompareNoCase("Runner.xlsx"), 0);
    EXPECT_EQ(sources[1].Right(1), "+");
    CString saved(Read(Folder() / "QuorModel.qorx").c_str());
    saved.MakeLower();
    EXPECT_NE(saved.Find("runner.xlsx"), -1);

    // The program's own case reader reads the merged cases back.
    CCaseState& state = GetCaseState(theApp);
    ASSERT_TRUE(ReadRawCases(state, *theApp.m_model, state.m_arrRawCases, state.m_arrLocalRawCases));
    const CRawCase* three = FindRawCase(state.m_arrRawCases, 3, theApp.m_model->m_strModelName);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_strName, "Runner & three");
    EXPECT_EQ(three->m_arrTables.GetSize(), 0);
    const CRawCase* two = FindRawCase(state.m_arrRawCases, 2, theApp.m_model->m_strModelName);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->m_strName, "Heavy crude at 76 $/bbl");
    const CRawCase* seven = FindRawCase(state.m_arrRawCases, 7, theApp.m_model->m_strModelName);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->m_nModifies, 1);
    ASSERT_EQ(seven->m_arrTables.GetSize(), 1);
    const CCaseTable& buy = *seven->m_arrTables[0];
    ASSERT_NE(buy.FindValue("HCR", "COST"), nullptr);
    EXPECT_EQ(buy.FindValue("HCR", "COST")->m_dValue, 80.0);
    ASSERT_NE(buy.FindValue("HCR", "MAX"), nullptr);
    EXPECT_EQ(buy.FindValue("HCR", "MAX")->m_dValue, 1e30);
    EXPECT_EQ(buy.FindValue("HCR", "MIN"), nullptr);
    ASSERT_NE(buy.FindText("HCR"), nullptr);
    EXPECT_EQ(buy.FindText("HCR")->m_strText, "A text of thirty cha");
}

TEST_F(AutomationModelTest, UpdateCaseTableRefusesXmlThatDoesNotReadAndChangesNothing)
{
    const std::vector<CString> sources = CaseSources();
    const std::string modelFile = Read(Folder() / "QuorModel.qorx");
    for (const char* bad : {"<Cases><Case Id=\"3\"></Cases>", "not XML at all", ""})
    {
        EXPECT_FALSE(m_doc.UpdateCaseTable(bad, "Runner.xlsx")) << bad;
        EXPECT_FALSE(fs::exists(Folder() / "Runner.xlsx"));
        EXPECT_EQ(CaseSources(), sources);
        EXPECT_EQ(Read(Folder() / "QuorModel.qorx"), modelFile);
    }
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos);
}

TEST_F(AutomationModelTest, RawStandardTableAppliesTheCurrentCase)
{
    COleVariant table;
    EXPECT_FALSE(m_doc.GetRawStandardTable("", "", &table));
    EXPECT_FALSE(m_doc.GetRawStandardTable("BUY", "NotLoaded", &table));
    ASSERT_TRUE(m_doc.GetRawStandardTable("BUY", "", &table));
    COleSafeArray base(table);
    ASSERT_EQ(base.GetDim(), 2u);
    LONG rows = 0, columns = 0;
    base.GetUBound(1, &rows);
    base.GetUBound(2, &columns);
    // Row 0 the column names; the ordinary table's last row and two last columns stay empty.
    auto cell = [](COleSafeArray& a, LONG r, LONG c)
    {
        LONG index[2] = {r, c};
        COleVariant v;
        a.GetElement(index, &v);
        return v;
    };
    auto find = [&](COleSafeArray& a, const char* rowName, const char* column) -> COleVariant
    {
        LONG rowNames = -1, col = -1;
        for (LONG c = 0; c <= columns; ++c)
        {
            COleVariant h = cell(a, 0, c);
            if (h.vt == VT_BSTR && CStringFromBstr(h.bstrVal) == "ROWNAMES")
                rowNames = c;
            if (h.vt == VT_BSTR && CStringFromBstr(h.bstrVal) == column)
                col = c;
        }
        for (LONG r = 1; r <= rows && rowNames >= 0 && col >= 0; ++r)
        {
            COleVariant n = cell(a, r, rowNames);
            if (n.vt == VT_BSTR && CStringFromBstr(n.bstrVal) == rowName)
                return cell(a, r, col);
        }
        return COleVariant();
    };
    EXPECT_EQ(cell(base, rows, 0).vt, VT_EMPTY);
    EXPECT_EQ(cell(base, 0, columns).vt, VT_EMPTY);
    const COleVariant baseCost = find(base, "HCR", "COST");
    ASSERT_EQ(baseCost.vt, VT_R8);
    EXPECT_NE(baseCost.dblVal, 76.0);

    ASSERT_TRUE(m_doc.SetCaseNumber(2));
    COleVariant changed;
    ASSERT_TRUE(m_doc.GetRawStandardTable("BUY", "", &changed));
    COleSafeArray withCase(changed);
    const COleVariant caseCost = find(withCase, "HCR", "COST");
    ASSERT_EQ(caseCost.vt, VT_R8);
    EXPECT_EQ(caseCost.dblVal, 76.0);
}

TEST_F(AutomationModelTest, RunModelExWritesTheMessageFileAndRefusesAMissingStopFolder)
{
    EXPECT_FALSE(m_doc.RunModelEx("", "", Path(Folder() / "missing" / "stop.txt"), "", ""));
    EXPECT_FALSE(m_doc.RunModelEx(Path(Folder() / "progress%s.xml"), "", "", "", ""));

    const fs::path messages = Folder() / "messages.txt";
    std::ofstream(messages).close();
    ASSERT_TRUE(m_doc.RunModelEx(Path(Folder() / "progress%d.xml"), Path(messages), Path(Folder() / "stop.txt"),
                                 "DOMAIN\\planner", "machine"));
    const std::string lines = Read(messages);
    EXPECT_EQ(lines.rfind("[0][", 0), 0u) << lines;
    EXPECT_NE(lines.find("]\r\n[1]["), std::string::npos);
    EXPECT_TRUE(fs::exists(Folder() / "progress1.xml"));
    EXPECT_FALSE(m_doc.GetSolutionStatusText().IsEmpty());
    EXPECT_EQ(m_doc.GetObjectiveFunctionValue(), theApp.m_dObjective);
    // The run context is gone afterwards.
    EXPECT_TRUE(theApp.m_strMessageFeedFile.IsEmpty());
    EXPECT_TRUE(theApp.m_strUserNameOverride.IsEmpty());
}

TEST_F(AutomationModelTest, CalculatorEvaluationChecksItsChangeArray)
{
    // The status of each fault of the change array, before the calculator opens.
    const fs::path smc = Folder() / "block33.smc";
    fs::copy_file(testsupport::TestDataDir() / "smc" / "block33.smc", smc);
    auto changes = [](int columns, std::vector<COleVariant> cells)
    {
        COleSafeArray array;
        DWORD bounds[] = {static_cast<DWORD>(cells.size() / static_cast<std::size_t>(columns)),
                          static_cast<DWORD>(columns)};
        array.Create(VT_VARIANT, 2, bounds);
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            LONG at[] = {static_cast<LONG>(i / static_cast<std::size_t>(columns)),
                         static_cast<LONG>(i % static_cast<std::size_t>(columns))};
            array.PutElement(at, &cells[i]);
        }
        return array;
    };
    COleVariant date(45000.0);
    date.vt = VT_DATE;
    const struct
    {
        const char* what;
        fs::path file;
        COleSafeArray array;
        long status;
    } cases[] = {
        {"no calculator file", Folder() / "missing.smc",
         changes(3, {COleVariant("VBALARL"), COleVariant("SCDUARL"), COleVariant(1.0)}), 1},
        {"a row tag that is no text", smc, changes(3, {COleVariant(1.0), COleVariant("SCDUARL"), COleVariant(1.0)}), 2},
        {"a column tag that is no text", smc, changes(3, {COleVariant("VBALARL"), COleVariant(2.0), COleVariant(1.0)}),
         3},
        {"two columns", smc, changes(2, {COleVariant("VBALARL"), COleVariant("SCDUARL")}), 6},
        {"a value that is a date", smc, changes(3, {COleVariant("VBALARL"), COleVariant("SCDUARL"), date}), 7},
        {"a value that is text", smc, changes(3, {COleVariant("VBALARL"), COleVariant("SCDUARL"), COleVariant("x")}),
         7},
    };
    for (const auto& c : cases)
    {
        COleVariant in(c.array);
        COleVariant results;
        EXPECT_EQ(m_doc.EvaluateSubmodelCalculator(Path(c.file), &in, &results), c.status) << c.what;
        EXPECT_EQ(results.vt, VT_EMPTY) << c.what;
    }
}

TEST_F(AutomationModelTest, CalculatorEvaluationSolvesTheBlockAsNumpyDoes)
{
    // A crude unit's block: the cut rates come from the used rows, solved
    // for the crude rate and a yield the client changes; numpy solves the
    // same equations from the block's definition.
    const fs::path smc = Folder() / "solve33.smc";
    fs::copy_file(testsupport::TestDataDir() / "smc" / "solve33.smc", smc);
    struct Change
    {
        const char* row;
        const char* column;
        double value;
    };
    const Change given[] = {{"ActivityRow", "SCDUARL", 120.0}, {"VBALHSR", "SCDURES", 0.08}};
    auto changeArray = [](const std::vector<std::vector<COleVariant>>& rows)
    {
        COleSafeArray array;
        DWORD bounds[] = {static_cast<DWORD>(rows.size()), 3};
        array.Create(VT_VARIANT, 2, bounds);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < 3; ++c)
            {
                LONG at[] = {static_cast<LONG>(r), static_cast<LONG>(c)};
                array.PutElement(at, const_cast<COleVariant*>(&rows[r][c]));
            }
        return COleVariant(array);
    };
    std::vector<std::vector<COleVariant>> rows;
    std::string arguments;
    for (const Change& c : given)
    {
        rows.push_back({COleVariant(c.row), COleVariant(c.column), COleVariant(c.value)});
        arguments += std::string(" ") + c.row + " " + c.column + " " + std::to_string(c.value);
    }
    COleVariant in = changeArray(rows);
    COleVariant results;
    ASSERT_EQ(m_doc.EvaluateSubmodelCalculator(Path(smc), &in, &results), 0);
    ASSERT_EQ(results.vt, VT_ARRAY | VT_VARIANT);

    // The results array by its row and column tags.
    COleSafeArray array(results);
    LONG rowsHigh = 0, columnsHigh = 0;
    array.GetUBound(1, &rowsHigh);
    array.GetUBound(2, &columnsHigh);
    auto at = [&](LONG r, LONG c)
    {
        LONG index[] = {r, c};
        COleVariant v;
        array.GetElement(index, &v);
        return v;
    };
    auto value = [&](const std::string& row, const std::string& column) -> std::optional<double>
    {
        for (LONG r = 1; r <= rowsHigh; ++r)
            for (LONG c = 1; c <= columnsHigh; ++c)
            {
                const COleVariant tagR = at(r, 0), tagC = at(0, c), cell = at(r, c);
                if (tagR.vt == VT_BSTR && tagC.vt == VT_BSTR && cell.vt == VT_R8 &&
                    CStringFromBstr(tagR.bstrVal) == row.c_str() && CStringFromBstr(tagC.bstrVal) == column.c_str())
                    return cell.dblVal;
            }
        return std::nullopt;
    };
    const std::string expected = testsupport::CommandOutput("cd '" + (testsupport::TestDataDir() / "smc").string() +
                                                            "' && /usr/bin/python3 solve_block.py" + arguments);
    std::istringstream lines(expected);
    int activities = 0;
    for (std::string column; lines >> column;)
    {
        double numpy = 0.0;
        lines >> numpy;
        const std::optional<double> ours = value("ActivityRow", column);
        ASSERT_TRUE(ours.has_value()) << column;
        EXPECT_NEAR(*ours, numpy, 1e-9 * std::max(1.0, std::fabs(numpy))) << column;
        ++activities;
    }
    EXPECT_EQ(activities, 4) << expected;
    EXPECT_EQ(value("VBALHSR", "SCDURES"), std::optional<double>(0.08));

    // The crude rate taken away: four unknowns for three rows in use.
    COleVariant none;
    none.vt = VT_NULL;
    COleVariant open = changeArray({{COleVariant("ActivityRow"), COleVariant("SCDUARL"), none}});
    COleVariant unsolved;
    EXPECT_EQ(m_doc.EvaluateSubmodelCalculator(Path(smc), &open, &unsolved), 4);
    EXPECT_EQ(unsolved.vt, VT_EMPTY);
    // Evaluated, but the copy cannot be saved where the client asked.
    COleVariant again = changeArray(rows);
    COleVariant saved;
    EXPECT_EQ(m_doc.EvaluateSaveSubmodelCalculator(Path(smc), &again, &saved, "/nonexistent/dir/copy.smc", TRUE), 6);
}

// A client that opens, runs and closes the model changes nothing of it: its
// file and the copy kept at the open stay the example's bytes, with no backup.
TEST_F(AutomationModelTest, OpenRunAndCloseLeaveTheModelFileAsItWas)
{
    // The program saves with its own version, the one the example's file carries.
    theApp.m_strVersion = kProgramVersionNumbers;
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "pristine"));
    const std::string original = Read(m_home.path() / "pristine" / "QuorModel.qorx");
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(m_doc.RunModel(FALSE));
    m_doc.CloseModel();
    EXPECT_EQ(Read(Folder() / "QuorModel.qorx"), original);
    EXPECT_FALSE(fs::exists(Folder() / "QuorModel.Bak"));
    // Opened again, the kept copy is the file as it was.
    ASSERT_TRUE(m_doc.OpenModel(Path(Folder())));
    m_doc.CloseModel();
    EXPECT_EQ(Read(Folder() / "QuorModel.original"), original);
    EXPECT_EQ(Read(Folder() / "QuorModel.qorx"), original);
}

TEST_F(AutomationModelTest, ASecondRunWhileOneRunsIsRefused)
{
    // A client's call that arrives while a run it started is under way (the
    // run lets the window process its messages) starts nothing.
    const AppCommandHooks saved = AppCommands().Hooks();
    std::vector<BOOL> nested;
    AppCommands().Hooks().runStarting = [&]
    {
        if (nested.empty())
        {
            nested.push_back(m_doc.RunModel(FALSE));
            nested.push_back(m_doc.RunParametricAnalysis(0, 0, FALSE, FALSE));
        }
    };
    const BOOL first = m_doc.RunModel(FALSE);
    AppCommands().SetHooks(saved);
    EXPECT_TRUE(first);
    EXPECT_EQ(nested, (std::vector<BOOL>{FALSE, FALSE}));
    // Once it has ended another run starts.
    EXPECT_TRUE(m_doc.RunModel(FALSE));
}
} // namespace

// The rigorous model's values land in the data grid of a submodel's sheet:
// in the workbook itself behind a registered backup copy, or in a temporary
// copy that becomes an evaluation case of the CASE table.
TEST_F(AutomationModelTest, RigorousModelValuesFillTheSubmodelsDataGrid)
{
    // A data grid below the SCDU table of its worksheet: two vectors, the
    // columns the variables.
    const fs::path book = Folder() / "Submodels.xlsx";
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.Open(Path(book))) << editor.GetErrorMessage().str();
        const int sheet = editor.FindSheet("SCDU");
        ASSERT_GE(sheet, 0);
        // The marker row is the grid's header row.
        const char* rows[][4] = {{"BEGINMATRIX", "TEXT", "YIELD", "TEMP"},
                                 {"*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "first", "0.5", "350"},
                                 {"*Type=Unit,Id=CDU,RxTag=R2,Units=C", "second", "0.25", "410"},
                                 {"ENDMATRIX", "", "", ""}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const std::string cell = rows[r][c];
                if (cell.empty())
                    continue;
                char* end = nullptr;
                const double v = std::strtod(cell.c_str(), &end);
                ASSERT_TRUE(*end == 0 ? editor.SetNumber(sheet, 16 + r, c, v)
                                      : editor.SetText(sheet, 16 + r, c, cell.c_str()));
            }
        ASSERT_TRUE(editor.Save()) << editor.GetErrorMessage().str();
    }
    ReleaseWksFileCache(TRUE);
    const auto grid = [](const fs::path& workbook, const char* row, const char* column)
    {
        ReleaseWksFileCache(TRUE);
        CAnyDataTable table(Path(workbook), "SCDU", "BEGINMATRIX", "ENDMATRIX", "ROWNAMES", "*", "*");
        const int r = table.GetSheetRowByName(row, column);
        const int c = table.FindColumn(column);
        for (int i = 0; r >= 0 && c >= 0 && i < table.GetRowCount(); ++i)
        {
            CString name;
            table.GetKeyText(name, i, 0);
            if (name == row)
                return table.GetDouble(i, c);
        }
        return -1.0;
    };
    ASSERT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "YIELD"), 0.5);

    const CString model = theApp.m_model->m_strModelName;
    const CString xml = "<Model>"
                        "<Vector Type=\"Unit\" Id=\"CDU\" RxTag=\"R1\" Units=\"bbl\">"
                        "<Variable Name=\"YIELD\" Value=\"0.625\"/><Variable Name=\"TEMP\" Value=\"362.5\"/></Vector>"
                        "<Vector Type=\"Unit\" Id=\"CDU\" RxTag=\"R2\" Units=\"C\">"
                        "<Variable Name=\"TEMP\" Value=\"415\"/></Vector>"
                        "</Model>";
    CString message;
    ASSERT_TRUE(m_doc.UpdateSubmodelTable(model, "SCDU", xml, &message)) << message.str();
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "YIELD"), 0.625);
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "TEMP"), 362.5);
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R2,Units=C", "YIELD"), 0.25);
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R2,Units=C", "TEMP"), 415.0);
    // The backup holds the grid as it was and is a source of the table.
    ASSERT_TRUE(fs::exists(Folder() / "Submodels_ORG.xlsx"));
    EXPECT_EQ(grid(Folder() / "Submodels_ORG.xlsx", "*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "YIELD"), 0.5);
    CString saved(Read(Folder() / "QuorModel.qorx").c_str());
    saved.MakeLower();
    EXPECT_NE(saved.Find("submodels_org.xlsx"), -1);

    // A variable the grid has no column for: refused, named, the grid kept.
    const CString unknown = "<Model><Vector Type=\"Unit\" Id=\"CDU\" RxTag=\"R1\" Units=\"bbl\">"
                            "<Variable Name=\"NOSUCH\" Value=\"1\"/></Vector></Model>";
    EXPECT_FALSE(m_doc.UpdateSubmodelTable(model, "SCDU", unknown, &message));
    EXPECT_NE(message.Find("NOSUCH"), -1) << message.str();
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R1,Units=bbl", "YIELD"), 0.625);

    // The evaluation setup: the values go into a temporary copy that becomes
    // the evaluation's cases; clearing it puts the CASE sources back.
    const std::vector<CString> sources = CaseSources();
    const CString evaluation = "<Model><Vector Type=\"Unit\" Id=\"CDU\" RxTag=\"R2\" Units=\"C\">"
                               "<Variable Name=\"YIELD\" Value=\"0.375\"/></Vector></Model>";
    ASSERT_TRUE(m_doc.CreateEvaluationSetup(model, "SCDU", evaluation, "1,2", &message)) << message.str();
    EXPECT_FALSE(fs::exists(Folder() / "Submodels_TEMP.xlsx")) << "the temporary copy is removed";
    EXPECT_EQ(grid(book, "*Type=Unit,Id=CDU,RxTag=R2,Units=C", "YIELD"), 0.25) << "the workbook itself unchanged";
    const std::vector<CString> during = CaseSources();
    ASSERT_EQ(during.size(), sources.size() + 1);
    EXPECT_EQ(during.back().Left(14).CompareNoCase("SCDU_TempCase."), 0) << during.back().str();
    // Case 2 of the evaluation carries the table's rows as the copy held them.
    CCaseState& state = GetCaseState(theApp);
    ASSERT_TRUE(ReadRawCases(state, *theApp.m_model, state.m_arrRawCases, state.m_arrLocalRawCases));
    const CRawCase* evaluated = FindRawCase(state.m_arrRawCases, 2, model);
    ASSERT_NE(evaluated, nullptr);
    ASSERT_EQ(evaluated->m_arrTables.GetSize(), 1);
    const CCaseTable& scdu = *evaluated->m_arrTables[0];
    ASSERT_NE(scdu.FindValue("VBALKER", "HCR"), nullptr);
    EXPECT_EQ(scdu.FindValue("VBALKER", "HCR")->m_dValue, -0.1);
    const CString tempCase = theApp.m_model->GetModelDirectory() + "/" + during.back().Left(during.back().Find('['));
    ASSERT_TRUE(m_doc.ClearEvaluationSetup(model, "SCDU", &message)) << message.str();
    EXPECT_EQ(CaseSources(), sources);
    EXPECT_FALSE(fs::exists(tempCase.str())) << tempCase.str();
}

// A client's run (the window's run command) of a model with a case whose
// own table changes hold errors: that case fails alone, and every case
// after it is solved and stored as in a run without it.
TEST_F(AutomationModelTest, ARunWithAFailingCaseStoresEveryOtherCase)
{
    m_doc.CloseModel();
    {
        // Case 2: TABLE BLNMIX, ROWNAMES RGS, XYZ 1 (a blend component
        // nothing makes) in place of its BUY change.
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(Path(Folder() / "Cases.xlsx")));
        ASSERT_TRUE(book.SetText(0, 3, 1, "BLNMIX"));
        ASSERT_TRUE(book.SetText(0, 4, 1, "RGS"));
        ASSERT_TRUE(book.SetText(0, 5, 0, "XYZ"));
        ASSERT_TRUE(book.SetNumber(0, 5, 1, 1));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    ASSERT_TRUE(m_doc.OpenModel(Path(Folder())));
    m_doc.RunModel(FALSE);
    // The objectives of the example's run, case 2 left out.
    EXPECT_EQ(testsupport::SqliteRows((Folder() / "Results.Mdb").string(),
                                      "SELECT CaseID, SolutionStatus, printf('%.5f', ObjectiveFunction) FROM PrCase "
                                      "ORDER BY CaseID",
                                      "", true),
              "1|1|816.37714\n3|1|883.92297\n4|1|611.08395\n5|1|731.55477\n6|1|850.40716\n");
    const std::string log = Read(Folder() / "ExecutionLog.lst");
    EXPECT_NE(log.find("Case 2: the case's tables hold errors"), std::string::npos) << log;
    EXPECT_EQ(log.find("Execution aborted"), std::string::npos) << log;
}
