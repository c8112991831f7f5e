#include "integration/automation/AutomationDispatch.h"

#include "integration/automation/DocumentAutomation.h"
#include "appcore/RunLog.h"
#include "platform/afx/Codepage.h"
#include "util/HeadlessMessagePresenter.h"

#include <map>
#include <tuple>
#include <type_traits>
#include <utility>

namespace
{
// ---- Argument slots: what each parameter type of a member takes from its
// coerced variant, and what an output slot gives back.

template <typename T>
struct Slot;

template <>
struct Slot<const CString&>
{
    static constexpr AutomationKind kind = AutomationKind::Text;
    explicit Slot(VARIANT* v) : value(CStringFromBstr(v->bstrVal)) {}
    const CString& Get() { return value; }
    void Finish(VARIANT*) {}
    CString value;
};

template <>
struct Slot<short>
{
    static constexpr AutomationKind kind = AutomationKind::Short;
    explicit Slot(VARIANT* v) : value(v->iVal) {}
    short Get() { return value; }
    void Finish(VARIANT*) {}
    short value;
};

template <>
struct Slot<long>
{
    static constexpr AutomationKind kind = AutomationKind::Long;
    explicit Slot(VARIANT* v) : value(v->lVal) {}
    long Get() { return value; }
    void Finish(VARIANT*) {}
    long value;
};

template <>
struct Slot<double>
{
    static constexpr AutomationKind kind = AutomationKind::Double;
    explicit Slot(VARIANT* v) : value(v->dblVal) {}
    double Get() { return value; }
    void Finish(VARIANT*) {}
    double value;
};

template <>
struct Slot<BOOL>
{
    static constexpr AutomationKind kind = AutomationKind::Bool;
    explicit Slot(VARIANT* v) : value(v->boolVal != VARIANT_FALSE ? TRUE : FALSE) {}
    BOOL Get() { return value; }
    void Finish(VARIANT*) {}
    BOOL value;
};

template <>
struct Slot<OleDate>
{
    static constexpr AutomationKind kind = AutomationKind::Date;
    explicit Slot(VARIANT* v) { value.value = v->date; }
    OleDate Get() { return value; }
    void Finish(VARIANT*) {}
    OleDate value;
};

template <>
struct Slot<VARIANT*>
{
    static constexpr AutomationKind kind = AutomationKind::Variant;
    explicit Slot(VARIANT* v) : value(v) {}
    VARIANT* Get() { return value; }
    void Finish(VARIANT*) {}
    VARIANT* value;
};

template <>
struct Slot<CString*>
{
    static constexpr AutomationKind kind = AutomationKind::TextOut;
    // Starts from the text the caller's variant holds, so that a member that
    // leaves its output alone gives it back unchanged.
    explicit Slot(VARIANT* v) : value(v->vt == VT_BSTR ? CStringFromBstr(v->bstrVal) : CString()) {}
    CString* Get() { return &value; }
    void Finish(VARIANT* v)
    {
        VariantClear(v);
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocStringFromCString(value);
    }
    CString value;
};

// ---- Results.

inline void PutResult(COleVariant& r, BOOL b)
{
    r.Clear();
    r.vt = VT_BOOL;
    r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}
inline void PutResult(COleVariant& r, long n)
{
    r = static_cast<LONG>(n);
}
inline void PutResult(COleVariant& r, double d)
{
    r = d;
}
inline void PutResult(COleVariant& r, OleDate d)
{
    r = COleVariant(d.value, VT_DATE);
}
inline void PutResult(COleVariant& r, const CString& s)
{
    r = s;
}
inline void PutResult(COleVariant& r, COleVariant v)
{
    r = std::move(v);
}

template <typename R>
constexpr AutomationKind ResultKind()
{
    if constexpr (std::is_void_v<R>)
        return AutomationKind::None;
    else if constexpr (std::is_same_v<R, BOOL>)
        return AutomationKind::Bool;
    else if constexpr (std::is_same_v<R, long>)
        return AutomationKind::Long;
    else if constexpr (std::is_same_v<R, double>)
        return AutomationKind::Double;
    else if constexpr (std::is_same_v<R, OleDate>)
        return AutomationKind::Date;
    else if constexpr (std::is_same_v<R, CString>)
        return AutomationKind::Text;
    else
    {
        static_assert(std::is_same_v<R, COleVariant>, "unsupported result type");
        return AutomationKind::Variant;
    }
}

template <typename R, typename... A, size_t... I>
void CallMember(R (CDocumentAutomation::*fn)(A...), CDocumentAutomation& doc, std::vector<VARIANT*>& args,
                COleVariant& result, std::index_sequence<I...>)
{
    std::tuple<Slot<A>...> slots{Slot<A>(args[I])...};
    if constexpr (std::is_void_v<R>)
        (doc.*fn)(std::get<I>(slots).Get()...);
    else
        PutResult(result, (doc.*fn)(std::get<I>(slots).Get()...));
    (std::get<I>(slots).Finish(args[I]), ...);
}

template <typename R, typename... A>
AutomationMember Method(const char* name, R (CDocumentAutomation::*fn)(A...))
{
    AutomationMember m;
    m.name = name;
    m.args = {Slot<A>::kind...};
    m.result = ResultKind<R>();
    m.handler = [fn](CDocumentAutomation& doc, std::vector<VARIANT*>& args, COleVariant& result)
    { CallMember(fn, doc, args, result, std::index_sequence_for<A...>{}); };
    return m;
}

#define QUOR_MEMBER(name) Method(#name, &CDocumentAutomation::name)

// The names of the members' arguments, in the members' order of arguments.
void NameArguments(std::vector<AutomationMember>& members)
{
    static const std::map<CString, std::vector<CString>> names = {
        {"OpenModel", {"modelDirectory"}},
        {"RunModel", {"showDialog"}},
        {"SetStackAllCases", {"on"}},
        {"SetCases", {"cases"}},
        {"CleanupModel", {"modelDirectory"}},
        {"SetCaseComparisonName", {"name"}},
        {"RunCaseComparison", {"first", "last"}},
        {"SetMinObj", {"value"}},
        {"SetFixBal", {"on"}},
        {"SetMaxPass", {"value"}},
        {"SetMaxIPass", {"value"}},
        {"SetMaxPass1", {"value"}},
        {"SetATol", {"value"}},
        {"SetRTol", {"value"}},
        {"SetDTol", {"value"}},
        {"GetNumberOfAssignedTables", {"table"}},
        {"IsTableEnabled", {"table", "index"}},
        {"GetTableFile", {"table", "index"}},
        {"GetTableSheet", {"table", "index"}},
        {"EnableTable", {"table", "index", "enable"}},
        {"SetTableFile", {"table", "index", "file", "sheet"}},
        {"AddTableFile", {"table", "file", "sheet"}},
        {"RemoveTableFile", {"table", "index"}},
        {"SetGenerateOn", {"on"}},
        {"SetHalvikModelFile", {"path"}},
        {"SetScheduleStartDate", {"date"}},
        {"SetModelType", {"code"}},
        {"SetMaxStep", {"value"}},
        {"SetTableRows", {"value"}},
        {"SetTableColumns", {"value"}},
        {"SetTableRowColumns", {"value"}},
        {"SetLPMatrixRows", {"value"}},
        {"SetLPMatrixColumns", {"value"}},
        {"SetLPNonZeros", {"value"}},
        {"SetRecursedItems", {"value"}},
        {"SetRecursedCoefficients", {"value"}},
        {"SetModelTitle", {"title"}},
        {"SetRecInvsp", {"model", "value"}},
        {"GetRecInvsp", {"model"}},
        {"SetSolveOn", {"on"}},
        {"SetGenerateLocalModels", {"on"}},
        {"SetCompareModelNames", {"first", "second"}},
        {"SetTimeText", {"text"}},
        {"GetNote", {"number"}},
        {"SetNote", {"text", "number"}},
        {"SetDisplayMessageBox", {"on"}},
        {"RunDataValidation", {"showDialog"}},
        {"SetP1", {"value"}},
        {"SetP2", {"value"}},
        {"SetP3", {"value"}},
        {"SetP4", {"value"}},
        {"SetDatabaseDescription", {"text"}},
        {"GetIntegerSetting", {"name"}},
        {"SetIntegerSetting", {"name", "value"}},
        {"GetDoubleSetting", {"name"}},
        {"SetDoubleSetting", {"name", "value"}},
        {"GetDateSetting", {"name"}},
        {"SetDateSetting", {"name", "date"}},
        {"GetStringSetting", {"name"}},
        {"SetStringSetting", {"name", "value"}},
        {"OpenModelFile", {"modelFile"}},
        {"GetStandardTable", {"table", "model"}},
        {"SetWindowPlacement", {"showState"}},
        {"ModelArchive", {"archive", "option1", "option2", "unused"}},
        {"ModelUnarchive", {"archive", "folder"}},
        {"GetStandardTableEx", {"table", "model", "array"}},
        {"SetDatabaseModelID", {"id"}},
        {"SetOdbcDatabaseConnectionInfo", {"text1", "text2", "text3"}},
        {"SaveModelFile", {"noQuestions"}},
        {"GetTableList", {"model", "array"}},
        {"SetDatabaseOutputFormat", {"format"}},
        {"SetCompactDatabase", {"on"}},
        {"EvaluateSubmodelCalculator", {"file", "changes", "results"}},
        {"TextMethod1", {"text", "variant1", "variant2"}},
        {"TestMethod2", {"text", "variant1", "variant2"}},
        {"SuppressSiServer", {"server", "model", "suppress"}},
        {"EnableTableEx", {"model", "table", "index", "enable"}},
        {"EvaluateSaveSubmodelCalculator", {"file", "changes", "results", "savePath", "solve"}},
        {"SetUseQRColnames", {"on"}},
        {"EvaluateSubmodelCalculatorEx", {"file", "changes", "results", "rowData"}},
        {"RefreshSmcFileCoefficients", {"modelFile", "smcFile"}},
        {"GetRawStandardTable", {"table", "model", "array"}},
        {"SetFixBalG", {"on"}},
        {"ImportExternalModelData", {"modelDirectory", "workbook", "modelName", "sheet"}},
        {"SetModelDefaultSettings", {"model", "group"}},
        {"SetQuorWinGlobalOption", {"name", "value"}},
        {"GetQuorWinGlobalOption", {"name"}},
        {"GetPropertyResult", {"model", "property", "count", "xml"}},
        {"GetPropertyCalculator", {"xml"}},
        {"GetPropertyArgs", {"model", "property", "args", "ranges"}},
        {"SolveNewMG", {"value"}},
        {"GetModelNonDefaultSettings", {"group", "xml"}},
        {"GetExternalModels", {"xml"}},
        {"GetNonlinearEquations", {"xml"}},
        {"GetIntegerSettingModel", {"model", "name"}},
        {"SetIntegerSettingModel", {"model", "name", "value"}},
        {"GetDoubleSettingModel", {"model", "name"}},
        {"SetDoubleSettingModel", {"model", "name", "value"}},
        {"GetDateSettingModel", {"model", "name"}},
        {"SetDateSettingModel", {"model", "name", "date"}},
        {"GetStringSettingModel", {"model", "name"}},
        {"SetStringSettingModel", {"model", "name", "value"}},
        {"SetCasesXml", {"xml"}},
        {"GetCases", {"text"}},
        {"SetCaseNumber", {"case"}},
        {"SetSetting", {"name", "value"}},
        {"AddCases", {"xml", "workbook"}},
        {"RemoveSpreadsheet", {"table", "file", "model", "unused"}},
        {"GetCaseHierarchy", {"text"}},
        {"RunModelEx", {"progressFile", "messageFile", "stopFile", "user", "computer"}},
        {"UpdateCaseTable", {"xml", "workbook"}},
        {"KeepAliveCR", {"value", "on"}},
        {"SetSuppressUserInterface", {"suppress"}},
        {"UpdateSubmodelTable", {"model", "table", "xml", "message"}},
        {"CreateEvaluationSetup", {"model", "table", "xml", "caseNumbers", "message"}},
        {"ClearEvaluationSetup", {"model", "table", "message"}},
        {"OpenModelEx", {"protectedDirectory"}},
        {"RunParametricAnalysis", {"case", "solution", "writeDatabase", "generate"}},
        {"GetCapacities", {"case"}},
        {"GetSales", {"case"}},
        {"GetPurchases", {"case"}},
        {"GetProcessLimits", {"case"}},
    };
    for (AutomationMember& m : members)
        if (const auto at = names.find(m.name); at != names.end() && at->second.size() == m.args.size())
            m.argNames = at->second;
}

std::vector<AutomationMember> BuildMembers()
{
    AutomationMember userControl;
    userControl.name = "UserControl";
    userControl.result = AutomationKind::Bool;
    userControl.property = true;
    userControl.handler = [](CDocumentAutomation& doc, std::vector<VARIANT*>&, COleVariant& r)
    { PutResult(r, doc.GetUserControl()); };
    userControl.setter = [](CDocumentAutomation& doc, std::vector<VARIANT*>& args, COleVariant&)
    { doc.SetUserControl(args[0]->boolVal != VARIANT_FALSE); };

    AutomationMember processId;
    processId.name = "ProcessID";
    processId.result = AutomationKind::Long;
    processId.property = true;
    processId.handler = [](CDocumentAutomation& doc, std::vector<VARIANT*>&, COleVariant& r)
    { PutResult(r, doc.GetProcessID()); };

    return {
        userControl,
        QUOR_MEMBER(OpenModel),
        QUOR_MEMBER(CloseQuorWin),
        QUOR_MEMBER(RunModel),
        QUOR_MEMBER(SetStackAllCases),
        QUOR_MEMBER(SetCases),
        QUOR_MEMBER(CleanupModel),
        QUOR_MEMBER(SetCaseComparisonName),
        QUOR_MEMBER(RunCaseComparison),
        QUOR_MEMBER(ClearMinObj),
        QUOR_MEMBER(SetMinObj),
        QUOR_MEMBER(SetFixBal),
        QUOR_MEMBER(IsMinObjOn),
        QUOR_MEMBER(GetMinObj),
        QUOR_MEMBER(IsFixBalOn),
        QUOR_MEMBER(GetMaxPass),
        QUOR_MEMBER(SetMaxPass),
        QUOR_MEMBER(GetMaxIPass),
        QUOR_MEMBER(SetMaxIPass),
        QUOR_MEMBER(GetMaxPass1),
        QUOR_MEMBER(SetMaxPass1),
        QUOR_MEMBER(GetATol),
        QUOR_MEMBER(SetATol),
        QUOR_MEMBER(GetRTol),
        QUOR_MEMBER(SetRTol),
        QUOR_MEMBER(GetDTol),
        QUOR_MEMBER(SetDTol),
        QUOR_MEMBER(GetNumberOfAssignedTables),
        QUOR_MEMBER(IsTableEnabled),
        QUOR_MEMBER(GetTableFile),
        QUOR_MEMBER(GetTableSheet),
        QUOR_MEMBER(EnableTable),
        QUOR_MEMBER(SetTableFile),
        QUOR_MEMBER(AddTableFile),
        QUOR_MEMBER(RemoveTableFile),
        QUOR_MEMBER(UpdateModelTree),
        QUOR_MEMBER(SetGenerateOn),
        QUOR_MEMBER(SetHalvikModelFile),
        QUOR_MEMBER(SetScheduleStartDate),
        QUOR_MEMBER(SetModelType),
        QUOR_MEMBER(GetSolutionStatusText),
        QUOR_MEMBER(GetObjectiveFunctionValue),
        QUOR_MEMBER(GetSolutionRecursionPasses),
        QUOR_MEMBER(GetSolutionItemsOutOfTolerance),
        QUOR_MEMBER(GetMaxStep),
        QUOR_MEMBER(SetMaxStep),
        QUOR_MEMBER(GetVersion),
        QUOR_MEMBER(RunMultipleModels),
        QUOR_MEMBER(GetLastRunID),
        QUOR_MEMBER(SetTableRows),
        QUOR_MEMBER(GetTableRows),
        QUOR_MEMBER(SetTableColumns),
        QUOR_MEMBER(GetTableColumns),
        QUOR_MEMBER(SetTableRowColumns),
        QUOR_MEMBER(GetTableRowColumns),
        QUOR_MEMBER(SetLPMatrixRows),
        QUOR_MEMBER(GetLPMatrixRows),
        QUOR_MEMBER(SetLPMatrixColumns),
        QUOR_MEMBER(GetLPMatrixColumns),
        QUOR_MEMBER(SetLPNonZeros),
        QUOR_MEMBER(GetLPNonZeros),
        QUOR_MEMBER(SetRecursedItems),
        QUOR_MEMBER(GetRecursedItems),
        QUOR_MEMBER(SetRecursedCoefficients),
        QUOR_MEMBER(GetRecursedCoefficients),
        QUOR_MEMBER(SetModelTitle),
        QUOR_MEMBER(GetModelTitle),
        QUOR_MEMBER(SetRecInvsp),
        QUOR_MEMBER(GetRecInvsp),
        QUOR_MEMBER(SetSolveOn),
        QUOR_MEMBER(SetGenerateLocalModels),
        QUOR_MEMBER(SetCompareModelNames),
        QUOR_MEMBER(GetTimeText),
        QUOR_MEMBER(SetTimeText),
        QUOR_MEMBER(GetNote),
        QUOR_MEMBER(SetNote),
        QUOR_MEMBER(SetDisplayMessageBox),
        QUOR_MEMBER(GetMainWindowTitle),
        QUOR_MEMBER(RunDataValidation),
        QUOR_MEMBER(SetP1),
        QUOR_MEMBER(GetP1),
        QUOR_MEMBER(SetP2),
        QUOR_MEMBER(GetP2),
        QUOR_MEMBER(SetP3),
        QUOR_MEMBER(GetP3),
        QUOR_MEMBER(SetP4),
        QUOR_MEMBER(GetP4),
        QUOR_MEMBER(SetDatabaseDescription),
        QUOR_MEMBER(GetIntegerSetting),
        QUOR_MEMBER(SetIntegerSetting),
        QUOR_MEMBER(GetDoubleSetting),
        QUOR_MEMBER(SetDoubleSetting),
        QUOR_MEMBER(GetDateSetting),
        QUOR_MEMBER(SetDateSetting),
        QUOR_MEMBER(GetStringSetting),
        QUOR_MEMBER(SetStringSetting),
        QUOR_MEMBER(OpenModelFile),
        QUOR_MEMBER(GetStandardTable),
        QUOR_MEMBER(GetFirstVersionNumber),
        QUOR_MEMBER(GetSecondVersionNumber),
        QUOR_MEMBER(GetThirdVersionNumber),
        QUOR_MEMBER(SetWindowPlacement),
        QUOR_MEMBER(GetOutputDatabaseFilePath),
        QUOR_MEMBER(ModelArchive),
        QUOR_MEMBER(ModelUnarchive),
        QUOR_MEMBER(GetStandardTableEx),
        QUOR_MEMBER(GetDatabaseModelID),
        QUOR_MEMBER(SetDatabaseModelID),
        QUOR_MEMBER(SetOdbcDatabaseConnectionInfo),
        QUOR_MEMBER(RunSaveToDatabase),
        QUOR_MEMBER(SuppressAllSpreadsheetTables),
        QUOR_MEMBER(SaveModelFile),
        QUOR_MEMBER(GetTableList),
        QUOR_MEMBER(GetDatabaseOutputFormat),
        QUOR_MEMBER(SetDatabaseOutputFormat),
        QUOR_MEMBER(SetCompactDatabase),
        QUOR_MEMBER(GetLastSolutionID),
        QUOR_MEMBER(CloseModel),
        QUOR_MEMBER(EvaluateSubmodelCalculator),
        QUOR_MEMBER(TextMethod1),
        QUOR_MEMBER(TestMethod2),
        QUOR_MEMBER(SuppressSiServer),
        QUOR_MEMBER(EnableTableEx),
        QUOR_MEMBER(EvaluateSaveSubmodelCalculator),
        QUOR_MEMBER(SaveModelToDatabase),
        QUOR_MEMBER(SuppressAllSpreadsheets),
        QUOR_MEMBER(SetUseQRColnames),
        QUOR_MEMBER(EvaluateSubmodelCalculatorEx),
        QUOR_MEMBER(RefreshSmcFileCoefficients),
        QUOR_MEMBER(GetRawStandardTable),
        QUOR_MEMBER(SetFixBalG),
        QUOR_MEMBER(IsFixBalOnG),
        QUOR_MEMBER(ImportExternalModelData),
        QUOR_MEMBER(SetModelDefaultSettings),
        QUOR_MEMBER(SetQuorWinGlobalOption),
        QUOR_MEMBER(GetQuorWinGlobalOption),
        QUOR_MEMBER(GetPropertyResult),
        QUOR_MEMBER(GetPropertyCalculator),
        QUOR_MEMBER(GetPropertyArgs),
        QUOR_MEMBER(SolveNewMG),
        QUOR_MEMBER(DoNotSaveDocInstance),
        QUOR_MEMBER(GetModelNonDefaultSettings),
        QUOR_MEMBER(GetExternalModels),
        QUOR_MEMBER(GetNonlinearEquations),
        QUOR_MEMBER(GetIntegerSettingModel),
        QUOR_MEMBER(SetIntegerSettingModel),
        QUOR_MEMBER(GetDoubleSettingModel),
        QUOR_MEMBER(SetDoubleSettingModel),
        QUOR_MEMBER(GetDateSettingModel),
        QUOR_MEMBER(SetDateSettingModel),
        QUOR_MEMBER(GetStringSettingModel),
        QUOR_MEMBER(SetStringSettingModel),
        QUOR_MEMBER(SetCasesXml),
        QUOR_MEMBER(GetCases),
        QUOR_MEMBER(SetCaseNumber),
        QUOR_MEMBER(SetSetting),
        QUOR_MEMBER(GetNumberExternalModels),
        QUOR_MEMBER(AddCases),
        QUOR_MEMBER(RemoveSpreadsheet),
        processId,
        QUOR_MEMBER(GetCaseHierarchy),
        QUOR_MEMBER(RunModelEx),
        QUOR_MEMBER(UpdateCaseTable),
        QUOR_MEMBER(GetSelectedCaseString),
        QUOR_MEMBER(KeepAliveCR),
        QUOR_MEMBER(SetSuppressUserInterface),
        QUOR_MEMBER(UpdateSubmodelTable),
        QUOR_MEMBER(CreateEvaluationSetup),
        QUOR_MEMBER(ClearEvaluationSetup),
        QUOR_MEMBER(OpenModelEx),
        QUOR_MEMBER(RunParametricAnalysis),
        QUOR_MEMBER(GetCapacities),
        QUOR_MEMBER(GetSales),
        QUOR_MEMBER(GetPurchases),
        QUOR_MEMBER(GetProcessLimits),
    };
}

VARTYPE VarTypeOf(AutomationKind kind)
{
    switch (kind)
    {
    case AutomationKind::Text: return VT_BSTR;
    case AutomationKind::Short: return VT_I2;
    case AutomationKind::Long: return VT_I4;
    case AutomationKind::Double: return VT_R8;
    case AutomationKind::Bool: return VT_BOOL;
    case AutomationKind::Date: return VT_DATE;
    default: return VT_EMPTY;
    }
}

// Coerces one argument in place to its kind; FALSE with the failure filled.
bool CoerceArgument(const CString& member, AutomationKind kind, size_t i, COleVariant& arg, AutomationFailure& failure)
{
    if (kind == AutomationKind::Variant || kind == AutomationKind::TextOut)
        return true;
    const VARTYPE vt = VarTypeOf(kind);
    if (arg.vt == vt && kind != AutomationKind::Text)
        return true;
    CString where;
    where.Format("%s: argument %d (%s)", member.GetString(), static_cast<int>(i + 1), AutomationKindName(kind));
    // A reference is taken as the value it points at.
    if (arg.vt & VT_BYREF)
    {
        COleVariant value;
        if (VariantCopyInd(&value, &arg) != S_OK)
        {
            failure = {DISP_E_TYPEMISMATCH, where + " cannot be read", static_cast<int>(i)};
            return false;
        }
        arg = value;
    }
    if (arg.vt == VT_EMPTY || arg.vt == VT_NULL || (arg.vt & VT_ARRAY))
    {
        failure = {DISP_E_TYPEMISMATCH, where + " is missing or not a single value", static_cast<int>(i)};
        return false;
    }
    if (arg.vt != vt)
    {
        const HRESULT hr = VariantChangeType(&arg, &arg, 0, vt);
        if (hr != S_OK)
        {
            failure = {hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH,
                       where + (hr == DISP_E_OVERFLOW ? " is out of range" : " has the wrong type"),
                       static_cast<int>(i)};
            return false;
        }
    }
    if (kind == AutomationKind::Text)
    {
        bool lossy = false;
        Utf16ToCp1252(BstrView(arg.bstrVal), &lossy);
        if (lossy)
        {
            failure = {DISP_E_TYPEMISMATCH, where + " holds a character with no form in the Windows-1252 code page",
                       static_cast<int>(i)};
            return false;
        }
    }
    return true;
}
// While a member runs for a client no box or question waits for a person:
// what the window would show goes to the run log, and each question gets the
// answer of an unattended run, so that the member ends with its failure value.
class AutomationCallScope
{
public:
    AutomationCallScope()
    {
        if (s_depth++ > 0)
            return;
        m_presenter.SetLogSink([](const CString& line) { WriteRunMessage(line, RUNMSG_WARNING); });
        // Notices are shown over the main window; here they are logged too.
        m_presenter.SetHasMainWindow(TRUE);
        m_previous = SetMessagePresenter(&m_presenter);
    }
    ~AutomationCallScope()
    {
        if (--s_depth > 0)
            return;
        SetMessagePresenter(m_previous);
    }
    AutomationCallScope(const AutomationCallScope&) = delete;
    AutomationCallScope& operator=(const AutomationCallScope&) = delete;

private:
    static inline int s_depth = 0;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};
} // namespace

const char* AutomationKindName(AutomationKind kind)
{
    switch (kind)
    {
    case AutomationKind::None: return "none";
    case AutomationKind::Text: return "text";
    case AutomationKind::Short: return "short";
    case AutomationKind::Long: return "long";
    case AutomationKind::Double: return "double";
    case AutomationKind::Bool: return "BOOL";
    case AutomationKind::Date: return "DATE";
    case AutomationKind::Variant: return "VARIANT*";
    case AutomationKind::TextOut: return "BSTR*";
    }
    return "?";
}

const std::vector<AutomationMember>& AutomationMembers()
{
    static const std::vector<AutomationMember> members = []()
    {
        std::vector<AutomationMember> built = BuildMembers();
        NameArguments(built);
        for (AutomationMember& m : built)
            for (const char* name : {"GetSolutionStatusText", "GetObjectiveFunctionValue", "GetSolutionRecursionPasses",
                                     "GetSolutionItemsOutOfTolerance", "GetVersion", "GetLastRunID"})
                if (m.name == name)
                    m.readsRunStatusOnly = true;
        return built;
    }();
    return members;
}

const AutomationMember* FindAutomationMember(LONG dispid)
{
    const auto& members = AutomationMembers();
    if (dispid < 1 || dispid > static_cast<LONG>(members.size()))
        return nullptr;
    return &members[static_cast<size_t>(dispid - 1)];
}

LONG GetAutomationIDOfName(const CString& name)
{
    const auto& members = AutomationMembers();
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name.CompareNoCase(name) == 0)
            return static_cast<LONG>(i + 1);
    return DISPID_UNKNOWN;
}

HRESULT InvokeAutomationMember(CDocumentAutomation& doc, LONG dispid, unsigned flags, std::vector<COleVariant>& args,
                               COleVariant& result, AutomationFailure& failure)
{
    failure = AutomationFailure();
    result.Clear();
    const AutomationMember* m = FindAutomationMember(dispid);
    if (!m)
    {
        failure.code = DISP_E_MEMBERNOTFOUND;
        failure.text.Format("There is no member with the dispatch identifier %d.", static_cast<int>(dispid));
        return failure.code;
    }
    const bool put = (flags & AUTOMATION_PROPERTYPUT) != 0;
    if (put && !m->property)
    {
        failure = {DISP_E_MEMBERNOTFOUND, m->name + " is a method, not a property", -1};
        return failure.code;
    }
    if (put && !m->setter)
    {
        failure = {DISP_E_EXCEPTION, m->name + " is a read-only property", -1};
        return failure.code;
    }
    const std::vector<AutomationKind> putArgs =
        put ? std::vector<AutomationKind>{m->result} : std::vector<AutomationKind>();
    const std::vector<AutomationKind>& kinds = put ? putArgs : m->args;
    if (args.size() != kinds.size())
    {
        failure.code = DISP_E_BADPARAMCOUNT;
        failure.text.Format("%s takes %d argument(s), %d given", m->name.GetString(), static_cast<int>(kinds.size()),
                            static_cast<int>(args.size()));
        return failure.code;
    }
    for (size_t i = 0; i < args.size(); ++i)
        if (!CoerceArgument(m->name, kinds[i], i, args[i], failure))
            return failure.code;
    std::vector<VARIANT*> pointers;
    pointers.reserve(args.size());
    for (COleVariant& a : args)
        pointers.push_back(&a);
    const AutomationCallScope unattended;
    try
    {
        if (put)
            m->setter(doc, pointers, result);
        else
            m->handler(doc, pointers, result);
    }
    catch (const CAutomationUserException& e)
    {
        result.Clear();
        failure = {DISP_E_EXCEPTION, m->name + ": " + e.m_strText, -1};
        return failure.code;
    }
    return S_OK;
}
