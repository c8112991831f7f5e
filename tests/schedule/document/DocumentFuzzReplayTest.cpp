// Replays the committed fuzz corpora of the schedule document's readers
// through the same code as the fuzz targets.
#include "tests/schedule/document/fuzz/DocumentFuzzBodies.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(DocumentFuzzReplay, Corpora)
{
    testsupport::AppStateGuard guard;
    testsupport::ReplayFuzzCorpus("schedule/fuzz/shd", FuzzShdFile);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/modeltxt", FuzzModelText);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/schedini", FuzzSchedIni);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/flowlinks", FuzzFlowFileLinks);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/tankprev", FuzzTankPrev);
}
} // namespace
