// File names in the home directory and the current model folder, the names
// and key columns of the special input tables, the menu base name of the
// model type, and the helpers that open a file with its associated program.
//
// Every file that a run reads or writes is named relative to the current
// model folder: the home directory joined with the current model name.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CStringList;

class CQUOR32App;

// The home directory and the current model name: the folder of the model that
// is current. The application object is their one writer
// (CQUOR32App::SetCurrentModelFolder, when a model is made current); every
// other piece of code reads them through these accessors. Both are empty
// before a model is opened.
const CString& GetHomeDirectory();
const CString& GetCurrentModelName();

// The writer's side, open to the application object only (and to the tests
// of this library, which sit below the application object).
class CCurrentModelFolder
{
    friend class CQUOR32App;
    friend struct CurrentModelFolderTestAccess;
    static void Set(const CString& strHomeDirectory, const CString& strModelName);
};

// Run outputs present in the current model folder ("mpsprob.mps",
// "MpsBcd???.Mps", "tables.fil" with "tables.map", "solution.fil"); the
// model opening code refreshes them and the menus read them.
extern BYTE g_bMatrixFilePresent;
extern BYTE g_bMpsBcdFilesPresent;
extern BYTE g_bTableCachePresent;
extern BYTE g_bSolutionFilePresent;

// The directory, a '\' unless it already ends with a separator, and the
// file name; a DOS device name (PRN, LPT1-9, COM1-9) stands alone, and an
// empty directory gives the name alone.
CString JoinDirectoryAndFile(LPCTSTR pszDirectory, LPCTSTR pszFileName);
// True for "PRN" and for "LPT" or "COM" followed by one digit, in any case.
bool IsDosDeviceName(LPCTSTR pszName);

CString GetHomeDirectoryPath(LPCTSTR pszName);
CString GetCurrentModelDirectory();
// The home directory when no model name is set, else the current model folder.
void GetCurrentModelOrHomeDirectory(CString& strDirectory);

// The file name itself when it is absolute (a drive, a UNC name or a POSIX
// root), else the directory, a separator and the name; then the extension
// with a '.' put before it unless it has one. A null extension adds nothing.
CString ResolveFilePath(LPCTSTR pszDirectory, LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);
CString ResolveHomeFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);
CString GetModelFilePathIn(LPCTSTR pszModelName, LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);
// The common way to name any run file.
CString GetModelFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);

// The full path of the program file (in the program's code page).
CString GetProgramFilePath();
// The named file in the program file's folder; a missing dot before the
// extension is added.
CString GetProgramDirectoryFilePath(LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);
void GetProgramDirectoryFilePath(CString& strPath, LPCTSTR pszFileName, LPCTSTR pszExtension = nullptr);
// The product tools folder: "VIDORORIZ" of the maker's "Setup" key under the
// local machine (empty when missing) followed directly by "ProductTools".
CString GetProductToolsFolder();
#define QUOR_PRODUCT_TOOLS_FOLDER_NAME "ProductTools"

// Splits at the last '\' (or '/'); a path without one gives the path
// followed by "\" as the directory and an empty name.
void SplitParentDirectory(LPCTSTR pszPath, CString& strDirectory, CString& strName);
// Removes trailing white space in place.
void TrimRightInPlace(char* pszText);

// The special input tables (whose key column is not ROWNAMES throughout).
void GetSpecialTableNames(CStringList& names);
BOOL IsSpecialTableName(LPCTSTR pszTableName);
// The key column of a special table (exact, case-sensitive); empty for any other name.
CString GetTableKeyColumnName(LPCTSTR pszTableName);

// Model types of the menu names.
enum ModelMenuType
{
    MODEL_MENU_STANDARD = 0,
    MODEL_MENU_PERIODIC = 1,
    MODEL_MENU_GLOBAL = 2,
};
// The menu base name of a model type: "QUORMENU", "PQRSMENU", "MQRSMENU",
// "XQRSMENU" for any other type. The caller passes the type of the current model.
CString GetModelMenuName(int nModelType);

// TRUE when at least one file or directory matches the wildcard pattern
// ('*' and '?' in the last component, matched without regard to case).
BOOL AnyFileMatches(LPCTSTR pszPattern);

// Opens a file with its associated program, in the given folder or else the
// file's own folder; a second attempt goes without a folder. On failure the
// warning "ShellExecute failure=%2 launching %1" is shown and FALSE returned.
BOOL ShellOpenFile(LPCTSTR pszFile, LPCTSTR pszFolder = nullptr);
// Starts the file with the parameters; the second attempt drops both the
// folder and the parameters.
BOOL ShellOpenFileWithParameters(LPCTSTR pszFile, LPCTSTR pszParameters, LPCTSTR pszFolder = nullptr);
