/*
 * Checks the repository's text against the layout rules and returns each breach as a
 * LayoutViolation. RepositoryFiles supplies sorted paths relative to the root, and tests on their
 * prefix and ending decide which rules a file falls under. Rules that look for code or comments go
 * through ScanSource, which separates code, comments and string contents line by line. Some checks
 * need data gathered first: AddToVocabulary before CheckBareCodes and CheckStringTableRowKeys,
 * AddTopLevelIncludes before CheckTopLevelCycles, and ParseCountedFileList before
 * CheckCountedUses. Regular expressions are built on first use and kept.
 */
#include "tests/layout/LayoutChecks.h"
#include "tests/layout/ClassNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
bool StartsWith(const std::string& s, const std::string& prefix)
{
    // A string shorter than the prefix compares unequal, so no test of its length is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    // The size test must come first: with a longer suffix the subtraction would wrap round and
    // compare would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string FileName(const std::string& file)
{
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// std::regex is slow: a pattern runs only on a line that holds one of the
// plain words every match of it contains.
bool ContainsAny(const std::string& line, const std::vector<const char*>& words)
{
    for (const char* word : words)
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

// A final newline gives no extra empty line: "a\nb\n" is two lines. ScanSource counts the same
// way, so one index serves the raw and the scanned lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Include
{
    int line;
    bool angle;
    std::string path;
};

// Reads the raw lines, because the scanner would blank a path between quotes. Line numbers start
// at 1, as in the findings.
std::vector<Include> Includes(const std::string& text)
{
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    int number = 0;
    for (const std::string& line : Lines(text))
    {
        ++number;
        std::smatch m;
        if (line.find("include") != std::string::npos && std::regex_search(line, m, pattern))
            includes.push_back({number, m[1] == "<", m[2]});
    }
    return includes;
}

// Qt's headers: <QWidget>, <QtCore/QString>, <QtWidgets>, <qglobal.h>.
bool IsQtHeader(const std::string& path)
{
    // The second letter tells Qt's classes from other names with a Q: "QWidget" matches, while
    // "Quor" does not, as a small letter follows its Q. A class header has no extension, so a dot
    // in such a name also rules it out.
    static const std::regex pattern(R"(^(Qt[A-Za-z0-9]*(/.*)?|Q[A-Z][A-Za-z0-9]*|q[a-z0-9_]+\.h)$)");
    return std::regex_match(path, pattern);
}

// What the outside-reference check looks for, and what it says of it.
struct OutsideReference
{
    std::regex pattern;
    const char* what;
    std::vector<const char*> words; // one of them is in every match
    bool productOnly = false;       // tests and benchmarks may use the form
};

const std::vector<OutsideReference>& OutsideReferences()
{
    // A new pattern needs a word here that every match contains, or its matches are lost without
    // notice. "tep" and "pec" leave out the first letter because the patterns take it large or
    // small. The order matters where two patterns fit one line: CheckOutsideReferences reports the
    // first.
    static const std::vector<OutsideReference> references = {
        {std::regex(R"(\bParts?\s+[0-9]+)"), "a numbered Part of another text", {"Part"}},
        {std::regex(R"(\bpiece-[0-9N]+)"), "a piece of another text", {"piece-"}},
        {std::regex(R"(\b[Ss]teps?\s+[0-9]+(\.[0-9]+)*\b)"), "a numbered step of another text", {"tep"}},
        // "spec" and "specification" alone are the blends' own words (a spec
        // row, the limit a blend quality is held to); what points outside
        // is a text that says or defines something.
        {std::regex(R"(\b[Pp]er\s+(the\s+)?spec(ification)?\b)"), "another text that defines it", {"spec"}},
        {std::regex(R"(\b[Ss]pec(ification)?\s+(says|asks|requires|lists|describes|defines|demands)\b)"),
         "another text that defines it",
         {"pec"}},
        {std::regex(R"(\b[Aa]s\s+specified\b(?!\s+(in|by)\s+(the\s+)?(user|caller|options|settings|table)))"),
         "what another text specifies",
         {"specified"}},
        {std::regex(R"(\b(overview|ARCHITECTURE|ENGINE|GUI)\.md\b)"),
         "a design document outside the repository",
         {".md"}},
        // "// 11.-13.": the step numbers of another text standing for what the code does.
        {std::regex(R"(\b[0-9]+\.\s*-\s*[0-9]+\.)"), "numbered steps of another text", {"-"}},
        // Where a rule comes from, instead of what it is.
        {std::regex(R"(\b(two|both|the)\s+descriptions\b.*\bdiffer|\bown\s+description\b)"),
         "another text that defines it",
         {"description"}},
        {std::regex(R"(\b(by|in)\s+the\s+issue\b|\bissue\s+that\s+builds\b)"),
         "the issue that asked for it",
         {"issue"}},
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
        // The generic form has forward slashes on every platform, which the tests for "tests/",
        // "bench/" and the like depend on.
        const std::string relative = fs::relative(it->path(), base).generic_string();
        if (it->is_directory())
        {
            // Stops the walk from entering the folder. A CMakeCache.txt marks a build tree,
            // whatever its name, whose generated files are not held to the rules.
            if (it->path().filename() == ".git" || relative == "tests/data" ||
                fs::exists(it->path() / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files.push_back(relative);
    }
    // The directory walk has no fixed order; sorting gives the findings the same order on each
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Asks the disk, so a folder without files counts too. TopLevelFoldersOf derives its set from a
// list of files instead. Both leave out names that begin with a dot.
std::set<std::string> TopLevelFolders(const std::string& root)
{
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory() && entry.path().filename().string().front() != '.')
            folders.insert(entry.path().filename().string());
    return folders;
}

bool IsTestOrBench(const std::string& file)
{
    return StartsWith(file, "tests/") || StartsWith(file, "bench/");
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
    // The endings are tested on the bare name, so a dot in a folder name does not matter to the
    // test for scripts without an extension.
    const std::string name = FileName(file);
    if (name == "CMakeLists.txt")
        return true;
    for (const char* ext : {".cmake", ".sh", ".py", ".md", ".txt"})
        if (EndsWith(name, ext))
            return true;
    // The scripts have no extension.
    return (StartsWith(file, "scripts/") || StartsWith(file, ".ci/")) && name.find('.') == std::string::npos;
}

// A file in the root gives the empty string. No table line can have that name, so CheckIncludes
// reports such a file as standing in a folder without a line.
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
        // Comes before the look at folders, since a path such as "../model/X.h" has ".." as its
        // first part and would pass as an outside library.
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
        // From here on the path starts with a folder of the repository. Angle brackets make no
        // difference: <model/X.h> is held to the same rules as "model/X.h".
        const std::string target = FolderOf(inc.path);
        // FolderOf drops the last slash, so a header directly in tests has the target "tests",
        // which the prefix "tests/" would miss.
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
        // MayInclude is false for every target when the including folder has no line. Without
        // `known`, the one finding above would be followed by one for each include. The rule on
        // internal headers needs no line and still applies.
        if (known && !table.MayInclude(folder, target))
            findings.push_back({file, inc.line,
                                folder + " may not include " + inc.path + " (" + target + " is not among the folders " +
                                    folder + " builds on)"});
        else if (!table.MayIncludeHeader(folder, inc.path))
            findings.push_back({file, inc.line,
                                folder + " may not include " + inc.path + ": it is internal to " + target +
                                    "/; reach it through the headers " + target + "/ offers"});
    }
    return findings;
}

// Only tests/ and the gui folders may use Qt. Benchmarks are held to this rule, although
// CheckIncludes passes over them.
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

std::vector<LayoutViolation> CheckReadmeLayout(const CFolderTable& table, const std::string& readme)
{
    std::vector<LayoutViolation> findings;
    // The newlines on both sides make this match a whole heading line, not a mention of it in a
    // sentence or a longer heading such as "## Layout rules".
    const size_t start = readme.find("\n## Layout\n");
    if (start == std::string::npos)
    {
        findings.push_back({"README.md", 0, "no \"## Layout\" section"});
        return findings;
    }
    // Starts one past the heading's own newline, or it would find the same heading again. Headings
    // of the third level do not end the section, because "\n## " needs a blank after the second
    // mark.
    const size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::set<std::string> units;
    for (std::string folder : table.Lines())
    {
        if (IsGuiFolder(folder + "/"))
            continue;
        if (EndsWith(folder, "/*"))
            folder.resize(folder.size() - 2);
        // A subsystem is its top folder; ui/ and app/ hold several, each named whole.
        const size_t slash = folder.find('/');
        const std::string top = folder.substr(0, slash);
        // With "ui/a/b" the second slash follows "ui/a", which becomes the unit. With "ui/a" there
        // is none, and substr then takes the whole name. "model/x" is reduced to "model".
        const size_t second = slash == std::string::npos ? std::string::npos : folder.find('/', slash + 1);
        units.insert(top == "ui" || top == "app" ? folder.substr(0, second) : top);
    }
    for (const std::string& unit : units)
        if (section.find("`" + unit + "`") == std::string::npos && section.find("`" + unit + "/") == std::string::npos)
            findings.push_back({"README.md", 0,
                                "the Layout section does not name the folder `" + unit + "` of " + "the folder table"});
    return findings;
}

std::vector<LayoutViolation> CheckFolderBands(const CFolderTable& table, const std::string& name)
{
    std::vector<LayoutViolation> findings;
    std::set<std::string> closed;               // top folders whose band has ended
    std::map<std::string, std::string> bandEnd; // top folder -> the last line of its band
    std::string current;
    for (const std::string& line : table.Lines())
    {
        const std::string top = line.substr(0, line.find('/'));
        // A change of top folder ends the band before it. With the lines "a", "b", "a/x", the step
        // to "b" closes a, so "a/x" is reported as standing apart from a band that ends at "a".
        if (!current.empty() && top != current)
            closed.insert(current);
        if (closed.count(top))
            findings.push_back({name, 0,
                                line + " stands apart from the band of " + top + "/, which ends at " + bandEnd[top] +
                                    ": each top-level folder's lines stand together"});
        else
            bandEnd[top] = line;
        // Set for a misplaced line too, so the line after it is judged against its real neighbour.
        // bandEnd stays as it was, and later findings still name the end of the first band.
        current = top;
    }
    return findings;
}

std::set<std::string> TopLevelFoldersOf(const std::vector<std::string>& files)
{
    std::set<std::string> folders;
    for (const std::string& file : files)
    {
        const size_t slash = file.find('/');
        if (slash != std::string::npos && file[0] != '.')
            folders.insert(file.substr(0, slash));
    }
    return folders;
}

// Takes its names from the folders themselves, so it also finds a folder that has no line in the
// table, which CheckReadmeLayout cannot see.
std::vector<LayoutViolation> CheckReadmeNamesTopFolders(const std::set<std::string>& topFolders,
                                                        const std::string& readme)
{
    std::vector<LayoutViolation> findings;
    const size_t start = readme.find("\n## Layout\n");
    if (start == std::string::npos)
    {
        findings.push_back({"README.md", 0, "no \"## Layout\" section"});
        return findings;
    }
    const size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (const std::string& folder : topFolders)
        if (section.find("`" + folder + "`") == std::string::npos &&
            section.find("`" + folder + "/") == std::string::npos)
            findings.push_back(
                {"README.md", 0, "the Layout section does not name the top-level folder `" + folder + "/`"});
    return findings;
}

// Call it once for each file with the same `includes`; CheckTopLevelCycles then reads the sum.
// Files in the root, tests and benchmarks add nothing.
void AddTopLevelIncludes(const std::set<std::string>& topFolders, const std::string& file, const std::string& text,
                         TopLevelIncludes& includes)
{
    const size_t slash = file.find('/');
    if (IsTestOrBench(file) || slash == std::string::npos)
        return;
    const std::string from = file.substr(0, slash);
    for (const Include& inc : Includes(text))
    {
        const size_t cut = inc.path.find('/');
        // Angle brackets are taken as a library's header here, although CheckIncludes looks at
        // both forms.
        if (inc.angle || cut == std::string::npos)
            continue;
        const std::string to = inc.path.substr(0, cut);
        if (to == from || !topFolders.count(to) || to == "tests" || to == "bench")
            continue;
        // emplace keeps the first example for each pair of folders and ignores the rest. Files
        // taken in sorted order therefore always give the same example in the message.
        includes.arrows[from].emplace(to, file + ":" + std::to_string(inc.line) + " includes " + inc.path);
    }
}

std::vector<LayoutViolation> CheckTopLevelCycles(const TopLevelIncludes& includes)
{
    // Tarjan's strongly connected components: each component of more than one
    // folder is a cycle.
    std::map<std::string, int> index;
    // The smallest index a folder is known to reach among those still on the stack. A folder whose
    // value stays equal to its own index is the root of its component.
    std::map<std::string, int> low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> groups;
    // Stands in for a folder that is included but includes nothing itself. It must outlive the
    // lambda's calls, which return a reference to it.
    const std::map<std::string, std::string> none;
    auto arrowsFrom = [&](const std::string& folder) -> const std::map<std::string, std::string>&
    {
        const auto it = includes.arrows.find(folder);
        return it == includes.arrows.end() ? none : it->second;
    };
    // With a -> b, b -> c and c -> a, the folders get the indexes 0, 1 and 2. c sees a on the
    // stack and takes 0, which passes back to b and then a. At a the two values are equal, so c, b
    // and a leave the stack as one group. A std::function is used because the lambda calls itself.
    std::function<void(const std::string&)> visit = [&](const std::string& v)
    {
        // The right side is evaluated first, before index[v] adds its entry, so the first folder
        // gets 0 and each next one the next number.
        index[v] = low[v] = static_cast<int>(index.size());
        stack.push_back(v);
        onStack.insert(v);
        for (const auto& [w, example] : arrowsFrom(v))
        {
            // A folder with an index that has left the stack belongs to a finished component. It
            // cannot lead back to v, so neither branch takes it into account.
            if (!index.count(w))
            {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            }
            else if (onStack.count(w))
                low[v] = std::min(low[v], index[w]);
        }
        // Not a root: v stays on the stack until the root of its component takes it off with the
        // others.
        if (low[v] != index[v])
            return;
        std::vector<std::string> group;
        std::string w;
        do
        {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        // AddTopLevelIncludes records no arrow from a folder to itself, so a group of one is never
        // a cycle.
        if (group.size() > 1)
            groups.push_back(group);
    };
    for (const auto& [folder, arrows] : includes.arrows)
        if (!index.count(folder))
            visit(folder);

    std::vector<LayoutViolation> findings;
    for (std::vector<std::string>& group : groups)
    {
        // The order in the stack depends on the walk; sorting makes the message the same for the
        // same set of folders.
        std::sort(group.begin(), group.end());
        const std::set<std::string> members(group.begin(), group.end());
        std::string message = "the top-level folders";
        for (const std::string& folder : group)
            message += " " + folder;
        message += " include one another in a cycle:";
        for (const std::string& folder : group)
            for (const auto& [to, example] : arrowsFrom(folder))
                if (members.count(to))
                    message += "\n  " + folder + " -> " + to + " (" + example + ")";
        findings.push_back({"", 0, message});
    }
    return findings;
}

namespace
{
// One pass over C and C++ text that sorts each character into code, comment
// or string: the code lines keep the quotes of a string and blank the rest,
// the comment-and-string lines blank the code.
struct ScannedSource
{
    // The three lists have one entry for each line and share their index. CheckBareCodes relies on
    // that when it reads the strings of a line found through its code.
    std::vector<std::string> code;
    std::vector<std::string> commentsAndStrings;
    std::vector<std::vector<std::string>> strings;
};

// A state machine over single characters. A newline always ends the line in all three lists,
// whatever the state. Raw strings and block comments carry their state over to the next line.
// Characters go into the code or the other text through `put`, which adds one to each, so both
// grow together.
ScannedSource ScanSource(const std::string& text)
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
    ScannedSource out;
    std::string code;
    std::string other;
    std::string literal;                  // the string being read
    std::vector<std::string> lineStrings; // strings that start on this line
    // Index of the line, counted from 0: the number of lines already finished when the string
    // began.
    int literalLine = 0;                  // where the string being read started
    std::string rawEnd;                   // ")delimiter\"" of the raw string being read
    State state = State::Code;
    const size_t n = text.size();
    auto endLine = [&]
    {
        out.code.push_back(code);
        out.commentsAndStrings.push_back(other);
        out.strings.push_back(lineStrings);
        code.clear();
        other.clear();
        lineStrings.clear();
    };
    auto endString = [&]
    {
        // A string is filed under the line on which it began. A raw string may end later, when
        // that line has been pushed, and then it joins the finished entry instead of the current
        // one.
        if (literalLine == static_cast<int>(out.code.size()))
            lineStrings.push_back(literal);
        else
            out.strings[literalLine].push_back(literal);
        literal.clear();
    };
    auto put = [&](char inCode, char inOther)
    {
        code += inCode;
        other += inOther;
    };
    for (size_t i = 0; i < n; ++i)
    {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '\n')
        {
            // An ordinary literal does not run past its line, so a single quote mark in odd text
            // cannot turn the rest of the file into string contents.
            if (state == State::String || state == State::Char)
                endString();
            else if (state == State::RawString)
                literal += c;
            endLine();
            if (state == State::LineComment || state == State::String || state == State::Char)
                state = State::Code;
            continue;
        }
        switch (state)
        {
        case State::Code:
            if (c == '/' && next == '/')
            {
                // The comment marks are blanked on both sides. CommentAndStringText therefore
                // holds the words of a comment without "//", and a check for the marks must read
                // the raw lines.
                state = State::LineComment;
                put(' ', ' ');
                put(' ', ' ');
                ++i;
            }
            else if (c == '/' && next == '*')
            {
                state = State::BlockComment;
                put(' ', ' ');
                put(' ', ' ');
                ++i;
            }
            else if (c == 'R' && next == '"' &&
                     (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_') ||
                      text[i - 1] == '8' || text[i - 1] == 'L' || text[i - 1] == 'u' || text[i - 1] == 'U'))
            {
                // Without a parenthesis this is no raw string. The R is kept as code, and the
                // quote after it starts an ordinary string on the next turn.
                const auto open = text.find('(', i + 2);
                if (open == std::string::npos)
                {
                    put(c, ' ');
                    break;
                }
                // R"re( gives )re" as the end, so a plain )" within the text does not close the
                // string.
                rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
                state = State::RawString;
                literalLine = static_cast<int>(out.code.size());
                // Passes the prefix, the quote and the delimiter in one go. Only the quote stays
                // in the code, so a raw string looks there like any other blanked literal.
                for (size_t k = i; k <= open && k < n; ++k)
                    put(text[k] == '"' ? '"' : ' ', ' ');
                i = open;
            }
            else if (c == '"')
            {
                state = State::String;
                literalLine = static_cast<int>(out.code.size());
                put('"', ' ');
            }
            else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) && i + 1 < n &&
                                    std::isxdigit(static_cast<unsigned char>(next))))
            {
                state = State::Char; // not a digit separator as in 1'000
                literalLine = static_cast<int>(out.code.size());
                put('\'', ' ');
            }
            else
                put(c, ' ');
            break;
        // The text of the comment goes to the other side and leaves blanks in the code. Braces or
        // calls in a comment are thus never taken for code.
        case State::LineComment: put(' ', c); break;
        case State::BlockComment:
            if (c == '*' && next == '/')
            {
                state = State::Code;
                ++i;
                put(' ', ' ');
                put(' ', ' ');
            }
            else
                put(' ', c);
            break;
        case State::String:
        case State::Char:
            // Both characters are taken together, so an escaped quote does not end the literal.
            // They are stored as written: the escape for a tab stays a backslash and a t.
            // RunFileName compares against this raw spelling.
            if (c == '\\' && i + 1 < n && next != '\n')
            {
                put(' ', c);
                put(' ', next);
                literal += c;
                literal += next;
                ++i;
            }
            else if (c == (state == State::String ? '"' : '\''))
            {
                put(c, ' ');
                if (state == State::String)
                    endString();
                else
                    literal.clear();
                state = State::Code;
            }
            else
            {
                put(' ', c);
                literal += c;
            }
            break;
        case State::RawString:
            if (text.compare(i, rawEnd.size(), rawEnd) == 0)
            {
                // Moves to the last character of the end mark; the loop's own step then goes past
                // it.
                i += rawEnd.size() - 1;
                state = State::Code;
                put('"', ' ');
                endString();
            }
            else
            {
                put(' ', c);
                literal += c;
            }
            break;
        }
    }
    // Pushes a last line that has no newline. Text that ends in one adds nothing here, which keeps
    // the line count equal to that of Lines.
    if (!code.empty() || !other.empty() || !lineStrings.empty())
        endLine();
    return out;
}
} // namespace

std::vector<std::string> CommentAndStringText(const std::string& text)
{
    return ScanSource(text).commentsAndStrings;
}

// The code keeps the quotes with blanks between them, while the contents are in the second list
// under the line where each string starts. Code patterns therefore cannot match inside a string,
// and a check that needs both reads them by one index.
SourceParts SplitSource(const std::string& text)
{
    ScannedSource scanned = ScanSource(text);
    return {std::move(scanned.code), std::move(scanned.strings)};
}

std::vector<LayoutViolation> CheckOutsideReferences(const std::string& file, const std::string& text)
{
    std::vector<LayoutViolation> findings;
    // A comment that is only a step number ("// 15.") stands for what the
    // code does in the words of another text.
    if (IsCodeFile(file))
    {
        static const std::regex stepOnly(R"(^\s*//\s*([0-9]+\.)\s*$)");
        // Raw lines, because the scan blanks the "//" this pattern starts with.
        const std::vector<std::string> raw = Lines(text);
        for (size_t i = 0; i < raw.size(); ++i)
        {
            std::smatch m;
            if (raw[i].find("//") != std::string::npos && std::regex_search(raw[i], m, stepOnly))
                findings.push_back({file, static_cast<int>(i + 1),
                                    "\"" + m[1].str() +
                                        "\" points at a numbered step of another text: say what the code does and "
                                        "why in its own words"});
        }
    }
    // In a code file only comments and strings are read, so an expression such as `steps 3` in
    // code is no finding. Other files are prose or scripts and are read whole.
    const std::vector<std::string> lines = IsCodeFile(file) ? CommentAndStringText(text) : Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        for (const OutsideReference& ref : OutsideReferences())
        {
            std::smatch m;
            if (ContainsAny(lines[i], ref.words) && std::regex_search(lines[i], m, ref.pattern))
            {
                findings.push_back({file, static_cast<int>(i + 1),
                                    "\"" + m.str() + "\" points at " + ref.what +
                                        ": say what the code does and why in its own words"});
                // One finding for each line, even if several patterns fit it.
                break;
            }
        }
    return findings;
}

// Call it for the code files before CheckBareCodes and CheckStringTableRowKeys, which know only
// the numbers and file names gathered here. Tests and benchmarks are left out, so a name they
// define for themselves is not suggested to the program.
void AddToVocabulary(const std::string& file, const std::string& text, CodeVocabulary& vocabulary)
{
    if (!IsCodeFile(file) || IsTestOrBench(file))
        return;
    static const std::regex id(R"(\b(IDS_[A-Z0-9_]+)\s*=\s*([0-9]+)\b)");
    const std::vector<std::string> code = SplitSource(text).code;
    for (const std::string& line : code)
        for (auto it = line.find("IDS_") == std::string::npos ? std::sregex_iterator()
                                                              : std::sregex_iterator(line.begin(), line.end(), id);
             it != std::sregex_iterator(); ++it)
            vocabulary.messageIds[std::stol((*it)[2])].insert((*it)[1]);
    // The run files: the constants of the runfiles namespace of the contract.
    const auto open = text.find("namespace runfiles");
    if (open == std::string::npos)
        return;
    // The end is found by its closing comment, spelled exactly so. If that comment is absent, the
    // block runs to the end of the text.
    const auto close = text.find("} // namespace runfiles", open);
    static const std::regex name(R"re(constexpr\s+const\s+char\s*\*\s*(k\w+)\s*=\s*"([^"]+)")re");
    // Cut from the raw text: the spellings stand inside string literals, which SplitSource would
    // blank.
    const std::string block = text.substr(open, close == std::string::npos ? std::string::npos : close - open);
    for (auto it = std::sregex_iterator(block.begin(), block.end(), name); it != std::sregex_iterator(); ++it)
    {
        std::string spelling = (*it)[2];
        // Spellings are kept in capitals, and RunFileName raises its literal as well, so the
        // comparison ignores case. The cast to unsigned char is needed because toupper is not
        // defined for negative values.
        std::transform(spelling.begin(), spelling.end(), spelling.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        // If two constants spell the same file, the first one met gives the name.
        vocabulary.runFiles.emplace(spelling, "runfiles::" + (*it)[1].str());
    }
}

namespace
{
// A pattern of bare code in the code part of a line, with its kind (the word
// of the escape comment) and the right form.
struct BareCodePattern
{
    const char* kind;
    std::regex pattern;
    const char* hint;
    std::vector<const char*> words; // one of them is in every match
    bool productOnly = false;       // tests and benchmarks may use the form
    bool outsidePlatform = false;   // platform/ builds the safe form on it
};

constexpr const char* kPlainWriterHint = "write through platform/os/NoFollowFile.h (OpenStreamNoFollow, "
                                         "OpenFileNoFollow) or, for a whole file, platform/os/AtomicFile.h";
constexpr const char* kLibraryWriterHint = "hand the library's writer the temporary file of "
                                           "WriteFileThroughWriter (platform/os/AtomicFile.h)";
constexpr const char* kPlainCopyHint = "copy with CopyFileAtomically or move with MoveFileReplacing "
                                       "(platform/os/AtomicFile.h)";

const std::vector<BareCodePattern>& BareCodePatterns()
{
    // A model type held in a variable, member or setting whose name says so.
    static const std::string modelType = R"(\b\w*[Mm]odel_?[Tt]ype(ID)?\w*\b(\s*\(\))?(\.GetValue\(\))?)";
    // Takes in four member names only. The patterns built on it ask for digits after the operator:
    // `m_status == 2` is reported, while a comparison with a named constant is not.
    static const std::string status = R"(\bm_(status|rawStatus|lpStatus|mipStatus)\b)";
    // A comparison needs two patterns, one for each order: `modelType == 3` and `3 == modelType`.
    // The stream pattern wants an argument after the parenthesis, so `std::ofstream out;` passes,
    // and the pattern for open() covers the later call. The one for rename wants no word
    // character, dot or ">" before the name: `fs::rename(` is reported, `file.rename(` is not.
    static const std::vector<BareCodePattern> patterns = {
        {"model-type",
         std::regex(modelType + R"(\s*(==|!=|<=|>=|<|>)\s*[0-9]+\b)"),
         "compare with the MODELTYPE_* names of formats/ModelType.h, or ask IsPeriodic()/IsGlobal()",
         {"odel"}},
        {"model-type",
         std::regex(R"(\b[0-9]+\s*(==|!=)\s*)" + modelType),
         "compare with the MODELTYPE_* names of formats/ModelType.h, or ask IsPeriodic()/IsGlobal()",
         {"odel"}},
        {"model-type",
         std::regex(R"(\bm_ModelType\.SetValue\(\s*[0-9]+\s*\))"),
         "set a MODELTYPE_* name of formats/ModelType.h",
         {"m_ModelType"}},
        {"model-type",
         std::regex(R"(\b\w*[Mm]odel_?[Tt]ype(ID)?\s*=\s*[0-9]+\s*[;,)])"),
         "assign a MODELTYPE_* name of formats/ModelType.h",
         {"odel"}},
        {"solve-status",
         std::regex(status + R"(\s*(==|!=|<=|>=|<|>|=)\s*[0-9]+\b)"),
         "use the status names of the solver path (PLEX_* in platform/lp/PlexLP.h, XLP_*/XMIP_* in "
         "platform/lp/XpressLP.h)",
         {"tatus"}},
        {"fixed-width",
         std::regex(
             R"(\b(StringToFixedChars|FixedCharsToString|CopyPadBlanks|PadWithBlanks|PadWithBlanksInPlace)\s*\()"),
         "build and read fixed-width fields with formats::PutBlankPadded and formats::FixedFieldText",
         {"Fixed", "Pad"}},
        // A writer opened on its path follows a link planted there (a shared
        // model folder), so a write lands in a file outside the folder.
        {"plain-writer",
         std::regex(R"(\bstd::ofstream\s*(\w+\s*)?[({]\s*[^)}\s])"),
         kPlainWriterHint,
         {"ofstream"},
         true},
        {"plain-writer",
         std::regex(R"(\.open\s*\([^;]*\bstd::ios(_base)?::(out|app|trunc)\b)"),
         kPlainWriterHint,
         {"ios"},
         true},
        // A copy opens its target on its path and follows a link there; a
        // plain move takes whatever sits at its source, a link included.
        {"plain-writer", std::regex(R"(\bcopy_file\s*\()"), kPlainCopyHint, {"copy_file"}, true, true},
        {"plain-writer", std::regex(R"((^|[^\w.>])rename(at2?)?\s*\()"), kPlainCopyHint, {"rename"}, true, true},
        // The LP library's own file writers open the path they are given.
        {"plain-writer",
         std::regex(R"(\bwrite(Basis|Mps|Lp|Gms|Nl)\s*\(\s*[^)\s])"),
         kLibraryWriterHint,
         {"write"},
         true},
    };
    return patterns;
}

// The functions whose arguments are string-table ids; each name holds one of
// the words CheckBareCodes looks for before it runs the pattern.
const std::regex& MessageCall()
{
    // A name added here must contain one of the words listed in CheckBareCodes, or its calls are
    // never examined.
    static const std::regex call(
        R"(\b(LoadResourceString|LoadString|LoadFrameworkString|FindStringResource|FormatCaseString|ReportErrorId|)"
        R"(ReportWarningId|ReportErrorWithName|ReportOdbcError|ReportDatabaseException|ReportComError|FailWithMessage|)"
        R"(ResourceOr|ShowWarningWithDetail|ShowWarningId|ShowWarningFormat1|ShowNoticeId|ShowInformationId|LogNoteId|)"
        R"(RunError|AfxFormatString1|AfxFormatString2|AfxMessageBox|FormatResourceString)\s*\()");
    return call;
}

// The arguments of a call whose opening parenthesis ends at `open`, split at
// the commas of its own level; the text up to the closing parenthesis or the
// end of the line.
std::vector<std::string> CallArguments(const std::string& line, size_t open)
{
    // Starts with one empty argument, so the result is never empty and a caller may use its first
    // entry. From "a, g(b, c), 5)" come "a", " g(b, c)" and " 5"; the comma inside g stands one
    // level down and does not split. Blanks stay, so callers trim.
    std::vector<std::string> args(1);
    int depth = 0;
    for (size_t i = open; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
        {
            // This parenthesis closes the call itself; what follows on the line is not an
            // argument.
            if (depth == 0)
                break;
            --depth;
        }
        else if (c == ',' && depth == 0)
        {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    return args;
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return s;
}

// The name of a run file the literal spells, alone or as the last part of a
// path; empty when it is none.
std::string RunFileName(const std::string& literal, const CodeVocabulary& vocabulary)
{
    const std::string upper = Upper(literal);
    // "out/NAME" and "out\NAME" count like "NAME" alone. The separator in front is required, so a
    // longer file name that merely ends in the same letters does not match.
    for (const auto& [spelling, name] : vocabulary.runFiles)
        if (upper == spelling || EndsWith(upper, "/" + spelling) || EndsWith(upper, "\\" + spelling))
            return name;
    return {};
}

bool Escaped(const std::vector<std::string>& raw, size_t line, const std::string& kind)
{
    const std::string mark = std::string(kBareCodeEscape) + " " + kind;
    // The mark may stand on the line itself or on the one above it. It must name the kind, so an
    // escape for one rule does not silence another on the same line.
    return raw[line].find(mark) != std::string::npos || (line > 0 && raw[line - 1].find(mark) != std::string::npos);
}
} // namespace

// Goes through the lines once and applies four kinds of test to each: the pattern table, fopen,
// message ids in calls and run-file names in strings. All of them report through one lambda, which
// makes the escape comment work for each kind. A line can have several findings.
std::vector<LayoutViolation> CheckBareCodes(const std::string& file, const std::string& text,
                                            const CodeVocabulary& vocabulary)
{
    std::vector<LayoutViolation> findings;
    if (!IsCodeFile(file))
        return findings;
    const SourceParts parts = SplitSource(text);
    // Kept beside the scanned parts because the escape stands in a comment, which the code lines
    // have blanked.
    const std::vector<std::string> raw = Lines(text);
    // formats/RunFiles.h names the run files.
    // Tests and benchmarks spell the files themselves, so that a changed
    // constant cannot pass unnoticed.
    const bool namesRunFiles = file == "formats/RunFiles.h" || IsTestOrBench(file);
    auto report = [&](size_t line, const std::string& kind, const std::string& what, const std::string& hint)
    {
        if (line < raw.size() && Escaped(raw, line, kind))
            return;
        findings.push_back({file, static_cast<int>(line + 1),
                            what + ": " + hint + " (or mark a justified case with \"// " + kBareCodeEscape + " " +
                                kind + " <why>\")"});
    };
    for (size_t i = 0; i < parts.code.size(); ++i)
    {
        const std::string& code = parts.code[i];
        for (const BareCodePattern& p : BareCodePatterns())
        {
            // Tests and benchmarks skip the entries meant for the program only. platform/ skips
            // the plain copy and move calls, but is still held to the other entries.
            if ((p.productOnly && IsTestOrBench(file)) || (p.outsidePlatform && file.rfind("platform/", 0) == 0))
                continue;
            std::smatch m;
            // The cheap word test stands first, so the slow expression runs on few lines. The
            // match is trimmed for the message because some patterns take in the character before
            // the word.
            if (ContainsAny(code, p.words) && std::regex_search(code, m, p.pattern))
                report(i, p.kind, "bare " + std::string(p.kind) + " \"" + Trimmed(m.str()) + "\"", p.hint);
        }
        // A C stream opened for writing: its mode is the line's literal.
        static const std::regex fopenCall(R"(\bfopen\s*\()");
        // Matches "w", "ab" or "w+", and not "r". The whole literal has to be a mode, so a path
        // that begins with w does not count.
        static const std::regex writeMode(R"(^[wa][bx+]*$)");
        if (!IsTestOrBench(file) && code.find("fopen") != std::string::npos && std::regex_search(code, fopenCall) &&
            std::any_of(parts.strings[i].begin(), parts.strings[i].end(),
                        [](const std::string& literal) { return std::regex_match(literal, writeMode); }))
            report(i, "plain-writer", "a file opened for writing by fopen", kPlainWriterHint);
        const bool calls =
            ContainsAny(code, {"String", "Report", "Fail", "Resource", "Show", "LogNote", "RunError", "MessageBox"});
        // A default iterator equals the end, so a line without any of the words skips the loop and
        // never starts the expression.
        for (auto it = calls ? std::sregex_iterator(code.begin(), code.end(), MessageCall()) : std::sregex_iterator();
             it != std::sregex_iterator(); ++it)
        {
            // The match ends with the opening parenthesis, so position plus length is the first
            // character of the arguments.
            std::vector<std::string> args = CallArguments(code, it->position() + it->length());
            // The printf-style formatter takes its id first and numbers to format after it.
            if ((*it)[1] == "FormatResourceString")
                args.resize(1);
            for (const std::string& arg : args)
            {
                const std::string a = Trimmed(arg);
                // Only a plain decimal number goes on. The limit of nine digits keeps stol in
                // range where a long has 32 bits.
                if (a.empty() || a.find_first_not_of("0123456789") != std::string::npos || a.size() > 9)
                    continue;
                const auto named = vocabulary.messageIds.find(std::stol(a));
                // A number without a known name may be an ordinary argument, such as a count or a
                // flag, so it is passed over.
                if (named == vocabulary.messageIds.end())
                    continue;
                std::string names;
                for (const std::string& name : named->second)
                    names += (names.empty() ? "" : " or ") + name;
                report(i, "message-id", "bare message id " + a + " in " + (*it)[1].str() + "()",
                       "write its name " + names);
            }
        }
        // Looks at every string of the line, whatever the code does with it. A string that spans
        // lines is reported where it begins.
        if (!namesRunFiles)
            for (const std::string& literal : parts.strings[i])
            {
                const std::string name = RunFileName(literal, vocabulary);
                if (!name.empty())
                    report(i, "run-file", "run file spelled \"" + literal + "\"", "write " + name);
            }
    }
    return findings;
}

// Narrows the result of NamespaceClassDefinitions to the classes with an empty namespace and keeps
// their order.
std::vector<GlobalClassDefinition> GlobalClassDefinitions(const std::string& text)
{
    std::vector<GlobalClassDefinition> found;
    for (const NamedClassDefinition& d : NamespaceClassDefinitions(text))
        if (d.space.empty())
            found.push_back({d.name, d.line});
    return found;
}

namespace
{
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where a word stands in a line, as a whole word.
std::vector<size_t> WordPositions(const std::string& line, const std::string& word)
{
    std::vector<size_t> at;
    // Moves on by the word's length after each hit, counted or not. For "delete", neither
    // "deleted" nor "undelete" counts, because a word character touches the hit.
    for (size_t p = line.find(word); p != std::string::npos; p = line.find(word, p + word.size()))
        if ((p == 0 || !IsWordChar(line[p - 1])) &&
            (p + word.size() == line.size() || !IsWordChar(line[p + word.size()])))
            at.push_back(p);
    return at;
}

// The word or the mark that stands last before a position, blanks skipped.
std::string TokenBefore(const std::string& line, size_t p)
{
    size_t end = p;
    while (end > 0 && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    size_t start = end;
    while (start > 0 && IsWordChar(line[start - 1]))
        --start;
    // No word ends here, so the single mark is the token: for "= delete" it is "=", for "operator
    // delete" the word "operator". At the start of the line the result is empty.
    if (start == end)
        return end == 0 ? std::string() : line.substr(end - 1, 1);
    return line.substr(start, end - start);
}

// One entry per whole word in the code of the text, with its line; `keep`
// tells from the text before it whether a place counts.
template <class Keep>
std::vector<int> WordLines(const std::string& text, const std::string& word, Keep keep)
{
    std::vector<int> lines;
    const std::vector<std::string> code = SplitSource(text).code;
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i].find(word) != std::string::npos)
            for (size_t p : WordPositions(code[i], word))
                if (keep(code[i], p))
                    lines.push_back(static_cast<int>(i + 1));
    return lines;
}
} // namespace

// Leaves out deleted functions ("= delete") and the operator itself. Both `delete p` and `delete[]
// p` count, since the test looks only at what stands before the word.
std::vector<int> BareDeleteLines(const std::string& text)
{
    return WordLines(text, "delete",
                     [](const std::string& line, size_t p)
                     {
                         const std::string before = TokenBefore(line, p);
                         return before != "=" && before != "operator";
                     });
}

// Every whole-word use in code counts; comments and strings were blanked before the search.
std::vector<int> AppObjectLines(const std::string& text)
{
    return WordLines(text, "theApp", [](const std::string&, size_t) { return true; });
}

// Fills `list` and returns what is wrong with the text. A faulty line is reported and left out, so
// the result can still be used. Empty lines and lines that begin with "#" are skipped.
std::vector<LayoutViolation> ParseCountedFileList(const std::string& text, const std::string& name,
                                                  CountedFileList& list)
{
    std::vector<LayoutViolation> findings;
    // The reason is part of the form: a line with only a file and a count does not match.
    static const std::regex entry(R"(^(\S+)\s+([0-9]+)\s+(\S.*)$)");
    int number = 0;
    for (const std::string& raw : Lines(text))
    {
        ++number;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        // At most six digits, which keeps stoi below within range.
        if (!std::regex_match(line, m, entry) || m[2].length() > 6)
        {
            findings.push_back({name, number, "a line is written \"<file> <count> <why>\""});
            continue;
        }
        const std::string file = m[1];
        const int count = std::stoi(m[2]);
        // A count of 0 is refused, because a file without uses needs no line. On a repeated file,
        // emplace changes nothing and the first count stays.
        if (count < 1)
            findings.push_back({name, number, file + " is listed with no use: drop its line"});
        else if (!list.counts.emplace(file, count).second)
            findings.push_back({name, number, file + " is listed twice"});
    }
    return findings;
}

// Holds the uses to the exact counts of the list. If a file is listed with 3, then 4 uses give one
// finding that names all lines, 2 ask for the count to be lowered, and 0 ask for the line to be
// dropped. Thus a use that has been removed cannot come back unnoticed.
std::vector<LayoutViolation> CheckCountedUses(const std::map<std::string, std::vector<int>>& uses,
                                              const CountedFileList& list, const CountedRule& rule)
{
    std::vector<LayoutViolation> findings;
    const std::string listName = rule.list;
    for (const auto& [file, lines] : uses)
    {
        const auto listed = list.counts.find(file);
        if (listed == list.counts.end())
        {
            for (int line : lines)
                findings.push_back({file, line,
                                    std::string(rule.what) + ": " + rule.hint +
                                        " (where one must stay, list the file with the count and the reason in " +
                                        listName + ")"});
            continue;
        }
        if (static_cast<int>(lines.size()) <= listed->second)
            continue;
        std::string at;
        for (int line : lines)
            at += (at.empty() ? "" : ", ") + std::to_string(line);
        findings.push_back({file, 0,
                            std::string(rule.what) + " on lines " + at + ": " + std::to_string(lines.size()) +
                                " where " + listName + " allows " + std::to_string(listed->second) + "; " + rule.hint});
    }
    // The second pass starts from the list, since a file whose last use is gone may have no entry
    // in `uses` at all. Its findings point at the list, where the change is due.
    for (const auto& [file, count] : list.counts)
    {
        const auto found = uses.find(file);
        const int left = found == uses.end() ? 0 : static_cast<int>(found->second.size());
        if (left < count)
            findings.push_back({listName, 0,
                                file + " has " + std::to_string(left) + " where the list says " +
                                    std::to_string(count) + ": " +
                                    (left == 0 ? std::string("drop its line")
                                               : "write \"" + file + " " + std::to_string(left) + " <why>\"")});
    }
    return findings;
}

// Keeps every definition of a message id in the one table. The table itself is exempt, and so are
// tests and benchmarks.
std::vector<LayoutViolation> CheckMessageIdDefinitions(const std::string& file, const std::string& text)
{
    std::vector<LayoutViolation> findings;
    if (!IsCodeFile(file) || IsTestOrBench(file) || file == kMessageIdTable)
        return findings;
    // Two forms are known: a name set to a number, as in an enumerator or constant, and a #define.
    // They use separate groups, so the message takes whichever one matched. A name set to another
    // name is no match, because digits must follow.
    static const std::regex definition(
        R"(\b(IDS_[A-Z0-9_]+|kIds[A-Z]\w*)\s*=\s*[0-9]+|#\s*define\s+(IDS_[A-Z0-9_]+)\s+[0-9]+)");
    const std::vector<std::string> code = SplitSource(text).code;
    for (size_t i = 0; i < code.size(); ++i)
    {
        std::smatch m;
        if (ContainsAny(code[i], {"IDS_", "kIds"}) && std::regex_search(code[i], m, definition))
            findings.push_back({file, static_cast<int>(i + 1),
                                "message id " + (m[1].matched ? m[1].str() : m[2].str()) + " defined outside " +
                                    kMessageIdTable + ": name it there (each number has one name) and use that name"});
    }
    return findings;
}

// Finds rows such as `{100, "text"}` in arrays of StringTableEntry when the number has a name in
// the vocabulary. The array can span many lines, so the depth of open braces is carried from one
// line to the next. Numbers without a name are left alone.
std::vector<LayoutViolation> CheckStringTableRowKeys(const std::string& file, const std::string& text,
                                                     const CodeVocabulary& vocabulary)
{
    std::vector<LayoutViolation> findings;
    if (!IsCodeFile(file) || IsTestOrBench(file) || text.find("StringTableEntry") == std::string::npos)
        return findings;
    static const std::regex array(R"(\bStringTableEntry\s+\w+\s*\[\s*\]\s*=\s*\{)");
    static const std::regex row(R"(\{\s*([0-9]+)\s*,)");
    const std::vector<std::string> code = SplitSource(text).code;
    int depth = 0; // the braces open in the array being read; 0 outside one
    for (size_t i = 0; i < code.size(); ++i)
    {
        std::string line = code[i];
        std::smatch m;
        if (depth == 0)
        {
            if (line.find("StringTableEntry") == std::string::npos || !std::regex_search(line, m, array))
                continue;
            // Cuts the line so that it begins with the array's opening brace. Counting then starts
            // at 1 for the array, and braces before it play no part.
            line = line.substr(m.position() + m.length() - 1);
        }
        // Runs before the braces are counted, so the rows of a line are read even if the array
        // ends on it.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), row); it != std::sregex_iterator(); ++it)
        {
            const auto named = vocabulary.messageIds.find(std::stol((*it)[1]));
            if (named == vocabulary.messageIds.end())
                continue;
            std::string names;
            for (const std::string& name : named->second)
                names += (names.empty() ? "" : " or ") + name;
            findings.push_back(
                {file, static_cast<int>(i + 1),
                 "string-table row keyed by the bare number " + (*it)[1].str() + ": key it by its name " + names});
        }
        // `= {` leaves the depth at 1, a row `{100, "text"},` goes to 2 and back to 1, and `};`
        // brings it to 0, which ends the array. The scanned code is used, so a brace inside a text
        // cannot upset the count. The rest of the closing line is not counted.
        for (const char c : line)
        {
            if (c == '{')
                ++depth;
            else if (c == '}' && depth > 0 && --depth == 0)
                break;
        }
    }
    return findings;
}
