/*
 * Offers the models found in an archive, takes the planner's choices and extracts the files to
 * their new places. Init has to run first: it opens the archive, probes each folder for a model
 * that reads, and fills the lists of homes and models whose selected items OnOK turns into names.
 * UnzipModelArchive opens the archive anew and settles every target path and every question before
 * anything is extracted, so a refusal leaves the disk as it was. Inside this code archive paths
 * use "\" and folder items end in it, which the comparisons and joins rely on; only target paths
 * go back to "/".
 */
#include "management/ModelRestore.h"

#include "appcore/RunLog.h"
#include "formats/ModelType.h"
#include "management/ManagementStrings.h"
#include "management/ModelFolderUtilities.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Codepage.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace
{

const char kModelFileName[] = "QuorModel.qorx";

bool LessNoCase(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) < 0;
}

bool ContainsNoCase(const std::vector<CString>& list, const CString& text)
{
    return std::any_of(list.begin(), list.end(), [&](const CString& s) { return s.CompareNoCase(text) == 0; });
}

// The directory part of a "\" name, with its last "\"; empty without one.
CString DirectoryPart(const CString& name)
{
    const int slash = name.ReverseFind('\\');
    return slash < 0 ? CString() : name.Left(slash + 1);
}

// Gives entry names the one form in which they are listed and compared, so a stored name must pass
// through here before it is matched.
CString EntryText(const std::string& utf8)
{
    CString name = PathFromUtf8(utf8);
    ForwardSlashesToBackslashes(name);
    return name;
}

void ShowUnzipFailed(const ZipStatus& status)
{
    InstallManagementStrings();
    WriteRunMessage(CString("UnZip Failed: ") + status.Text().c_str(), RUNMSG_ERROR);
    ShowWarning(LoadResourceString(IDS_MGMT_UNZIP_FAILED) + "\n\n" + status.Text().c_str());
}

} // namespace

BOOL CUnarchiveDialogModel::Init(const CString& zipFile, const CString& homeDirectory)
{
    m_strZipFile = zipFile;
    m_strDestinationHome = homeDirectory;
    m_entries.clear();
    m_modelFolders.clear();
    m_homeItems.clear();
    m_modelItems.clear();
    const ZipStatus opened = m_reader.Open(PathToUtf8(zipFile));
    if (!opened.Ok())
    {
        ShowUnzipFailed(opened);
        return FALSE;
    }
    std::vector<CString> folders; // combo box 275 before the probe
    // The suffix starts with "\", so a model file lying at the very top of the archive names no
    // model folder.
    const CString suffix = CString("\\") + kModelFileName;
    for (const ZipEntryInfo& e : m_reader.Entries())
    {
        const CString name = EntryText(e.name);
        m_entries.push_back(name);
        if (name.GetLength() >= suffix.GetLength() && name.Right(suffix.GetLength()).CompareNoCase(suffix) == 0)
        {
            // Model folders are kept without the closing "\", unlike the items of `folders` and
            // the home items. The match of homes to models further down depends on that
            // difference.
            const CString folder = name.Left(name.GetLength() - suffix.GetLength());
            if (std::find(m_modelFolders.begin(), m_modelFolders.end(), folder) == m_modelFolders.end())
                m_modelFolders.push_back(folder);
        }
        const CString d = DirectoryPart(name);
        if (!d.IsEmpty() && !ContainsNoCase(folders, d))
            folders.push_back(d);
        // Goes one level up: for `Data\Home\Alpha\x.dat` the folder is `Data\Home\Alpha\` and its
        // parent `Data\Home\`. The last "\" has to be cut first, or the same folder would come
        // back.
        const CString p = d.IsEmpty() ? CString() : DirectoryPart(d.Left(d.GetLength() - 1));
        if (!p.IsEmpty() && !ContainsNoCase(m_homeItems, p))
            m_homeItems.push_back(p);
    }
    std::sort(m_entries.begin(), m_entries.end(), LessNoCase);

    // Only the folders holding a model that reads are offered; of an archive
    // with a global model, only the global models.
    std::vector<std::pair<CString, int>> kept;
    bool global = false;
    for (const CString& f : folders)
    {
        // The result is below 0 for a folder without a model file as well as for one that cannot
        // be read, so ordinary sub-folders fall out here.
        const int type = ProbeArchivedModel(f);
        if (type < 0)
            continue;
        kept.emplace_back(f, type);
        global = global || IsGlobalModelType(type);
    }
    for (const auto& [folder, type] : kept)
    {
        // Needs a second pass, because a global model may come after local ones in the archive.
        if (global && !IsGlobalModelType(type))
            continue;
        const CString trimmed = folder.Left(folder.GetLength() - 1);
        const int slash = trimmed.ReverseFind('\\');
        // `Data\Home\Alpha\` is trimmed to `Data\Home\Alpha`, and the part after the last "\" is
        // `Alpha`.
        m_modelItems.push_back(trimmed.Mid(slash + 1));
    }
    std::sort(m_modelItems.begin(), m_modelItems.end(), LessNoCase);

    // The home items are the folders above model folders.
    std::vector<CString> homes;
    for (const CString& h : m_homeItems)
        if (std::any_of(m_modelFolders.begin(), m_modelFolders.end(),
                        [&](const CString& m) { return DirectoryPart(m) == h; }))
            homes.push_back(h);
    m_homeItems = homes;
    std::sort(m_homeItems.begin(), m_homeItems.end(), LessNoCase);
    m_homeSelected = -1;
    for (const CString& name : m_modelItems)
    {
        int found = -1;
        for (int i = static_cast<int>(m_homeItems.size()) - 1; i >= 0 && found < 0; --i)
            if (std::find(m_modelFolders.begin(), m_modelFolders.end(), m_homeItems[i] + name) != m_modelFolders.end())
                found = i;
        // Each model overwrites the result of the one before, so the last model in sorted order
        // decides which home is preselected. -1 means that no home item holds it.
        m_homeSelected = found;
    }
    // With fewer than two homes there is nothing to choose.
    m_homeEnabled = m_homeItems.size() >= 2;
    m_modelEnabled = !m_modelItems.empty();
    if (m_modelEnabled)
        SelectModel(0);
    return TRUE;
}

int CUnarchiveDialogModel::ProbeArchivedModel(const CString& folder)
{
    const CString wanted = folder + kModelFileName;
    long index = -1;
    for (size_t i = 0; i < m_reader.Entries().size() && index < 0; ++i)
        if (EntryText(m_reader.Entries()[i].name) == wanted)
            index = static_cast<long>(i);
    if (index < 0)
        return -1;
    std::string data;
    // The first try is made without a password, so nobody is asked for one when the model file is
    // not encrypted.
    ZipStatus status = m_reader.ReadEntry(index, std::string(), kMaxArchivedModelFileSize, data);
    // The loop ends when the entry opens, fails for another reason, or the planner gives up. A
    // password that worked stays in m_strPassword and is tried first for the next folder.
    while (status.code == ZIP_RESULT_PASSWORD)
    {
        if (m_strPassword.IsEmpty())
        {
            CString typed;
            // No callback, a cancelled question and an empty answer all mean that this folder is
            // not offered.
            if (!askPassword || !askPassword(typed) || typed.IsEmpty())
                return -1;
            m_strPassword = typed;
        }
        // The password is held in code page 1252 and handed over as UTF-8. UnzipModelArchive
        // converts it the same way, and the two must agree or a password accepted here would fail
        // there.
        status = m_reader.ReadEntry(index, Cp1252ToUtf8(m_strPassword.str()), kMaxArchivedModelFileSize, data);
        // A password that does not open the entry is asked for again.
        if (status.code == ZIP_RESULT_PASSWORD)
            m_strPassword.Empty();
    }
    if (!status.Ok())
    {
        WriteRunMessage(CString("The archived model ") + folder + " is not offered: " + status.Text().c_str(),
                        RUNMSG_WARNING);
        return -1;
    }
    m_passwordShown = false;
    std::string text = data;
    // Text that begins with "<" is taken as plain; anything else, empty data included, must first
    // pass UnprotectText.
    if (text.empty() || text[0] != '<')
    {
        CString plain, why;
        if (!UnprotectText(CString(data), plain, why))
            return -1;
        text = plain.str();
    }
    CQuorModelFile model;
    if (!model.ReadVersionAndSettings(text))
        return -1;
    return static_cast<int>(model.GetModelType());
}

void CUnarchiveDialogModel::SelectModel(int index)
{
    if (index < 0 || index >= static_cast<int>(m_modelItems.size()))
        return;
    m_modelSelected = index;
    // The new name follows the selection, so a name typed before is overwritten when another model
    // is picked.
    m_strRenameTo = m_modelItems[static_cast<size_t>(index)];
}

CUnarchiveDialogModel::OkResult CUnarchiveDialogModel::OnOK(const std::function<bool(CString& name)>& askNewFolderName)
{
    InstallManagementStrings();
    m_strArchiveHome = m_homeSelected >= 0 ? m_homeItems[static_cast<size_t>(m_homeSelected)] : CString();
    if (!IsDirectoryPath(m_strDestinationHome))
    {
        ShowWarningFormat1(IDS_MGMT_HOME_DIRECTORY_MISSING, m_strDestinationHome);
        return OkResult::StayOpen;
    }
    m_strModelName = m_modelSelected >= 0 ? m_modelItems[static_cast<size_t>(m_modelSelected)] : CString();
    m_strRenameTo.TrimRight();
    CString why;
    // An empty name is let through on purpose here: it leads to the question for a new folder
    // further down.
    if (!m_strRenameTo.IsEmpty() && !IsValidFolderName(m_strRenameTo, &why))
    {
        ShowWarning(why);
        return OkResult::StayOpen;
    }
    m_strOpenFolder.Empty();
    if (m_modelEnabled && !m_strRenameTo.IsEmpty())
        m_strOpenFolder = JoinPath(m_strDestinationHome, m_strRenameTo);
    if (m_strRenameTo.IsEmpty())
    {
        // The suggestion is the archive's file name without its last extension: "Alpha.v2.zip"
        // suggests "Alpha.v2".
        CString name = fs::path(PathToUtf8(m_strZipFile)).stem().string().c_str();
        if (!askNewFolderName || !askNewFolderName(name))
            return OkResult::StayOpen;
        if (!IsValidFolderName(name, &why))
        {
            ShowWarning(why);
            return OkResult::StayOpen;
        }
        const CString folder = JoinPath(m_strDestinationHome, name);
        std::error_code ec;
        // create_directory also returns false when the folder exists already, so the restore into
        // a new folder never mixes with an older one.
        if (!fs::create_directory(PathToUtf8(folder), ec))
        {
            ShowNoticeFormat1(IDS_MGMT_CANT_CREATE_DIRECTORY, folder);
            return OkResult::StayOpen;
        }
        // Changed only after the folder was created, so a dialog that stays open still shows the
        // home it had.
        m_strDestinationHome = folder;
        m_strOpenFolder = folder;
    }
    return OkResult::Accepted;
}

CString RestoredPathOfEntry(const CString& entry, const CString& destinationHome, const CString& archiveHome,
                            const CString& oldName, const CString& newName, bool& outside)
{
    CString name = entry;
    ForwardSlashesToBackslashes(name);
    // An empty archive home matches every entry, so nothing is outside then. The archive home must
    // come with "\" separators and a closing "\", as the home items of Init do.
    outside = !(name.GetLength() >= archiveHome.GetLength() &&
                name.Left(archiveHome.GetLength()).CompareNoCase(archiveHome) == 0);
    if (outside)
    {
        // Back to the stored path, from the root.
        name.Replace('\\', '/');
        return "/" + name;
    }
    CString rest = name.Mid(archiveHome.GetLength());
    if (!newName.IsEmpty())
    {
        const int slash = rest.Find('\\');
        const CString first = slash < 0 ? rest : rest.Left(slash);
        // Only the first folder below the archive home is renamed. With home `Data\Home\`, Alpha
        // renamed to Beta and the destination "/u/m", `Data/Home/Alpha/x.dat` becomes
        // "/u/m/Beta/x.dat". A plain file named Alpha directly in the home has no "\" after it and
        // keeps its name.
        if (slash >= 0 && first.CompareNoCase(oldName) == 0)
            rest = newName + rest.Mid(slash);
    }
    rest.Replace('\\', '/');
    CString home = destinationHome;
    home.Replace('\\', '/');
    while (home.GetLength() > 1 && home.Right(1) == "/")
        home = home.Left(home.GetLength() - 1);
    return home + "/" + rest;
}

ZipStatus UnzipModelArchive(const CString& zipFile, const CString& destinationHome, const CString& archiveHome,
                            const CString& password, const CString& oldName, const CString& newName,
                            const RestoreChoices& choices)
{
    CZipReader reader;
    ZipStatus status = reader.Open(PathToUtf8(zipFile));
    if (!status.Ok())
        return status;
    std::map<std::string, std::string> targets;
    std::vector<CString> outsidePaths;
    std::vector<std::string> outsideEntries;
    CString home = archiveHome;
    home.Replace('/', '\\');
    for (const ZipEntryInfo& e : reader.Entries())
    {
        bool outside = false;
        const CString target =
            RestoredPathOfEntry(PathFromUtf8(e.name), destinationHome, archiveHome, oldName, newName, outside);
        CString entry = PathFromUtf8(e.name);
        ForwardSlashesToBackslashes(entry);
        // A folder entry of the path down to the archive home: nothing to restore.
        if (e.directory && outside && home.Left(entry.GetLength()).CompareNoCase(entry) == 0)
            continue;
        targets[e.name] = PathToUtf8(target);
        if (outside && !e.directory)
        {
            outsidePaths.push_back(target + (PathExists(target) ? " (replaces the file there)" : ""));
            outsideEntries.push_back(e.name);
        }
    }
    // Without a callback to ask, the answer counts as no.
    const bool outsideConfirmed =
        !outsidePaths.empty() && choices.confirmOutside && choices.confirmOutside(outsidePaths);
    if (!outsidePaths.empty() && !outsideConfirmed)
    {
        for (const std::string& e : outsideEntries)
            targets[e].clear();
        WriteRunMessage(CString("Entries stored outside the archive's home directory were not restored (") +
                            std::to_string(outsideEntries.size()).c_str() + ")",
                        RUNMSG_WARNING);
    }
    const CString modelFolder = JoinPath(destinationHome, newName.IsEmpty() ? oldName : newName);
    std::error_code ec;
    bool replaceInside = false;
    // An existing but empty folder needs no question, and without an old name there is no model
    // folder to ask about.
    if (!oldName.IsEmpty() && IsDirectoryPath(modelFolder) && !fs::is_empty(PathToUtf8(modelFolder), ec))
    {
        if (!choices.confirmExistingFolder || !choices.confirmExistingFolder(modelFolder))
            return ZipStatus{ZIP_RESULT_EXISTS, PathToUtf8(modelFolder), "the model folder exists already"};
        replaceInside = true;
    }
    const std::string homePath = fs::path(PathToUtf8(destinationHome)).lexically_normal().string();
    const std::string modelPath = fs::path(PathToUtf8(modelFolder)).lexically_normal().string();
    const auto within = [](const std::string& path, const std::string& folder)
    { return fs::path(path).lexically_normal().string().rfind(folder + "/", 0) == 0; };

    // Existing files of the home outside the chosen model's folder: the
    // question about the model's folder does not cover them.
    std::vector<CString> others;
    for (const auto& [name, target] : targets)
        if (!target.empty() && within(target, homePath) && !(!oldName.IsEmpty() && within(target, modelPath)) &&
            fs::is_regular_file(fs::symlink_status(target, ec)))
            others.push_back(PathFromUtf8(target));
    const bool othersConfirmed =
        !others.empty() && choices.confirmReplaceOthers && choices.confirmReplaceOthers(others);
    // One refusal covers the whole restore, not just these files; the status names the first of
    // them.
    if (!others.empty() && !othersConfirmed)
        return ZipStatus{ZIP_RESULT_EXISTS, PathToUtf8(others.front()),
                         "the restore would replace a file outside the model's folder"};

    ZipExtractRequest request;
    request.password = Cp1252ToUtf8(password.str());
    request.roots = {homePath};
    // The root of the file system is added only after the planner agreed to the outside paths;
    // otherwise the home stays the only root.
    if (outsideConfirmed)
        request.roots.push_back("/");
    // The callbacks refer to local variables of this function, so the request must not be kept
    // beyond this call.
    request.targetOf = [&](const std::string& name) { return targets[name]; };
    request.mayReplace = [&](const std::string& path)
    {
        if (!within(path, homePath))
            return outsideConfirmed;
        // Three places have three separate answers: outside the home, inside the chosen model's
        // folder, and elsewhere in the home. Each is false unless its question was asked and
        // agreed to, so a file that turned up after the checks above is refused when there was
        // nothing to ask about before.
        return !oldName.IsEmpty() && within(path, modelPath) ? replaceInside : othersConfirmed;
    };
    request.progress = choices.progress;
    return ExtractZipArchive(reader, request);
}
