/*
 * Publishes the member functions of CDocumentAutomation to automation clients and carries out one
 * client call at a time. Templates read each member's signature to fill a table row with its
 * argument kinds, its result kind and a handler, and the row's position gives its dispatch
 * identifier. InvokeAutomationMember finds the row, checks the argument count and coerces the
 * arguments in place. It then silences the user interface, tests the row's needs and runs the
 * handler, which unpacks the variants into slots, calls the member and writes the result and text
 * outputs back. A member that declines to run is reported through a thread-local pointer to the
 * current call's refusal text, separately from the HRESULT.
 */
#include "integration/automation/AutomationDispatch.h"

#include "integration/automation/DocumentAutomation.h"
#include "appcore/RunLog.h"
#include "platform/afx/Codepage.h"
#include "util/HeadlessMessagePresenter.h"

#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

namespace
{
// ---- Argument slots: what each parameter type of a member takes from its
// coerced variant, and what an output slot gives back.

// The types a member's parameters and result may have, with their kinds in
// the same order.
template <typename... T>
struct TypeList
{
};
using MemberTypes = TypeList<void, CString, short, long, double, BOOL, OleDate, COleVariant, VARIANT*, CString*>;
// Parallel to MemberTypes: the entry at an index is the kind of the type at that index, so a type
// added to one list needs its kind at the same place in the other. CString is index 1 in both and
// gives Text. COleVariant and VARIANT* have an entry each, both Variant.
constexpr AutomationKind kMemberKinds[] = {AutomationKind::None,   AutomationKind::Text,    AutomationKind::Short,
                                           AutomationKind::Long,   AutomationKind::Double,  AutomationKind::Bool,
                                           AutomationKind::Date,   AutomationKind::Variant, AutomationKind::Variant,
                                           AutomationKind::TextOut};

// Position of U in the list at compile time, the first match winning. The list is passed as an
// empty object only so that its types can be deduced.
template <typename U, typename... T>
constexpr size_t IndexOf(TypeList<T...>)
{
    // One flag for each type in the list, so the search below is an ordinary loop over bools.
    constexpr bool same[] = {std::is_same_v<U, T>...};
    for (size_t i = 0; i < sizeof...(T); ++i)
        if (same[i])
            return i;
    // One past the last index stands for "not in the list"; KindOf turns it into a compile error.
    return sizeof...(T);
}

// The kind of a parameter or result type.
template <typename T>
constexpr AutomationKind KindOf()
{
    // Const and reference are stripped first, so a parameter declared const CString& finds the
    // CString entry.
    constexpr size_t index = IndexOf<std::remove_cvref_t<T>>(MemberTypes{});
    // A member with a parameter or result type outside the list stops the build here instead of
    // reading past the end of kMemberKinds.
    static_assert(index < std::size(kMemberKinds), "unsupported member type");
    return kMemberKinds[index];
}

// A by-value argument from its variant, coerced to its kind.
struct ArgumentValue
{
    // The overloads differ only in the empty type_identity tag, since C++ cannot choose an
    // overload by return type. Each reads its union field without looking at vt, so CoerceArgument
    // must already have brought the variant to the matching type.
    static CString Of(VARIANT* v, std::type_identity<CString>) { return CStringFromBstr(v->bstrVal); }
    static short Of(VARIANT* v, std::type_identity<short>) { return v->iVal; }
    static long Of(VARIANT* v, std::type_identity<long>) { return v->lVal; }
    static double Of(VARIANT* v, std::type_identity<double>) { return v->dblVal; }
    // VARIANT_TRUE is -1 while TRUE is 1, so the value is mapped rather than copied.
    static BOOL Of(VARIANT* v, std::type_identity<BOOL>) { return v->boolVal != VARIANT_FALSE ? TRUE : FALSE; }
    static OleDate Of(VARIANT* v, std::type_identity<OleDate>) { return OleDate{v->date}; }
    // Hands over the argument variant itself, not a copy, so what the member writes through the
    // pointer lands in the caller's argument list.
    static VARIANT* Of(VARIANT* v, std::type_identity<VARIANT*>) { return v; }
};

// Holds one argument for the length of a call: the constructor reads the variant, Get passes the
// value to the member, and Finish runs after the member has returned. Keeping the value here gives
// a reference parameter something to bind to until the call ends.
template <typename T>
struct Slot
{
    using Value = std::remove_cvref_t<T>;
    static constexpr AutomationKind kind = KindOf<T>();
    explicit Slot(VARIANT* v) : value(ArgumentValue::Of(v, std::type_identity<Value>{})) {}
    const Value& Get() { return value; }
    // Nothing goes back for an input, but the method must exist because CallMember calls Finish on
    // each slot whatever its type.
    void Finish(VARIANT*) {}
    Value value;
};

// Output text: the member writes into a CString owned by the slot, and only Finish moves that text
// to the caller's variant. A variant of any type other than VT_BSTR starts the member off with
// empty text.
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
        // Releases what the variant held before its fields are overwritten; otherwise the old
        // string would leak. The new BSTR then belongs to the variant.
        VariantClear(v);
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocStringFromCString(value);
    }
    CString value;
};

// ---- Results.

inline void PutResult(COleVariant& r, BOOL b)
{
    // The fields are set by hand below, so whatever the variant owned has to be released first.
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
    // A date is a double underneath, so its type is named explicitly; assigning d.value alone
    // would mark the result as a plain number.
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

// Calls a member with arguments taken from the variants. The index pack pairs each parameter type
// with its position, so for two parameters the slots are built from args[0] and args[1]. The
// indexing is unchecked: InvokeAutomationMember must have compared the count with the row first.
// For a void member the result is left as it came in.
template <typename R, typename... A, size_t... I>
void CallMember(R (CDocumentAutomation::*fn)(A...), CDocumentAutomation& doc, std::vector<VARIANT*>& args,
                COleVariant& result, std::index_sequence<I...>)
{
    // The slots are named locals because they must outlive the call: the member may hold
    // references or pointers into them, and Finish reads them afterwards. If the member throws,
    // Finish is not reached and text outputs keep their earlier content.
    std::tuple<Slot<A>...> slots{Slot<A>(args[I])...};
    if constexpr (std::is_void_v<R>)
        (doc.*fn)(std::get<I>(slots).Get()...);
    else
        PutResult(result, (doc.*fn)(std::get<I>(slots).Get()...));
    (std::get<I>(slots).Finish(args[I]), ...);
}

// A member with the names of its arguments as clients see them (none, or
// one for each argument).
template <typename R, typename... A, typename... N>
AutomationMember Method(const char* name, R (CDocumentAutomation::*fn)(A...), N... argNames)
{
    static_assert(sizeof...(N) == 0 || sizeof...(N) == sizeof...(A), "one name for each argument");
    AutomationMember m;
    m.name = name;
    // The kinds come from the same Slot types that later read the variants, so what an argument is
    // coerced to and what is read from it cannot drift apart.
    m.args = {Slot<A>::kind...};
    m.result = KindOf<R>();
    // The handler hides the member's signature behind one common form, which lets members of
    // different types share a table. It captures just the member pointer; the document is supplied
    // at each call.
    m.handler = [fn](CDocumentAutomation& doc, std::vector<VARIANT*>& args, COleVariant& result)
    { CallMember(fn, doc, args, result, std::index_sequence_for<A...>{}); };
    m.argNames = {CString(argNames)...};
    return m;
}

// Takes the client's name and the member pointer from one token, so they cannot differ. __VA_OPT__
// drops the comma when no argument names follow: QUOR_MEMBER(GetP1) becomes Method("GetP1",
// &CDocumentAutomation::GetP1). An overloaded member cannot be listed this way, as its signature
// could not be deduced.
#define QUOR_MEMBER(name, ...) Method(#name, &CDocumentAutomation::name __VA_OPT__(, ) __VA_ARGS__)

// A member that reads only the run's status values (or constants), and so
// may be answered off the window thread: its body touches no window, no Qt
// object and no model, and pumps no events.
AutomationMember StatusMember(AutomationMember m)
{
    m.readsRunStatusOnly = true;
    return m;
}

// A member that needs an open model and only reads it.
AutomationMember NeedsModel(AutomationMember m)
{
    // Assigns the needs instead of adding to them, as ChangesModel and Opens also do, so when
    // these wrappers are nested the outermost one decides.
    m.needs = AUTOMATION_NEEDS_MODEL;
    return m;
}

// A member that changes the open model (or runs it, or closes it).
AutomationMember ChangesModel(AutomationMember m)
{
    // Both conditions must hold, and Unmet tests the run first.
    m.needs = AUTOMATION_NEEDS_MODEL | AUTOMATION_NOT_DURING_RUN;
    return m;
}

// A member that opens a model, or works on a model folder of its own.
AutomationMember Opens(AutomationMember m)
{
    // No open model is asked for, since the member brings or names its own.
    m.needs = AUTOMATION_NOT_DURING_RUN;
    return m;
}

// Sets what a refused call returns when the result kind is Long; PutFailureValue ignores it for
// other kinds. With -1 a client can tell a refusal from a count of 0. A literal 0 would be
// ambiguous with the text overload and has to be written 0L.
AutomationMember FailsWith(AutomationMember m, long value)
{
    m.failureLong = value;
    return m;
}

// The counterpart for a Text result, for members where the usual failure text could pass for a
// real answer.
AutomationMember FailsWith(AutomationMember m, const char* text)
{
    m.failureText = text;
    return m;
}

// A property read through its getter.
template <typename R>
AutomationMember Property(const char* name, R (CDocumentAutomation::*get)() const)
{
    AutomationMember m;
    m.name = name;
    m.result = KindOf<R>();
    m.property = true;
    // Serves reads only. A property is read-only until a setter is added to its row, and the
    // argument list is ignored because a read takes none.
    m.handler = [get](CDocumentAutomation& doc, std::vector<VARIANT*>&, COleVariant& r) { PutResult(r, (doc.*get)()); };
    return m;
}

// The order of the rows is part of the interface: a dispatch identifier is the row's index plus
// one, so UserControl is 1, OpenModel 2 and CloseQuorWin 3. Inserting, removing or moving a row
// renumbers those after it, and a client that kept the old numbers would call a different member.
// New rows belong at the end.
std::vector<AutomationMember> BuildMembers()
{
    AutomationMember userControl = Property("UserControl", &CDocumentAutomation::GetUserControl);
    // A put coerces its single value to the property's result kind before this runs, so reading
    // boolVal relies on that kind being Bool.
    userControl.setter = [](CDocumentAutomation& doc, std::vector<VARIANT*>& args, COleVariant&)
    { doc.SetUserControl(args[0]->boolVal != VARIANT_FALSE); };
    // Has no setter, so an attempt to assign it fails as a read-only property.
    const AutomationMember processId = Property("ProcessID", &CDocumentAutomation::GetProcessID);

    // The wrapper on a row states when the member may run. A row without one keeps the needs a new
    // AutomationMember starts with. FailsWith leaves the needs alone, so it can go around the
    // others.
    return {
        userControl,
        Opens(QUOR_MEMBER(OpenModel, "modelDirectory")),
        QUOR_MEMBER(CloseQuorWin),
        ChangesModel(QUOR_MEMBER(RunModel, "showDialog")),
        ChangesModel(QUOR_MEMBER(SetStackAllCases, "on")),
        ChangesModel(QUOR_MEMBER(SetCases, "cases")),
        Opens(QUOR_MEMBER(CleanupModel, "modelDirectory")),
        ChangesModel(QUOR_MEMBER(SetCaseComparisonName, "name")),
        ChangesModel(QUOR_MEMBER(RunCaseComparison, "first", "last")),
        ChangesModel(QUOR_MEMBER(ClearMinObj)),
        ChangesModel(QUOR_MEMBER(SetMinObj, "value")),
        ChangesModel(QUOR_MEMBER(SetFixBal, "on")),
        NeedsModel(QUOR_MEMBER(IsMinObjOn)),
        NeedsModel(QUOR_MEMBER(GetMinObj)),
        NeedsModel(QUOR_MEMBER(IsFixBalOn)),
        NeedsModel(QUOR_MEMBER(GetMaxPass)),
        ChangesModel(QUOR_MEMBER(SetMaxPass, "value")),
        NeedsModel(QUOR_MEMBER(GetMaxIPass)),
        ChangesModel(QUOR_MEMBER(SetMaxIPass, "value")),
        NeedsModel(QUOR_MEMBER(GetMaxPass1)),
        ChangesModel(QUOR_MEMBER(SetMaxPass1, "value")),
        NeedsModel(QUOR_MEMBER(GetATol)),
        ChangesModel(QUOR_MEMBER(SetATol, "value")),
        NeedsModel(QUOR_MEMBER(GetRTol)),
        ChangesModel(QUOR_MEMBER(SetRTol, "value")),
        NeedsModel(QUOR_MEMBER(GetDTol)),
        ChangesModel(QUOR_MEMBER(SetDTol, "value")),
        FailsWith(NeedsModel(QUOR_MEMBER(GetNumberOfAssignedTables, "table")), -1),
        FailsWith(NeedsModel(QUOR_MEMBER(IsTableEnabled, "table", "index")), -1),
        NeedsModel(QUOR_MEMBER(GetTableFile, "table", "index")),
        FailsWith(NeedsModel(QUOR_MEMBER(GetTableSheet, "table", "index")), "!"),
        ChangesModel(QUOR_MEMBER(EnableTable, "table", "index", "enable")),
        ChangesModel(QUOR_MEMBER(SetTableFile, "table", "index", "file", "sheet")),
        ChangesModel(QUOR_MEMBER(AddTableFile, "table", "file", "sheet")),
        ChangesModel(QUOR_MEMBER(RemoveTableFile, "table", "index")),
        NeedsModel(QUOR_MEMBER(UpdateModelTree)),
        ChangesModel(QUOR_MEMBER(SetGenerateOn, "on")),
        ChangesModel(QUOR_MEMBER(SetHalvikModelFile, "path")),
        ChangesModel(QUOR_MEMBER(SetScheduleStartDate, "date")),
        ChangesModel(QUOR_MEMBER(SetModelType, "code")),
        StatusMember(QUOR_MEMBER(GetSolutionStatusText)),
        StatusMember(QUOR_MEMBER(GetObjectiveFunctionValue)),
        StatusMember(QUOR_MEMBER(GetSolutionRecursionPasses)),
        StatusMember(QUOR_MEMBER(GetSolutionItemsOutOfTolerance)),
        NeedsModel(QUOR_MEMBER(GetMaxStep)),
        ChangesModel(QUOR_MEMBER(SetMaxStep, "value")),
        StatusMember(QUOR_MEMBER(GetVersion)),
        Opens(QUOR_MEMBER(RunMultipleModels)),
        StatusMember(QUOR_MEMBER(GetLastRunID)),
        ChangesModel(QUOR_MEMBER(SetTableRows, "value")),
        NeedsModel(QUOR_MEMBER(GetTableRows)),
        ChangesModel(QUOR_MEMBER(SetTableColumns, "value")),
        NeedsModel(QUOR_MEMBER(GetTableColumns)),
        ChangesModel(QUOR_MEMBER(SetTableRowColumns, "value")),
        NeedsModel(QUOR_MEMBER(GetTableRowColumns)),
        ChangesModel(QUOR_MEMBER(SetLPMatrixRows, "value")),
        NeedsModel(QUOR_MEMBER(GetLPMatrixRows)),
        ChangesModel(QUOR_MEMBER(SetLPMatrixColumns, "value")),
        NeedsModel(QUOR_MEMBER(GetLPMatrixColumns)),
        ChangesModel(QUOR_MEMBER(SetLPNonZeros, "value")),
        NeedsModel(QUOR_MEMBER(GetLPNonZeros)),
        ChangesModel(QUOR_MEMBER(SetRecursedItems, "value")),
        NeedsModel(QUOR_MEMBER(GetRecursedItems)),
        ChangesModel(QUOR_MEMBER(SetRecursedCoefficients, "value")),
        NeedsModel(QUOR_MEMBER(GetRecursedCoefficients)),
        ChangesModel(QUOR_MEMBER(SetModelTitle, "title")),
        NeedsModel(QUOR_MEMBER(GetModelTitle)),
        ChangesModel(QUOR_MEMBER(SetRecInvsp, "model", "value")),
        FailsWith(NeedsModel(QUOR_MEMBER(GetRecInvsp, "model")), -1),
        ChangesModel(QUOR_MEMBER(SetSolveOn, "on")),
        ChangesModel(QUOR_MEMBER(SetGenerateLocalModels, "on")),
        QUOR_MEMBER(SetCompareModelNames, "first", "second"),
        NeedsModel(QUOR_MEMBER(GetTimeText)),
        ChangesModel(QUOR_MEMBER(SetTimeText, "text")),
        NeedsModel(QUOR_MEMBER(GetNote, "number")),
        ChangesModel(QUOR_MEMBER(SetNote, "text", "number")),
        QUOR_MEMBER(SetDisplayMessageBox, "on"),
        QUOR_MEMBER(GetMainWindowTitle),
        ChangesModel(QUOR_MEMBER(RunDataValidation, "showDialog")),
        QUOR_MEMBER(SetP1, "value"),
        QUOR_MEMBER(GetP1),
        ChangesModel(QUOR_MEMBER(SetP2, "value")),
        NeedsModel(QUOR_MEMBER(GetP2)),
        ChangesModel(QUOR_MEMBER(SetP3, "value")),
        NeedsModel(QUOR_MEMBER(GetP3)),
        ChangesModel(QUOR_MEMBER(SetP4, "value")),
        NeedsModel(QUOR_MEMBER(GetP4)),
        QUOR_MEMBER(SetDatabaseDescription, "text"),
        QUOR_MEMBER(GetIntegerSetting, "name"),
        ChangesModel(QUOR_MEMBER(SetIntegerSetting, "name", "value")),
        QUOR_MEMBER(GetDoubleSetting, "name"),
        ChangesModel(QUOR_MEMBER(SetDoubleSetting, "name", "value")),
        QUOR_MEMBER(GetDateSetting, "name"),
        ChangesModel(QUOR_MEMBER(SetDateSetting, "name", "date")),
        QUOR_MEMBER(GetStringSetting, "name"),
        ChangesModel(QUOR_MEMBER(SetStringSetting, "name", "value")),
        Opens(QUOR_MEMBER(OpenModelFile, "modelFile")),
        QUOR_MEMBER(GetStandardTable, "table", "model"),
        QUOR_MEMBER(GetFirstVersionNumber),
        QUOR_MEMBER(GetSecondVersionNumber),
        QUOR_MEMBER(GetThirdVersionNumber),
        QUOR_MEMBER(SetWindowPlacement, "showState"),
        QUOR_MEMBER(GetOutputDatabaseFilePath),
        ChangesModel(QUOR_MEMBER(ModelArchive, "archive", "option1", "option2", "unused")),
        Opens(QUOR_MEMBER(ModelUnarchive, "archive", "folder")),
        NeedsModel(QUOR_MEMBER(GetStandardTableEx, "table", "model", "array")),
        NeedsModel(QUOR_MEMBER(GetDatabaseModelID)),
        ChangesModel(QUOR_MEMBER(SetDatabaseModelID, "id")),
        QUOR_MEMBER(SetOdbcDatabaseConnectionInfo, "text1", "text2", "text3"),
        QUOR_MEMBER(RunSaveToDatabase),
        ChangesModel(QUOR_MEMBER(SuppressAllSpreadsheetTables)),
        ChangesModel(QUOR_MEMBER(SaveModelFile, "noQuestions")),
        NeedsModel(QUOR_MEMBER(GetTableList, "model", "array")),
        NeedsModel(QUOR_MEMBER(GetDatabaseOutputFormat)),
        ChangesModel(QUOR_MEMBER(SetDatabaseOutputFormat, "format")),
        ChangesModel(QUOR_MEMBER(SetCompactDatabase, "on")),
        QUOR_MEMBER(GetLastSolutionID),
        ChangesModel(QUOR_MEMBER(CloseModel)),
        QUOR_MEMBER(EvaluateSubmodelCalculator, "file", "changes", "results"),
        QUOR_MEMBER(TextMethod1, "text", "variant1", "variant2"),
        QUOR_MEMBER(TestMethod2, "text", "variant1", "variant2"),
        ChangesModel(QUOR_MEMBER(SuppressSiServer, "server", "model", "suppress")),
        ChangesModel(QUOR_MEMBER(EnableTableEx, "model", "table", "index", "enable")),
        QUOR_MEMBER(EvaluateSaveSubmodelCalculator, "file", "changes", "results", "savePath", "solve"),
        QUOR_MEMBER(SaveModelToDatabase),
        ChangesModel(QUOR_MEMBER(SuppressAllSpreadsheets)),
        ChangesModel(QUOR_MEMBER(SetUseQRColnames, "on")),
        QUOR_MEMBER(EvaluateSubmodelCalculatorEx, "file", "changes", "results", "rowData"),
        QUOR_MEMBER(RefreshSmcFileCoefficients, "modelFile", "smcFile"),
        NeedsModel(QUOR_MEMBER(GetRawStandardTable, "table", "model", "array")),
        ChangesModel(QUOR_MEMBER(SetFixBalG, "on")),
        NeedsModel(QUOR_MEMBER(IsFixBalOnG)),
        ChangesModel(QUOR_MEMBER(ImportExternalModelData, "modelDirectory", "workbook", "modelName", "sheet")),
        ChangesModel(QUOR_MEMBER(SetModelDefaultSettings, "model", "group")),
        QUOR_MEMBER(SetQuorWinGlobalOption, "name", "value"),
        QUOR_MEMBER(GetQuorWinGlobalOption, "name"),
        QUOR_MEMBER(GetPropertyResult, "model", "property", "count", "xml"),
        NeedsModel(QUOR_MEMBER(GetPropertyCalculator, "xml")),
        NeedsModel(QUOR_MEMBER(GetPropertyArgs, "model", "property", "args", "ranges")),
        ChangesModel(QUOR_MEMBER(SolveNewMG, "value")),
        QUOR_MEMBER(DoNotSaveDocInstance),
        NeedsModel(QUOR_MEMBER(GetModelNonDefaultSettings, "group", "xml")),
        NeedsModel(QUOR_MEMBER(GetExternalModels, "xml")),
        NeedsModel(QUOR_MEMBER(GetNonlinearEquations, "xml")),
        QUOR_MEMBER(GetIntegerSettingModel, "model", "name"),
        ChangesModel(QUOR_MEMBER(SetIntegerSettingModel, "model", "name", "value")),
        QUOR_MEMBER(GetDoubleSettingModel, "model", "name"),
        ChangesModel(QUOR_MEMBER(SetDoubleSettingModel, "model", "name", "value")),
        QUOR_MEMBER(GetDateSettingModel, "model", "name"),
        ChangesModel(QUOR_MEMBER(SetDateSettingModel, "model", "name", "date")),
        QUOR_MEMBER(GetStringSettingModel, "model", "name"),
        ChangesModel(QUOR_MEMBER(SetStringSettingModel, "model", "name", "value")),
        ChangesModel(QUOR_MEMBER(SetCasesXml, "xml")),
        NeedsModel(QUOR_MEMBER(GetCases, "text")),
        ChangesModel(QUOR_MEMBER(SetCaseNumber, "case")),
        ChangesModel(QUOR_MEMBER(SetSetting, "name", "value")),
        NeedsModel(QUOR_MEMBER(GetNumberExternalModels)),
        ChangesModel(QUOR_MEMBER(AddCases, "xml", "workbook")),
        ChangesModel(QUOR_MEMBER(RemoveSpreadsheet, "table", "file", "model", "unused")),
        processId,
        NeedsModel(QUOR_MEMBER(GetCaseHierarchy, "text")),
        ChangesModel(QUOR_MEMBER(RunModelEx, "progressFile", "messageFile", "stopFile", "user", "computer")),
        ChangesModel(QUOR_MEMBER(UpdateCaseTable, "xml", "workbook")),
        NeedsModel(QUOR_MEMBER(GetSelectedCaseString)),
        QUOR_MEMBER(KeepAliveCR, "value", "on"),
        QUOR_MEMBER(SetSuppressUserInterface, "suppress"),
        ChangesModel(QUOR_MEMBER(UpdateSubmodelTable, "model", "table", "xml", "message")),
        ChangesModel(QUOR_MEMBER(CreateEvaluationSetup, "model", "table", "xml", "caseNumbers", "message")),
        ChangesModel(QUOR_MEMBER(ClearEvaluationSetup, "model", "table", "message")),
        Opens(QUOR_MEMBER(OpenModelEx, "protectedDirectory")),
        ChangesModel(QUOR_MEMBER(RunParametricAnalysis, "case", "solution", "writeDatabase", "generate")),
        NeedsModel(QUOR_MEMBER(GetCapacities, "case")),
        NeedsModel(QUOR_MEMBER(GetSales, "case")),
        NeedsModel(QUOR_MEMBER(GetPurchases, "case")),
        NeedsModel(QUOR_MEMBER(GetProcessLimits, "case")),
    };
}

// The variant type an argument must have before a slot reads it. Variant and TextOut have none;
// CoerceArgument lets them through before asking.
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
    // These go to the member as the client sent them: a Variant is interpreted by the member
    // itself, and the TextOut slot checks the type on its own.
    if (kind == AutomationKind::Variant || kind == AutomationKind::TextOut)
        return true;
    const VARTYPE vt = VarTypeOf(kind);
    // Text of the right type still goes on, because its characters have to pass the code page test
    // below.
    if (arg.vt == vt && kind != AutomationKind::Text)
        return true;
    // Messages count arguments from 1 while the index stored in the failure counts from 0, so a
    // fault in the first argument reads "argument 1" and is stored as 0.
    CString where;
    where.Format("%s: argument %d (%s)", member.GetString(), static_cast<int>(i + 1), AutomationKindName(kind));
    // A reference is taken as the value it points at.
    if (arg.vt & VT_BYREF)
    {
        // The value is copied out to a separate variant, so a reference to a long becomes a plain
        // VT_I4. The later conversion then works on this copy and leaves the client's own variable
        // as it was.
        COleVariant value;
        if (VariantCopyInd(&value, &arg) != S_OK)
        {
            failure = {DISP_E_TYPEMISMATCH, where + " cannot be read", static_cast<int>(i)};
            return false;
        }
        arg = value;
    }
    // Tested before the conversion, because VariantChangeType would turn an empty variant into 0
    // or an empty string and a missing argument would pass for a real one.
    if (arg.vt == VT_EMPTY || arg.vt == VT_NULL || (arg.vt & VT_ARRAY))
    {
        failure = {DISP_E_TYPEMISMATCH, where + " is missing or not a single value", static_cast<int>(i)};
        return false;
    }
    if (arg.vt != vt)
    {
        // Source and destination may be the same variant. Text "12" for a Long becomes 12, while
        // 40000 for a Short does not fit and gives DISP_E_OVERFLOW.
        const HRESULT hr = VariantChangeType(&arg, &arg, 0, vt);
        if (hr != S_OK)
        {
            // Overflow keeps its own code so that the client can tell a bad value from a bad type;
            // any other conversion error is reported as a type mismatch.
            failure = {hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH,
                       where + (hr == DISP_E_OVERFLOW ? " is out of range" : " has the wrong type"),
                       static_cast<int>(i)};
            return false;
        }
    }
    if (kind == AutomationKind::Text)
    {
        bool lossy = false;
        // Run only for its lossy flag; the converted text is dropped and the slot builds its
        // CString from the BSTR later. An accented Latin e passes, a Greek omega is refused rather
        // than silently replaced.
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
// The refusal of the call in hand on this thread (members run on the window
// thread; the status members on the bus library's, which never refuse).
thread_local CString* t_refusal = nullptr;

// The member's failure value, as its row gives it.
void PutFailureValue(const AutomationMember& m, COleVariant& result)
{
    // Gives a refused call a result of the kind the client expects, for example FALSE, 0.0 or the
    // row's own text. Kinds with no case below, such as None and Variant, leave the result empty.
    result.Clear();
    switch (m.result)
    {
    case AutomationKind::Bool: PutResult(result, BOOL(FALSE)); break;
    case AutomationKind::Long: PutResult(result, m.failureLong); break;
    case AutomationKind::Double: PutResult(result, 0.0); break;
    case AutomationKind::Date: PutResult(result, OleDate{0.0}); break;
    case AutomationKind::Text: PutResult(result, CString(m.failureText)); break;
    default: break;
    }
}

// Why the member may not run now; empty when it may.
CString Unmet(const AutomationMember& m, const CDocumentAutomation& doc)
{
    // The run is tested first, so a member that changes the model and is called during a run gets
    // this reason even if no model is open.
    if ((m.needs & AUTOMATION_NOT_DURING_RUN) && doc.IsRunGoing())
        return "a run is going; nothing was changed";
    if ((m.needs & AUTOMATION_NEEDS_MODEL) && !doc.IsModelOpen())
        return "no model is open";
    return CString();
}

// While a member runs for a client no box or question waits for a person:
// what the window would show goes to the run log, and each question gets the
// answer of an unattended run, so that the member ends with its failure value.
class AutomationCallScope
{
public:
    AutomationCallScope()
    {
        // Only the outermost scope installs its presenter. A nested call raises the depth from 1
        // to 2 and goes on using the one already in place.
        if (s_depth++ > 0)
            return;
        m_presenter.SetLogSink([](const CString& line) { WriteRunMessage(line, RUNMSG_WARNING); });
        // Notices are shown over the main window; here they are logged too.
        m_presenter.SetHasMainWindow(TRUE);
        m_previous = SetMessagePresenter(&m_presenter);
    }
    ~AutomationCallScope()
    {
        // The last scope to end puts the earlier presenter back. Restoring from a nested one would
        // bring the message boxes back while the outer member is still running.
        if (--s_depth > 0)
            return;
        SetMessagePresenter(m_previous);
    }
    // A copy would lower the depth a second time for a single entry, so copying is ruled out.
    AutomationCallScope(const AutomationCallScope&) = delete;
    AutomationCallScope& operator=(const AutomationCallScope&) = delete;

private:
    static inline int s_depth = 0;
    // Registered by address, so it must live as long as it is installed; the destructor body
    // unregisters it before this member is destroyed.
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};
} // namespace

// Logs why a member declined and leaves the text for the call in hand on this thread, if there is
// one; otherwise it is only logged. A later refusal in the same call replaces an earlier one. The
// result is always FALSE, so a BOOL member can return this call directly.
BOOL RefuseAutomationCall(const char* member, const CString& reason)
{
    CString text = CString(member) + ": " + reason;
    WriteRunMessage(text, RUNMSG_ERROR);
    if (t_refusal)
        *t_refusal = text;
    return FALSE;
}

// Records a refusal without logging it or adding a member name, for a caller whose text is already
// complete.
void NoteAutomationRefusal(const CString& text)
{
    if (t_refusal)
        *t_refusal = text;
}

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

// Built on first use, once even if several threads ask together, and constant afterwards. Pointers
// to its rows therefore stay valid for the rest of the program.
const std::vector<AutomationMember>& AutomationMembers()
{
    static const std::vector<AutomationMember> members = BuildMembers();
    return members;
}

const AutomationMember* FindAutomationMember(LONG dispid)
{
    const auto& members = AutomationMembers();
    // Identifiers start at 1, so 0 and negative values, DISPID_UNKNOWN among them, are turned away
    // before the cast to an unsigned index.
    if (dispid < 1 || dispid > static_cast<LONG>(members.size()))
        return nullptr;
    return &members[static_cast<size_t>(dispid - 1)];
}

// The inverse of FindAutomationMember, ignoring case. The first match wins, so two names differing
// only in case would leave the later row unreachable by name.
LONG GetAutomationIDOfName(const CString& name)
{
    const auto& members = AutomationMembers();
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name.CompareNoCase(name) == 0)
            return static_cast<LONG>(i + 1);
    return DISPID_UNKNOWN;
}

// Arguments are expected in parameter order, first to last, unlike the reversed array of
// IDispatch::Invoke. Failures to make the call, and a user exception from the member, come back as
// an error HRESULT with failure filled. A refusal is S_OK with a result and failure.refusal set,
// so S_OK alone does not mean that the member did its work.
HRESULT InvokeAutomationMember(CDocumentAutomation& doc, LONG dispid, unsigned flags, std::vector<COleVariant>& args,
                               COleVariant& result, AutomationFailure& failure)
{
    // Both outputs are reset first, so objects reused from an earlier call carry nothing over.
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
        // Here and below, -1 means that no particular argument is to blame.
        failure = {DISP_E_MEMBERNOTFOUND, m->name + " is a method, not a property", -1};
        return failure.code;
    }
    if (put && !m->setter)
    {
        failure = {DISP_E_EXCEPTION, m->name + " is a read-only property", -1};
        return failure.code;
    }
    // Assigning a property takes one argument of the kind that reading it returns. A read uses the
    // row's own list, which is empty for a property.
    const std::vector<AutomationKind> putArgs =
        put ? std::vector<AutomationKind>{m->result} : std::vector<AutomationKind>();
    const std::vector<AutomationKind>& kinds = put ? putArgs : m->args;
    // CallMember and the setters index the arguments without a check, so the count must match
    // exactly before either runs.
    if (args.size() != kinds.size())
    {
        failure.code = DISP_E_BADPARAMCOUNT;
        failure.text.Format("%s takes %d argument(s), %d given", m->name.GetString(), static_cast<int>(kinds.size()),
                            static_cast<int>(args.size()));
        return failure.code;
    }
    // Stops at the first argument that fails. Those before it have already been converted in the
    // caller's vector.
    for (size_t i = 0; i < args.size(); ++i)
        if (!CoerceArgument(m->name, kinds[i], i, args[i], failure))
            return failure.code;
    // Points into args, so output text and writes through a VARIANT* reach the caller. The vector
    // must not be resized until the handler has returned.
    std::vector<VARIANT*> pointers;
    pointers.reserve(args.size());
    for (COleVariant& a : args)
        pointers.push_back(&a);
    const AutomationCallScope unattended;
    // A nested call (served while a run pumps events) has a refusal of its
    // own; the outer call's is kept.
    CString* const outer = t_refusal;
    // From here a refusal raised anywhere below on this thread lands in this call's failure.
    t_refusal = &failure.refusal;
    // Puts the pointer back on each way out, including an exception. Left in place, it would point
    // into a failure object that the caller may already have destroyed.
    struct Restore
    {
        CString* outer;
        ~Restore() { t_refusal = outer; }
    } restore{outer};
    // Assigning a property skips this test; the row's needs apply to methods and property reads.
    if (!put)
    {
        const CString unmet = Unmet(*m, doc);
        if (!unmet.IsEmpty())
        {
            // With no model open, IsMinObjOn is never entered: the client gets the failure value
            // and S_OK, and the refusal reads "IsMinObjOn: no model is open".
            PutFailureValue(*m, result);
            RefuseAutomationCall(m->name.GetString(), unmet);
            return S_OK;
        }
    }
    try
    {
        if (put)
            m->setter(doc, pointers, result);
        else
            m->handler(doc, pointers, result);
    }
    catch (const CAutomationUserException& e)
    {
        // Drops anything already put in the result. Exceptions of other types pass through to the
        // caller, after the presenter and the refusal pointer have been restored.
        result.Clear();
        failure = {DISP_E_EXCEPTION, m->name + ": " + e.m_strText, -1};
        return failure.code;
    }
    return S_OK;
}
