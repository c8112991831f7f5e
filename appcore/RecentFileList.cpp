/*
 * Keeps paths in a vector with the newest at index 0 and moves them to and from numbered entries
 * of a profile section. Add and Remove change only the vector, so a change lasts beyond the
 * program only once WriteList has run.
 */
#include "appcore/RecentFileList.h"

#include "platform/os/AppProfile.h"

// A size of zero or less becomes 1, so the list can hold the newest path.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nMaxDisplayLength(nMaxDispLen), m_nStart(nStart), m_strSection(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 1)
{
}

CString CRecentFileList::EntryName(int nIndex) const
{
    CString s;
    // Indexes count from 0 but entry names from 1: index 0 is formatted with 1.
    s.Format(m_strEntryFormat.GetString(), nIndex + 1);
    return s;
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return;
    CString path(lpszPathName);
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i] == path)
        {
            // Erasing before the insert below lets a repeated path move up without pushing another
            // one out of a full list.
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<size_t>(m_nSize))
        m_entries.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetSize())
        m_entries.erase(m_entries.begin() + nIndex);
}

CString CRecentFileList::GetDisplayName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return CString();
    const CString& path = m_entries[static_cast<size_t>(nIndex)];
    if (m_nMaxDisplayLength < 0 || path.GetLength() <= m_nMaxDisplayLength)
        return path;
    // Keep the file name and as much of the end of the folder as fits.
    const int nKeep = m_nMaxDisplayLength - 3;
    // With a limit of 60, a longer path shows the dots and its last 57 characters; a limit of 3 or
    // less leaves no room for dots.
    if (nKeep <= 0)
        return path.Right(m_nMaxDisplayLength);
    return CString("...") + path.Right(nKeep);
}

void CRecentFileList::ReadList(CAppProfile& profile)
{
    m_entries.clear();
    for (int i = 0; i < m_nSize; ++i)
    {
        CString path = profile.GetProfileString(m_strSection, EntryName(i), "");
        if (!path.IsEmpty())
            m_entries.push_back(path);
    }
}

void CRecentFileList::WriteList(CAppProfile& profile) const
{
    // The section is cleared first, otherwise higher-numbered entries of a longer earlier list
    // would come back at the next ReadList.
    profile.WriteProfileString(m_strSection, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i)
        profile.WriteProfileString(m_strSection, EntryName(i), m_entries[static_cast<size_t>(i)]);
}
