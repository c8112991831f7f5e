/*
 * Finds the workbook and sheet that hold each named input table of a model folder. Load scans the
 * folder for table files and reads the TABLIB worksheet into entries; later lookups go through
 * FindTableSource, which tries the folder files first and the entries second. The row-name lists
 * and the default workbook are settled last in Load, because they use that same lookup. CZizTablib
 * is a separate reader for the plain-text library form and keeps its own entry list.
 */
#include "tables/ModelTableLibrary.h"

#include "platform/afx/FileFind.h"
#include "platform/afx/StdioFile.h"
#include "platform/os/Path.h"
#include "tables/IoTable.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "util/SystemUtils.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CZizTablib, CObject)
IMPLEMENT_DYNAMIC(CTable, CObject)

namespace
{
// Binary mode with one trailing carriage return removed gives the same lines for CRLF and LF
// files. An empty file answers true with no lines; a folder or a file that does not open answers
// false.
bool ReadLines(const CString& strPath, std::vector<std::string>& lines)
{
    CString resolved = ResolveExistingPath(strPath);
    if (!IsFilePath(resolved))
        return false;
    std::ifstream in(PathToUtf8(resolved), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}
} // namespace

// ---- entries ----------------------------------------------------------------------

const CTabLibEntry* CTabLibArray::FindEntry(const CString& strTable) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) && GetAt(i)->tableName.CompareNoCase(strTable) == 0)
            return GetAt(i);
    return nullptr;
}

// Two passes run over the same lines, and settled keeps a line from giving two entries. Entries of
// the first pass stand ahead of those of the second, so for a repeated name FindEntry answers the
// flagged line even when it comes later in the text.
CZizTablib::CZizTablib(const CString& strPath)
{
    std::vector<std::string> lines;
    if (!ReadLines(strPath, lines))
    {
        // A library that does not exist is just an empty one; the message is kept for a path that
        // exists but could not be read as a file.
        if (PathExists(ResolveExistingPath(strPath)))
            ShowFileErrorMessage(5, strPath.GetString()); // access denied
        return;
    }
    const CString folder = GetPathDirectory(strPath);
    // Lines the first pass took, or passed over for their flag 0.
    std::vector<bool> settled(lines.size(), false);

    // First pass: Table NAME, "file[sheet]", flag - the commas may be left out.
    for (size_t n = 0; n < lines.size(); ++n)
    {
        // Example: Table CRUDES, "book.xls[Sheet1]", 1 has its first blank at 5 and first quote at
        // 14. The 8 characters between them, trimmed and freed of the comma, give CRUDES; the text
        // between the quotes is the source, and the rest shrinks to 1, the flag.
        CString line(lines[n]);
        int blank = line.Find(' ');
        if (blank <= 0 || line.Left(blank).CompareNoCase("Table") != 0)
            continue;
        int firstQuote = line.Find('"');
        if (firstQuote < 0)
            continue;
        int lastQuote = line.ReverseFind('"');
        CString name = firstQuote > blank + 1 ? line.Mid(blank + 1, firstQuote - blank - 1) : CString();
        name.Trim();
        if (name.Right(1) == ",")
            name = name.Left(name.GetLength() - 1);
        name.Trim();
        CString source = lastQuote > firstQuote ? line.Mid(firstQuote + 1, lastQuote - firstQuote - 1) : CString();
        CString after = line.Mid(lastQuote + 1);
        after.TrimLeft();
        if (after.Left(1) == ",")
            after = after.Mid(1);
        after.TrimLeft();
        // atoi answers 0 for a missing flag as well as for a written 0, so the presence of a flag
        // is noted separately.
        const bool hasFlag = !after.IsEmpty() &&
                             (std::isdigit(static_cast<unsigned char>(after[0])) || after[0] == '-' || after[0] == '+');
        int flag = hasFlag ? std::atoi(after.GetString()) : 0;
        if (flag == 0)
        {
            // A written 0 settles the line and drops it for good; a line without a flag stays open
            // for the second pass.
            settled[n] = hasFlag;
            continue;
        }
        CString file, sheet;
        SplitSourceText(source.GetString(), file, sheet);
        // A relative file is taken from the folder of the library file, not from the current
        // directory.
        m_entries.Add(new CTabLibEntry(name, MakeAbsolutePath(folder.GetString(), file.GetString()), sheet));
        settled[n] = true;
    }

    // Second pass: lines beginning "Table " without a flag.
    for (size_t n = 0; n < lines.size(); ++n)
    {
        if (settled[n])
            continue;
        CString line(lines[n].substr(0, 1023));
        // Case counts here, unlike in the first pass: a line starting with TABLE and lacking a
        // flag gives no entry.
        if (line.Left(6) != "Table ")
            continue;
        // The name ends at the first blank after the keyword, while the first pass takes
        // everything up to the quote, inner blanks included.
        int nameEnd = line.Find(' ', 6);
        CString name = nameEnd < 0 ? line.Mid(6) : line.Mid(6, nameEnd - 6);
        if (name.Right(1) == ",")
            name = name.Left(name.GetLength() - 1);
        int quote = line.Find('"');
        if (quote < 0)
            continue;
        int end = quote + 1;
        while (end < line.GetLength() && line[end] != '[' && line[end] != '"')
            ++end;
        CString path = line.Mid(quote + 1, end - quote - 1);
        if (path.IsEmpty())
        {
            // The name is still entered, so a lookup finds it and answers an empty path.
            m_entries.Add(new CTabLibEntry(name, CString(), CString()));
            continue;
        }
        // A sheet only in square brackets; what follows the closing quote is none.
        CString sheet;
        // For "book.xls[Sheet1]" the scan above stopped at the bracket, and the sheet is Sheet1.
        // Without a closing bracket the sheet runs to the quote or the end of the line.
        if (end < line.GetLength() && line[end] == '[')
        {
            int sheetEnd = end + 1;
            while (sheetEnd < line.GetLength() && line[sheetEnd] != ']' && line[sheetEnd] != '"')
                ++sheetEnd;
            sheet = line.Mid(end + 1, sheetEnd - end - 1);
        }
        // Only a bare file name is placed beside the library; a path with a separator or colon
        // stays as written. No separator is inserted, so folder has to end with its own.
        if (path.FindOneOf("\\/:") < 0)
            path = folder + path;
        m_entries.Add(new CTabLibEntry(name, path, sheet));
    }
}

// On FALSE both output strings keep what the caller had in them. The path is answered as entered,
// without the file system lookup that FindTableSource makes.
BOOL CZizTablib::FindTable(const CString& strTable, CString& strPath, CString& strSheet) const
{
    const CTabLibEntry* entry = m_entries.FindEntry(strTable);
    if (!entry)
        return FALSE;
    strPath = entry->workbookPath;
    strSheet = entry->sheetName;
    return TRUE;
}

// ---- folder tables ----------------------------------------------------------------

CTable::CTable(const CString& strPath, const CString& strLabel, const CString& strDefaultDirectory) : label(strLabel)
{
    CString drive = GetPathDrive(strPath.GetString());
    fileName = GetPathFileName(strPath.GetString());
    name = GetPathFileTitle(strPath.GetString());
    extension = GetPathExtension(strPath.GetString());
    if (!extension.IsEmpty() && extension[0] == '.')
        extension = extension.Mid(1);
    // The folder scan passes bare file names, so its tables take the default directory. A path
    // without a drive also loses any directory part: SUB\A.XLS with the default C:\M becomes
    // C:\M\A.XLS.
    if (!drive.IsEmpty())
        directory = GetPathDirectory(strPath);
    else
        directory = WithTrailingSeparator(strDefaultDirectory);
    fullPath = directory + fileName;
}

CFolderTableArray::CFolderTableArray() : CSortableTypedPtrArray(TRUE, ElementCompare<CTable>) {}

CFolderTableArray::CFolderTableArray(const CString& strModelFolder, const CString& strExtension) : CFolderTableArray()
{
    // The subfolder names are needed only for the call and then dropped; tables in deeper folders
    // are not picked up.
    CStringArray subfolders;
    ScanTableDirectory(JoinPath(strModelFolder, "*." + strExtension), strModelFolder, *this, subfolders);
}

const CTable* CFolderTableArray::FindName(const CString& strName) const
{
    // The order is by full path, not by name, so the search has to walk the array.
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) && GetAt(i)->name.CompareNoCase(strName) == 0)
            return GetAt(i);
    return nullptr;
}

BOOL ScanTableDirectory(const CString& strPattern, const CString& strDefaultDirectory, CFolderTableArray& tables,
                        CStringArray& subfolders)
{
    // The subfolder list starts afresh on each call, while tables keeps its elements, so several
    // scans can gather into one array. TRUE is answered even when nothing matched.
    subfolders.RemoveAll();
    // The folder of the pattern is looked up without regard to case.
    CString folder, pattern;
    SplitPathDirectoryAndName(strPattern.GetString(), folder, pattern);
    CString searchFolder = folder.IsEmpty() ? folder : ResolveExistingPath(folder);
    // An empty folder must stay empty: a separator added to it would turn the search to the root
    // directory.
    if (!searchFolder.IsEmpty() && !IsPathSeparator(searchFolder[searchFolder.GetLength() - 1]))
        searchFolder += "/";
    CFileFind finder;
    BOOL working = finder.FindFile((searchFolder + pattern).GetString());
    while (working)
    {
        // FindNextFile has to run before the details of a match can be read, and its answer tells
        // whether another match follows. The last match therefore goes through the body with
        // working already FALSE.
        working = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory())
        {
            subfolders.Add(finder.GetFileName());
            continue;
        }
        CString fileName = finder.GetFileName();
        if (fileName.Find('.') < 0)
            continue;
        // The table takes the caller's spelling of the folder, not searchFolder. The unique_ptr
        // frees a duplicate on continue and gives up ownership only when the table goes into the
        // array.
        auto table = std::make_unique<CTable>(fileName, CString(), strDefaultDirectory);
        if (tables.Find(table.get()))
            continue;
        tables.AddSorted(table.release(), ElementCompare<CTable>);
    }
    return TRUE;
}

// ---- TABLIB workbook --------------------------------------------------------------

void ResolveTablibText(const CString& strRowName, const CString& strText, const CString& strRootFolder,
                       const CString& strModelName, const CString& strExtension, CString& strPath, CString& strSheet)
{
    const CString modelFolder = JoinPath(strRootFolder, strModelName);
    // Row CRUDES of model M with extension XLS gives CRUDES.XLS in the folder M under the root.
    const CString defaultFile = JoinPath(modelFolder, strRowName + "." + strExtension);
    strSheet.Empty();
    CString text = strText;
    int bracket = text.Find('[');
    // With a bracket, the text before it is taken as a file and never tested for being a folder.
    // Empty brackets mean a sheet named like the row.
    if (bracket >= 0)
    {
        int close = text.Find(']', bracket + 1);
        strSheet = close < 0 ? text.Mid(bracket + 1) : text.Mid(bracket + 1, close - bracket - 1);
        if (strSheet.IsEmpty())
            strSheet = strRowName;
        text = text.Left(bracket);
        text.Trim();
        // [S1] gives the default file, C:\D\B.XLS[S1] is used as it is, SUB\B.XLS[S1] starts at
        // the root folder and B.XLS[S1] at the model folder.
        if (text.IsEmpty())
            strPath = defaultFile;
        else if (text.Find('\\') >= 0 && text.Find(':') >= 0)
            strPath = text;
        else if (text.Find('\\') >= 0)
            strPath = MakeAbsolutePath(strRootFolder.GetString(), text.GetString());
        else
            strPath = MakeAbsolutePath(modelFolder.GetString(), text.GetString());
        return;
    }
    // Without brackets the sheet stays empty and a folder is tried first: DATA, when it is a
    // folder under the root, gives CRUDES.XLS inside it for row CRUDES. An empty text names no
    // folder and must fall through to the default file. Relative text that is no folder starts at
    // the model folder.
    CString candidate = text.Find('\\') >= 0 ? text : MakeAbsolutePath(strRootFolder.GetString(), text.GetString());
    if (!text.IsEmpty() && IsDirectoryPath(ResolveExistingPath(candidate)))
        strPath = JoinPath(candidate, strRowName + "." + strExtension);
    else if (text.Find(':') >= 0)
        strPath = text;
    else if (text.IsEmpty())
        strPath = defaultFile;
    else
        strPath = MakeAbsolutePath(modelFolder.GetString(), text.GetString());
}

void ReadTablibWorkbook(CTabLibArray& entries, const CString& strTablibPath, const CString& strSheet,
                        const CString& strRootFolder, const CString& strModelName, const CString& strExtension)
{
    CIoTable table(ResolveExistingPath(strTablibPath), strSheet, "ROWNAMES", "*", "TEXT", SourceWks);
    // A workbook that cannot be read, or lacks the key or text column, leaves the entries as they
    // were, without a report from here.
    if (table.readStatus != 0 || table.GetColumnCount() < 1 || table.GetKeyColumnCount() < 1)
        return;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString name, text, path, sheet;
        table.GetKeyText(name, r, 0);
        if (name.IsEmpty())
            continue; // a blank row of the sheet
        // A null cell leaves the text empty, which ResolveTablibText turns into the row's default
        // file.
        if (!table.IsNull(r, 0))
            table.GetText(text, r, 0);
        ResolveTablibText(name, text, strRootFolder, strModelName, strExtension, path, sheet);
        entries.Add(new CTabLibEntry(name, path, sheet));
    }
}

// ---- the library of one model folder ----------------------------------------------

CModelTableLibrary::CModelTableLibrary(const CString& strRootFolder, const CString& strModelName,
                                       const CString& strExtension)
    : m_rootFolder(strRootFolder), m_modelName(strModelName), m_requestedExtension(strExtension)
{
    Load();
}

CModelTableLibrary::~CModelTableLibrary() = default;

CString CModelTableLibrary::GetModelFolder() const
{
    return JoinPath(m_rootFolder, m_modelName);
}

// The order matters: the extension names both the TABLIB file and the files to scan for, and both
// lists must be in place before ReadRowNames and the DEDADI lookup ask FindTableSource.
void CModelTableLibrary::Load()
{
    m_entries.reset();
    m_folderTables.reset();
    const CString modelFolder = GetModelFolder();
    m_extension =
        FindTablibFileExtension(PathToUtf8(ResolveExistingPath(modelFolder)).c_str(), m_requestedExtension.GetString());
    m_entries = std::make_unique<CTabLibArray>();
    ReadTablibWorkbook(*m_entries, modelFolder + "\\TABLIB." + m_extension, CString(), m_rootFolder, m_modelName,
                       m_extension);
    m_folderTables = std::make_unique<CFolderTableArray>(modelFolder, m_extension);

    ReadRowNames("BLNPROP", m_blendPropertyNames);
    ReadRowNames("ASSAYLIB", m_assayNames);
    ReadRowNames("SUBMODS", m_submodelNames);

    m_defaultWorkbook.Empty();
    CString path, sheet;
    // Despite its name the flag is also set when a DEDADI file lies in the model folder. The path
    // found is not kept, and m_defaultWorkbook then stays empty.
    m_tablibNamesDedadi = FindTableSource("DEDADI", path, sheet);
    if (!m_tablibNamesDedadi)
    {
        // The fallback looks in the program directory, first with the model's extension, then XLS,
        // then WK3. The first existing file wins; with none the path stays empty.
        const CString candidates[] = {"DEDADI." + m_extension, "DEDADI.XLS", "DEDADI.WK3"};
        for (const CString& candidate : candidates)
        {
            CString resolved;
            if (ResolvePathNoCase(GetProgramDirectoryFilePath(candidate.GetString()), resolved) && IsFilePath(resolved))
            {
                m_defaultWorkbook = resolved;
                break;
            }
        }
    }
}

void CModelTableLibrary::ReadRowNames(const CString& strTable, CStringArray& names) const
{
    names.RemoveAll();
    CString path, sheet;
    if (!FindTableSource(strTable, path, sheet))
        return;
    CIoTable table(ResolveExistingPath(path), sheet, "ROWNAMES", "*", "TEXT", SourceWks);
    if (table.readStatus != 0 || table.GetKeyColumnCount() < 1)
        return;
    // Blank names are kept, unlike in ReadTablibWorkbook, so an index into the list equals the row
    // of the table.
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString name;
        table.GetKeyText(name, r, 0);
        names.Add(name);
    }
}

// TRUE means that the name is known, not that its file exists. When it is not known, strSheet is
// emptied but strPath is left alone.
BOOL CModelTableLibrary::FindTableSource(const CString& strTable, CString& strPath, CString& strSheet) const
{
    strSheet.Empty();
    if (m_folderTables)
        if (const CTable* table = m_folderTables->FindName(strTable))
        {
            strPath = ResolveExistingPath(table->fullPath);
            return TRUE;
        }
    if (m_entries)
        if (const CTabLibEntry* entry = m_entries->FindEntry(strTable))
        {
            strPath = ResolveExistingPath(entry->workbookPath);
            strSheet = entry->sheetName;
            return TRUE;
        }
    return FALSE;
}

BOOL CModelTableLibrary::FindTableSourceAndDate(const CString& strTable, CString& strPath, CString& strSheet,
                                                COleDateTime& dtModified) const
{
    // Set before the lookup so that each early return hands back a null date; the value 0.0 alone
    // would count as a valid day.
    dtModified = COleDateTime(0.0);
    dtModified.SetStatus(COleDateTime::null);
    if (!FindTableSource(strTable, strPath, strSheet))
        return FALSE;
    std::error_code ec;
    // The error_code form does not throw for a file that is missing or unreadable. The table
    // itself was found, so the answer is still TRUE, with the null date.
    auto written = std::filesystem::last_write_time(PathToUtf8(strPath), ec);
    if (ec)
        return TRUE;
    // The epoch of file_clock depends on the library, so the time is moved to the system clock
    // before it becomes a time_t; COleDateTime then turns that into local time.
    auto system = std::chrono::file_clock::to_sys(written);
    std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    COleDateTime local(seconds);
    if (local.GetStatus() != COleDateTime::valid)
    {
        local = COleDateTime(0.0);
        local.SetStatus(COleDateTime::invalid);
    }
    dtModified = local;
    return TRUE;
}

void CModelTableLibrary::ListTableNames(CStringArray& names) const
{
    names.RemoveAll();
    if (m_folderTables)
        for (int i = 0; i < m_folderTables->GetSize(); ++i)
            names.Add(m_folderTables->GetAt(i)->name);
    if (m_entries)
        for (int i = 0; i < m_entries->GetSize(); ++i)
        {
            const CString& name = m_entries->GetAt(i)->tableName;
            BOOL listed = FALSE;
            // The comparison runs over the growing list, so a name repeated within TABLIB is
            // listed once, just like one that a folder table already has.
            for (int j = 0; j < names.GetSize() && !listed; ++j)
                listed = names.GetAt(j).CompareNoCase(name) == 0;
            if (!listed)
                names.Add(name);
        }
}
