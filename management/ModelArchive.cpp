/*
 * Works out which files belong in a model's archive, then writes and checks the zip.
 * SourcesOfModel reduces a loaded model to its folder and the outside files it reads; the dialog
 * model keeps these and turns them, with the user's options, into one sorted file list.
 * RefreshFileList builds that list. The option setters and successful directory changes call it,
 * but both Init functions and SetRelativeDirectories don't, so a caller must refresh after them.
 * WriteModelArchive and VerifyModelArchive hold no state and work on the paths given.
 */
#include "management/ModelArchive.h"

#include "appcore/AppSession.h"
#include "management/CleanupFiles.h"
#include "management/ModelTableList.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "platform/zip/ZipArchive.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{

// The files directly in the folder whose names have an extension; with
// `subfolders`, its sub-folders too, in the order met.
void ScanFolder(const CString& folder, std::vector<CString>& files, std::vector<CString>* subfolders = nullptr)
{
    // With the error code, a folder that can't be opened gives an empty listing instead of an
    // exception. Directory iteration has no fixed order, so the paths are sorted to make the
    // result repeatable.
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(PathToUtf8(folder), ec))
        found.push_back(e.path());
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found)
    {
        const std::string name = p.filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        if (fs::is_directory(p, ec))
        {
            if (subfolders)
                subfolders->push_back(PathFromUtf8(p.string()));
            continue;
        }
        // A file needs a dot in its name: "model.dat" is taken, "README" is not. Names that begin
        // with a dot were dropped above, folders included.
        if (name.find('.') == std::string::npos || !fs::is_regular_file(p, ec))
            continue;
        files.push_back(PathFromUtf8(p.string()));
    }
}

bool IsZip(const CString& path)
{
    CString lower = path;
    lower.MakeLower();
    return lower.GetLength() >= 4 && lower.Right(4) == ".zip";
}

} // namespace

ArchiveModelSources SourcesOfModel(const CQuorModelFile& model)
{
    ArchiveModelSources s;
    s.folder = model.GetModelDirectory();
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        const CQuorModelFileTable* table = model.m_tables.GetAt(t);
        for (int i = 0; i < table->GetSourceCount(); ++i)
            s.tableSources.push_back(DiskPath(table->GetSourceFullPath(s.folder, i)));
    }
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
    {
        CString file = model.m_servers.GetAt(i)->m_strSpreadSheetFile;
        const int bracket = file.Find('[');
        // A sheet may follow the file name in brackets: "Book.xls[Sheet1]" is cut to "Book.xls".
        // Text that begins with the bracket becomes empty and is skipped below.
        if (bracket >= 0)
            file = file.Left(bracket);
        if (!file.IsEmpty())
            s.serverFiles.push_back(DiskPath(MakeAbsolutePath(s.folder, file)));
    }
    return s;
}

void CArchiveDialogModel::InitFromOpenModel()
{
    std::vector<ArchiveModelSources> locals;
    bool global = false;
    const ISessionModels& models = AppSession();
    if (CQuorModelFile* model = models.Model())
    {
        global = model->IsGlobal();
        const CLocalModelLists* localModels = models.LocalModels();
        if (global && localModels)
            for (int i = 0; i < localModels->m_localModelFiles.GetSize(); ++i)
                locals.push_back(SourcesOfModel(*localModels->m_localModelFiles.GetAt(i)));
        // Init must come before SetRelativeDirectories, which resolves the stored directories
        // against the model folder set here.
        Init(SourcesOfModel(*model), locals, global);
        CStringList relative;
        model->m_settings.SplitQuotedTextSetting(relative);
        std::vector<CString> directories;
        for (POSITION pos = relative.GetHeadPosition(); pos;)
            directories.push_back(relative.GetNext(pos));
        SetRelativeDirectories(directories);
    }
    // The cleanup options are read even when no model is open, in which case the sources and
    // directories stay as they were.
    m_cleanupMask = GetProgramOptions().CleanupOption;
    m_bIncludeCleanupFiles = GetProgramOptions().IncludeCleanupFiles != 0;
}

// The global flag both enables the local models option and switches it on. Directories and the
// file list are left untouched.
void CArchiveDialogModel::Init(const ArchiveModelSources& model, const std::vector<ArchiveModelSources>& localModels,
                               bool global)
{
    m_model = model;
    m_localModels = localModels;
    m_bLocalModelsEnabled = global;
    m_bIncludeLocalModels = global;
}

void CArchiveDialogModel::SetIncludeCleanupFiles(bool include)
{
    m_bIncludeCleanupFiles = include;
    RefreshFileList();
}

void CArchiveDialogModel::SetIncludeLocalModels(bool include)
{
    // Asking for local models has no effect while the option is disabled, so the flag can't be
    // true for a model that isn't global.
    m_bIncludeLocalModels = include && m_bLocalModelsEnabled;
    RefreshFileList();
}

BOOL CArchiveDialogModel::AddDirectory(const CString& folder)
{
    for (const CString& d : m_directories)
        if (d.GetLength() >= folder.GetLength() && d.Left(folder.GetLength()).CompareNoCase(folder) == 0)
            return FALSE;
    m_directories.push_back(folder);
    // Sorting moves entries, so an index for RemoveDirectory must be taken from the list as it
    // stands after the last addition.
    std::sort(m_directories.begin(), m_directories.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    RefreshFileList();
    return TRUE;
}

BOOL CArchiveDialogModel::RemoveDirectory(int index)
{
    if (index < 0 || index >= static_cast<int>(m_directories.size()))
        return FALSE;
    m_directories.erase(m_directories.begin() + index);
    RefreshFileList();
    return TRUE;
}

void CArchiveDialogModel::SetRelativeDirectories(const std::vector<CString>& relative)
{
    m_directories.clear();
    for (const CString& r : relative)
        if (!r.IsEmpty())
            m_directories.push_back(DiskPath(MakeAbsolutePath(m_model.folder, r)));
    std::sort(m_directories.begin(), m_directories.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

std::vector<CString> CArchiveDialogModel::RelativeDirectories() const
{
    std::vector<CString> relative;
    // The reverse of SetRelativeDirectories: absolute paths become relative to the model folder
    // again, in the sorted order.
    for (const CString& d : m_directories)
        relative.push_back(ReduceToRootRelativePath(m_model.folder, MakeRelativePath(m_model.folder, d)));
    return relative;
}

bool CArchiveDialogModel::IsTableSourceFile(const CString& path) const
{
    // Folding both sides makes the match independent of case. Local models count only while they
    // are included, so switching them off can let the cleanup filter drop a file that only they
    // use.
    const std::string folded = FoldedPath(path);
    auto listed = [&](const ArchiveModelSources& m)
    {
        return std::any_of(m.tableSources.begin(), m.tableSources.end(),
                           [&](const CString& s) { return FoldedPath(s) == folded; });
    };
    if (listed(m_model))
        return true;
    if (m_bIncludeLocalModels)
        for (const ArchiveModelSources& m : m_localModels)
            if (listed(m))
                return true;
    return false;
}

void CArchiveDialogModel::RefreshFileList()
{
    // The candidates, each once (paths compared without regard to case).
    std::vector<CString> candidates;
    std::set<std::string> seen;
    auto add = [&](const CString& path)
    {
        if (seen.insert(FoldedPath(path)).second)
            candidates.push_back(path);
    };
    std::vector<const ArchiveModelSources*> models = {&m_model};
    if (m_bIncludeLocalModels)
        for (const ArchiveModelSources& m : m_localModels)
            models.push_back(&m);
    for (const ArchiveModelSources* m : models)
    {
        std::vector<CString> files;
        ScanFolder(m->folder, files);
        for (const CString& f : files)
            add(f);
    }
    // Sources come after the folder scans to bring in files kept elsewhere; one that lies in a
    // scanned folder was already seen and is not added twice.
    for (const ArchiveModelSources* m : models)
    {
        for (const CString& s : m->tableSources)
            add(DiskPath(s));
        for (const CString& s : m->serverFiles)
            add(DiskPath(s));
    }

    const CString resultsTitle = CurrentResultsFileTitle();
    m_files.clear();
    for (const CString& c : candidates)
    {
        if (IsZip(c))
            continue;
        // With cleanup files excluded, a file that matches the mask still stays if a table reads
        // its data from it. Zip files were dropped before this test, even those a table names.
        if (!m_bIncludeCleanupFiles && IsCleanupFile(c, m_cleanupMask, resultsTitle) && !IsTableSourceFile(c))
            continue;
        m_files.push_back(c);
    }
    // Each entire directory with its sub-folders and theirs.
    for (const CString& d : m_directories)
    {
        // Three levels are read: for D, files in D, D\a and D\a\b are taken, but not those in
        // D\a\b\c. These files bypass the cleanup filter and the duplicate check, so a path can
        // appear twice in the list; WriteModelArchive drops the repeat.
        std::vector<CString> files, level1, level2;
        ScanFolder(d, files, &level1);
        for (const CString& f1 : level1)
            ScanFolder(f1, files, &level2);
        for (const CString& f2 : level2)
            ScanFolder(f2, files);
        for (const CString& f : files)
            if (!IsZip(f))
                m_files.push_back(f);
    }
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

CString CArchiveDialogModel::GetQuotedFileList() const
{
    CString list;
    for (const CString& f : m_files)
    {
        if (!list.IsEmpty())
            list += " ";
        // Quotes keep paths with spaces apart, as in "C:\M\a b.txt" "C:\M\c.txt". An empty list
        // gives an empty string.
        list += "\"" + f + "\"";
    }
    return list;
}

ZipStatus WriteModelArchive(const CString& archivePath, const std::vector<CString>& files, const CString& password,
                            IZipProgress* progress)
{
    std::vector<ZipWriteItem> items;
    std::set<std::string> names;
    for (const CString& f : files)
    {
        std::error_code ec;
        // Normalizing is done on the text alone, so C:\M\..\T\a.txt and C:\T\a.txt become one path
        // and one entry name. The first file with a given entry name is written and later ones are
        // skipped, which keeps names in the zip unique.
        const std::string path = fs::absolute(PathToUtf8(f), ec).lexically_normal().string();
        const std::string entry = ZipEntryNameOfPath(path);
        if (names.insert(entry).second)
            items.push_back(ZipWriteItem{path, entry});
    }
    // The password goes in as UTF-8. VerifyModelArchive converts it the same way, and the two must
    // stay alike or a password with accented letters would no longer match.
    return WriteZipArchive(PathToUtf8(archivePath), items, Cp1252ToUtf8(password.str()), progress);
}

ZipStatus VerifyModelArchive(const CString& archivePath, const CString& password)
{
    CZipReader reader;
    // A failure to open is returned as it is, so the entries are checked only in an archive that
    // could be read.
    ZipStatus status = reader.Open(PathToUtf8(archivePath));
    if (!status.Ok())
        return status;
    return reader.Verify(Cp1252ToUtf8(password.str()));
}
