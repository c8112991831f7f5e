// What each workbook fuzz target does with one input. Shared by the fuzz
// targets (built with clang and -DQUOR_FUZZ=ON) and by the corpus replay test
// of the ordinary build.
#pragma once

#include "platform/workbook/BiffWorkbookReader.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxReader.h"

#include <cstddef>
#include <cstdint>

// Touches everything a reader of the sheet would look at.
inline void FuzzWalkSheet(const CWorkbookSheet& sheet)
{
    CString key, message;
    for (const CWorkbookCell& cell : sheet.GetCells())
    {
        sheet.GetKeyText(cell.m_nRow, cell.m_nColumn, key, message);
        (void)cell.m_strText.GetLength();
    }
    for (int c = 0; c < 4; ++c)
        (void)sheet.GetDisplayColumnWidth(c);
    (void)sheet.GetCell(sheet.GetLastRow(), sheet.GetLastColumn());
}

inline void FuzzWorkbookBytes(const uint8_t* data, size_t size)
{
    CWorkbook wb;
    if (!wb.OpenMemory(data, size, "fuzz"))
        return;
    for (int i = 0; i < wb.GetSheetCount(); ++i)
        if (const CWorkbookSheet* sheet = wb.GetSheet(i))
            FuzzWalkSheet(*sheet);
}

// The compound-file container alone, then whatever workbook it holds.
inline void FuzzCompoundFileBytes(const uint8_t* data, size_t size)
{
    CCompoundFile cf;
    if (cf.Open(data, size))
    {
        std::vector<unsigned char> stream;
        for (const std::string& name : cf.GetRootEntryNames())
            cf.ReadStream(name.c_str(), stream);
    }
    FuzzWorkbookBytes(data, size);
}

// A BIFF5/BIFF8 workbook stream without its container.
inline void FuzzBiffStream(const uint8_t* data, size_t size)
{
    CBiffWorkbookReader reader;
    CString message;
    std::vector<CString> warnings;
    if (reader.Open(std::vector<unsigned char>(data, data + size), message, warnings) != WorkbookStatus::Ok)
        return;
    for (int i = 0; i < static_cast<int>(reader.GetSheetNames().size()); ++i)
    {
        CWorkbookSheet sheet("fuzz", reader.GetSheetNames()[static_cast<size_t>(i)]);
        if (reader.ReadSheet(i, sheet, warnings).status == WorkbookStatus::Ok)
        {
            sheet.Finish();
            FuzzWalkSheet(sheet);
        }
    }
}

// The XML of one sheet part, read without its package (zip checksums would
// keep a fuzzer from reaching the sheet parser through whole packages).
inline void FuzzXlsxSheetXml(const uint8_t* data, size_t size)
{
    CXlsxReader reader;
    CWorkbookSheet sheet("fuzz", "fuzz");
    std::vector<CString> warnings;
    std::string xml(reinterpret_cast<const char*>(data), size);
    if (reader.ReadSheetXml(xml, sheet, warnings).status == WorkbookStatus::Ok)
    {
        sheet.Finish();
        FuzzWalkSheet(sheet);
    }
}
