// Replays the committed fuzz corpora of the scheduling records through the
// same code as the fuzz targets.
#include "tests/schedule/fuzz/ScheduleFuzzBodies.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScheduleFuzzReplay, Corpora)
{
    testsupport::AppStateGuard guard;
    testsupport::ReplayFuzzCorpus("schedule/fuzz/node", FuzzNodeRecord);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/material", FuzzMaterialRecord);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/screen", FuzzScreenRecord);
    testsupport::ReplayFuzzCorpus("schedule/fuzz/inputtables", FuzzInputTablesRecord);
}
} // namespace
