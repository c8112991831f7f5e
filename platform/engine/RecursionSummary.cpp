/*
 * Picks the recursion's pass count and its items out of tolerance out of two state texts; a
 * missing, malformed or negative number leaves that field as it was.
 */
#include "platform/engine/RecursionSummary.h"

#include <sstream>

namespace qengine
{

RecursionSummary ParseRecursionSummary(const std::string& caseState, const std::string& recurse)
{
    RecursionSummary summary;
    std::istringstream lines(caseState);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("pass ", 0) == 0)
        {
            // The last valid line wins: "pass 1" followed by "pass 3" gives 3.
            std::istringstream value(line.substr(5));
            int pass = 0;
            if (value >> pass && pass >= 0)
                summary.passes = pass;
        }
    std::istringstream pending(recurse);
    int pass = 0, items = 0;
    if (pending >> pass >> items && items >= 0)
        summary.itemsOutOfTolerance = items;
    return summary;
}

} // namespace qengine
