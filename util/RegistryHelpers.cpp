/*
 * Reads, writes and deletes single registry values and builds the key paths for them. The User
 * functions compose a path with MakeSoftwareRegistryKey and hand it to the general functions with
 * the current user's root. The readers store the default first and replace it after a complete
 * read of the right type, so the output is usable even when they return FALSE. CRegistryKeyWriter
 * holds one key open for several writes, while the free functions open and close theirs on each
 * call through RegKey.
 */
#include "util/RegistryHelpers.h"

#include <cstring>
#include <string>

namespace
{
CString Str(LPCTSTR psz)
{
    return CString(psz ? psz : "");
}

// The programmatic identifiers of the document classes of the maker's
// programs, by program key.
struct DocumentClassEntry
{
    const char* programKey;
    const char* progId;
};

const DocumentClassEntry kDocumentClasses[] = {
    {QUOR_MATRIX_COMPARE_PROGRAM_KEY, "QuorMatrixCompare.Document"},
};

// A key handle closed when it goes out of scope.
struct RegKey
{
    HKEY h = nullptr;
    RegKey() = default;
    // Copying is ruled out because two owners would close the same handle twice.
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey()
    {
        if (h)
            RegCloseKey(h);
    }
};
} // namespace

LPCTSTR GetMakerRegistryWord()
{
    return "TarvoTech";
}

CAppProfile ProgramProfile()
{
    CAppProfile profile("QuorWin");
    profile.SetRegistryKey(GetMakerRegistryWord());
    return profile;
}

// Writes the separator before the part and skips a null or empty part altogether, so leaving one
// out does not produce a doubled or closing backslash.
void AppendPathPart(CString& strKeyPath, LPCTSTR pszPart)
{
    if (pszPart && *pszPart)
    {
        strKeyPath += '\\';
        strKeyPath += pszPart;
    }
}

CString MakeSoftwareRegistryKey(LPCTSTR pszProduct, LPCTSTR pszSubKey)
{
    // Product "P" and subkey "S" give "Software", the maker's word, "P" and "S", joined by
    // backslashes. With a null subkey the path ends at the product.
    CString key = "Software";
    AppendPathPart(key, GetMakerRegistryWord());
    AppendPathPart(key, pszProduct);
    AppendPathPart(key, pszSubKey);
    return key;
}

BOOL ReadRegistryDword(DWORD& dwValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwDefault, HKEY hRootKey)
{
    dwValue = dwDefault;
    RegKey key;
    if (RegOpenKeyEx(hRootKey, pszKeyPath, 0, KEY_QUERY_VALUE, &key.h) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = REG_NONE;
    BYTE buffer[4] = {};
    DWORD size = sizeof buffer;
    // A value of another type or size counts as a failure, and dwValue keeps the default.
    if (RegQueryValueEx(key.h, pszValueName, nullptr, &type, buffer, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof buffer)
        return FALSE;
    // Puts the number together from its lowest byte up, whatever the machine's own byte order: the
    // bytes 01 02 00 00 give 513.
    dwValue = static_cast<DWORD>(buffer[0]) | (static_cast<DWORD>(buffer[1]) << 8) |
              (static_cast<DWORD>(buffer[2]) << 16) | (static_cast<DWORD>(buffer[3]) << 24);
    return TRUE;
}

BOOL ReadRegistryString(CString& strValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, LPCTSTR pszDefault, HKEY hRootKey)
{
    strValue = Str(pszDefault);
    RegKey key;
    if (RegOpenKeyEx(hRootKey, pszKeyPath, 0, KEY_QUERY_VALUE, &key.h) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first query passes no buffer and asks just for the type and the size in bytes.
    if (RegQueryValueEx(key.h, pszValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    // The extra zero byte ends the text even when the stored data has no terminating zero of its
    // own.
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    // The type is checked again because the value may have changed between the two queries.
    if (RegQueryValueEx(key.h, pszValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return FALSE;
    // The text runs up to its terminating zero.
    strValue = CString(buffer.c_str());
    return TRUE;
}

BOOL WriteRegistryDword(DWORD dwValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey)
{
    RegKey key;
    if (RegCreateKeyEx(hRootKey, pszKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key.h,
                       nullptr) != ERROR_SUCCESS)
        return FALSE;
    // Lowest byte first, the order ReadRegistryDword expects: 513 is stored as 01 02 00 00.
    const BYTE data[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
                          static_cast<BYTE>(dwValue >> 24)};
    return RegSetValueEx(key.h, pszValueName, 0, REG_DWORD, data, sizeof data) == ERROR_SUCCESS;
}

BOOL WriteRegistryString(LPCTSTR pszValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey)
{
    RegKey key;
    if (RegCreateKeyEx(hRootKey, pszKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key.h,
                       nullptr) != ERROR_SUCCESS)
        return FALSE;
    // A null text is stored as an empty string, with a size of 1 for its terminating zero.
    const char* text = pszValue ? pszValue : "";
    const DWORD size = static_cast<DWORD>(std::strlen(text) + 1); // with the terminating zero
    return RegSetValueEx(key.h, pszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

// A constructor has no result to return, so a failure shows later: m_key stays null and every
// write returns FALSE.
CRegistryKeyWriter::CRegistryKeyWriter(LPCTSTR pszKeyPath, HKEY hRootKey)
{
    if (RegCreateKeyEx(hRootKey, pszKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &m_key,
                       nullptr) != ERROR_SUCCESS)
        m_key = nullptr;
}

CRegistryKeyWriter::~CRegistryKeyWriter()
{
    if (m_key)
        RegCloseKey(m_key);
}

BOOL CRegistryKeyWriter::WriteDword(LPCTSTR pszValueName, DWORD dwValue)
{
    if (!m_key)
        return FALSE;
    const BYTE data[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
                          static_cast<BYTE>(dwValue >> 24)};
    return RegSetValueEx(m_key, pszValueName, 0, REG_DWORD, data, sizeof data) == ERROR_SUCCESS;
}

BOOL CRegistryKeyWriter::WriteString(LPCTSTR pszValueName, LPCTSTR pszValue)
{
    if (!m_key)
        return FALSE;
    const char* text = pszValue ? pszValue : "";
    const DWORD size = static_cast<DWORD>(std::strlen(text) + 1); // with the terminating zero
    return RegSetValueEx(m_key, pszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

// Opens the key without creating it, so a missing key gives FALSE, as does a missing value.
BOOL DeleteRegistryValue(LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey)
{
    RegKey key;
    if (RegOpenKeyEx(hRootKey, pszKeyPath, 0, KEY_ALL_ACCESS, &key.h) != ERROR_SUCCESS)
        return FALSE;
    return RegDeleteValue(key.h, pszValueName) == ERROR_SUCCESS;
}

BOOL ReadUserRegistryDword(DWORD& dwValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName, DWORD dwDefault)
{
    // The temporary key path lives until the call returns, so the pointer passed on stays valid.
    return ReadRegistryDword(dwValue, MakeSoftwareRegistryKey(pszProduct, pszSubKey), pszValueName, dwDefault,
                             HKEY_CURRENT_USER);
}

BOOL ReadUserRegistryString(CString& strValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName,
                            LPCTSTR pszDefault)
{
    return ReadRegistryString(strValue, MakeSoftwareRegistryKey(pszProduct, pszSubKey), pszValueName, pszDefault,
                              HKEY_CURRENT_USER);
}

BOOL WriteUserRegistryDword(DWORD dwValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName)
{
    return WriteRegistryDword(dwValue, MakeSoftwareRegistryKey(pszProduct, pszSubKey), pszValueName, HKEY_CURRENT_USER);
}

BOOL WriteUserRegistryString(LPCTSTR pszValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName)
{
    return WriteRegistryString(pszValue, MakeSoftwareRegistryKey(pszProduct, pszSubKey), pszValueName,
                               HKEY_CURRENT_USER);
}

CString GetCommonFilesFolder()
{
    CString folder;
    // The result can be ignored: after a failed read the folder holds the empty default, which is
    // what the caller then gets.
    ReadRegistryString(folder, MakeSoftwareRegistryKey("Common", nullptr), "Common Files", "", HKEY_LOCAL_MACHINE);
    return folder;
}

// Goes from the program key to its programmatic identifier, from there to the class identifier,
// and from that to the server's path. An unknown or null program key leaves strPath untouched; a
// failure after that leaves it empty.
BOOL GetDocumentServerPath(LPCTSTR pszProgramKey, CString& strPath)
{
    const char* progId = nullptr;
    // The comparison is exact, letter case included.
    for (const DocumentClassEntry& e : kDocumentClasses)
        if (pszProgramKey && std::strcmp(e.programKey, pszProgramKey) == 0)
            progId = e.progId;
    if (!progId)
        return FALSE;

    strPath.Empty();
    CString classId;
    if (!ReadRegistryString(classId, CString("SOFTWARE\\Classes\\") + progId + "\\CLSID", "", "", HKEY_LOCAL_MACHINE))
        return FALSE;
    if (!ReadRegistryString(strPath, CString("SOFTWARE\\Classes\\CLSID\\") + classId + "\\LocalServer32", "", "",
                            HKEY_LOCAL_MACHINE))
        return FALSE;
    strPath = UnquotePath(strPath);
    return TRUE;
}

// Takes at most one quote from each end, and each end is handled on its own; quotes inside the
// text stay.
CString UnquotePath(LPCTSTR pszText)
{
    CString text = Str(pszText);
    if (!text.IsEmpty() && text[0] == '"')
        text.Delete(0);
    // Emptiness is tested again because a text made of a single quote has nothing left after the
    // first step.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '"')
        text.Truncate(text.GetLength() - 1);
    return text;
}
