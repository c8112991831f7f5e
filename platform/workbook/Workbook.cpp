/*
 * Opens a workbook from a path or from bytes, chooses the reader by the leading bytes, and reads
 * each sheet only when it is asked for. Every way of opening first calls Close and ends in
 * OpenBytes, which sets the source, the sheet names and one empty slot per sheet. GetSheet fills a
 * slot from the prefetcher or by reading on the calling thread, and the slot keeps the sheet until
 * ReleaseSheet or Close. Opening and sheet look-ups leave their outcome in the shared status and
 * error text. The prefetcher reads through the source, so it has to go first.
 */
#include "platform/workbook/Workbook.h"

#include "platform/os/Path.h"
#include "platform/workbook/BiffWorkbookReader.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/SheetPrefetcher.h"
#include "platform/workbook/XlsxReader.h"

#include <cmath>
#include <cstring>
#include <fstream>

// Shifts a serial to the OLE day count, where 1900-01-01 is 2. In the 1900 system serial 1 becomes
// 2 and 59 becomes 60 (1900-02-28); from 61 (1900-03-01) on both counts agree. Serial 60, the
// 1900-02-29 that never existed, stays 60 and so falls on 1900-02-28 too. In the 1904 system
// serial 1 becomes 1463, which is 1904-01-02. On FALSE oleDate is left as it was.
BOOL WorkbookSerialToOleDate(double serial, BOOL date1904, double& oleDate)
{
    if (!std::isfinite(serial) || serial < 0)
        return FALSE;
    double ole;
    if (serial < 1)
        ole = serial; // a time of day without a date
    else if (date1904)
        ole = serial + 1462;
    else if (serial < 60)
        ole = serial + 1;
    else
        ole = serial;
    // Tested after the shift, so with 1904 dates the first serial refused is 2957004.
    if (ole >= 2958466) // 10000-01-01
        return FALSE;
    oleDate = ole;
    return TRUE;
}

namespace
{
constexpr uint64_t MaxWorkbookFileSize = 2ull << 30;
}

CWorkbook::CWorkbook() = default;

CWorkbook::~CWorkbook()
{
    // Waits for reads under way while the source and the names still exist, whatever order the
    // members are declared in.
    m_prefetch.reset();
}

// Pointers from GetSheet end here, but a sheet handed out by ShareSheet lives on with its holder.
// m_strPath stays as it is; the opening methods set it right after this call.
void CWorkbook::Close()
{
    m_prefetch.reset(); // its helpers read from the source
    m_nFirstSheetRead = -1;
    m_nSheetBytes = -1;
    // With the end at -1 no sheet index lies inside the plan, so the next read ahead makes a new
    // one.
    m_nPlannedFrom = m_nPlannedTo = -1;
    m_source.reset();
    m_sheetNames.clear();
    m_sheetByName.clear();
    m_sheets.clear();
    m_warnings.clear();
    m_format = WorkbookFormat::None;
    m_status = WorkbookStatus::NotOpen;
    m_strError.Empty();
}

// Returns FALSE so that a BOOL method can record the failure and return in one statement; methods
// that return a pointer ignore the result.
BOOL CWorkbook::Fail(WorkbookStatus status, const CString& message)
{
    m_status = status;
    m_strError = message;
    return FALSE;
}

BOOL CWorkbook::IsDate1904() const
{
    return m_source && m_source->IsDate1904();
}

BOOL CWorkbook::Open(const CString& path)
{
    Close();
    m_strPath = path;
    if (!IsFilePath(path))
        return Fail(WorkbookStatus::OpenFailed,
                    "Cannot open the workbook " + path + ": the file is missing or is not a file");
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return Fail(WorkbookStatus::OpenFailed,
                    "Cannot open the workbook " + path + ": the file is missing or cannot be read");
    std::vector<unsigned char> bytes;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 when the seek or the stream failed.
    if (size < 0)
        return Fail(WorkbookStatus::OpenFailed, "Cannot open the workbook " + path + ": the file cannot be read");
    // Checked before the buffer is sized, so an oversized file costs no allocation. Exactly 2 GB
    // still passes.
    if (static_cast<uint64_t>(size) > MaxWorkbookFileSize)
        return Fail(WorkbookStatus::TooLarge, "Cannot open the workbook " + path + ": the file is larger than 2 GB");
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and goes on with no bytes, so that OpenBytes reports it as
    // empty.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Fail(WorkbookStatus::OpenFailed, "Cannot open the workbook " + path + ": the file cannot be read");
    return OpenBytes(std::move(bytes));
}

BOOL CWorkbook::OpenMemory(const void* data, size_t size, const CString& displayName)
{
    Close();
    m_strPath = displayName;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The data is copied, so the caller may free it after the call. A null pointer counts as no
    // bytes whatever size says.
    std::vector<unsigned char> bytes(p, p + (p ? size : 0));
    return OpenBytes(std::move(bytes));
}

BOOL CWorkbook::OpenFileBytes(const CString& path, std::vector<unsigned char>&& bytes)
{
    Close();
    m_strPath = path;
    // On this failure nothing has been moved yet, and the caller's vector keeps its bytes.
    if (static_cast<uint64_t>(bytes.size()) > MaxWorkbookFileSize)
        return Fail(WorkbookStatus::TooLarge, "Cannot open the workbook " + path + ": the file is larger than 2 GB");
    return OpenBytes(std::move(bytes));
}

BOOL CWorkbook::HoldsFileBytes(const std::vector<unsigned char>& bytes) const
{
    return m_source && m_source->HoldsFileBytes(bytes.data(), bytes.size());
}

// Expects Close to have run and m_strPath to be set. The new source stays local until its reader
// reports Ok, so a failed open leaves m_source null and later sheet requests answer NotOpen.
BOOL CWorkbook::OpenBytes(std::vector<unsigned char>&& bytes)
{
    const CString prefix = "Cannot open the workbook " + m_strPath + ": ";
    CString message;
    std::vector<CString> warnings;
    WorkbookStatus status;
    std::unique_ptr<CWorkbookSource> source;
    const size_t size = bytes.size();
    const unsigned char* b = bytes.data();

    if (size == 0)
        return Fail(WorkbookStatus::NotAWorkbook, prefix + "the file is empty");
    // "PK" 3 4 starts a zip archive with entries, "PK" 5 6 one without any; what the archive holds
    // is left to the reader to judge.
    if (size >= 4 && b[0] == 'P' && b[1] == 'K' && ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6)))
    {
        auto reader = std::make_unique<CXlsxReader>();
        status = reader->Open(std::move(bytes), message, warnings);
        source = std::move(reader);
    }
    else if (CCompoundFile::HasSignature(b, size))
    {
        CCompoundFile cf;
        if (!cf.Open(b, size))
            return Fail(WorkbookStatus::Damaged, prefix + cf.GetErrorMessage());
        // Has to come before the search for a workbook stream: an encrypted .xlsx is a compound
        // file without one and would otherwise be reported as no workbook.
        if (cf.HasStream("EncryptionInfo") || cf.HasStream("EncryptedPackage"))
            return Fail(WorkbookStatus::PasswordProtected, prefix + "the workbook is password-protected");
        // When both streams exist, "Workbook" is taken and "Book" is ignored.
        const char* streamName = cf.HasStream("Workbook") ? "Workbook" : cf.HasStream("Book") ? "Book" : nullptr;
        if (!streamName)
            return Fail(WorkbookStatus::NotAWorkbook, prefix + "the compound file holds no workbook stream");
        std::vector<unsigned char> stream;
        if (!cf.ReadStream(streamName, stream))
            return Fail(WorkbookStatus::Damaged, prefix + cf.GetErrorMessage());
        bytes.clear();
        auto reader = std::make_unique<CBiffWorkbookReader>();
        status = reader->Open(std::move(stream), message, warnings);
        source = std::move(reader);
    }
    else if (size >= 4 && b[1] <= 0x04 && (b[1] & 1) == 0 && b[0] == 0x09 && b[2] >= 4 && b[3] == 0)
    {
        // Reached when the file starts with a record of type 0x0009, 0x0209 or 0x0409 (low byte
        // first) and a length of 4 to 255: the bytes 09 04 06 00 are type 0x0409 with length 6.
        return Fail(WorkbookStatus::UnsupportedFormat,
                    prefix + "the file is a single-sheet worksheet of an older binary format (BIFF2 to BIFF4)");
    }
    else
    {
        return Fail(WorkbookStatus::NotAWorkbook, prefix + "the file is not a workbook");
    }

    // Kept before the status is looked at, so a failed open still shows its reader's warnings.
    for (const auto& w : warnings)
        m_warnings.push_back("Workbook " + m_strPath + ": " + w);
    if (status != WorkbookStatus::Ok)
        return Fail(status, prefix + message);
    m_source = std::move(source);
    m_format = m_source->GetFormat();
    m_sheetNames = m_source->GetSheetNames();
    m_sheetByName.clear();
    // emplace keeps the entry already there, so of two names that differ only in case the sheet
    // with the lower index is found. MakeUpper works on a copy, which leaves the listed name as
    // the file has it.
    for (size_t i = 0; i < m_sheetNames.size(); ++i)
        m_sheetByName.emplace(CString(m_sheetNames[i]).MakeUpper().str(), static_cast<int>(i));
    m_sheets.resize(m_sheetNames.size());
    m_status = WorkbookStatus::Ok;
    m_strError.Empty();
    return TRUE;
}

CString CWorkbook::GetSheetName(int index) const
{
    if (index < 0 || index >= GetSheetCount())
        return CString();
    return m_sheetNames[static_cast<size_t>(index)];
}

int CWorkbook::FindSheet(const CString& name) const
{
    // Names are compared with ASCII letters folded, as CompareNoCase does.
    auto it = m_sheetByName.find(CString(name).MakeUpper().str());
    return it == m_sheetByName.end() ? -1 : it->second;
}

// The pointer belongs to the slot and holds until ReleaseSheet or Close. A sheet already in its
// slot is returned without any read, and success clears the error of an earlier call.
const CSheetCells* CWorkbook::GetSheet(int index)
{
    if (!m_source)
    {
        Fail(WorkbookStatus::NotOpen, "No workbook is open");
        return nullptr;
    }
    if (index < 0 || index >= GetSheetCount())
    {
        CString m;
        m.Format("The workbook %s has no sheet number %d", m_strPath.GetString(), index + 1);
        Fail(WorkbookStatus::SheetMissing, m);
        return nullptr;
    }
    auto& slot = m_sheets[static_cast<size_t>(index)];
    if (!slot)
    {
        CSheetPrefetcher::Read read;
        // Must come before ReadAhead: a new plan lists only later sheets and would discard the
        // finished read of this one. If the read ahead threw, the exception leaves from here, with
        // the entry already removed, so asking again reads the sheet on this thread.
        const BOOL readAhead = m_prefetch && m_prefetch->Take(index, read);
        // The next sheets are read on the helpers while this one is read here.
        ReadAhead(index);
        if (!readAhead)
        {
            read.sheet = std::make_unique<CSheetCells>(m_strPath, m_sheetNames[static_cast<size_t>(index)]);
            read.result = m_source->ReadSheet(index, *read.sheet, read.warnings);
            if (read.result.status == WorkbookStatus::Ok)
                read.sheet->Finish();
        }
        for (const auto& w : read.warnings)
            m_warnings.push_back("Workbook " + m_strPath + ", " + w);
        // The slot stays empty after a failure, so the next request tries the read again.
        if (read.result.status != WorkbookStatus::Ok)
        {
            Fail(read.result.status, "Cannot read sheet " + read.sheet->GetName() + " of the workbook " + m_strPath +
                                         ": " + read.result.message);
            return nullptr;
        }
        slot = std::move(read.sheet);
    }
    m_status = WorkbookStatus::Ok;
    m_strError.Empty();
    return slot.get();
}

// The caller's share keeps the sheet alive after ReleaseSheet or Close has emptied the slot.
std::shared_ptr<const CSheetCells> CWorkbook::ShareSheet(int index)
{
    if (!GetSheet(index))
        return nullptr;
    return m_sheets[static_cast<size_t>(index)];
}

void CWorkbook::ReadAhead(int index)
{
    if (!m_prefetch)
    {
        // A workbook read for one sheet is read as it always was; helpers
        // only for a source that reads sheets side by side, and only for
        // sheets that take longer to read than to hand to a helper and back
        // (a small workbook's sheets are read in microseconds, while waking
        // a helper and being woken by it cost the kernel more than that).
        if (m_nFirstSheetRead < 0)
            m_nFirstSheetRead = index;
        // Asking again for the first sheet, say after its release, still starts no helpers; it
        // takes a second, different sheet of a workbook with at least three.
        if (index == m_nFirstSheetRead || GetSheetCount() <= 2 || !m_source->CanReadSheetsConcurrently())
            return;
        // -1 means not asked yet; the source is asked once per opened workbook.
        if (m_nSheetBytes < 0)
            m_nSheetBytes = static_cast<long long>(m_source->GetSheetBytes());
        if (static_cast<std::uint64_t>(m_nSheetBytes) < ReadAheadFromBytes)
            return;
        m_prefetch =
            std::make_unique<CSheetPrefetcher>(*m_source, m_strPath, m_sheetNames, CSheetPrefetcher::HelperCount());
    }
    // The sheets after the one asked (the engine asks for a workbook's
    // tables in its order); reads of others are dropped, so that what is
    // held ahead stays bounded whatever the order of asking. A sheet asked
    // within the plan, with more than half of it still ahead, leaves the plan
    // as it is: planned anew at every sheet, the helpers would be woken for
    // every sheet, which costs the caller more than the read it saves.
    if (index >= m_nPlannedFrom && index <= m_nPlannedTo && m_nPlannedTo - index > SheetsAhead / 2)
        return;
    // Were SheetsAhead 4, a plan made at sheet 1 would cover 2 to 5. Sheet 2 has 3 left ahead and
    // keeps it; sheet 3 has only 2 left and plans 4 to 7.
    std::vector<int> ahead;
    for (int i = index + 1; i < GetSheetCount() && i <= index + SheetsAhead; ++i)
        if (!m_sheets[static_cast<size_t>(i)])
            ahead.push_back(i);
    m_nPlannedFrom = index + 1;
    // Not cut off at the last sheet: it serves only to measure how much of the plan is left, while
    // the loop above bounds the sheets really planned.
    m_nPlannedTo = index + SheetsAhead;
    m_prefetch->Plan(ahead);
}

// A later GetSheet reads the sheet anew. An index out of range does nothing.
void CWorkbook::ReleaseSheet(int index)
{
    if (index >= 0 && index < static_cast<int>(m_sheets.size()))
        m_sheets[static_cast<size_t>(index)].reset();
}

int CWorkbook::GetReadAheadCount() const
{
    // Counts sheets still queued or being read too, not only finished ones.
    return m_prefetch ? static_cast<int>(m_prefetch->GetHeldCount()) : 0;
}

int CWorkbook::GetReadSheetCount() const
{
    int n = 0;
    for (const auto& sheet : m_sheets)
        n += sheet != nullptr;
    return n;
}

const CSheetCells* CWorkbook::GetSheet(const CString& name)
{
    // Checked before the look-up, since with no names listed the answer would be SheetMissing
    // instead of NotOpen.
    if (!m_source)
    {
        Fail(WorkbookStatus::NotOpen, "No workbook is open");
        return nullptr;
    }
    // An empty name means the first sheet, or -1 when the workbook has none.
    int index = name.IsEmpty() ? (GetSheetCount() > 0 ? 0 : -1) : FindSheet(name);
    if (index < 0)
    {
        if (name.IsEmpty())
            Fail(WorkbookStatus::SheetMissing, "The workbook " + m_strPath + " has no worksheet");
        else
            Fail(WorkbookStatus::SheetMissing, "The workbook " + m_strPath + " has no sheet " + name);
        return nullptr;
    }
    return GetSheet(index);
}
