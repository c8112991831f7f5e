// A workbook opened for reading: .xlsx/.xlsm (zip package of XML parts) and
// .xls (BIFF8, and BIFF5/7, inside a compound file). The format is told by the
// file's content, not its name. Sheets are read when first asked for and kept.
// Once a second sheet of an .xlsx workbook of more than two is asked for, the
// sheets after the one asked are read ahead on a few helper threads (joined
// when the workbook closes); a sheet read ahead tells its warnings and its
// failure only when it is asked for, as if read then.
//
// Every failure leaves a status and a message that names the file (and the
// sheet where one is concerned); a sheet that failed to read is never handed
// out. Texts are Windows-1252; characters without a single byte read as '?'
// with a warning (see GetWarnings), and CSheetCells::GetKeyText refuses them.
#pragma once

#include "platform/workbook/SheetCells.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum class WorkbookStatus
{
    Ok = 0,
    OpenFailed = 1,        // the file could not be opened or read
    NotAWorkbook = 2,      // neither a zip package nor a compound file with a workbook
    Damaged = 3,           // truncated or inconsistent structure
    PasswordProtected = 4, // encrypted workbook
    UnsupportedFormat = 5, // a workbook kind this reader does not read (BIFF2-4 streams)
    SheetMissing = 6,      // no sheet of that name or index
    TooLarge = 7,          // a part larger than the reader accepts
    NotOpen = 8,           // no workbook is open
};

enum class WorkbookFormat
{
    None = 0,
    Xlsx = 1, // also .xlsm
    Biff8 = 2,
    Biff5 = 3, // BIFF5 and BIFF7
};

class CWorkbookSource;
class CSheetPrefetcher;

class CWorkbook
{
public:
    CWorkbook();
    ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // Opens a workbook file (a program path, Windows-style accepted).
    BOOL Open(const CString& path);
    // Opens a workbook held in memory; `displayName` stands for the file in messages.
    BOOL OpenMemory(const void* data, size_t size, const CString& displayName);
    // Opens a workbook from the bytes just read from the file at `path` (a
    // caller that reads the file itself): as Open would from those bytes.
    BOOL OpenFileBytes(const CString& path, std::vector<unsigned char>&& bytes);
    // Whether the workbook was read from exactly these bytes of its file
    // (an .xlsx workbook keeps them; a binary workbook never tells).
    BOOL HoldsFileBytes(const std::vector<unsigned char>& bytes) const;
    void Close();

    BOOL IsOpen() const { return m_source != nullptr; }
    WorkbookStatus GetStatus() const { return m_status; }
    const CString& GetErrorMessage() const { return m_strError; }
    const CString& GetPath() const { return m_strPath; }
    WorkbookFormat GetFormat() const { return m_format; }
    // TRUE for the 1904 date system (serial 0 is 1904-01-01).
    BOOL IsDate1904() const;

    // Worksheets in workbook order (chart sheets and macro sheets are not listed).
    int GetSheetCount() const { return static_cast<int>(m_sheetNames.size()); }
    CString GetSheetName(int index) const;
    // The index of the sheet, names compared without regard to case; -1 when none.
    int FindSheet(const CString& name) const;

    // The sheet, read on first use; nullptr with a status and message on failure.
    const CSheetCells* GetSheet(int index);
    // By name without regard to case; an empty name gives the first sheet.
    const CSheetCells* GetSheet(const CString& name);
    // The sheet as GetSheet gives it, shared: it stays whole while held,
    // even after the workbook lets it go (ReleaseSheet) or closes.
    std::shared_ptr<const CSheetCells> ShareSheet(int index);

    // Frees a sheet that was read; the next GetSheet reads it again.
    void ReleaseSheet(int index);
    // How many sheets are held read.
    int GetReadSheetCount() const;
    // Whether sheets are being read ahead (helpers started), and how many are
    // planned, being read or read and not yet asked for.
    BOOL IsReadingAhead() const { return m_prefetch != nullptr; }
    int GetReadAheadCount() const;

    // Warnings collected while reading (texts that were not representable, ...).
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

    // How many sheets past the one asked are read ahead.
    static constexpr int SheetsAhead = 12;
    // The sheets' bytes (before compression) from which a workbook's sheets
    // are read ahead; a smaller workbook is read sheet by sheet as asked.
    static constexpr std::uint64_t ReadAheadFromBytes = std::uint64_t{256} << 10;

private:
    BOOL Fail(WorkbookStatus status, const CString& message);
    BOOL OpenBytes(std::vector<unsigned char>&& bytes);
    // Plans the reads ahead of sheet `index`, which is being read; starts the
    // helpers on the second sheet read.
    void ReadAhead(int index);

    CString m_strPath;
    WorkbookStatus m_status = WorkbookStatus::NotOpen;
    CString m_strError;
    WorkbookFormat m_format = WorkbookFormat::None;
    std::unique_ptr<CWorkbookSource> m_source;
    std::vector<CString> m_sheetNames;
    // The first sheet of each name in upper case, for FindSheet.
    std::unordered_map<std::string, int> m_sheetByName;
    std::vector<std::shared_ptr<const CSheetCells>> m_sheets; // read sheets by index
    std::vector<CString> m_warnings;
    int m_nFirstSheetRead = -1;
    long long m_nSheetBytes = -1;               // the source's GetSheetBytes, once asked
    int m_nPlannedFrom = -1, m_nPlannedTo = -1; // the sheets last planned to read ahead
    // After m_source, so that it goes first: its helpers read from the source.
    std::unique_ptr<CSheetPrefetcher> m_prefetch;
};

// Days since 1899-12-30 (the OLE date) of a serial day number of a workbook.
// The 1900 system counts a 29 February 1900 that never was: serials below 60
// are moved one day on, and serial 60 reads as 28 February 1900. FALSE for
// serials before the epoch or beyond 9999-12-31.
BOOL WorkbookSerialToOleDate(double serial, BOOL date1904, double& oleDate);
