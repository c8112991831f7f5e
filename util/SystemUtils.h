// Small operating-system and file helpers: the table library's file
// extension, table source texts, version tests and version texts, environment
// references in paths and small text-buffer helpers.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>

// --- Table library and table sources ---------------------------------------

// The extension of the model folder's table library file: the default when a
// file "tablib" with it exists; else the one other extension of "tablib"
// files when there is exactly one (extensions beginning with "f" never
// count); else the same with "setup"; else the default.
CString FindTablibFileExtension(const char* pszFolder, const char* pszDefaultExt);

// TRUE when folder + name + "." + extension exists (the extension is kept),
// or when exactly one other extension qualifies (the extension becomes it,
// lower case, without dot). File names are matched without regard to case.
// A folder that does not end with a separator gets one.
BOOL FindFileExtension(CString& strExtension, const char* pszFolder, const char* pszName);

// Builds the default path folder\subfolder\name + extension and resolves the
// source text against it (ResolveTableSourcePath). FALSE when a result was
// cut to its buffer.
BOOL BuildTableSourcePath(const char* pszName, const char* pszSource, const char* pszFolder, const char* pszSubfolder,
                          const char* pszExtension, char* pszPath, int nPathSize, char* pszTable, int nTableSize);

// Resolves a table source text ("file[table]", a folder, a file name or a
// path) against the default path held in pszPath on entry. The table buffer
// receives the table name (empty when the source names none). FALSE when a
// result was cut to its buffer.
BOOL ResolveTableSourcePath(const char* pszSource, char* pszPath, int nPathSize, char* pszTable, int nTableSize);

// --- Version texts ---------------------------------------------------------

// The program's version numbers; the program sets them at start-up.
void SetProgramVersion(WORD wMajor, WORD wMinor, WORD wBuild, WORD wRevision);
// The version of a file: only the program file carries version numbers on
// this platform. FALSE for any other file, or before SetProgramVersion.
BOOL GetFileVersion(const char* pszFile, WORD aVersion[4]);
BOOL GetProgramVersion(WORD aVersion[4]);
// "%u.%u.%u.%u", or "%u.%u.%u" when the revision is 0.
CString FormatVersionText(WORD wMajor, WORD wMinor, WORD wBuild, WORD wRevision);
// The program version as text; empty text and FALSE when there is none.
BOOL GetProgramVersionText(CString& strText);
// The "FileVersion" string of a file's version information (the version
// numbers as text for the program file).
BOOL GetFileVersionString(const char* pszFile, CString& strText);
BOOL GetProgramFileVersionString(CString& strText);

// --- Texts and buffers -----------------------------------------------------

// Replaces each reference "%name%" in the buffer by the value of the
// environment variable NAME (upper-cased). Stops with FALSE at the first
// unknown variable or a value that would make the text reach the buffer
// size; references already replaced stay replaced. With a caption, a warning
// box with that caption names the failure (shared messages 1960 and 1961).
BOOL ExpandEnvironmentReferences(char* pszBuffer, int nBufferSize, const char* pszCaption);
// The same, giving the failure's text in *pstrError (when not null) instead
// of showing it.
BOOL ExpandEnvironmentReferencesEx(char* pszBuffer, int nBufferSize, CString* pstrError);

// The blank-padded fixed-width fields are built and read by
// formats/FixedFields.h (PutBlankPadded, FixedFieldText).
// Fills n characters (the current length when n is negative) and terminates.
void FillChars(char* pszBuffer, char ch, int n);
// Removes the leading blanks (spaces and tabs) in place.
void TrimLeadingBlanks(char* pszBuffer);
void TrimLeadingBlanks(char* pszBuffer, int nBufferSize);
// Replaces the heap text by a fresh copy of the text, or by none.
void ReplaceHeapString(std::unique_ptr<char[]>& rText, const char* pszText);
// Size of the first file (in name order) matching the name, which may hold
// the wildcards '*' and '?' in its last part (matched without regard to
// case); 0 when none matches. Sizes beyond 32 bits answer 0xFFFFFFFF.
DWORD GetFileSizeByName(const char* pszName);
// Grows the array by n elements set to 0 and adds n to the count.
void GrowIntArray(std::unique_ptr<std::int32_t[]>& rArray, int& nCount, int n);
