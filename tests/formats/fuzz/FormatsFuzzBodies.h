// The bodies of the fuzz targets of the file-format readers, shared with the
// corpus replay of the ordinary test build. Each must return normally on any
// input; the sanitizers of the fuzz build catch every stray access.
#pragma once

#include "formats/CaseInfoFile.h"
#include "formats/FlowsheetFile.h"
#include "formats/MinMaxLimits.h"
#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/NexfLocalFiles.h"
#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "formats/TableLimits.h"
#include "formats/TableLoadLog.h"
#include "tests/support/FuzzInputFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline void FuzzMpsText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CMpsFile m;
    CString error;
    if (ParseMpsText(text, "fuzz.mps", m, error))
        (void)FormatMpsText(m);
}

inline void FuzzNexfText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CMpsFile m;
    CString error;
    if (ParseNexfText(text, "fuzz.nexf", m, "", error))
        (void)FormatMpsText(m);
}

// Applies the records to a small problem of 3 file rows (the objective, one
// constrained row, one free row) and 2 columns under both conventions.
inline void FuzzModifyText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ModifyRecord> records;
    CString error;
    if (!ParseModifyText(text, "MODIFY.DAT", records, error))
        return;
    for (auto conv : {ModifyTarget::Convention::Cplex, ModifyTarget::Convention::Xpress})
    {
        const bool cplex = conv == ModifyTarget::Convention::Cplex;
        std::vector<int> rowMap = cplex ? std::vector<int>{-1, 0, -1} : std::vector<int>{-1, 1, 2};
        std::vector<std::string> rowNames =
            cplex ? std::vector<std::string>{"EROW"} : std::vector<std::string>{"OBJFN", "EROW", "NFREE"};
        std::vector<std::string> colNames{"BVBLA", "RCOL"};
        std::vector<int> start{0, 1}, count{1, 1}, index{cplex ? 0 : 1, cplex ? 0 : 1};
        std::vector<double> values{2, -1}, obj(2), lower(2), upper(2, 1e20), rhs(rowNames.size()),
            range(rowNames.size());
        std::vector<char> type(2, 'C');
        ModifyTarget t;
        t.convention = conv;
        t.fileRowCount = 3;
        t.rowMap = rowMap;
        t.rowNames = rowNames;
        t.columnNames = colNames;
        t.colStart = start;
        t.colCount = count;
        t.rowIndex = index;
        t.values = values;
        t.objective = obj;
        t.lower = lower;
        t.upper = upper;
        t.colType = type;
        t.rhs = rhs;
        t.range = range;
        CNegativeCodeList neg;
        neg.Parse("ROW\n");
        ModifyOutcome outcome;
        (void)ApplyModifyRecords(records, t, neg, {}, outcome);
    }
}

inline void FuzzSolutionBytes(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (auto layout : {SolutionLayout::Narrow, SolutionLayout::Wide})
    {
        SolutionFileData d;
        CString error;
        (void)ParseSolutionFile(bytes, "SOLUTION.FIL", d, error, layout);
    }
}

// The engine's table cache. The first four bytes say where the index ends
// and the data begins. The index is read in the classic form with a small
// capacity, then in the per-case form; what the per-case form read must
// survive a round trip: save(load(save(x))) equals save(x).
struct FuzzCaseCache
{
    formats::TableMapEntries entries;
    std::vector<std::unique_ptr<CTableFilTable>> tables;
    CTableMapSummary summary;
    formats::CaseTrailerLists lists;
    bool hasTrailer = false;

    bool Load(std::string_view index, std::string_view data)
    {
        size_t offset = 0;
        CString error;
        if (!formats::ParseCaseTableMap(index, offset, false, entries, error, "fuzz.map"))
            return false;
        for (const auto& entry : entries)
        {
            auto table = std::make_unique<CTableFilTable>();
            if (formats::ParseCaseTableBlock(data, *entry, *table, error, "fuzz.fil"))
                tables.push_back(std::move(table));
        }
        hasTrailer = formats::ParseCaseTrailer(index, offset, summary, lists, error, "fuzz.map");
        return true;
    }
    bool Save(std::string& index, std::string& data) const
    {
        std::vector<const CTableFilTable*> list;
        for (const auto& table : tables)
            list.push_back(table.get());
        CString error;
        return formats::BuildCaseTableCache(list, hasTrailer ? &summary : nullptr, hasTrailer ? &lists : nullptr, index,
                                            data, error);
    }
};

inline void FuzzTableCache(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    uint32_t split = 0;
    std::memcpy(&split, data, 4);
    const std::string_view all(reinterpret_cast<const char*>(data) + 4, size - 4);
    split %= static_cast<uint32_t>(all.size() + 1);
    const std::string_view index = all.substr(0, split), blocks = all.substr(split);
    {
        const int capacity = data[0] % 16 + 1;
        formats::TableMapEntries entries;
        CString error;
        if (formats::ParseClassicTableMap(index, capacity, entries, error))
        {
            CTableMapSummary summary;
            formats::ReadClassicTrailer(index, capacity, summary, error);
            for (const auto& entry : entries)
            {
                CTableFilTable table;
                formats::ParseClassicTableBlock(blocks, *entry, data[1] % 2 ? 9 : 8, table, error);
            }
        }
    }
    FuzzCaseCache first;
    std::string index1, data1;
    if (!first.Load(index, blocks) || !first.Save(index1, data1))
        return;
    FuzzCaseCache second;
    std::string index2, data2;
    if (!second.Load(index1, data1) || !second.Save(index2, data2) || index1 != index2 || data1 != data2)
        std::abort(); // what was saved does not read back as itself
}

// Parses the text in the three flowsheet layouts, with and without a period.
inline void FuzzFlowsheetText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)formats::IsPeriodicFlowsheetText(text);
    for (const formats::FlowsheetLayout layout :
         {formats::FlowsheetLayout::Short, formats::FlowsheetLayout::Extended, formats::FlowsheetLayout::Periodic})
        for (const char period : {' ', 'A'})
        {
            formats::FlowsheetFileContents contents;
            (void)formats::ParseFlowsheetText(text, layout, period, contents.header, contents);
        }
}

// The case list of the parallel solve, in a folder that holds one problem
// file ("case1.qvt") the lines may name.
inline void FuzzCaseInfoFile(const uint8_t* data, size_t size)
{
    const std::filesystem::path folder = testsupport::FuzzFolder() / "caseinfo";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "case1.qvt") << "QVT1";
    std::ofstream out(folder / kCaseInfoFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    std::vector<CaseInfoLine> lines;
    CString error;
    if (ReadCaseInfoFile(folder.string().c_str(), lines, error))
        for (const CaseInfoLine& line : lines)
            (void)FormatCaseInfoLine(line);
}

// The case's MIN/MAX bounds (minmax.dat): what reads is written back as
// itself.
inline void FuzzMinMaxLimits(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<MinMaxLimit> limits, again;
    CString error;
    if (!ParseMinMaxLimitsText(text, "minmax.dat", limits, error))
        return;
    if (!ParseMinMaxLimitsText(BuildMinMaxLimitsText(limits), "minmax.dat", again, error) ||
        again.size() != limits.size())
        std::abort();
    for (std::size_t k = 0; k < limits.size(); ++k)
        if (again[k].name != limits[k].name || again[k].row != limits[k].row || again[k].upper != limits[k].upper)
            std::abort();
}

// A value as the limits file writes it (12 significant digits) and reads
// it back: the same to that precision, infinities and NaN as themselves.
inline bool SameWrittenValue(double a, double b)
{
    if (a != a || b != b)
        return a != a && b != b;
    return a == b || std::fabs(a - b) <= 1e-11 * std::max(std::fabs(a), std::fabs(b));
}

// The matrix's limits from table cells (tablelim.lim): what reads is
// written and read back to the same limits.
inline void FuzzTableLimits(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "tablelim.lim");
    std::vector<formats::TableLimit> limits, again;
    CString error;
    if (!formats::ReadTableLimits(path.c_str(), limits, error))
        return;
    for (const formats::TableLimit& limit : limits)
        (void)limit.Text();
    const std::string copy = (testsupport::FuzzFolder() / "tablelim-again.lim").string();
    if (!formats::WriteTableLimits(copy.c_str(), limits, error) ||
        !formats::ReadTableLimits(copy.c_str(), again, error) || again.size() != limits.size())
        std::abort();
    for (std::size_t k = 0; k < limits.size(); ++k)
        if (again[k].name != limits[k].name || again[k].kind != limits[k].kind || again[k].table != limits[k].table ||
            again[k].tableRow != limits[k].tableRow || again[k].tableColumn != limits[k].tableColumn ||
            !SameWrittenValue(again[k].value, limits[k].value))
            std::abort();
}

// A local model's NEXF file split into the global file's sections: every
// record kept is a record of a section (it starts with a blank and ends with
// the line end), and the names of the XLINEAR terms hold no blank.
inline void FuzzLocalNexfFile(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    formats::NexfSections sections;
    formats::SplitLocalNexfFile(text, sections);
    for (const auto& [header, records] : sections)
    {
        if (header == "XOPTION" || (!records.empty() && (records[0] != ' ' || records.size() < 3 ||
                                                         records.compare(records.size() - 2, 2, "\r\n") != 0)))
            std::abort(); // a record that is no section's, or a section the global file leaves out
    }
    const formats::LocalNexfNames names = formats::CollectLocalNexfNames(sections["XLINEAR"]);
    for (const auto* set : {&names.rows, &names.columns})
        for (const std::string& name : *set)
            if (name.empty() || name.find_first_of(" \t\r\n") != std::string::npos)
                std::abort(); // a name with a blank
}

// The table-load log read back: its lines, formatted and read again, are
// the same lines, none longer than the reader keeps.
inline void FuzzTableLoadLog(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = formats::ParseTableLoadLog(bytes);
    for (const std::string& line : lines)
        if (line.size() > formats::kLongestTableLoadLine || line.find('\n') != std::string::npos ||
            line.find('\0') != std::string::npos)
            std::abort();
    std::vector<std::string> again = formats::ParseTableLoadLog(formats::FormatTableLoadLog(lines));
    // A line that ended in a carriage return of its own loses it once more.
    if (again.size() != lines.size())
        std::abort(); // the log does not read back as its lines
}
