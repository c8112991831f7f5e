// The main document as an automation object: its members, each a thin
// method that reads or writes a setting of the open model, fills the
// application's request fields and calls the same command handler a menu
// calls, calls a service of the application or the model file, or builds a
// result (text, XML, an array) from what the application holds.
//
// Argument types: text is const CString& (the caller's text in the program's
// code page), a 32-bit integer is `long`, BOOL is BOOL, a date is OleDate,
// VARIANT* is read and written, CString* is an output text.
#pragma once

#include "ui/commands/QUOR32Doc.h"
#include "platform/afx/OleVariant.h"

#include <functional>
#include <memory>

class CQuorModelFile;
class CSubmodelManager;
class CSettingItem;

// A DATE argument or result (days since 30 December 1899), kept apart from
// double so the dispatch table knows the kind.
struct OleDate
{
    DATE value = 0.0;
};

// What the members need of the window; the headless defaults say that there
// is no window.
struct AutomationWindowHooks
{
    // Posts the application's exit (the window closes when it is handled).
    std::function<void()> closeApplication;
    std::function<CString()> mainWindowTitle;
    // 0 hidden, 1 normal, 3 maximized, 6 minimized; the placement call's result.
    std::function<BOOL(int showState)> setWindowPlacement;
    // The framework's message box with an OK button, shown whatever the
    // message-box switch says.
    std::function<void(const CString& text)> messageBox;
    // The document is to be closed (final release without UserControl).
    std::function<void()> closeDocument;
};

class CDocumentAutomation
{
public:
    CDocumentAutomation();
    ~CDocumentAutomation();
    CDocumentAutomation(const CDocumentAutomation&) = delete;
    CDocumentAutomation& operator=(const CDocumentAutomation&) = delete;

    CQUOR32Doc& Document() { return m_doc; }
    AutomationWindowHooks& Hooks() { return m_hooks; }

    // The last client let go: the modified flag is cleared and, unless
    // UserControl is set, the document closes (the hook). TRUE when it closed.
    BOOL FinalRelease();
    // A run member is running: a second one answers FALSE.
    bool IsRunActive() const { return m_nRunDepth > 0; }
    // A run is going: one a member started, or one of the window (a run,
    // load, analysis or exchange that keeps the program busy).
    bool IsRunGoing() const;
    bool IsModelOpen() const;

    // --- Properties and the object's own members.
    BOOL GetUserControl() const;
    void SetUserControl(BOOL bValue);
    long GetProcessID() const;
    void SetDisplayMessageBox(BOOL bOn);
    void DoNotSaveDocInstance();

    // --- Model and run commands.
    BOOL OpenModel(const CString& strModelDirectory);
    BOOL OpenModelFile(const CString& strModelFile);
    void CloseModel();
    void CloseQuorWin();
    void SaveModelFile(BOOL bNoQuestions);
    BOOL CleanupModel(const CString& strModelDirectory);
    void UpdateModelTree();
    BOOL RunModel(BOOL bShowDialog);
    BOOL RunMultipleModels();
    BOOL RunDataValidation(BOOL bShowDialog);
    BOOL SolveNewMG(long nValue);
    BOOL SetCaseComparisonName(const CString& strName);
    BOOL RunCaseComparison(long nFirst, long nLast);
    BOOL RunSaveToDatabase();
    long SaveModelToDatabase();
    BOOL ModelArchive(const CString& strArchive, BOOL bOption1, BOOL bOption2, const CString& strUnused);
    BOOL ModelUnarchive(const CString& strArchive, const CString& strFolder);
    BOOL ImportExternalModelData(const CString& strModelDirectory, const CString& strWorkbook,
                                 const CString& strModelName, const CString& strSheet);
    BOOL SetModelDefaultSettings(const CString& strModel, const CString& strGroup);
    BOOL GetModelNonDefaultSettings(const CString& strGroup, CString* pXml);
    BOOL SetWindowPlacement(long nShowState);
    CString GetMainWindowTitle();

    // --- Typed settings by name.
    long GetIntegerSetting(const CString& strName);
    BOOL SetIntegerSetting(const CString& strName, long nValue);
    double GetDoubleSetting(const CString& strName);
    BOOL SetDoubleSetting(const CString& strName, double dValue);
    OleDate GetDateSetting(const CString& strName);
    BOOL SetDateSetting(const CString& strName, OleDate date);
    CString GetStringSetting(const CString& strName);
    BOOL SetStringSetting(const CString& strName, const CString& strValue);

    // --- Settings of a named model.
    long GetIntegerSettingModel(const CString& strModel, const CString& strName);
    BOOL SetIntegerSettingModel(const CString& strModel, const CString& strName, long nValue);
    double GetDoubleSettingModel(const CString& strModel, const CString& strName);
    BOOL SetDoubleSettingModel(const CString& strModel, const CString& strName, double dValue);
    OleDate GetDateSettingModel(const CString& strModel, const CString& strName);
    BOOL SetDateSettingModel(const CString& strModel, const CString& strName, OleDate date);
    CString GetStringSettingModel(const CString& strModel, const CString& strName);
    BOOL SetStringSettingModel(const CString& strModel, const CString& strName, const CString& strValue);
    BOOL SetSetting(const CString& strName, const CString& strValue);

    // --- Table sources and simulation servers.
    long GetNumberOfAssignedTables(const CString& strTable);
    long IsTableEnabled(const CString& strTable, long n);
    CString GetTableFile(const CString& strTable, long n);
    CString GetTableSheet(const CString& strTable, long n);
    BOOL EnableTable(const CString& strTable, long n, BOOL bEnable);
    BOOL EnableTableEx(const CString& strModel, const CString& strTable, long n, BOOL bEnable);
    BOOL SetTableFile(const CString& strTable, short n, const CString& strFile, const CString& strSheet);
    BOOL AddTableFile(const CString& strTable, const CString& strFile, const CString& strSheet);
    BOOL RemoveTableFile(const CString& strTable, long n);
    BOOL GetTableList(const CString& strModel, VARIANT* pOut);
    void SuppressAllSpreadsheetTables();
    void SuppressAllSpreadsheets();
    BOOL SuppressSiServer(const CString& strServer, const CString& strModel, BOOL bSuppress);

    // --- Cases.
    BOOL GetCases(CString* pText);
    BOOL GetCaseHierarchy(CString* pText);
    BOOL SetCasesXml(const CString& strXml);
    CString GetSelectedCaseString();
    BOOL SetCaseNumber(long nCase);
    BOOL AddCases(const CString& strXml, const CString& strWorkbook);
    BOOL UpdateCaseTable(const CString& strXml, const CString& strWorkbook);

    // --- Unattended runs and the submodel evaluation setup.
    BOOL RunModelEx(const CString& strProgressFile, const CString& strMessageFile, const CString& strStopFile,
                    const CString& strUser, const CString& strComputer);
    BOOL RunParametricAnalysis(long nCase, long nSolution, BOOL bWriteDatabase, BOOL bGenerate);
    BOOL UpdateSubmodelTable(const CString& strModel, const CString& strTable, const CString& strXml,
                             CString* pMessage);
    BOOL CreateEvaluationSetup(const CString& strModel, const CString& strTable, const CString& strXml,
                               const CString& strCaseNumbers, CString* pMessage);
    BOOL ClearEvaluationSetup(const CString& strModel, const CString& strTable, CString* pMessage);
    BOOL RemoveSpreadsheet(const CString& strTable, const CString& strFile, const CString& strModel, BOOL bUnused);

    // --- Accessors of settings, statistics and results.
    void SetStackAllCases(BOOL bOn);
    BOOL SetCases(const CString& strCases);
    void ClearMinObj();
    void SetMinObj(double d);
    void SetFixBal(BOOL b);
    BOOL IsMinObjOn();
    double GetMinObj();
    BOOL IsFixBalOn();
    long GetMaxPass();
    void SetMaxPass(long n);
    long GetMaxIPass();
    void SetMaxIPass(long n);
    long GetMaxPass1();
    void SetMaxPass1(long n);
    double GetATol();
    void SetATol(double d);
    double GetRTol();
    void SetRTol(double d);
    double GetDTol();
    void SetDTol(double d);
    void SetGenerateOn(BOOL b);
    BOOL SetHalvikModelFile(const CString& strPath);
    BOOL SetScheduleStartDate(OleDate date);
    BOOL SetModelType(long nCode);
    CString GetSolutionStatusText();
    double GetObjectiveFunctionValue();
    long GetSolutionRecursionPasses();
    long GetSolutionItemsOutOfTolerance();
    double GetMaxStep();
    void SetMaxStep(double d);
    CString GetVersion();
    CString GetLastRunID();
    BOOL SetTableRows(long n);
    long GetTableRows();
    BOOL SetTableColumns(long n);
    long GetTableColumns();
    BOOL SetTableRowColumns(long n);
    long GetTableRowColumns();
    BOOL SetLPMatrixRows(long n);
    long GetLPMatrixRows();
    BOOL SetLPMatrixColumns(long n);
    long GetLPMatrixColumns();
    BOOL SetLPNonZeros(long n);
    long GetLPNonZeros();
    BOOL SetRecursedItems(long n);
    long GetRecursedItems();
    BOOL SetRecursedCoefficients(long n);
    long GetRecursedCoefficients();
    BOOL SetModelTitle(const CString& strTitle);
    CString GetModelTitle();
    BOOL SetRecInvsp(const CString& strModel, long nValue);
    long GetRecInvsp(const CString& strModel);
    void SetSolveOn(BOOL b);
    BOOL SetGenerateLocalModels(BOOL b);
    BOOL SetCompareModelNames(const CString& strFirst, const CString& strSecond);
    CString GetTimeText();
    BOOL SetTimeText(const CString& strText);
    CString GetNote(long n);
    BOOL SetNote(const CString& strText, long n);
    void SetP1(double d);
    double GetP1();
    void SetP2(double d);
    double GetP2();
    void SetP3(double d);
    double GetP3();
    void SetP4(double d);
    double GetP4();
    void SetDatabaseDescription(const CString& strText);
    long GetFirstVersionNumber();
    long GetSecondVersionNumber();
    long GetThirdVersionNumber();
    CString GetOutputDatabaseFilePath();
    long GetDatabaseModelID();
    void SetDatabaseModelID(long n);
    void SetOdbcDatabaseConnectionInfo(const CString& a, const CString& b, const CString& c);
    CString GetDatabaseOutputFormat();
    BOOL SetDatabaseOutputFormat(const CString& strFormat);
    void SetCompactDatabase(BOOL b);
    long GetLastSolutionID();
    void SetUseQRColnames(BOOL b);
    void SetFixBalG(BOOL b);
    BOOL IsFixBalOnG();
    BOOL SetQuorWinGlobalOption(const CString& strName, BOOL bValue);
    BOOL GetQuorWinGlobalOption(const CString& strName);

    // --- Model tables as arrays.
    COleVariant GetStandardTable(const CString& strTable, const CString& strModel);
    BOOL GetStandardTableEx(const CString& strTable, const CString& strModel, VARIANT* pOut);
    BOOL GetRawStandardTable(const CString& strTable, const CString& strModel, VARIANT* pOut);

    // --- Submodel calculator.
    long EvaluateSubmodelCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults);
    long TextMethod1(const CString& strText, VARIANT* p1, VARIANT* p2);
    BOOL TestMethod2(const CString& strText, VARIANT* p1, VARIANT* p2);
    long EvaluateSaveSubmodelCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults,
                                        const CString& strSavePath, BOOL bSolve);
    long EvaluateSubmodelCalculatorEx(const CString& strFile, VARIANT* pChanges, VARIANT* pResults, VARIANT* pRowData);
    long RefreshSmcFileCoefficients(const CString& strModelFile, const CString& strSmcFile);

    // --- Property formulas, external models, nonlinear equations.
    double GetPropertyResult(const CString& strModel, const CString& strProperty, long nCount, const CString& strXml);
    void GetPropertyCalculator(CString* pXml);
    void GetPropertyArgs(const CString& strModel, const CString& strProperty, CString* pArgs, CString* pRanges);
    void GetExternalModels(CString* pXml);
    long GetNumberExternalModels();
    void GetNonlinearEquations(CString* pXml);

    // --- Client controls and table entry lists.
    BOOL KeepAliveCR(long n, BOOL b);
    BOOL SetSuppressUserInterface(BOOL bSuppress);
    BOOL OpenModelEx(const CString& strProtectedDirectory);
    CString GetCapacities(long nCase);
    CString GetSales(long nCase);
    CString GetPurchases(long nCase);
    CString GetProcessLimits(long nCase);

private:
    // Runs `body` as a run member: FALSE with a message while another runs.
    BOOL GuardRun(const char* member, const std::function<BOOL()>& body);
    long EvaluateCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults, VARIANT* pRowData,
                            const CString& strSavePath, BOOL bSolve);
    CString ListEntries(const char* member, long nCase, const CString& strTable);
    // OpenModel, its refusals naming the member a client called.
    BOOL OpenModelAs(const char* member, const CString& strModelDirectory);

    CQUOR32Doc m_doc;
    AutomationWindowHooks m_hooks;
    int m_nRunDepth = 0;
    std::unique_ptr<CSubmodelManager> m_evaluationSetup;
};

// IsNumericText: the first character a digit, "-", "." or "+", every later
// one a digit, "+", "-" or "." except one exponent letter (E, e, D, d) after
// the first character. The empty text fails.
BOOL IsNumericText(const CString& strText);
