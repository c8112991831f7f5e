// What the Solution Status window shows of the last run, without widgets:
// for one case (and one period or all of them) the columns with their Dj,
// the rows with their Pi, the run's messages by pass, and the status,
// objective and recursion passes.
#pragma once

#include "platform/afx/String.h"
#include "ui/wizard/QuorWizard.h"

#include <utility>
#include <vector>

// "%12.4f", or "%12.4e" when that is wider than 12 characters; leading
// blanks removed.
CString FormatMarginalValue(double dValue);
// "%.4f" below 100000, else "%.4e".
CString FormatObjectiveValue(double dValue);

struct CSolutionStatusContent
{
    std::vector<std::pair<CString, CString>> columns;  // name, Dj
    std::vector<std::pair<CString, CString>> rows;     // name, Pi
    std::vector<std::pair<CString, CString>> messages; // pass, text
    CString status = "?";
    CString objective = "?";
    CString passes = "?";
};

// The records of the case (of the period whose code is given, or of every
// period when strPeriod is empty), in the order of the wizard's lists.
CSolutionStatusContent BuildSolutionStatus(const CQuorWizard& wizard, int nCase, const CString& strPeriod);
