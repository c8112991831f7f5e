// The test program installs the string blocks once before its first test, as
// the program does at start-up.
#include "host/ProgramStrings.h"

#include <gtest/gtest.h>

namespace
{
class StringBlocks : public ::testing::Environment
{
public:
    void SetUp() override { InstallProgramStrings(); }
};

[[maybe_unused]] ::testing::Environment* const kStringBlocks = ::testing::AddGlobalTestEnvironment(new StringBlocks);
} // namespace
