// Feedstock basket reduction as edits of the problem store: each crude gets
// a binary choice column that opens its purchase, a fixed cost when chosen,
// and a count row keeps at most two. The SLP's branch and bound ends at the
// best basket that enumerating every basket finds, each solved with the
// choices fixed (by our LP layer, and in the peer test by cbc).
#pragma once

#include "lib/slp/QLAV_Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace basket
{

struct Crude
{
    const char* name;
    double cost, sulphur, available, fixedCost;
};

// Four crudes into one product (price 20, at most 100, sulphur at most 1.8).
const Crude kCrudes[] = {
    {"CA", 12, 3.0, 60, 40},
    {"CB", 17, 0.8, 50, 90},
    {"CC", 14, 1.5, 70, 150},
    {"CD", 16, 1.0, 40, 10},
};
constexpr int kCount = 4;
constexpr int kBasket = 2;

inline std::string BlendNexf()
{
    std::ostringstream t;
    t << "XLINEAR\n N  OBJFN  20  XP\n E  BAL  -1  XP\n L  SUL  -1.8  XP\n L  DEM  1  XP\n";
    for (const Crude& c : kCrudes)
        t << " N  OBJFN  " << -c.cost << "  " << c.name << "\n E  BAL  1  " << c.name << "\n L  SUL  " << c.sulphur
          << "  " << c.name << "\n";
    t << "RHS\n    RHS1  DEM  100\nBOUNDS\n";
    for (const Crude& c : kCrudes)
        t << " UP BND1  " << c.name << "  " << c.available << "\n";
    return t.str();
}

// The edits of a basket reduction on the loaded store.
inline void AddBasket(IQVTMgr& store)
{
    CQVTModelData& data = store.GetModelData();
    const int objective = store.FindRow("OBJFN");
    CQVTRow& count = data.GetOrAddRow("BRCOUNT", 'L');
    const int countRow = count.GetIndex();
    data.SetRhs(countRow, kBasket);
    for (const Crude& c : kCrudes)
    {
        const std::string y = std::string("Y") + c.name;
        const int choice = data.GetOrAddColumn(y, true).GetIndex();
        const int link = data.GetOrAddRow(std::string("BR") + c.name, 'L').GetIndex();
        data.SetCoefficient(link, store.FindColumn(c.name), 1);
        data.SetCoefficient(link, choice, -c.available);
        data.SetCoefficient(countRow, choice, 1);
        data.SetCoefficient(objective, choice, -c.fixedCost);
        data.AddSet("BASKET", 7, y);
    }
}

inline double SolveWithSlp(const std::string& nexf, bool basket, unsigned chosen, std::vector<double>* choice = nullptr)
{
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    std::string error;
    EXPECT_TRUE(store->LoadNexfText(nexf, "blend.nexf", error)) << error;
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    if (basket)
        AddBasket(*store);
    else
        for (int i = 0; i < kCount; ++i)
            if ((chosen & (1u << i)) == 0)
                store->Columns()[static_cast<std::size_t>(store->FindColumn(kCrudes[i].name))].m_dUpper = 0;
    EXPECT_EQ(control.RunStep(kQlavStepLpInit), kSlpConverged);
    EXPECT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    double f = 0;
    control.GetObjectiveValue(f);
    if (choice != nullptr)
    {
        std::vector<double> x;
        control.GetColumnValues(x);
        for (const Crude& c : kCrudes)
            choice->push_back(x[static_cast<std::size_t>(store->FindColumn(std::string("Y") + c.name))]);
    }
    return f;
}

// The LP of one basket in CPLEX LP form, for cbc.
inline std::string BasketLp(unsigned chosen)
{
    std::ostringstream t;
    t << "Maximize\n obj: 20 XP";
    for (const Crude& c : kCrudes)
        t << " - " << c.cost << " " << c.name;
    t << "\nSubject To\n bal: XP";
    for (const Crude& c : kCrudes)
        t << " - " << c.name;
    t << " = 0\n sul: -1.8 XP";
    for (const Crude& c : kCrudes)
        t << " + " << c.sulphur << " " << c.name;
    t << " <= 0\n dem: XP <= 100\nBounds\n";
    for (int i = 0; i < kCount; ++i)
        t << " 0 <= " << kCrudes[i].name << " <= " << ((chosen & (1u << i)) ? kCrudes[i].available : 0) << "\n";
    t << "End\n";
    return t.str();
}

template <class SolveBasket>
double BestBasket(SolveBasket solve, unsigned& best)
{
    double value = -1e30;
    for (unsigned chosen = 0; chosen < (1u << kCount); ++chosen)
    {
        if (__builtin_popcount(chosen) > kBasket)
            continue;
        double f = solve(chosen);
        for (int i = 0; i < kCount; ++i)
            if (chosen & (1u << i))
                f -= kCrudes[i].fixedCost;
        if (f > value + 1e-9)
        {
            value = f;
            best = chosen;
        }
    }
    return value;
}

inline void ExpectTheBestBasket(double enumerated, unsigned best)
{
    std::vector<double> choice;
    const double f = SolveWithSlp(BlendNexf(), true, 0, &choice);
    EXPECT_NEAR(f, enumerated, 1e-6 * std::max(1.0, std::fabs(enumerated)));
    for (int i = 0; i < kCount; ++i)
        EXPECT_NEAR(choice[static_cast<std::size_t>(i)], (best & (1u << i)) ? 1.0 : 0.0, 1e-9) << kCrudes[i].name;
}

} // namespace basket
