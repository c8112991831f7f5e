// The option vectors of the global-optimisation and multistart settings:
// the slots of the usual layout, the built-in defaults against the lists of
// the settings pages, the multistart's adjustments, a round trip, and the
// text of GOMS_Options.dat.
#include "model/settings/NonlinearOptionVectors.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace
{

// One type serves the integer and the double tables. The integers listed are small enough for a
// double to hold them exactly, so they can be compared with EXPECT_EQ.
struct Expected
{
    const char* name;
    double value;
};

// The default of every slot in table order, as the settings pages list them.
const Expected kGoIntegers[] = {
    {"VENK_GO_TransformOriginal", 1},
    {"VENK_GO_PerformGenLinSubstitutions", 1},
    {"VENK_GO_PerformRBALSubstitutions", 0},
    {"VENK_GO_PerformNLReplacements", 0},
    {"VENK_GO_PerformSingletonRowEliminate", 1},
    {"VENK_GO_PerformFixedVarEliminate", 1},
    {"VENK_GO_PerformSplitRangeRows", 0},
    {"VENK_GO_PerformReduceMultiBilinearToSingleBilinear", 0},
    {"VENK_GO_PerformReduceTrilinearTermsToBilinear", 0},
    {"VENK_GO_PerformPinchedQualityBndAnalysis", 0},
    {"VENK_GO_MultiBLTRowStrategy", 1},
    {"VENK_GO_MultiBLTRowFullQmult", 0},
    {"VENK_GO_GenRLTOriginalRows", 1},
    {"VENK_GO_GenRLTCollateralLinear", 2},
    {"VENK_GO_GenRLTFilteredLinear", 0},
    {"VENK_GO_TimingsLevel", 1},
    {"VENK_GO_SummaryLevel", 1},
    {"VENK_GO_StopAfterCRBuild", 0},
    {"VENK_GO_AllowObjRowInRLT", 1},
    {"VENK_GO_IncludeWvarBounds", 2},
    {"VENK_GO_RelaxConvexEnvelopeRhs", 0},
    {"VENK_GO_TimingsLevel", 1},
    {"VENK_GO_UpdateCRMatrixMode", 0},
    {"VENK_GO_NumPassDelayB4CRasymptoteCheck", 5},
    {"VENK_GO_LPAlgorithmBaseCR", 3},
    {"VENK_GO_LPAlgorithmBoundUpdates", 3},
    {"VENK_GO_NLPReSolveFreq", 1},
    {"VENK_GO_ConvexRlxReSolveFreq", 1},
    {"VENK_GO_LogBoundUpdateEdits", 0},
    {"VENK_GO_LogRLTDrops", 0},
    {"VENK_GO_DoInitialNLPSolve", 1},
    {"VENK_GO_DoMinSolveBaseCR", 0},
    {"VENK_GO_UseNLPSolverService", 1},
    {"VENK_GO_UpdateNLPValues", 1},
    {"VENK_GO_UpdateNLPBounds", 1},
    {"VENK_GO_ReWriteNexf", 1},
    {"VENK_GO_CRInactiveRLTAnalysisRepeat", 20},
    {"VENK_GO_BndUpdInactiveRLTAnalysis", 0},
    {"VENK_GO_RLTViolTestStrict", 0},
    {"VENK_GO_CEViolTestStrict", 0},
    {"VENK_GO_SelectiveCEdeactivation", 1},
    {"VENK_GO_ApplyUpperBoundCRobj", 1},
    {"VENK_GO_PassRLTdeactivateStrategy", 0},
    {"VENK_GO_SuccReDeactivationstrategy", 0},
    {"VENK_GO_MultiStartStrategy", 2},
    {"VENK_GO_NumBoundUpdatePasses", 20},
    {"VENK_GO_MaxCandVarsInListPct", 100},
    {"VENK_GO_MaxCandVarsInList", 0},
    {"VENK_GO_ScreeningUpdateAll", 1},
    {"VENK_GO_ScreeningUpdatePURCi", 1},
    {"VENK_GO_ScreeningUpdateSELLi", 1},
    {"VENK_GO_ScreeningUpdateSxxxi", 1},
    {"VENK_GO_ScreeningUpdateWvars", 1},
    {"VENK_GO_UpdateSelection1stPriority", 3},
    {"VENK_GO_CombineSelectionCriteria", 0},
    {"VENK_GO_PadActiveCandidateList", 0},
    {"VENK_GO_OrigCandidateListMode", 0},
    {"VENK_GO_PassDropInactiveNRLT", 0},
    {"VENK_GO_PassDropInactiveLRLT", 1},
    {"VENK_GO_QualityVarBoundDetailed", 0},
    {"VENK_GO_QualBndFlowVarsAreCandidates", 0},
    {"VENK_GO_IncludeMRLTblsVarsAsCandidates", 0},
    {"VENK_GO_BndUpdRLTdroppingCEstrategy", 1},
    {"VENK_GO_RefreshActiveRLTVarCandList", 0},
    {"VENK_GO_RefreshActiveRLTConstraintsinBndUpd", 0},
};
// VENK_GO_InitialNLPObjValue stands here twice because one setting fills two slots, just as
// VENK_GO_TimingsLevel does among the integers. Removing the repeat would shift every later entry
// against the slot table, which is compared index by index.
const Expected kGoDoubles[] = {
    {"VENK_GO_InitialNLPObjValue", -1e30},
    {"VENK_GO_MaxVarBoundMagnitude", 100000.0},
    {"VENK_GO_ConvexEnvelopeRhsEpsFactor", 0.001},
    {"VENK_GO_LPBoundViolationTolerance", 0.001},
    {"VENK_GO_LPBoundUpdateRelaxTolFactor", 0.0},
    {"VENK_GO_InitialNLPObjValue", -1e30},
    {"VENK_GO_NLPResolveTol", 1.0},
    {"VENK_GO_MultiPassStopTol", 0.0001},
    {"VENK_GO_AsymptoticCRObjValTol", 0.05},
    {"VENK_GO_OptimalityRelGapStopTol", 1.0},
    {"VENK_GO_NoSuccCRObjValImproveTol", 0.1},
    {"VENK_GO_DefaultCRobjUpperBnd", 1e7},
    {"VENK_GO_LargestBndReductionThresh", 0.0},
    {"VENK_GO_ObjContributionThresh", 0.0},
    {"VENK_GO_BoundRangeThresh", 0.0},
    {"VENK_GO_BoundGradientThresh", 0.0},
};
// VENK_MS_MaxSolve fills the first two slots. The default of VENK_MS_MaxLocal is its negative, -20
// for 20, a relation that packing restores when MaxSolve changes.
const Expected kMsIntegers[] = {
    {"VENK_MS_MaxSolve", 20},      {"VENK_MS_MaxSolve", 20},
    {"VENK_MS_MaxTime", 100000},   {"VENK_MS_MaxSolveNoImp", 1000},
    {"VENK_MS_RandomSeed", 0},     {"VENK_MS_PointGen", 0},
    {"VENK_MS_RandomVar", 2},      {"VENK_MS_MaxLocal", -20},
    {"VENK_MS_MaxTrial", 1000000}, {"VENK_MS_MeritFilter", 2},
    {"VENK_MS_DistFilter", 2},     {"VENK_MS_BasinOverlap", 1},
    {"VENK_MS_K1", 1000},          {"VENK_MS_K2", 10},
    {"VENK_MS_WaitCycle", 20},     {"VENK_MS_CompareAlg", 2},
    {"VENK_MS_LinearMerit", 0},    {"VENK_MS_ShowPlot", 1},
};
const Expected kMsDoubles[] = {
    {"VENK_MS_DistFactor", 1.0},    {"VENK_MS_BasinDecrease", 0.2}, {"VENK_MS_ThresholdDecr", 0.2},
    {"VENK_MS_CompareTol", 0.001},  {"VENK_MS_MinPlotValue", 1e30}, {"VENK_MS_YAxisMinFixed", 0.0},
    {"VENK_MS_YAxisMinValue", 0.0},
};

// Packs both blocks into one set of vectors large enough for the two together. The settings are
// taken by non-const reference because packing the multistart block can change VENK_MS_MaxLocal in
// them. EXPECT is used since an ASSERT cannot stand in a function that returns a value.
NonlinearOptionVectors PackBoth(CModelSettingValues& s)
{
    NonlinearOptionVectors v(kBothBlocksIntegers, kBothBlocksDoubles);
    EXPECT_TRUE(PackNonlinearSolverOptions(s, v, kGoIntegerShift, kGoDoubleShift));
    EXPECT_TRUE(PackGlobalOptimizationOptions(s, v, kMsIntegerStart, kMsDoubleStart));
    return v;
}

} // namespace

TEST(NonlinearOptionVectors, TheUsualLayoutFillsEverySlotOnceWithTheListedDefaults)
{
    // One slot table together with its expected list. The shift is where the block begins in the
    // shared vectors, and the integer flag chooses which vector and which set of used slots apply.
    struct Block
    {
        const char* what;
        std::vector<NonlinearOptionSlot> slots;
        const Expected* expected;
        std::size_t count;
        int shift;
        bool integer;
    };
    const Block blocks[] = {
        {"global integers", GlobalOptimizationIntegerSlots(), kGoIntegers, std::size(kGoIntegers), kGoIntegerShift,
         true},
        {"global doubles", GlobalOptimizationDoubleSlots(), kGoDoubles, std::size(kGoDoubles), kGoDoubleShift, false},
        {"multistart integers", MultiStartIntegerSlots(), kMsIntegers, std::size(kMsIntegers), kMsIntegerStart, true},
        {"multistart doubles", MultiStartDoubleSlots(), kMsDoubles, std::size(kMsDoubles), kMsDoubleStart, false},
    };
    CModelSettingValues s;
    const NonlinearOptionVectors v = PackBoth(s);
    std::set<int> integerSlots, doubleSlots;
    for (const Block& b : blocks)
    {
        SCOPED_TRACE(b.what);
        // Must hold before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(b.slots.size(), b.count);
        // A multistart block is known by its shift alone, so the multistart starts must differ
        // from both global shifts.
        const bool multistart = b.shift == kMsIntegerStart || b.shift == kMsDoubleStart;
        for (std::size_t k = 0; k < b.count; ++k)
        {
            SCOPED_TRACE(b.slots[k].name);
            EXPECT_STREQ(b.slots[k].name, b.expected[k].name);
            // Every multistart slot counts from the start of its block, but a global slot moves
            // only if its entry is marked as shifted; otherwise its number is already the final
            // index. VENK_MS_RandomVar, slot 6, thus lands at kMsIntegerStart + 6.
            const int at = b.slots[k].slot + (b.slots[k].shifted || multistart ? b.shift : 0);
            // insert reports false when the index is already taken, which catches two settings
            // sharing a slot, also across the global and the multistart block, since both use the
            // same set.
            EXPECT_TRUE((b.integer ? integerSlots : doubleSlots).insert(at).second) << "slot " << at << " twice";
            if (b.integer)
            {
                EXPECT_EQ(v.integerDefaults[static_cast<std::size_t>(at)], b.expected[k].value);
            }
            else
            {
                EXPECT_EQ(v.doubleDefaults[static_cast<std::size_t>(at)], b.expected[k].value);
            }
        }
    }
    // The count and the largest index together rule out gaps. The tables give 65 + 18 = 83
    // different integer slots, so with 82 as the largest and none negative, each index from 0 to
    // 82 is used. For the doubles it is 16 + 7 = 23, with 22 as the largest.
    EXPECT_EQ(integerSlots.size(), kBothBlocksIntegers);
    EXPECT_EQ(*integerSlots.rbegin(), static_cast<int>(kBothBlocksIntegers) - 1);
    EXPECT_EQ(doubleSlots.size(), kBothBlocksDoubles);
    EXPECT_EQ(*doubleSlots.rbegin(), static_cast<int>(kBothBlocksDoubles) - 1);
    // Vectors too small for the slots are refused, untouched.
    NonlinearOptionVectors small(18, 7);
    EXPECT_FALSE(PackNonlinearSolverOptions(s, small, kGoIntegerShift, kGoDoubleShift));
    // 18 integers and 7 doubles are exactly the size of the multistart block, so it fits when it
    // starts at 0, while the global block with its 65 and 16 entries does not.
    EXPECT_TRUE(PackGlobalOptimizationOptions(s, small, 0, 0));
}

TEST(NonlinearOptionVectors, TheMultistartAdjustsItsLocalSolvesAndMapsItsRandomVariables)
{
    // The values differ from the defaults, so that a slot filled from the wrong setting or from
    // the defaults shows up.
    CModelSettingValues s;
    s.m_VENK_MS_MaxLocal.SetValue(-20);
    s.m_VENK_MS_MaxSolve.SetValue(30);
    s.m_VENK_MS_RandomVar.SetValue(3);
    s.m_VENK_GO_NumBoundUpdatePasses.SetValue(7);
    s.m_VENK_GO_BoundGradientThresh.SetValue(0.25);
    NonlinearOptionVectors v = PackBoth(s);
    // Packing changes the settings object itself, not only the vector: a MaxLocal of -20 becomes
    // -30 to follow the MaxSolve of 30.
    EXPECT_EQ(s.m_VENK_MS_MaxLocal.GetValue(), -30);
    EXPECT_EQ(v.integers[kMsIntegerStart + 0], 30);
    EXPECT_EQ(v.integers[kMsIntegerStart + 1], 30);
    EXPECT_EQ(v.integers[kMsIntegerStart + 7], -30);
    // The setting's 3 is packed as 2, the same number as the default. The vector no longer tells
    // the two apart, so unpacking yields 2 and the 3 is lost.
    EXPECT_EQ(v.integers[kMsIntegerStart + 6], 2);
    EXPECT_EQ(v.integerDefaults[kMsIntegerStart + 6], 2);
    EXPECT_EQ(v.integers[kGoIntegerShift + 45], 7);
    EXPECT_EQ(v.doubles[kGoDoubleShift + 15], 0.25);

    // Back unchanged, but the random variables as packed; a changed slot lands.
    v.integers[kGoIntegerShift + 45] = 9;
    v.integers[kMsIntegerStart + 1] = 99; // the second copy is not read back
    // Copied after packing, so MaxLocal is already -30 in it. The remaining values start out as
    // they were set above, and the two calls below overwrite them from the arrays, one block each.
    CModelSettingValues back = s;
    ASSERT_TRUE(SetNonlinearSettingsFromArrays(back, v.integers, v.doubles, kGoIntegerShift, kGoDoubleShift));
    ASSERT_TRUE(UnpackGlobalOptimizationOptions(back, v.integers, v.doubles, kMsIntegerStart, kMsDoubleStart));
    EXPECT_EQ(back.m_VENK_GO_NumBoundUpdatePasses.GetValue(), 9);
    // Still 30 and not 99, because MaxSolve is read from the first of its two slots.
    EXPECT_EQ(back.m_VENK_MS_MaxSolve.GetValue(), 30);
    EXPECT_EQ(back.m_VENK_MS_RandomVar.GetValue(), 2);
    EXPECT_EQ(back.m_VENK_GO_BoundGradientThresh.GetValue(), 0.25);
    EXPECT_EQ(back.m_VENK_MS_MaxLocal.GetValue(), -30);
}

// The text holds two blocks of 83 integers and two of 23 doubles in turn, one number to a line,
// with a blank line between blocks.
TEST(NonlinearOptionVectors, GomsOptionsHoldTheFourVectorsLineByLine)
{
    CModelSettingValues s;
    const std::string text = FormatGomsOptions(PackBoth(s));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // back() needs a line that is not empty. Even a separator passes, because getline removes
        // only the line feed and leaves the carriage return, which is checked and then dropped.
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 83u + 1 + 23 + 1 + 83 + 1 + 23);
    // The separators stand at indexes 83, 107 and 191, each right after a block.
    EXPECT_EQ(lines[83], "");
    EXPECT_EQ(lines[83 + 1 + 23], "");
    EXPECT_EQ(lines[83 + 1 + 23 + 1 + 83], "");
    EXPECT_NE(text.substr(text.size() - 2), "\r\n\r\n");
    EXPECT_EQ(lines[0], "1");
    // The doubles: -1e30 first, the multistart's plot minimum 1e30, 100000.
    EXPECT_EQ(lines[84], "-1.0000e+30");
    EXPECT_EQ(lines[85], "1.0000e+05");
    // VENK_MS_MinPlotValue is entry 4 of the multistart doubles, counted from where that block
    // starts within the doubles.
    EXPECT_EQ(lines[84 + kMsDoubleStart + 4], "1.0000e+30");
}
