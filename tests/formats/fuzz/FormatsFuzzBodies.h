// The bodies of the fuzz targets of the file-format readers, shared with the
// corpus replay of the ordinary test build. Each must return normally on any
// input; the sanitizers of the fuzz build catch every stray access.
#pragma once

#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/SolutionFile.h"

#include <cstddef>
#include <cstdint>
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
        std::vector<std::string> rowNames = cplex ? std::vector<std::string>{"EROW"}
                                                  : std::vector<std::string>{"OBJFN", "EROW", "NFREE"};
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
