// Replays the committed fuzz corpus of the bound wizard's records through
// the same code as its fuzz target.
#include "tests/support/FuzzReplay.h"
#include "tests/ui/settings/fuzz/BoundWizardFuzzBodies.h"

#include <gtest/gtest.h>

namespace
{
TEST(BoundWizardFuzzReplay, Corpus)
{
    testsupport::ReplayFuzzCorpus("settings/fuzz/boundwizard", FuzzBoundWizardRecords);
}
} // namespace
