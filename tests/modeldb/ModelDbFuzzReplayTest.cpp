// Replays the committed fuzz corpus of the model database's tables through
// the same code as its fuzz target.
#include "tests/modeldb/fuzz/ModelDbFuzzBody.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(ModelDbFuzzReplay, TableRows)
{
    testsupport::AppStateGuard state;
    testsupport::ReplayFuzzCorpus("modeldb/fuzz/tables", modeldbfuzz::FuzzModelDbTables);
}
} // namespace
