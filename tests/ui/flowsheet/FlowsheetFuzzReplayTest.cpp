// Replays the committed corpus of the layout file's fuzz target.
#include "tests/support/FuzzReplay.h"
#include "tests/ui/flowsheet/fuzz/FlowsheetFuzzBodies.h"

#include <gtest/gtest.h>

TEST(FlowsheetFuzzReplay, LayoutText)
{
    testsupport::ReplayFuzzCorpus("flowsheet/fuzz/layout", FuzzFlowsheetLayoutText);
}
