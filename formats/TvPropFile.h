// TVPROP.DAT: the recursed coefficients of a periodic model's submodel
// tables, a run of 20-byte records to the end of the file, little-endian,
// no header:
//   bytes 0-7   first name (blank-padded; cut at the first NUL, trailing
//               blanks dropped when read)
//   bytes 8-15  second name (the same)
//   bytes 16-19 value, a 32-bit float
// The collector looks a record up by the first name followed by the second.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

struct CTvPropRecord
{
    std::string firstName;  // at most 8 characters
    std::string secondName; // at most 8 characters
    float value = 0;

    std::string Key() const { return firstName + secondName; }
};

// The bytes of the file; names longer than 8 characters are cut.
std::string BuildTvPropFile(const std::vector<CTvPropRecord>& records);
// Reads the bytes back. A file whose size is not a whole number of records
// (a truncated file) is refused with the file name and the byte position of
// the incomplete record.
bool ParseTvPropFile(const std::string& bytes, const CString& name, std::vector<CTvPropRecord>& records,
                     CString& error);

// Whole-file read (`missing` tells that the file does not exist) and write.
bool ReadTvPropFile(const CString& path, std::vector<CTvPropRecord>& records, CString& error, bool* missing = nullptr);
bool WriteTvPropFile(const CString& path, const std::vector<CTvPropRecord>& records, CString& error);
