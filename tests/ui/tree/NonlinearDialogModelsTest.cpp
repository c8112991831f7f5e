// The rules of the dialogs over property formulas, user equations, servers
// and Tibo tables, driven as a user fills their controls.
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/SIServerDlgModel.h"
#include "ui/tree/TiboTableDlgModel.h"
#include "ui/tree/UserEquationGroupDlgModel.h"
#include "ui/tree/UserEquationsDlgModel.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Records the boxes shown while it lives.
class Boxes
{
public:
    Boxes()
    {
        m_presenter.SetHasMainWindow(TRUE);
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
    }
    ~Boxes() { SetMessagePresenter(m_previous); }
    size_t Count() const { return m_presenter.GetMessages().size(); }
    CString Last() const
    {
        return m_presenter.GetMessages().empty() ? CString() : m_presenter.GetMessages().back().text;
    }

private:
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

void Select(CPropertyFormulaDlgModel& dialog, const char* name)
{
    for (size_t i = 0; i < dialog.m_inputList.size(); ++i)
        if (dialog.m_inputList[i] == name)
            dialog.m_nInputSelection = static_cast<int>(i);
    dialog.OnSelchangeInputProperties();
}
} // namespace

TEST(PropertyFormulaDialog, RangesFollowTheirPropertiesAndOkStoresThem)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    CPropertyCalculation formula;
    CPropertyFormulaDlgModel dialog(formula, false);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_inputList.empty());
    EXPECT_FALSE(dialog.m_bRangeEnabled);
    EXPECT_EQ(dialog.PropertyLimit(), 3);

    dialog.m_strProperty = "RON";
    dialog.m_strExpression = "A*2 + B";
    dialog.OnCheck();
    EXPECT_STREQ(dialog.m_strStatus, "(No Errors Detected)");
    ASSERT_EQ(dialog.m_inputList.size(), 2u);
    EXPECT_TRUE(dialog.m_bRangeEnabled);
    dialog.m_strStart = "1";
    dialog.m_strEnd = "10";
    Select(dialog, "B");
    EXPECT_STREQ(dialog.m_strStart, "") << "B has no range yet";
    dialog.m_strStart = "5 ";
    dialog.m_strEnd = "7";
    Select(dialog, "A");
    EXPECT_STREQ(dialog.m_strStart, "1");

    // Reordering the inputs keeps each one's range.
    dialog.m_strExpression = "B + A*2";
    ASSERT_TRUE(dialog.OnOK());
    ASSERT_EQ(formula.m_startingValues.GetSize(), 2);
    EXPECT_DOUBLE_EQ(formula.m_startingValues[0], 5);
    EXPECT_DOUBLE_EQ(formula.m_endingValues[1], 10);
    EXPECT_DOUBLE_EQ(formula.m_dStartResult, 5 + 2);
    EXPECT_DOUBLE_EQ(formula.m_dEndResult, 7 + 20);

    // A new input typed before OK has no range: the second check refuses.
    CPropertyFormulaDlgModel again(formula, true);
    again.OnInitDialog();
    EXPECT_EQ(again.PropertyLimit(), 20);
    EXPECT_STREQ(again.m_strStart, "5");
    again.m_strExpression = "B + A*2 + C";
    EXPECT_FALSE(again.OnOK());
    EXPECT_STREQ(again.m_strStatus, "A Starting Range must be specified together with an Ending Range for C.");
    EXPECT_STREQ(boxes.Last(), "The property calculation formula contains errors.");
    // Cancel restores what the checks wrote into the formula.
    again.OnCancel();
    EXPECT_STREQ(formula.GetExpression(), "B + A*2");
}

TEST(PropertyFormulaDialog, CheckMessages)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    struct Case
    {
        const char* what;
        const char* expression;
        const char* start;
        const char* end;
        const char* status;
    };
    const Case cases[] = {
        {"no property", "2*3", "", "", "At least one property must be specified within a formula."},
        {"equal ends", "X", "4", "4",
         "The Starting Range value 4 must be different from the Ending Range value 4 for X."},
        {"reversed ends", "X", "9", "4", "The Starting Range 9 is greater than the Ending Range 4 for X."},
        {"start outside the domain", "sqrt(X)", "-1", "4",
         "The Starting Range -1 is invalid for X.  Please use a different value."},
        {"end outside the domain", "sqrt(-X)", "-4", "1",
         "The Ending Range 1 is invalid for X.  Please use a different value."},
        {"a parse error names its one-based position", "X + * 2", "", "", "Error at position 5."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPropertyCalculation formula;
        CPropertyFormulaDlgModel dialog(formula, false);
        dialog.OnInitDialog();
        dialog.m_strProperty = "P";
        dialog.m_strExpression = c.expression;
        dialog.OnCheck();
        dialog.m_strStart = c.start;
        dialog.m_strEnd = c.end;
        dialog.OnCheck();
        EXPECT_FALSE(dialog.IsValid());
        EXPECT_STREQ(dialog.m_strStatus, c.status);
    }
    CPropertyCalculation formula;
    CPropertyFormulaDlgModel dialog(formula, false);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_STREQ(boxes.Last(), "The property name is empty.\n\nPlease specify a name up to 3 characters.");
}

TEST(UserEquationDialogs, NamesOfNewNodesAreUniqueAndRenamesAreReported)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    CQuorModelFile model;
    CUserEquationGroup* existing = model.FindOrAddUserEquationGroup("Plant");
    CUserEquationGroup group;
    CUserEquationGroupDlgModel add(group, model, false);
    add.OnInitDialog();
    add.m_strName = "Plant";
    EXPECT_FALSE(add.OnOK());
    EXPECT_STREQ(boxes.Last(), "Failed to create equation. The name 'Plant' has been used by other group or equation");
    add.m_strName = "plant"; // names compare with exact case
    EXPECT_TRUE(add.OnOK());

    CUserEquationGroupDlgModel edit(*existing, model, true);
    edit.OnInitDialog();
    EXPECT_STREQ(edit.m_strName, "Plant");
    edit.m_strName = "Site";
    edit.m_strDescription = "all units";
    ASSERT_TRUE(edit.OnOK());
    EXPECT_TRUE(edit.NameChanged());
    EXPECT_STREQ(existing->GetDisplayText(), "Site -- all units");
}

namespace
{
// "x" and 240 times "+1": 481 characters that compile.
CString LongFormula()
{
    CString formula = "x";
    for (int i = 0; i < 240; ++i)
        formula += "+1";
    return formula;
}
} // namespace

TEST(UserEquationDialogs, EquationCheckAndOk)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    CQuorModelFile model;
    CUserDefinedEquation equation;
    CUserEquationsDlgModel dialog(equation, model, false);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_bNewRow);

    struct Case
    {
        const char* what;
        CString row;
        CString formula;
        const char* status;
    };
    const Case cases[] = {
        {"no variable", "R1", "2 + 3", "At least one property must be specified within a formula."},
        {"empty row", "", "x", "Empty or improperly formatted \"New Row\" name  detected."},
        {"empty formula", "R1", "", "Empty or improperly formatted \"Equation\" name  detected."},
        // 10 + 482 + 8 is over 499; 10 + 481 + 8 is not.
        {"too long", "R123456789", LongFormula() + "1", "Equation R123456789 exceeds maximum character length."},
        {"just short enough", "R123456789", LongFormula(), "(No Errors Detected)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialog.m_strRow = c.row;
        dialog.m_strFormula = c.formula;
        dialog.OnCheck();
        EXPECT_STREQ(dialog.m_strStatus, c.status);
    }

    dialog.m_strRow = "R1";
    dialog.m_strFormula = "FEED*TEMP";
    dialog.m_strRHS = "";
    dialog.m_strRelation = "LE";
    dialog.OnCheck();
    ASSERT_EQ(dialog.m_variableList.size(), 2u);
    EXPECT_STREQ(dialog.m_variableList[0], "FEED");
    // Values typed for one variable stay when another is shown.
    dialog.m_strMin = "";
    dialog.m_strMax = "50";
    dialog.m_strVariableType = "BV";
    dialog.m_nVariableSelection = 1;
    dialog.OnSelchangeVariables();
    const CUserDefinedEquationVariable* feed = model.m_userEquationVariables.FindByName("FEED");
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->m_dMin, 1e30) << "an empty Min stores 1e30";
    EXPECT_DOUBLE_EQ(feed->m_dMax, 50);
    EXPECT_STREQ(feed->m_strVariableType, "BV");
    dialog.m_nVariableSelection = 0;
    dialog.OnSelchangeVariables();
    EXPECT_STREQ(dialog.m_strVariableType, "BV");
    dialog.m_strVariableType = " ";
    ASSERT_TRUE(dialog.OnOkButton());
    EXPECT_STREQ(feed->m_strVariableType, "") << "the blank item stores no type";
    EXPECT_EQ(equation.m_dRHS, 0.0) << "an empty RHS stores 0";
    EXPECT_STREQ(equation.GetDisplayText(), "R1 : FEED*TEMP <= 0");

    // Unticking New row disables its fields.
    dialog.m_bNewRow = false;
    dialog.OnNewRow();
    EXPECT_FALSE(dialog.m_bRowFieldsEnabled);
    dialog.m_bNewVariable = false;
    dialog.OnNewVariable();
    EXPECT_FALSE(dialog.m_bVariableFieldsEnabled);
}

TEST(UserEquationDialogs, CancelPutsTheEditedEquationBack)
{
    testsupport::AppStateGuard guard;
    CQuorModelFile model;
    CUserDefinedEquation* equation = model.FindOrAddUserEquation("R1", "", "a + b", "EQ", "", false, true, false, 3);
    model.RebindUserEquationVariables();
    CUserEquationsDlgModel dialog(*equation, model, true);
    dialog.OnInitDialog();
    EXPECT_STREQ(dialog.m_strRelation, "EQ");
    EXPECT_STREQ(dialog.m_strRHS, "3");
    dialog.m_strRow = "R9";
    dialog.m_strFormula = "a + c";
    dialog.OnCheck();
    EXPECT_STREQ(equation->GetName(), "R9");
    EXPECT_NE(model.m_userEquationVariables.FindByName("c"), nullptr);
    dialog.OnCancel();
    EXPECT_STREQ(equation->GetName(), "R1");
    EXPECT_STREQ(equation->GetExpression(), "a + b");
    EXPECT_EQ(equation->m_variables.GetSize(), 2);
    EXPECT_EQ(model.m_userEquationVariables.FindByName("c"), nullptr) << "the variable the check made is gone";
}

TEST(ServerDialog, TypesEmptyTheFieldsTheyDoNotUseAndRefuseWhatIsMissing)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    CQuorModelFile model;
    CServer server("sovra.xls");
    server.m_nServerType = 5;
    server.m_strUser = "u";
    server.m_strPassword = "p";
    server.m_strMachine = "m";
    server.m_strServerVersion = "v";
    server.m_strModelFile = "f";
    server.m_strMacro = "Run";
    server.m_strParameters = "-x";
    CSIServerDlgModel dialog(server, model);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.UpdateControls().password);
    dialog.m_nType = 3;
    EXPECT_FALSE(dialog.UpdateControls().password);
    EXPECT_TRUE(dialog.UpdateControls().macro);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(server.m_nServerType, 3);
    EXPECT_STREQ(server.m_strMacro, "Run");
    EXPECT_STREQ(server.m_strParameters, "-x");
    for (const CString* emptied : {&server.m_strUser, &server.m_strPassword, &server.m_strMachine,
                                   &server.m_strServerVersion, &server.m_strModelFile, &server.m_strProgram})
        EXPECT_TRUE(emptied->IsEmpty());

    struct Case
    {
        int type;
        const char* spreadsheet;
        const char* message;
    };
    const Case cases[] = {
        {3, "", "A spreadsheet must be specified."},
        {1, "x.xls", "A user program must be specified."},
        {2, "x.xls",
         "The OLE Server option is currently not available.\n\nPlease contact the Tarvo Quor group if you are "
         "interested in this capability."},
        {4, "x.xls", "A model file must be specified."},
        {5, "x.xls", "A machine must be specified."}, // machine and user both missing: the machine only
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CSIServerDlgModel refused(server, model);
        refused.OnInitDialog();
        refused.m_nType = c.type;
        refused.m_strSpreadsheet = c.spreadsheet;
        refused.m_strModelFile.Empty();
        EXPECT_FALSE(refused.OnOK());
        EXPECT_STREQ(boxes.Last(), c.message);
        EXPECT_EQ(server.m_nServerType, 3) << "the server keeps its values";
    }
}

TEST(ServerDialog, RequiredSheetsOfTheWorkbook)
{
    struct Case
    {
        int type;
        bool nonlinear;
        std::vector<CString> sheets;
        const char* missing;
    };
    const Case cases[] = {
        {3, false, {"input", "Output"}, "Input"},
        {3, false, {"INPUT", "OUTPUT"}, ""},
        {4, false, {"Input", "Output", "SPYROIN", "SpyroOut"}, "SpyroIn"},
        {5, false, {"Input", "Output", "SovraIn", "SovraOut"}, ""},
        {1, false, {}, ""},
        {1, true, {"Sheet1"}, "Output"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(CSIServerDlgModel::MissingSheet(c.type, c.nonlinear, c.sheets), c.missing);
    }
}

TEST(ServerDialog, BrowseReadsTheWorkbookAndRefusesAMissingSheet)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("server-dialog");
    Boxes boxes;
    const CString path = (folder.path() / "sim.xlsx").string();
    CXlsxSheetWriter writer("Input");
    writer.AddNumber(0, 0, 1);
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    CQuorModelFile model;
    model.SetModelDirectory(folder.path().string());
    CServer server;
    CSIServerDlgModel dialog(server, model);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.OnBrowseSpreadsheet(path, {}));
    EXPECT_NE(boxes.Last().Find("Required sheet:\n\nOutput\n\nwas not detected"), -1);
    EXPECT_TRUE(dialog.m_strSpreadsheet.IsEmpty());

    std::ofstream((folder.path() / "broken.xlsx").string()) << "not a workbook";
    EXPECT_FALSE(dialog.OnBrowseSpreadsheet((folder.path() / "broken.xlsx").string(), {}));
    EXPECT_NE(boxes.Last().Find("Unable to read sheet information from table"), -1);

    // A user program's workbook: the sheet picked goes in brackets.
    dialog.m_nType = 1;
    ASSERT_TRUE(dialog.OnBrowseSpreadsheet(path,
                                           [](const std::vector<CString>& sheets, CString& sheet)
                                           {
                                               sheet = sheets.front();
                                               return true;
                                           }));
    EXPECT_STREQ(dialog.m_strSpreadsheet, "sim.xlsx[Input]");
}

TEST(TiboTableDialog, RefusesAnEmptyName)
{
    testsupport::AppStateGuard guard;
    Boxes boxes;
    CTiboTableDlgModel dialog;
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_STREQ(boxes.Last(), "A valid TIBO Table Name must be specified.");
    dialog.m_strName = "CRUDES";
    EXPECT_TRUE(dialog.OnOK());
}
