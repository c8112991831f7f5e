/*
 * Resolves table sources to paths, finds files by extension or wildcard, reports version numbers,
 * and edits plain character buffers in place. Folder searches share one sorted listing, so their
 * answers do not depend on the order the file system gives. The table source functions pass the
 * default path through the caller's buffer: it is read first and then overwritten by the result.
 * The version queries share one file-level record and answer FALSE until SetProgramVersion has
 * filled it.
 */
#include "util/SystemUtils.h"

#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/SharedResString.h"

#include "platform/os/Environment.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

bool HasSep(const CString& s)
{
    return s.FindOneOf("\\/") >= 0;
}

// A source that names its own location: a drive ("C:..."), a UNC name or a
// path from the file system's root.
bool IsRootedSource(const CString& s)
{
    return s.Find(':') >= 0 || (!s.IsEmpty() && s[0] == '/') || (s.GetLength() >= 2 && s[0] == '\\' && s[1] == '\\');
}

struct SplitPath
{
    CString drive, dir, fname, ext;
};

// The four parts joined give the path back, since dir keeps its closing separator and ext its dot:
// "C:\m\tab\cost.dbf" becomes "C:", "\m\tab\", "cost" and ".dbf".
SplitPath Split(const CString& path)
{
    SplitPath p;
    int start = 0;
    if (path.GetLength() >= 2 && path[1] == ':')
    {
        p.drive = path.Left(2);
        start = 2;
    }
    const CString rest = path.Mid(start);
    const int lastSep = std::max(rest.ReverseFind('\\'), rest.ReverseFind('/'));
    p.dir = rest.Left(lastSep + 1);
    const CString file = rest.Mid(lastSep + 1);
    const int dot = file.ReverseFind('.');
    p.fname = dot >= 0 ? file.Left(dot) : file;
    p.ext = dot >= 0 ? file.Mid(dot) : CString();
    return p;
}

// The folder without its last component ("\a\b\" gives "\a\").
CString ParentFolder(const CString& dir)
{
    int end = dir.GetLength();
    while (end > 0 && IsSep(dir[end - 1]))
        --end;
    if (end == 0)
        return dir;
    while (end > 0 && !IsSep(dir[end - 1]))
        --end;
    return dir.Left(end);
}

bool DirectoryFound(const CString& path)
{
    CString resolved;
    return !path.IsEmpty() && ResolvePathNoCase(path, resolved) && IsDirectoryPath(resolved);
}

bool FileFound(const CString& path)
{
    CString resolved;
    return !path.IsEmpty() && ResolvePathNoCase(path, resolved);
}

// Writes as much as fits and terminates it, so a cut text still reaches the buffer; the result
// tells whether it is whole. With nSize 4, "cost" leaves "cos" and gives false.
bool CopyOut(char* pszBuffer, int nSize, const CString& text)
{
    if (!pszBuffer || nSize <= 0)
        return false;
    const int n = std::min(text.GetLength(), nSize - 1);
    std::memcpy(pszBuffer, text.GetString(), static_cast<size_t>(n));
    pszBuffer[n] = '\0';
    return n == text.GetLength();
}

// Entries of a folder as program names, in name order; directories flagged.
struct Entry
{
    CString name;
    bool isDirectory;
    fs::path path;
};

std::vector<Entry> ListFolder(const CString& folder)
{
    std::vector<Entry> entries;
    CString resolved;
    const CString where = folder.IsEmpty() ? CString(".") : folder;
    if (!ResolvePathNoCase(where, resolved))
        return entries;
    std::error_code ec;
    for (fs::directory_iterator it(PathToUtf8(resolved), ec), end; !ec && it != end; it.increment(ec))
    {
        // The kind test has its own error code, as a failure there must not end the loop through
        // ec; such an entry counts as no directory.
        std::error_code ec2;
        entries.push_back({PathFromUtf8(it->path().filename().string()), it->is_directory(ec2), it->path()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' and '?' matching without regard to (ASCII) case.
bool MatchNoCase(const char* pattern, const char* name)
{
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            starP = ++pattern;
            starN = name;
        }
        else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name)))
        {
            ++pattern;
            ++name;
        }
        else if (starP)
        {
            // Let the last star take one more character and try again. For "a*bc" on "abxbc", 'c'
            // fails at 'x', the star takes 'b' and then 'x', and "bc" matches the rest.
            pattern = starP;
            name = ++starN;
        }
        else
        {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

WORD g_programVersion[4] = {0, 0, 0, 0};
bool g_haveProgramVersion = false;
} // namespace

// ---------------------------------------------------------------------------
// Table library and table sources

BOOL FindFileExtension(CString& strExtension, const char* pszFolder, const char* pszName)
{
    const CString folder = WithTrailingSeparator(CString(pszFolder));
    const CString name(pszName);
    if (FileFound(folder + name + "." + strExtension))
        return TRUE;
    // Entries named name + "." + anything, as "name.*" finds them.
    const CString prefix = name + ".";
    CString first;
    int candidates = 0;
    for (const Entry& e : ListFolder(folder))
    {
        if (e.isDirectory || e.name.GetLength() <= prefix.GetLength() || e.name[0] == '.')
            continue;
        if (e.name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0)
            continue;
        CString ext = e.name.Mid(e.name.ReverseFind('.') + 1);
        ext.MakeLower();
        if (ext.IsEmpty() || ext[0] == 'f')
            continue;
        if (candidates == 0)
        {
            first = ext;
            candidates = 1;
        }
        else if (ext != first) // the same name in another case is the same candidate
        {
            candidates = 2;
            break;
        }
    }
    // strExtension has not been touched yet, so after FALSE the caller still has its own
    // extension.
    if (candidates != 1)
        return FALSE;
    strExtension = first;
    return TRUE;
}

// Both searches share ext, and a failed one leaves it alone, so the second result can be ignored.
// With the default "dbf" and a folder holding just SETUP.XLS, "tablib" finds nothing, and "setup"
// gives "xls".
CString FindTablibFileExtension(const char* pszFolder, const char* pszDefaultExt)
{
    CString ext(pszDefaultExt);
    if (!FindFileExtension(ext, pszFolder, "tablib"))
        FindFileExtension(ext, pszFolder, "setup");
    return ext;
}

BOOL ResolveTableSourcePath(const char* pszSource, char* pszPath, int nPathSize, char* pszTable, int nTableSize)
{
    if (!pszPath || nPathSize <= 0)
        return FALSE;
    const SplitPath def = Split(CString(pszPath));
    CString source(pszSource);
    CString table;
    CString path;
    const int bracket = source.Find('[');
    if (bracket >= 0)
    {
        table = source.Mid(bracket + 1);
        // A missing ']' lets the table name run to the end of the text; what follows a ']' is
        // dropped.
        const int close = table.Find(']');
        if (close >= 0)
            table = table.Left(close);
        source = source.Left(bracket);
        // Empty brackets take the default file's name as the table name.
        if (table.IsEmpty())
            table = def.fname;
        // With the default "C:\m\tab\cost.dbf", "book.xls[t]" gives "C:\m\tab\book.xls", but
        // "old\book.xls[t]" starts one folder higher and gives "C:\m\old\book.xls".
        if (HasSep(source) && IsRootedSource(source))
            path = source;
        else if (HasSep(source))
            path = def.drive + ParentFolder(def.dir) + source;
        else
            path = def.drive + def.dir + source;
    }
    else
    {
        // Without brackets the source may name a folder, and a plain name is looked for next to
        // the default's own folder. With the same default, "old" gives cost.dbf in "C:\m\old" when
        // that folder exists, and otherwise the file "C:\m\tab\old".
        const CString candidate = HasSep(source) ? source : def.drive + ParentFolder(def.dir) + source;
        if (DirectoryFound(candidate))
        {
            path = candidate.IsEmpty() ? "\\" + def.fname + def.ext : JoinPath(candidate, def.fname + def.ext);
        }
        else if (IsRootedSource(source))
        {
            path = source;
        }
        else
        {
            path = def.drive + def.dir + source;
        }
    }
    bool fits = CopyOut(pszPath, nPathSize, path);
    // CopyOut stands before && so that the table name is written even when the path was cut.
    if (pszTable && nTableSize > 0)
        fits = CopyOut(pszTable, nTableSize, table) && fits;
    return fits ? TRUE : FALSE;
}

BOOL BuildTableSourcePath(const char* pszName, const char* pszSource, const char* pszFolder, const char* pszSubfolder,
                          const char* pszExtension, char* pszPath, int nPathSize, char* pszTable, int nTableSize)
{
    // Every part follows a separator, also when the folder or subfolder is empty.
    const CString def =
        CString(pszFolder) + "\\" + CString(pszSubfolder) + "\\" + CString(pszName) + CString(pszExtension);
    // ResolveTableSourcePath reads the default back from pszPath, so a cut default would lead to a
    // wrong folder. On this FALSE the table buffer has not been written.
    if (!CopyOut(pszPath, nPathSize, def))
        return FALSE;
    return ResolveTableSourcePath(pszSource, pszPath, nPathSize, pszTable, nTableSize);
}

// ---------------------------------------------------------------------------
// Version texts

void SetProgramVersion(WORD wMajor, WORD wMinor, WORD wBuild, WORD wRevision)
{
    g_programVersion[0] = wMajor;
    g_programVersion[1] = wMinor;
    g_programVersion[2] = wBuild;
    g_programVersion[3] = wRevision;
    g_haveProgramVersion = true;
}

BOOL GetProgramVersion(WORD aVersion[4])
{
    if (!g_haveProgramVersion)
        return FALSE;
    std::copy(g_programVersion, g_programVersion + 4, aVersion);
    return TRUE;
}

BOOL GetFileVersion(const char* pszFile, WORD aVersion[4])
{
    if (!pszFile || !*pszFile)
        return FALSE;
    std::error_code ec1, ec2;
    // On Linux this link leads to the running program's file. Canonical paths resolve links and
    // relative parts, so the same file compares equal however it is reached.
    const fs::path self = fs::canonical("/proc/self/exe", ec1);
    const fs::path file = fs::canonical(PathToUtf8(CString(pszFile)), ec2);
    if (ec1 || ec2 || self != file)
        return FALSE;
    return GetProgramVersion(aVersion);
}

CString FormatVersionText(WORD wMajor, WORD wMinor, WORD wBuild, WORD wRevision)
{
    CString text;
    if (wRevision == 0)
        text.Format("%u.%u.%u", unsigned(wMajor), unsigned(wMinor), unsigned(wBuild));
    else
        text.Format("%u.%u.%u.%u", unsigned(wMajor), unsigned(wMinor), unsigned(wBuild), unsigned(wRevision));
    return text;
}

BOOL GetProgramVersionText(CString& strText)
{
    WORD v[4];
    if (!GetProgramVersion(v))
    {
        strText.Empty();
        return FALSE;
    }
    strText = FormatVersionText(v[0], v[1], v[2], v[3]);
    return TRUE;
}

BOOL GetFileVersionString(const char* pszFile, CString& strText)
{
    WORD v[4];
    if (!GetFileVersion(pszFile, v))
        return FALSE;
    strText.Format("%u.%u.%u.%u", unsigned(v[0]), unsigned(v[1]), unsigned(v[2]), unsigned(v[3]));
    return TRUE;
}

BOOL GetProgramFileVersionString(CString& strText)
{
    WORD v[4];
    if (!GetProgramVersion(v))
        return FALSE;
    strText.Format("%u.%u.%u.%u", unsigned(v[0]), unsigned(v[1]), unsigned(v[2]), unsigned(v[3]));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Texts and buffers

BOOL ExpandEnvironmentReferencesEx(char* pszBuffer, int nBufferSize, CString* pstrError)
{
    if (pstrError)
        pstrError->Empty();
    if (!pszBuffer || nBufferSize <= 0)
        return FALSE;
    const std::string scan(pszBuffer); // the references are read from the original text
    std::string text(pszBuffer);
    size_t pos = 0;
    for (;;)
    {
        const size_t open = scan.find('%', pos);
        if (open == std::string::npos)
            break;
        const size_t close = scan.find('%', open + 1);
        if (close == std::string::npos)
            break;
        const std::string reference = scan.substr(open, close - open + 1);
        CString name(scan.substr(open + 1, close - open - 1));
        name.MakeUpper();
        CString value;
        // Points into name or refText, which therefore live until the message has been formatted
        // below.
        const char* pszArg = nullptr;
        UINT nMessage = 0;
        CString refText(reference);
        // An empty name is refused before the environment is asked, so "%%" is an unknown variable
        // and not an escaped percent sign.
        if (name.IsEmpty() || !GetEnvironmentVariable(name, value))
        {
            nMessage = 1960;
            pszArg = name;
        }
        else
        {
            // Replace every occurrence; the result must stay below the size.
            std::string replaced;
            size_t from = 0;
            for (size_t at; (at = text.find(reference, from)) != std::string::npos; from = at + reference.size())
            {
                replaced.append(text, from, at - from);
                replaced += value.str();
            }
            replaced.append(text, from, std::string::npos);
            // Tested before the buffer is written, so a failure leaves the last complete text
            // there. The >= keeps a place for the terminator: a buffer of 10 takes at most 9
            // characters. A value longer than 256 characters is refused whatever the buffer size.
            if (value.GetLength() > 256 || replaced.size() >= static_cast<size_t>(nBufferSize))
            {
                nMessage = 1961;
                pszArg = refText;
            }
            else
            {
                text = std::move(replaced);
                std::memcpy(pszBuffer, text.c_str(), text.size() + 1);
            }
        }
        if (nMessage)
        {
            if (pstrError)
            {
                LPCTSTR args[1] = {pszArg};
                AfxFormatStrings(*pstrError, LoadSharedResString(nMessage), args, 1);
            }
            return FALSE;
        }
        // Going on after the closing '%' keeps it from opening the next reference: in "%A%b%C%"
        // the names are A and C, not b.
        pos = close + 1;
    }
    return TRUE;
}

BOOL ExpandEnvironmentReferences(char* pszBuffer, int nBufferSize, const char* pszCaption)
{
    CString error;
    if (ExpandEnvironmentReferencesEx(pszBuffer, nBufferSize, &error))
        return TRUE;
    if (pszCaption && AreMessageBoxesEnabled())
    {
        MessageBoxRequest request;
        request.text = error;
        request.caption = pszCaption;
        request.style = MB_ICONWARNING | MB_OK;
        request.owner = MessageOwner::None; // task-modal
        GetMessagePresenter().ShowMessageBox(request);
    }
    return FALSE;
}

void FillChars(char* pszBuffer, char ch, int n)
{
    if (!pszBuffer)
        return;
    // A negative n needs a terminated text to measure. Otherwise the buffer must hold n + 1
    // characters, since the terminator goes to index n.
    if (n < 0)
        n = static_cast<int>(std::strlen(pszBuffer));
    std::memset(pszBuffer, ch, static_cast<size_t>(n));
    pszBuffer[n] = '\0';
}

void TrimLeadingBlanks(char* pszBuffer)
{
    if (!pszBuffer)
        return;
    size_t skip = 0;
    while (pszBuffer[skip] == ' ' || pszBuffer[skip] == '\t')
        ++skip;
    if (skip)
        std::memmove(pszBuffer, pszBuffer + skip, std::strlen(pszBuffer + skip) + 1);
}

void TrimLeadingBlanks(char* pszBuffer, int nBufferSize)
{
    if (!pszBuffer || nBufferSize <= 0)
        return;
    // No terminator within the size: the last character is given up for one, because the other
    // overload reads until it finds it.
    if (strnlen(pszBuffer, static_cast<size_t>(nBufferSize)) == static_cast<size_t>(nBufferSize))
        pszBuffer[nBufferSize - 1] = '\0'; // keep the text inside its buffer
    TrimLeadingBlanks(pszBuffer);
}

void ReplaceHeapString(std::unique_ptr<char[]>& rText, const char* pszText)
{
    // The old text is freed before the new one is read, so pszText must not point into rText.
    rText.reset();
    if (pszText)
    {
        const size_t len = std::strlen(pszText);
        rText = std::make_unique<char[]>(len + 1);
        std::memcpy(rText.get(), pszText, len + 1);
    }
}

DWORD GetFileSizeByName(const char* pszName)
{
    const CString name(pszName);
    if (name.IsEmpty())
        return 0;
    const int lastSep = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    const CString folder = name.Left(lastSep + 1);
    const CString pattern = name.Mid(lastSep + 1);
    for (const Entry& e : ListFolder(folder))
    {
        if (e.isDirectory || !MatchNoCase(pattern, e.name))
            continue;
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(e.path, ec);
        if (ec)
            return 0;
        // A plain cast would keep just the low 32 bits and turn 4294967296 into 0.
        return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
    }
    return 0;
}

void GrowIntArray(std::unique_ptr<std::int32_t[]>& rArray, int& nCount, int n)
{
    if (n <= 0)
        return;
    // nCount must be the true length of rArray, as that many elements are copied. With nCount 3
    // and n 2, elements 0 to 2 are kept and 3 and 4 are 0. Array and count change only after the
    // allocation, so an exception leaves both as they were.
    auto grown = std::make_unique<std::int32_t[]>(static_cast<size_t>(nCount) + static_cast<size_t>(n)); // zeroed
    if (rArray && nCount > 0)
        std::copy(rArray.get(), rArray.get() + nCount, grown.get());
    rArray = std::move(grown);
    nCount += n;
}
