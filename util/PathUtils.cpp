/*
 * Splits, joins, compares and rebases path texts, mostly as plain string work on Windows-1252
 * bytes. The piece getters share SplitPieces and join its drive, directory, title and extension as
 * needed, while the functions that replace a piece rebuild the path through MakePath. Name
 * comparison rests on CompareFolded, which MakeRelativePath and IsSamePath both use, so letter
 * case and the kind of separator make no difference there. Arguments are read through views that
 * own nothing, so an output must not be overwritten while a view on it is still needed. The
 * current directory, host name, documents folder and program folder come from the system instead.
 */
#include "util/PathUtils.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <sys/stat.h>

namespace
{
const char kSep = '\\';

// Lets a null argument pass as empty text, since building a string_view from a null pointer is
// undefined. The view borrows the caller's characters and ends at their first zero byte.
std::string_view View(LPCTSTR psz)
{
    return psz ? std::string_view(psz) : std::string_view();
}

// The four pieces of a path as the run-time library's path splitting gives them.
struct PathPieces
{
    std::string drive;
    std::string dir;
    std::string title;
    std::string ext; // with its dot
};

// Each piece is cut off the front before the next search, so a dot in a folder name is never taken
// for the extension: "C:\a.b\c" gives "C:", "\a.b\", "c" and an empty extension. The four pieces
// joined in order give the input again.
PathPieces SplitPieces(std::string_view path)
{
    PathPieces p;
    // The first character is not tested for being a letter; whatever stands before the ':' becomes
    // the drive.
    if (path.size() >= 2 && path[1] == ':')
    {
        p.drive.assign(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t lastSep = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsPathSeparator(path[i]))
            lastSep = i;
    if (lastSep != std::string_view::npos)
    {
        p.dir.assign(path.substr(0, lastSep + 1));
        path.remove_prefix(lastSep + 1);
    }
    // The last dot decides: "a.tar.gz" has the extension ".gz", ".profile" has an empty title, and
    // "name." has the extension ".".
    size_t dot = path.rfind('.');
    if (dot != std::string_view::npos)
    {
        p.title.assign(path.substr(0, dot));
        p.ext.assign(path.substr(dot));
    }
    else
        p.title.assign(path);
    return p;
}

// Composes a path as the run-time library's path making does.
std::string MakePath(const std::string& drive, const std::string& dir, const std::string& title, const std::string& ext)
{
    std::string r;
    if (!drive.empty())
    {
        // Takes one character of the drive and adds the colon itself, so "C" and "C:" both come
        // out as "C:".
        r += drive[0];
        r += ':';
    }
    if (!dir.empty())
    {
        r += dir;
        if (!IsPathSeparator(dir.back()))
            r += kSep;
    }
    r += title;
    if (!ext.empty())
    {
        if (ext[0] != '.')
            r += '.';
        r += ext;
    }
    return r;
}

// Maps a lower-case letter to its upper-case byte without depending on the process locale: 0xE9 (e
// acute) less 0x20 gives 0xC9. A byte not handled here, such as 0xDF (sharp s), comes back
// unchanged.
unsigned char Fold1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    // Accented lower-case letters of the Windows-1252 page (not the division sign, not y-diaeresis).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    // These pairs do not lie 0x20 apart in the code page, so they are listed one by one.
    switch (c)
    {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return c;
    }
}

// Gives -1, 0 or 1. The first pair of bytes that differs after folding decides; when one text is
// the beginning of the other, the shorter one sorts first.
int CompareFolded(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        // Plain char may be signed; without the casts, accented letters would be negative, miss
        // the ranges in Fold1252 and sort before the ASCII letters.
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (IsPathSeparator(static_cast<char>(ca)) && IsPathSeparator(static_cast<char>(cb)))
            continue;
        ca = Fold1252(ca);
        cb = Fold1252(cb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Components of a directory text: the text before each separator; the text
// after the last separator is not a component.
std::vector<std::string_view> SplitComponents(std::string_view text)
{
    // "C:\a\b" gives "C:" and "a"; "\\s\x\" gives "", "", "s" and "x". The parts point into the
    // caller's text, which must outlive them.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (IsPathSeparator(text[i]))
        {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The separator is part of the match: "..\a" climbs, but a bare ".." or "..a\b" does not.
bool StartsWithClimb(std::string_view s)
{
    return s.size() >= 3 && s[0] == '.' && s[1] == '.' && IsPathSeparator(s[2]);
}

// True for "\a" and for UNC texts alike; "C:\a" is not rooted in this sense, so callers test for a
// drive separately.
bool IsRooted(std::string_view s)
{
    return !s.empty() && IsPathSeparator(s[0]);
}
} // namespace

bool IsPathSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

CString GetPathDrive(LPCTSTR pszPath)
{
    return CString(SplitPieces(View(pszPath)).drive);
}

// The result is complete before it is assigned, so pszPath may point into strDrive itself. The
// same holds for the other ...Into functions here.
void GetPathDriveInto(LPCTSTR pszPath, CString& strDrive)
{
    strDrive = GetPathDrive(pszPath);
}

CString GetPathDirectory(LPCTSTR pszPath)
{
    PathPieces p = SplitPieces(View(pszPath));
    return CString(p.drive + p.dir);
}

void GetPathDirectoryInto(LPCTSTR pszPath, CString& strDirectory)
{
    strDirectory = GetPathDirectory(pszPath);
}

CString GetPathFolder(LPCTSTR pszPath)
{
    CString folder = GetPathDirectory(pszPath);
    if (!folder.IsEmpty())
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

CString GetPathFileName(LPCTSTR pszPath)
{
    PathPieces p = SplitPieces(View(pszPath));
    return CString(p.title + p.ext);
}

void GetPathFileNameInto(LPCTSTR pszPath, CString& strName)
{
    strName = GetPathFileName(pszPath);
}

CString GetPathFileTitle(LPCTSTR pszPath)
{
    return CString(SplitPieces(View(pszPath)).title);
}

void GetPathFileTitleInto(LPCTSTR pszPath, CString& strTitle)
{
    strTitle = GetPathFileTitle(pszPath);
}

CString GetPathExtension(LPCTSTR pszPath)
{
    PathPieces p = SplitPieces(View(pszPath));
    // "a" and "a." both give an empty text, the second because nothing follows its dot.
    return p.ext.empty() ? CString() : CString(p.ext.substr(1));
}

void GetPathExtensionInto(LPCTSTR pszPath, CString& strExtension)
{
    strExtension = GetPathExtension(pszPath);
}

void SplitPathDirectoryAndName(LPCTSTR pszPath, CString& strDirectory, CString& strName)
{
    // The pieces are copies, so pszPath may point into either output.
    PathPieces p = SplitPieces(View(pszPath));
    strDirectory = CString(p.drive + p.dir);
    strName = CString(p.title + p.ext);
}

CString GetPathWithExtension(LPCTSTR pszPath, LPCTSTR pszExtension)
{
    PathPieces p = SplitPieces(View(pszPath));
    // The dot is added even to an empty or null extension, so "C:\a.xls" then becomes "C:\a." with
    // the dot kept.
    std::string ext(View(pszExtension));
    if (ext.empty() || ext[0] != '.')
        ext.insert(ext.begin(), '.');
    return CString(MakePath(p.drive, p.dir, p.title, ext));
}

void ChangePathExtensionInto(LPCTSTR pszPath, LPCTSTR pszExtension, CString& strResult)
{
    strResult = GetPathWithExtension(pszPath, pszExtension);
}

CString GetPathWithFileTitle(LPCTSTR pszPath, LPCTSTR pszTitle)
{
    PathPieces p = SplitPieces(View(pszPath));
    return CString(MakePath(p.drive, p.dir, std::string(View(pszTitle)), p.ext));
}

void ChangePathFileTitleInto(LPCTSTR pszPath, LPCTSTR pszTitle, CString& strResult)
{
    strResult = GetPathWithFileTitle(pszPath, pszTitle);
}

CString GetCurrentDirectoryPath()
{
    return GetCurrentDirectory();
}

void GetCurrentDirectoryInto(CString& strDirectory)
{
    strDirectory = GetCurrentDirectoryPath();
}

// First makes the name an absolute text, then walks its components once to resolve them. With the
// current directory "/home/u", "..\b.xls" gives "/home/b.xls": the ".." removes "u" together with
// the separator after it.
CString GetFullPath(LPCTSTR pszName)
{
    std::string_view name = View(pszName);
    std::string full;
    // A drive followed by a separator, or a leading separator, makes the name absolute already. A
    // name such as "\a" is not given a drive letter.
    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    if (hasDrive && name.size() > 2 && IsPathSeparator(name[2]))
        full.assign(name);
    else if (IsRooted(name))
        full.assign(name);
    else
    {
        std::string cwd = GetCurrentDirectoryPath().str();
        if (hasDrive)
            name.remove_prefix(2); // a drive-relative name is taken against the current directory
        full = cwd;
        if (!full.empty() && !IsPathSeparator(full.back()))
            full += SeparatorFor(full);
        full.append(name);
    }

    // Resolve "." and ".." components, keeping the root (drive, UNC server and
    // share, or leading separator) and the separators as written.
    size_t rootLen = 0;
    // Finds the length of the part that ".." must not remove: 3 for "C:\a", 1 for "\a", and 6 for
    // "\\s\x\a", which includes the separator after the share.
    if (full.size() >= 2 && full[1] == ':')
    {
        rootLen = 2;
        if (full.size() > 2 && IsPathSeparator(full[2]))
            rootLen = 3;
    }
    else if (full.size() >= 2 && IsPathSeparator(full[0]) && IsPathSeparator(full[1]))
    {
        // \\server\share\ stays as it is
        size_t sepCount = 0;
        // Stays at the full length when there is no separator after the share, as in "\\s\x"; the
        // whole text is then root and nothing is resolved.
        rootLen = full.size();
        for (size_t i = 2; i < full.size(); ++i)
            if (IsPathSeparator(full[i]) && ++sepCount == 2)
            {
                rootLen = i + 1;
                break;
            }
    }
    else if (IsRooted(full))
        rootLen = 1;

    std::string root = full.substr(0, rootLen);
    // parts and seps grow and shrink together: seps[i] is the separator that followed parts[i], or
    // zero for the text's last piece.
    std::vector<std::string> parts;
    std::vector<char> seps;
    size_t start = rootLen;
    // Goes one step past the last character so that the text after the last separator becomes a
    // component too. When that text is empty it is stored with a zero separator and adds nothing
    // to the result.
    for (size_t i = rootLen; i <= full.size(); ++i)
    {
        if (i == full.size() || IsPathSeparator(full[i]))
        {
            std::string part = full.substr(start, i - start);
            char sep = i < full.size() ? full[i] : '\0';
            start = i + 1;
            if (part == ".")
                continue;
            if (part == "..")
            {
                // With no component left to remove, the ".." is dropped: "C:\..\a" gives "C:\a".
                if (!parts.empty())
                {
                    parts.pop_back();
                    seps.pop_back();
                }
                continue;
            }
            if (part.empty() && sep != '\0')
                continue; // doubled separator
            parts.push_back(part);
            seps.push_back(sep);
        }
    }
    std::string result = root;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        result += parts[i];
        if (seps[i] != '\0')
            result += seps[i];
    }
    return CString(result);
}

void GetFullPathInto(LPCTSTR pszName, CString& strFullPath)
{
    strFullPath = GetFullPath(pszName);
}

CString GetCommonDocumentsFolder()
{
    // A null, empty or missing path counts as no folder; a symbolic link to a folder counts as
    // one, since stat follows links.
    auto isDir = [](const char* p)
    {
        struct stat st;
        return p && *p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
    };
    // This variable is taken without a check that the folder exists, while the two later sources
    // must name an existing folder. The checks use the environment's own text; the conversion to
    // the code page comes last.
    if (const char* env = std::getenv("QUOR_COMMON_DOCUMENTS"); env && *env)
        return CString(Utf8ToCp1252(env));
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); isDir(xdg))
        return CString(Utf8ToCp1252(xdg));
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        std::string docs = std::string(home) + "/Documents";
        if (isDir(docs.c_str()))
            return CString(Utf8ToCp1252(docs));
    }
    return CString();
}

// Counts and removes the leading climbs of the path, shortens the base by one component for each,
// then joins the rest: "C:\m\x" with "..\d\a.xls" gives "C:\m\d\a.xls". Climbs further inside the
// path stay as written.
CString MakeAbsolutePath(LPCTSTR pszBaseDirectory, LPCTSTR pszPath)
{
    std::string_view path = View(pszPath);
    if ((path.size() > 2 && path[1] == ':') || (path.size() > 1 && IsRooted(path)))
        return CString(path);

    int levels = 0;
    while (StartsWithClimb(path))
    {
        path.remove_prefix(3);
        ++levels;
    }
    std::string base(View(pszBaseDirectory));
    // Asked for before the closing separator is cut, as that may be the one separator the base
    // has.
    const char sep = SeparatorFor(base); // the base's own spelling goes on
    if (!base.empty() && IsPathSeparator(base.back()))
        base.pop_back();
    // A drive or a leading separator is a root that climbing stops at. A
    // relative base has none: what climbs above it stays in the path, so that
    // the path names the same file as it does against the base's absolute spelling.
    const bool hasDrive = base.size() >= 2 && base[1] == ':';
    const bool relative = !base.empty() && !hasDrive && !IsRooted(base);
    // Base "m" with "..\..\a" shows the relative case: the first climb empties the base, the
    // second turns it into "..", and the result is "..", a separator and "a".
    for (int i = 0; i < levels; ++i)
    {
        size_t cut = base.find_last_of("\\/");
        if (relative)
        {
            const std::string_view last =
                cut == std::string::npos ? std::string_view(base) : std::string_view(base).substr(cut + 1);
            // Cutting off a ".." would lead back down instead of up, so another one is added.
            if (last == "..")
                base += std::string(1, sep) + "..";
            else if (last == "." || last.empty())
                base.replace(base.size() - last.size(), last.size(), "..");
            else
                base.resize(cut == std::string::npos ? 0 : cut);
            continue;
        }
        // No separator is left, so the root is reached and the remaining climbs are dropped:
        // "C:\m" climbed twice stays at "C:".
        if (cut == std::string::npos)
            break;
        base.resize(cut);
    }
    if (relative && base.empty())
        return CString(path); // the base's own parent: the current directory
    base += sep;
    base.append(path);
    return CString(base);
}

// Gives the way from the base folder to the file, or the path unchanged when drive or server
// differ or the base is empty. "C:\m\x" and "C:\m\d\a.xls" share "C:" and "m", which leaves one
// climb and then "d", so the result is "..\d\a.xls".
CString MakeRelativePath(LPCTSTR pszBaseDirectory, LPCTSTR pszFullPath)
{
    std::string_view base = View(pszBaseDirectory);
    std::string_view path = View(pszFullPath);

    if (ComparePathNoCase(GetPathDrive(pszBaseDirectory), GetPathDrive(pszFullPath)) != 0)
        return CString(path);
    if (base.size() >= 2 && IsPathSeparator(base[0]) && IsPathSeparator(base[1]) &&
        ComparePathNoCase(GetUncServerName(pszBaseDirectory), GetUncServerName(pszFullPath)) != 0)
        return CString(path);
    if (base.empty())
        return CString(path);

    // The base is a folder; without a closing separator SplitPieces would take its last component
    // for a file name and drop it from the comparison.
    std::string baseDir(base);
    if (!IsPathSeparator(baseDir.back()))
        baseDir += kSep;
    PathPieces bp = SplitPieces(baseDir);
    PathPieces pp = SplitPieces(path);
    // These two strings own the text that the component views below point into, so they must stay
    // unchanged until the result is built.
    std::string baseFull = bp.drive + bp.dir;
    std::string pathFull = pp.drive + pp.dir;

    std::vector<std::string_view> bc = SplitComponents(baseFull);
    std::vector<std::string_view> pc = SplitComponents(pathFull);

    // A UNC path against a root-relative base, or two different servers. A
    // missing third component counts as empty.
    if (IsRooted(base) && IsRooted(path))
    {
        // The third component is the server in "\\s\x\" but the second folder in "\a\b\". Rooted
        // paths that differ there are returned unchanged.
        std::string_view b3 = bc.size() > 2 ? bc[2] : std::string_view();
        std::string_view p3 = pc.size() > 2 ? pc[2] : std::string_view();
        if (CompareFolded(b3, p3) != 0)
            return CString(path);
    }

    // The first component is the drive (already compared) or the empty text
    // before a leading separator; comparing it too keeps two relative inputs
    // with different first folders apart.
    size_t common = 0;
    size_t n = std::min(bc.size(), pc.size());
    while (common < n && CompareFolded(bc[common], pc[common]) == 0)
        ++common;

    std::string result;
    for (size_t i = common; i < bc.size(); ++i)
        result += "..\\";
    for (size_t i = common; i < pc.size(); ++i)
    {
        result.append(pc[i]);
        result += kSep;
    }
    result += pp.title;
    result += pp.ext;
    return CString(result);
}

// When the path climbs as often as the base has separators, it reaches the root and is rewritten
// to start there. Base "C:\m\x" has two separators, so "..\..\d\a.xls" becomes "\d\a.xls". The
// base is expected without a closing separator, which would be counted as well.
CString ReduceToRootRelativePath(LPCTSTR pszBaseDirectory, LPCTSTR pszRelativePath)
{
    std::string_view rel = View(pszRelativePath);
    std::string_view base = View(pszBaseDirectory);
    int climbs = 0;
    for (size_t i = 0; i + 3 <= rel.size();)
    {
        if (StartsWithClimb(rel.substr(i)))
        {
            ++climbs;
            i += 2; // go on at the match's last character
        }
        else
            ++i;
    }
    int seps = 0;
    for (char c : base)
        if (IsPathSeparator(c))
            ++seps;
    if (climbs != 0 && climbs == seps)
    {
        // Keeps one character more than what follows the climbs, so that the last climb's
        // separator becomes the leading one: 13 - 6 + 1 = 8 in the example above. This relies on
        // the climbs standing at the front, as MakeRelativePath puts them.
        size_t keep = rel.size() - 3 * static_cast<size_t>(climbs) + 1;
        return CString(rel.substr(rel.size() - keep));
    }
    return CString(rel);
}

CString MakeUncPath(LPCTSTR pszPath)
{
    std::string_view path = View(pszPath);
    if (path.empty())
        return CString();
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return CString(path);

    CString host;
    if (!GetComputerName(host) || host.IsEmpty())
        return CString(path);
    // With the host "h", "C:\m\a.xls" becomes "\\h\C\m\a.xls".
    std::string rest;
    for (char c : path)
        if (c != ':')
            rest += c;
    std::string result = "\\\\" + host.str() + "\\" + rest;
    return CString(result);
}

CString GetUncServerName(LPCTSTR pszPath)
{
    std::string_view path = View(pszPath);
    if (path.size() < 2 || path[0] != '\\' || path[1] != '\\')
        return CString();
    // Starts after the two leading backslashes, so "\\s\x" finds position 3 and gives "\\s". A
    // forward slash does not end the server name here.
    size_t sep = path.find('\\', 2);
    if (sep == std::string_view::npos)
        return CString();
    return CString(path.substr(0, sep));
}

// "a.xls" and "S" give "a.xls[S]"; a null or empty sheet leaves the file name alone. The output is
// overwritten first, so pszSheet must not point into it.
void MakeSourceText(LPCTSTR pszFile, LPCTSTR pszSheet, CString& strSource)
{
    strSource = pszFile;
    if (pszSheet && *pszSheet)
    {
        strSource += '[';
        strSource += pszSheet;
        strSource += ']';
    }
}

// Undoes MakeSourceText as long as the file name has no bracket and the sheet no ']'. Text after
// the first ']' is ignored, and a ']' that is missing or stands before the '[' gives an empty
// sheet. pszSource must not point into strFile, which is written while the text is still being
// read.
void SplitSourceText(LPCTSTR pszSource, CString& strFile, CString& strSheet)
{
    std::string_view text = View(pszSource);
    size_t open = text.find('[');
    if (open == std::string_view::npos)
    {
        strFile = CString(text);
        strSheet.Empty();
        return;
    }
    strFile = CString(text.substr(0, open));
    size_t close = text.find(']');
    if (close == std::string_view::npos || close < open)
        strSheet.Empty();
    else
        strSheet = CString(text.substr(open + 1, close - open - 1));
}

int CountSubstrings(LPCTSTR pszText, LPCTSTR pszPattern)
{
    std::string_view text = View(pszText);
    std::string_view pat = View(pszPattern);
    if (pat.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(pat, pos)) != std::string_view::npos)
    {
        ++count;
        // Neighbouring matches may share one character, so "aa" is found twice in "aaa". A pattern
        // of one character must still move on by one, or the loop would find the same match
        // forever.
        pos += pat.size() > 1 ? pat.size() - 1 : 1;
    }
    return count;
}

int CountCharacter(LPCTSTR pszText, char ch)
{
    int count = 0;
    for (char c : View(pszText))
        if (c == ch)
            ++count;
    return count;
}

int ComparePathNoCase(LPCTSTR pszA, LPCTSTR pszB)
{
    return CompareFolded(View(pszA), View(pszB));
}

namespace
{

// The path as the file system takes it, back in the program's code page,
// without a closing separator (a root keeps its one).
std::string FileSystemForm(LPCTSTR pszPath)
{
    const CString mapped = PathFromUtf8(PathToUtf8(CString(pszPath)));
    std::string path(View(mapped.GetString()));
    while (path.size() > 1 && IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

} // namespace

bool IsSamePath(LPCTSTR pszA, LPCTSTR pszB)
{
    // Both temporary strings live until the comparison has finished, so the views made from them
    // stay valid.
    return CompareFolded(FileSystemForm(pszA), FileSystemForm(pszB)) == 0;
}

// Goes up two levels from the executable: "/opt/q/bin/prog" leads to "/opt/q/share/quor/" and the
// name. The name has to be relative, because joining an absolute path would replace everything
// before it.
CString ProgramShareFolder(const CString& name)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return CString();
    return PathFromUtf8((exe.parent_path().parent_path() / "share" / "quor" / PathToUtf8(name)).string());
}
