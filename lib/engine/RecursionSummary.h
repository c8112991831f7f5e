// The recursion summary of a listing, from the run files the recursion
// leaves: the pass number of the case state (case.fil, a line "pass N") and
// the items out of tolerance of recurse.dat (one line: pass number and items
// out of tolerance), which exists exactly while another pass is wanted.
#pragma once

#include <string>

namespace qengine
{

struct RecursionSummary
{
    int passes = 0;
    int itemsOutOfTolerance = 0;
};

// `caseState` and `recurse` are the two files' texts (empty when missing).
RecursionSummary ParseRecursionSummary(const std::string& caseState, const std::string& recurse);

} // namespace qengine
