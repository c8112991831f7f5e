// The table of folders and the folders each may include (tests/layout/
// folders.txt): read once, checked for its own order, and asked whether code
// in one folder may include a header of another. A folder may include what
// its line names and, in turn, what those may include; a line may name only
// folders whose lines stand above it, which keeps the layering free of cycles.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One finding, with the file and line it belongs to (line 0: the whole file).
struct LayoutViolation
{
    std::string file;
    int line = 0;
    std::string message;
};

// TRUE when a path has a folder named "gui" among its components (a file
// directly in such a folder counts; its own name does not).
bool IsGuiFolder(const std::string& folder);

class CFolderTable
{
public:
    // Reads the table's text; `name` names it in the findings. Lines that break
    // the table's rules are reported and otherwise left out.
    std::vector<LayoutViolation> Parse(const std::string& text, const std::string& name);

    // The line that governs a folder: its own, else the nearest "<ancestor>/*"
    // line; none when the table does not know the folder.
    std::optional<std::string> LineFor(const std::string& folder) const;

    // TRUE when code in `from` may include a header of `to` (both folders
    // relative to the repository root, with a line in the table).
    bool MayInclude(const std::string& from, const std::string& to) const;

    // TRUE when code in `from` may include the header `path` by the table's
    // "internal" lines: a header marked internal is included only from its
    // own folder and the folders under it; any other header by any folder.
    bool MayIncludeHeader(const std::string& from, const std::string& path) const;

    const std::vector<std::string>& Lines() const { return m_order; }

private:
    std::vector<std::string> m_order;                        // folders in table order
    std::map<std::string, std::set<std::string>> m_closure;  // line -> every line it builds on
    std::set<std::pair<std::string, std::string>> m_allowed; // temporary exceptions, by line
    std::set<std::string> m_internal;                        // headers kept to their own folder
};
