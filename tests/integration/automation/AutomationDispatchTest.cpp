// The dispatch table of the document's automation members: the order and
// names of the 175 members, binding by name, Invoke with its coercions and
// its failures, the two properties and the shared IsNumericText.
#include "integration/automation/AutomationAppAdapter.h"
#include "integration/automation/AutomationDispatch.h"
#include "integration/automation/DocumentAutomation.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

namespace
{
// The members in dispatch order, as the client's documentation numbers them.
const char* const kMemberNames[] = {"UserControl",
                                    "OpenModel",
                                    "CloseQuorWin",
                                    "RunModel",
                                    "SetStackAllCases",
                                    "SetCases",
                                    "CleanupModel",
                                    "SetCaseComparisonName",
                                    "RunCaseComparison",
                                    "ClearMinObj",
                                    "SetMinObj",
                                    "SetFixBal",
                                    "IsMinObjOn",
                                    "GetMinObj",
                                    "IsFixBalOn",
                                    "GetMaxPass",
                                    "SetMaxPass",
                                    "GetMaxIPass",
                                    "SetMaxIPass",
                                    "GetMaxPass1",
                                    "SetMaxPass1",
                                    "GetATol",
                                    "SetATol",
                                    "GetRTol",
                                    "SetRTol",
                                    "GetDTol",
                                    "SetDTol",
                                    "GetNumberOfAssignedTables",
                                    "IsTableEnabled",
                                    "GetTableFile",
                                    "GetTableSheet",
                                    "EnableTable",
                                    "SetTableFile",
                                    "AddTableFile",
                                    "RemoveTableFile",
                                    "UpdateModelTree",
                                    "SetGenerateOn",
                                    "SetHalvikModelFile",
                                    "SetScheduleStartDate",
                                    "SetModelType",
                                    "GetSolutionStatusText",
                                    "GetObjectiveFunctionValue",
                                    "GetSolutionRecursionPasses",
                                    "GetSolutionItemsOutOfTolerance",
                                    "GetMaxStep",
                                    "SetMaxStep",
                                    "GetVersion",
                                    "RunMultipleModels",
                                    "GetLastRunID",
                                    "SetTableRows",
                                    "GetTableRows",
                                    "SetTableColumns",
                                    "GetTableColumns",
                                    "SetTableRowColumns",
                                    "GetTableRowColumns",
                                    "SetLPMatrixRows",
                                    "GetLPMatrixRows",
                                    "SetLPMatrixColumns",
                                    "GetLPMatrixColumns",
                                    "SetLPNonZeros",
                                    "GetLPNonZeros",
                                    "SetRecursedItems",
                                    "GetRecursedItems",
                                    "SetRecursedCoefficients",
                                    "GetRecursedCoefficients",
                                    "SetModelTitle",
                                    "GetModelTitle",
                                    "SetRecInvsp",
                                    "GetRecInvsp",
                                    "SetSolveOn",
                                    "SetGenerateLocalModels",
                                    "SetCompareModelNames",
                                    "GetTimeText",
                                    "SetTimeText",
                                    "GetNote",
                                    "SetNote",
                                    "SetDisplayMessageBox",
                                    "GetMainWindowTitle",
                                    "RunDataValidation",
                                    "SetP1",
                                    "GetP1",
                                    "SetP2",
                                    "GetP2",
                                    "SetP3",
                                    "GetP3",
                                    "SetP4",
                                    "GetP4",
                                    "SetDatabaseDescription",
                                    "GetIntegerSetting",
                                    "SetIntegerSetting",
                                    "GetDoubleSetting",
                                    "SetDoubleSetting",
                                    "GetDateSetting",
                                    "SetDateSetting",
                                    "GetStringSetting",
                                    "SetStringSetting",
                                    "OpenModelFile",
                                    "GetStandardTable",
                                    "GetFirstVersionNumber",
                                    "GetSecondVersionNumber",
                                    "GetThirdVersionNumber",
                                    "SetWindowPlacement",
                                    "GetOutputDatabaseFilePath",
                                    "ModelArchive",
                                    "ModelUnarchive",
                                    "GetStandardTableEx",
                                    "GetDatabaseModelID",
                                    "SetDatabaseModelID",
                                    "SetOdbcDatabaseConnectionInfo",
                                    "RunSaveToDatabase",
                                    "SuppressAllSpreadsheetTables",
                                    "SaveModelFile",
                                    "GetTableList",
                                    "GetDatabaseOutputFormat",
                                    "SetDatabaseOutputFormat",
                                    "SetCompactDatabase",
                                    "GetLastSolutionID",
                                    "CloseModel",
                                    "EvaluateSubmodelCalculator",
                                    "TextMethod1",
                                    "TestMethod2",
                                    "SuppressSiServer",
                                    "EnableTableEx",
                                    "EvaluateSaveSubmodelCalculator",
                                    "SaveModelToDatabase",
                                    "SuppressAllSpreadsheets",
                                    "SetUseQRColnames",
                                    "EvaluateSubmodelCalculatorEx",
                                    "RefreshSmcFileCoefficients",
                                    "GetRawStandardTable",
                                    "SetFixBalG",
                                    "IsFixBalOnG",
                                    "ImportExternalModelData",
                                    "SetModelDefaultSettings",
                                    "SetQuorWinGlobalOption",
                                    "GetQuorWinGlobalOption",
                                    "GetPropertyResult",
                                    "GetPropertyCalculator",
                                    "GetPropertyArgs",
                                    "SolveNewMG",
                                    "DoNotSaveDocInstance",
                                    "GetModelNonDefaultSettings",
                                    "GetExternalModels",
                                    "GetNonlinearEquations",
                                    "GetIntegerSettingModel",
                                    "SetIntegerSettingModel",
                                    "GetDoubleSettingModel",
                                    "SetDoubleSettingModel",
                                    "GetDateSettingModel",
                                    "SetDateSettingModel",
                                    "GetStringSettingModel",
                                    "SetStringSettingModel",
                                    "SetCasesXml",
                                    "GetCases",
                                    "SetCaseNumber",
                                    "SetSetting",
                                    "GetNumberExternalModels",
                                    "AddCases",
                                    "RemoveSpreadsheet",
                                    "ProcessID",
                                    "GetCaseHierarchy",
                                    "RunModelEx",
                                    "UpdateCaseTable",
                                    "GetSelectedCaseString",
                                    "KeepAliveCR",
                                    "SetSuppressUserInterface",
                                    "UpdateSubmodelTable",
                                    "CreateEvaluationSetup",
                                    "ClearEvaluationSetup",
                                    "OpenModelEx",
                                    "RunParametricAnalysis",
                                    "GetCapacities",
                                    "GetSales",
                                    "GetPurchases",
                                    "GetProcessLimits"};

TEST(AutomationDispatchTest, TheTableHoldsTheMembersInOrderAndBindsByNameIgnoringCase)
{
    const auto& members = AutomationMembers();
    ASSERT_EQ(members.size(), std::size(kMemberNames));
    for (size_t i = 0; i < members.size(); ++i)
    {
        EXPECT_EQ(members[i].name, kMemberNames[i]) << "position " << i;
        EXPECT_EQ(GetAutomationIDOfName(kMemberNames[i]), static_cast<LONG>(i + 1));
    }
    EXPECT_EQ(GetAutomationIDOfName("getmaxpass"), 16);
    EXPECT_EQ(GetAutomationIDOfName("OPENMODEL"), 2);
    EXPECT_EQ(GetAutomationIDOfName("NoSuchMember"), DISPID_UNKNOWN);
    // The two properties, and the argument kinds of a few rows.
    EXPECT_TRUE(members[0].property);
    EXPECT_TRUE(members[159].property);
    EXPECT_FALSE(members[159].setter);
    using K = AutomationKind;
    EXPECT_EQ(members[32].args, (std::vector<K>{K::Text, K::Short, K::Text, K::Text}));
    EXPECT_EQ(members[38].args, (std::vector<K>{K::Date}));
    EXPECT_EQ(members[118].args, (std::vector<K>{K::Text, K::Variant, K::Variant}));
    EXPECT_EQ(members[138].args, (std::vector<K>{K::Text, K::Text, K::TextOut, K::TextOut}));
    EXPECT_EQ(members[92].result, K::Date);
    EXPECT_EQ(members[97].result, K::Variant);
}

class AutomationInvokeTest : public ::testing::Test
{
protected:
    AutomationInvokeTest() { InstallAutomationAppState(theApp); }

    HRESULT Call(const char* name, std::vector<COleVariant> args, COleVariant& result, unsigned flags = 1)
    {
        m_args = std::move(args);
        return InvokeAutomationMember(m_doc, GetAutomationIDOfName(name), flags, m_args, result, m_failure);
    }

    testsupport::AppStateGuard m_state;
    CDocumentAutomation m_doc;
    std::vector<COleVariant> m_args;
    AutomationFailure m_failure;
};

TEST_F(AutomationInvokeTest, PropertiesAndMembersWithoutAModel)
{
    COleVariant result;
    ASSERT_EQ(Call("UserControl", {}, result, AUTOMATION_PROPERTYGET), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    ASSERT_EQ(Call("UserControl", {COleVariant(1L)}, result, AUTOMATION_PROPERTYPUT), S_OK);
    ASSERT_EQ(Call("UserControl", {}, result, AUTOMATION_PROPERTYGET), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);

    ASSERT_EQ(Call("ProcessID", {}, result, AUTOMATION_PROPERTYGET), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, static_cast<LONG>(::getpid()));
    EXPECT_EQ(Call("ProcessID", {COleVariant(5L)}, result, AUTOMATION_PROPERTYPUT), DISP_E_EXCEPTION);
    EXPECT_NE(m_failure.text.Find("read-only"), -1) << m_failure.text.str();

    ASSERT_EQ(Call("KeepAliveCR", {COleVariant(3L), COleVariant(0L)}, result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(Call("GetP1", {}, result), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_EQ(result.dblVal, 0.0);
    ASSERT_EQ(Call("GetStandardTable", {COleVariant("BUY"), COleVariant("")}, result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    // A run member without a model fails, never reports success.
    ASSERT_EQ(Call("RunModel", {COleVariant(0L)}, result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
}

TEST_F(AutomationInvokeTest, BadCallsFailNamingTheMemberAndArgument)
{
    COleVariant result;
    EXPECT_EQ(InvokeAutomationMember(m_doc, 0, 1, m_args, result, m_failure), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(InvokeAutomationMember(m_doc, 176, 1, m_args, result, m_failure), DISP_E_MEMBERNOTFOUND);

    EXPECT_EQ(Call("SetNote", {COleVariant("x")}, result), DISP_E_BADPARAMCOUNT);
    EXPECT_NE(m_failure.text.Find("SetNote"), -1);

    EXPECT_EQ(Call("SetNote", {COleVariant("x"), COleVariant("seven")}, result), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_failure.argument, 1);
    EXPECT_NE(m_failure.text.Find("SetNote: argument 2 (long)"), -1) << m_failure.text.str();

    // Coercions as the framework makes them: a numeric text to a long, a
    // number to a text.
    EXPECT_EQ(Call("SetNote", {COleVariant("x"), COleVariant("7")}, result), S_OK);
    EXPECT_EQ(Call("SetTimeText", {COleVariant(12.5)}, result), S_OK);
    EXPECT_EQ(Call("SetMaxPass", {COleVariant(1e12)}, result), DISP_E_OVERFLOW);
    // A long for a short: taken when it fits, refused when it does not
    // (65537 must not arrive as 1, nor -32769 as 32767).
    for (const long value : {65537L, -32769L, 40000L})
    {
        EXPECT_EQ(Call("SetTableFile",
                       {COleVariant("CASE"), COleVariant(value), COleVariant("x.xlsx"), COleVariant("")}, result),
                  DISP_E_OVERFLOW)
            << value;
        EXPECT_NE(m_failure.text.Find("SetTableFile: argument 2 (short) is out of range"), -1) << m_failure.text.str();
    }
    EXPECT_EQ(Call("SetTableFile", {COleVariant("CASE"), COleVariant(-32768L), COleVariant("x.xlsx"), COleVariant("")},
                   result),
              S_OK);
    EXPECT_EQ(m_args[1].vt, VT_I2);
    EXPECT_EQ(m_args[1].iVal, -32768);

    // A text with a character that the program's code page lacks.
    COleVariant wide;
    wide.vt = VT_BSTR;
    wide.bstrVal = SysAllocStringFromUtf16(u"Case \u4e00");
    EXPECT_EQ(Call("SetCases", {wide}, result), DISP_E_TYPEMISMATCH);
    EXPECT_NE(m_failure.text.Find("Windows-1252"), -1);

    // The typed getter's user exception becomes a dispatch exception.
    EXPECT_EQ(Call("GetIntegerSetting", {COleVariant("MAXPASS")}, result), DISP_E_EXCEPTION);
    EXPECT_NE(m_failure.text.Find("GetIntegerSetting"), -1);
    EXPECT_EQ(result.vt, VT_EMPTY);
}

// The members answered away from the window (on a direct connection, while
// the window waits) read the run's status and nothing of the window.
TEST_F(AutomationInvokeTest, RunStatusMembersReadTheStatusAndNoWindow)
{
    int windowCalls = 0;
    AutomationWindowHooks& hooks = m_doc.Hooks();
    hooks.closeApplication = [&]() { ++windowCalls; };
    hooks.mainWindowTitle = [&]() { return ++windowCalls, CString(); };
    hooks.setWindowPlacement = [&](int) { return ++windowCalls, TRUE; };
    hooks.messageBox = [&](const CString&) { ++windowCalls; };
    hooks.closeDocument = [&]() { ++windowCalls; };
    theApp.m_strRunStatus = "OPTIMAL";
    theApp.m_dObjective = 1234.5;
    theApp.m_nStatusPassCount = 7;
    theApp.m_nStatusItemsOutOfTolerance = 2;
    theApp.m_runIdText = "RUN42";
    const std::map<CString, CString> expected = {{"GetSolutionStatusText", "OPTIMAL"},
                                                 {"GetObjectiveFunctionValue", "1234.5"},
                                                 {"GetSolutionRecursionPasses", "7"},
                                                 {"GetSolutionItemsOutOfTolerance", "2"},
                                                 {"GetVersion", ""},
                                                 {"GetLastRunID", "RUN42"}};
    std::vector<CString> flagged;
    for (const AutomationMember& m : AutomationMembers())
        if (m.readsRunStatusOnly)
        {
            flagged.push_back(m.name);
            EXPECT_TRUE(m.args.empty() && !m.property) << m.name.str();
            COleVariant result;
            ASSERT_EQ(Call(m.name.GetString(), {}, result), S_OK) << m.name.str();
            const auto want = expected.find(m.name);
            ASSERT_NE(want, expected.end()) << m.name.str() << " is answered away from the window";
            if (!want->second.IsEmpty())
            {
                COleVariant text;
                ASSERT_EQ(VariantChangeType(&text, &result, 0, VT_BSTR), S_OK);
                EXPECT_EQ(CStringFromBstr(text.bstrVal), want->second) << m.name.str();
            }
        }
    EXPECT_EQ(flagged.size(), expected.size());
    EXPECT_EQ(windowCalls, 0);
}

TEST(AutomationIsNumericTextTest, Table)
{
    const struct
    {
        const char* text;
        BOOL numeric;
    } cases[] = {{"12", TRUE},     {"-1.5e3", TRUE}, {"+", TRUE},    {"1-2.3.4", TRUE}, {"1D5", TRUE},
                 {"1e3e4", FALSE}, {"e5", FALSE},    {"12x", FALSE}, {"", FALSE},       {" 1", FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumericText(c.text), c.numeric) << c.text;
}
} // namespace
