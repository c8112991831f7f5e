// Replays the committed fuzz corpora of the SLP library's readers through
// the same code as the fuzz targets.
#include "tests/lib/slp/fuzz/SlpFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(SlpFuzzReplay, Corpora)
{
    testsupport::ReplayFuzzCorpus("slp/fuzz/parallelsolvedata", FuzzParallelSolveData);
    testsupport::ReplayFuzzCorpus("slp/fuzz/rvq", FuzzRvqText);
    testsupport::ReplayFuzzCorpus("slp/fuzz/options", FuzzOptionsFile);
    testsupport::ReplayFuzzCorpus("slp/fuzz/parallelframes", FuzzParallelFrames);
}
} // namespace
