#include "tests/layout/LayoutChecks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string FileName(const std::string& file)
{
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Tests and benchmarks may include any folder, and tests may include Qt.
bool IsTestOrBench(const std::string& file)
{
    return StartsWith(file, "tests/") || StartsWith(file, "bench/");
}

struct Include
{
    int line;
    bool angle;
    std::string path;
};

std::vector<Include> Includes(const std::string& text)
{
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    int number = 0;
    for (const std::string& line : Lines(text))
    {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, pattern))
            includes.push_back({number, m[1] == "<", m[2]});
    }
    return includes;
}

// Qt's headers: <QWidget>, <QtCore/QString>, <QtWidgets>, <qglobal.h>.
bool IsQtHeader(const std::string& path)
{
    static const std::regex pattern(R"(^(Qt[A-Za-z0-9]*(/.*)?|Q[A-Z][A-Za-z0-9]*|q[a-z0-9_]+\.h)$)");
    return std::regex_match(path, pattern);
}

// What the outside-reference check looks for, and what it says of it.
struct OutsideReference
{
    std::regex pattern;
    const char* what;
};

const std::vector<OutsideReference>& OutsideReferences()
{
    static const std::vector<OutsideReference> references = {
        {std::regex(R"(\bParts?\s+[0-9]+)"), "a numbered Part of another text"},
        {std::regex(R"(\bpiece-[0-9N]+)"), "a piece of another text"},
        {std::regex(R"(\b[Ss]teps?\s+[0-9]+(\.[0-9]+)*\b)"), "a numbered step of another text"},
        // "spec" and "specification" alone are the blends' own words (a spec
        // row, the limit a blend quality is held to); what points outside
        // is a text that says or defines something.
        {std::regex(R"(\b[Pp]er\s+(the\s+)?spec(ification)?\b)"), "another text that defines it"},
        {std::regex(R"(\b[Ss]pec(ification)?\s+(says|asks|requires|lists|describes|defines|demands)\b)"),
         "another text that defines it"},
        {std::regex(R"(\b[Aa]s\s+specified\b(?!\s+(in|by)\s+(the\s+)?(user|caller|options|settings|table)))"),
         "what another text specifies"},
        {std::regex(R"(\b(overview|ARCHITECTURE|ENGINE|GUI)\.md\b)"), "a design document outside the repository"},
    };
    return references;
}
} // namespace

std::vector<std::string> RepositoryFiles(const std::string& root)
{
    std::vector<std::string> files;
    const fs::path base(root);
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string relative = fs::relative(it->path(), base).generic_string();
        if (it->is_directory())
        {
            if (it->path().filename() == ".git" || relative == "tests/data" ||
                fs::exists(it->path() / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::set<std::string> TopLevelFolders(const std::string& root)
{
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory() && entry.path().filename().string().front() != '.')
            folders.insert(entry.path().filename().string());
    return folders;
}

bool IsCodeFile(const std::string& file)
{
    for (const char* ext : {".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".def"})
        if (EndsWith(file, ext))
            return true;
    return false;
}

bool IsCheckedTextFile(const std::string& file)
{
    if (IsCodeFile(file))
        return true;
    const std::string name = FileName(file);
    if (name == "CMakeLists.txt")
        return true;
    for (const char* ext : {".cmake", ".sh", ".py", ".md", ".txt"})
        if (EndsWith(name, ext))
            return true;
    // The scripts have no extension.
    return (StartsWith(file, "scripts/") || StartsWith(file, ".ci/")) && name.find('.') == std::string::npos;
}

std::string FolderOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::vector<LayoutViolation> CheckIncludes(const CFolderTable& table, const std::set<std::string>& topFolders,
                                           const std::string& file, const std::string& text)
{
    std::vector<LayoutViolation> findings;
    if (IsTestOrBench(file))
        return findings;
    const std::string folder = FolderOf(file);
    const bool known = table.LineFor(folder).has_value();
    if (!known)
        findings.push_back({file, 0, "folder " + folder + " has no line in tests/layout/folders.txt"});
    for (const Include& inc : Includes(text))
    {
        if (inc.path.find("..") != std::string::npos)
        {
            findings.push_back({file, inc.line,
                                "\"" + inc.path +
                                    "\" climbs with \"..\": include by the path from "
                                    "the repository root"});
            continue;
        }
        const auto slash = inc.path.find('/');
        if (slash == std::string::npos || !topFolders.count(inc.path.substr(0, slash)))
            continue; // a header of the same folder, or of a library outside the project
        const std::string target = FolderOf(inc.path);
        if (StartsWith(target, "tests/") || target == "tests" || StartsWith(target, "bench/") || target == "bench")
        {
            findings.push_back({file, inc.line, folder + " may not include " + inc.path + ": only tests use tests/"});
            continue;
        }
        if (!table.LineFor(target))
        {
            findings.push_back({file, inc.line,
                                "includes " + inc.path + " from folder " + target +
                                    ", which has no line in tests/layout/folders.txt"});
            continue;
        }
        if (known && !table.MayInclude(folder, target))
            findings.push_back({file, inc.line,
                                folder + " may not include " + inc.path + " (" + target + " is not among the folders " +
                                    folder + " builds on)"});
    }
    return findings;
}

std::vector<LayoutViolation> CheckQtIncludes(const std::string& file, const std::string& text)
{
    std::vector<LayoutViolation> findings;
    if (StartsWith(file, "tests/") || IsGuiFolder(FolderOf(file)))
        return findings;
    for (const Include& inc : Includes(text))
        if (IsQtHeader(inc.path))
            findings.push_back({file, inc.line, "Qt header " + inc.path + " outside the Qt (gui) folders"});
    return findings;
}

std::vector<std::string> CommentAndStringText(const std::string& text)
{
    enum class State
    {
        Code,
        LineComment,
        BlockComment,
        String,
        Char,
        RawString
    };
    std::vector<std::string> lines;
    std::string current;
    std::string rawEnd; // ")delimiter\"" of the raw string being read
    State state = State::Code;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '\n')
        {
            lines.push_back(current);
            current.clear();
            if (state == State::LineComment || state == State::String || state == State::Char)
                state = State::Code;
            continue;
        }
        switch (state)
        {
        case State::Code:
            if (c == '/' && next == '/')
            {
                state = State::LineComment;
                ++i;
            }
            else if (c == '/' && next == '*')
            {
                state = State::BlockComment;
                ++i;
            }
            else if (c == 'R' && next == '"' &&
                     (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_') ||
                      text[i - 1] == '8' || text[i - 1] == 'L' || text[i - 1] == 'u' || text[i - 1] == 'U'))
            {
                const auto open = text.find('(', i + 2);
                if (open == std::string::npos)
                    break;
                rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
                state = State::RawString;
                i = open;
            }
            else if (c == '"')
                state = State::String;
            else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) && i + 1 < n &&
                                    std::isxdigit(static_cast<unsigned char>(next))))
                state = State::Char; // not a digit separator as in 1'000
            current += ' ';
            break;
        case State::LineComment: current += c; break;
        case State::BlockComment:
            if (c == '*' && next == '/')
            {
                state = State::Code;
                ++i;
                current += ' ';
            }
            else
                current += c;
            break;
        case State::String:
        case State::Char:
            if (c == '\\' && i + 1 < n && next != '\n')
            {
                current += c;
                current += next;
                ++i;
            }
            else if (c == (state == State::String ? '"' : '\''))
            {
                state = State::Code;
                current += ' ';
            }
            else
                current += c;
            break;
        case State::RawString:
            if (text.compare(i, rawEnd.size(), rawEnd) == 0)
            {
                i += rawEnd.size() - 1;
                state = State::Code;
                current += ' ';
            }
            else
                current += c;
            break;
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

std::vector<LayoutViolation> CheckOutsideReferences(const std::string& file, const std::string& text)
{
    std::vector<LayoutViolation> findings;
    const std::vector<std::string> lines = IsCodeFile(file) ? CommentAndStringText(text) : Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        for (const OutsideReference& ref : OutsideReferences())
        {
            std::smatch m;
            if (std::regex_search(lines[i], m, ref.pattern))
            {
                findings.push_back({file, static_cast<int>(i + 1),
                                    "\"" + m.str() + "\" points at " + ref.what +
                                        ": say what the code does and why in its own words"});
                break;
            }
        }
    return findings;
}
