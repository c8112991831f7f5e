// Replays the committed fuzz corpus of the calibration tables' results
// database through the same code as its fuzz target.
#include "tests/support/FuzzReplay.h"
#include "tests/ui/commands/fuzz/CommandsFuzzBodies.h"

#include <gtest/gtest.h>

namespace
{
TEST(CommandsFuzzReplay, ScdCalibrationTables)
{
    testsupport::ReplayFuzzCorpus("appcommands/fuzz/scdcalibration", FuzzScdCalibrationTables);
}
} // namespace
