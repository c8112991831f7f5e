// The local models' NEXF files a global model's NEXF file is made from, read
// section by section.
#pragma once

#include <map>
#include <string>
#include <unordered_set>

namespace formats
{

// The records of every section of the local files, in the local models'
// order, by section header; headers, comments, NAME, XTNDFMT, ENDATA and
// XOPTION records go.
using NexfSections = std::map<std::string, std::string>;

// Adds the records of one local file to `sections`, each ended by
// kNexfLineEnd.
void SplitLocalNexfFile(const std::string& text, NexfSections& sections);

// The rows and columns of XLINEAR term records (type, row, coefficient,
// column, factors); a record of fewer fields names none.
struct LocalNexfNames
{
    std::unordered_set<std::string> rows, columns;
};
LocalNexfNames CollectLocalNexfNames(const std::string& xlinear);

} // namespace formats
