// The case state the recursion passes hand each other through a file: what
// Text writes is read back as it was, and a state in any other form is read
// as the line-by-line reader of streams always read it.
#include "lib/engine/RecursionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using qengine::RecursionState;

TEST(RecursionState, TextIsReadBackAsItWasWritten)
{
    RecursionState s;
    s.caseNumber = 12;
    s.pass = 3;
    s.convergedPasses = 1;
    s.infeasiblePasses = 0;
    s.lastOutOfTolerance = -2;
    s.hasObjective = true;
    s.lastObjective = 83936.276989999996;
    s.estimates = {{"FPL1.VIS", 30.000000245230542}, {"FPL2.VIS", -0.0}, {"P.SUL", 1e-300}, {"Q.API", 1e300}};
    s.distributions = {{"FPL1.FOL", 1}, {"FPL1.GSL", 0.1 + 0.2}};
    s.stepBounds = {{"RVISFPL", 0.5}};
    s.lastErrors = {{"RVISFPL", -123456789.125}};
    s.passesAtBound = {{"RVISFPL", 4}};
    s.lastSteps = {{"FPL1.VIS", 2.5e-17}};
    s.damping = {{"FPL1.VIS", 0.75}};
    RecursionState back;
    std::string error;
    ASSERT_TRUE(back.Parse(s.Text(), error)) << error;
    EXPECT_EQ(back.Text(), s.Text());
    EXPECT_EQ(back.caseNumber, 12);
    EXPECT_EQ(back.lastOutOfTolerance, -2);
    EXPECT_TRUE(back.hasObjective);
    EXPECT_EQ(back.lastObjective, s.lastObjective);
    EXPECT_EQ(back.estimates, s.estimates);
    EXPECT_TRUE(std::signbit(back.estimates.at("FPL2.VIS")));
    EXPECT_EQ(back.distributions, s.distributions);
    EXPECT_EQ(back.passesAtBound, s.passesAtBound);
    EXPECT_EQ(back.lastSteps, s.lastSteps);
    EXPECT_EQ(back.damping, s.damping);
}

// Lines Text never writes: each reads as the stream reader reads it (a
// field's leading blanks skipped, a plus sign taken, what follows a field
// left alone, a figure out of range or no figure refused).
TEST(RecursionState, OtherFormsAreReadAsTheStreamsReadThem)
{
    struct Case
    {
        const char* text;
        bool ok;
        int pass;
        double estimate; // of P.Q; NaN when absent
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"pass 2\nestimate P.Q 1.5\n", true, 2, 1.5},
        {"pass  2\nestimate  P.Q   1.5", true, 2, 1.5},
        {"pass +2\nestimate P.Q +1.5\n", true, 2, 1.5},
        {"pass 2 more\nestimate P.Q 1.5 more\n", true, 2, 1.5},
        {"pass 2\r\nestimate P.Q 1.5\r\n", true, 2, 1.5},
        {"\tpass 2\n estimate P.Q 1.5\n", true, 2, 1.5},
        {"pass 2\nestimate P.Q 4.9e-324\n", true, 2, 4.9e-324},
        {"pass 2\nestimate P.Q 1e999\n", false, 2, none},
        {"pass 2\nestimate P.Q inf\n", false, 2, none},
        {"pass 2\nestimate P.Q\n", false, 2, none},
        {"pass x\n", false, 0, none},
        {"pass 99999999999\n", false, 0, none},
        {"unknown 1\n", false, 0, none},
        {"QUOR CASE STATE 2\n\npass 5\n", true, 5, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        RecursionState s;
        std::string error;
        EXPECT_EQ(s.Parse(c.text, error), c.ok) << error;
        if (!c.ok)
            continue;
        EXPECT_EQ(s.pass, c.pass);
        if (std::isnan(c.estimate))
            EXPECT_EQ(s.estimates.count("P.Q"), 0u);
        else
            EXPECT_EQ(s.estimates.at("P.Q"), c.estimate);
    }
}

} // namespace
