// "MPI_CASE_INFO.DAT": the list of the cases whose nonlinear problems the
// matrix generator prepared, one line per case. The first four characters
// of a line hold the case number (leading blanks allowed); the line is
// split into fields at runs of blanks: 0 the case number, 1 the name of the
// case's problem (QVT) file in the model folder, 2 and 3 the problem's
// column and row counts, 4 an integer, nonzero when global optimality can
// be proved for the problem. Readers stop at the end of the file or at the
// first empty line. A list still growing (its cases handed to the solver
// processes as they are made) has the line "MORE" after that empty line;
// the whole list has none.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

struct CaseInfoLine
{
    int caseNumber = 0;
    CString problemFile;
    int columns = 0;
    int rows = 0;
    bool globalOptimalityProvable = false;
};

inline constexpr const char* kCaseInfoFile = "MPI_CASE_INFO.DAT";

// The line of one case.
std::string FormatCaseInfoLine(const CaseInfoLine& line);
// Writes the list through a temporary name (the old list stays whole when
// the write fails); false with the reason.
// `more`: the list is still growing.
bool WriteCaseInfoFile(const CString& path, const std::vector<CaseInfoLine>& lines, CString& error, bool more = false);
// Reads the list of the model folder `folder`. False with the reason (the
// file, and the line where one is at fault) for a missing or unreadable
// file, an empty list, a case number that is no number, or a problem file
// named with a folder or naming no file of the model folder.
// `more`, where given, says whether the list is still growing (a growing
// list may be empty).
bool ReadCaseInfoFile(const CString& folder, std::vector<CaseInfoLine>& lines, CString& error, bool* more = nullptr);
