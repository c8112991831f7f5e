// The tree commands over servers, Tibo tables, property formulas and user
// equations, with their dialogs answered as a user would, and the exchange
// of the equations with a workbook.
#include "appcore/AppSession.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "ui/tree/EquationExchange.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/SIServerDlgModel.h"
#include "ui/tree/TiboTableDlgModel.h"
#include "ui/tree/TreeCommands.h"
#include "ui/tree/UserEquationGroupDlgModel.h"
#include "ui/tree/UserEquationsDlgModel.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

class NonlinearTreeCommandsTest : public ::testing::Test
{
protected:
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"nonlinear-tree"};
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = nullptr;
    CString folder;
    std::unique_ptr<CQuorModelFile> model;
    std::unique_ptr<CQuorTreeViewBase> view;
    TreeCommandUi ui;

    void SetUp() override
    {
        GetProgramOptions().Load();
        presenter.SetHasMainWindow(TRUE);
        presenter.SetLogSink({});
        previous = SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
        fs::create_directories(home.path() / "Model");
        folder = (home.path() / "Model").string();
        model = std::make_unique<CQuorModelFile>();
        model->m_strModelName = "Model";
        model->SetModelDirectory(folder);
        model->m_bUnattended = true;
        auto* servers = new CQuorModelFileTable("SERVERS", 6);
        model->m_tables.Add(servers);
        auto* supply = new CQuorModelFileTable("SUPPLY", 8);
        supply->AddSourceText("supply.xls[supply]", true, COleDateTime());
        model->m_tables.Add(supply);
    }
    void TearDown() override { SetMessagePresenter(previous); }

    // The import command takes the workbook and its first sheet.
    void ImportFrom(const CString& path)
    {
        ui.chooseImportWorkbook = [path](const CString&, const CString&, CString& chosen)
        {
            chosen = path;
            return true;
        };
        ui.selectWorksheet = [](const std::vector<CString>& sheets, CString& chosen)
        {
            chosen = sheets.front();
            return true;
        };
    }

    void Fill(ExplorerTreeKind kind)
    {
        view = std::make_unique<CQuorTreeViewBase>(kind);
        view->SetModelFile(model.get());
        TreeFillContext context;
        context.currentModelDirectory = folder;
        context.currentModelName = "Model";
        view->SetContextSource([context]() { return context; });
        view->InitTree();
    }
    CTreeNode* Select(const char* label)
    {
        CTreeNode* node = view->Tree().Root().Child(0)->FindByLabel(label);
        view->Tree().SetCurrent(node);
        return node;
    }
    void Run(UINT id)
    {
        CTreeCommands commands(*view, ui, AppSession());
        EXPECT_TRUE(commands.Execute(id));
    }
    std::string Dump() const { return view->Tree().Dump(); }
    CString LastBox() const
    {
        return presenter.GetMessages().empty() ? CString() : presenter.GetMessages().back().text;
    }
};

} // namespace

TEST_F(NonlinearTreeCommandsTest, ServersAreAddedCopiedEditedSuppressedAndRemoved)
{
    Fill(ExplorerTreeKind::Tables);
    ui.serverDialog = [](CSIServerDlgModel& dialog)
    {
        dialog.m_strSpreadsheet = "sim.xls";
        dialog.m_strMacro = "Go";
        return dialog.OnOK();
    };
    Select("SERVERS");
    Run(ID_TREE_ADD_SERVER);
    ASSERT_EQ(model->m_servers.GetSize(), 1);
    EXPECT_STREQ(model->m_servers[0]->m_strMacro, "Go");
    EXPECT_FALSE(model->m_bTablesChanged) << "server commands leave the input unchanged";

    ASSERT_NE(Select("sim"), nullptr);
    Run(ID_TREE_COPY_SERVER);
    ASSERT_EQ(model->m_servers.GetSize(), 2);
    CTreeNode* servers = Select("SERVERS");
    ASSERT_EQ(servers->ChildCount(), 2);
    EXPECT_STREQ(servers->Child(1)->Label(), "sim") << "the copy comes last with the same label";

    // Suppress and Alt+S on the copy; the first item keeps its image.
    view->Tree().SetCurrent(servers->Child(1));
    Run(ID_TREE_SUPPRESS_SERVER);
    EXPECT_EQ(model->m_servers[1]->m_nEnabled, 0);
    EXPECT_EQ(servers->Child(1)->Image(), IMG_SERVER_DISABLED);
    EXPECT_EQ(servers->Child(0)->Image(), IMG_SERVER);
    Run(ID_TREE_ALT_S);
    EXPECT_EQ(servers->Child(1)->Image(), IMG_SERVER);

    // Edit replaces the item at the end; a cancelled edit changes nothing.
    view->Tree().SetCurrent(servers->Child(0));
    ui.serverDialog = [](CSIServerDlgModel& dialog)
    {
        dialog.m_strSpreadsheet = "other.xls";
        return dialog.OnOK();
    };
    Run(ID_TREE_EDIT_SERVER);
    EXPECT_STREQ(model->m_servers[0]->m_strSpreadSheetFile, "other.xls");
    EXPECT_STREQ(servers->Child(1)->Label(), "other");
    EXPECT_EQ(view->Tree().Current(), servers->Child(1));

    Run(ID_TREE_REMOVE_SERVER);
    ASSERT_EQ(model->m_servers.GetSize(), 1);
    EXPECT_STREQ(model->m_servers[0]->m_strSpreadSheetFile, "sim.xls");
    EXPECT_EQ(servers->ChildCount(), 1);
}

TEST_F(NonlinearTreeCommandsTest, TiboTablesTakeTheProgramsProcessName)
{
    // Shows the input: TiboProcName, TiboTables
    GetProgramOptions().TiboProcName = "PLANT";
    auto* table = new CQuorTiboTable("CRUDES", "SUPPLY");
    table->m_strProcName = "OLD";
    model->m_tiboTables.Add(table);
    Fill(ExplorerTreeKind::Tables);
    ui.tiboTableDialog = [](CTiboTableDlgModel& dialog)
    {
        EXPECT_STREQ(dialog.m_strProcName, "PLANT");
        dialog.m_bKeepDatabaseServerAround = true;
        return dialog.OnOK();
    };
    Select("CRUDES");
    Run(ID_TREE_EDIT_TIBO);
    EXPECT_STREQ(table->m_strProcName, "PLANT");
    EXPECT_TRUE(table->m_bKeepDatabaseServerAround);
    EXPECT_FALSE(model->m_bTablesChanged);
    Select("CRUDES");
    Run(ID_TREE_COPY_TIBO);
    ASSERT_EQ(model->m_tiboTables.GetSize(), 2);
    Select("CRUDES");
    Run(ID_TREE_SUPPRESS_TIBO);
    EXPECT_FALSE(model->m_tiboTables[0]->m_bEnabled);
    EXPECT_TRUE(model->m_bTablesChanged);
    Select("CRUDES");
    Run(ID_TREE_REMOVE_TIBO);
    EXPECT_EQ(model->m_tiboTables.GetSize(), 1);

    ui.tiboTableDialog = [](CTiboTableDlgModel& dialog)
    {
        dialog.m_strName = "UNITS";
        return dialog.OnOK();
    };
    Select("SUPPLY");
    Run(ID_TREE_ADD_TIBO);
    ASSERT_EQ(model->m_tiboTables.GetSize(), 2);
    EXPECT_STREQ(model->m_tiboTables[1]->m_strSpreadSheet, "SUPPLY");
    EXPECT_NE(Select("UNITS"), nullptr);
}

TEST_F(NonlinearTreeCommandsTest, PropertyFormulasThroughTheirDialog)
{
    Fill(ExplorerTreeKind::Formulas);
    ui.propertyFormulaDialog = [](CPropertyFormulaDlgModel& dialog)
    {
        dialog.m_strProperty = "RVP";
        dialog.m_strExpression = "100 - X";
        dialog.OnCheck();
        dialog.m_strStart = "0";
        dialog.m_strEnd = "50";
        return dialog.OnOK();
    };
    view->Tree().SetCurrent(&*view->Tree().Root().Child(0));
    Run(ID_TREE_ADD_FORMULA);
    ASSERT_EQ(model->m_formulas.GetSize(), 1);
    CPropertyCalculation& formula = *model->m_formulas[0];
    EXPECT_TRUE(formula.m_bDecreasing) << "the decreasing test runs on Add";
    EXPECT_TRUE(model->m_bTablesChanged);
    CTreeNode* item = Select("RVP = 100 - X");
    ASSERT_NE(item, nullptr);

    ui.propertyFormulaDialog = [](CPropertyFormulaDlgModel& dialog)
    {
        dialog.m_strExpression = "X / 2";
        return dialog.OnOK();
    };
    Run(ID_TREE_EDIT_FORMULA);
    EXPECT_STREQ(item->Label(), "RVP = X / 2");
    EXPECT_FALSE(formula.m_bDecreasing);
    Run(ID_TREE_SUPPRESS_FORMULA);
    EXPECT_TRUE(formula.m_bSuppressed);
    EXPECT_EQ(item->Image(), IMG_FORMULA_SUPPRESSED);
    Run(ID_TREE_COPY_FORMULA);
    EXPECT_EQ(model->m_formulas.GetSize(), 1) << "formulas have no copy";
    Run(ID_TREE_REMOVE_FORMULA);
    EXPECT_EQ(model->m_formulas.GetSize(), 0);
    EXPECT_EQ(view->Tree().Root().Child(0)->ChildCount(), 0);

    // A global model adds none.
    model->SetModelType(MODELTYPE_GLOBAL);
    view->Tree().SetCurrent(view->Tree().Root().Child(0));
    Run(ID_TREE_ADD_FORMULA);
    EXPECT_EQ(model->m_formulas.GetSize(), 0);
}

TEST_F(NonlinearTreeCommandsTest, EquationTreeCommands)
{
    Fill(ExplorerTreeKind::NLEquations);
    CString nextName;
    ui.equationGroupDialog = [&](CUserEquationGroupDlgModel& dialog)
    {
        dialog.m_strName = nextName;
        return dialog.OnOK();
    };
    CString nextFormula;
    ui.equationDialog = [&](CUserEquationsDlgModel& dialog)
    {
        dialog.m_strRow = nextName;
        dialog.m_strFormula = nextFormula;
        return dialog.OnOkButton();
    };
    CTreeNode* top = view->Tree().Root().Child(0);
    const auto add = [&](CTreeNode* at, UINT id, const char* name, const char* formula = "")
    {
        view->Tree().SetCurrent(at);
        nextName = name;
        nextFormula = formula;
        Run(id);
        return view->Tree().Current();
    };
    CTreeNode* plant = add(top, ID_TREE_CREATE_EQUATION_GROUP, "Plant");
    CTreeNode* reactor = add(plant, ID_TREE_CREATE_EQUATION_GROUP, "Reactor");
    add(reactor, ID_TREE_ADD_EQUATION, "B", "x + y");
    add(top, ID_TREE_ADD_EQUATION, "a", "y * 2");
    add(plant, ID_TREE_ADD_EQUATION, "A", "z");
    // A name in use is refused: nothing is added.
    add(top, ID_TREE_ADD_EQUATION, "Plant", "w");
    EXPECT_STREQ(LastBox(), "Failed to create equation. The name 'Plant' has been used by other group or equation");

    std::vector<CString> order;
    for (int i = 0; i < model->m_userEquations.GetSize(); ++i)
        order.push_back(model->m_userEquations[i]->GetName());
    EXPECT_EQ(order, (std::vector<CString>{"A", "B", "Plant", "Reactor", "a"}));
    EXPECT_EQ(model->m_userEquations.FindByName("a")->GetParent(), nullptr) << "added on the folder: top level";
    EXPECT_TRUE(model->m_bTablesChanged);

    // A suppressed group suppresses its children's images; the equation
    // below cannot be switched on its own.
    view->Tree().SetCurrent(plant);
    Run(ID_TREE_SUPPRESS_EQUATION_GROUP);
    EXPECT_EQ(plant->Image(), IMG_EQUATION_GROUP_SUPPRESSED);
    EXPECT_EQ(reactor->Image(), IMG_EQUATION_GROUP_SUPPRESSED);
    EXPECT_EQ(reactor->Child(0)->Image(), IMG_EQUATION_SUPPRESSED);
    view->Tree().SetCurrent(reactor->Child(0));
    Run(ID_TREE_SUPPRESS_EQUATION);
    EXPECT_FALSE(model->m_userEquations.FindByName("B")->IsSuppressed(false));
    view->Tree().SetCurrent(plant);
    Run(ID_TREE_ALT_S);
    EXPECT_EQ(reactor->Child(0)->Image(), IMG_EQUATION);

    // Copy does nothing.
    Run(ID_TREE_COPY_EQUATION_GROUP);
    EXPECT_EQ(model->m_userEquations.GetSize(), 5);

    // Edit renames and keeps the list in order.
    ui.equationGroupDialog = [](CUserEquationGroupDlgModel& dialog)
    {
        dialog.m_strName = "0Site";
        return dialog.OnOK();
    };
    view->Tree().SetCurrent(plant);
    Run(ID_TREE_EDIT_EQUATION_GROUP);
    EXPECT_STREQ(plant->Label(), "0Site");
    EXPECT_STREQ(model->m_userEquations[0]->GetName(), "0Site");

    // Removing the group removes everything below it; y stays, a uses it.
    view->Tree().SetCurrent(plant);
    Run(ID_TREE_REMOVE_EQUATION_GROUP);
    ASSERT_EQ(model->m_userEquations.GetSize(), 1);
    EXPECT_STREQ(model->m_userEquations[0]->GetName(), "a");
    ASSERT_EQ(model->m_userEquationVariables.GetSize(), 1);
    EXPECT_STREQ(model->m_userEquationVariables[0]->m_strName, "y");
    EXPECT_EQ(top->ChildCount(), 1);

    // Editing an equation drops the variables it no longer uses.
    ui.equationDialog = [](CUserEquationsDlgModel& dialog)
    {
        dialog.m_strFormula = "q + 1";
        return dialog.OnOkButton();
    };
    view->Tree().SetCurrent(top->Child(0));
    Run(ID_TREE_EDIT_EQUATION);
    EXPECT_STREQ(top->Child(0)->Label(), "a : q + 1 = 0");
    ASSERT_EQ(model->m_userEquationVariables.GetSize(), 1);
    EXPECT_STREQ(model->m_userEquationVariables[0]->m_strName, "q");
    Run(ID_TREE_REMOVE_EQUATION);
    EXPECT_EQ(model->m_userEquations.GetSize(), 0);
    EXPECT_EQ(model->m_userEquationVariables.GetSize(), 0);
}

TEST_F(NonlinearTreeCommandsTest, UnsuppressingATooLongEquationIsRefused)
{
    CUserDefinedEquation* equation =
        model->FindOrAddUserEquation("LONG", "", CString('x', 495), "Free", "", true, true, false, 0);
    ASSERT_TRUE(equation->IsSuppressed(false));
    Fill(ExplorerTreeKind::NLEquations);
    view->Tree().SetCurrent(view->Tree().Root().Child(0)->Child(0));
    Run(ID_TREE_SUPPRESS_EQUATION);
    EXPECT_TRUE(equation->IsSuppressed(false));
    EXPECT_STREQ(LastBox(), "Equation LONG exceeds maximum character length.");
}

TEST_F(NonlinearTreeCommandsTest, ExportThenImportGivesTheSameTree)
{
    model->DefineUserEquationGroup("Plant", "the plant", "", false);
    model->DefineUserEquationGroup("Reactor", "", "Plant", true);
    model->FindOrAddUserEquation("EQ1", "yield", "FEED*2 + TEMP/10", "LE", "Reactor", false, true, true, 1500);
    model->FindOrAddUserEquation("EQ2", "", "sqrt(FEED)", "Free", "", true, false, false, 0);
    model->RebindUserEquationVariables();
    CUserDefinedEquationVariable* feed = model->m_userEquationVariables.FindByName("FEED");
    feed->m_strVariableType = "INT";
    feed->m_dMin = -5;
    feed->m_bIsNew = true;
    Fill(ExplorerTreeKind::NLEquations);
    const std::string before = Dump();
    const std::vector<EquationExchangeRow> rowsBefore = BuildEquationExchangeRows(*model);

    const CString path = JoinPath(folder, "NonlinearEquations.xlsx");
    ui.chooseExportWorkbook = [&](const CString& in, const CString& extension, CString& chosen)
    {
        EXPECT_STREQ(in, folder);
        EXPECT_STREQ(extension, "xls");
        chosen = path;
        return true;
    };
    Run(ID_TREE_EXPORT_EQUATIONS);
    EXPECT_STREQ(LastBox(), "The export succeeded.");

    // The sheet: a header row of the fourteen columns and a row per node and variable.
    CWorkbook workbook;
    ASSERT_TRUE(workbook.Open(path));
    const CSheetCells* sheet = workbook.GetSheet(kEquationExchangeSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetColumnCount(), 14);
    EXPECT_EQ(sheet->GetRowCount(), 1 + 4 + 2);

    model->DeleteUserEquations();
    ui.chooseImportWorkbook = [&](const CString&, const CString&, CString& chosen)
    {
        chosen = path;
        return true;
    };
    ui.selectWorksheet = [](const std::vector<CString>& sheets, CString& chosen)
    {
        EXPECT_EQ(sheets, (std::vector<CString>{kEquationExchangeSheet}));
        chosen = sheets.front();
        return true;
    };
    Run(ID_TREE_IMPORT_EQUATIONS);
    EXPECT_STREQ(LastBox(), "The import succeeded.");
    EXPECT_EQ(Dump(), before);
    const std::vector<EquationExchangeRow> rowsAfter = BuildEquationExchangeRows(*model);
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
    for (size_t i = 0; i < rowsAfter.size(); ++i)
    {
        SCOPED_TRACE(rowsBefore[i].name.GetString());
        const EquationExchangeRow& a = rowsBefore[i];
        const EquationExchangeRow& b = rowsAfter[i];
        EXPECT_EQ(std::tie(a.kind, a.name, a.description, a.parent, a.formula, a.type),
                  std::tie(b.kind, b.name, b.description, b.parent, b.formula, b.type));
        EXPECT_EQ(std::tie(a.isNew, a.periodic, a.suppressed), std::tie(b.isNew, b.periodic, b.suppressed));
        EXPECT_EQ(std::tie(a.rhs, a.min, a.max, a.objFn, a.initial), std::tie(b.rhs, b.min, b.max, b.objFn, b.initial));
    }
}

namespace
{
// A sheet written cell by cell: rows of texts, "#n" a number.
void WriteSheet(const CString& path, const std::vector<std::vector<const char*>>& rows)
{
    CXlsxSheetWriter writer("Eq");
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
        {
            const char* text = rows[r][c];
            if (text[0] == '#')
                writer.AddNumber(static_cast<int>(r), static_cast<int>(c), std::atof(text + 1));
            else if (text[0] != '\0')
                writer.AddText(static_cast<int>(r), static_cast<int>(c), text);
        }
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
}

const std::vector<const char*> kHeader = {"Kind", "Name", "Description", "Parent", "New",   "Periodic", "Formula",
                                          "Type", "RHS",  "Min",         "Max",    "ObjFn", "Initial",  "Suppressed"};
} // namespace

TEST_F(NonlinearTreeCommandsTest, ImportedRowsInAnyOrderFillOneNodeEach)
{
    const CString path = JoinPath(folder, "hand.xlsx");
    WriteSheet(path,
               {kHeader,
                {"EQUATION", "E1", "", "Later", "TRUE", "FALSE", "x + y", "EQ", "#4"},
                {"Equation", "E2", "", "", "TRUE", "FALSE", "x", "EQ", "#0"},
                {"EQUATION GROUP", "Later", "late group", "", "FALSE", "FALSE", "", "", "", "", "", "", "", "TRUE"},
                {"EQUATION", "E1", "second", "Later", "TRUE", "FALSE", "x + y", "LE", "#8"},
                {"VARIABLE", "x", "flow", "", "TRUE", "FALSE", "", "BV", "", "#1", "", "", "#2"}});
    CStringArray messages;
    ASSERT_TRUE(ImportUserEquations(*model, path, "Eq", messages));
    // The group made for E1's parent takes its own row's values later.
    auto* later = dynamic_cast<CUserEquationGroup*>(model->m_userEquations.FindByName("Later"));
    ASSERT_NE(later, nullptr);
    EXPECT_STREQ(later->GetDescription(), "late group");
    EXPECT_TRUE(later->IsSuppressed(false));
    ASSERT_EQ(later->GetChildren().GetSize(), 1) << "the second E1 row fills the same equation";
    auto* e1 = dynamic_cast<CUserDefinedEquation*>(model->m_userEquations.FindByName("E1"));
    EXPECT_EQ(e1->m_dRHS, 8);
    EXPECT_STREQ(e1->GetDescription(), "second");
    EXPECT_EQ(model->m_userEquations.FindByName("E2"), nullptr) << "a kind in other case is skipped";
    ASSERT_EQ(messages.GetSize(), 1);
    EXPECT_NE(messages[0].Find("Row 3"), -1);
    CUserDefinedEquationVariable* x = model->m_userEquationVariables.FindByName("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_dMin, 1);
    EXPECT_EQ(x->m_dMax, 1e30) << "a blank bound is no bound";
    EXPECT_NE(model->m_userEquationVariables.FindByName("y"), nullptr) << "binding makes y";
}

// A failed import offers its error log with the box checked as the model's
// ViewNLEquationsErrorLog says; the planner's answer is kept there.
TEST_F(NonlinearTreeCommandsTest, TheErrorLogOfferIsCheckedAsTheModelLeftIt)
{
    // Shows the input: ViewNLEquationsErrorLog
    std::vector<const char*> noType = kHeader;
    noType.erase(noType.begin() + 7);
    const CString path = JoinPath(folder, "bad.xlsx");
    WriteSheet(path, {noType, {"EQUATION", "E"}});
    ImportFrom(path);
    std::vector<bool> offered;
    ui.confirmThenOpenLog = [&](const CString&, const CString&, bool checked)
    {
        offered.push_back(checked);
        return !checked;
    };
    Fill(ExplorerTreeKind::NLEquations);
    model->m_settings.m_ViewNLEquationsErrorLog.SetValue(1);
    Run(ID_TREE_IMPORT_EQUATIONS);
    EXPECT_EQ(model->m_settings.m_ViewNLEquationsErrorLog.GetValue(), 0);
    Run(ID_TREE_IMPORT_EQUATIONS);
    EXPECT_EQ(model->m_settings.m_ViewNLEquationsErrorLog.GetValue(), 1);
    EXPECT_EQ(offered, (std::vector<bool>{true, false}));
}

TEST_F(NonlinearTreeCommandsTest, ABadSheetImportsNothing)
{
    model->FindOrAddUserEquation("KEEP", "", "k", "Free", "", false, true, false, 0);
    struct Case
    {
        const char* what;
        std::vector<std::vector<const char*>> rows;
        const char* message;
    };
    std::vector<const char*> noType = kHeader;
    noType.erase(noType.begin() + 7);
    const Case cases[] = {
        {"a missing column", {noType, {"EQUATION", "E"}}, "Sheet Eq has no column Type."},
        {"a bound that is no number",
         {kHeader, {"EQUATION", "E", "", "", "TRUE"}, {"VARIABLE", "v", "", "", "", "", "", "", "", "low"}},
         "Sheet Eq, row 3, column Min: not a number."},
        {"a flag that is no flag", {kHeader, {"EQUATION", "E", "", "", "yes"}}, "Sheet Eq, row 2, column New:"},
    };
    Fill(ExplorerTreeKind::NLEquations);
    const std::string before = Dump();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CString path = JoinPath(folder, "bad.xlsx");
        WriteSheet(path, c.rows);
        ImportFrom(path);
        bool offered = false;
        ui.confirmThenOpenLog = [&](const CString& message, const CString& log, bool)
        {
            offered = true;
            EXPECT_STREQ(message, "The import failed.");
            std::ifstream in(PathToUtf8(log));
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
            return false;
        };
        Run(ID_TREE_IMPORT_EQUATIONS);
        EXPECT_TRUE(offered);
        EXPECT_EQ(Dump(), before);
        ASSERT_EQ(model->m_userEquations.GetSize(), 1);
    }
    // A workbook that cannot be read fails the same way.
    CStringArray messages;
    EXPECT_FALSE(ImportUserEquations(*model, JoinPath(folder, "none.xlsx"), "Eq", messages));
    EXPECT_EQ(messages.GetSize(), 1);
    EXPECT_EQ(model->m_userEquations.GetSize(), 1);
}
