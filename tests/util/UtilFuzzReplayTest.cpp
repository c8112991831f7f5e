// Replays the committed fuzz corpora of util's readers through the same code
// as the fuzz targets, so that every input a fuzz run kept stays harmless here too.
#include "tests/util/fuzz/UtilFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    testsupport::ReplayFuzzCorpus(std::string("util/fuzz/") + folder, body);
}

TEST(UtilFuzzReplay, Expression)
{
    Replay("expression", FuzzExpression);
}
} // namespace
