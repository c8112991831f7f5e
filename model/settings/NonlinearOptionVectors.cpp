/*
 * Moves nonlinear solver settings between the settings record and flat integer and double arrays,
 * and formats those arrays as the text of GOMS_Options.dat. Four tables tie array slots to record
 * members; packing and unpacking walk the same tables, so both directions agree on positions. The
 * kGo tables have a fixed front and a tail moved by the caller's s or t, while the kMs tables move
 * as one block by a or b. Each pack or unpack function checks all its slots with Fits first and
 * returns false with nothing changed if one lies outside.
 */
#include "model/settings/NonlinearOptionVectors.h"

#include "platform/os/AtomicFile.h"

#include <cstdio>

namespace
{

// One row ties an array position to an integer setting. The member pointer lets the same table
// read from one record and write to another; the name is kept beside it because a member pointer
// cannot yield its own text.
struct IntSlot
{
    int slot;
    bool shifted;
    CSettingInt CModelSettingValues::*setting;
    const char* name;
};

// Separate from IntSlot only because the member pointer has another type. The field names match on
// purpose: the templates Slots and Fits work on either kind through slot, shifted and name.
struct DoubleSlot
{
    int slot;
    bool shifted;
    CSettingDouble CModelSettingValues::*setting;
    const char* name;
};

// Slots run from 0 to 64 without a gap; 0 to 44 stay in place and 45 to 64 move by s.
// VENK_GO_TimingsLevel has slots 15 and 21: packing writes it to both, and when the arrays are
// read back slot 21 is stored last, so its value stays.
const IntSlot kGoIntegers[] = {
    {0, false, &CModelSettingValues::m_VENK_GO_TransformOriginal, "VENK_GO_TransformOriginal"},
    {1, false, &CModelSettingValues::m_VENK_GO_PerformGenLinSubstitutions, "VENK_GO_PerformGenLinSubstitutions"},
    {2, false, &CModelSettingValues::m_VENK_GO_PerformRBALSubstitutions, "VENK_GO_PerformRBALSubstitutions"},
    {3, false, &CModelSettingValues::m_VENK_GO_PerformNLReplacements, "VENK_GO_PerformNLReplacements"},
    {4, false, &CModelSettingValues::m_VENK_GO_PerformSingletonRowEliminate, "VENK_GO_PerformSingletonRowEliminate"},
    {5, false, &CModelSettingValues::m_VENK_GO_PerformFixedVarEliminate, "VENK_GO_PerformFixedVarEliminate"},
    {6, false, &CModelSettingValues::m_VENK_GO_PerformSplitRangeRows, "VENK_GO_PerformSplitRangeRows"},
    {7, false, &CModelSettingValues::m_VENK_GO_PerformReduceMultiBilinearToSingleBilinear,
     "VENK_GO_PerformReduceMultiBilinearToSingleBilinear"},
    {8, false, &CModelSettingValues::m_VENK_GO_PerformReduceTrilinearTermsToBilinear,
     "VENK_GO_PerformReduceTrilinearTermsToBilinear"},
    {9, false, &CModelSettingValues::m_VENK_GO_PerformPinchedQualityBndAnalysis,
     "VENK_GO_PerformPinchedQualityBndAnalysis"},
    {10, false, &CModelSettingValues::m_VENK_GO_MultiBLTRowStrategy, "VENK_GO_MultiBLTRowStrategy"},
    {11, false, &CModelSettingValues::m_VENK_GO_MultiBLTRowFullQmult, "VENK_GO_MultiBLTRowFullQmult"},
    {12, false, &CModelSettingValues::m_VENK_GO_GenRLTOriginalRows, "VENK_GO_GenRLTOriginalRows"},
    {13, false, &CModelSettingValues::m_VENK_GO_GenRLTCollateralLinear, "VENK_GO_GenRLTCollateralLinear"},
    {14, false, &CModelSettingValues::m_VENK_GO_GenRLTFilteredLinear, "VENK_GO_GenRLTFilteredLinear"},
    {15, false, &CModelSettingValues::m_VENK_GO_TimingsLevel, "VENK_GO_TimingsLevel"},
    {16, false, &CModelSettingValues::m_VENK_GO_SummaryLevel, "VENK_GO_SummaryLevel"},
    {17, false, &CModelSettingValues::m_VENK_GO_StopAfterCRBuild, "VENK_GO_StopAfterCRBuild"},
    {18, false, &CModelSettingValues::m_VENK_GO_AllowObjRowInRLT, "VENK_GO_AllowObjRowInRLT"},
    {19, false, &CModelSettingValues::m_VENK_GO_IncludeWvarBounds, "VENK_GO_IncludeWvarBounds"},
    {20, false, &CModelSettingValues::m_VENK_GO_RelaxConvexEnvelopeRhs, "VENK_GO_RelaxConvexEnvelopeRhs"},
    {21, false, &CModelSettingValues::m_VENK_GO_TimingsLevel, "VENK_GO_TimingsLevel"},
    {22, false, &CModelSettingValues::m_VENK_GO_UpdateCRMatrixMode, "VENK_GO_UpdateCRMatrixMode"},
    {23, false, &CModelSettingValues::m_VENK_GO_NumPassDelayB4CRasymptoteCheck,
     "VENK_GO_NumPassDelayB4CRasymptoteCheck"},
    {24, false, &CModelSettingValues::m_VENK_GO_LPAlgorithmBaseCR, "VENK_GO_LPAlgorithmBaseCR"},
    {25, false, &CModelSettingValues::m_VENK_GO_LPAlgorithmBoundUpdates, "VENK_GO_LPAlgorithmBoundUpdates"},
    {26, false, &CModelSettingValues::m_VENK_GO_NLPReSolveFreq, "VENK_GO_NLPReSolveFreq"},
    {27, false, &CModelSettingValues::m_VENK_GO_ConvexRlxReSolveFreq, "VENK_GO_ConvexRlxReSolveFreq"},
    {28, false, &CModelSettingValues::m_VENK_GO_LogBoundUpdateEdits, "VENK_GO_LogBoundUpdateEdits"},
    {29, false, &CModelSettingValues::m_VENK_GO_LogRLTDrops, "VENK_GO_LogRLTDrops"},
    {30, false, &CModelSettingValues::m_VENK_GO_DoInitialNLPSolve, "VENK_GO_DoInitialNLPSolve"},
    {31, false, &CModelSettingValues::m_VENK_GO_DoMinSolveBaseCR, "VENK_GO_DoMinSolveBaseCR"},
    {32, false, &CModelSettingValues::m_VENK_GO_UseNLPSolverService, "VENK_GO_UseNLPSolverService"},
    {33, false, &CModelSettingValues::m_VENK_GO_UpdateNLPValues, "VENK_GO_UpdateNLPValues"},
    {34, false, &CModelSettingValues::m_VENK_GO_UpdateNLPBounds, "VENK_GO_UpdateNLPBounds"},
    {35, false, &CModelSettingValues::m_VENK_GO_ReWriteNexf, "VENK_GO_ReWriteNexf"},
    {36, false, &CModelSettingValues::m_VENK_GO_CRInactiveRLTAnalysisRepeat, "VENK_GO_CRInactiveRLTAnalysisRepeat"},
    {37, false, &CModelSettingValues::m_VENK_GO_BndUpdInactiveRLTAnalysis, "VENK_GO_BndUpdInactiveRLTAnalysis"},
    {38, false, &CModelSettingValues::m_VENK_GO_RLTViolTestStrict, "VENK_GO_RLTViolTestStrict"},
    {39, false, &CModelSettingValues::m_VENK_GO_CEViolTestStrict, "VENK_GO_CEViolTestStrict"},
    {40, false, &CModelSettingValues::m_VENK_GO_SelectiveCEdeactivation, "VENK_GO_SelectiveCEdeactivation"},
    {41, false, &CModelSettingValues::m_VENK_GO_ApplyUpperBoundCRobj, "VENK_GO_ApplyUpperBoundCRobj"},
    {42, false, &CModelSettingValues::m_VENK_GO_PassRLTdeactivateStrategy, "VENK_GO_PassRLTdeactivateStrategy"},
    {43, false, &CModelSettingValues::m_VENK_GO_SuccReDeactivationstrategy, "VENK_GO_SuccReDeactivationstrategy"},
    {44, false, &CModelSettingValues::m_VENK_GO_MultiStartStrategy, "VENK_GO_MultiStartStrategy"},
    {45, true, &CModelSettingValues::m_VENK_GO_NumBoundUpdatePasses, "VENK_GO_NumBoundUpdatePasses"},
    {46, true, &CModelSettingValues::m_VENK_GO_MaxCandVarsInListPct, "VENK_GO_MaxCandVarsInListPct"},
    {47, true, &CModelSettingValues::m_VENK_GO_MaxCandVarsInList, "VENK_GO_MaxCandVarsInList"},
    {48, true, &CModelSettingValues::m_VENK_GO_ScreeningUpdateAll, "VENK_GO_ScreeningUpdateAll"},
    {49, true, &CModelSettingValues::m_VENK_GO_ScreeningUpdatePURCi, "VENK_GO_ScreeningUpdatePURCi"},
    {50, true, &CModelSettingValues::m_VENK_GO_ScreeningUpdateSELLi, "VENK_GO_ScreeningUpdateSELLi"},
    {51, true, &CModelSettingValues::m_VENK_GO_ScreeningUpdateSxxxi, "VENK_GO_ScreeningUpdateSxxxi"},
    {52, true, &CModelSettingValues::m_VENK_GO_ScreeningUpdateWvars, "VENK_GO_ScreeningUpdateWvars"},
    {53, true, &CModelSettingValues::m_VENK_GO_UpdateSelection1stPriority, "VENK_GO_UpdateSelection1stPriority"},
    {54, true, &CModelSettingValues::m_VENK_GO_CombineSelectionCriteria, "VENK_GO_CombineSelectionCriteria"},
    {55, true, &CModelSettingValues::m_VENK_GO_PadActiveCandidateList, "VENK_GO_PadActiveCandidateList"},
    {56, true, &CModelSettingValues::m_VENK_GO_OrigCandidateListMode, "VENK_GO_OrigCandidateListMode"},
    {57, true, &CModelSettingValues::m_VENK_GO_PassDropInactiveNRLT, "VENK_GO_PassDropInactiveNRLT"},
    {58, true, &CModelSettingValues::m_VENK_GO_PassDropInactiveLRLT, "VENK_GO_PassDropInactiveLRLT"},
    {59, true, &CModelSettingValues::m_VENK_GO_QualityVarBoundDetailed, "VENK_GO_QualityVarBoundDetailed"},
    {60, true, &CModelSettingValues::m_VENK_GO_QualBndFlowVarsAreCandidates, "VENK_GO_QualBndFlowVarsAreCandidates"},
    {61, true, &CModelSettingValues::m_VENK_GO_IncludeMRLTblsVarsAsCandidates,
     "VENK_GO_IncludeMRLTblsVarsAsCandidates"},
    {62, true, &CModelSettingValues::m_VENK_GO_BndUpdRLTdroppingCEstrategy, "VENK_GO_BndUpdRLTdroppingCEstrategy"},
    {63, true, &CModelSettingValues::m_VENK_GO_RefreshActiveRLTVarCandList, "VENK_GO_RefreshActiveRLTVarCandList"},
    {64, true, &CModelSettingValues::m_VENK_GO_RefreshActiveRLTConstraintsinBndUpd,
     "VENK_GO_RefreshActiveRLTConstraintsinBndUpd"},
};

// Slots 0 to 11 stay in place and 12 to 15 move by t. VENK_GO_InitialNLPObjValue has slots 0 and
// 5; on reading back, slot 5 is stored last and its value stays.
const DoubleSlot kGoDoubles[] = {
    {0, false, &CModelSettingValues::m_VENK_GO_InitialNLPObjValue, "VENK_GO_InitialNLPObjValue"},
    {1, false, &CModelSettingValues::m_VENK_GO_MaxVarBoundMagnitude, "VENK_GO_MaxVarBoundMagnitude"},
    {2, false, &CModelSettingValues::m_VENK_GO_ConvexEnvelopeRhsEpsFactor, "VENK_GO_ConvexEnvelopeRhsEpsFactor"},
    {3, false, &CModelSettingValues::m_VENK_GO_LPBoundViolationTolerance, "VENK_GO_LPBoundViolationTolerance"},
    {4, false, &CModelSettingValues::m_VENK_GO_LPBoundUpdateRelaxTolFactor, "VENK_GO_LPBoundUpdateRelaxTolFactor"},
    {5, false, &CModelSettingValues::m_VENK_GO_InitialNLPObjValue, "VENK_GO_InitialNLPObjValue"},
    {6, false, &CModelSettingValues::m_VENK_GO_NLPResolveTol, "VENK_GO_NLPResolveTol"},
    {7, false, &CModelSettingValues::m_VENK_GO_MultiPassStopTol, "VENK_GO_MultiPassStopTol"},
    {8, false, &CModelSettingValues::m_VENK_GO_AsymptoticCRObjValTol, "VENK_GO_AsymptoticCRObjValTol"},
    {9, false, &CModelSettingValues::m_VENK_GO_OptimalityRelGapStopTol, "VENK_GO_OptimalityRelGapStopTol"},
    {10, false, &CModelSettingValues::m_VENK_GO_NoSuccCRObjValImproveTol, "VENK_GO_NoSuccCRObjValImproveTol"},
    {11, false, &CModelSettingValues::m_VENK_GO_DefaultCRobjUpperBnd, "VENK_GO_DefaultCRobjUpperBnd"},
    {12, true, &CModelSettingValues::m_VENK_GO_LargestBndReductionThresh, "VENK_GO_LargestBndReductionThresh"},
    {13, true, &CModelSettingValues::m_VENK_GO_ObjContributionThresh, "VENK_GO_ObjContributionThresh"},
    {14, true, &CModelSettingValues::m_VENK_GO_BoundRangeThresh, "VENK_GO_BoundRangeThresh"},
    {15, true, &CModelSettingValues::m_VENK_GO_BoundGradientThresh, "VENK_GO_BoundGradientThresh"},
};

// The whole block of 18 moves by a. The functions that use it add a to each row without looking at
// the shifted flag, so a row marked false would move all the same. Slots 0 and 1 both carry
// VENK_MS_MaxSolve.
const IntSlot kMsIntegers[] = {
    {0, true, &CModelSettingValues::m_VENK_MS_MaxSolve, "VENK_MS_MaxSolve"},
    {1, true, &CModelSettingValues::m_VENK_MS_MaxSolve, "VENK_MS_MaxSolve"},
    {2, true, &CModelSettingValues::m_VENK_MS_MaxTime, "VENK_MS_MaxTime"},
    {3, true, &CModelSettingValues::m_VENK_MS_MaxSolveNoImp, "VENK_MS_MaxSolveNoImp"},
    {4, true, &CModelSettingValues::m_VENK_MS_RandomSeed, "VENK_MS_RandomSeed"},
    {5, true, &CModelSettingValues::m_VENK_MS_PointGen, "VENK_MS_PointGen"},
    {6, true, &CModelSettingValues::m_VENK_MS_RandomVar, "VENK_MS_RandomVar"},
    {7, true, &CModelSettingValues::m_VENK_MS_MaxLocal, "VENK_MS_MaxLocal"},
    {8, true, &CModelSettingValues::m_VENK_MS_MaxTrial, "VENK_MS_MaxTrial"},
    {9, true, &CModelSettingValues::m_VENK_MS_MeritFilter, "VENK_MS_MeritFilter"},
    {10, true, &CModelSettingValues::m_VENK_MS_DistFilter, "VENK_MS_DistFilter"},
    {11, true, &CModelSettingValues::m_VENK_MS_BasinOverlap, "VENK_MS_BasinOverlap"},
    {12, true, &CModelSettingValues::m_VENK_MS_K1, "VENK_MS_K1"},
    {13, true, &CModelSettingValues::m_VENK_MS_K2, "VENK_MS_K2"},
    {14, true, &CModelSettingValues::m_VENK_MS_WaitCycle, "VENK_MS_WaitCycle"},
    {15, true, &CModelSettingValues::m_VENK_MS_CompareAlg, "VENK_MS_CompareAlg"},
    {16, true, &CModelSettingValues::m_VENK_MS_LinearMerit, "VENK_MS_LinearMerit"},
    {17, true, &CModelSettingValues::m_VENK_MS_ShowPlot, "VENK_MS_ShowPlot"},
};

// Seven doubles that move together by b: with b = 12 they take positions 12 to 18.
const DoubleSlot kMsDoubles[] = {
    {0, true, &CModelSettingValues::m_VENK_MS_DistFactor, "VENK_MS_DistFactor"},
    {1, true, &CModelSettingValues::m_VENK_MS_BasinDecrease, "VENK_MS_BasinDecrease"},
    {2, true, &CModelSettingValues::m_VENK_MS_ThresholdDecr, "VENK_MS_ThresholdDecr"},
    {3, true, &CModelSettingValues::m_VENK_MS_CompareTol, "VENK_MS_CompareTol"},
    {4, true, &CModelSettingValues::m_VENK_MS_MinPlotValue, "VENK_MS_MinPlotValue"},
    {5, true, &CModelSettingValues::m_VENK_MS_YAxisMinFixed, "VENK_MS_YAxisMinFixed"},
    {6, true, &CModelSettingValues::m_VENK_MS_YAxisMinValue, "VENK_MS_YAxisMinValue"},
};

// The multistart's random-variable choice as the solver numbers it.
int PackedRandomVar(int value)
{
    // 3 becomes 2, 4 becomes 0 and other values pass unchanged. As 2 and 3 both give 2, and 0 and
    // 4 both give 0, the packed number alone does not tell which choice was set.
    return value == 3 ? 2 : value == 4 ? 0 : value;
}

const CModelSettingValues& BuiltInDefaults()
{
    // Built on the first call and kept for the life of the program, so the full record is not
    // constructed again for each packing. The language lets only one thread run this
    // initialisation while others wait.
    static const CModelSettingValues defaults;
    return defaults;
}

// Turns a table into the list handed to callers, in table order. Slots are given unshifted along
// with the flag, so the caller adds its own shift; a setting with two slots appears twice.
template <class Slot, std::size_t N>
std::vector<NonlinearOptionSlot> Slots(const Slot (&table)[N])
{
    std::vector<NonlinearOptionSlot> out;
    for (const Slot& s : table)
        out.push_back({s.slot, s.shifted, s.name});
    return out;
}

// Tells whether every row of the table lands inside an array of the given size. Rows marked
// shifted move by shift, the rest by fixedShift: the kGo tables pass 0 for the latter, the kMs
// tables pass the same number twice.
template <class Slot, std::size_t N>
bool Fits(const Slot (&table)[N], std::size_t size, int shift, int fixedShift)
{
    for (const Slot& s : table)
    {
        const int at = s.slot + (s.shifted ? shift : fixedShift);
        // The sign is tested before the cast, since a negative position would turn into a huge
        // unsigned number. With s = 10 the last integer slot, 64, lands at 74, so the array needs
        // at least 75 elements.
        if (at < 0 || static_cast<std::size_t>(at) >= size)
            return false;
    }
    return true;
}

} // namespace

// Values and defaults get equal lengths and start at zero. Positions that no packing call fills
// therefore stay zero and are still written out by FormatGomsOptions.
NonlinearOptionVectors::NonlinearOptionVectors(std::size_t integerCount, std::size_t doubleCount)
    : integers(integerCount, 0), doubles(doubleCount, 0.0), integerDefaults(integerCount, 0),
      doubleDefaults(doubleCount, 0.0)
{
}

std::vector<NonlinearOptionSlot> GlobalOptimizationIntegerSlots()
{
    return Slots(kGoIntegers);
}
std::vector<NonlinearOptionSlot> GlobalOptimizationDoubleSlots()
{
    return Slots(kGoDoubles);
}
std::vector<NonlinearOptionSlot> MultiStartIntegerSlots()
{
    return Slots(kMsIntegers);
}
std::vector<NonlinearOptionSlot> MultiStartDoubleSlots()
{
    return Slots(kMsDoubles);
}

// Copies the kGo settings and their built-in defaults into v, to the same positions in the value
// and default arrays. The integer tail moves by s and the double tail by t. Positions between the
// fixed part and the moved tail are left as they were: s = 18 leaves 45 to 62 open, just enough
// for the 18 multistart integers at a = 45.
bool PackNonlinearSolverOptions(const CModelSettingValues& settings, NonlinearOptionVectors& v, int s, int t)
{
    // The shorter of each value and default pair counts, because the loops below write both at the
    // same position. All tests come before the first write, so a refusal leaves v untouched.
    if (!Fits(kGoIntegers, std::min(v.integers.size(), v.integerDefaults.size()), s, 0) ||
        !Fits(kGoDoubles, std::min(v.doubles.size(), v.doubleDefaults.size()), t, 0))
        return false;
    const CModelSettingValues& defaults = BuiltInDefaults();
    for (const IntSlot& slot : kGoIntegers)
    {
        const std::size_t at = static_cast<std::size_t>(slot.slot + (slot.shifted ? s : 0));
        // The parentheses are needed: a call binds tighter than the member pointer operator, so
        // without them GetValue would be applied to the pointer itself.
        v.integers[at] = (settings.*slot.setting).GetValue();
        v.integerDefaults[at] = (defaults.*slot.setting).GetValue();
    }
    for (const DoubleSlot& slot : kGoDoubles)
    {
        // With t = 7, double slot 12 goes to 19 and slot 11 stays at 11, which leaves 12 to 18
        // open for the seven multistart doubles at b = 12.
        const std::size_t at = static_cast<std::size_t>(slot.slot + (slot.shifted ? t : 0));
        v.doubles[at] = (settings.*slot.setting).GetValue();
        v.doubleDefaults[at] = (defaults.*slot.setting).GetValue();
    }
    return true;
}

// Copies the kMs settings and their defaults into v, integers from position a and doubles from b.
// Unlike PackNonlinearSolverOptions it also changes the record, which is why settings is not
// const.
bool PackGlobalOptimizationOptions(CModelSettingValues& settings, NonlinearOptionVectors& v, int a, int b)
{
    // Has to come before the change to VENK_MS_MaxLocal, so that arrays too small leave the record
    // as it was too.
    if (!Fits(kMsIntegers, std::min(v.integers.size(), v.integerDefaults.size()), a, a) ||
        !Fits(kMsDoubles, std::min(v.doubles.size(), v.doubleDefaults.size()), b, b))
        return false;
    const int maxSolve = settings.m_VENK_MS_MaxSolve.GetValue();
    // VENK_MS_MaxLocal keeps only its sign and takes its size from VENK_MS_MaxSolve: with a
    // MaxSolve of 50, a MaxLocal of -3 becomes -50, and 0 or 7 becomes 50. This must precede the
    // loop below, which packs the new value into slot 7.
    settings.m_VENK_MS_MaxLocal.SetValue(settings.m_VENK_MS_MaxLocal.GetValue() >= 0 ? maxSolve : -maxSolve);
    const CModelSettingValues& defaults = BuiltInDefaults();
    for (const IntSlot& slot : kMsIntegers)
    {
        const std::size_t at = static_cast<std::size_t>(slot.slot + a);
        int value = (settings.*slot.setting).GetValue();
        // The row is recognised by its member, not by its slot number, so the translation follows
        // the setting if the table is renumbered.
        if (slot.setting == &CModelSettingValues::m_VENK_MS_RandomVar)
            value = PackedRandomVar(value);
        v.integers[at] = value;
        v.integerDefaults[at] = (defaults.*slot.setting).GetValue();
    }
    for (const DoubleSlot& slot : kMsDoubles)
    {
        const std::size_t at = static_cast<std::size_t>(slot.slot + b);
        v.doubles[at] = (settings.*slot.setting).GetValue();
        v.doubleDefaults[at] = (defaults.*slot.setting).GetValue();
    }
    return true;
}

// The way back for PackNonlinearSolverOptions: with the same s and t each value is read from where
// that function put it. The default arrays are not needed here.
bool SetNonlinearSettingsFromArrays(CModelSettingValues& settings, const std::vector<std::int32_t>& integers,
                                    const std::vector<double>& doubles, int s, int t)
{
    // Both arrays are checked before the first SetValue, so a short double array cannot leave the
    // integers changed and the doubles old.
    if (!Fits(kGoIntegers, integers.size(), s, 0) || !Fits(kGoDoubles, doubles.size(), t, 0))
        return false;
    // Table order matters for a setting with two slots, since the later row overwrites the earlier
    // one.
    for (const IntSlot& slot : kGoIntegers)
        (settings.*slot.setting).SetValue(integers[static_cast<std::size_t>(slot.slot + (slot.shifted ? s : 0))]);
    for (const DoubleSlot& slot : kGoDoubles)
        (settings.*slot.setting).SetValue(doubles[static_cast<std::size_t>(slot.slot + (slot.shifted ? t : 0))]);
    return true;
}

// Reads the kMs block back into the record, with the a and b used for packing. Values are stored
// as they stand in the arrays, without a translation or a sign rule.
bool UnpackGlobalOptimizationOptions(CModelSettingValues& settings, const std::vector<std::int32_t>& integers,
                                     const std::vector<double>& doubles, int a, int b)
{
    if (!Fits(kMsIntegers, integers.size(), a, a) || !Fits(kMsDoubles, doubles.size(), b, b))
        return false;
    for (const IntSlot& slot : kMsIntegers)
        if (slot.slot != 1) // the second copy of VENK_MS_MaxSolve
            (settings.*slot.setting).SetValue(integers[static_cast<std::size_t>(slot.slot + a)]);
    for (const DoubleSlot& slot : kMsDoubles)
        (settings.*slot.setting).SetValue(doubles[static_cast<std::size_t>(slot.slot + b)]);
    return true;
}

// Writes four blocks with one number per line: integers, doubles, integer defaults, double
// defaults. Numbers carry no names, so a reader depends on the block order and on each line's
// place within its block.
std::string FormatGomsOptions(const NonlinearOptionVectors& v)
{
    std::string text;
    char line[64];
    // The two lambdas append to text through the shared line buffer. Its 64 characters are ample:
    // an int takes at most 11 and a double in this format at most 12, plus the line end.
    auto integers = [&](const std::vector<std::int32_t>& values)
    {
        for (const std::int32_t x : values)
        {
            std::snprintf(line, sizeof line, "%d\r\n", static_cast<int>(x));
            text += line;
        }
    };
    // "%10.4e" needs no locale: snprintf's decimal point is the C locale's,
    // which this program never changes.
    auto doubles = [&](const std::vector<double>& values)
    {
        for (const double x : values)
        {
            // Four decimals keep five significant digits, so 0.123456 is written as 1.2346e-01 and
            // 0.001 as 1.0000e-03. What the file holds can thus be coarser than the setting.
            std::snprintf(line, sizeof line, "%10.4e\r\n", x);
            text += line;
        }
    };
    integers(v.integers);
    // An empty line parts the blocks. There are three of them and none after the last block, so
    // vectors of 83 integers and 23 doubles give 215 lines.
    text += "\r\n";
    doubles(v.doubles);
    text += "\r\n";
    integers(v.integerDefaults);
    text += "\r\n";
    doubles(v.doubleDefaults);
    return text;
}

// The folder is given without a closing separator, which is added here; an empty folder would name
// a file in the root directory. The result of WriteFileAtomically is passed on unchanged, and
// error is its to fill.
bool WriteGomsOptionsFile(const std::string& folder, const NonlinearOptionVectors& v, std::string& error)
{
    return WriteFileAtomically(folder + "/GOMS_Options.dat", FormatGomsOptions(v), error);
}
