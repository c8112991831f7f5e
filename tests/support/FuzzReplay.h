// Replays a committed fuzz corpus through the same code as its fuzz target,
// so that every input a fuzz run kept stays harmless in the ordinary tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport
{

// Runs body over every file of tests/data/<folder>; fails when the folder is
// missing or holds no input.
void ReplayFuzzCorpus(const std::string& folder, void (*body)(const uint8_t*, size_t));

} // namespace testsupport
