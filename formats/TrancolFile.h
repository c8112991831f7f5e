// The TRANCOL file a nonlinear solve leaves for a case: the sensitivity of
// the basis entries to the non-basis entries. 32-bit signed and 64-bit IEEE
// little-endian values, no header, no padding:
//   int32 status (0 success; 9, 10, 11, 111 and others: see TrancolStatus)
//   int32 m, then m names (int32 length n; n bytes only when 1 <= n <= 99)
//   int32 l, then l names as above
//   when m >= 1 and l >= 1: m - 1 costs, l reduced costs, l x m matrix values
//   (the value for basis entry r and non-basis entry c at position c * m + r).
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <string>
#include <vector>

struct TrancolName
{
    CString name;         // up to its first zero byte
    bool present = false; // the entry had a name (length 1 to 99)
};

struct TrancolFileData
{
    std::int32_t status = 0;
    std::vector<TrancolName> basis;    // m entries
    std::vector<TrancolName> nonBasis; // l entries
    std::vector<double> costs;         // m - 1
    std::vector<double> reducedCosts;  // l
    std::vector<double> matrix;        // l * m

    double Sensitivity(std::size_t basisEntry, std::size_t nonBasisEntry) const
    {
        return matrix[nonBasisEntry * basis.size() + basisEntry];
    }
};

// Reads the file's bytes. Statuses that carry no rows (9, 10, 111, others
// but 0 and 11) stop after the status. A count past the end of the file, a
// negative count or a name longer than 99 bytes is refused with a message
// naming the file and the byte position.
bool ParseTrancolFile(const std::string& bytes, const CString& displayName, TrancolFileData& data, CString& error);
// The bytes of a file holding the data (names written with their lengths).
std::string BuildTrancolFile(const TrancolFileData& data);
// The label in the names of a case's TRANCOL files ("tr<label>.qvttc" and
// "TrancolReport<label>.dat" in the model folder): the case number as
// "%06d", "base" for a run without a current case.
CString TrancolCaseLabel(bool hasCase, int caseNumber);
// "tr<label>.qvttc".
CString TrancolFileName(bool hasCase, int caseNumber);
