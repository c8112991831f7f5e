// CFileFind: lists the entries of one folder that match a name pattern with
// '*' and '?' wildcards, compared case-insensitively ("*.*" matches every
// name, "." and ".." included, as the usual loops expect and skip with IsDots).
// Entries come in a stable order: "." and "..", then by name ignoring case.
//
//     CFileFind ff;
//     BOOL bWorking = ff.FindFile("models\\*.xml");
//     while (bWorking) { bWorking = ff.FindNextFile(); ... ff.GetFilePath() ... }
#pragma once

#include <vector>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Time.h"

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // FALSE when nothing matches (or the folder cannot be read).
    BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next match; FALSE when the match moved to is the last one.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    // The folder searched, without a trailing separator.
    CString GetRoot() const { return m_strRoot; }

    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    BOOL IsReadOnly() const;
    BOOL IsHidden() const;
    BOOL IsSystem() const { return FALSE; }
    BOOL IsArchived() const { return FALSE; }
    BOOL IsTemporary() const { return FALSE; }
    BOOL IsCompressed() const { return FALSE; }
    BOOL IsNormal() const;

    // Case-insensitive wildcard match of one name ('*' any run, '?' one character).
    static bool MatchesPattern(const CString& name, const CString& pattern);

private:
    struct Entry
    {
        CString name;
        ULONGLONG size = 0;
        LONGLONG mtime = 0;
        LONGLONG atime = 0;
        LONGLONG ctime = 0;
        bool directory = false;
        bool readOnly = false;
    };
    const Entry* Current() const;

    std::vector<Entry> m_entries;
    int m_nCurrent = -1;
    CString m_strRoot;
    char m_chDirSeparator = '/';
};
