// Replays the committed fuzz corpus of a user program's output file through
// the same code as its fuzz target.
#include "tests/nonlinear/simulation/fuzz/SimulationFuzzBodies.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(SimulationFuzzReplay, Corpus)
{
    testsupport::AppStateGuard guard;
    testsupport::ReplayFuzzCorpus("simulation/fuzz/useroutput", FuzzUserProgramOutput);
}
} // namespace
