// The checks of the layout test, one function per rule, each given one file's
// path (relative to the repository root) and text so that the rules can be
// tried on small texts as well as on the whole repository:
// - includes follow the folder table (tests/layout/folders.txt);
// - Qt headers appear only in Qt folders ("gui") and in tests;
// - comments and strings do not point at documents outside the repository
//   (numbered parts, pieces or steps of another text);
// - codes that have names are written by their names (model types, message
//   ids, run-file names, solve statuses), and the retired fixed-width
//   wrappers stay retired;
// - message ids are named in resources/StringIds.h alone, and the string
//   tables key their rows by those names;
// - bare deletes, and uses of theApp in the nonlinear solve, the analyses and
//   the exchanges, stand only where a list gives each file's count and
//   reason.
#pragma once

#include "tests/layout/FolderTable.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Every file under the repository root, relative to it, sorted; build trees
// (folders holding a CMakeCache.txt), .git and tests/data are left out.
std::vector<std::string> RepositoryFiles(const std::string& root);

// The top-level folders of the repository: an include whose first part names
// one of them is an include of the project's own code.
std::set<std::string> TopLevelFolders(const std::string& root);

// Files under tests/ or bench/: tests and benchmarks may include any folder,
// and tests may include Qt.
bool IsTestOrBench(const std::string& file);
// C and C++ sources, headers and the included tables (.inc, .def).
bool IsCodeFile(const std::string& file);
// Files whose comments and strings the outside-reference check reads:
// code, CMake, scripts and text files.
bool IsCheckedTextFile(const std::string& file);

// The folder part of a path ("" for a file at the root).
std::string FolderOf(const std::string& file);

// Each include of the project's own headers that the folder table does not
// allow for the file's folder; also a folder without a line in the table and
// an include that climbs with "..". tests/ and bench/ may include anything.
std::vector<LayoutViolation> CheckIncludes(const CFolderTable& table, const std::set<std::string>& topFolders,
                                           const std::string& file, const std::string& text);

// Each include of a Qt header in a file outside the Qt folders and tests/.
std::vector<LayoutViolation> CheckQtIncludes(const std::string& file, const std::string& text);

// Each folder of the table that the README's Layout section does not name:
// every top folder, and each folder of ui/ and app/ whole (`ui/tree`), as
// `name` or `name/...`; gui folders go with their subsystem.
std::vector<LayoutViolation> CheckReadmeLayout(const CFolderTable& table, const std::string& readme);

// Each top-level folder whose lines in the folder table do not stand in one
// unbroken band: every line of it that stands apart from the band its first
// line opens. `name` names the table in the findings.
std::vector<LayoutViolation> CheckFolderBands(const CFolderTable& table, const std::string& name);

// The top-level folders that hold files, from a list of files relative to
// the repository root (so a build tree inside the checkout is not one);
// hidden folders (.ci) are left out.
std::set<std::string> TopLevelFoldersOf(const std::vector<std::string>& files);

// Each top-level folder that the README's Layout section does not name, as
// `name` or `name/...`.
std::vector<LayoutViolation> CheckReadmeNamesTopFolders(const std::set<std::string>& topFolders,
                                                        const std::string& readme);

// The includes of the project's own headers between top-level folders, in the
// code outside tests/ and bench/: for each arrow from one top-level folder to
// another, the first include that makes it ("file:line includes path").
struct TopLevelIncludes
{
    std::map<std::string, std::map<std::string, std::string>> arrows;
};
void AddTopLevelIncludes(const std::set<std::string>& topFolders, const std::string& file, const std::string& text,
                         TopLevelIncludes& includes);

// Each cycle of includes among the top-level folders: one finding per group
// of folders that reach one another, with the includes that join them.
std::vector<LayoutViolation> CheckTopLevelCycles(const TopLevelIncludes& includes);

// The text of each line that lies in a comment or a string literal (code is
// replaced by a blank), for C and C++ text.
std::vector<std::string> CommentAndStringText(const std::string& text);

// Each comment or string that points at an outside document. Code files are
// read through CommentAndStringText, other files line by line.
std::vector<LayoutViolation> CheckOutsideReferences(const std::string& file, const std::string& text);

// A source split into what the compiler reads and what it does not, line by
// line: `code` has every comment and every string's content blanked (the
// quotes stay), `strings` holds the string literals that start on each line.
struct SourceParts
{
    std::vector<std::string> code;
    std::vector<std::vector<std::string>> strings;
};
SourceParts SplitSource(const std::string& text);

// The names the sources give their codes, read from the repository: each
// message id's IDS_ name by its number (from "IDS_X = 123"), and the run files
// of the engine contract (the runfiles namespace) by their upper-case spelling.
struct CodeVocabulary
{
    std::map<long, std::set<std::string>> messageIds;
    std::map<std::string, std::string> runFiles;
};
void AddToVocabulary(const std::string& file, const std::string& text, CodeVocabulary& vocabulary);

// The comment that lets one line keep a bare code, on that line or the line
// above, with the kind of code and the reason: "// layout-allow: <kind> ...".
inline constexpr const char* kBareCodeEscape = "layout-allow:";

// Each bare code in a code file where a name exists: a model type compared
// or set as a number, a message id passed as a number, a run file spelled as
// a literal, a solve status compared or set as a number, a call of a retired
// fixed-width wrapper. Each finding names the right form.
std::vector<LayoutViolation> CheckBareCodes(const std::string& file, const std::string& text,
                                            const CodeVocabulary& vocabulary);

// The classes, structs and unions a file defines in the global namespace
// (outside every named or unnamed namespace; an extern "C" block counts as
// global), with the line of each definition. Nested classes, member
// definitions of the form `struct A::B {` and specializations are left out.
// Two sources of one program that define a global class of one name break
// the one-definition rule: the linker keeps one of their inline members.
struct GlobalClassDefinition
{
    std::string name;
    int line = 0;
};
std::vector<GlobalClassDefinition> GlobalClassDefinitions(const std::string& text);

// ---- The counted rules: a form the program's code keeps only where a list
// allows it, each listed file with the number of uses it keeps and why.

// A list of files, read from lines "<file> <count> <why>" ('#' starts a
// comment line): how many uses each listed file keeps.
struct CountedFileList
{
    std::map<std::string, int> counts;
};
// Reads the list; `name` names it in the findings. A line without a count or
// a reason, a count below one and a file listed twice are findings.
std::vector<LayoutViolation> ParseCountedFileList(const std::string& text, const std::string& name,
                                                  CountedFileList& list);

// What one counted rule looks for, in the words of its findings.
struct CountedRule
{
    const char* list; // the list file, relative to the repository root
    const char* what; // "bare delete"
    const char* hint; // the right form
};

// The lines of each delete expression in the code of a C or C++ text (one
// entry per expression): deleted functions ("= delete") and the deallocation
// function ("operator delete") are none, nor a word in a comment or string.
std::vector<int> BareDeleteLines(const std::string& text);

// The lines of each use of the application object `theApp` in the code of a
// C or C++ text, one entry per use.
std::vector<int> AppObjectLines(const std::string& text);

// The uses found in each file against the list: a use in a file the list
// does not name is a finding at its line; a listed file with more uses than
// its count is one finding naming them, and one with fewer (or none left) is
// a finding at the list giving the line to write instead, so that the list
// says exactly what stays.
std::vector<LayoutViolation> CheckCountedUses(const std::map<std::string, std::vector<int>>& uses,
                                              const CountedFileList& list, const CountedRule& rule);

// The one table of the message ids' names.
inline constexpr const char* kMessageIdTable = "resources/StringIds.h";

// Each message id a program file defines outside kMessageIdTable: an
// "IDS_X = n" (an enumerator or a constant), a "kIdsX = n" constant or a
// "#define IDS_X n". Tests and benchmarks may define their own.
std::vector<LayoutViolation> CheckMessageIdDefinitions(const std::string& file, const std::string& text);

// Each row of a StringTableEntry array in a program file that is keyed by a
// bare number where the vocabulary names that number: the row is keyed by
// the name. Tests and benchmarks may key their own rows by numbers.
std::vector<LayoutViolation> CheckStringTableRowKeys(const std::string& file, const std::string& text,
                                                     const CodeVocabulary& vocabulary);
