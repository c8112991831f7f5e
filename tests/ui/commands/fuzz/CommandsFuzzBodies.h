// The bodies of the commands' fuzz targets, shared with the ordinary tests
// that replay their committed corpora.
#pragma once

#include "tests/support/FuzzInputFile.h"
#include "ui/commands/ScdCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The bytes as the results database whose shortcut distillation calibration
// tables the calibration view shows: read, or refused with a reason; each
// table read is one of the calibration tables, its rows as wide as its fields.
inline void FuzzScdCalibrationTables(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "Results.mdb");
    std::vector<CScdCalibrationTable> tables;
    CString error;
    if (!ReadScdCalibrationTables(path.c_str(), tables, error))
    {
        if (error.IsEmpty())
            std::abort();
        return;
    }
    for (const CScdCalibrationTable& table : tables)
    {
        bool known = false;
        for (const char* name : kScdCalibrationTables)
            known = known || table.name == name;
        if (!known)
            std::abort();
        for (const std::vector<CString>& row : table.rows)
            if (row.size() != table.fields.size())
                std::abort();
    }
}
