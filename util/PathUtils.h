// Path and file-name helpers shared by every subsystem.
//
// Paths are program paths: Windows-1252 CStrings in the form the model data
// keeps them, with the backslash as separator, optional drive letters ("C:")
// and UNC names ("\\server\share"). A forward slash is accepted wherever a
// separator is looked for, as the Windows file APIs and the run-time path
// splitting accept it, so POSIX folders (a home directory such as /home/u/quor)
// work with the same helpers. Paths composed here use the backslash; the
// conversion to real file-system paths is platform/os/Path.h.
//
// Every piece operation comes in two forms: one returns a new CString, the
// ...Into form writes into a CString given by the caller. None of these
// touches the file system except where said (current directory, full path,
// host name, documents folder).
#pragma once

#include "platform/afx/String.h"

// True for '\\' and '/'.
bool IsPathSeparator(char ch);

// Pieces of a path, split as the run-time library splits paths: the drive
// is "X:" when the second character is ':', the directory runs to the last
// separator (inclusive), the extension is the text from the last '.' of the
// remaining name.
CString GetPathDrive(LPCTSTR pszPath);
void GetPathDriveInto(LPCTSTR pszPath, CString& strDrive);
// Drive and directory, ending with the separator; empty for a bare name.
CString GetPathDirectory(LPCTSTR pszPath);
void GetPathDirectoryInto(LPCTSTR pszPath, CString& strDirectory);
// The directory without its closing separator ("C:\Models\a.xls" gives
// "C:\Models"); empty for a bare name and for a file in a root folder.
CString GetPathFolder(LPCTSTR pszPath);
// File title and extension.
CString GetPathFileName(LPCTSTR pszPath);
void GetPathFileNameInto(LPCTSTR pszPath, CString& strName);
// File title without extension.
CString GetPathFileTitle(LPCTSTR pszPath);
void GetPathFileTitleInto(LPCTSTR pszPath, CString& strTitle);
// Extension without the dot; empty when there is none.
CString GetPathExtension(LPCTSTR pszPath);
void GetPathExtensionInto(LPCTSTR pszPath, CString& strExtension);
// Drive and directory into the first output, title and extension into the second.
void SplitPathDirectoryAndName(LPCTSTR pszPath, CString& strDirectory, CString& strName);

// The path with its extension replaced; the new extension may be given with
// or without its leading dot.
CString GetPathWithExtension(LPCTSTR pszPath, LPCTSTR pszExtension);
void ChangePathExtensionInto(LPCTSTR pszPath, LPCTSTR pszExtension, CString& strResult);
// The path with its file title replaced; drive, directory and extension kept.
CString GetPathWithFileTitle(LPCTSTR pszPath, LPCTSTR pszTitle);
void ChangePathFileTitleInto(LPCTSTR pszPath, LPCTSTR pszTitle, CString& strResult);

// The full path of a name: relative names are taken against the current
// directory; "." and ".." components are resolved.
CString GetFullPath(LPCTSTR pszName);
void GetFullPathInto(LPCTSTR pszName, CString& strFullPath);
// The process's current directory (as the file system gives it, in the
// program's code page).
CString GetCurrentDirectoryPath();
void GetCurrentDirectoryInto(CString& strDirectory);
// The documents folder shared by all users: the environment variable
// QUOR_COMMON_DOCUMENTS when set, else the user's documents folder
// (XDG_DOCUMENTS_DIR, else $HOME/Documents when it exists); empty when none is known.
CString GetCommonDocumentsFolder();

// Relative and absolute paths.
CString MakeAbsolutePath(LPCTSTR pszBaseDirectory, LPCTSTR pszPath);
CString MakeRelativePath(LPCTSTR pszBaseDirectory, LPCTSTR pszFullPath);
CString ReduceToRootRelativePath(LPCTSTR pszBaseDirectory, LPCTSTR pszRelativePath);

// UNC names. MakeUncPath gives "\\host\" followed by the path without its
// ':' characters (the drive letter becomes the share); a UNC path and an
// empty or null path come back as they are (null gives empty). When the
// host name cannot be read the path is returned unchanged.
CString MakeUncPath(LPCTSTR pszPath);
// "\\server" of "\\server\share\..."; empty for other paths and for a UNC
// path without a separator after the server.
CString GetUncServerName(LPCTSTR pszPath);

// Source texts: a file name optionally followed by "[sheet]".
void MakeSourceText(LPCTSTR pszFile, LPCTSTR pszSheet, CString& strSource);
void SplitSourceText(LPCTSTR pszSource, CString& strFile, CString& strSheet);

// Helpers of the relative-path computations.
// Occurrences of a pattern; after each match the search goes on at the
// match's last character.
int CountSubstrings(LPCTSTR pszText, LPCTSTR pszPattern);
int CountCharacter(LPCTSTR pszText, char ch);
// Case-insensitive comparison of two path texts, folding the letters of the
// Windows-1252 code page (as the file system compares names), separators equal.
int ComparePathNoCase(LPCTSTR pszA, LPCTSTR pszB);
// Two program paths name the same file or folder: both taken as the file
// system takes them (either separator, runs of separators as one, drive
// letters and UNC names mapped, a closing separator ignored), then compared
// folding the letters of the code page. Relative paths are compared as they
// stand, not resolved against the current directory.
bool IsSamePath(LPCTSTR pszA, LPCTSTR pszB);

// share/quor/<name> beside the folder of the running program (the installed
// layout); empty when the program's path cannot be read.
CString ProgramShareFolder(const CString& name);
