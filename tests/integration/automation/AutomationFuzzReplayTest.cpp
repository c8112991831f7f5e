// Replays the committed fuzz corpus of the automation's case XML through the
// same code as its fuzz target.
#include "tests/integration/automation/fuzz/AutomationFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(AutomationFuzzReplay, Corpus)
{
    testsupport::ReplayFuzzCorpus("automation/fuzz/casexml", FuzzCaseXml);
}
} // namespace
