// Replays the committed fuzz corpora of the files the LP layer reads back
// through the same code as the fuzz targets.
#include "tests/platform/lp/fuzz/LpFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(LpFuzzReplay, Corpora)
{
    testsupport::ReplayFuzzCorpus("lp/fuzz/basis", FuzzBasisFile);
    testsupport::ReplayFuzzCorpus("lp/fuzz/savedproblem", FuzzSavedProblem);
}
} // namespace
