// Where each input table of a model folder lives: the table-library file
// TABLIB (a worksheet in the model folder, or an older plain-text form), the
// table files of the model folder (one workbook per table, named after the
// table) and the default workbook DEDADI.
//
// Paths in table libraries are Windows-style; they are looked up in the file
// system without regard to case, and a path that exists is answered in its
// file system spelling.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "tables/IoCellArray.h"
#include "tables/TableText.h"

#include <memory>

// One table-library entry: table name, workbook path, sheet name.
class CTabLibEntry
{
public:
    CTabLibEntry(const CString& strName, const CString& strPath, const CString& strSheet)
        : tableName(strName), workbookPath(strPath), sheetName(strSheet)
    {
    }
    CString tableName;
    CString workbookPath;
    CString sheetName;
};

class CTabLibArray : public CIoOwningArray<CTabLibEntry>
{
public:
    void DeleteAllEntries() { RemoveAll(); }
    // The first entry whose name equals the table name without regard to case.
    const CTabLibEntry* FindEntry(const CString& strTable) const;
};

// The entries of a TABLIB text file: lines `Table NAME, "file[sheet]", flag`
// (the commas may be left out). A flag of 0 passes the line over; a line
// without a flag is still read, its sheet only from square brackets.
class CZizTablib : public CObject
{
    DECLARE_DYNAMIC(CZizTablib)
public:
    explicit CZizTablib(const CString& strPath);
    BOOL FindTable(const CString& strTable, CString& strPath, CString& strSheet) const;
    const CTabLibArray& GetEntries() const { return m_entries; }

private:
    CTabLibArray m_entries;
};

// One table file found in a folder.
class CTable : public CObject
{
    DECLARE_DYNAMIC(CTable)
public:
    // The path is split into drive, directory, name and extension; without a
    // drive the directory is the default directory.
    CTable(const CString& strPath, const CString& strLabel, const CString& strDefaultDirectory);
    bool operator<(const CTable& other) const { return fullPath.CompareNoCase(other.fullPath) < 0; }
    bool operator==(const CTable& other) const { return fullPath.CompareNoCase(other.fullPath) == 0; }

    CString name;      // file name without extension
    CString directory; // ends with "\"
    CString fileName;  // with extension
    CString label;
    CString fullPath;  // directory followed by the file name
    CString extension; // without the dot
};

// The table files of a model folder, sorted by full path (case-insensitive).
class CFolderTableArray : public CSortableTypedPtrArray<CPtrArray, CTable*>
{
public:
    CFolderTableArray();
    // Scans model folder + "\*." + extension.
    CFolderTableArray(const CString& strModelFolder, const CString& strExtension);
    CFolderTableArray(const CFolderTableArray&) = delete;
    CFolderTableArray& operator=(const CFolderTableArray&) = delete;
    // The first table whose name equals the text without regard to case.
    const CTable* FindName(const CString& strName) const;
};

// Visits every match of the pattern (folder + "\" + name pattern): files with
// an extension become tables unless the same full path is there already;
// folders other than "." and ".." add their names to the subfolder list.
BOOL ScanTableDirectory(const CString& strPattern, const CString& strDefaultDirectory, CFolderTableArray& tables,
                        CStringArray& subfolders);

// The workbook path and sheet of a TABLIB workbook row.
void ResolveTablibText(const CString& strRowName, const CString& strText, const CString& strRootFolder,
                       const CString& strModelName, const CString& strExtension, CString& strPath, CString& strSheet);

// Reads the TABLIB workbook (key "ROWNAMES", column "TEXT") into entries.
void ReadTablibWorkbook(CTabLibArray& entries, const CString& strTablibPath, const CString& strSheet,
                        const CString& strRootFolder, const CString& strModelName, const CString& strExtension);

class CModelTableLibrary
{
public:
    CModelTableLibrary(const CString& strRootFolder, const CString& strModelName, const CString& strExtension);
    ~CModelTableLibrary();
    CModelTableLibrary(const CModelTableLibrary&) = delete;
    CModelTableLibrary& operator=(const CModelTableLibrary&) = delete;

    // Rebuilds everything from the model folder.
    void Load();
    // A folder table of that name wins (no sheet); else the first TABLIB entry.
    BOOL FindTableSource(const CString& strTable, CString& strPath, CString& strSheet) const;
    // Also the file's last modification time (local): null (status 2) when
    // the table is not found or the file's status cannot be read.
    BOOL FindTableSourceAndDate(const CString& strTable, CString& strPath, CString& strSheet,
                                COleDateTime& dtModified) const;
    // Folder tables in order, then the TABLIB names not yet listed.
    void ListTableNames(CStringArray& names) const;
    void GetBlendPropertyNames(CStringArray& names) const { names.Copy(m_blendPropertyNames); }
    void GetAssayNames(CStringArray& names) const { names.Copy(m_assayNames); }
    void GetSubmodelNames(CStringArray& names) const { names.Copy(m_submodelNames); }

    const CString& GetTablibExtension() const { return m_extension; }
    const CString& GetDefaultWorkbookPath() const { return m_defaultWorkbook; }
    BOOL TablibNamesDefaultWorkbook() const { return m_tablibNamesDedadi; }
    CString GetModelFolder() const;

private:
    void ReadRowNames(const CString& strTable, CStringArray& names) const;

    CString m_rootFolder;
    CString m_modelName;
    CString m_requestedExtension;
    CStringArray m_blendPropertyNames;
    CStringArray m_assayNames;
    CStringArray m_submodelNames;
    CString m_extension;
    CString m_defaultWorkbook;
    std::unique_ptr<CTabLibArray> m_entries;
    std::unique_ptr<CFolderTableArray> m_folderTables;
    BOOL m_tablibNamesDedadi = FALSE;
};
