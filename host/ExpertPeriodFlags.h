// Whether the row name and the column name of an EXPERT entry carry the
// period marker, by the target table and the names. The last character of
// each name (trailing blanks aside) is its period placeholder; a name carries
// the marker when its table and key call for one and the placeholder is ".".
// The blend-optimization table read expands such entries over the periods.
#pragma once

#include <string>

struct ExpertPeriodFlags
{
    bool row = false;
    bool column = false;
};

// `table`, `row` and `column` as the EXPERT entry gives them (row and column
// with their placeholders); `globalPeriodic` for a global periodic model,
// where ROWS and RATIO entries carry no marker.
ExpertPeriodFlags GetExpertEntryPeriodFlags(const std::string& table, const std::string& row, const std::string& column,
                                            bool globalPeriodic);
