// penalty.dat: the penalty-related coefficients of a problem read from its
// matrix file, one line "%9s %9s %12.5E" (row name, column name, value) each:
//  - objective coefficients (objective apart) of columns beginning with
//    "SELL", "PURC", "XPENALTY" or "Z", under the row name "OBJFN";
//  - coefficients in rows beginning with "OBJFN" of columns beginning with
//    "SELL", "PURC", "XPENALTY", "IDEF", "Z", "ICST" or "IPRC";
//  - every coefficient in rows beginning with "Epenrow" or "Epentrg".
// Zeros are not listed. Column by column, in the column's order; with the
// objective in the matrix the names are cut to 9 characters.
#pragma once

#include "formats/MatrixView.h"
#include "platform/afx/String.h"

#include <string>
#include <vector>

// A numbered case's penalty file, "penalty<number>.dat": the case number's
// digits (without leading zeros) padded to six.
std::string CasePenaltyFileName(std::string_view digits);

std::string FormatPenaltyLine(std::string_view rowName, std::string_view columnName, double value);
// Whether a matrix coefficient of the row and column is listed (the rules
// above, the objective-apart coefficients aside).
bool IsPenaltyFileEntry(std::string_view rowName, std::string_view columnName);
std::string BuildPenaltyFileText(const MatrixView& problem);
// Replaces the file; FALSE with "Error opening "<path> " for writing" when it
// cannot be written.
bool WritePenaltyFile(const CString& path, const MatrixView& problem, CString& error);

struct PenaltyEntry
{
    CString rowName;
    CString columnName;
    double value = 0;
};
// Reads the lines back; FALSE with "<path>(<line>): ..." for a damaged line.
bool ReadPenaltyFile(const CString& path, std::vector<PenaltyEntry>& entries, CString& error);
