// Small file-system operations shared by the whole program: existence and
// attribute tests, a numbered backup copy of a file, setting the attributes
// of the files that match a pattern, and the folder picker. Paths are program
// paths (platform/os/Path.h maps them to the file system); names are found
// without regard to case, as the program's files always were. None of these
// shows a message.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CWnd;

// Attribute values of SetAttributesOfMatchingFiles.
#ifndef FILE_ATTRIBUTE_READONLY
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#endif

// TRUE when the path exists; with bExcludeDirectories a directory gives FALSE.
BOOL FileExists(LPCTSTR pszPath, BOOL bExcludeDirectories = FALSE);
// TRUE when the path exists and is a directory.
BOOL DirectoryExists(LPCTSTR pszPath);
// TRUE when the file is read-only: it has no write permission at all, or the
// program may not write it. A missing file is not read-only (FALSE).
BOOL IsFileReadOnly(LPCTSTR pszPath);
// Why no new file can be made in the folder (a read-only folder or file
// system, no write permission: the system's text, e.g. "Permission denied");
// empty when files can be made there or the folder cannot be checked.
CString FolderWriteRefusal(LPCTSTR pszFolder);

// A free name for a copy of the file beside it: <dir><title>_<suffix>.<ext>,
// else <dir><title>_<suffix>00001.<ext>, 00002 and so on. Empty when the path
// has no directory part or no file title.
CString MakeBackupFileName(LPCTSTR pszPath, LPCTSTR pszSuffix);
// Copies the file to the name MakeBackupFileName gives (left in strBackupName
// even when the copy fails). FALSE when there is no name or the copy failed.
BOOL CopyToBackupFile(LPCTSTR pszSourcePath, LPCTSTR pszSuffix, CString& strBackupName);

// Sets the attributes on every file and directory that the wildcard pattern
// matches ('*' and '?' in the last part, without regard to case).
// FILE_ATTRIBUTE_READONLY takes the write permissions away; an attribute set
// without it (FILE_ATTRIBUTE_NORMAL) gives the owner write permission back.
// Hidden, system and archive have no equivalent here and change nothing.
// Returns the number of matches changed.
int SetAttributesOfMatchingFiles(LPCTSTR pszPattern, DWORD dwAttributes);

// The folder picker. The window layer installs the dialog; without one (an
// unattended run) the picker is not available and FALSE is returned.
// TRUE and the chosen folder in strPath; FALSE with strPath untouched when
// cancelled or not available.
BOOL BrowseForFolder(CString& strPath, LPCTSTR pszTitle, LPCTSTR pszInitialFolder, CWnd* pOwner);
using BrowseForFolderHook = BOOL (*)(CString& strPath, LPCTSTR pszTitle, LPCTSTR pszInitialFolder, CWnd* pOwner);
void SetBrowseForFolderHook(BrowseForFolderHook hook);

// Calls fn(full program path) for each file or directory whose name matches
// the last part of the pattern in the folder the pattern names ("." and ".."
// excluded); the folder is found without regard to case. Returns the number of matches.
template <class Fn>
int ForEachMatchingFile(LPCTSTR pszPattern, Fn fn);
// True when the name matches the wildcard pattern ('*', '?'; "*.*" matches
// every name) without regard to case.
bool MatchFileNamePattern(LPCTSTR pszName, LPCTSTR pszPattern);

// Implementation of ForEachMatchingFile over a callback pointer.
int EnumerateMatchingFiles(LPCTSTR pszPattern, void (*callback)(const CString& path, void* context), void* context);

template <class Fn>
int ForEachMatchingFile(LPCTSTR pszPattern, Fn fn)
{
    return EnumerateMatchingFiles(
        pszPattern, [](const CString& path, void* context) { (*static_cast<Fn*>(context))(path); }, &fn);
}
