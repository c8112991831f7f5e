// Replays the committed fuzz corpus of the shortcut distillation
// configuration file through the same code as its fuzz target.
#include "tests/nonlinear/scd/fuzz/ScdFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScdFuzzReplay, Configuration)
{
    testsupport::ReplayFuzzCorpus("scd/fuzz/config", FuzzScdConfiguration);
}
} // namespace
