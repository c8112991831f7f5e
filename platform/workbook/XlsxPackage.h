// Pieces shared by the writers of .xlsx packages: the ZIP container of the
// parts, and the escape that lets a cell carry any text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Zips the named parts, in their order, into `out` (deflated; large parts at
// the fastest level). False with the reason.
bool ZipPackageParts(const std::vector<std::pair<std::string, const std::string*>>& parts, std::string& out,
                     std::string& error);

// UTF-8 text for a cell, with the characters XML cannot carry (and a literal
// "_xHHHH_" that would read as an escape) written as _xHHHH_. XML's own
// markup characters are left to the caller.
std::string EscapePackageText(std::string_view utf8);
