// A most-recent-first list of file paths kept in one section of the
// application profile ("<entry format>" with 1, 2, ... as entry names), as
// the recent file and recent model lists of the File and Model menus use it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CAppProfile;

class CRecentFileList
{
public:
    // nStart: the number of the first menu entry; nSize: the most entries kept;
    // nMaxDispLen: the longest menu text (-1: whole paths).
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 60);

    // Puts the path at the top: an entry already there moves up (compared
    // exactly, paths being case-sensitive here), the oldest drops off when full.
    void Add(LPCTSTR lpszPathName);
    void Remove(int nIndex);
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    int GetMaxSize() const { return m_nSize; }
    const CString& operator[](int nIndex) const { return m_entries[static_cast<size_t>(nIndex)]; }
    // The text of a menu entry: the path shortened to the display length with
    // "..." in place of leading folders.
    CString GetDisplayName(int nIndex) const;

    // Reads the entries (empty ones are skipped, the order kept).
    void ReadList(CAppProfile& profile);
    // Replaces the section by the entries, most recent as number 1.
    void WriteList(CAppProfile& profile) const;

    const CString& GetSection() const { return m_strSection; }
    UINT GetStartId() const { return m_nStart; }
    int m_nMaxDisplayLength;

private:
    CString EntryName(int nIndex) const;

    UINT m_nStart;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_entries;
};
