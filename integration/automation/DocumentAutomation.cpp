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
#include "resources/CommandIds.h"
#include "results/runrecords/RunRecords.h"
#include "run/CaseComparisonRun.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <type_traits>
#include <unistd.h>

using namespace automation;

// ---- Shared helpers ---------------------------------------------------------

namespace automation
{
CQuorModelFile* CurrentModel()
{
    return AppSession().Model();
}

std::vector<CQuorModelFile*> LocalModels()
{
    return IntegrationModels().LocalModelFiles();
}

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

CQuorModelFile* FindModelTrimmed(const CString& strModel)
{
    CString name = strModel;
    name.TrimRight();
    if (name.IsEmpty())
    {
        if (!CurrentModel())
            return nullptr;
        name = CurrentModel()->m_strModelName;
    }
    return AppSession().FindModel(name);
}

CQuorModelFile* ModelNamed(const CString& strModel)
{
    CQuorModelFile* current = CurrentModel();
    if (!current || !current->IsGlobal() || current->m_strModelName == strModel)
        return current;
    for (CQuorModelFile* local : LocalModels())
        if (local->m_strModelName == strModel)
            return local;
    return nullptr;
}

CSettingItem* FindSetting(CQuorModelFile* pModel, const CString& strName)
{
    if (!pModel)
        return nullptr;
    return pModel->m_settings.m_list.FindByName(strName);
}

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

BOOL SetIntSetting(const char* pszName, long nValue)
{
    auto* item = FindTypedSetting<CSettingInt>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(static_cast<int>(nValue));
    return TRUE;
}

BOOL SetDoubleSetting(const char* pszName, double dValue)
{
    auto* item = FindTypedSetting<CSettingDouble>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(dValue);
    return TRUE;
}

BOOL SetTextSetting(const char* pszName, const CString& strValue)
{
    auto* item = FindTypedSetting<CSettingStr>(CurrentModel(), pszName);
    if (!item)
        return FALSE;
    item->SetValue(strValue);
    return TRUE;
}

BOOL ExecuteCommand(UINT nID)
{
    const CommandEntry* entry = AppCommands().FindCommandEntry(nID);
    if (!entry || !entry->handler)
        return FALSE;
    entry->handler(nID);
    return TRUE;
}

void SaveModelFileCommand()
{
    ExecuteCommand(ID_SAVE_MODEL_FILE);
}

void ReportMissingService(const char* service, const char* member)
{
    ReportNotAvailable(service, member);
}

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
            WriteRunMessage("The run's dialog is not shown while the user interface is suppressed.", RUNMSG_INFO);
            bShowDialog = FALSE;
        }
        IntegrationSession().SetExecutionDialogShown(bShowDialog ? 1 : 0);
        AppSession().SetRunDialogsShown(bShowDialog != FALSE);
    }
    ~UnattendedRun()
    {
        IntegrationSession().SetExecutionDialogShown(1);
        AppSession().SetRunDialogsShown(m_prevDialogs);
        AutomationState().SetAutomationCall(m_prevAutomation);
        EnableMessageBoxes(m_prevBoxes);
    }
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
    if (!model)
        RaiseUserException("no model is open");
    CSettingItem* item = FindSetting(model, strName);
    if (!item)
        RaiseUserException("the model has no setting named \"" + strName + "\"");
    auto* typed = dynamic_cast<T*>(item);
    if (!typed)
        RaiseUserException("the setting \"" + strName + "\" is not " + kind);
    return *typed;
}

// The connection fields that the text and integer setters address instead
// of setting items.
BOOL SetConnectionText(CQuorModelFile* model, const CString& strName, const CString& strValue, bool& handled)
{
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

BOOL SetIntegerIn(CQuorModelFile* model, const CString& strName, long nValue)
{
    if (!model)
        return FALSE;
    if (strName == "DbInfoDatabaseType")
    {
        model->m_dbConnection.SetDbSourceKind(static_cast<int>(nValue));
        return TRUE;
    }
    if (strName == "VENK_UseGOCRInitialization")
        return TRUE;
    auto* item = FindTypedSetting<CSettingInt>(model, strName);
    if (!item)
        return FALSE;
    item->SetValue(static_cast<int>(nValue));
    return TRUE;
}

BOOL SetDoubleIn(CQuorModelFile* model, const CString& strName, double dValue)
{
    auto* item = FindTypedSetting<CSettingDouble>(model, strName);
    if (!item)
        return FALSE;
    item->SetValue(dValue);
    return TRUE;
}

BOOL SetDateIn(CQuorModelFile* model, const CString& strName, OleDate date)
{
    auto* item = FindTypedSetting<CSettingDateTime>(model, strName);
    if (!item)
        return FALSE;
    COleDateTime value(date.value);
    value.SetStatus(COleDateTime::valid);
    item->SetValue(value);
    return TRUE;
}

// With `resetOutputKind` a DatabaseOutputFormat stored has the settings work
// out the output's kind again.
BOOL SetTextIn(CQuorModelFile* model, const CString& strName, const CString& strValue, bool resetOutputKind = true)
{
    if (!model)
        return FALSE;
    bool handled = false;
    SetConnectionText(model, strName, strValue, handled);
    if (handled)
        return TRUE;
    if (resetOutputKind && strName == "DatabaseOutputFormat")
        model->m_settings.ResetOutputKindCache();
    auto* item = FindTypedSetting<CSettingStr>(model, strName);
    if (!item)
        return FALSE;
    item->SetValue(strValue);
    return TRUE;
}
} // namespace

// ---- The object -----------------------------------------------------------------

CDocumentAutomation::CDocumentAutomation() = default;
CDocumentAutomation::~CDocumentAutomation() = default;

BOOL CDocumentAutomation::FinalRelease()
{
    if (!m_doc.OnFinalRelease())
        return FALSE;
    if (m_hooks.closeDocument)
        m_hooks.closeDocument();
    return TRUE;
}

BOOL CDocumentAutomation::GuardRun(const char* member, const std::function<BOOL()>& body)
{
    if (m_nRunDepth > 0)
    {
        CString text;
        text.Format("%s: a run started by automation is still going on; nothing was started.", member);
        WriteRunMessage(text, RUNMSG_WARNING);
        return FALSE;
    }
    ++m_nRunDepth;
    struct Depth
    {
        int& n;
        ~Depth() { --n; }
    } depth{m_nRunDepth};
    return body();
}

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

void CDocumentAutomation::SetDisplayMessageBox(BOOL bOn)
{
    EnableMessageBoxes(bOn ? TRUE : FALSE);
}

void CDocumentAutomation::DoNotSaveDocInstance()
{
    m_doc.SetModifiedFlag(FALSE);
}

// ---- Model and run commands ------------------------------------------------

BOOL CDocumentAutomation::OpenModel(const CString& strModelDirectory)
{
    m_doc.SetModifiedFlag(FALSE);
    if (strModelDirectory.IsEmpty() || !DirectoryExists(strModelDirectory))
        return FALSE;
    AppSession().SetModelToOpen(strModelDirectory);
    CString failure;
    if (!OpenModelFolder(strModelDirectory, &failure))
    {
        AppSession().SetModelToOpen(CString());
        WriteRunMessage("OpenModel: the model " + strModelDirectory + " could not be opened: " + failure, RUNMSG_ERROR);
        return FALSE;
    }
    IntegrationModels().NotifyModelTrees(TREEHINT_RELOAD);
    return TRUE;
}

BOOL CDocumentAutomation::OpenModelFile(const CString& strModelFile)
{
    if (strModelFile.GetLength() <= 1 || !FileExists(strModelFile))
        return FALSE;
    CString directory = GetPathDirectory(strModelFile);
    if (!directory.IsEmpty())
        directory = directory.Left(directory.GetLength() - 1);
    return OpenModel(directory);
}

void CDocumentAutomation::CloseModel()
{
    // A client's changes reach the model file only when it asks for a save
    // (SaveModelFile): closing leaves the file as it is.
    CloseCurrentModel(false);
    if (AppCommands().Hooks().modelChanged)
        AppCommands().Hooks().modelChanged();
}

void CDocumentAutomation::CloseQuorWin()
{
    m_doc.SetModifiedFlag(FALSE);
    if (m_hooks.closeApplication)
        m_hooks.closeApplication();
    else
        ReportMissingService("The main window", "CloseQuorWin");
}

void CDocumentAutomation::SaveModelFile(BOOL bNoQuestions)
{
    AppSession().SetSaveModelFileOn(bNoQuestions != FALSE);
    SaveModelFileCommand();
}

BOOL CDocumentAutomation::CleanupModel(const CString& strModelDirectory)
{
    if (strModelDirectory.IsEmpty() || !DirectoryExists(strModelDirectory))
        return FALSE;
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
                        BOOL failed = TRUE;
                        {
                            UnattendedRun unattended(bShowDialog);
                            // A run that cannot start leaves the flag set: no
                            // model, or a model type that cannot run, is a
                            // failure, never a success.
                            AppSession().SetRunFailed(true);
                            ExecuteCommand(ID_RUN_START);
                            failed = AppSession().RunFailed() ? TRUE : FALSE;
                            AppSession().CloseOutputFiles();
                        }
                        m_doc.SetModifiedFlag(FALSE);
                        return failed ? FALSE : TRUE;
                    });
}

BOOL CDocumentAutomation::RunMultipleModels()
{
    return GuardRun("RunMultipleModels",
                    [&]() -> BOOL
                    {
                        UnattendedRun unattended(FALSE);
                        const bool automated = AppSession().Automated();
                        AppSession().SetAutomated(true);
                        AppSession().SetRunFailed(true);
                        ExecuteCommand(ID_MULTIPLE_MODEL_EXECUTION);
                        AppSession().SetAutomated(automated);
                        return AppSession().RunFailed() ? FALSE : TRUE;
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
                        return AppSession().RunFailed() ? FALSE : TRUE;
                    });
}

BOOL CDocumentAutomation::SolveNewMG(long)
{
    return GuardRun("SolveNewMG",
                    [&]() -> BOOL
                    {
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
                            const int before = generator.GetValue();
                            generator.SetValue(1);
                            AutomationState().ReloadMatrixGeneratorModel();
                            AppSession().SetRunFailed(true);
                            ExecuteCommand(ID_RUN_START);
                            failed = AppSession().RunFailed() ? TRUE : FALSE;
                            if (CQuorModelFile* after = CurrentModel())
                                after->m_settings.m_UseVenkMGOn.SetValue(before);
                            AppSession().CloseOutputFiles();
                        }
                        m_doc.SetModifiedFlag(FALSE);
                        return failed ? FALSE : TRUE;
                    });
}

BOOL CDocumentAutomation::SetCaseComparisonName(const CString& strName)
{
    if (strName.IsEmpty() || strName.GetLength() > 256)
        return FALSE;
    SetTextSetting("CaseComparison", strName);
    return TRUE;
}

BOOL CDocumentAutomation::RunCaseComparison(long nFirst, long nLast)
{
    if (!(1 <= nFirst && nFirst < nLast && nLast <= 999))
        return FALSE;
    return GuardRun("RunCaseComparison",
                    [&]() -> BOOL
                    {
                        CQuorModelFile* model = CurrentModel();
                        if (!model)
                            return FALSE;
                        const BYTE automation = AutomationState().AutomationCall();
                        AutomationState().SetAutomationCall(1);
                        const int done = ::RunCaseComparison(*model, GetProgramOptions().HomeDirectory,
                                                             static_cast<int>(nFirst), static_cast<int>(nLast));
                        AutomationState().SetAutomationCall(automation);
                        return done != 0 ? TRUE : FALSE;
                    });
}

BOOL CDocumentAutomation::RunSaveToDatabase()
{
    return FALSE;
}

long CDocumentAutomation::SaveModelToDatabase()
{
    return 0;
}

BOOL CDocumentAutomation::ModelArchive(const CString& strArchive, BOOL bOption1, BOOL, const CString&)
{
    CQuorModelFile* model = CurrentModel();
    if (!model || GetProgramOptions().Model.IsEmpty() || strArchive.GetLength() < 5)
        return FALSE;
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
    if (!result.ok && !result.message.IsEmpty())
        WriteRunMessage("ModelArchive: " + result.message, RUNMSG_ERROR);
    return result.ok;
}

BOOL CDocumentAutomation::ModelUnarchive(const CString& strArchive, const CString& strFolder)
{
    if (!FileExists(strArchive, TRUE))
        return FALSE;
    CUnarchiveDialogModel dialog;
    if (!dialog.Init(strArchive, strFolder))
        return FALSE;
    dialog.m_strDestinationHome = strFolder;
    if (dialog.OnOK([](CString&) { return false; }) != CUnarchiveDialogModel::OkResult::Accepted)
        return FALSE;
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
        WriteRunMessage("ModelUnarchive: " + result.message, RUNMSG_ERROR);
    return result.ok;
}

BOOL CDocumentAutomation::ImportExternalModelData(const CString& strModelDirectory, const CString& strWorkbook,
                                                  const CString& strModelName, const CString& strSheet)
{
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
        WriteRunMessage("ImportExternalModelData: " + strModelDirectory +
                            " is not the open model's folder; only the open model's external models can be imported.",
                        RUNMSG_ERROR);
        return FALSE;
    }
    CString error;
    if (!ReadExternalModelWorksheet(*model, name, workbook, strSheet, error))
    {
        WriteRunMessage("ImportExternalModelData: " + error, RUNMSG_ERROR);
        return FALSE;
    }
    IExternalModels& engine = Services::Get().externalModels();
    engine.ClearBlockValues(engine.GetInputOutputMap());
    const bool saveOn = AppSession().SaveModelFileOn();
    AppSession().SetSaveModelFileOn(true);
    SaveModelFileCommand();
    AppSession().SetSaveModelFileOn(saveOn);
    return TRUE;
}

BOOL CDocumentAutomation::SetModelDefaultSettings(const CString& strModel, const CString& strGroup)
{
    CQuorModelFile* model = FindModelTrimmed(strModel);
    if (!model)
        return FALSE;
    return ::SetModelDefaultSettings(*model, strGroup);
}

BOOL CDocumentAutomation::GetModelNonDefaultSettings(const CString& strGroup, CString* pXml)
{
    if (!CurrentModel())
        return FALSE;
    *pXml = ::GetModelNonDefaultSettings(*CurrentModel(), strGroup);
    return TRUE;
}

BOOL CDocumentAutomation::SetWindowPlacement(long nShowState)
{
    if (nShowState != 0 && nShowState != 1 && nShowState != 3 && nShowState != 6)
        return FALSE;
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
    return RequireSetting<CSettingInt>(CurrentModel(), strName, "an integer").GetValue();
}

BOOL CDocumentAutomation::SetIntegerSetting(const CString& strName, long nValue)
{
    return SetIntegerIn(CurrentModel(), strName, nValue);
}

double CDocumentAutomation::GetDoubleSetting(const CString& strName)
{
    return RequireSetting<CSettingDouble>(CurrentModel(), strName, "a double").GetValue();
}

BOOL CDocumentAutomation::SetDoubleSetting(const CString& strName, double dValue)
{
    return SetDoubleIn(CurrentModel(), strName, dValue);
}

OleDate CDocumentAutomation::GetDateSetting(const CString& strName)
{
    return OleDate{RequireSetting<CSettingDateTime>(CurrentModel(), strName, "a date").GetValue().m_dt};
}

BOOL CDocumentAutomation::SetDateSetting(const CString& strName, OleDate date)
{
    return SetDateIn(CurrentModel(), strName, date);
}

CString CDocumentAutomation::GetStringSetting(const CString& strName)
{
    return RequireSetting<CSettingStr>(CurrentModel(), strName, "a text").GetValue();
}

BOOL CDocumentAutomation::SetStringSetting(const CString& strName, const CString& strValue)
{
    return SetTextIn(CurrentModel(), strName, strValue);
}

// ---- Settings of a named model ---------------------------------------------------

long CDocumentAutomation::GetIntegerSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingInt>(ModelNamed(strModel), strName, "an integer").GetValue();
}

BOOL CDocumentAutomation::SetIntegerSettingModel(const CString& strModel, const CString& strName, long nValue)
{
    return SetIntegerIn(ModelNamed(strModel), strName, nValue);
}

double CDocumentAutomation::GetDoubleSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingDouble>(ModelNamed(strModel), strName, "a double").GetValue();
}

BOOL CDocumentAutomation::SetDoubleSettingModel(const CString& strModel, const CString& strName, double dValue)
{
    return SetDoubleIn(ModelNamed(strModel), strName, dValue);
}

OleDate CDocumentAutomation::GetDateSettingModel(const CString& strModel, const CString& strName)
{
    return OleDate{RequireSetting<CSettingDateTime>(ModelNamed(strModel), strName, "a date").GetValue().m_dt};
}

BOOL CDocumentAutomation::SetDateSettingModel(const CString& strModel, const CString& strName, OleDate date)
{
    return SetDateIn(ModelNamed(strModel), strName, date);
}

CString CDocumentAutomation::GetStringSettingModel(const CString& strModel, const CString& strName)
{
    return RequireSetting<CSettingStr>(ModelNamed(strModel), strName, "a text").GetValue();
}

BOOL CDocumentAutomation::SetStringSettingModel(const CString& strModel, const CString& strName,
                                                const CString& strValue)
{
    return SetTextIn(ModelNamed(strModel), strName, strValue, false);
}

BOOL CDocumentAutomation::SetSetting(const CString& strName, const CString& strValue)
{
    CSettingItem* item = FindSetting(CurrentModel(), strName);
    if (!item)
        return FALSE;
    item->SetValueText(strValue);
    return TRUE;
}

// ---- Accessors -----------------------------------------------------------------------

void CDocumentAutomation::SetStackAllCases(BOOL bOn)
{
    SetIntSetting("CaseStackOn", bOn ? 1 : 0);
    SetTextSetting("CaseStack", bOn ? "001-999" : "");
}

BOOL CDocumentAutomation::SetCases(const CString& strCases)
{
    if (strCases.IsEmpty() || !CurrentModel())
        return FALSE;
    SetTextSetting("CaseStack", strCases);
    SetIntSetting("CaseStackOn", 1);
    return TRUE;
}

void CDocumentAutomation::ClearMinObj()
{
    automation::SetDoubleSetting("MINOBJ", 1e30);
}
void CDocumentAutomation::SetFixBal(BOOL b)
{
    SetIntSetting("FIXBAL", b);
}
BOOL CDocumentAutomation::IsMinObjOn()
{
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
    if (!FileExists(strPath) || !CurrentModel())
        return FALSE;
    SetTextSetting("SkedPath", strPath);
    return TRUE;
}

BOOL CDocumentAutomation::SetScheduleStartDate(OleDate date)
{
    if (!CurrentModel())
        return FALSE;
    SetDateIn(CurrentModel(), "CommonStartDate", date);
    return TRUE;
}

BOOL CDocumentAutomation::SetModelType(long nCode)
{
    SetIntSetting("QuorSkedOn", 0);
    static const int kTypes[] = {0, 1, 2, 0, 3, 3};
    if (nCode < 0 || nCode > 5 || !CurrentModel())
        return FALSE;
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
    const CString version = AppSession().Version();
    return version.IsEmpty() ? CString(kProgramVersionNumbers) : version;
}

namespace
{
template <typename T>
T SettingValue(const char* pszName)
{
    if constexpr (std::is_same_v<T, long>)
        return IntSetting(pszName);
    else
        return DoubleSetting(pszName);
}

BOOL StoreSetting(const char* pszName, long nValue)
{
    return SetIntSetting(pszName, nValue);
}

BOOL StoreSetting(const char* pszName, double dValue)
{
    return automation::SetDoubleSetting(pszName, dValue);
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
        return static_cast<SetResult>(StoreSetting(setting, value));                                                   \
    }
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
    if (!CurrentModel())
        return FALSE;
    return AppSession().SetModelTitle(strTitle) ? TRUE : FALSE;
}

CString CDocumentAutomation::GetModelTitle()
{
    return TextSetting("TITLE1") + TextSetting("TITLE2") + TextSetting("TITLE3");
}

BOOL CDocumentAutomation::SetRecInvsp(const CString& strModel, long nValue)
{
    if (nValue < 1 || nValue > 3)
        return FALSE;
    auto* item = FindTypedSetting<CSettingInt>(ModelNamed(strModel), "XDR_InventorySpecBlendsInRecursedPools");
    if (!item)
        return FALSE;
    item->SetValue(static_cast<int>(nValue - 1));
    return TRUE;
}

long CDocumentAutomation::GetRecInvsp(const CString& strModel)
{
    const auto* item = FindTypedSetting<CSettingInt>(ModelNamed(strModel), "XDR_InventorySpecBlendsInRecursedPools");
    return item ? item->GetValue() : 0;
}

void CDocumentAutomation::SetSolveOn(BOOL b)
{
    SetIntSetting("SolveOn", b);
}

BOOL CDocumentAutomation::SetGenerateLocalModels(BOOL b)
{
    if (!CurrentModel() || !CurrentModel()->IsGlobal())
        return FALSE;
    AutomationState().SetGenerateLocalModels(b != FALSE);
    return TRUE;
}

BOOL CDocumentAutomation::SetCompareModelNames(const CString& strFirst, const CString& strSecond)
{
    return FileExists(strFirst) && FileExists(strSecond) ? TRUE : FALSE;
}

CString CDocumentAutomation::GetTimeText()
{
    return TextSetting("TIME");
}

BOOL CDocumentAutomation::SetTimeText(const CString& strText)
{
    if (strText.IsEmpty())
        return FALSE;
    return SetTextSetting("TIME", strText);
}

CString CDocumentAutomation::GetNote(long n)
{
    if (n < 1 || n > 20)
        return " ";
    CString name;
    name.Format("NOTE%d", static_cast<int>(n));
    return TextSetting(name);
}

BOOL CDocumentAutomation::SetNote(const CString& strText, long n)
{
    CString text = strText;
    text.TrimRight();
    if (text.GetLength() > 24 || n < 1 || n > 20)
        return FALSE;
    CString name;
    name.Format("NOTE%d", static_cast<int>(n));
    return SetTextSetting(name, text);
}

void CDocumentAutomation::SetP1(double) {}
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
    const CString text = "SetOdbcDatabaseConnectionInfo not working";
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
    if (strFormat.IsEmpty() || !CurrentModel())
        return FALSE;
    SetTextSetting("DatabaseOutputFormat", strFormat);
    CurrentModel()->m_settings.ResetOutputKindCache();
    return TRUE;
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
    if (strName != "LauchFrameHtmlReportsOn")
        return FALSE;
    GetProgramOptions().LauchFrameHtmlReports = bValue ? 1 : 0;
    return TRUE;
}

BOOL CDocumentAutomation::GetQuorWinGlobalOption(const CString& strName)
{
    return strName == "LauchFrameHtmlReportsOn" && GetProgramOptions().LauchFrameHtmlReports != 0 ? TRUE : FALSE;
}

// ---- Client controls -----------------------------------------------------------------

BOOL CDocumentAutomation::KeepAliveCR(long, BOOL)
{
    return TRUE;
}

BOOL CDocumentAutomation::SetSuppressUserInterface(BOOL bSuppress)
{
    AppSession().SetUserInterfaceSuppressed(bSuppress != FALSE);
    EnableMessageBoxes(bSuppress ? FALSE : TRUE);
    if (!bSuppress)
        AppSession().SetModelToOpen(CString());
    return TRUE;
}

BOOL IsNumericText(const CString& strText)
{
    const int n = strText.GetLength();
    if (n == 0)
        return FALSE;
    auto signOrDigit = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+'; };
    if (!signOrDigit(strText[0]))
        return FALSE;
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
