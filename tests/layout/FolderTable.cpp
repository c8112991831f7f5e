/*
 * Turns the text of the folder table into sets of permitted includes and answers questions from
 * them. Parse comes first: it fills the members that the const queries read, and it adds to them
 * without clearing. Folder lines are resolved as they are read, while "allow" and "internal" lines
 * wait until the folders are known. MayInclude maps both folders to their governing lines through
 * LineFor and compares those lines, not the folders.
 */
#include "tests/layout/FolderTable.h"

#include <sstream>

namespace
{
std::string Trim(const std::string& s)
{
    // "\r" counts as a blank, so a table with Windows line ends reads the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A folder as the table writes it: relative, no "." or ".." parts, and "*"
// only as the whole last part.
bool IsWellFormed(const std::string& folder)
{
    if (folder.empty() || folder.front() == '/' || folder.back() == '/')
        return false;
    std::istringstream parts(folder);
    std::vector<std::string> all;
    for (std::string part; std::getline(parts, part, '/');)
        all.push_back(part);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const std::string& part = all[i];
        if (part.empty() || part == "." || part == "..")
            return false;
        if (part.find('*') != std::string::npos && (part != "*" || i + 1 != all.size() || i == 0))
            return false;
    }
    return true;
}
} // namespace

// Compares whole parts: "ui/gui" counts, "ui/guide" does not.
bool IsGuiFolder(const std::string& folder)
{
    std::istringstream parts(folder);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "gui")
            return true;
    return false;
}

std::vector<LayoutViolation> CFolderTable::Parse(const std::string& text, const std::string& name)
{
    std::vector<LayoutViolation> findings;
    auto report = [&](int line, const std::string& message) { findings.push_back({name, line, message}); };

    struct Exception
    {
        int line;
        std::string from, to;
    };
    // Held back until the loop ends, since an exception may name a folder whose line stands
    // further down.
    std::vector<Exception> exceptions;
    std::vector<std::pair<int, std::string>> internals;

    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);)
    {
        ++lineNumber;
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;

        const std::vector<std::string> words = Words(line);
        if (words.front() == "allow")
        {
            if (words.size() != 4 || words[2] != "->")
                report(lineNumber, "an exception is written \"allow <folder> -> <folder>\"");
            else
                exceptions.push_back({lineNumber, words[1], words[3]});
            continue;
        }
        if (words.front() == "internal")
        {
            if (words.size() != 2 || words[1].find('/') == std::string::npos)
                report(lineNumber, "an internal header is written \"internal <folder>/<header>\"");
            else
                internals.push_back({lineNumber, words[1]});
            continue;
        }

        const auto colon = line.find(':');
        if (colon == std::string::npos)
        {
            report(lineNumber, "a folder line is written \"<folder>: <folders it builds on>\"");
            continue;
        }
        const std::string folder = Trim(line.substr(0, colon));
        if (!IsWellFormed(folder))
        {
            report(lineNumber, "\"" + folder + "\" is not a folder relative to the repository root");
            continue;
        }
        // The first line stands. Replacing its closure would not reach the lines that have already
        // copied it.
        if (m_closure.count(folder))
        {
            report(lineNumber, folder + " has a line above already");
            continue;
        }
        std::set<std::string> closure;
        for (const std::string& base : Words(line.substr(colon + 1)))
        {
            const auto known = m_closure.find(base);
            // A folder that names itself ends here too, as it enters the map only after this loop.
            // Only the bad name is dropped; the folder keeps its line, so later lines that build
            // on it are not reported as well.
            if (known == m_closure.end())
            {
                report(lineNumber, folder + " builds on " + base + ", which has no line above it");
                continue;
            }
            if (IsGuiFolder(base) && !IsGuiFolder(folder))
            {
                report(lineNumber, folder + " is no Qt folder and may not build on the Qt folder " + base);
                continue;
            }
            closure.insert(base);
            // The base stands above, so its closure is already complete and one copy is enough.
            // With "core:", "model: core" and "ui: model", ui gets model and, through it, core.
            closure.insert(known->second.begin(), known->second.end());
        }
        m_closure[folder] = std::move(closure);
        m_order.push_back(folder);
    }

    for (const Exception& e : exceptions)
    {
        if (!m_closure.count(e.from) || !m_closure.count(e.to))
            report(e.line, "an exception names folders that have lines of their own");
        else
            m_allowed.insert({e.from, e.to});
    }
    for (const auto& [line, header] : internals)
    {
        if (!LineFor(header.substr(0, header.rfind('/'))))
            report(line, "the internal header " + header + " stands in a folder without a line of its own");
        else
            m_internal.insert(header);
    }
    return findings;
}

std::optional<std::string> CFolderTable::LineFor(const std::string& folder) const
{
    if (m_closure.count(folder))
        return folder;
    for (auto slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/', slash - 1))
    {
        const std::string pattern = folder.substr(0, slash) + "/*";
        if (m_closure.count(pattern))
            return pattern;
    }
    return std::nullopt;
}

bool CFolderTable::MayIncludeHeader(const std::string& from, const std::string& path) const
{
    if (!m_internal.count(path))
        return true;
    const std::string owner = path.substr(0, path.rfind('/'));
    // The added slash keeps "a/bc" from passing as a folder under "a/b".
    return from == owner || from.rfind(owner + "/", 0) == 0;
}

bool CFolderTable::MayInclude(const std::string& from, const std::string& to) const
{
    const auto fromLine = LineFor(from);
    const auto toLine = LineFor(to);
    if (!fromLine || !toLine)
        return false;
    // Folders under one "*" line share that line and may include one another. An exception holds
    // in its written direction only.
    if (*fromLine == *toLine || m_allowed.count({*fromLine, *toLine}))
        return true;
    return m_closure.at(*fromLine).count(*toLine) > 0;
}
