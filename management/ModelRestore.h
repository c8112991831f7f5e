// Restoring a model archive: the restore dialog (163) without its window,
// with the probe of each archived model and the password prompt (130), and
// the extraction that moves the archived models to another home directory
// and renames the model's folder on the way.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/zip/ZipArchive.h"

#include <functional>
#include <vector>

// The largest model file the probe reads into memory.
constexpr uint64_t kMaxArchivedModelFileSize = 256ull << 20;

class CUnarchiveDialogModel
{
public:
    // Dialog 130: FALSE for Cancel, else the typed password.
    std::function<bool(CString& password)> askPassword;

    // Lists the archive and offers its models. FALSE after warning 57 naming
    // what failed (the dialog then ends with Cancel).
    BOOL Init(const CString& zipFile, const CString& homeDirectory);
    // The model type of the model file in the archive folder (ending with
    // "\"), or -1 when there is none that reads; asks for the password while
    // the archive says it is missing or wrong, Cancel gives -1.
    int ProbeArchivedModel(const CString& folder);
    // Combo box 275's selection copies its name into edit 1202.
    void SelectModel(int index);

    enum class OkResult
    {
        Accepted,
        StayOpen
    };
    // OK: takes the choices; a destination that is not a folder (203), a
    // refused or cancelled new folder (613, dialog 206) keep the dialog open.
    // `askNewFolderName` is dialog 206 with a proposed name.
    OkResult OnOK(const std::function<bool(CString& name)>& askNewFolderName);

    CString m_strZipFile;
    CString m_strArchiveHome;     // combo box 1199's selection, "\" separators
    CString m_strDestinationHome; // edit 1200
    CString m_strModelName;       // combo box 275
    CString m_strRenameTo;        // edit 1202
    CString m_strOpenFolder;
    CString m_strPassword; // edit 274; never logged

    std::vector<CString> m_entries;      // list box 1126, "\" separators, sorted
    std::vector<CString> m_modelFolders; // folders holding a model file, as met
    std::vector<CString> m_homeItems;    // combo box 1199, sorted
    int m_homeSelected = -1;
    bool m_homeEnabled = true;
    std::vector<CString> m_modelItems; // combo box 275, sorted
    int m_modelSelected = -1;
    bool m_modelEnabled = true;
    bool m_passwordShown = true;

private:
    CZipReader m_reader;
};

// What the restore may do beyond the destination home.
struct RestoreChoices
{
    // Entries stored outside the archive home go back to their stored paths
    // only when this answers yes to the list (never without it).
    std::function<bool(const std::vector<CString>& paths)> confirmOutside;
    // Asked once when the model folder exists already; no: nothing is
    // written. Without it an existing folder is refused.
    std::function<bool(const CString& folder)> confirmExistingFolder;
    // Files outside the chosen model's folder (another model's, a shared
    // folder's) that the restore would replace: listed, and replaced only
    // when this answers yes; without it, or no, nothing is written.
    std::function<bool(const std::vector<CString>& paths)> confirmReplaceOthers;
    IZipProgress* progress = nullptr;
};

// The output path of one stored entry: below the archive home it goes to the
// destination home, its first folder renamed from the old to the new name;
// otherwise back to its stored path. `outside` tells which.
CString RestoredPathOfEntry(const CString& entry, const CString& destinationHome, const CString& archiveHome,
                            const CString& oldName, const CString& newName, bool& outside);

// Extracts the archive as the dialog chose. Only the chosen model's folder is
// replaced after its question; any other file that exists is listed and
// asked about. Folder entries above the archive home (a `zip -r` of a folder
// above the models) are skipped. Nothing is left behind when it fails; the
// status names the entry or file.
ZipStatus UnzipModelArchive(const CString& zipFile, const CString& destinationHome, const CString& archiveHome,
                            const CString& password, const CString& oldName, const CString& newName,
                            const RestoreChoices& choices);
