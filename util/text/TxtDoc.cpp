/*
 * Joins the document framework to the text tables and the file on disk. Opening and reloading both
 * read the file into local bytes and pass them through the virtual LoadBytes, so a derived
 * document can divide the text its own way. After a successful read or save, the stored stamp and
 * the cleared modified flag describe the file the text now corresponds to.
 */
#include "util/text/TxtDoc.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <string>

namespace
{
CString CurrentDirectory()
{
    CString folder;
    GetCurrentDirectoryInto(folder);
    return folder;
}
} // namespace

// The function is stored, not its result, so the current folder is asked for at each SetPathName.
CTxtDoc::CTxtDoc() : m_baseDirectory(CurrentDirectory) {}

BOOL CTxtDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    InitNewText();
    return TRUE;
}

void CTxtDoc::DeleteContents()
{
    ResetContents();
    CDocument::DeleteContents();
}

CString CTxtDoc::NulReplacedMessage() const
{
    return "This file contains invalid characters; they are shown as '.'.";
}

BOOL CTxtDoc::OnOpenDocument(const CString& path)
{
    std::string bytes;
    CTxtFileStamp stamp;
    CString error;
    // Cleared before reading, so a failed open leaves no earlier text behind.
    DeleteContents();
    if (ReadTxtFile(path, bytes, stamp, error) != TxtReadStatus::Read)
    {
        ShowWarning(error);
        return FALSE;
    }
    if (LoadBytes(std::move(bytes)))
        ShowWarning(NulReplacedMessage());
    // Path and stamp are set only once the text is loaded; the stamp is the one the read
    // delivered.
    m_strFilePath = path;
    m_fileStamp = stamp;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CTxtDoc::OnSaveDocument(const CString& path)
{
    std::string error;
    // On failure the path, stamp and modified flag keep their values, so unsaved text still counts
    // as unsaved.
    if (!WriteFileAtomically(PathToUtf8(path), GetText().str(), error))
    {
        ShowWarning("The file " + path + " could not be written: " + CString(error) + ".");
        return FALSE;
    }
    m_strFilePath = path;
    // The stamp from the last read no longer describes the file just written.
    m_fileStamp = GetTxtFileStamp(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CTxtDoc::SetPathName(const CString& path, BOOL bAddToMRU)
{
    CDocument::SetPathName(path, bAddToMRU);
    // Without a provider, or with an empty base folder, the title stays as the base class call
    // left it.
    const CString base = m_baseDirectory ? m_baseDirectory() : CString();
    if (!base.IsEmpty())
    {
        // The title is the path a planner reads: with this file system's '/'.
        CString title = MakeRelativePath(base, path);
        title.Replace('\\', '/');
        SetTitle(title);
    }
}

BOOL CTxtDoc::CheckDiskChange()
{
    if (!HasDiskChanged())
        return FALSE;
    std::string bytes;
    CTxtFileStamp stamp;
    CString error;
    // Unlike OnOpenDocument, nothing is cleared first; the old text is replaced only after a
    // complete read.
    if (ReadTxtFile(m_strFilePath, bytes, stamp, error) != TxtReadStatus::Read)
    {
        // The text shown stays whole; the next check tries again.
        ShowWarning(error);
        return FALSE;
    }
    if (LoadBytes(std::move(bytes)))
        ShowWarning(NulReplacedMessage());
    m_fileStamp = stamp;
    SetModifiedFlag(FALSE);
    // Sent last, so the views find the new text, stamp and flag in place.
    UpdateAllViews(nullptr, TXT_HINT_RELOADED);
    return TRUE;
}

BOOL CTxtDoc::AppendText(const char* pszText)
{
    if (!CTxtDocText::AppendText(pszText))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CTxtLogDoc::SaveModified()
{
    // Without a path the base class, which could ask about saving, is not called.
    if (GetPathName().IsEmpty())
        return TRUE;
    return CTxtDoc::SaveModified();
}
