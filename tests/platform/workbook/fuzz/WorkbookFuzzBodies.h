// What each workbook fuzz target does with one input. Shared by the fuzz
// targets (built with clang and -DQUOR_FUZZ=ON) and by the corpus replay test
// of the ordinary build.
#pragma once

#include "platform/workbook/BiffWorkbookReader.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxReader.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Touches everything a reader of the sheet would look at.
inline void FuzzWalkSheet(const CSheetCells& sheet)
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
        if (const CSheetCells* sheet = wb.GetSheet(i))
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
        CSheetCells sheet("fuzz", reader.GetSheetNames()[static_cast<size_t>(i)]);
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
    CSheetCells sheet("fuzz", "fuzz");
    std::vector<CString> warnings;
    std::string xml(reinterpret_cast<const char*>(data), size);
    if (reader.ReadSheetXml(xml, sheet, warnings).status == WorkbookStatus::Ok)
    {
        sheet.Finish();
        FuzzWalkSheet(sheet);
    }
}

// A whole .xlsx package built from its parts: the input is the parts' texts
// separated by a line "--part--" (content types, workbook, workbook relations,
// first sheet, shared strings, styles, second sheet), zipped here, so that
// mutations reach the parts' parsers instead of stopping at zip checksums.
inline std::vector<unsigned char> FuzzZipParts(const std::vector<std::pair<std::string, std::string>>& parts)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    std::vector<unsigned char> bytes;
    if (!src)
        return bytes;
    zip_source_keep(src);
    if (zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze))
    {
        // Stored, not deflated: the fuzzer's time goes to the readers.
        for (const auto& [name, text] : parts)
        {
            const zip_int64_t index =
                zip_file_add(z, name.c_str(), zip_source_buffer(z, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
            if (index >= 0)
                zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        zip_close(z);
        zip_stat_t st;
        if (zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0)
        {
            bytes.resize(st.size);
            if (zip_source_read(src, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
                bytes.clear();
            zip_source_close(src);
        }
    }
    zip_source_free(src);
    zip_error_fini(&ze);
    return bytes;
}

inline void FuzzXlsxParts(const uint8_t* data, size_t size)
{
    static const char* const kNames[] = {
        "[Content_Types].xml",  "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
        "xl/sharedStrings.xml", "xl/styles.xml",   "xl/worksheets/sheet2.xml"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n--part--\n";
    std::vector<std::pair<std::string, std::string>> parts;
    size_t start = 0;
    for (const char* name : kNames)
    {
        size_t end = text.find(separator, start);
        parts.emplace_back(name, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + separator.size();
    }
    parts.emplace_back("_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                      "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                                      "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>");
    const std::vector<unsigned char> package = FuzzZipParts(parts);
    if (!package.empty())
        FuzzWorkbookBytes(package.data(), package.size());
}
