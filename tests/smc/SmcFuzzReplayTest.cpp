// Replays the committed fuzz corpus of the submodel calculator's file
// through the same code as its fuzz target.
#include "tests/smc/fuzz/SmcFuzzBodies.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(SmcFuzzReplay, Corpus)
{
    testsupport::AppStateGuard guard;
    testsupport::ReplayFuzzCorpus("smc/fuzz/smcfile", FuzzSmcFile);
}
} // namespace
