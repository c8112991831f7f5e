#include "platform/os/ProfileFile.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <fstream>
#include <iterator>

namespace
{
const char kBlanks[] = " \t\r";

CString Stripped(const std::string& text)
{
    CString s(text.c_str());
    s.TrimLeft(kBlanks);
    s.TrimRight(kBlanks);
    return s;
}

// Drops one pair of matching quotes around the whole value.
CString Unquoted(const CString& value)
{
    const int n = value.GetLength();
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
        return value.Mid(1, n - 2);
    return value;
}
} // namespace

BOOL CProfileFile::Load(const CString& path)
{
    m_path = path;
    m_lines.clear();
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return FALSE;
    LoadText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return TRUE;
}

void CProfileFile::LoadText(const std::string& text)
{
    m_lines.clear();
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.text = text.substr(start, end - start);
        if (!line.text.empty() && line.text.back() == '\r')
            line.text.pop_back();
        // A NUL byte would end the text of a CString early; such a line names nothing.
        if (line.text.find('\0') == std::string::npos)
        {
            const CString stripped = Stripped(line.text);
            if (!stripped.IsEmpty() && stripped[0] == '[')
            {
                const int close = stripped.Find(']');
                if (close > 0)
                {
                    line.kind = Line::section;
                    line.name = Stripped(std::string(stripped.Mid(1, close - 1)));
                }
            }
            else if (!stripped.IsEmpty() && stripped[0] != ';')
            {
                const int equals = stripped.Find('=');
                if (equals > 0)
                {
                    line.kind = Line::entry;
                    line.name = Stripped(std::string(stripped.Left(equals)));
                    line.value = Unquoted(Stripped(std::string(stripped.Mid(equals + 1))));
                }
            }
        }
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
}

std::string CProfileFile::GetText() const
{
    std::string out;
    for (const Line& line : m_lines)
    {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

BOOL CProfileFile::Save(const CString& path)
{
    if (!path.IsEmpty())
        m_path = path;
    std::string err;
    return WriteFileAtomically(PathToUtf8(m_path), GetText(), err) ? TRUE : FALSE;
}

int CProfileFile::FindSection(LPCTSTR section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::section && m_lines[i].name.CompareNoCase(section) == 0)
            return static_cast<int>(i);
    return -1;
}

int CProfileFile::FindKey(int iSection, LPCTSTR key) const
{
    for (size_t i = static_cast<size_t>(iSection) + 1; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind == Line::section)
            break;
        if (m_lines[i].kind == Line::entry && m_lines[i].name.CompareNoCase(key) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CProfileFile::SectionEnd(int iSection) const
{
    int last = iSection;
    for (size_t i = static_cast<size_t>(iSection) + 1; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind == Line::section)
            break;
        if (m_lines[i].kind == Line::entry)
            last = static_cast<int>(i);
    }
    return last + 1;
}

CString CProfileFile::GetString(LPCTSTR section, LPCTSTR key, LPCTSTR pszDefault, int nMaxChars) const
{
    CString value = pszDefault ? pszDefault : "";
    const int iSection = FindSection(section);
    if (iSection >= 0)
    {
        const int iKey = FindKey(iSection, key);
        if (iKey >= 0)
            value = m_lines[static_cast<size_t>(iKey)].value;
    }
    if (nMaxChars > 0 && value.GetLength() > nMaxChars - 1)
        value = value.Left(nMaxChars - 1);
    return value;
}

int CProfileFile::GetInt(LPCTSTR section, LPCTSTR key, int nDefault) const
{
    if (!HasKey(section, key))
        return nDefault;
    const CString value = GetString(section, key, "");
    const char* p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long n = 0;
    while (*p >= '0' && *p <= '9' && n < 0x80000000LL)
        n = n * 10 + (*p++ - '0');
    if (n >= 0x80000000LL)
        n = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return static_cast<int>(negative ? -n : n);
}

BOOL CProfileFile::HasKey(LPCTSTR section, LPCTSTR key) const
{
    const int iSection = FindSection(section);
    return iSection >= 0 && FindKey(iSection, key) >= 0;
}

void CProfileFile::WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value)
{
    Line entry;
    entry.kind = Line::entry;
    entry.name = key;
    entry.value = value ? value : "";
    entry.text = std::string(key) + "=" + std::string(entry.value);
    int iSection = FindSection(section);
    if (iSection < 0)
    {
        Line header;
        header.kind = Line::section;
        header.name = section;
        header.text = "[" + std::string(section) + "]";
        m_lines.push_back(std::move(header));
        m_lines.push_back(std::move(entry));
        return;
    }
    const int iKey = FindKey(iSection, key);
    if (iKey >= 0)
    {
        // The key keeps its spelling in the file.
        entry.name = m_lines[static_cast<size_t>(iKey)].name;
        entry.text = std::string(entry.name) + "=" + std::string(entry.value);
        m_lines[static_cast<size_t>(iKey)] = std::move(entry);
        return;
    }
    m_lines.insert(m_lines.begin() + SectionEnd(iSection), std::move(entry));
}

void CProfileFile::WriteInt(LPCTSTR section, LPCTSTR key, int value)
{
    CString text;
    text.Format("%d", value);
    WriteString(section, key, text);
}

CString GetPrivateProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR pszDefault, int nMaxChars, const CString& path)
{
    CProfileFile profile;
    profile.Load(path);
    return profile.GetString(section, key, pszDefault, nMaxChars);
}

BOOL WritePrivateProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR value, const CString& path)
{
    CProfileFile profile;
    profile.Load(path);
    profile.WriteString(section, key, value);
    return profile.Save();
}
