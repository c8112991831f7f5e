#include "run/CaseMatrixComparison.h"

#include "platform/os/HeldWorkFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A small base matrix: buy a crude (cost 70) and sell a product (price 90)
// through one balance row, the purchase at most 100.
const char* const kBase = "NAME          BASE 2026-01-01 10:00\n"
                          "ROWS\n"
                          " N  OBJFN\n"
                          " L  VBALCRD\n"
                          "COLUMNS\n"
                          "    PURCCRD   OBJFN        -70   VBALCRD       -1\n"
                          "    SELLPRD   OBJFN         90   VBALCRD        1\n"
                          "RHS\n"
                          "    RHS       VBALCRD         0\n"
                          "BOUNDS\n"
                          " UP BND       PURCCRD       100\n"
                          "ENDATA\n";

} // namespace

// A case generated again solves as the base exactly when everything the two
// matrices share agrees and what the case adds stays out of the solve.
TEST(CaseMatrixComparison, WhatACaseAddsChangesNothingOnlyWhenItStaysOutOfTheSolve)
{
    const struct
    {
        const char* what;
        const char* columns; // the case's COLUMNS lines
        const char* rows;    // rows the case adds
        const char* bounds;  // the case's BOUNDS lines
        bool alike;
        const char* sets = ""; // the case's SOS section
    } cases[] = {
        {"the same matrix generated later", "", "", " UP BND       PURCCRD       100\n", true},
        {"a purchase of a stream nothing takes", "    PURCXYZ   OBJFN        -76   VBALXYZ       -1\n", " L  VBALXYZ\n",
         " UP BND       PURCCRD       100\n", true},
        {"an added column that earns", "    SELLXYZ   OBJFN          5   VBALXYZ        1\n", " L  VBALXYZ\n",
         " UP BND       PURCCRD       100\n", false},
        {"an added column in a shared row", "    PURCXYZ   OBJFN        -76   VBALCRD       -1\n", "",
         " UP BND       PURCCRD       100\n", false},
        {"an added column held above zero", "    PURCXYZ   OBJFN        -76   VBALXYZ       -1\n", " L  VBALXYZ\n",
         " UP BND       PURCCRD       100\n LO BND       PURCXYZ         1\n", false},
        {"a shared bound changed", "", "", " UP BND       PURCCRD        50\n", false},
        {"a special ordered set added", "", "", " UP BND       PURCCRD       100\n", false,
         "SOS\n S1 SOS       SET1      1\n    SET1      PURCCRD         1\n    SET1      SELLPRD         2\n"},
    };
    testsupport::TempFolder dir;
    const std::string base = dir.File("base.mps"), changed = dir.File("case.mps");
    std::ofstream(base) << kBase;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(changed) << "NAME          BASE 2026-01-02 11:00\nROWS\n N  OBJFN\n L  VBALCRD\n"
                               << c.rows << "COLUMNS\n"
                               << "    PURCCRD   OBJFN        -70   VBALCRD       -1\n"
                               << "    SELLPRD   OBJFN         90   VBALCRD        1\n"
                               << c.columns << "RHS\n    RHS       VBALCRD         0\nBOUNDS\n"
                               << c.bounds << c.sets << "ENDATA\n";
        bool alike = !c.alike;
        std::string error;
        ASSERT_TRUE(CaseMatrixSolvesAsBase(base, changed, alike, error)) << error;
        EXPECT_EQ(alike, c.alike);
    }
    bool alike = true;
    std::string error;
    EXPECT_FALSE(CaseMatrixSolvesAsBase(base, dir.File("missing.mps"), alike, error));
    EXPECT_FALSE(alike);
}

// The base matrix a run holds in memory is compared as it stands at each
// comparison: written again between two, the new bytes count.
TEST(CaseMatrixComparison, AHeldBaseMatrixWrittenAgainIsComparedAsWritten)
{
    testsupport::TempFolder dir;
    heldfiles::CHeldWorkFiles held(dir.str(), {"base.mps", "case.mps"});
    const std::string base = dir.File("base.mps"), changed = dir.File("case.mps");
    ASSERT_TRUE(heldfiles::Write(base, kBase));
    ASSERT_TRUE(heldfiles::Write(changed, kBase));
    bool alike = false;
    std::string error;
    ASSERT_TRUE(CaseMatrixSolvesAsBase(base, changed, alike, error)) << error;
    EXPECT_TRUE(alike);
    std::string tighter = kBase;
    tighter.replace(tighter.find("100\n"), 3, " 50");
    for (const bool again : {false, true})
    {
        SCOPED_TRACE(again ? "compared again" : "compared first");
        ASSERT_TRUE(heldfiles::Write(base, tighter));
        ASSERT_TRUE(CaseMatrixSolvesAsBase(base, changed, alike, error)) << error;
        EXPECT_FALSE(alike);
        ASSERT_TRUE(CaseMatrixSolvesAsBase(base, base, alike, error)) << error;
        EXPECT_TRUE(alike);
    }
    ASSERT_TRUE(heldfiles::Write(base, kBase));
    ASSERT_TRUE(CaseMatrixSolvesAsBase(base, changed, alike, error)) << error;
    EXPECT_TRUE(alike);
}
