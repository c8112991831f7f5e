// Replays the committed fuzz corpus of Publish Plan's plan-types XML through
// the same code as its fuzz target.
#include "tests/integration/commands/fuzz/IntegrationFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(IntegrationFuzzReplay, PlanTypes)
{
    testsupport::ReplayFuzzCorpus("integration/fuzz/plantypes", FuzzPlanTypes);
}
} // namespace
