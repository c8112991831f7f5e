// The solution a case's listings read: down the page, across the periods
// and the flow map each ask for the solution file the case's solve left, one
// after another, and the result tables and a global model's split after
// them. The solution is parsed once and handed to each while the bytes of
// the solution file and of its doubles file are those it was parsed from.
#pragma once

#include "formats/SolutionFile.h"
#include "platform/afx/String.h"

#include <cstddef>
#include <memory>

namespace qengine
{

// As ReadSolutionFileWithDoubles: the solution file at `path` with the
// values of its doubles file when that one belongs to it, or null with
// `error`. Both files are read on every call and compared whole with the
// bytes of the solution kept from the last call; any difference (or another
// path) parses them again. Only a solution of at most kMostKeptSolutionBytes
// (both files) is kept.
std::shared_ptr<const SolutionFileData> ReadListingSolution(const CString& path, CString& error);

inline constexpr std::size_t kMostKeptSolutionBytes = std::size_t(256) << 10;

// How many times a solution was parsed here; for tests.
long ListingSolutionParses();

} // namespace qengine
