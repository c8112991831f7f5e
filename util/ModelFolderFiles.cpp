#include "util/ModelFolderFiles.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/StringList.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/Shell.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
CString g_strHomeDirectory;
CString g_strCurrentModel;
} // namespace

const CString& GetHomeDirectory()
{
    return g_strHomeDirectory;
}

const CString& GetCurrentModelName()
{
    return g_strCurrentModel;
}

void CCurrentModelFolder::Set(const CString& strHomeDirectory, const CString& strModelName)
{
    g_strHomeDirectory = strHomeDirectory;
    g_strCurrentModel = strModelName;
}

BYTE g_bMatrixFilePresent = 0;
BYTE g_bMpsBcdFilesPresent = 0;
BYTE g_bTableCachePresent = 0;
BYTE g_bSolutionFilePresent = 0;

namespace
{
struct SpecialTable
{
    const char* name;
    const char* keyColumn;
};

const SpecialTable kSpecialTables[] = {
    {"ZBL_Products", "Product"},
    {"ZBL_Tanks", "Tank"},
    {"ZBL_Components", "Component"},
    {"ZBL_Config", "ComponentBreaker"},
    {"ZBL_Qualities", "Quality"},
    {"ZBL_Product_Specs", "ROWNAMES"},
    {"SHUTDOWN", "Unit"},
    {"TRNSTIME", "Unit"},
    {"TNK2TNK", "Line"},
    {"SKDSLICE", "Code"},
    {"SXSKDSRE", "Code"},
    {"SXSKDLNK", "Code"},
    {"SHIP", "Code"},
    {"PERCASE", "ROWNAMES"},
    {"RECEIVE", "Code"},
    {"SERVERS", "ROWNAMES"},
    {"SEQUENCE", "TimeSlice"},
    {"STATTANK", "TimeSlice"},
};

const SpecialTable* FindSpecialTable(LPCTSTR pszTableName)
{
    if (!pszTableName)
        return nullptr;
    for (const SpecialTable& t : kSpecialTables)
        if (std::strcmp(t.name, pszTableName) == 0)
            return &t;
    return nullptr;
}

bool IsAbsoluteName(const CString& name)
{
    const int n = name.GetLength();
    if (n >= 2 && name[1] == ':')
        return true;
    if (n >= 2 && name[0] == '\\' && name[1] == '\\')
        return true;
    // A POSIX root: the home directory and model folders of this platform.
    return n >= 1 && name[0] == '/';
}

void AppendExtension(CString& path, LPCTSTR pszExtension)
{
    if (!pszExtension)
        return;
    if (pszExtension[0] != '.')
        path += '.';
    path += pszExtension;
}

// Error numbers of the shell failure message.
const DWORD kErrorFileNotFound = 2;
const DWORD kErrorNoAssociation = 31;
// "ShellExecute failure=%2 launching %1"
const UINT kShellFailureMessageId = 7051;

// Splits a parameter text into arguments as a command line is split: blanks
// separate, double quotes group, \" is a quote, 2n backslashes before a quote
// are n backslashes. No shell is involved.
std::vector<CString> SplitParameters(const CString& parameters)
{
    std::vector<CString> args;
    const std::string& s = parameters.str();
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size())
            break;
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t')))
        {
            if (s[i] == '\\')
            {
                size_t n = 0;
                while (i < s.size() && s[i] == '\\')
                {
                    ++n;
                    ++i;
                }
                if (i < s.size() && s[i] == '"')
                {
                    arg.append(n / 2, '\\');
                    if (n % 2)
                    {
                        arg += '"';
                        ++i;
                    }
                }
                else
                    arg.append(n, '\\');
            }
            else if (s[i] == '"')
            {
                quoted = !quoted;
                ++i;
            }
            else
                arg += s[i++];
        }
        args.emplace_back(arg);
    }
    return args;
}

// The file as the file system spells it when it exists (found without regard
// to case), a relative name taken in the folder when one is given.
CString LocateFile(const CString& file, const CString& folder)
{
    CString path = file;
    if (!folder.IsEmpty() && !IsAbsoluteName(file) && !(file.GetLength() > 0 && file[0] == '\\'))
        path = ResolveFilePath(folder, file);
    CString resolved;
    if (ResolvePathNoCase(path, resolved))
        return resolved;
    return path;
}

bool IsProgramFile(const CString& path)
{
    const std::string fsPath = PathToUtf8(path);
    return IsFilePath(path) && ::access(fsPath.c_str(), X_OK) == 0;
}

// One attempt at starting the file: a program is started with the
// parameters in the folder, any other file is handed to the desktop.
BOOL TryShellStart(const CString& file, const CString& parameters, const CString& folder, DWORD& error)
{
    if (file.Find("://") > 0)
    {
        // A web address goes to the desktop as it is.
        if (ShellOpenDocument(file))
            return TRUE;
        error = kErrorNoAssociation;
        return FALSE;
    }
    const CString located = LocateFile(file, folder);
    if (!PathExists(located))
    {
        error = kErrorFileNotFound;
        return FALSE;
    }
    if (IsProgramFile(located))
    {
        CProcess process;
        ProcessOptions options;
        if (!folder.IsEmpty())
        {
            CString resolvedFolder;
            options.workingDirectory = ResolvePathNoCase(folder, resolvedFolder) ? resolvedFolder : folder;
        }
        if (process.Start(located, SplitParameters(parameters), options))
            return TRUE;
        error = kErrorNoAssociation;
        return FALSE;
    }
    if (ShellOpenDocument(located))
        return TRUE;
    error = kErrorNoAssociation;
    return FALSE;
}

BOOL ReportShellFailure(const CString& file, DWORD error)
{
    CString number;
    number.Format("%lu", static_cast<unsigned long>(error));
    ShowWarningFormat2(kShellFailureMessageId, file, number, FALSE);
    return FALSE;
}
} // namespace

bool IsDosDeviceName(LPCTSTR pszName)
{
    if (!pszName)
        return false;
    const size_t n = std::strlen(pszName);
    auto upper = [&](size_t i) { return static_cast<char>(std::toupper(static_cast<unsigned char>(pszName[i]))); };
    if (n == 3)
        return upper(0) == 'P' && upper(1) == 'R' && upper(2) == 'N';
    if (n == 4 && std::isdigit(static_cast<unsigned char>(pszName[3])))
    {
        const std::string head{upper(0), upper(1), upper(2)};
        return head == "LPT" || head == "COM";
    }
    return false;
}

CString JoinDirectoryAndFile(LPCTSTR pszDirectory, LPCTSTR pszFileName)
{
    CString name = pszFileName;
    if (IsDosDeviceName(name))
        return name;
    return JoinPath(pszDirectory, name);
}

CString GetHomeDirectoryPath(LPCTSTR pszName)
{
    return JoinDirectoryAndFile(g_strHomeDirectory, pszName);
}

CString GetCurrentModelDirectory()
{
    return JoinDirectoryAndFile(g_strHomeDirectory, g_strCurrentModel);
}

void GetCurrentModelOrHomeDirectory(CString& strDirectory)
{
    if (g_strCurrentModel.IsEmpty())
        strDirectory = g_strHomeDirectory;
    else
        strDirectory = GetCurrentModelDirectory();
}

CString ResolveFilePath(LPCTSTR pszDirectory, LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    CString name = pszFileName;
    CString path;
    const CString directory = pszDirectory;
    if (IsAbsoluteName(name))
        path = name;
    else if (directory.IsEmpty())
        path = "\\" + name; // no directory yet: the name still follows a separator
    else
        path = JoinPath(directory, name);
    AppendExtension(path, pszExtension);
    return path;
}

CString ResolveHomeFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    return ResolveFilePath(g_strHomeDirectory, pszFileName, pszExtension);
}

CString GetModelFilePathIn(LPCTSTR pszModelName, LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    return ResolveFilePath(JoinDirectoryAndFile(g_strHomeDirectory, pszModelName), pszFileName, pszExtension);
}

CString GetModelFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    return ResolveFilePath(GetCurrentModelDirectory(), pszFileName, pszExtension);
}

CString GetProgramFilePath()
{
    std::string buf(PATH_MAX, '\0');
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return CString();
    buf.resize(static_cast<size_t>(n));
    return CString(Utf8ToCp1252(buf));
}

CString GetProgramDirectoryFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    CString path = GetPathDirectory(GetProgramFilePath());
    path += pszFileName;
    if (pszExtension && *pszExtension)
        AppendExtension(path, pszExtension);
    return path;
}

void GetProgramDirectoryFilePath(CString& strPath, LPCTSTR pszFileName, LPCTSTR pszExtension)
{
    strPath = GetProgramDirectoryFilePath(pszFileName, pszExtension);
}

CString GetProductToolsFolder()
{
    CString folder;
    ReadRegistryString(folder, MakeSoftwareRegistryKey("Setup", nullptr), "VIDORORIZ", "", HKEY_LOCAL_MACHINE);
    folder += QUOR_PRODUCT_TOOLS_FOLDER_NAME;
    return folder;
}

void SplitParentDirectory(LPCTSTR pszPath, CString& strDirectory, CString& strName)
{
    CString path = pszPath;
    int cut = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
        {
            cut = i;
            break;
        }
    if (cut < 0)
    {
        strDirectory = path + "\\";
        strName.Empty();
        return;
    }
    strDirectory = path.Left(cut);
    strName = path.Mid(cut + 1);
}

void TrimRightInPlace(char* pszText)
{
    if (!pszText)
        return;
    size_t n = std::strlen(pszText);
    while (n > 0 && std::isspace(static_cast<unsigned char>(pszText[n - 1])))
        --n;
    pszText[n] = '\0';
}

void GetSpecialTableNames(CStringList& names)
{
    names.RemoveAll();
    for (const SpecialTable& t : kSpecialTables)
        names.AddTail(CString(t.name));
}

BOOL IsSpecialTableName(LPCTSTR pszTableName)
{
    return FindSpecialTable(pszTableName) != nullptr;
}

CString GetTableKeyColumnName(LPCTSTR pszTableName)
{
    const SpecialTable* t = FindSpecialTable(pszTableName);
    return t ? CString(t->keyColumn) : CString();
}

CString GetModelMenuName(int nModelType)
{
    switch (nModelType)
    {
    case MODEL_MENU_STANDARD: return "QUORMENU";
    case MODEL_MENU_PERIODIC: return "PQRSMENU";
    case MODEL_MENU_GLOBAL: return "MQRSMENU";
    default: return "XQRSMENU";
    }
}

BOOL AnyFileMatches(LPCTSTR pszPattern)
{
    return ForEachMatchingFile(pszPattern, [](const CString&) {}) > 0;
}

BOOL ShellOpenFile(LPCTSTR pszFile, LPCTSTR pszFolder)
{
    return ShellOpenFileWithParameters(pszFile, nullptr, pszFolder);
}

BOOL ShellOpenFileWithParameters(LPCTSTR pszFile, LPCTSTR pszParameters, LPCTSTR pszFolder)
{
    const CString file = pszFile;
    CString folder = pszFolder;
    if (folder.IsEmpty())
        folder = GetPathDirectory(file);
    DWORD error = 0;
    if (TryShellStart(file, CString(pszParameters), folder, error))
        return TRUE;
    // Once more without the folder and the parameters.
    if (TryShellStart(file, CString(), CString(), error))
        return TRUE;
    return ReportShellFailure(file, error);
}
