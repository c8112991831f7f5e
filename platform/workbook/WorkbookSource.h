// The reader behind a CWorkbook: one per file format.
#pragma once

#include "platform/workbook/Workbook.h"

#include <cstdint>

class CWorkbookSource
{
public:
    virtual ~CWorkbookSource() = default;

    struct SheetResult
    {
        WorkbookStatus status = WorkbookStatus::Ok;
        CString message; // what went wrong, without the file and sheet names
    };

    virtual WorkbookFormat GetFormat() const = 0;
    virtual bool IsDate1904() const = 0;
    virtual const std::vector<CString>& GetSheetNames() const = 0;
    // Whether ReadSheet may run for distinct sheets on several threads at
    // once (the workbook then reads sheets ahead of their use).
    virtual bool CanReadSheetsConcurrently() const { return false; }
    // The bytes of the sheets' parts as stored before compression, what
    // reading them all works through; 0 when the format does not tell.
    virtual std::uint64_t GetSheetBytes() const { return 0; }
    // Reads sheet `index` completely into `sheet` (which the caller discards on
    // failure). Warnings are appended without the file name.
    virtual SheetResult ReadSheet(int index, CSheetCells& sheet, std::vector<CString>& warnings) = 0;
    // Whether the source was read from exactly these bytes of a file; false
    // when it does not hold the file's bytes.
    virtual bool HoldsFileBytes(const unsigned char* data, std::size_t size) const { return false; }
};
