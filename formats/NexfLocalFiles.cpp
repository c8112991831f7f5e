/*
 * Sorts the records of NEXF texts into one string per section. Each call appends to the caller's
 * map, so several files merge in the order of the calls. The gathered XLINEAR text can then go to
 * the name collector, which splits at white space and not by position.
 */
#include "formats/NexfLocalFiles.h"

#include "formats/NexfFile.h"

#include <sstream>

namespace formats
{

void SplitLocalNexfFile(const std::string& text, NexfSections& sections)
{
    static const char* const kHeaders[] = {"XLINEAR", "SETS",       "RHS",       "RANGES", "BOUNDS",
                                           "INITIAL", "TEMPBOUNDS", "NONLINEAR", "XOPTION"};
    const auto startsWith = [](const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; };
    std::string state;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == ' ')
        {
            // A record belongs to the last header seen; without a known one it is dropped.
            if (!state.empty() && state != "XOPTION")
                sections[state] += line + std::string(kNexfLineEnd);
            continue;
        }
        if (startsWith(line, "$") || startsWith(line, "NAME") || startsWith(line, "XTNDFMT") ||
            startsWith(line, "ENDATA"))
            continue;
        // The lines skipped above leave the current section open, so a comment between two records
        // does not end it. Any other unindented line closes it, even an empty one.
        state.clear();
        for (const char* header : kHeaders)
            if (startsWith(line, header))
            {
                state = header;
                break;
            }
    }
}

LocalNexfNames CollectLocalNexfNames(const std::string& xlinear)
{
    LocalNexfNames local;
    // A term line: type, row, coefficient, column, factors; names hold
    // no blanks, and a long coefficient moves the column's place.
    std::istringstream terms(xlinear);
    for (std::string line; std::getline(terms, line);)
    {
        std::istringstream fields(line);
        std::string type, row, coefficient, column;
        if (!(fields >> type >> row >> coefficient >> column))
            continue;
        local.rows.insert(row);
        local.columns.insert(column);
    }
    return local;
}

} // namespace formats
