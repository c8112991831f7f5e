// What the Infeasibilities window shows of the last run, without widgets:
// for one case (and one period or all of them) the rows and columns whose
// activity lies outside their bounds, the streams, properties and
// capacities their names point at, the balance rows out of balance, and the
// case's status, objective and recursion passes.
#pragma once

#include "platform/afx/String.h"
#include "ui/wizard/QuorWizard.h"

#include <array>
#include <utility>
#include <vector>

// The value forms of the lists: "%.4f" (over 11 characters "%.4e") for
// activities and bounds, "%9.3f" (over 9 "%.3e") for Dj, "%.3f" (over 9
// "%.3e") for Pi, "%.4f" (over 11 "%.3e") for the out-of-balance values.
CString FormatInfeasibleValue(double dValue);
CString FormatInfeasibleDj(double dValue);
CString FormatInfeasiblePi(double dValue);
CString FormatUnbalancedValue(double dValue);

struct CInfeasibilitiesContent
{
    // name, activity, lower, upper, marginal value (a missing bound: empty)
    std::vector<std::array<CString, 5>> rows;
    std::vector<std::array<CString, 5>> columns;
    std::vector<CString> streams;                        // no duplicates, order of first appearance
    std::vector<CString> properties;                     // no duplicates, order of first appearance
    std::vector<CString> capacities;                     // one line per capacity row
    std::vector<std::pair<CString, CString>> unbalanced; // stream, activity
    // The case's result; without one the window keeps what it showed.
    bool bHasResult = false;
    CString status, objective, passes;
};

// The records of case nCase in the period whose code is strPeriod (every
// period when empty), in the wizard's order or, with bSortByMarginal, by
// absolute marginal value, largest first. bExtendedTags: names are split at
// ":" into parts; otherwise they have the engine's fixed layout.
CInfeasibilitiesContent BuildInfeasibilities(const CQuorWizard& wizard, int nCase, const CString& strPeriod,
                                             bool bSortByMarginal, bool bExtendedTags);
