/*
 * Sorts a path into a kind by its spelling and hands it to the matching opener: a registered
 * window, the archive handler, the matrix analysis or the model loader. A model is opened by
 * splitting its folder into home directory and model name in the program options, loading through
 * the session and then moving the current directory there. OpenModelCommand gets its folder and
 * the from-file flag through the session, not as arguments. The close and save commands and their
 * enabling tests read the same session and options.
 */
#include "run/FileOpening.h"

#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "appcore/RecentFileList.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/EngineMessages.h"
#include "run/AnalysisProgramLaunch.h"
#include "run/ApplicationStartup.h"
#include "run/ScenarioToolBridge.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <filesystem>
#include <fnmatch.h>
#include <string>

namespace
{
IFileOpeningWindows* g_windows = nullptr;
BOOL (*g_restoreArchive)(const CString& zipFile) = nullptr;

// The extension keeps its dot and its case and starts at the last dot: "a.b.LST" gives ".LST". A
// name without a dot, or one like ".lst" whose sole dot leads, gives an empty string.
CString ExtensionOf(const CString& path)
{
    const std::string p = PathToUtf8(path);
    return CString(std::filesystem::path(p).extension().string().c_str());
}

BOOL NotOpened(const CString& path, const char* kind)
{
    WriteRunMessage(CString(kind) + " " + path + " was not opened: this program has no window to show it in.",
                    RUNMSG_INFO);
    return FALSE;
}

// A folder of the file system, as the program spells it.
CString Normalized(const CString& path)
{
    // The error-code overload does not throw; on failure the path is kept as given. Relative input
    // is resolved against the current directory, then dots are folded as text without following
    // links: in /data, "a/../b" becomes "/data/b".
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(PathToUtf8(path), ec);
    return PathFromUtf8(ec ? PathToUtf8(path) : absolute.lexically_normal().string());
}

BOOL CopyFailed(const CString& destination)
{
    CString text;
    AfxFormatString1(text, IDS_UNABLE_TO_COPY_MODEL, destination);
    if (text.IsEmpty())
        text = "Unable to copy files to model " + destination;
    ShowNotice(text);
    WriteRunMessage(text, RUNMSG_ERROR);
    return FALSE;
}
} // namespace

void SetArchiveRestoreHandler(BOOL (*restore)(const CString& zipFile))
{
    g_restoreArchive = restore;
}

void SetFileOpeningWindows(IFileOpeningWindows* windows)
{
    g_windows = windows;
}

FileOpenKind ClassifyFileToOpen(const CString& path)
{
    // Tested before the extension, because "plant.flo 3" has the extension ".flo 3", which matches
    // none of the kinds below. Here "flo " is found at index 6; a match at index 0 does not count.
    if (path.Find("flo ") > 0)
        return FileOpenKind::FlowsheetRequest;
    const CString ext = ExtensionOf(path);
    const auto is = [&](const char* e) { return ext.CompareNoCase(e) == 0; };
    if (is(".lst") || is(".txt") || is(".log"))
        return FileOpenKind::Text;
    if (is(".htm") || is(".html") || is(".xml"))
        return FileOpenKind::Report;
    if (is(".flo"))
        return FileOpenKind::Flowsheet;
    if (is(".zip"))
        return FileOpenKind::Archive;
    if (is(".shd"))
        return FileOpenKind::Schedule;
    if (is(".qorx") || is(".qor"))
        return FileOpenKind::Model;
    if (is(".smc"))
        return FileOpenKind::SubmodelCalculator;
    if (is(".mps"))
        return FileOpenKind::Matrix;
    return FileOpenKind::Other;
}

// Quieter than OpenFileByType: a missing window, an unresolved name or a kind other than report or
// text gives FALSE, and this function adds no log line and no recent-files entry.
BOOL OpenProducedReport(const CString& requested)
{
    if (!g_windows)
        return FALSE;
    CString path = requested;
    if (!ResolvePathNoCase(requested, path))
        return FALSE;
    const FileOpenKind kind = ClassifyFileToOpen(path);
    if (kind == FileOpenKind::Report)
        return g_windows->OpenReportDocument(path);
    return kind == FileOpenKind::Text ? g_windows->OpenTextDocument(path) : FALSE;
}

BOOL OpenProducedSchedule(const CString& requested)
{
    if (!g_windows)
        return FALSE;
    CString path = requested;
    return ResolvePathNoCase(requested, path) ? g_windows->OpenScheduleDocument(path) : FALSE;
}

BOOL OpenFileByType(const CString& requested)
{
    ReleaseWksFileCache(TRUE);
    // Callers name output files as the program spells them (MpsProb.Mps,
    // OPTWARN.lst) while the engine may have written other letters: open the
    // file as the file system spells it.
    CString path = requested;
    if (!ResolvePathNoCase(requested, path))
        path = requested;
    const FileOpenKind kind = ClassifyFileToOpen(path);
    BOOL opened = FALSE;
    switch (kind)
    {
    case FileOpenKind::FlowsheetRequest:
    case FileOpenKind::Flowsheet:
        // Flowsheets are not added to the recent files.
        return g_windows ? g_windows->OpenFlowsheets(path) : NotOpened(path, "The flowsheet");
    case FileOpenKind::Text:
        opened = g_windows ? g_windows->OpenTextDocument(path) : NotOpened(path, "The listing");
        break;
    case FileOpenKind::Report:
        opened = g_windows ? g_windows->OpenReportDocument(path) : NotOpened(path, "The report");
        break;
    case FileOpenKind::Schedule:
        opened = g_windows ? g_windows->OpenScheduleDocument(path) : NotOpened(path, "The schedule");
        break;
    case FileOpenKind::SubmodelCalculator:
        opened = g_windows ? g_windows->OpenSubmodelCalculator(path) : NotOpened(path, "The submodel calculator file");
        break;
    case FileOpenKind::Model:
    {
        // The folder of the chosen file is what gets opened: "/m/Plant/x.qorx" gives "/m/Plant".
        // Both session values must be set before OpenModelCommand, which reads them. It leaves the
        // folder set after a successful load, so the folder is emptied here afterwards.
        ISessionModelOpening& opening = AppSession();
        opening.SetModelToOpen(PathFromUtf8(std::filesystem::path(PathToUtf8(path)).parent_path().string()));
        opening.SetOpenFromFile(true);
        opened = OpenModelCommand();
        opening.SetModelToOpen(CString());
        break;
    }
    case FileOpenKind::Archive:
        if (g_restoreArchive)
            opened = g_restoreArchive(path);
        else
            ReportNotAvailableWithoutWindow("Restoring a model archive", "the restore");
        break;
    case FileOpenKind::Matrix: opened = LaunchMatrixAnalysis(AppSession().Model(), path); break;
    case FileOpenKind::Other:
        opened = g_windows ? g_windows->OpenWithAssociatedProgram(path) : NotOpened(path, "The file");
        break;
    }
    // Reached whatever the result, so a file that did not open is listed too; the two flowsheet
    // kinds have already returned above.
    AddToRecentFiles(path);
    return opened;
}

void AddToRecentFiles(const CString& path)
{
    CRecentFileList* list = AppSession().RecentFiles();
    // The session may have no list, hence the null test. Entries are stored as absolute paths, so
    // one that fits in 260 characters still leads to its file after the current directory changes.
    if (list && !path.IsEmpty())
        list->Add(Normalized(path).Left(260));
}

void AddToRecentModelList(const CString& path)
{
    CRecentFileList* list = AppSession().RecentModels();
    if (list && !path.IsEmpty())
        list->Add(Normalized(path).Left(260));
}

BOOL OpenRecentModel(const CString& modelFolder)
{
    ISessionModelOpening& opening = AppSession();
    opening.SaveSettings(false);
    const std::filesystem::path folder(PathToUtf8(Normalized(modelFolder)));
    CQuorWinGlobalOptions& options = GetProgramOptions();
    // "/data/Plant" gives home directory "/data" and model "Plant". Both must be set before
    // ValidateHomeAndModel and LoadModel, which are given no path.
    options.HomeDirectory = PathFromUtf8(folder.parent_path().string());
    options.Model = PathFromUtf8(folder.filename().string());
    if (!opening.ValidateHomeAndModel(true))
    {
        if (!options.HomeDirectory.IsEmpty())
            SetCurrentDirectory(options.HomeDirectory);
        return FALSE;
    }
    opening.ClearModelLoadFlags();
    opening.SetSaveModelAfterLoad(true);
    if (!opening.LoadModel())
    {
        SetCurrentDirectory(options.HomeDirectory);
        return FALSE;
    }
    opening.SaveSettings(false);
    NoteModelOpened();
    SetCurrentDirectory(PathFromUtf8(folder.string()));
    opening.RefreshDocumentTitles();
    return TRUE;
}

BOOL OpenRecentFileEntry(int index)
{
    const CRecentFileList* list = AppSession().RecentFiles();
    if (list == nullptr || index < 0 || index >= list->GetSize())
        return FALSE;
    return OpenFileByType((*list)[index]);
}

BOOL OpenRecentModelEntry(int index)
{
    const CRecentFileList* list = AppSession().RecentModels();
    if (list == nullptr || index < 0 || index >= list->GetSize())
        return FALSE;
    const CString folder = (*list)[index]; // the list changes when the model opens
    return OpenRecentModel(folder);
}

BOOL CopyFolderContents(const CString& destination, const CString& sourceFolder)
{
    return CopyFilesQuietly(destination, JoinPath(sourceFolder, "*"));
}

// The last part of source is a file name or a pattern, the rest is the folder searched, without
// its subfolders. The destination folder must already exist. The first copy that fails ends the
// run, and files copied before it stay in the destination.
BOOL CopyFilesQuietly(const CString& destination, const CString& source)
{
    namespace fs = std::filesystem;
    const fs::path from(PathToUtf8(source));
    const fs::path to(PathToUtf8(destination));
    const std::string pattern = from.filename().string();
    std::error_code ec;
    if (!fs::is_directory(to, ec))
        return CopyFailed(destination);
    // Just "*" and "?" switch to pattern matching, so "data[1].lst" is compared as a plain name
    // and not as a bracket set.
    const bool wildcard = pattern.find_first_of("*?") != std::string::npos;
    const fs::path folder = from.parent_path();
    bool any = false;
    // A folder that cannot be opened does not throw here: the loop body does not run and ec
    // carries the error to the test below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    {
        if (!entry.is_regular_file(ec))
            continue;
        const std::string name = entry.path().filename().string();
        if (wildcard ? ::fnmatch(pattern.c_str(), name.c_str(), 0) != 0 : name != pattern)
            continue;
        std::string error;
        if (!CopyFileAtomically(entry.path().string(), (to / name).string(), error))
            return CopyFailed(destination);
        any = true;
    }
    // A pattern that matches nothing counts as success, while a plain name that is not found
    // fails: in an empty folder "*.mps" gives TRUE and "a.mps" gives FALSE.
    if (ec || (!wildcard && !any))
        return CopyFailed(destination);
    return TRUE;
}

BOOL OpenModelCommand()
{
    IAppSession& session = AppSession();
    if (session.ModelToOpen().IsEmpty())
        return FALSE; // the desktop program asks for a folder first
    const CString folderText = Normalized(session.ModelToOpen());
    if (!DirectoryExists(folderText))
    {
        if (!session.Automated())
        {
            CString text;
            AfxFormatString1(text, 2673, folderText);
            ShowWarning(text.IsEmpty() ? "The model directory does not exist - " + folderText : text);
        }
        return FALSE;
    }
    session.SaveSettings(false);
    const std::filesystem::path folder(PathToUtf8(folderText));
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.HomeDirectory = PathFromUtf8(folder.parent_path().string());
    options.Model = PathFromUtf8(folder.filename().string());
    // When a file started the opening, load flags set beforehand are kept for LoadModel and are
    // not cleared after it either; otherwise they are cleared on both sides of the load.
    if (!session.OpenFromFile())
        session.ClearModelLoadFlags();
    if (!session.LoadModel())
    {
        session.SetModelToOpen(CString());
        session.SetOpenFromFile(false);
        return FALSE;
    }
    if (CQuorModelFile* model = session.Model())
        model->m_settings.ResetOutputKindCache();
    if (!session.OpenFromFile())
    {
        session.ClearModelLoadFlags();
        ClearScenarioToolRequest();
    }
    session.SetOpenFromFile(false);
    // Success with an empty model name is treated as no open model, so the close routine resets
    // the directory, the titles and the status text.
    if (options.Model.IsEmpty())
    {
        session.SetModelToOpen(CString());
        CloseModelCommand();
        return FALSE;
    }
    NoteModelOpened();
    SetCurrentDirectory(PathFromUtf8(folder.string()));
    session.RefreshDocumentTitles();
    session.SaveSettings(false);
    Services::Get().status().SetStatusText("For Help, press F1");
    return TRUE;
}

// The settings are saved while options.Model still names the model, so the save must stay ahead of
// Empty(). The home directory is kept; an empty model name is what CanCloseModel takes as nothing
// to close.
void CloseModelCommand()
{
    ISessionModelOpening& opening = AppSession();
    opening.SaveSettings(true);
    opening.ClearEngineMessages();
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.Model.Empty();
    if (!options.HomeDirectory.IsEmpty())
        SetCurrentDirectory(options.HomeDirectory);
    opening.RefreshDocumentTitles();
    Services::Get().status().SetStatusText("(No Model)");
    opening.ClearModelLoadFlags();
}

CString ModelFilesSaveRefusal()
{
    // The reason of the first file that refused, the open model's before its
    // local models'.
    IAppSession& session = AppSession();
    CString refusal;
    if (session.Model())
    {
        refusal = session.Model()->GetLastError();
        CLocalModelLists& lists = session.EnsureLocalModels();
        // Stops at the first non-empty text: with the open model silent and local models giving
        // "", "locked" and "full", the answer is "locked". Null list entries are skipped.
        for (int i = 0; refusal.IsEmpty() && i < lists.m_localModelFiles.GetSize(); ++i)
            if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
                refusal = local->GetLastError();
    }
    return refusal.IsEmpty() ? CString("the model files could not be saved.") : refusal;
}

// The reason pointer may be null and is written just on failure. SaveAllModelFiles runs after the
// tests for an open model and for saving being switched on, so the model files are asked for their
// refusal after a real attempt.
BOOL SaveModelFileCommand(CString* reason)
{
    IAppSession& session = AppSession();
    CString refusal;
    if (!session.Model())
        refusal = "no model is open.";
    else if (!session.SaveModelFileOn())
        refusal = "saving model files is switched off in this session.";
    else if (session.SaveAllModelFiles())
        return TRUE;
    else
        refusal = ModelFilesSaveRefusal();
    if (reason)
        *reason = refusal;
    return FALSE;
}

BOOL CanOpenModel()
{
    // The extended-tag export switches the session's idle state off while it runs, which disables
    // opening, closing and saving through these three tests.
    return AppSession().Idle() ? TRUE : FALSE;
}

BOOL CanCloseModel()
{
    return AppSession().Idle() && !GetProgramOptions().Model.IsEmpty() ? TRUE : FALSE;
}

BOOL CanSaveModelFile()
{
    return CanCloseModel() && AppSession().SaveModelFileOn() ? TRUE : FALSE;
}
