// Archiving model folders: which files go into a model's archive (the
// archive dialog's model, 164), Archive All's dialog (275), and the writing
// of the archive with its check before archived files are deleted.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <vector>

class CQuorModelFile;
class IZipProgress;
struct ZipStatus;

// The files of one model an archive takes besides its folder: the sources of
// its input tables and its simulation servers' workbooks, full paths.
struct ArchiveModelSources
{
    CString folder;
    std::vector<CString> tableSources;
    std::vector<CString> serverFiles;
};
ArchiveModelSources SourcesOfModel(const CQuorModelFile& model);

// The archive dialog (164) without its window.
class CArchiveDialogModel
{
public:
    // The open model: its folder, sources and local models (a global model's
    // own check box 1199 is enabled and checked), and its entire directories
    // (setting AdditionalArchiveDirectories).
    void InitFromOpenModel();
    // Any model, for tests and Archive All.
    void Init(const ArchiveModelSources& model, const std::vector<ArchiveModelSources>& localModels, bool global);

    // Check boxes 1198 and 1199 change the list.
    void SetIncludeCleanupFiles(bool include);
    void SetIncludeLocalModels(bool include);
    // "+": FALSE (the beep) when a listed directory begins with the path.
    BOOL AddDirectory(const CString& absoluteFolder);
    // "-": FALSE (the beep) without such an entry.
    BOOL RemoveDirectory(int index);
    // The entire directories, absolute (list box 1410), and relative to the
    // model folder as the setting AdditionalArchiveDirectories keeps them.
    const std::vector<CString>& Directories() const { return m_directories; }
    void SetRelativeDirectories(const std::vector<CString>& relative);
    std::vector<CString> RelativeDirectories() const;

    // Rebuilds list box 1137: the model folder's files with an extension
    // (not ".zip"), those of the local models when checked, every source of
    // the models, the files of each entire directory two sub-folder levels
    // deep; clean-up files only when included, table sources always.
    void RefreshFileList();
    // List box 1137, sorted.
    const std::vector<CString>& Files() const { return m_files; }
    // The item list of the writer: each path quoted, one blank between.
    CString GetQuotedFileList() const;

    bool m_bIncludeCleanupFiles = true;
    bool m_bIncludeLocalModels = false;
    bool m_bLocalModelsEnabled = false;
    bool m_bCloseAndDelete = false;
    CString m_strOutputFile;
    CString m_strPassword; // at most 64 characters; never logged
    DWORD m_cleanupMask = 55;

private:
    bool IsTableSourceFile(const CString& path) const;

    ArchiveModelSources m_model;
    std::vector<ArchiveModelSources> m_localModels;
    std::vector<CString> m_directories;
    std::vector<CString> m_files;
};

// Writes the archive of the files (each entry named by its full path
// without the root), deflated, AES-256 when a password is given. The files
// are handed over once each, whatever the list repeats.
ZipStatus WriteModelArchive(const CString& archivePath, const std::vector<CString>& files, const CString& password,
                            IZipProgress* progress = nullptr);
// Opens the written archive again and reads every entry through its
// checksum: archived files are deleted only after this succeeded.
ZipStatus VerifyModelArchive(const CString& archivePath, const CString& password);

// Archive All's dialog (275): the options and the number of models.
struct ArchiveAllChoice
{
    bool overwrite = false;
    bool includeCleanupFiles = true;
    CString archiveFolder;
    int modelCount = 0;
};
