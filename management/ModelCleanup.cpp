/*
 * Deletes the generated files of model folders and works out beforehand how much that would free.
 * Both paths walk the folder's plain files with the same helper and apply the same rule: a file
 * counts when its name falls into a category of the mask and it is not a source of the model's
 * tables, so a change to one path has to be made in the other. The clean-up of several models runs
 * the one-folder clean-up for each name, then drops result tables through the open session. The
 * options model turns a mask into ticks and back, and the summary lines written here are split
 * into dialog rows again at their tabs.
 */
#include "management/ModelCleanup.h"

#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "management/CleanupFiles.h"
#include "management/ManagementStrings.h"
#include "management/ModelFolderUtilities.h"
#include "management/ModelTableList.h"
#include "run/RunFolderGuard.h"
#include "platform/os/FolderLock.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The plain files of a folder: not its sub-folders, not hidden files. Each
// is asked of the folder as it is open (its name, not its whole path), so
// the system does not walk the folder's path again for every file. Visit is
// given the folder's path, the file's name (both UTF-8) and its size.
template <class Visit>
void ForEachPlainFile(const CString& folder, Visit&& visit)
{
    const std::string folderPath = PathToUtf8(folder);
    DIR* dir = opendir(folderPath.c_str());
    if (dir == nullptr)
        return;
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir))
    {
        // The type in the directory entry only saves a system call for folders. Some file systems
        // leave it unknown, so the mode from fstatat below still has to rule folders out. The test
        // for a leading dot also drops "." and "..".
        if (e->d_name[0] == '\0' || e->d_name[0] == '.' || e->d_type == DT_DIR)
            continue;
        struct stat st;
        // Links are not followed: a link is visited with its own size, even one that leads to a
        // folder, and deleting it removes the link and not what it points to.
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        visit(folderPath, std::string(e->d_name), static_cast<uint64_t>(st.st_size));
    }
    closedir(dir);
}

std::string FilePath(const std::string& folderPath, const std::string& name)
{
    return (fs::path(folderPath) / name).string();
}

bool IsAsciiText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

CleanupOutcome CleanupModelDirectory(const CString& folder, DWORD mask)
{
    CleanupOutcome outcome;
    InstallManagementStrings();
    // Database files the run left open could not be deleted.
    AppSession().CloseOutputFiles();
    CModelFileTableList tables;
    if (!tables.Load(folder))
        return outcome;
    outcome.modelFolder = true;
    // A run of the folder uses the very files clean-up deletes: the folder
    // is held for the clean-up, or left alone while a run holds it.
    CFolderLock lock;
    CString held;
    if (!LockModelFolder(folder, lock, "it was not cleaned up", held))
    {
        // A held folder counts as skipped as well, but only the held flag makes CleanupModels
        // leave out the table steps for that name.
        outcome.skipped = outcome.held = true;
        ShowNoticeText(held);
        return outcome;
    }
    if (!tables.IsRead())
    {
        outcome.skipped = true;
        ShowNoticeText("The model folder " + folder + " was not cleaned up: its model file cannot be read (" +
                       tables.GetError() + "), so its input tables are not known.");
        return outcome;
    }
    const CString resultsTitle = CurrentResultsFileTitle();
    ForEachPlainFile(folder,
                     [&](const std::string& folderPath, const std::string& fileName, uint64_t)
                     {
                         const std::string path = FilePath(folderPath, fileName);
                         const CString name = PathFromUtf8(path);
                         // Input files are ruled out whatever their category. The lock's own file
                         // is passed over by name, because the folder is held by that lock while
                         // this walk runs.
                         if (tables.IsModelInputFile(name) || !IsCleanupFile(name, mask, resultsTitle) ||
                             name.CompareNoCase(CFolderLock::FileName()) == 0)
                             return;
                         // A failure is only noted so that the walk goes on; the notice after the
                         // loop then appears once for the folder, not once per file.
                         if (unlink(path.c_str()) == 0)
                             ++outcome.deleted;
                         else
                             outcome.failed.push_back(name);
                     });
    if (!outcome.failed.empty())
        ShowNoticeFormat1(IDS_MGMT_UNABLE_TO_CLEANUP_MODEL, folder);
    return outcome;
}

void GetCleanupSizes(const CString& folder, DWORD mask, uint64_t& total, uint64_t& cleanable)
{
    total = cleanable = 0;
    CModelFileTableList tables;
    if (!tables.Load(folder) || !tables.IsRead())
        return;
    // Asked for once before the walk, as the category test needs it for every file.
    const CString resultsTitle = CurrentResultsFileTitle();
    const std::vector<CString> sources = tables.SourcePaths();
    std::vector<std::string> folded;
    for (const CString& s : sources)
        folded.push_back(FoldedPath(s));
    // The folder's part of each file's folded path, folded once: a file of
    // the listing is a plain name within it (the folded path of "x" in the
    // folder, less the "x").
    std::string inFolder = FoldedPath(JoinPath(folder, "x"));
    // If the folded path is "/m/alpha/x", this leaves "/m/alpha/", ready for a file name to be
    // appended.
    inFolder.pop_back();
    ForEachPlainFile(
        folder,
        [&](const std::string& folderPath, const std::string& utf8Name, uint64_t size)
        {
            total += size;
            // Only the name counts for the categories; a name of ASCII
            // is the same in the program's code page.
            const bool ascii = IsAsciiText(utf8Name);
            // The category test comes first because it is cheap: a file that no category claims is
            // counted in the total and needs no folded path.
            if (!IsCleanupFile(ascii ? CString(utf8Name.c_str()) : PathFromUtf8(utf8Name), mask, resultsTitle))
                return;
            std::string mine;
            if (ascii)
            {
                // This shortcut must give exactly the text FoldedPath would give for the same
                // file. If the two drifted apart, a table source would no longer be found in the
                // list and its size would be counted as cleanable.
                mine = inFolder + utf8Name;
                std::transform(mine.begin() + static_cast<long>(inFolder.size()), mine.end(),
                               mine.begin() + static_cast<long>(inFolder.size()),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            }
            else
                mine = FoldedPath(PathFromUtf8(FilePath(folderPath, utf8Name)));
            // Table sources stay in the total but not in the cleanable size, since clean-up spares
            // them.
            if (std::find(folded.begin(), folded.end(), mine) != folded.end())
                return;
            cleanable += size;
        });
}

CString FormatCleanupSummaryLine(const CString& name, uint64_t total, uint64_t cleanable)
{
    CString line;
    // The shift by 10 rounds down to whole kilobytes: 1536 bytes show as 1K, while 1023 show as
    // "1023 Bytes". The total has no such byte form, so a folder of 900 bytes shows 0K.
    if (cleanable >= 1024)
        line.Format("%s\t%6lldK\t%6lldK", name.GetString(), static_cast<long long>(total >> 10),
                    static_cast<long long>(cleanable >> 10));
    else
        line.Format("%s\t%6lldK\t%6lld Bytes", name.GetString(), static_cast<long long>(total >> 10),
                    static_cast<long long>(cleanable));
    return line;
}

std::vector<CString> ListModelsToCleanUp(const CString& home, DWORD mask)
{
    std::vector<CString> lines;
    for (const CString& name : ListHomeSubdirectories(home))
    {
        uint64_t total = 0, cleanable = 0;
        GetCleanupSizes(DiskPath(JoinPath(home, name)), mask, total, cleanable);
        // Folders without a readable model file come back with both sizes 0 and drop out here,
        // together with models that have nothing to clean.
        if (cleanable != 0)
            lines.push_back(FormatCleanupSummaryLine(name, total, cleanable));
    }
    return lines;
}

void CleanupModels(const CString& home, const std::vector<CString>& names, DWORD mask)
{
    IAppSession& session = AppSession();
    for (const CString& name : names)
    {
        if (CleanupModelDirectory(DiskPath(JoinPath(home, name)), mask).held)
            continue;
        // When the mask takes the database files themselves, dropping single tables is passed
        // over.
        if (mask & CleanupAccessDatabases)
            continue;
        if (!session.Model())
            continue;
        if (mask & CleanupDatabaseTables)
            session.DropOutputTables(nullptr);
        if (mask & CleanupRangingTables)
            session.DropAnalysisTables(nullptr);
        if (mask & CleanupDistillationTables)
            session.DropCrudeModelTables(nullptr);
    }
    // Depends on the mask alone and happens once after the loop, even if every folder was held.
    if (mask & CleanupWorkFiles)
        session.SetGenerationDone(false);
    Services::Get().frame().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    Services::Get().status().SetStatusText(LoadResourceString(AFX_IDS_IDLEMESSAGE));
}

const std::vector<CleanupOptionsModel::Check>& CleanupOptionsModel::Checks()
{
    // The position of a row is also its index in `checked`, so code that addresses a tick by
    // number depends on this order.
    static const std::vector<Check> checks = {
        {1019, CleanupWorkFiles,
         "&Work Files (*.fil;*.dat;*.csv;*.rpt;*.fst;*.shd,*.svf;lpcommon.*;tables.*;errmsg.*)"},
        {1015, CleanupReportFiles, "R&eport Files (*.txt;*.lst;*.htm;mpsprob.*,mpsbcd.*, QUOR-SX Reports)"},
        {1017, CleanupExclamationFiles, "! &Output Files (!*.*)"},
        {1020, CleanupFlowsheetFiles, "&Flowsheet Files (*.flo)"},
        {1021, CleanupFlowsheetLayouts, "Flowsheet &Configuration Files (*.flx)"},
        {1024, CleanupBasisFiles, "&Basis Files (basis.*)"},
        {1018, CleanupSpreadsheetReports,
         "&Spreadsheet Report Files (prim*;solut*;sdmap*;utmap*;prmap*;blmap*;sdsum*;sprice*;prows*)"},
        {61447, CleanupTraceFiles, "&Case Comparison Exception Trace Files (*.cctrace)"},
        {1016, CleanupDatabaseTables, "&Database Tables in MDB Database"},
        {1023, CleanupRangingTables, "&Solution Ranging Tables in MDB Database"},
        {1025, CleanupDistillationTables, "&Shortcut Distillation Tables in MDB Database"},
        {1022, CleanupAccessDatabases, "Microsoft &Access MDB Database Files"},
    };
    return checks;
}

CleanupOptionsModel::CleanupOptionsModel(DWORD mask)
{
    // Bits of the mask without a row leave no trace here, so Mask() cannot give them back.
    for (const Check& c : Checks())
        checked.push_back((mask & c.bit) != 0);
}

void CleanupOptionsModel::Reset()
{
    const DWORD on = CleanupWorkFiles | CleanupReportFiles | CleanupDatabaseTables | CleanupSpreadsheetReports |
                     CleanupExclamationFiles | CleanupFlowsheetFiles | CleanupRangingTables | CleanupDistillationTables;
    const DWORD off = CleanupFlowsheetLayouts | CleanupBasisFiles | CleanupAccessDatabases;
    for (size_t i = 0; i < Checks().size(); ++i)
    {
        // A category in neither set keeps the tick it had. That is the case for the trace files,
        // which Reset neither sets nor clears.
        if (Checks()[i].bit & on)
            checked[i] = true;
        else if (Checks()[i].bit & off)
            checked[i] = false;
    }
}

DWORD CleanupOptionsModel::Mask() const
{
    DWORD mask = 0;
    for (size_t i = 0; i < Checks().size(); ++i)
        if (checked[i])
            mask |= Checks()[i].bit;
    return mask;
}

std::vector<CleanupListRow> CleanupListRows(const std::vector<CString>& lines)
{
    std::vector<CleanupListRow> rows;
    for (const CString& line : lines)
    {
        const int first = line.Find('\t');
        const int last = line.ReverseFind('\t');
        // A line without a tab gives no row, so row numbers match line numbers only when every
        // line has one.
        if (first < 0)
            continue;
        // The name ends at the first tab and the last field starts after the last one. "Alpha\t
        // 12K\t   300 Bytes" gives "Alpha", "    12K" and "   300 Bytes"; the padding of the
        // numbers is kept.
        rows.push_back(CleanupListRow{line.Left(first), line.Mid(first + 1, last - first - 1), line.Mid(last + 1)});
    }
    return rows;
}
