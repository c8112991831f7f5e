// Feedstock basket reduction through the store's edits: the SLP's branch
// and bound chooses the basket that enumerating every basket, each solved by
// our LP layer with its choices fixed, finds best.
#include "tests/lib/slp/BasketProblem.h"

#include <gtest/gtest.h>

using namespace basket;

TEST(SlpBasketReduction, TheChosenBasketIsTheBestOfEveryBasket)
{
    unsigned best = 0;
    const double enumerated =
        BestBasket([](unsigned chosen) { return SolveWithSlp(BlendNexf(), false, chosen); }, best);
    // Not the cheapest crudes alone: the sulphur limit and the fixed costs decide.
    EXPECT_GT(__builtin_popcount(best), 0);
    ExpectTheBestBasket(enumerated, best);
}
