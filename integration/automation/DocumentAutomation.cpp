// The object's own members, the model and run commands, the typed settings
// (by name, and of a named model) and the plain accessors.
#include "integration/automation/DocumentAutomation.h"

#include "ui/commands/AppCommands.h"
#include "ui/commands/ModelCommands.h"
#include "appcore/ExternalModels.h"
#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/NotAvailable.h"
#include "appcore/ProgramVersion.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "integration/automation/AutomationSupport.h"
#include "integration/automation/SubmodelManager.h"
#include "management/ManagementCommands.h"
#include "management/ModelCleanup.h"
#include "model/AppRunServices.h"
#include "model/ExternalModelWorksheet.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/SettingLimits.h"
#include "resources/CommandIds.h"
#include "results/runrecords/RunRecords.h"
#include "run/CaseComparisonRun.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>
#include <type_traits>
#include <unistd.h>

using namespace automation;

// ---- Shared helpers ---------------------------------------------------------

namespace automation
{
// Tests the model name in the program options, not the session's pointer, because the pointer can
// outlive a close. Members that need the open model go through this call; taking
// AppSession().Model() directly would let a client change the settings of a model it has already
// closed.
CQuorModelFile* CurrentModel()
{
    // Closing a model forgets its name and folder, while the object stays
    // until another model is opened: a closed model is no open model.
    if (GetProgramOptions().Model.IsEmpty())
        return nullptr;
    return AppSession().Model();
}

std::vector<CQuorModelFile*> LocalModels()
{
    return IntegrationModels().LocalModelFiles();
}

// The current model comes first and the local models follow in the order the integration layer
// lists them. Without a current model the list is empty, and the local models are not even asked
// for.
std::vector<CQuorModelFile*> OpenModelFiles()
{
    CQuorModelFile* current = CurrentModel();
    if (!current)
        return {};
    std::vector<CQuorModelFile*> models{current};
    for (CQuorModelFile* local : LocalModels())
        models.push_back(local);
    return models;
}

// Cuts trailing blanks only, so "REF  " finds REF while "  REF" is looked up with its leading
// blanks. A name that is empty or all blanks stands for the current model. ModelNamed below does
// no such trimming, so the two lookups can answer differently for the same text.
CQuorModelFile* FindModelTrimmed(const CString& strModel)
{
    CString name = strModel;
    name.TrimRight();
    if (name.IsEmpty())
    {
        // The name below is read through this pointer, so the test has to come first.
        if (!CurrentModel())
            return nullptr;
        name = CurrentModel()->m_strModelName;
    }
    return AppSession().FindModel(name);
}

// An empty name means the current model, and the answer is null both when no model is open and
// when the name does not match. Callers tell the two apart by asking CurrentModel() again, as
// ModelNamedOrRefuse and ModelNamedOrRaise do.
CQuorModelFile* ModelNamed(const CString& strModel)
{
    CQuorModelFile* current = CurrentModel();
    if (!current || strModel.IsEmpty())
        return current;
    // A standard model answers to its own name (in any case, as model
    // folders are named); a global model's models to their exact names.
    if (!current->IsGlobal())
        return current->m_strModelName.CompareNoCase(strModel) == 0 ? current : nullptr;
    if (current->m_strModelName == strModel)
        return current;
    // Reached only when the current model is global and its own name did not match. Its local
    // models are compared exactly, so "East" does not find a local model named "EAST".
    for (CQuorModelFile* local : LocalModels())
        if (local->m_strModelName == strModel)
            return local;
    return nullptr;
}

// Builds the refusal text for a failed lookup and changes nothing. With a global model G and local
// models A and B, the list reads "G, A, B"; with nothing open it reads "none".
CString NoModelNamed(const CString& strModel)
{
    CString names;
    for (CQuorModelFile* model : OpenModelFiles())
        names += (names.IsEmpty() ? "" : ", ") + model->m_strModelName;
    return "there is no model named \"" + strModel +
           "\" (the open models: " + (names.IsEmpty() ? CString("none") : names) + ")";
}

// The lookup for setters. It records the refusal itself, under the name of the member the client
// called, so the setter helpers that receive the null return quietly and do not replace this
// reason with another.
CQuorModelFile* ModelNamedOrRefuse(const char* member, const CString& strModel)
{
    CQuorModelFile* model = ModelNamed(strModel);
    if (!model)
        RefuseAutomationCall(member, CurrentModel() ? NoModelNamed(strModel) : CString("no model is open"));
    return model;
}

// Accepts a null model and answers null for it, the same answer as for an unknown name. Callers
// that want separate messages test the model first.
CSettingItem* FindSetting(CQuorModelFile* pModel, const CString& strName)
{
    if (!pModel)
        return nullptr;
    return pModel->m_settings.m_list.FindByName(strName);
}

// Answers 0 for no model, no such item or an item of another type, which cannot be told from a
// stored 0. Where that difference matters, use RequireSetting, which raises, or test the model
// first.
long IntSetting(const char* pszName)
{
    const auto* item = FindTypedSetting<CSettingInt>(CurrentModel(), pszName);
    return item ? item->GetValue() : 0;
}

double DoubleSetting(const char* pszName)
{
    const auto* item = FindTypedSetting<CSettingDouble>(CurrentModel(), pszName);
    return item ? item->GetValue() : 0.0;
}

CString TextSetting(const char* pszName)
{
    const auto* item = FindTypedSetting<CSettingStr>(CurrentModel(), pszName);
    return item ? item->GetValue() : CString();
}

// Stores without any range check or recorded refusal; FALSE tells that nothing was stored. It
// suits values the caller has already limited. Values that come straight from a client belong in
// SetIntegerIn, which checks them with NumericSettingProblem first.
BOOL SetIntSetting(const char* pszName, long nValue)
{
    auto* item = FindTypedSetting<CSettingInt>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(static_cast<int>(nValue));
    return TRUE;
}

// The unchecked counterpart of SetDoubleIn: it does not test the value and does not clear a
// refusal remembered for the setting.
BOOL SetDoubleSetting(const char* pszName, double dValue)
{
    auto* item = FindTypedSetting<CSettingDouble>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(dValue);
    return TRUE;
}

// Skips the checks that SetTextIn makes, the case selection among them, so a caller storing
// "CaseStack" through here must have checked the text or know it to be valid.
BOOL SetTextSetting(const char* pszName, const CString& strValue)
{
    auto* item = FindTypedSetting<CSettingStr>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(strValue);
    return TRUE;
}

// FALSE means that the command has no entry or no handler. TRUE says only that the handler was
// called, not that its work succeeded: the run members therefore set the session's failed flag
// beforehand and read it afterwards.
BOOL ExecuteCommand(UINT nID)
{
    const CommandEntry* entry = AppCommands().FindCommandEntry(nID);
    if (!entry || !entry->handler)
        return FALSE;
    entry->handler(nID);
    return TRUE;
}

// Takes no arguments: whether the save may go ahead without questions is passed through the
// session's SaveModelFileOn flag, which callers set before this call.
void SaveModelFileCommand()
{
    ExecuteCommand(ID_SAVE_MODEL_FILE);
}

// Reports the absence twice, once through the general channel and once as the automation refusal,
// prefixed with the member's name so the client can see which call it belongs to.
void ReportMissingService(const char* service, const char* member)
{
    ReportNotAvailable(service, member);
    NoteAutomationRefusal(CString(member) + ": " + FormatNotAvailable(service, member));
}

// Does not return. RequireSetting depends on this: it dereferences pointers right after a failed
// test would have called here.
void RaiseUserException(const CString& text)
{
    throw CAutomationUserException(text);
}
} // namespace automation

namespace
{
// Restores the unattended switches a run member set.
class UnattendedRun
{
public:
    // The previous switches are read in the initializer list, before the body changes any of them.
    // Reading them in the body after SetAutomationCall or EnableMessageBoxes would save the
    // changed values, and the destructor would then leave the program unattended.
    explicit UnattendedRun(BOOL bShowDialog)
        : m_prevAutomation(AutomationState().AutomationCall()), m_prevDialogs(AppSession().RunDialogsShown()),
          m_prevBoxes(AreMessageBoxesEnabled())
    {
        IAutomationState& state = AutomationState();
        state.SetAutomationCall(1);
        // A run a client started asks no question and waits for no box.
        EnableMessageBoxes(FALSE);
        // While the client has switched the user interface off, no dialog
        // waits for a person either, even one the client asked for.
        if (bShowDialog && AppSession().UserInterfaceSuppressed())
        {
            // bShowDialog is changed before the two switches below are set from it, so both follow
            // the suppressed state. A client that asked for the dialog finds the reason in the run
            // log.
            WriteRunMessage("The run's dialog is not shown while the user interface is suppressed.", RUNMSG_INFO);
            bShowDialog = FALSE;
        }
        IntegrationSession().SetExecutionDialogShown(bShowDialog ? 1 : 0);
        AppSession().SetRunDialogsShown(bShowDialog != FALSE);
    }
    // Runs on each way out of the scope, exceptions included. The execution dialog flag has no
    // saved value and goes back to 1; the other three switches return to what the constructor
    // found, so a client that had message boxes off keeps them off.
    ~UnattendedRun()
    {
        IntegrationSession().SetExecutionDialogShown(1);
        AppSession().SetRunDialogsShown(m_prevDialogs);
        AutomationState().SetAutomationCall(m_prevAutomation);
        EnableMessageBoxes(m_prevBoxes);
    }
    // A copy would restore the same switches a second time, possibly in the middle of another run,
    // so copying is ruled out.
    UnattendedRun(const UnattendedRun&) = delete;
    UnattendedRun& operator=(const UnattendedRun&) = delete;

private:
    BYTE m_prevAutomation;
    bool m_prevDialogs;
    BOOL m_prevBoxes;
};

// A typed setting item of the model for a getter: the user exception when
// there is none of that type.
template <typename T>
T& RequireSetting(CQuorModelFile* model, const CString& strName, const char* kind)
{
    // The three tests raise separate texts, so the client can tell a missing model, a misspelt
    // name and a wrong type apart. Each raise leaves the function, which is what makes the
    // dereference at the end valid.
    if (!model)
        RaiseUserException("no model is open");
    CSettingItem* item = FindSetting(model, strName);
    if (!item)
        RaiseUserException("the model has no setting named \"" + strName + "\"");
    // The type is checked at run time: asking for an integer setting as a double raises instead of
    // converting the value.
    auto* typed = dynamic_cast<T*>(item);
    if (!typed)
        RaiseUserException("the setting \"" + strName + "\" is not " + kind);
    return *typed;
}

// The model of that name for a getter: the user exception when there is none.
CQuorModelFile* ModelNamedOrRaise(const CString& strModel)
{
    // Raises only when a model is open but the name is not among the open ones. With no model open
    // the null is passed on, and RequireSetting raises "no model is open", so that text has one
    // source.
    CQuorModelFile* model = ModelNamed(strModel);
    if (!model && CurrentModel())
        RaiseUserException(NoModelNamed(strModel));
    return model;
}

// The connection fields that the text and integer setters address instead
// of setting items.
BOOL SetConnectionText(CQuorModelFile* model, const CString& strName, const CString& strValue, bool& handled)
{
    // The answer about the name comes back in `handled`, not in the return value, which is TRUE in
    // either case. The names are compared exactly, and the model must not be null. SetTextIn calls
    // this before it looks for a setting item, so these four names need no item of their own.
    handled = true;
    if (strName == "DbInfoUsername")
        model->m_dbConnection.m_strUserName = strValue;
    else if (strName == "DbInfoPassword")
        model->m_dbConnection.m_strPassword = strValue;
    else if (strName == "DbInfoDataSource")
        model->m_dbConnection.SetDbSourceName(strValue);
    else if (strName == "DbInfoDatabase")
        model->m_dbConnection.m_strDatabase = strValue;
    else
        handled = false;
    return TRUE;
}

// The setting item a setter stores into: null, with the member's refusal,
// when there is no model, no item of that name or one of another type.
template <typename T>
T* SetterItem(const char* member, CQuorModelFile* model, const CString& strName, const char* kind)
{
    if (!model)
        return nullptr; // the model's lookup said why
    CSettingItem* item = FindSetting(model, strName);
    if (!item)
    {
        RefuseAutomationCall(member, "the model has no setting named \"" + strName + "\"");
        return nullptr;
    }
    // An item of another type ends in a refusal and a null result, so the caller needs a single
    // null test for both failures.
    auto* typed = dynamic_cast<T*>(item);
    if (!typed)
        RefuseAutomationCall(member, "the setting \"" + strName + "\" is not " + kind);
    return typed;
}

// The common road of the integer setters. Tests come before the store, so a FALSE leaves the
// setting's old value in place. `member` is used only to name the client's call in a refusal.
BOOL SetIntegerIn(const char* member, CQuorModelFile* model, const CString& strName, long nValue)
{
    if (!model)
        return FALSE; // the model's lookup said why
    // This name addresses the model's database connection instead of a setting item, so it is
    // dealt with before the lookup, which would look for an item of that name. The numeric range
    // check further down is not applied to it.
    if (strName == "DbInfoDatabaseType")
    {
        model->m_dbConnection.SetDbSourceKind(static_cast<int>(nValue));
        return TRUE;
    }
    if (strName == "VENK_UseGOCRInitialization")
        return TRUE;
    auto* item = SetterItem<CSettingInt>(member, model, strName, "an integer");
    if (!item)
        return FALSE;
    // The check sees the client's full number, before it is narrowed to int. Where long has 64
    // bits, 4294967297 would narrow to 1; testing after the cast would judge the 1 and not the
    // number that was passed.
    const CString why = NumericSettingProblem(strName, static_cast<double>(nValue));
    if (!why.IsEmpty())
        return RefuseAutomationCall(member, why + "; nothing was stored");
    item->SetValue(static_cast<int>(nValue));
    // A value that was accepted replaces an earlier refused one, so the model's note of the
    // refusal is dropped. This comes after the store; a refused value returns above and leaves the
    // note as it was.
    model->ForgetRefusedSetting(strName);
    return TRUE;
}

// Needs no null test of its own, since SetterItem answers null for a null model and the function
// then returns FALSE. The range check precedes the store, as in SetIntegerIn.
BOOL SetDoubleIn(const char* member, CQuorModelFile* model, const CString& strName, double dValue)
{
    auto* item = SetterItem<CSettingDouble>(member, model, strName, "a double");
    if (!item)
        return FALSE;
    const CString why = NumericSettingProblem(strName, dValue);
    if (!why.IsEmpty())
        return RefuseAutomationCall(member, why + "; nothing was stored");
    item->SetValue(dValue);
    model->ForgetRefusedSetting(strName);
    return TRUE;
}

BOOL SetDateIn(const char* member, CQuorModelFile* model, const CString& strName, OleDate date)
{
    auto* item = SetterItem<CSettingDateTime>(member, model, strName, "a date");
    if (!item)
        return FALSE;
    // An OLE date is a count of days in a double, so a client can pass NaN or infinity, which name
    // no day. An ordinary value such as 2.25 passes and means 1 January 1900, 06:00.
    if (!std::isfinite(date.value))
        return RefuseAutomationCall(member, "the date is not a finite number; nothing was stored");
    COleDateTime value(date.value);
    // The status is set explicitly, so the stored date counts as valid whatever status the
    // constructor derived from the number.
    value.SetStatus(COleDateTime::valid);
    item->SetValue(value);
    model->ForgetRefusedSetting(strName);
    return TRUE;
}

// With `resetOutputKind` a DatabaseOutputFormat stored has the settings work
// out the output's kind again.
BOOL SetTextIn(const char* member, CQuorModelFile* model, const CString& strName, const CString& strValue,
               bool resetOutputKind = true)
{
    if (!model)
        return FALSE; // the model's lookup said why
    // Text limits are checked first and for every name, the connection fields included, so a
    // refused text reaches neither the connection nor an item.
    const CString why = TextSettingProblem(strName, strValue);
    if (!why.IsEmpty())
        return RefuseAutomationCall(member, "\"" + strName + "\": " + why + "; nothing was stored");
    if (strName == "CaseStack" && !strValue.IsEmpty() && model == CurrentModel())
    {
        // A case selection by name selects the model's cases, as SetCases does.
        const CString problem = OpenModelCaseSelectionProblem(strValue, "; nothing was stored");
        if (!problem.IsEmpty())
            return RefuseAutomationCall(member, problem);
    }
    // The connection fields come before the item lookup. When one of them took the text the work
    // is done, and the item steps below, forgetting a refusal among them, do not apply.
    bool handled = false;
    SetConnectionText(model, strName, strValue, handled);
    if (handled)
        return TRUE;
    auto* item = SetterItem<CSettingStr>(member, model, strName, "a text");
    if (!item)
        return FALSE;
    // The cached kind was worked out from the old format. It is dropped only once the item is
    // known to exist, so a refused call leaves the cache alone. SetStringSettingModel passes false
    // and so keeps the cached kind.
    if (resetOutputKind && strName == "DatabaseOutputFormat")
        model->m_settings.ResetOutputKindCache();
    item->SetValue(strValue);
    model->ForgetRefusedSetting(strName);
    return TRUE;
}
} // namespace

namespace automation
{
// Keeps messages readable when a client passes a very long path. A path of 200 characters is shown
// whole; one of 300 appears as its first 120 characters, three dots and "(300 characters)".
CString ShownPath(const CString& path)
{
    if (path.GetLength() <= 200)
        return "\"" + path + "\"";
    CString shown;
    shown.Format("\"%s...\" (%d characters)", path.Left(120).GetString(), path.GetLength());
    return shown;
}

// Words the refusal only; the comparison with kLongestPath is the caller's.
CString LongPathReason(const CString& path)
{
    CString text;
    text.Format("the path has %d characters, more than the %d a path may have", path.GetLength(), kLongestPath);
    return text;
}

// Looks at the folder's direct entries and not into subfolders. Names are compared without regard
// to case, because a file system that tells case apart would otherwise hide a model file spelled
// in another case.
bool FolderHoldsModelFile(const CString& folder)
{
    // With the error code passed in, a folder that cannot be opened yields an empty iteration
    // instead of an exception, and the answer is false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(folder), ec))
    {
        const std::string name = entry.path().filename().string();
        // An older model's options file is converted when the model opens.
        if ((strcasecmp(name.c_str(), CQuorModelFile::kModelFileName) == 0 ||
             strcasecmp(name.c_str(), "quormodl.ini") == 0) &&
            entry.is_regular_file(ec))
            return true;
    }
    return false;
}

// An empty text means that the folder can be used. OpenModelAs passes false for `needModelFile`
// and leaves the judgement of the contents to the open itself; CleanupModel passes true, because
// it must not work in a folder that is not a model's.
CString ModelFolderProblem(const CString& folder, bool needModelFile)
{
    if (folder.IsEmpty())
        return "no model folder was given";
    // The length is tested before the file system is asked, so an overlong path gets the reason
    // that fits it instead of "there is no folder".
    if (folder.GetLength() > kLongestPath)
        return LongPathReason(folder);
    if (!DirectoryExists(folder))
        return FileExists(folder) ? ShownPath(folder) + " is not a folder" : "there is no folder " + ShownPath(folder);
    if (needModelFile && !FolderHoldsModelFile(folder))
        return "the folder " + ShownPath(folder) + " holds no model file (" + CQuorModelFile::kModelFileName + ")";
    return CString();
}

// A run that ran to its end answers TRUE; the cases it did not solve are
// its caller's last error, as the console's last line names them.
void NoteFailedCases(const char* member)
{
    // Call this only after a run that succeeded as a whole. The text it records does not change
    // the member's TRUE; it is there for a client that asks for the last error.
    const CString failed = AppCommands().LastRunFailedCases();
    if (!failed.IsEmpty())
        RefuseAutomationCall(member, failed + "; the results of the cases that solved are stored, and the run's "
                                              "messages are in the run log");
}

CString RunFailureReason()
{
    // The status and the note on earlier results are both optional. With status "Infeasible" and
    // no note, the text is "the run failed (Infeasible); its messages are in the run log".
    const CString status = AppSession().RunStatus();
    const CString earlier = AppCommands().LastRunEarlierResults();
    return "the run failed" + (status.IsEmpty() ? CString() : " (" + status + ")") +
           "; its messages are in the run log" + (earlier.IsEmpty() ? CString() : ". " + earlier);
}
} // namespace automation

// ---- The object -----------------------------------------------------------------

CDocumentAutomation::CDocumentAutomation() = default;
CDocumentAutomation::~CDocumentAutomation() = default;

// The document decides first. Its refusal keeps the document open, and the host's close hook is
// then not called. The hook is optional, and without it the release still counts as done.
BOOL CDocumentAutomation::FinalRelease()
{
    if (!m_doc.OnFinalRelease())
        return FALSE;
    if (m_hooks.closeDocument)
        m_hooks.closeDocument();
    return TRUE;
}

// Covers both ways a run can be under way: one started through a guarded member here, and work the
// session itself reports by not being idle.
bool CDocumentAutomation::IsRunGoing() const
{
    return m_nRunDepth > 0 || !AppSession().Idle();
}

bool CDocumentAutomation::IsModelOpen() const
{
    return CurrentModel() != nullptr;
}

// Wraps the members that run something, so that a second call arriving while the first is still at
// work is refused and does not start a run inside a run. The body's answer is passed on unchanged.
// The count is a plain member, so this guards against re-entry and is no lock between threads.
BOOL CDocumentAutomation::GuardRun(const char* member, const std::function<BOOL()>& body)
{
    if (m_nRunDepth > 0)
        return RefuseAutomationCall(member, "a run is going; nothing was started");
    ++m_nRunDepth;
    // The local object takes the count back when the body returns and also when it throws. A plain
    // decrement after the call would be skipped by an exception, and each later run would then be
    // refused as "a run is going".
    struct Depth
    {
        int& n;
        ~Depth() { --n; }
    } depth{m_nRunDepth};
    return body();
}

// User control is the inverse of the document's release flag; no separate state is kept.
// SetUserControl must therefore invert as well, or a client would read back the opposite of what
// it set.
BOOL CDocumentAutomation::GetUserControl() const
{
    return m_doc.m_bReleaseOnFinalRelease ? FALSE : TRUE;
}

void CDocumentAutomation::SetUserControl(BOOL bValue)
{
    m_doc.m_bReleaseOnFinalRelease = bValue ? FALSE : TRUE;
}

long CDocumentAutomation::GetProcessID() const
{
    return static_cast<long>(::getpid());
}

// Writes the same switch that UnattendedRun saves and restores, so a choice made here before a run
// still holds after it.
void CDocumentAutomation::SetDisplayMessageBox(BOOL bOn)
{
    EnableMessageBoxes(bOn ? TRUE : FALSE);
}

// Clears the modified mark and touches no file or setting; later changes can set the mark again.
void CDocumentAutomation::DoNotSaveDocInstance()
{
    m_doc.SetModifiedFlag(FALSE);
}

// ---- Model and run commands ------------------------------------------------

BOOL CDocumentAutomation::OpenModel(const CString& strModelDirectory)
{
    return OpenModelAs("OpenModel", strModelDirectory);
}

// Shared by OpenModel and OpenModelFile. `member` carries the name of the one the client called,
// so refusals are recorded under that name.
BOOL CDocumentAutomation::OpenModelAs(const char* member, const CString& strModelDirectory)
{
    m_doc.SetModifiedFlag(FALSE);
    const CString why = ModelFolderProblem(strModelDirectory, false);
    if (!why.IsEmpty())
        return RefuseAutomationCall(member, why);
    // The session learns the folder before the open begins. A failed open takes it back, so the
    // session does not go on naming a model that was not loaded. After a success it stays set;
    // SetSuppressUserInterface(FALSE) is a place that clears it.
    AppSession().SetModelToOpen(strModelDirectory);
    CString failure;
    if (!OpenModelFolder(strModelDirectory, &failure))
    {
        AppSession().SetModelToOpen(CString());
        return RefuseAutomationCall(member, "the model " + ShownPath(strModelDirectory) + " could not be opened: " +
                                                (failure.IsEmpty() ? CString("no model was loaded") : failure));
    }
    // The trees are told to reload only after a successful open; a refusal returns above and
    // leaves them as they are.
    IntegrationModels().NotifyModelTrees(TREEHINT_RELOAD);
    return TRUE;
}

BOOL CDocumentAutomation::OpenModelFile(const CString& strModelFile)
{
    if (strModelFile.GetLength() > kLongestPath)
        return RefuseAutomationCall("OpenModelFile", LongPathReason(strModelFile));
    if (strModelFile.GetLength() <= 1 || !FileExists(strModelFile))
        return RefuseAutomationCall("OpenModelFile", "there is no file " + ShownPath(strModelFile));
    // The model file itself, or an older model's options file, which the
    // open converts.
    const CString name = GetPathFileName(strModelFile);
    if (name.CompareNoCase(CQuorModelFile::kModelFileName) != 0 && name.CompareNoCase("quormodl.ini") != 0)
        return RefuseAutomationCall("OpenModelFile", ShownPath(strModelFile) +
                                                         " is no model file (a model file is named " +
                                                         CQuorModelFile::kModelFileName + ")");
    // The directory comes with its closing separator, and the last character is cut off:
    // "/models/ref/quormodl.ini" gives "/models/ref/" and then "/models/ref". A bare file name
    // gives an empty directory, which OpenModelAs refuses as no folder given.
    CString directory = GetPathDirectory(strModelFile);
    if (!directory.IsEmpty())
        directory = directory.Left(directory.GetLength() - 1);
    return OpenModelAs("OpenModelFile", directory);
}

void CDocumentAutomation::CloseModel()
{
    // A client's changes reach the model file only when it asks for a save
    // (SaveModelFile): closing leaves the file as it is.
    CloseCurrentModel(false);
    // The hook is optional. It is called after the close, so a listener that asks for the current
    // model sees the state without it.
    if (AppCommands().Hooks().modelChanged)
        AppCommands().Hooks().modelChanged();
}

void CDocumentAutomation::CloseQuorWin()
{
    // The modified mark is cleared before the close, whether or not a window is there to close.
    // Without the hook the call is reported as a missing service.
    m_doc.SetModifiedFlag(FALSE);
    if (m_hooks.closeApplication)
        m_hooks.closeApplication();
    else
        ReportMissingService("The main window", "CloseQuorWin");
}

void CDocumentAutomation::SaveModelFile(BOOL bNoQuestions)
{
    // The model is remembered before the save so that it can be compared afterwards. The
    // comparison matters: if the command closed or replaced the model, the unsaved changes of
    // another one must not be reported as this save's failure.
    CQuorModelFile* model = CurrentModel();
    // The flag keeps this value after the call, unlike in ImportExternalModelData, which puts the
    // earlier value back.
    AppSession().SetSaveModelFileOn(bNoQuestions != FALSE);
    SaveModelFileCommand();
    // A model that keeps changes its file does not hold was not saved: with
    // the save's own reason when it gave one (a file another program changed).
    if (!model || model != CurrentModel() || !model->HasUnsavedChanges())
        return;
    // Reached only when the model still has unsaved changes. Without permission to skip questions
    // the reason is fixed; otherwise the model's own last error is used, and with no such error
    // nothing is recorded.
    if (!bNoQuestions)
        RefuseAutomationCall("SaveModelFile",
                             "the model file was not saved: SaveModelFile(False) saves nothing "
                             "without a planner to ask; SaveModelFile(True) saves it without questions");
    else if (!model->GetLastError().IsEmpty())
        RefuseAutomationCall("SaveModelFile", model->GetLastError());
}

BOOL CDocumentAutomation::CleanupModel(const CString& strModelDirectory)
{
    // Only a model's folder is cleaned: the generated files are known by
    // their names, which another folder's files may bear too.
    const CString why = ModelFolderProblem(strModelDirectory, true);
    if (!why.IsEmpty())
        return RefuseAutomationCall("CleanupModel", why);
    // How much is removed depends on the program's CleanupOption, not on an argument of the
    // client. The trees are told afterwards, since files they show may be gone.
    CleanupModelDirectory(strModelDirectory, GetProgramOptions().CleanupOption);
    IntegrationModels().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    return TRUE;
}

void CDocumentAutomation::UpdateModelTree()
{
    IntegrationModels().NotifyModelTrees(TREEHINT_RELOAD);
}

BOOL CDocumentAutomation::RunModel(BOOL bShowDialog)
{
    return GuardRun("RunModel",
                    [&]() -> BOOL
                    {
                        // Starts as failed and is read from the session inside the block. The
                        // block ends before any refusal is recorded, so the switches UnattendedRun
                        // set are already restored by then.
                        BOOL failed = TRUE;
                        {
                            UnattendedRun unattended(bShowDialog);
                            // A run that cannot start leaves the flag set: no
                            // model, or a model type that cannot run, is a
                            // failure, never a success.
                            AppSession().SetRunFailed(true);
                            ExecuteCommand(ID_RUN_START);
                            failed = AppSession().RunFailed() ? TRUE : FALSE;
                            // The output files are closed while the unattended switches still
                            // hold, after a failed run as after a good one.
                            AppSession().CloseOutputFiles();
                        }
                        m_doc.SetModifiedFlag(FALSE);
                        if (failed)
                            return RefuseAutomationCall("RunModel", RunFailureReason());
                        // A run can end well as a whole with single cases unsolved. The member
                        // still answers TRUE, and the failed cases are left as the last error.
                        NoteFailedCases("RunModel");
                        return TRUE;
                    });
}

BOOL CDocumentAutomation::RunMultipleModels()
{
    return GuardRun("RunMultipleModels",
                    [&]() -> BOOL
                    {
                        // This guard lives to the end of the body, so the refusal text below is
                        // still built under the unattended switches. RunModel uses an inner block
                        // instead.
                        UnattendedRun unattended(FALSE);
                        const bool automated = AppSession().Automated();
                        AppSession().SetAutomated(true);
                        // Set to failed beforehand, as in RunModel: a command that has no handler
                        // or returns early then counts as a failure.
                        AppSession().SetRunFailed(true);
                        ExecuteCommand(ID_MULTIPLE_MODEL_EXECUTION);
                        // The earlier Automated value is put back before the result is examined,
                        // so both ways out below leave it as it was found.
                        AppSession().SetAutomated(automated);
                        if (!AppSession().RunFailed())
                            return TRUE;
                        const CString report = AppCommands().LastReport();
                        return RefuseAutomationCall(
                            "RunMultipleModels",
                            "no model run succeeded" + (report.IsEmpty() ? CString() : " (" + report + ")") +
                                "; the models are those last chosen in the window's Multiple Model Execution");
                    });
}

BOOL CDocumentAutomation::RunDataValidation(BOOL bShowDialog)
{
    return GuardRun("RunDataValidation",
                    [&]() -> BOOL
                    {
                        {
                            UnattendedRun unattended(bShowDialog);
                            AppSession().SetRunFailed(true);
                            ExecuteCommand(ID_DATA_VALIDATION);
                        }
                        m_doc.SetModifiedFlag(FALSE);
                        // The flag was set to failed before the command, so TRUE needs a
                        // validation that cleared it. No reason is recorded here for a FALSE.
                        return AppSession().RunFailed() ? FALSE : TRUE;
                    });
}

BOOL CDocumentAutomation::SolveNewMG(long)
{
    return GuardRun("SolveNewMG",
                    [&]() -> BOOL
                    {
                        // The long parameter is unnamed and has no effect. The model is tested
                        // before any switch is changed, because its generator setting is about to
                        // be altered.
                        CQuorModelFile* model = CurrentModel();
                        if (!model)
                            return FALSE;
                        BOOL failed = TRUE;
                        {
                            UnattendedRun unattended(FALSE);
                            // The nonlinear run with a new generation: the run
                            // of the open model with the generator on, which
                            // loads the tables and builds the problem afresh.
                            CSettingInt& generator = model->m_settings.m_UseVenkMGOn;
                            // The client's own setting is saved, because the generator is switched
                            // on for this run alone. Without the restore below, the model would
                            // keep the changed value after the call.
                            const int before = generator.GetValue();
                            generator.SetValue(1);
                            // Asked for after the generator is on and before the run starts, so
                            // the run does not go on with a generator model loaded earlier.
                            AutomationState().ReloadMatrixGeneratorModel();
                            AppSession().SetRunFailed(true);
                            ExecuteCommand(ID_RUN_START);
                            failed = AppSession().RunFailed() ? TRUE : FALSE;
                            // The model is fetched again because the run may have closed or
                            // reopened it; the reference taken above could then refer to an object
                            // that is gone. With no model left there is nothing to restore.
                            if (CQuorModelFile* after = CurrentModel())
                                after->m_settings.m_UseVenkMGOn.SetValue(before);
                            AppSession().CloseOutputFiles();
                        }
                        m_doc.SetModifiedFlag(FALSE);
                        if (failed)
                            return FALSE;
                        NoteFailedCases("SolveNewMG");
                        return TRUE;
                    });
}

BOOL CDocumentAutomation::SetCaseComparisonName(const CString& strName)
{
    if (strName.IsEmpty() || strName.GetLength() > 256)
        return RefuseAutomationCall("SetCaseComparisonName", "the name must have 1 to 256 characters");
    SetTextSetting("CaseComparison", strName);
    return TRUE;
}

BOOL CDocumentAutomation::RunCaseComparison(long nFirst, long nLast)
{
    // The comparison is strict, so 5 to 5 is refused while 5 to 6 passes. The bounds also keep the
    // later casts to int exact.
    if (!(1 <= nFirst && nFirst < nLast && nLast <= 999))
        return RefuseAutomationCall("RunCaseComparison", "the range must be 1 <= first < last <= 999");
    std::vector<int> numbers;
    CString why;
    if (!ModelCaseNumbers(numbers, why))
        return RefuseAutomationCall("RunCaseComparison", why);
    // Counts the model's cases inside the range, both ends included. With cases 1, 4 and 9, the
    // range 2 to 9 holds two and passes; 5 to 9 holds one and is refused with the list of cases.
    const auto inRange =
        std::count_if(numbers.begin(), numbers.end(), [&](int n) { return n >= nFirst && n <= nLast; });
    if (inRange < 2)
    {
        CString text;
        text.Format("a comparison needs two of the model's cases in %ld-%ld, and %d lie there (its cases: %s)", nFirst,
                    nLast, static_cast<int>(inRange), CaseListText(numbers).GetString());
        return RefuseAutomationCall("RunCaseComparison", text);
    }
    return GuardRun("RunCaseComparison",
                    [&]() -> BOOL
                    {
                        CQuorModelFile* model = CurrentModel();
                        if (!model)
                            return FALSE;
                        const BYTE automation = AutomationState().AutomationCall();
                        AutomationState().SetAutomationCall(1);
                        // The leading :: picks the free function; without it the name would mean
                        // this member. The automation switch is saved and restored by hand here,
                        // and UnattendedRun with its dialog and box switches takes no part.
                        const int done = ::RunCaseComparison(*model, GetProgramOptions().HomeDirectory,
                                                             static_cast<int>(nFirst), static_cast<int>(nLast));
                        AutomationState().SetAutomationCall(automation);
                        return done != 0 ? TRUE : FALSE;
                    });
}

BOOL CDocumentAutomation::RunSaveToDatabase()
{
    // Records a reason and starts nothing, so a client that expects this call to save learns where
    // the results of a run are kept.
    return RefuseAutomationCall("RunSaveToDatabase",
                                "the member saves nothing: a run stores its results in the output database itself");
}

long CDocumentAutomation::SaveModelToDatabase()
{
    RefuseAutomationCall("SaveModelToDatabase", "the member saves nothing: a model database is kept by its own tools");
    return 0;
}

BOOL CDocumentAutomation::ModelArchive(const CString& strArchive, BOOL bOption1, BOOL, const CString&)
{
    CQuorModelFile* model = CurrentModel();
    // The length test comes before anything is listed: "a.zip" has five characters and is the
    // shortest kind of name that passes. A refusal here gives FALSE without a recorded reason.
    if (!model || GetProgramOptions().Model.IsEmpty() || strArchive.GetLength() < 5)
        return FALSE;
    // The dialog's model is used without its window, so the archive gets the same file list that
    // the dialog would work out. The cleanup choice is set before the list is refreshed, because
    // the list is collected under it.
    CArchiveDialogModel dialog;
    dialog.InitFromOpenModel();
    dialog.SetIncludeCleanupFiles(bOption1 != FALSE);
    dialog.RefreshFileList();
    ArchiveModelRequest request;
    // A relative name is taken in the model folder, never in the server's
    // working folder, which the client neither chose nor sees.
    request.outputFile = MakeAbsolutePath(model->GetModelDirectory(), strArchive);
    // The archive holds the model file as it is on disk: a client's changes
    // are saved only when it asks (SaveModelFile).
    request.saveModelFirst = false;
    request.files = dialog.Files();
    request.directories = dialog.RelativeDirectories();
    const ManagementResult result = ArchiveModel(request);
    // The manager's message is recorded when it gave one, and the client gets the result in both
    // cases.
    if (!result.ok && !result.message.IsEmpty())
        RefuseAutomationCall("ModelArchive", result.message);
    return result.ok;
}

BOOL CDocumentAutomation::ModelUnarchive(const CString& strArchive, const CString& strFolder)
{
    // Lengths and existence are checked before the archive is opened, the archive first and then
    // the folder, so the client hears of the first argument that is wrong. The target folder has
    // to exist; it is not created here.
    if (strArchive.GetLength() > kLongestPath)
        return RefuseAutomationCall("ModelUnarchive", LongPathReason(strArchive));
    if (!FileExists(strArchive, TRUE))
        return RefuseAutomationCall("ModelUnarchive", "there is no archive " + ShownPath(strArchive));
    if (strFolder.GetLength() > kLongestPath)
        return RefuseAutomationCall("ModelUnarchive", LongPathReason(strFolder));
    if (!DirectoryExists(strFolder))
        return RefuseAutomationCall("ModelUnarchive", "there is no folder " + ShownPath(strFolder) +
                                                          " to unarchive into; nothing was unarchived");
    CUnarchiveDialogModel dialog;
    if (!dialog.Init(strArchive, strFolder))
        return RefuseAutomationCall("ModelUnarchive", ShownPath(strArchive) + " is no model archive that can be read");
    // Assigned again after Init, so the folder the client named is the one used, whatever Init
    // derived from the archive and its arguments.
    dialog.m_strDestinationHome = strFolder;
    // The callback answers false each time it is called and leaves its text untouched, since no
    // person is there to supply one. Any outcome but Accepted ends the call before a file is
    // unpacked.
    if (dialog.OnOK([](CString&) { return false; }) != CUnarchiveDialogModel::OkResult::Accepted)
        return RefuseAutomationCall("ModelUnarchive", "the archive " + ShownPath(strArchive) +
                                                          " could not be unarchived into " + ShownPath(strFolder) +
                                                          "; its message says why");
    // Copied from the dialog's model after OnOK, so the request carries the values that were
    // accepted there and not the client's raw arguments.
    UnarchiveRequest request;
    request.zipFile = dialog.m_strZipFile;
    request.destinationHome = dialog.m_strDestinationHome;
    request.archiveHome = dialog.m_strArchiveHome;
    request.password = dialog.m_strPassword;
    request.modelName = dialog.m_strModelName;
    request.renameTo = dialog.m_strRenameTo;
    request.openFolder = dialog.m_strOpenFolder;
    const ManagementResult result = UnarchiveModel(request);
    if (!result.ok && !result.message.IsEmpty())
        RefuseAutomationCall("ModelUnarchive", result.message);
    return result.ok;
}

BOOL CDocumentAutomation::ImportExternalModelData(const CString& strModelDirectory, const CString& strWorkbook,
                                                  const CString& strModelName, const CString& strSheet)
{
    // The workbook path is trimmed on both sides, and a missing model name falls back to the
    // workbook's file title: "/data/Crude.xlsx" imports as "Crude". A path of blanks is caught
    // below by the test on the trimmed text.
    CString workbook = strWorkbook;
    workbook.Trim();
    CString name = strModelName.IsEmpty() ? GetPathFileTitle(workbook) : strModelName;
    if (strWorkbook.IsEmpty() || !DirectoryExists(strModelDirectory) || workbook.IsEmpty() || name.IsEmpty() ||
        strSheet.IsEmpty())
        return FALSE;
    // The blocks live in the engine's one instance, which holds the open
    // model's: another model's file is not loaded beside them.
    CQuorModelFile* model = CurrentModel();
    if (!model || !IsSamePath(model->GetModelDirectory(), strModelDirectory))
    {
        RefuseAutomationCall(
            "ImportExternalModelData",
            strModelDirectory +
                " is not the open model's folder; only the open model's external models can be imported.");
        return FALSE;
    }
    CString error;
    // Fills the open model's external model from the sheet. On failure the error text is passed on
    // and the steps below do not run, so nothing is cleared in the engine and the model file is
    // not written.
    if (!ReadExternalModelWorksheet(*model, name, workbook, strSheet, error))
    {
        RefuseAutomationCall("ImportExternalModelData", error);
        return FALSE;
    }
    IExternalModels& engine = Services::Get().externalModels();
    engine.ClearBlockValues(engine.GetInputOutputMap());
    // The save must run without questions, so the flag is raised for this one command and then put
    // back. This member thus writes the model file itself, without waiting for the client to ask
    // for a save.
    const bool saveOn = AppSession().SaveModelFileOn();
    AppSession().SetSaveModelFileOn(true);
    SaveModelFileCommand();
    AppSession().SetSaveModelFileOn(saveOn);
    return TRUE;
}

BOOL CDocumentAutomation::SetModelDefaultSettings(const CString& strModel, const CString& strGroup)
{
    // Looks the model up with trailing blanks ignored, so a padded name from a client is found and
    // a blank one means the open model.
    CQuorModelFile* model = FindModelTrimmed(strModel);
    if (!model)
        return RefuseAutomationCall("SetModelDefaultSettings",
                                    CurrentModel() ? NoModelNamed(strModel) : CString("no model is open"));
    // The group is checked before any default is stored, because an unknown group would otherwise
    // look like a group with nothing to reset.
    if (SettingsSectionOfCategory(*model, strGroup).IsEmpty())
        return RefuseAutomationCall("SetModelDefaultSettings",
                                    "there is no settings group \"" + strGroup +
                                        "\" (the groups: General, Recursion, VENK, QLAV, Reporting, L.P.)");
    CString refused;
    // Here :: selects the free function and not this member. Single defaults can be refused while
    // the rest are stored, so a FALSE does not mean that the model is unchanged.
    if (!::SetModelDefaultSettings(*model, strGroup, &refused))
        return RefuseAutomationCall("SetModelDefaultSettings", refused + "; the other defaults were stored");
    return TRUE;
}

BOOL CDocumentAutomation::GetModelNonDefaultSettings(const CString& strGroup, CString* pXml)
{
    // `pXml` is written only when a model is open, and it must point to a text then. On FALSE the
    // caller's text keeps its old content.
    if (!CurrentModel())
        return FALSE;
    *pXml = ::GetModelNonDefaultSettings(*CurrentModel(), strGroup);
    return TRUE;
}

BOOL CDocumentAutomation::SetWindowPlacement(long nShowState)
{
    // The state is checked before the hook, so a wrong value gets the same refusal with or without
    // a main window.
    if (nShowState != 0 && nShowState != 1 && nShowState != 3 && nShowState != 6)
        return RefuseAutomationCall("SetWindowPlacement", "the show state may be 0, 1, 3 or 6");
    if (!m_hooks.setWindowPlacement)
    {
        ReportMissingService("The main window", "SetWindowPlacement");
        return FALSE;
    }
    return m_hooks.setWindowPlacement(static_cast<int>(nShowState));
}

CString CDocumentAutomation::GetMainWindowTitle()
{
    return m_hooks.mainWindowTitle ? m_hooks.mainWindowTitle() : CString();
}

// ---- Typed settings by name ---------------------------------------------------

long CDocumentAutomation::GetIntegerSetting(const CString& strName)
{
    // The typed getters raise a user exception where the setters answer FALSE: a getter has no
    // spare value to signal failure with, since 0 or an empty text could be a real setting.
    return RequireSetting<CSettingInt>(CurrentModel(), strName, "an integer").GetValue();
}

BOOL CDocumentAutomation::SetIntegerSetting(const CString& strName, long nValue)
{
    return SetIntegerIn("SetIntegerSetting", CurrentModel(), strName, nValue);
}

double CDocumentAutomation::GetDoubleSetting(const CString& strName)
{
    return RequireSetting<CSettingDouble>(CurrentModel(), strName, "a double").GetValue();
}

BOOL CDocumentAutomation::SetDoubleSetting(const CString& strName, double dValue)
{
    return SetDoubleIn("SetDoubleSetting", CurrentModel(), strName, dValue);
}

OleDate CDocumentAutomation::GetDateSetting(const CString& strName)
{
    // Takes the bare day count out of the stored date, so its status does not reach the client.
    return OleDate{RequireSetting<CSettingDateTime>(CurrentModel(), strName, "a date").GetValue().m_dt};
}

BOOL CDocumentAutomation::SetDateSetting(const CString& strName, OleDate date)
{
    return SetDateIn("SetDateSetting", CurrentModel(), strName, date);
}

CString CDocumentAutomation::GetStringSetting(const CString& strName)
{
    return RequireSetting<CSettingStr>(CurrentModel(), strName, "a text").GetValue();
}

BOOL CDocumentAutomation::SetStringSetting(const CString& strName, const CString& strValue)
{
    return SetTextIn("SetStringSetting", CurrentModel(), strName, strValue);
}

// ---- Settings of a named model ---------------------------------------------------

long CDocumentAutomation::GetIntegerSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingInt>(ModelNamedOrRaise(strModel), strName, "an integer").GetValue();
}

BOOL CDocumentAutomation::SetIntegerSettingModel(const CString& strModel, const CString& strName, long nValue)
{
    // The lookup runs first and records the reason when the name is unknown. SetIntegerIn then
    // receives null and returns FALSE without adding a reason of its own, and the four setters of
    // a named model follow the same pattern.
    return SetIntegerIn("SetIntegerSettingModel", ModelNamedOrRefuse("SetIntegerSettingModel", strModel), strName,
                        nValue);
}

double CDocumentAutomation::GetDoubleSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingDouble>(ModelNamedOrRaise(strModel), strName, "a double").GetValue();
}

BOOL CDocumentAutomation::SetDoubleSettingModel(const CString& strModel, const CString& strName, double dValue)
{
    return SetDoubleIn("SetDoubleSettingModel", ModelNamedOrRefuse("SetDoubleSettingModel", strModel), strName, dValue);
}

OleDate CDocumentAutomation::GetDateSettingModel(const CString& strModel, const CString& strName)
{
    return OleDate{RequireSetting<CSettingDateTime>(ModelNamedOrRaise(strModel), strName, "a date").GetValue().m_dt};
}

BOOL CDocumentAutomation::SetDateSettingModel(const CString& strModel, const CString& strName, OleDate date)
{
    return SetDateIn("SetDateSettingModel", ModelNamedOrRefuse("SetDateSettingModel", strModel), strName, date);
}

CString CDocumentAutomation::GetStringSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingStr>(ModelNamedOrRaise(strModel), strName, "a text").GetValue();
}

BOOL CDocumentAutomation::SetStringSettingModel(const CString& strModel, const CString& strName,
                                                const CString& strValue)
{
    return SetTextIn("SetStringSettingModel", ModelNamedOrRefuse("SetStringSettingModel", strModel), strName, strValue,
                     false);
}

BOOL CDocumentAutomation::SetSetting(const CString& strName, const CString& strValue)
{
    // Accepts a text for a setting of any type: the item is found first, and its type decides how
    // the text is read and checked.
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return RefuseAutomationCall("SetSetting", "no model is open");
    CSettingItem* item = FindSetting(model, strName);
    if (!item)
        return RefuseAutomationCall("SetSetting", "the model has no setting named \"" + strName + "\"");
    // A text takes the text setters' road (a case selection is checked
    // against the model's cases); any other value is read as its type.
    if (item->GetValueType() == SETTING_TYPE_STRING)
        return SetTextIn("SetSetting", model, strName, strValue);
    // The text is judged against the item before it is stored, because SetValueText below gives no
    // answer that is looked at here. A refused text leaves the old value.
    const CString why = SettingValueProblem(*item, strValue);
    if (!why.IsEmpty())
        return RefuseAutomationCall("SetSetting", why + "; nothing was stored");
    item->SetValueText(strValue);
    model->ForgetRefusedSetting(strName);
    return TRUE;
}

// ---- Accessors -----------------------------------------------------------------------

void CDocumentAutomation::SetStackAllCases(BOOL bOn)
{
    // Writes both settings together: on gives 1 and "001-999", off gives 0 and an empty selection.
    // It goes past the check SetCases makes, as the range is not meant to name cases the model
    // must have.
    SetIntSetting("CaseStackOn", bOn ? 1 : 0);
    SetTextSetting("CaseStack", bOn ? "001-999" : "");
}

BOOL CDocumentAutomation::SetCases(const CString& strCases)
{
    if (strCases.IsEmpty())
        return RefuseAutomationCall("SetCases", "no cases were given");
    // Both checks are done before the first store. If one came after SetTextSetting, a refused
    // call could leave the new selection in place with the old on/off switch.
    const CString tooLong = TextSettingProblem("CaseStack", strCases);
    if (!tooLong.IsEmpty())
        return RefuseAutomationCall("SetCases", tooLong);
    const CString why = OpenModelCaseSelectionProblem(strCases, "; the selection was left as it was");
    if (!why.IsEmpty())
        return RefuseAutomationCall("SetCases", why);
    SetTextSetting("CaseStack", strCases);
    SetIntSetting("CaseStackOn", 1);
    return TRUE;
}

void CDocumentAutomation::ClearMinObj()
{
    // 1e30 stands for "no minimum objective", and IsMinObjOn compares with the same literal, so
    // the two must change together. The automation:: prefix is needed because the class has a
    // SetDoubleSetting member of its own, which would hide the helper.
    automation::SetDoubleSetting("MINOBJ", 1e30);
}
void CDocumentAutomation::SetFixBal(BOOL b)
{
    SetIntSetting("FIXBAL", b);
}
BOOL CDocumentAutomation::IsMinObjOn()
{
    // The model test matters: without a model DoubleSetting answers 0.0, which differs from 1e30
    // and would read as on.
    return CurrentModel() && DoubleSetting("MINOBJ") != 1e30 ? TRUE : FALSE;
}
BOOL CDocumentAutomation::IsFixBalOn()
{
    return static_cast<BOOL>(IntSetting("FIXBAL"));
}
void CDocumentAutomation::SetGenerateOn(BOOL b)
{
    SetIntSetting("GenerateOn", b);
}

BOOL CDocumentAutomation::SetHalvikModelFile(const CString& strPath)
{
    if (strPath.GetLength() > kLongestPath)
        return RefuseAutomationCall("SetHalvikModelFile", LongPathReason(strPath));
    if (!FileExists(strPath))
        return RefuseAutomationCall("SetHalvikModelFile", "there is no file " + ShownPath(strPath));
    // Stored as the client gave it; a relative path is not made absolute.
    SetTextSetting("SkedPath", strPath);
    return TRUE;
}

BOOL CDocumentAutomation::SetScheduleStartDate(OleDate date)
{
    if (!CurrentModel())
        return FALSE;
    if (!SetDateIn("SetScheduleStartDate", CurrentModel(), "CommonStartDate", date))
        return FALSE;
    return TRUE;
}

BOOL CDocumentAutomation::SetModelType(long nCode)
{
    SetIntSetting("QuorSkedOn", 0);
    // Maps the client's code to the stored type, and several codes share one: 0 and 3 both store
    // 0, and 4 and 5 both store 3. Codes 4 and 5 differ only in QuorSkedOn, which is 1 for code 4
    // and 0 for code 5.
    static const int kTypes[] = {0, 1, 2, 0, 3, 3};
    if (nCode < 0 || nCode > 5)
        return RefuseAutomationCall("SetModelType", "the type code may be 0 to 5");
    SetIntSetting("ModelType", kTypes[nCode]);
    if (nCode == 4)
        SetIntSetting("QuorSkedOn", 1);
    return TRUE;
}

// Members that answer what the automation state holds.
#define QUOR_STATE_MEMBER(Type, member, state)                                                                         \
    Type CDocumentAutomation::member()                                                                                 \
    {                                                                                                                  \
        return AutomationState().state();                                                                              \
    }
CString CDocumentAutomation::GetSolutionStatusText()
{
    return AppSession().RunStatus();
}
double CDocumentAutomation::GetObjectiveFunctionValue()
{
    return AppSession().Objective();
}
// The third argument is the accessor of the automation state that the generated member calls, so
// each line defines one complete member function.
QUOR_STATE_MEMBER(long, GetFirstVersionNumber, VersionMajor)
QUOR_STATE_MEMBER(long, GetSecondVersionNumber, VersionMinor)
QUOR_STATE_MEMBER(long, GetThirdVersionNumber, VersionBuild)
#undef QUOR_STATE_MEMBER

long CDocumentAutomation::GetSolutionRecursionPasses()
{
    return AppSession().StatusPassCount();
}

long CDocumentAutomation::GetSolutionItemsOutOfTolerance()
{
    return AppSession().StatusItemsOutOfTolerance();
}

CString CDocumentAutomation::GetLastRunID()
{
    return AppSession().RunIdText();
}

CString CDocumentAutomation::GetVersion()
{
    // The session's version wins when it has one; the number built into the program is the
    // fallback, so a client that asks early still gets a version.
    const CString version = AppSession().Version();
    return version.IsEmpty() ? CString(kProgramVersionNumbers) : version;
}

namespace
{
// Picks the reader at compile time: long goes to IntSetting and any other type to DoubleSetting. A
// third type in the macro below would need a branch of its own.
template <typename T>
T SettingValue(const char* pszName)
{
    if constexpr (std::is_same_v<T, long>)
        return IntSetting(pszName);
    else
        return DoubleSetting(pszName);
}

// Stores the value when it lies within the setting's range; FALSE with the
// member's reason otherwise.
BOOL StoreSetting(const char* member, const char* pszName, long nValue)
{
    // The two overloads are chosen by the type of the value, so a setting declared with long in
    // the macro below needs an integer item and one declared with double a double item. With the
    // wrong type the setter refuses.
    return SetIntegerIn(member, CurrentModel(), pszName, nValue);
}

BOOL StoreSetting(const char* member, const char* pszName, double dValue)
{
    return SetDoubleIn(member, CurrentModel(), pszName, dValue);
}
} // namespace

// The Get and Set members of one setting of the open model: its value (0
// without a model or item) and its store (FALSE then, where Set answers).
#define QUOR_SETTING_MEMBERS(SetResult, Type, name, setting)                                                           \
    Type CDocumentAutomation::Get##name()                                                                              \
    {                                                                                                                  \
        return SettingValue<Type>(setting);                                                                            \
    }                                                                                                                  \
    SetResult CDocumentAutomation::Set##name(Type value)                                                               \
    {                                                                                                                  \
        return static_cast<SetResult>(StoreSetting("Set" #name, setting, value));                                      \
    }
// The first argument is the setter's return type. With void the store's answer is dropped by the
// cast, yet a refusal is still recorded under the name built from the macro, such as "SetMinObj".
// With BOOL the client gets the answer as well.
QUOR_SETTING_MEMBERS(void, double, MinObj, "MINOBJ")
QUOR_SETTING_MEMBERS(void, double, ATol, "ATOL")
QUOR_SETTING_MEMBERS(void, double, RTol, "RTOL")
QUOR_SETTING_MEMBERS(void, double, DTol, "DTOL")
QUOR_SETTING_MEMBERS(void, double, MaxStep, "MAXSTEP")
QUOR_SETTING_MEMBERS(void, double, P2, "P2")
QUOR_SETTING_MEMBERS(void, double, P3, "P3")
QUOR_SETTING_MEMBERS(void, double, P4, "P4")
QUOR_SETTING_MEMBERS(void, long, MaxPass, "MAXPASS")
QUOR_SETTING_MEMBERS(void, long, MaxIPass, "MAXIPASS")
QUOR_SETTING_MEMBERS(void, long, MaxPass1, "MAXPASS1")
QUOR_SETTING_MEMBERS(void, long, DatabaseModelID, "DatabaseModelID")
QUOR_SETTING_MEMBERS(BOOL, long, TableRows, "TableRows")
QUOR_SETTING_MEMBERS(BOOL, long, TableColumns, "TableColumns")
QUOR_SETTING_MEMBERS(BOOL, long, TableRowColumns, "TableRowColumns")
QUOR_SETTING_MEMBERS(BOOL, long, LPMatrixRows, "LPMatrixRows")
QUOR_SETTING_MEMBERS(BOOL, long, LPMatrixColumns, "LPMatrixColumns")
QUOR_SETTING_MEMBERS(BOOL, long, LPNonZeros, "LPNonZeros")
QUOR_SETTING_MEMBERS(BOOL, long, RecursedItems, "RecursedItems")
QUOR_SETTING_MEMBERS(BOOL, long, RecursedCoefficients, "RecursedCoefficients")
#undef QUOR_SETTING_MEMBERS

BOOL CDocumentAutomation::SetModelTitle(const CString& strTitle)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return RefuseAutomationCall("SetModelTitle", "no model is open");
    // Trailing blanks are cut before the length is measured, so 72 characters followed by blanks
    // pass and 73 real characters are refused.
    CString title = strTitle;
    title.TrimRight();
    if (title.GetLength() > 72)
    {
        CString why;
        why.Format("the title has %d characters; it may have at most 72; nothing was stored", title.GetLength());
        return RefuseAutomationCall("SetModelTitle", why);
    }
    // An empty title is a title: the model has none then.
    if (title.IsEmpty())
    {
        // The title is kept in three parts, so each must be emptied; one left over would still
        // show up in GetModelTitle, which joins them.
        for (CSettingStr* part :
             {&model->m_settings.m_TITLE1, &model->m_settings.m_TITLE2, &model->m_settings.m_TITLE3})
            part->SetValue("");
        return TRUE;
    }
    if (!AppSession().SetModelTitle(title))
        return RefuseAutomationCall("SetModelTitle", "the title could not be stored");
    return TRUE;
}

CString CDocumentAutomation::GetModelTitle()
{
    // Joined without separators, in the order of the parts. Without a model each part is empty,
    // and so is the title.
    return TextSetting("TITLE1") + TextSetting("TITLE2") + TextSetting("TITLE3");
}

BOOL CDocumentAutomation::SetRecInvsp(const CString& strModel, long nValue)
{
    if (nValue < 1 || nValue > 3)
        return RefuseAutomationCall("SetRecInvsp", "the value may be 1 to 3; nothing was stored");
    CQuorModelFile* model = ModelNamedOrRefuse("SetRecInvsp", strModel);
    auto* item = SetterItem<CSettingInt>("SetRecInvsp", model, "XDR_InventorySpecBlendsInRecursedPools", "an integer");
    if (!item)
        return FALSE;
    // The client's numbers start at 1 and the stored ones at 0, so 1 to 3 become 0 to 2. The range
    // test above keeps the result inside those bounds.
    item->SetValue(static_cast<int>(nValue - 1));
    return TRUE;
}

long CDocumentAutomation::GetRecInvsp(const CString& strModel)
{
    // Answers the stored number without adding the 1 back: after SetRecInvsp with 2, this gives 1.
    const auto* item = FindTypedSetting<CSettingInt>(ModelNamedOrRefuse("GetRecInvsp", strModel),
                                                     "XDR_InventorySpecBlendsInRecursedPools");
    // -1 for a model there is not: 0 is a value the option has.
    return item ? item->GetValue() : -1;
}

void CDocumentAutomation::SetSolveOn(BOOL b)
{
    SetIntSetting("SolveOn", b);
}

BOOL CDocumentAutomation::SetGenerateLocalModels(BOOL b)
{
    if (!CurrentModel())
        return RefuseAutomationCall("SetGenerateLocalModels", "no model is open");
    if (!CurrentModel()->IsGlobal())
        return RefuseAutomationCall("SetGenerateLocalModels", "the open model is not a global model");
    // The switch is kept in the automation state and not among the model's settings, so it does
    // not mark the model as changed through a setting item.
    AutomationState().SetGenerateLocalModels(b != FALSE);
    return TRUE;
}

BOOL CDocumentAutomation::SetCompareModelNames(const CString& strFirst, const CString& strSecond)
{
    // The first path that fails decides the refusal. The length is tested ahead of the existence,
    // so an overlong path is not handed to FileExists.
    for (const CString& path : {strFirst, strSecond})
        if (path.GetLength() > kLongestPath || !FileExists(path))
            return RefuseAutomationCall("SetCompareModelNames", path.GetLength() > kLongestPath
                                                                    ? LongPathReason(path)
                                                                    : "there is no file " + ShownPath(path));
    return TRUE;
}

CString CDocumentAutomation::GetTimeText()
{
    return TextSetting("TIME");
}

BOOL CDocumentAutomation::SetTimeText(const CString& strText)
{
    return SetTextIn("SetTimeText", CurrentModel(), "TIME", strText);
}

CString CDocumentAutomation::GetNote(long n)
{
    // An out-of-range number answers one blank, which differs from the empty text of a note that
    // is not set. SetNote cuts trailing blanks, so it cannot store that single blank itself.
    if (n < 1 || n > 20)
        return " ";
    CString name;
    name.Format("NOTE%d", static_cast<int>(n));
    return TextSetting(name);
}

BOOL CDocumentAutomation::SetNote(const CString& strText, long n)
{
    // Blanks at the end are dropped before the store, while those at the start stay, so an
    // indented note keeps its indent. The number then picks one of the settings NOTE1 to NOTE20.
    CString text = strText;
    text.TrimRight();
    if (n < 1 || n > 20)
        return RefuseAutomationCall("SetNote", "the note number may be 1 to 20");
    CString name;
    name.Format("NOTE%d", static_cast<int>(n));
    return SetTextIn("SetNote", CurrentModel(), name, text);
}

void CDocumentAutomation::SetP1(double)
{
    RefuseAutomationCall("SetP1", "the model has no setting P1; nothing was stored");
}
double CDocumentAutomation::GetP1()
{
    return 0.0;
}

void CDocumentAutomation::SetDatabaseDescription(const CString& strText)
{
    AutomationState().SetOutputDatabaseDescription(strText);
}

CString CDocumentAutomation::GetOutputDatabaseFilePath()
{
    return AppSession().ResultsDatabasePath(CString());
}

void CDocumentAutomation::SetOdbcDatabaseConnectionInfo(const CString&, const CString&, const CString&)
{
    // The text goes to the host's message box when there is one and otherwise to the run log as a
    // warning. The refusal is recorded in both cases, so a client without a window can still learn
    // that nothing was stored.
    const CString text = "SetOdbcDatabaseConnectionInfo not working";
    NoteAutomationRefusal("SetOdbcDatabaseConnectionInfo: nothing was stored (the output database's connection is "
                          "the setting DatabaseOutputConnection)");
    if (m_hooks.messageBox)
        m_hooks.messageBox(text);
    else
        WriteRunMessage(text, RUNMSG_WARNING);
}

CString CDocumentAutomation::GetDatabaseOutputFormat()
{
    return TextSetting("DatabaseOutputFormat");
}

BOOL CDocumentAutomation::SetDatabaseOutputFormat(const CString& strFormat)
{
    return SetTextIn("SetDatabaseOutputFormat", CurrentModel(), "DatabaseOutputFormat", strFormat);
}

void CDocumentAutomation::SetCompactDatabase(BOOL b)
{
    SetIntSetting("CompactDatabase", b);
}
long CDocumentAutomation::GetLastSolutionID()
{
    return AppSession().SolutionId();
}
void CDocumentAutomation::SetUseQRColnames(BOOL b)
{
    SetIntSetting("AlternateDatabaseCols", b);
}
void CDocumentAutomation::SetFixBalG(BOOL b)
{
    SetIntSetting("FIXBALG", b);
}
BOOL CDocumentAutomation::IsFixBalOnG()
{
    return static_cast<BOOL>(IntSetting("FIXBALG"));
}

BOOL CDocumentAutomation::SetQuorWinGlobalOption(const CString& strName, BOOL bValue)
{
    // The name is compared exactly, with this spelling. Clients pass it as text, so changing the
    // literal would break them; the getter below must keep the same one.
    if (strName != "LauchFrameHtmlReportsOn")
        return RefuseAutomationCall("SetQuorWinGlobalOption", "there is no program option \"" + strName +
                                                                  "\" that a client may set (the one there is: "
                                                                  "LauchFrameHtmlReportsOn)");
    GetProgramOptions().LauchFrameHtmlReports = bValue ? 1 : 0;
    return TRUE;
}

BOOL CDocumentAutomation::GetQuorWinGlobalOption(const CString& strName)
{
    if (strName != "LauchFrameHtmlReportsOn")
        return RefuseAutomationCall("GetQuorWinGlobalOption", "there is no program option \"" + strName +
                                                                  "\" that a client may read (the one there is: "
                                                                  "LauchFrameHtmlReportsOn)");
    return GetProgramOptions().LauchFrameHtmlReports != 0 ? TRUE : FALSE;
}

// ---- Client controls -----------------------------------------------------------------

BOOL CDocumentAutomation::KeepAliveCR(long, BOOL)
{
    return TRUE;
}

BOOL CDocumentAutomation::SetSuppressUserInterface(BOOL bSuppress)
{
    // UnattendedRun reads this flag and then shows no run dialog even when the client asks for
    // one. Message boxes follow the flag at once. Turning the interface back on also clears the
    // folder that OpenModelAs left with the session.
    AppSession().SetUserInterfaceSuppressed(bSuppress != FALSE);
    EnableMessageBoxes(bSuppress ? FALSE : TRUE);
    if (!bSuppress)
        AppSession().SetModelToOpen(CString());
    return TRUE;
}

// Tests characters and converts nothing. "1.5D+03" passes, with D accepted as an exponent letter
// beside E; "E5" fails on its first character, "1E2E3" on its second exponent letter, and the
// empty text fails as well. Blanks are not accepted either, so callers must trim first.
BOOL IsNumericText(const CString& strText)
{
    const int n = strText.GetLength();
    if (n == 0)
        return FALSE;
    auto signOrDigit = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+'; };
    if (!signOrDigit(strText[0]))
        return FALSE;
    // Set by the first exponent letter, so that a second one ends the test with FALSE.
    bool exponent = false;
    for (int i = 1; i < n; ++i)
    {
        const char c = strText[i];
        if (signOrDigit(c))
            continue;
        if (!exponent && (c == 'E' || c == 'e' || c == 'D' || c == 'd'))
        {
            exponent = true;
            continue;
        }
        return FALSE;
    }
    return TRUE;
}
