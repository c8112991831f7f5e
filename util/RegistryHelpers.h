// Read and write helpers for the program's options kept in the settings
// store (the registry of the original platform), and the look-ups of folders
// and programs registered by the maker's other programs.
//
// Every key of the program's own options is built by MakeSoftwareRegistryKey:
// "Software\TarvoTech[\<product>][\<sub-key>]". User options lie under the
// current-user hive, the maker's shared settings under the local-machine hive.
// No helper reports to the user: failure is the FALSE result, with the
// default in the output of the read helpers.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/AppProfile.h"
#include "platform/os/Registry.h"

// The maker's key word, "TarvoTech".
LPCTSTR GetMakerRegistryWord();

// The window program's profile, "Software\TarvoTech\QuorWin": its sections
// hold the recent lists, tools, window placement, dialog sizes, find history
// and help links.
CAppProfile ProgramProfile();

// Appends "\" and the part to the key path when the part is neither null nor empty.
void AppendPathPart(CString& strKeyPath, LPCTSTR pszPart);
// "Software\TarvoTech", then the product part and the sub-key part when not empty.
CString MakeSoftwareRegistryKey(LPCTSTR pszProduct, LPCTSTR pszSubKey);

// The root key is HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT.
// TRUE and the value when the key exists and the value is a 4-byte REG_DWORD;
// otherwise FALSE and the default in the output.
BOOL ReadRegistryDword(DWORD& dwValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwDefault, HKEY hRootKey);
// TRUE and the text when the value is a REG_SZ (an expandable string does not
// count; the text ends at its first zero byte); otherwise FALSE and the default.
BOOL ReadRegistryString(CString& strValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, LPCTSTR pszDefault, HKEY hRootKey);
// Create the key when missing and write the value; FALSE when that fails.
BOOL WriteRegistryDword(DWORD dwValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey);
BOOL WriteRegistryString(LPCTSTR pszValue, LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey);

// Writes many values under one key, created when missing and opened once for
// them all (each of the two functions above opens it for its one value).
// Every write is FALSE when the key could not be made.
class CRegistryKeyWriter
{
public:
    CRegistryKeyWriter(LPCTSTR pszKeyPath, HKEY hRootKey);
    ~CRegistryKeyWriter();
    CRegistryKeyWriter(const CRegistryKeyWriter&) = delete;
    CRegistryKeyWriter& operator=(const CRegistryKeyWriter&) = delete;

    BOOL WriteDword(LPCTSTR pszValueName, DWORD dwValue);
    BOOL WriteString(LPCTSTR pszValueName, LPCTSTR pszValue);

private:
    HKEY m_key = nullptr;
};
// TRUE when the value was deleted; FALSE when the key or the value is missing.
BOOL DeleteRegistryValue(LPCTSTR pszKeyPath, LPCTSTR pszValueName, HKEY hRootKey);

// The same under the current user at MakeSoftwareRegistryKey(product, sub-key).
BOOL ReadUserRegistryDword(DWORD& dwValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName,
                           DWORD dwDefault);
BOOL ReadUserRegistryString(CString& strValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName,
                            LPCTSTR pszDefault);
BOOL WriteUserRegistryDword(DWORD dwValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName);
BOOL WriteUserRegistryString(LPCTSTR pszValue, LPCTSTR pszProduct, LPCTSTR pszSubKey, LPCTSTR pszValueName);

// "Common Files" under the local machine at Software\TarvoTech\Common; empty when missing.
CString GetCommonFilesFolder();

// Program keys known to GetDocumentServerPath.
#define QUOR_MATRIX_COMPARE_PROGRAM_KEY "QuorMatrixCompare"
// The program file of the local server registered for the document class of
// one of the maker's programs: "SOFTWARE\Classes\<id>\CLSID" gives the class
// id, "SOFTWARE\Classes\CLSID\<class id>\LocalServer32" the program, both
// default values under the local machine. FALSE (output untouched) for an
// unknown program key; FALSE (output emptied) when a key or value is missing.
BOOL GetDocumentServerPath(LPCTSTR pszProgramKey, CString& strPath);

// The text without a leading and without a trailing double quote.
CString UnquotePath(LPCTSTR pszText);
