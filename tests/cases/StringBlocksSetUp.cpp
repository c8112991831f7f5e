// The test program installs the string blocks once before its first test, as
// the program does at start-up.
#include "cases/CaseStrings.h"
#include "model/ModelStrings.h"

#include <gtest/gtest.h>

namespace
{
class StringBlocks : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InstallModelStrings();
        InstallCaseStrings();
    }
};

[[maybe_unused]] ::testing::Environment* const kStringBlocks = ::testing::AddGlobalTestEnvironment(new StringBlocks);
} // namespace
