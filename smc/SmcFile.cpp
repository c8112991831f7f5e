/*
 * Keeps the data of a submodel calculator in memory, moves it to and from an archive, and merges
 * in a fresh build. Store and LoadFrom are mirror images and must change together, except that
 * Serialize reads the version before it calls LoadFrom. Load wraps Serialize with opening the file
 * and clearing up after a failure, while Save calls Store directly on a memory file and then
 * replaces the file on disk. RefreshFrom matches columns and rows by name, so the surviving
 * records keep their values while their order changes.
 */
#include "smc/SmcFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/File.h"
#include "platform/afx/MemFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

namespace
{

// The fewest bytes one record of each list can take, to refuse a count the
// rest of the file cannot hold before anything is allocated for it.
constexpr ULONGLONG kMinString = 1;
// 1 + 8 + 8 + 4 = 21 bytes: an empty name, two doubles and the state. CSubmodCalcRow::Serialize
// uses the same 21 for its entries, so a change to the column record must update both.
constexpr ULONGLONG kMinColumn = kMinString + 8 + 8 + 4;
// 16 bytes: two empty strings, the balance, two one-byte flags and the count of a row without
// entries.
constexpr ULONGLONG kMinRow = 2 * kMinString + 8 + 1 + 1 + 4;
constexpr ULONGLONG kMinValue = 2 * kMinString + 8;
constexpr ULONGLONG kMinResolver = 3 * kMinString + 8 + 8;

// Reads a list count and throws if it is negative or needs more bytes than are left; 1000 columns,
// for example, need at least 21000. The count is widened before multiplying because 2147483647 *
// 21 does not fit in 32 bits.
int ReadCount(CArchive& ar, ULONGLONG minBytes)
{
    int count = 0;
    ar >> count;
    if (count < 0 || !ar.CanRead(static_cast<ULONGLONG>(count) * minBytes))
        ar.ThrowError(CArchiveException::badIndex);
    return count;
}

void StoreNames(CArchive& ar, const CStringList& names)
{
    ar << names.GetCount();
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        ar.WriteCString(names.GetNext(pos));
}

// Appends to the list without emptying it; Serialize calls Clear before reading.
void LoadNames(CArchive& ar, CStringList& names)
{
    const int count = ReadCount(ar, kMinString);
    for (int i = 0; i < count; ++i)
    {
        CString name;
        ar.ReadCString(name);
        names.AddTail(name);
    }
}

template <class T>
void StoreRecords(CArchive& ar, const std::vector<std::unique_ptr<T>>& items)
{
    ar << static_cast<int>(items.size());
    for (const auto& item : items)
        item->Serialize(ar);
}

template <class T>
void LoadRecords(CArchive& ar, std::vector<std::unique_ptr<T>>& items, ULONGLONG minBytes)
{
    const int count = ReadCount(ar, minBytes);
    // Reserving is reasonable only after ReadCount has checked the count against the remaining
    // bytes.
    items.reserve(items.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // The record joins the list only once it is fully read; if Serialize throws, the
        // unique_ptr frees it.
        auto item = std::make_unique<T>();
        item->Serialize(ar);
        items.push_back(std::move(item));
    }
}

void StoreValues(CArchive& ar, const std::vector<std::unique_ptr<CRowColValue>>& items)
{
    ar << static_cast<int>(items.size());
    for (const auto& item : items)
        SerializeRowColValue(ar, *item);
}

void LoadValues(CArchive& ar, std::vector<std::unique_ptr<CRowColValue>>& items)
{
    const int count = ReadCount(ar, kMinValue);
    for (int i = 0; i < count; ++i)
    {
        // The value starts with empty row and column names, which SerializeRowColValue then fills
        // in.
        auto item = std::make_unique<CRowColValue>(CString(), CString());
        SerializeRowColValue(ar, *item);
        items.push_back(std::move(item));
    }
}

// Leaves the exception alive. Callers delete the ones they caught by pointer, but Load also passes
// one that lives on its stack and must not be deleted.
CString ExceptionText(CException* e)
{
    char text[512] = "";
    e->GetErrorMessage(text, sizeof text);
    return text;
}

// Copies the records themselves, so the two lists own separate objects.
template <class T>
std::vector<std::unique_ptr<T>> CopyRecords(const std::vector<std::unique_ptr<T>>& items)
{
    std::vector<std::unique_ptr<T>> copy;
    copy.reserve(items.size());
    for (const auto& item : items)
        copy.push_back(std::make_unique<T>(*item));
    return copy;
}

} // namespace

// The window numbers, the versions and the last error text keep their values.
void CSmcFile::Clear()
{
    m_columns.clear();
    m_rows.clear();
    m_columnNames.RemoveAll();
    m_blendValues.clear();
    m_resolvers.clear();
    m_submodelNames.RemoveAll();
    m_guessValues.clear();
}

void CSmcFile::Store(CArchive& ar) const
{
    ar << m_dWriteVersion;
    ar << m_nFirstVisibleColumn << m_nFirstVisibleRow << m_nVisibleRows << m_nVisibleColumns << m_nUnknownCount
       << m_nPlaceholderCount << m_nUsedRowCount << m_nLastFirstRow << m_nLastFirstColumn;
    StoreNames(ar, m_submodelNames);
    StoreNames(ar, m_columnNames);
    StoreRecords(ar, m_columns);
    StoreRecords(ar, m_rows);
    StoreValues(ar, m_blendValues);
    StoreRecords(ar, m_resolvers);
    // Guess values are written whatever m_dWriteVersion says, but LoadFrom reads them only for
    // versions above 3.2.
    StoreValues(ar, m_guessValues);
}

void CSmcFile::LoadFrom(CArchive& ar)
{
    ar >> m_nFirstVisibleColumn >> m_nFirstVisibleRow >> m_nVisibleRows >> m_nVisibleColumns >> m_nUnknownCount >>
        m_nPlaceholderCount >> m_nUsedRowCount >> m_nLastFirstRow >> m_nLastFirstColumn;
    LoadNames(ar, m_submodelNames);
    LoadNames(ar, m_columnNames);
    LoadRecords(ar, m_columns, kMinColumn);
    LoadRecords(ar, m_rows, kMinRow);
    LoadValues(ar, m_blendValues);
    LoadRecords(ar, m_resolvers, kMinResolver);
    // A 3.2 file ends before this list, so m_guessValues stays empty as Clear left it.
    if (m_dReadVersion > kOldestReadVersion)
        LoadValues(ar, m_guessValues);
}

BOOL CSmcFile::Serialize(CArchive& ar)
{
    m_strLastError.Empty();
    try
    {
        if (ar.IsStoring())
        {
            Store(ar);
            return TRUE;
        }
        // Clearing comes before the version check, so a refused file does not leave the old lists
        // in place.
        Clear();
        ar >> m_dReadVersion;
        if (m_dReadVersion < kOldestReadVersion)
        {
            m_strLastError.Format("%s: the file was written by version %g; files before version %g cannot be read",
                                  ar.GetArchiveName().GetString(), m_dReadVersion, kOldestReadVersion);
            return FALSE;
        }
        LoadFrom(ar);
        return TRUE;
    }
    catch (CException* e)
    {
        // Records read before the failure are still in the lists here; Load clears them.
        m_strLastError = ExceptionText(e);
        e->Delete();
        return FALSE;
    }
}

BOOL CSmcFile::Load(const CString& path, CString& error)
{
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fileError))
    {
        error = ExceptionText(&fileError);
        Clear();
        return FALSE;
    }
    BOOL ok = FALSE;
    try
    {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        ok = Serialize(ar);
        // Close stays inside the try block, so a failure while closing also makes the load fail.
        ar.Close();
    }
    catch (CException* e)
    {
        m_strLastError = ExceptionText(e);
        e->Delete();
        ok = FALSE;
    }
    if (!ok)
    {
        // Nothing half-read stays behind.
        error = m_strLastError;
        Clear();
    }
    return ok;
}

// Builds the whole file in memory first, so a failure in Store never touches the disk.
BOOL CSmcFile::Save(const CString& path, CString& error) const
{
    CMemFile memory;
    try
    {
        CArchive ar(&memory, CArchive::store);
        Store(ar);
        // Closing flushes the archive's buffer into the memory file; without it the last bytes
        // could be missing below.
        ar.Close();
    }
    catch (CException* e)
    {
        error = ExceptionText(e);
        e->Delete();
        return FALSE;
    }
    std::string err;
    const std::string bytes(reinterpret_cast<const char*>(memory.GetData()), memory.GetLength());
    if (!WriteFileAtomically(PathToUtf8(path), bytes, err))
    {
        error = CString("Unable to save ") + path + ": " + err.c_str();
        return FALSE;
    }
    return TRUE;
}

// Returns the first exact, case-sensitive match, or null. The column stays owned by m_columns, so
// the pointer is dead once that column is erased.
CSubmodCalcCol* CSmcFile::FindColumn(const CString& name) const
{
    for (const auto& column : m_columns)
        if (column->m_strName == name)
            return column.get();
    return nullptr;
}

CSubmodCalcRow* CSmcFile::FindRow(const CString& name) const
{
    for (const auto& row : m_rows)
        if (row->m_strName == name)
            return row.get();
    return nullptr;
}

// Must not be called with the object itself, because its lists are emptied before fresh is read.
void CSmcFile::RefreshFrom(const CSmcFile& fresh)
{
    m_submodelNames.RemoveAll();
    m_blendValues.clear();
    m_resolvers.clear();
    SortOwned(m_columns, CompareSubmodCalcColByName);
    m_submodelNames.AddTail(&fresh.m_submodelNames);

    // The names left in the column list are the columns the new build lacks.
    for (POSITION pos = m_columnNames.GetHeadPosition(); pos != nullptr;)
    {
        const CString& gone = m_columnNames.GetNext(pos);
        for (auto it = m_columns.begin(); it != m_columns.end(); ++it)
            if ((*it)->m_strName == gone)
            {
                m_columns.erase(it);
                // The erase invalidates the iterator, so the search stops at the first match.
                break;
            }
    }
    m_columnNames.RemoveAll();
    int order = 0;
    for (POSITION pos = fresh.m_columnNames.GetHeadPosition(); pos != nullptr;)
    {
        const CString& name = fresh.m_columnNames.GetNext(pos);
        if (CSubmodCalcCol* column = FindColumn(name))
        {
            m_columnNames.AddTail(name);
            // Only names that have a column here take a number. If fresh lists A, B and C but B
            // has no column here, A gets 0 and C gets 1.
            column->m_nOrder = order++;
        }
    }
    SortOwned(m_columns, CompareSubmodCalcColByOrder);

    // Rows take their index in fresh, so a row missing here leaves a gap: X, Y, Z without Y gives
    // 0 and 2. Rows that fresh lacks are kept with their old number.
    for (size_t i = 0; i < fresh.m_rows.size(); ++i)
        if (CSubmodCalcRow* row = FindRow(fresh.m_rows[i]->m_strName))
            row->m_nOrder = static_cast<int>(i);
    SortOwned(m_rows, CompareSubmodCalcRowByOrder);

    m_blendValues = CopyRecords(fresh.m_blendValues);
    m_resolvers = CopyRecords(fresh.m_resolvers);
}
