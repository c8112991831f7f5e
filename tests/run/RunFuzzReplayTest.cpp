// Replays the committed fuzz corpora of the stack workers' files through the same code
// as their fuzz targets.
#include "tests/run/fuzz/RunFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(RunFuzzReplay, StackedCase)
{
    testsupport::ReplayFuzzCorpus("run/fuzz/stackedcase", FuzzStackedCase);
}
TEST(RunFuzzReplay, StackedCaseLog)
{
    testsupport::ReplayFuzzCorpus("run/fuzz/stackedcaselog", FuzzStackedCaseLog);
}
} // namespace
