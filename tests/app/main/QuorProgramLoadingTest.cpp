// What the dynamic linker does at the console program's start: the shared
// libraries it loads (those taken from their archives and LAPACK are not
// among them; SQLite and the C++ run-time, which other modules of the
// process load too, are) and the packed relative relocations.
#include "tests/support/ProgramLoading.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::DynamicSection;
using testsupport::Listed;
using testsupport::Needs;

void ExpectLoadedAsBuilt(const char* program, bool sqlite)
{
    const DynamicSection d = testsupport::ReadDynamicSection(program);
    ASSERT_TRUE(d.read) << program;
    // Linked from their archives (no other module of the process links them),
    // called through the late-bound LAPACK, or not called at all.
    for (const std::string& absent : testsupport::LibrariesTakenFromArchives())
        EXPECT_FALSE(Needs(d, absent)) << program << " loads " << absent << " at its start: " << Listed(d);
    EXPECT_FALSE(Needs(d, "libdeflate.")) << program << " loads libdeflate at its start: " << Listed(d);
    // One copy in the process with the engine library, the ODBC drivers and
    // the ZIP library, which load these.
    EXPECT_TRUE(Needs(d, "libstdc++.so")) << Listed(d);
    EXPECT_TRUE(Needs(d, "libz.so")) << Listed(d);
    if (sqlite)
    {
        EXPECT_TRUE(Needs(d, "libsqlite3.so")) << Listed(d);
    }
    EXPECT_TRUE(testsupport::HasTag(d, DT_RELR)) << program << " has its relative relocations unpacked";
}

TEST(QuorProgramLoading, startsWithoutTheLibrariesItTakesFromArchives)
{
    ExpectLoadedAsBuilt(QUOR_PROGRAM_PATH, true);
}

#ifdef QUOR_SOLVFARM_PATH
TEST(QuorProgramLoading, solverProcessStartsWithoutTheLibrariesItTakesFromArchives)
{
    ExpectLoadedAsBuilt(QUOR_SOLVFARM_PATH, false);
}
#endif

} // namespace
