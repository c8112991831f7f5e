#include "platform/afx/FileFind.h"
#include "platform/afx/PathBytes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/afx/Codepage.h"
#include "platform/afx/File.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace
{
// Windows-1252 case folding (to upper case), covering the accented letters.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

int CompareNoCase(const CString& a, const CString& b)
{
    const std::string& x = a.str();
    const std::string& y = b.str();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char cx = FoldCase(static_cast<unsigned char>(x[i]));
        const unsigned char cy = FoldCase(static_cast<unsigned char>(y[i]));
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

bool IsDotsName(const CString& name)
{
    return name == "." || name == "..";
}

CString CurrentDirectory()
{
    std::string buf(4096, '\0');
    if (::getcwd(buf.data(), buf.size()) == nullptr)
        return CString(".");
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return CString(Utf8PathToCp1252(buf));
}
} // namespace

bool CFileFind::MatchesPattern(const CString& name, const CString& pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    const std::string& s = name.str();
    const std::string& p = pattern.str();
    size_t si = 0, pi = 0;
    size_t starP = std::string::npos, starS = 0;
    while (si < s.size())
    {
        if (pi < p.size() && p[pi] == '*')
        {
            starP = pi++;
            starS = si;
        }
        else if (pi < p.size() && (p[pi] == '?' || FoldCase(static_cast<unsigned char>(p[pi])) ==
                                                       FoldCase(static_cast<unsigned char>(s[si]))))
        {
            ++pi;
            ++si;
        }
        else if (starP != std::string::npos)
        {
            pi = starP + 1;
            si = ++starS;
        }
        else
        {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    const CString spec = (pstrName != nullptr && *pstrName != '\0') ? CString(pstrName) : CString("*.*");

    const int sep = std::max(spec.ReverseFind('/'), spec.ReverseFind('\\'));
    const CString pattern = spec.Mid(sep + 1);
    if (sep >= 0)
    {
        m_chDirSeparator = spec[sep];
        m_strRoot = spec.Left(sep);
        if (m_strRoot.IsEmpty())
            m_strRoot = CString(m_chDirSeparator); // the file-system root
    }
    else
    {
        m_chDirSeparator = '/';
        m_strRoot = CurrentDirectory();
    }
    if (pattern.IsEmpty())
        return FALSE;

    const std::string folder = CFile::ToNativePath(m_strRoot);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return FALSE;
    while (const dirent* d = ::readdir(dir))
    {
        // Every byte of the name is kept, so any name found can be opened again.
        const std::string cp1252 = Utf8PathToCp1252(d->d_name);
        Entry e;
        e.name = CString(cp1252);
        if (!MatchesPattern(e.name, pattern))
            continue;
        const std::string full = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + d->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) == 0 || ::lstat(full.c_str(), &st) == 0)
        {
            e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
            e.mtime = st.st_mtime;
            e.atime = st.st_atime;
            e.ctime = st.st_ctime;
            e.directory = S_ISDIR(st.st_mode);
            e.readOnly = (st.st_mode & S_IWUSR) == 0;
        }
        m_entries.push_back(std::move(e));
    }
    ::closedir(dir);

    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b)
              {
                  const bool da = IsDotsName(a.name), db = IsDotsName(b.name);
                  if (da != db)
                      return da;
                  return CompareNoCase(a.name, b.name) < 0;
              });
    return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_nCurrent + 1 >= static_cast<int>(m_entries.size()))
        return FALSE;
    ++m_nCurrent;
    return m_nCurrent + 1 < static_cast<int>(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_entries.clear();
    m_nCurrent = -1;
    m_strRoot.Empty();
}

const CFileFind::Entry* CFileFind::Current() const
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<size_t>(m_nCurrent)];
}

CString CFileFind::GetFileName() const
{
    const Entry* e = Current();
    return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* e = Current();
    if (e == nullptr)
        return CString();
    CString path = m_strRoot;
    if (path.IsEmpty() || (path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\'))
        path += m_chDirSeparator;
    return path + e->name;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

ULONGLONG CFileFind::GetLength() const
{
    const Entry* e = Current();
    return e ? e->size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (e == nullptr)
        return FALSE;
    refTime = CTime(e->mtime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (e == nullptr)
        return FALSE;
    refTime = CTime(e->atime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (e == nullptr)
        return FALSE;
    refTime = CTime(e->ctime);
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    const Entry* e = Current();
    return e && e->directory && IsDotsName(e->name);
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* e = Current();
    return e && e->directory;
}

BOOL CFileFind::IsReadOnly() const
{
    const Entry* e = Current();
    return e && e->readOnly;
}

BOOL CFileFind::IsHidden() const
{
    const Entry* e = Current();
    return e && e->name.GetLength() > 0 && e->name[0] == '.' && !IsDotsName(e->name);
}

BOOL CFileFind::IsNormal() const
{
    const Entry* e = Current();
    return e && !e->directory && !e->readOnly && !IsHidden();
}
