#include "lib/engine/RecursionSummary.h"

#include <sstream>

namespace qengine
{

RecursionSummary ParseRecursionSummary(const std::string& caseState, const std::string& recurse)
{
    RecursionSummary summary;
    std::istringstream lines(caseState);
    std::string line;
    // The case state keeps the items out of tolerance of the last pass; the
    // pending-pass file, gone once the recursion stops, is the older source.
    bool stateHasItems = false;
    auto readCount = [](const std::string& text, int& to)
    {
        std::istringstream value(text);
        int n = 0;
        if (value >> n && n >= 0)
        {
            to = n;
            return true;
        }
        return false;
    };
    while (std::getline(lines, line))
        if (line.rfind("pass ", 0) == 0)
            readCount(line.substr(5), summary.passes);
        else if (line.rfind("ntol ", 0) == 0)
            stateHasItems = readCount(line.substr(5), summary.itemsOutOfTolerance) || stateHasItems;
    std::istringstream pending(recurse);
    int pass = 0, items = 0;
    if (!stateHasItems && pending >> pass >> items && items >= 0)
        summary.itemsOutOfTolerance = items;
    return summary;
}

} // namespace qengine
