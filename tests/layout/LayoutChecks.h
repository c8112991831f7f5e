// The checks of the layout test, one function per rule, each given one file's
// path (relative to the repository root) and text so that the rules can be
// tried on small texts as well as on the whole repository:
// - includes follow the folder table (tests/layout/folders.txt);
// - Qt headers appear only in Qt folders ("gui") and in tests;
// - comments and strings do not point at documents outside the repository
//   (numbered parts, pieces or steps of another text).
#pragma once

#include "tests/layout/FolderTable.h"

#include <set>
#include <string>
#include <vector>

// Every file under the repository root, relative to it, sorted; build trees
// (folders holding a CMakeCache.txt), .git and tests/data are left out.
std::vector<std::string> RepositoryFiles(const std::string& root);

// The top-level folders of the repository: an include whose first part names
// one of them is an include of the project's own code.
std::set<std::string> TopLevelFolders(const std::string& root);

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

// The text of each line that lies in a comment or a string literal (code is
// replaced by a blank), for C and C++ text.
std::vector<std::string> CommentAndStringText(const std::string& text);

// Each comment or string that points at an outside document. Code files are
// read through CommentAndStringText, other files line by line.
std::vector<LayoutViolation> CheckOutsideReferences(const std::string& file, const std::string& text);
