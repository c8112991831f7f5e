// Opening a model: CQUOR32App::LoadModel and the small operations on the
// opened model (table-library extension, profit caption, table-data caches).
#include "model/ModelFileSecrets.h"
#include "appcore/FrameNotifications.h"
#include "appcore/ModelDatabase.h"
#include "appcore/ProgramVersion.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/AnalysisResultTables.h"
#include "model/ApplicationModel.h"
#include "model/CrudeReferenceTables.h"
#include "model/DatabaseOptions.h"
#include "model/ModelDatabaseReads.h"
#include "model/ModelOpenFailure.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"
#include "util/SystemUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace
{

CString& ModelOpenFailureText()
{
    static CString text;
    return text;
}

constexpr int kArchiveButton = 59150;

ArchiveBeforeConversionHook& ArchiveBeforeConversion()
{
    static ArchiveBeforeConversionHook hook = nullptr;
    return hook;
}

// The model file as it was found, kept to be copied to QuorModel.original
// once it has been read: a damaged file never replaces the good copy.
struct FoundModelFile
{
    std::string bytes;
    unsigned mode = 0644;
};

// TRUE when the plain model file's "Version" element names this program's
// version or a newer one.
bool PlainFileOfThisVersion(const std::string& bytes)
{
    const std::size_t open = bytes.find("<Version>");
    if (open == std::string::npos)
        return false;
    const std::size_t from = open + 9;
    const std::size_t close = bytes.find("</Version>", from);
    if (close == std::string::npos || close - from > 40)
        return false;
    CString version(bytes.substr(from, close - from));
    version.Trim();
    return ParseVersionMajor(version) > 0 && CompareVersions(version, kProgramVersionNumbers) >= 0;
}

bool ReadFoundModelFile(const CString& strPath, FoundModelFile& found)
{
    const int fd = ::open(PathToUtf8(strPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    found.mode = static_cast<unsigned>(st.st_mode & 07777);
    char buffer[64 * 1024];
    while (ok)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        found.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

// Writes the saved copy (with the model file's mode) when there is none: the
// copy is the model file as the first session found it, and a later open,
// after saves of that session or of another, never replaces it. A name taken
// by something that is not a file is a failure. FALSE with the reason when it
// cannot be written.
BOOL SaveOriginalCopy(const FoundModelFile& found, const CString& strTo, CString& strWhy)
{
    struct stat st
    {
    };
    // A copy its folder's kept listing holds no entry for is not looked at.
    if (!KnownAbsentInFolderListing(PathToUtf8(strTo)) && ::lstat(PathToUtf8(strTo).c_str(), &st) == 0)
    {
        if (S_ISREG(st.st_mode))
            return TRUE;
        if (S_ISDIR(st.st_mode))
        {
            strWhy = "the name is taken by a folder";
            return FALSE;
        }
    }
    CAtomicFile file;
    std::string error;
    const bool opened = file.Open(PathToUtf8(strTo), error);
    if (opened)
        file.SetExactNewFileMode(found.mode);
    // Replaced whole but not synced: the model file it copies is on the disk
    // as found, and a save of the model file syncs this copy before it
    // replaces the file (CQuorModelFile::ReplaceModelFile). A sync at every
    // open waited for the disk as long as the rest of a small model's run.
    file.SetSync(false);
    // The copy holds no secret in the clear that the planner wrote so.
    if (!opened || !file.Write(SealModelFileCopy(found.bytes).bytes, error) || !file.Commit(error))
    {
        strWhy = PathFromUtf8(error);
        return FALSE;
    }
    return TRUE;
}

// Applies the machine's hardware thread count to a processor setting pair.
void AdjustProcessorPair(CSettingInt& number, CSettingInt& listIndex, int nThreads)
{
    const int n = nThreads;
    if (n <= 0)
        return;
    if (listIndex.GetValue() == 0 || listIndex.GetValue() >= n || number.GetValue() < 1 || number.GetValue() >= n)
    {
        number.SetValue(n);
        listIndex.SetValue(0);
        return;
    }
    if (listIndex.GetValue() >= 1 && listIndex.GetValue() <= n - 1)
        number.SetValue(n - listIndex.GetValue());
}

// Enabled sources of the model's tables whose workbooks do not exist, each once.
// Each path is looked up once: most tables share a few workbooks, and a
// look-up of a name spelled otherwise than on disk lists the folder.
CString ListMissingWorkbooks(const CQuorModelFile& model)
{
    CString list;
    CStringArray seen;
    std::map<std::string, bool> exists;
    for (int i = 0; i < model.m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable* table = model.m_tables.GetAt(i);
        for (int s = 0; s < table->GetSourceCount(); ++s)
        {
            if (!table->IsSourceEnabled(s))
                continue;
            const CString path = table->GetSourceFullPath(model.GetModelDirectory(), s);
            auto [known, added] = exists.try_emplace(std::string(path.GetString()), false);
            if (added)
                known->second = FileExists(path, TRUE) != FALSE;
            if (known->second)
                continue;
            bool listed = false;
            for (int k = 0; k < seen.GetSize() && !listed; ++k)
                listed = seen.GetAt(k).CompareNoCase(path) == 0;
            if (listed)
                continue;
            seen.Add(path);
            list += path + "\n";
        }
    }
    return list;
}

// Opens the model's database, reads its settings and closes it again. A
// failure to open is noted and the reading goes on (it reports its own
// reason); a failure to read stops the opening with a warning naming the model.
// A connection found unusable (a failed enterprise connection) reads nothing:
// the model keeps the settings of its file.
BOOL ReadSettingsFromModelDb(CQuorModelFile& model)
{
    IModelDatabase& db = Services::Get().modelDb();
    const CString name = model.m_strModelName;
    CString error;
    if (!db.OpenModelDatabase(name, error) && !error.IsEmpty())
        WriteRunMessage(error, RUNMSG_ERROR);
    error.Empty();
    if (model.m_dbConnection.m_bConnectionUsable &&
        !db.ReadSettingsFromModelDatabase(name, model.m_settings.m_DatabaseModelID.GetValue(), error))
    {
        CString text = "The settings of model " + name + " could not be read from its model database.";
        if (!error.IsEmpty())
            text += "\n" + error;
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        db.CloseModelDatabase(name);
        return FALSE;
    }
    // The submodel list of a model kept in the database, which its tables
    // and the host's table list are checked against.
    if (db.IsAvailable() && model.m_dbConnection.m_bConnectionUsable && !db.ReadSubmods(name, error))
        WriteRunMessage("The submodels of model " + name + " could not be read from its model database.\n" + error,
                        RUNMSG_WARNING);
    return db.CloseModelDatabase(name);
}

} // namespace

void SetArchiveBeforeConversionHook(ArchiveBeforeConversionHook hook)
{
    ArchiveBeforeConversion() = hook;
}

const CString& GetModelOpenFailure()
{
    return ModelOpenFailureText();
}

void SetModelOpenFailure(const CString& strWhy)
{
    ModelOpenFailureText() = strWhy;
}

namespace
{
bool& OpenWritesNothingFlag()
{
    static bool on = false;
    return on;
}
} // namespace

bool OpenWritesNothing()
{
    return OpenWritesNothingFlag();
}

void SetOpenWritesNothing(bool bOn)
{
    OpenWritesNothingFlag() = bOn;
}

void ApplyProcessorCounts(CModelSettingValues& settings, int nThreads)
{
    AdjustProcessorPair(settings.m_VENK_GO_NumberOfProcessors, settings.m_VENK_GO_ProcessorListIndex, nThreads);
    AdjustProcessorPair(settings.m_VENK_CaseStackNumberOfProcessors, settings.m_VENK_CaseStackProcessorListIndex,
                        nThreads);
}

CString CQUOR32App::GetTableLibraryExtension()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.HomeDirectory.IsEmpty() || options.Model.IsEmpty())
        return options.SpreadSheetExt;
    const CString folder = JoinDirectoryAndFile(options.HomeDirectory, options.Model);
    CString resolved = folder;
    ResolvePathNoCase(folder, resolved);
    return FindTablibFileExtension(PathToUtf8(resolved).c_str(), options.SpreadSheetExt);
}

CString CQUOR32App::GetProfitLabel()
{
    CQuorModelFile& model = CreateApplicationModel(*this);
    return LoadResourceString(IDS_PROFIT) + ", " + model.m_settings.m_MONEY.GetValue() +
           LoadResourceString(IDS_PROFIT_THOUSANDS) + "/" + model.m_settings.m_TIME.GetValue();
}

void CQUOR32App::ClearTableMapCaches()
{
    CQuorModelFile& model = CreateApplicationModel(*this);
    model.m_tableDataCache.FreeFileBuffer();
    model.m_tableDataStreamCache.FreeFileBuffer();
    if (model.IsGlobal())
    {
        CLocalModelLists& lists = GetLocalModelLists(*this);
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        {
            lists.m_localModelFiles.GetAt(i)->m_tableDataCache.FreeFileBuffer();
            lists.m_localModelFiles.GetAt(i)->m_tableDataStreamCache.FreeFileBuffer();
        }
    }
}

BOOL CQUOR32App::LoadModel()
{
    InstallModelTableReaders();
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CQuorModelFile& model = CreateApplicationModel(*this);
    CLocalModelLists& lists = GetLocalModelLists(*this);

    // What belonged to the previous model.
    UpdateModelTreeView(TRUE, TRUE);
    Services::Get().resultsDb().DisconnectServerStore();
    model.m_tableDataCache.FreeFileBuffer();
    model.m_tableDataStreamCache.FreeFileBuffer();
    model.m_bTookProgramSolverOptions = false;
    lists.m_localModelNames.RemoveAll();
    lists.DeleteLocalModelFiles();

    // No model named.
    if (options.Model.IsEmpty())
        return FALSE;
    // The options name the model to open; from here on it is the current
    // model, and its folder is read through the application object's state.
    SetCurrentModelFolder(options.HomeDirectory, options.Model);
    const CString modelDir = GetCurrentModelDirectory();

    // The model file as it was found, copied once it has been read.
    const CString modelFilePath = JoinDirectoryAndFile(modelDir, CQuorModelFile::kModelFileName);
    const BOOL modelFileExists = FileExists(modelFilePath, TRUE);
    if (CString resolved; !modelFileExists && ResolvePathNoCase(modelFilePath, resolved) && IsDirectoryPath(resolved))
    {
        CString text;
        text.Format("The model file %s is a folder, not a file: the model was not opened.", resolved.GetString());
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return FALSE;
    }
    FoundModelFile found;
    const bool foundRead = modelFileExists && ReadFoundModelFile(modelFilePath, found);

    // Prepare the model file object.
    model.m_bUnattended = m_bUnattended;
    model.m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
    model.m_pOwnerModel = &model;
    const BOOL protectedOrMissing = CQuorModelFile::IsModelFileTextProtected(modelFilePath);
    // A plain model file of this version (a model file keeps its plain form
    // when saved) needs no conversion: only an older one does.
    const bool plainOfThisVersion = !protectedOrMissing && foundRead && PlainFileOfThisVersion(found.bytes);
    m_bModelReadOnly = false;
    model.m_bReadOnly = false;

    // May a model file of an earlier version be converted?
    auto accept = [&](bool bAccepted)
    {
        m_bConversionAccepted = bAccepted;
        model.m_bConversionAccepted = bAccepted;
    };
    if (m_bUnattended)
        accept(true);
    else if (m_bOpenedFromArchive)
    {
        if (!protectedOrMissing && !plainOfThisVersion)
            ShowNoticeId(IDS_CONVERSION_REQUIRED_ARCHIVE);
        m_bOpenedFromArchive = false;
        model.m_bOpenedByFileType = false;
        accept(true);
    }
    else if (protectedOrMissing || plainOfThisVersion || m_bArchiveBeforeConversion)
        accept(true);
    else
    {
        ThreeButtonRequest question;
        question.caption = LoadResourceString(IDS_CONVERTING_MODEL);
        question.text = LoadResourceString(IDS_CONVERSION_QUESTION);
        question.yesText = LoadResourceString(IDS_CONVERT_CONTINUE);
        question.noText = LoadResourceString(IDS_CONVERT_ARCHIVE);
        question.cancelText = LoadResourceString(IDS_CANCEL_BUTTON);
        question.unattendedResult = IDOK;
        const int answer = Services::Get().messages().AskThreeButtons(question);
        if (answer == IDOK || answer == IDYES)
            accept(true);
        else if (answer == IDNO || answer == kArchiveButton)
        {
            // The archive keeps the model as it was found: the model file is
            // read as it stands (the flag lets the reader take it without
            // acceptance) and archived; only then is it converted. No archive
            // (cancelled, failed or not available) leaves it unconverted and
            // read-only.
            accept(true);
            m_bArchiveBeforeConversion = true;
            model.m_bArchiveBeforeConversion = true;
            bool archived = false;
            if (ArchiveBeforeConversionHook archive = ArchiveBeforeConversion())
            {
                model.Load(GetCurrentModelName(), GetHomeDirectory(), GetTableLibraryExtension(), 0, 0);
                archived = archive();
            }
            else
            {
                const CString text = "Archiving a model before its conversion: not available without the window; "
                                     "the model is opened read-only.";
                WriteRunMessage(text, RUNMSG_WARNING);
            }
            m_bArchiveBeforeConversion = false;
            model.m_bArchiveBeforeConversion = false;
            if (!archived)
            {
                accept(false);
                m_bModelReadOnly = true;
                model.m_bReadOnly = true;
            }
        }
        else
        {
            accept(false);
            if (answer == IDCANCEL)
            {
                m_bModelReadOnly = true;
                model.m_bReadOnly = true;
            }
        }
    }

    // Read the model file; convert an older-layout model.
    if (!DirectoryExists(modelDir))
    {
        CString text;
        AfxFormatString1(text, IDS_MODEL_FOLDER_MISSING, modelDir.GetString());
        ShowWarning(text);
        return FALSE;
    }
    // The run looks up many names in the model folder, most of them of files
    // it does not hold: its listing is read first, so that the first look
    // (the table library's) is answered by it.
    KeepFolderListing(modelDir);
    // The file is noted once the open has made its own adjustments, below.
    const BOOL ok =
        model.Load(GetCurrentModelName(), GetHomeDirectory(), GetTableLibraryExtension(), 0, 0, !modelFileExists);
    if (!ok)
    {
        if (!model.GetLastError().IsEmpty())
            WriteRunMessage(model.GetLastError(), RUNMSG_ERROR);
        return FALSE;
    }
    SetModelOpenFailure(CString());
    if (foundRead)
    {
        const CString original = JoinDirectoryAndFile(modelDir, kOriginalModelFileName);
        const CString refusal = FolderWriteRefusal(modelDir);
        CString why;
        if (OpenWritesNothing())
        {
            // An open to read and list the model (quor info) leaves the
            // folder as it is: the model cannot be saved from it.
            m_bModelReadOnly = true;
            model.m_bReadOnly = true;
        }
        else if (!refusal.IsEmpty())
        {
            // Nothing can change a model in a folder that takes no files, so
            // there is nothing the saved copy would protect: the model is
            // opened read-only, for reading and listing.
            WriteRunMessage("The model folder " + PathFromUtf8(PathToUtf8(modelDir)) + " cannot be written (" +
                                refusal + "): " + kOriginalModelFileName +
                                " is not saved and the model is opened read-only.",
                            RUNMSG_WARNING);
            m_bModelReadOnly = true;
            model.m_bReadOnly = true;
        }
        else if (!SaveOriginalCopy(found, original, why))
        {
            CString text;
            AfxFormatString1(text, IDS_UNABLE_TO_COPY_MODEL, original.GetString());
            ShowInformation(text);
            ShowWarningId(IDS_ORIGINAL_SAVE_ERROR);
            SetModelOpenFailure(PathFromUtf8(PathToUtf8(original)) + " could not be written: " + why);
            return FALSE;
        }
    }
    if (!modelFileExists && !ConvertLegacyModel(GetCurrentModelName(), model, options))
        return FALSE;

    // A model kept in a model database: its crude pools bring its crude-unit
    // submodels and assay tables in line; the lists themselves are not kept.
    if (model.m_dbConnection.GetKind() != DBSOURCE_NOT)
    {
        CCrdCutList cuts;
        CStringArray columnTags, crudes;
        ReadCrudePoolsFromModelDatabase(model, cuts, columnTags, crudes);
    }

    // The nonlinear mode and the settings that never outlive a session.
    CModelSettingValues& settings = model.m_settings;
    m_nNonlinearMode = settings.m_UseVenkMGOn.GetValue() ? 2 : (settings.m_UseQlavOn.GetValue() ? 1 : 0);
    settings.m_CaseRemoteXml.SetValue("");
    ApplyDatabaseOptionsToOldModel(model, options);

    // Analysis result tables of an older layout are brought up to date.
    UpgradeAnalysisResultTables(model);

    // A model stored in a model database takes its settings from there;
    // without them the model is not opened (its workbook settings would be stale).
    if (model.m_dbConnection.GetKind() != 0 && !ReadSettingsFromModelDb(model))
        return FALSE;

    // RFORMAT not yet taken over.
    const CString pas = settings.m_PAS.GetValue();
    if (!pas.IsEmpty() && pas[0] == '?')
        ImportReportFormatTable(model, TRUE);

    // The solver choice left unset by an older model, and the processor counts.
    if (settings.m_UseCplex.GetValue() == -1234)
        settings.m_UseCplex.SetValue(0);
    const auto processors =
        model.SettingTexts({"VENK_GO_NumberOfProcessors", "VENK_GO_ProcessorListIndex",
                            "VENK_CaseStackNumberOfProcessors", "VENK_CaseStackProcessorListIndex"});
    ApplyProcessorCounts(settings, m_nHardwareThreads);
    model.NoteFilledSettings(processors);

    // Workbooks that the model file names but that are missing.
    const CString missing = ListMissingWorkbooks(model);
    if (!missing.IsEmpty())
    {
        CString text;
        AfxFormatString2(text, IDS_MODEL_WORKBOOKS_MISSING, model.m_strModelName.GetString(), missing.GetString());
        WriteRunMessage(text, RUNMSG_WARNING);
        ShowWarning(text);
    }

    // A periodic model schedules when its folder holds the schedule's model
    // structure (MODEL.Txt).
    CString structure;
    SetPeriodicSchedulingFlag(model.m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC &&
                              FindFileInFolder(modelDir, "MODEL.TXT", structure));

    // The frame, the environment and the model tree follow the opened model; then its local models.
    Services::Get().frame().ShowScheduleButtons();
    SetModelEnvironmentVariables();
    RefreshModelTree();
    LoadLocalModels();
    // What the open adjusted is not the planner's change: a save of the model
    // as it was opened leaves its file as it is.
    if (modelFileExists)
        model.NoteModelFileMatches();
    return TRUE;
}
