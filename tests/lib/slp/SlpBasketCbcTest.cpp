// Feedstock basket reduction through the store's edits against cbc: every
// basket's LP solved by cbc, the best of them is the SLP's choice.
#include "tests/lib/slp/BasketProblem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace basket;

// Enumerates with cbc as the solver: the callback prices one basket, BestBasket keeps the best
// value and its basket, and ExpectTheBestBasket compares the SLP with both.
TEST(SlpBasketReductionPeer, TheChosenBasketIsTheBestCbcFindsByEnumeration)
{
    testsupport::TempFolder folder("basket");
    unsigned best = 0;
    const double enumerated = BestBasket(
        [&](unsigned chosen)
        {
            const std::string lp = folder / "basket.lp", out = folder / "basket.sol";
            // The temporary stream is closed by the end of this statement, so cbc reads a complete
            // model.
            std::ofstream(lp) << BasketLp(chosen);
            const std::string command = "cbc " + lp + " solve solu " + out + " > /dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            std::ifstream in(out);
            std::string status, word;
            double value = 0;
            // The first line of cbc's solution file holds status and objective, as in "Optimal -
            // objective value 12.5"; the loop skips to the word "value" and reads the number after
            // it, 12.5.
            std::getline(in, status);
            std::istringstream words(status);
            while (words >> word)
                if (word == "value")
                    words >> value;
            EXPECT_NE(status.find("Optimal"), std::string::npos) << status;
            return value;
        },
        best);
    ExpectTheBestBasket(enumerated, best);
}
