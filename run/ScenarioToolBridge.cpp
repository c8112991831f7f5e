/*
 * Connects the application to an outside scenario tool, through an object that a registered
 * factory makes for each exchange. An exchange reads and assembles the model's cases, lets the
 * tool generate or evaluate, then attaches the workbooks it left as table sources and sets the
 * case stack that the caller's run function is to execute. The assembled cases live in the
 * application session and the request values in one static object, so the steps share them without
 * passing them along. Cases must be read before a case stack is built from them, and sources
 * attached for a run are detached when it ends.
 */
#include "run/ScenarioToolBridge.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

namespace
{
// Empty until SetScenarioToolFactory is called; a later call replaces the earlier factory.
ScenarioToolFactory g_factory;

struct SetWorkbook
{
    // File name without folder or extension; GetSetWorkbookPath adds both.
    const char* workbook;
    const char* table;
};
constexpr SetWorkbook kSetWorkbooks[] = {
    {"SET_ALTTAGS", "ALTTAGS"}, {"SET_BUY_ALTTAGS", "BUY"}, {"SET_SELL_ALTTAGS", "SELL"}};

// The assembled list is emptied before anything is read, so after a failure it holds no cases
// rather than those of an earlier read. Assembly works from the two raw arrays that ReadRawCases
// fills, which is why it comes last.
bool ReadCases(const CQuorModelFile& model)
{
    CCaseState& state = AppSession().Cases();
    state.m_arrAssembledCases.DeleteAll();
    if (!ReadRawCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases))
    {
        ShowWarning("Unable to retrieve table CASE cases.");
        return false;
    }
    AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    return true;
}

// One exchange with the tool; FALSE when it is not available.
std::unique_ptr<IScenarioTool> MakeTool(const char* operation)
{
    // An unset factory and a factory that returns null end the same way: the reason is reported
    // and the caller gets null, on which it must stop.
    std::unique_ptr<IScenarioTool> tool = g_factory ? g_factory() : nullptr;
    if (!tool)
        ReportNotAvailable("The scenario evaluation tool", operation);
    return tool;
}

// Points the model at the tool's cases. Removing the sources before adding them keeps a repeated
// call from listing the same workbook twice. The three settings stay as set here after the run.
void UseToolsCases(CQuorModelFile& model, const CString& caseStack)
{
    RemoveSetCreatedTablesFromModelTree(model);
    AddSetCreatedTablesToModelTree(model);
    model.m_settings.m_GenerateOn.SetValue(1);
    model.m_settings.m_CaseStackOn.SetValue(1);
    model.m_settings.m_CaseStack.SetValue(caseStack);
}
} // namespace

void SetScenarioToolFactory(ScenarioToolFactory factory)
{
    g_factory = std::move(factory);
}

// One object for the whole process, built on first use. Callers get a reference, so what one
// writes the next one reads.
CScenarioToolRequest& GetScenarioToolRequest()
{
    static CScenarioToolRequest request;
    return request;
}

void ClearScenarioToolRequest()
{
    // Assigns over the object instead of replacing it, so references already handed out stay valid
    // and see the default values.
    GetScenarioToolRequest() = CScenarioToolRequest();
}

CString ScenarioEditionWord(int modelType)
{
    static const char* const kWords[] = {"QUOR", "PQUOR", "MQUOR", "XQUOR"};
    // The model type is itself the index into the words, so the check must come before the lookup.
    // A new model type needs its word at the matching position.
    return IsKnownModelType(modelType) ? CString(kWords[modelType]) : CString();
}

CString GetDatabaseOutputPath(const CQuorModelFile& model, const CString& homeDirectory)
{
    const CModelSettingValues& s = model.m_settings;
    CString folder = JoinDirectoryAndFile(homeDirectory, model.m_strModelName);
    // With home C:\Q, model REF and file out.mdb, the setting 2 leads to C:\Q\out.mdb, and 3 to
    // the shared folder if it exists. Any other value, or a shared folder that is not there, keeps
    // the model's own folder, C:\Q\REF\out.mdb.
    switch (s.m_DatabaseDirectory.GetValue())
    {
    case 2: folder = homeDirectory; break;
    case 3:
        if (DirectoryExists(s.m_DatabaseSharedDir.GetValue()))
            folder = s.m_DatabaseSharedDir.GetValue();
        break;
    default: break;
    }
    return JoinPath(folder, s.m_DatabaseOutputFile.GetValue());
}

CString BuildJetConnectionString(const CQuorModelFile& model, const CString& homeDirectory)
{
    // The path is quoted so that a semicolon in a folder name does not end the Data Source value.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + GetDatabaseOutputPath(model, homeDirectory) +
           "\";Persist Security Info=False";
}

CString GetScenarioToolConnectionString(CQuorModelFile& model, const CString& homeDirectory)
{
    CModelSettingValues& s = model.m_settings;
    if (s.IsSqlServerOutput())
    {
        CString text = s.m_DatabaseOutputConnection.GetValue();
        // Drops the version suffix from the provider name: "Provider=SQLOLEDB.1;" reaches the tool
        // as "Provider=SQLOLEDB;".
        text.Replace("SQLOLEDB.1", "SQLOLEDB");
        return text;
    }
    if (s.IsAccessOutput())
        return "Provider=Microsoft.Jet.OleDb.4.0;Data Source=" + GetDatabaseOutputPath(model, homeDirectory);
    return CString();
}

CString ExecutableCaseStack()
{
    const CCaseState& state = AppSession().Cases();
    CString stack;
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* c = state.m_arrAssembledCases[i];
        // Ignored cases are left out: cases 1, 2 and 5 with 2 ignored give "1,5,", trailing comma
        // included. No executable case gives an empty string.
        if (c == nullptr || c->m_bIgnore)
            continue;
        CString number;
        number.Format("%i,", c->m_nCase);
        stack += number;
    }
    return stack;
}

namespace
{
// Runs the tool's cases after `prepare`; the tables the tool made leave the
// model tree however the run ends.
BOOL RunToolCases(CQuorModelFile& model, const std::function<void()>& prepare, const std::function<BOOL()>& runCases)
{
    BOOL ran = FALSE;
    try
    {
        // Inside the try, so an exception while preparing also detaches the sources, and runCases
        // is then never called.
        prepare();
        ran = runCases();
        RemoveSetCreatedTablesFromModelTree(model);
    }
    catch (...)
    {
        RemoveSetCreatedTablesFromModelTree(model);
        ShowWarning("Run Failed");
        ran = FALSE;
    }
    if (!ran)
        ShowWarning("Execution failed!");
    return ran;
}
} // namespace

BOOL GenerateScenarioCases(CQuorModelFile& model, const CString& homeDirectory)
{
    const CString setFile = model.m_settings.m_SetFile.GetValue();
    if (setFile.IsEmpty() || !ReadCases(model))
        return FALSE;
    std::unique_ptr<IScenarioTool> tool = MakeTool("the scenario cases were not generated");
    if (!tool)
        return FALSE;
    tool->GenerateCases(JoinPath(model.GetModelDirectory(), setFile));
    AppSession().Cases().m_pCurrentCase = nullptr;
    // The sources attached here stay in the model tree on return, since no run follows to remove
    // them.
    UseToolsCases(model, "001-999");
    (void)homeDirectory;
    return TRUE;
}

BOOL RunScenarioEvaluationTool(CQuorModelFile& model, const CString& homeDirectory,
                               const std::function<BOOL()>& runCases)
{
    if (!ReadCases(model))
        return FALSE;
    std::unique_ptr<IScenarioTool> tool = MakeTool("the tool was not shown");
    if (!tool)
        return FALSE;
    // Every call is made in turn; a failed one means no run is asked for.
    BOOL answer = tool->SetConnectionString(GetScenarioToolConnectionString(model, homeDirectory));
    // The call stands left of && so that it is made even when an earlier one failed; the other way
    // round, short-circuiting would skip it.
    answer = tool->SetEdition(ScenarioEditionWord(model.m_settings.m_ModelType.GetValue())) && answer;
    answer =
        tool->OpenConfiguration(JoinPath(model.GetModelDirectory(), model.m_settings.m_SetFile.GetValue())) && answer;
    answer = tool->ShowTool() && answer;
    // The tool is released before any case runs; nothing below uses it.
    tool.reset();
    if (!answer)
        return FALSE;
    return RunToolCases(
        model,
        [&]
        {
            AppSession().Cases().m_pCurrentCase = nullptr;
            UseToolsCases(model, ExecutableCaseStack());
        },
        runCases);
}

BOOL RunScenarioEvaluationCases(CQuorModelFile& model, const CString& homeDirectory,
                                const std::function<BOOL()>& runCases)
{
    IAppSession& session = AppSession();
    CModelSettingValues& s = model.m_settings;
    // Put back however the batch ends.
    struct Restore
    {
        CModelSettingValues& s;
        IAppSession& session;
        bool showDialogs;
        int deleteOn, purgeOn, onlyUnique;
        // Runs on the early return without a tool as well as after the batch. The initializer
        // below fills the members in declared order, so reordering the three integers would
        // silently swap the settings.
        ~Restore()
        {
            GetScenarioToolRequest().runAgain = false;
            session.SetScenarioBatchRunning(false);
            session.SetRunDialogsShown(showDialogs);
            s.m_DatabaseDeleteOn.SetValue(deleteOn);
            s.m_DatabasePurgeOn.SetValue(purgeOn);
            s.m_OnlyUniqueCasesInTablesOn.SetValue(onlyUnique);
        }
    } restore{s,
              session,
              session.RunDialogsShown(),
              s.m_DatabaseDeleteOn.GetValue(),
              s.m_DatabasePurgeOn.GetValue(),
              s.m_OnlyUniqueCasesInTablesOn.GetValue()};

    WriteRunMessage("\nProcessing SET Evaluation cases...\n\n", RUNMSG_WARNING);
    WriteRunMessage("", RUNMSG_INFO);
    ReadCases(model);
    std::unique_ptr<IScenarioTool> tool = MakeTool("the results were not evaluated");
    if (!tool)
        return FALSE;
    return RunToolCases(
        model,
        [&]
        {
            // Evaluation comes before UseToolsCases, because only workbooks that exist by then are
            // attached as sources.
            tool->EvaluateResults(GetScenarioToolRequest().scenarioFile,
                                  GetScenarioToolConnectionString(model, homeDirectory));
            session.Cases().m_pCurrentCase = nullptr;
            UseToolsCases(model, ExecutableCaseStack());
            session.SetScenarioBatchRunning(true);
            session.SetRunDialogsShown(false);
            s.m_DatabaseDeleteOn.SetValue(0);
            s.m_DatabasePurgeOn.SetValue(0);
            s.m_OnlyUniqueCasesInTablesOn.SetValue(1);
        },
        runCases);
}

CString GetSetWorkbookPath(const CQuorModelFile& model, const CString& name)
{
    // The format the workbook writer makes without a spreadsheet program.
    return JoinPath(model.GetModelDirectory(), name + ".xlsx");
}

void AddSetCreatedTablesToModelTree(CQuorModelFile& model)
{
    if (model.IsGlobal())
        return;
    const CScenarioToolRequest& request = GetScenarioToolRequest();
    for (const SetWorkbook& w : kSetWorkbooks)
    {
        CQuorModelFileTable* table = model.FindTable(w.table);
        const CString path = GetSetWorkbookPath(model, w.workbook);
        // A table the model lacks, or a workbook that was not written, is passed over without a
        // message.
        if (table == nullptr || !FileExists(path))
            continue;
        // BUY and SELL share one sheet name from the request; ALTTAGS has its own.
        const CString sheet = CString(w.table) == "ALTTAGS" ? request.altTagsSheet : request.buySellAltTagsSheet;
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        table->AddSource(path, sheet, model.GetModelDirectory(), true, none);
    }
}

namespace
{
// Removes every source of the table whose full path is the workbook's,
// compared without regard to case.
void RemoveWorkbookSources(CQuorModelFile& model, const char* tableName, const CString& workbook)
{
    CQuorModelFileTable* table = model.FindTable(tableName);
    if (table == nullptr)
        return;
    const std::string path = PathToUtf8(workbook);
    // Counts down because removing a source shifts those after it: with matches at 1 and 2,
    // removing 2 first leaves 1 where it was.
    for (int i = table->GetSourceCount() - 1; i >= 0; --i)
    {
        const std::string source = PathToUtf8(table->GetSourceFullPath(model.GetModelDirectory(), i));
        if (CString(source.c_str()).CompareNoCase(path.c_str()) == 0)
            table->RemoveSource(table->GetSource(i));
    }
}
} // namespace

void RemoveSetCreatedTablesFromModelTree(CQuorModelFile& model)
{
    if (model.IsGlobal())
        return;
    for (const SetWorkbook& w : kSetWorkbooks)
        RemoveWorkbookSources(model, w.table, GetSetWorkbookPath(model, w.workbook));
    // The receipt and shipment workbooks of a periodic model whose matrix the
    // outside generator builds.
    if (model.m_settings.m_ModelType.GetValue() != MODELTYPE_PERIODIC || model.m_settings.m_UseVenkMGOn.GetValue() <= 0)
        return;
    // A table the model has: listed with a source.
    auto has = [&](const char* name)
    {
        const CQuorModelFileTable* table = model.FindTable(name);
        return table != nullptr && table->GetSourceCount() > 0;
    };
    // These workbooks carry the model's own extension, unlike the SET workbooks, which are always
    // .xlsx.
    const CString extension = "." + model.GetWorkbookExtension();
    // RECEIVE feeds two tables, so both lose their source. Without a RECEIVE source, workbooks of
    // these names stay attached.
    if (has("RECEIVE"))
    {
        RemoveWorkbookSources(model, "BUY", JoinPath(model.GetModelDirectory(), "RECEIVE_BUY" + extension));
        RemoveWorkbookSources(model, "CRDMIX", JoinPath(model.GetModelDirectory(), "RECEIVE_CRDMIX" + extension));
    }
    if (has("SHIP"))
        RemoveWorkbookSources(model, "SELL", JoinPath(model.GetModelDirectory(), "SHIP_SELL" + extension));
}
