// Replays the committed fuzz corpus of the empty database images through the
// same code as its fuzz target.
#include "tests/platform/db/fuzz/DbFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(DbFuzzReplay, SqliteImage)
{
    testsupport::ReplayFuzzCorpus("db/fuzz/sqliteimage", FuzzSqliteImage);
}
} // namespace
