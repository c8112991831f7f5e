/*
 * Turns a model's settings and the facts of one run into keyword and text pairs, sets them on the
 * solver's control object and has it write them to QLAV_Options.dat in its work directory.
 * WriteQlavOptionsFile drives this through a small setter that the multistart, Xpress and CPLEX
 * groups share; at most one LP group is written. Order matters: TRACELEVEL must be on the control
 * before the run starts here, and GET_VENK_BASIS_IN before the Xpress group, because both are read
 * back from it. Settings that may hold an unset marker go through SetIfSet, which leaves such
 * options out.
 */
#include "nonlinear/solve/QlavOptionsFile.h"

#include "nonlinear/solve/QlavTrancol.h"

#include "model/settings/ModelSettingValues.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace
{

std::string Int(int v)
{
    return std::to_string(v);
}

// Six significant digits reach the solver: 0.12345678 is written as 0.123457 and 1e12 as 1e+12.
// Finer differences between two settings are lost.
std::string Real(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string YesNo(bool on)
{
    return on ? "YES" : "NO";
}

// The multistart's group: every setting of the multistart, so that the number
// of starts, the seed of their points, the time and no-improvement limits and
// the tolerance that tells two ends apart are the model's.
void SetMultiStartGroup(const std::function<void(const char*, const std::string&)>& set, const CModelSettingValues& s)
{
    set("MS_MAXSOLVE", Int(s.m_VENK_MS_MaxSolve.GetValue()));
    set("MS_MAXLOCAL", Int(s.m_VENK_MS_MaxLocal.GetValue()));
    set("MS_RANDOMVAR", Int(s.m_VENK_MS_RandomVar.GetValue()));
    set("MS_POINTGEN", Int(s.m_VENK_MS_PointGen.GetValue()));
    set("MS_K1", Int(s.m_VENK_MS_K1.GetValue()));
    set("MS_K2", Int(s.m_VENK_MS_K2.GetValue()));
    set("MS_RANDOMSEED", Int(s.m_VENK_MS_RandomSeed.GetValue()));
    set("MS_MAXTIME", Int(s.m_VENK_MS_MaxTime.GetValue()));
    set("MS_MAXTRIAL", Int(s.m_VENK_MS_MaxTrial.GetValue()));
    set("MS_MAXSOLVENOIMP", Int(s.m_VENK_MS_MaxSolveNoImp.GetValue()));
    set("MS_DISTFILTER", Int(s.m_VENK_MS_DistFilter.GetValue()));
    set("MS_MERITFILTER", Int(s.m_VENK_MS_MeritFilter.GetValue()));
    set("MS_WAITCYCLE", Int(s.m_VENK_MS_WaitCycle.GetValue()));
    set("MS_BASINOVERLAP", Int(s.m_VENK_MS_BasinOverlap.GetValue()));
    set("MS_COMPAREALG", Int(s.m_VENK_MS_CompareAlg.GetValue()));
    set("MS_LINEARMERIT", Int(s.m_VENK_MS_LinearMerit.GetValue()));
    set("MS_SHOWPLOT", Int(s.m_VENK_MS_ShowPlot.GetValue()));
    set("MS_BASINDECREASE", Real(s.m_VENK_MS_BasinDecrease.GetValue()));
    set("MS_DISTFACTOR", Real(s.m_VENK_MS_DistFactor.GetValue()));
    set("MS_THRESHOLDDECR", Real(s.m_VENK_MS_ThresholdDecr.GetValue()));
    set("MS_COMPARETOL", Real(s.m_VENK_MS_CompareTol.GetValue()));
}

using OptionSetter = std::function<void(const char*, const std::string&)>;

// Integers and reals that hold these markers are not set: their options are
// left out and the sub-solver keeps its own default.
constexpr int kUnsetInt = -1000000;
constexpr double kUnsetReal = 1e30;

// The setting's own type picks between the two overloads, and with it the marker and the number
// format. Changing a setting from int to double therefore also changes which value counts as not
// set.
void SetIfSet(const OptionSetter& set, const char* keyword, double value)
{
    // An exact comparison is right here because the marker is stored and never calculated; zero
    // and negative values are real settings and are written.
    if (value != kUnsetReal)
        set(keyword, Real(value));
}

void SetIfSet(const OptionSetter& set, const char* keyword, int value)
{
    if (value != kUnsetInt)
        set(keyword, Int(value));
}

// An iteration limit: the setting truncated, or when it is not set five
// times the matrix rows, at least 100000.
std::string IterationLimit(double setting, int matrixRows)
{
    // Clamped to the int range before the cast, since converting a double outside that range is
    // undefined. A setting of 2500.9 gives 2500.
    if (setting != kUnsetReal)
        return Int(static_cast<int>(std::clamp(std::trunc(setting), -2147483648.0, 2147483647.0)));
    // With 30000 rows the limit is 150000; with 10000 rows the product is 50000, so the floor of
    // 100000 applies.
    return Int(std::max(5 * matrixRows, 100000));
}

// The sub-solver's report level from the trace level the solver was started
// with.
std::string ReportLevel(const IQLAV_Control& control)
{
    // Read back from the control rather than from the settings, so TRACELEVEL has to be set there
    // already. Anything but MEDIUM or HIGH, an empty text included, gives 0.
    std::string trace;
    control.GetOption("TRACELEVEL", trace);
    return trace == "MEDIUM" ? "1" : trace == "HIGH" ? "2" : "0";
}

// The presolve algorithm's bits for the PresolveOptions choice.
std::string PresolveBits(int option)
{
    // Choices other than 2 and 3, including numbers outside the expected range, get 511.
    return option == 2 ? "375" : option == 3 ? "371" : "511";
}

// The options of the Xpress LP sub-solver, from the model's Xpress settings.
// The variable scaling, the problem dump, the presolve algorithm and the MIP
// warm start are handed on as the others are; the solver's LP layer has no
// counterpart for them, and its report says each has no effect.
void SetXpressGroup(const OptionSetter& set, const IQLAV_Control& control, const CModelSettingValues& s)
{
    set("XPRESS.IALG", Int(s.m_NIALG.GetValue()));
    set("XPRESS.DEVEX", Int(s.m_IPHSF.GetValue()));
    set("XPRESS.IFPRES", s.m_IFPRES.GetValue() != 0 ? "-1" : "0");
    set("XPRESS.IVSCAL", s.m_QLAV_AutoVariableScaling.GetValue() != 0 ? "1" : "0");
    set("XPRESS.XWRITE", s.m_XWRITE.GetValue() != 0 ? "1" : "0");
    set("XPRESS.ITRLOG", Int(s.m_ITRLOG.GetValue()));
    set("XPRESS.ICRASH", Int(s.m_CRASH.GetValue()));
    // The tolerances and gaps may hold the unset marker and are then left out. ZTOLPV, further
    // down, is written whatever its value.
    SetIfSet(set, "XPRESS.ZTOLIS", s.m_ZTOLIS.GetValue());
    SetIfSet(set, "XPRESS.ZTOLZE", s.m_ZTOLZE.GetValue());
    SetIfSet(set, "XPRESS.ZTCOST", s.m_ZTCOST.GetValue());
    SetIfSet(set, "XPRESS.ZTETA", s.m_ZTETA.GetValue());
    SetIfSet(set, "XPRESS.OPTCR", s.m_N_OPTCR.GetValue());
    SetIfSet(set, "XPRESS.OPTCA", s.m_N_OPTCA.GetValue());
    set("XPRESS.ZTOLPV", Real(s.m_ZTOLPV.GetValue()));
    SetIfSet(set, "XPRESS.ZTOLRI", s.m_ZTOLRI.GetValue());
    // The node, scale factor and solution limits follow the same rule, whereas the iteration limit
    // is always written because IterationLimit supplies a value for an unset one.
    SetIfSet(set, "XPRESS.MAXNODE", s.m_MAXNOD.GetValue());
    set("XPRESS.MAXLPITER", IterationLimit(s.m_MAXLPITER.GetValue(), s.m_LPMatrixRows.GetValue()));
    SetIfSet(set, "XPRESS.MAXSCALEFACTOR", s.m_MAXSCALEFACTOR.GetValue());
    SetIfSet(set, "XPRESS.MAXMIPSOL", s.m_MAXSOL.GetValue());
    set("XPRESS.NODESELECTION", Int(s.m_NDSEL1.GetValue()));
    set("XPRESS.BACKTRACK", Int(s.m_NDSEL2.GetValue()));
    // Choice 4 replaces the log mode with a negative node interval: with m_PrintNthNode at 100 the
    // option is -100. Other choices are passed on as they are, so 3 stays 3.
    const int gprint = s.m_GPRINT.GetValue();
    set("XPRESS.MIPLOG", Int(gprint == 4 ? -s.m_PrintNthNode.GetValue() : gprint));
    set("XPRESS.CUTSTRATEGY", Int(s.m_CUTSTRAT.GetValue()));
    set("XPRESS.PRESALG", PresolveBits(s.m_PresolveOptions.GetValue()));
    set("XPRESS.WSTART", s.m_QLAV_StartWithExistingLpBasisOn.GetValue() != 0 ? "1" : "0");
    set("XPRESS.PARALLELMIP", s.m_PARALLElMIP.GetValue() != 0 ? "1" : "0");
    // The MIP warm start starts from the basis read in (3) when the solve
    // is given one, else from the LP's solution (1).
    std::string basisIn;
    // WriteQlavOptionsFile sets this option from the run's start solution number before it calls
    // this group. A number such as 7 gives 3 and zero or an empty text gives 1, while a
    // switched-off warm start gives 0 whatever the number.
    control.GetOption("GET_VENK_BASIS_IN", basisIn);
    set("XPRESS.MIPWARMSTART", s.m_MIPWARMSTART.GetValue() == 0 ? "0" : std::atoi(basisIn.c_str()) > 0 ? "3" : "1");
    set("XPRESS.REPORT", ReportLevel(control));
}

// The options of the CPLEX LP sub-solver, from the model's CPLEX settings.
void SetCplexGroup(const OptionSetter& set, const IQLAV_Control& control, const CModelSettingValues& s)
{
    // Indexed by the model's method setting, 0 to 4. Methods 2 and 3 both become 3 and method 4
    // becomes 4; a value outside the table, such as 7, becomes 1, and the range test keeps it from
    // being used as an index.
    static const int kAlgorithm[] = {1, 2, 3, 3, 4};
    const int method = s.m_IMETHOD.GetValue();
    set("CPLEX.IALG", Int(method >= 0 && method <= 4 ? kAlgorithm[method] : 1));
    set("CPLEX.IFPRES", s.m_PREIND.GetValue() != 0 ? "1" : "0");
    set("CPLEX.IVSCAL", s.m_QLAV_AutoVariableScaling.GetValue() != 0 ? "1" : "0");
    set("CPLEX.IFSCAL", Int(s.m_ISCALE.GetValue()));
    // The setting and the option number their levels the other way round: 1 becomes 2, 2 becomes
    // 1, and the rest turn the log off.
    const int log = s.m_IFLOG.GetValue();
    set("CPLEX.ITRLOG", log == 1 ? "2" : log == 2 ? "1" : "0");
    // Only -1, 0 and 1 are handed on; for another value the option is left out.
    if (std::abs(s.m_ICRASH.GetValue()) <= 1)
        set("CPLEX.ICRASH", Int(s.m_ICRASH.GetValue()));
    set("CPLEX.DEVEX", Int(s.m_DPRIIND.GetValue()));
    set("CPLEX.MAXNODE", Int(s.m_INODEMAX.GetValue()));
    set("CPLEX.PERIND", Int(s.m_IPERT.GetValue()));
    set("CPLEX.NODESELECTION", Int(s.m_INODESEL.GetValue()));
    set("CPLEX.MIPLOG", Int(s.m_INODEINT.GetValue()));
    set("CPLEX.CUTSTRATEGY", Int(s.m_ICLIQUE.GetValue()));
    // From here to ZTOLRI the marker rule applies, so a tolerance the model does not set is absent
    // from this group.
    SetIfSet(set, "CPLEX.ZTCOST", s.m_EPSOPT.GetValue());
    SetIfSet(set, "CPLEX.ZTOLZE", s.m_EPSRHS.GetValue());
    SetIfSet(set, "CPLEX.BTTOL", s.m_BTTOL.GetValue());
    SetIfSet(set, "CPLEX.OPTCA", s.m_ABSGAP.GetValue());
    SetIfSet(set, "CPLEX.OPTCR", s.m_EPSGAP.GetValue());
    SetIfSet(set, "CPLEX.ZTOLIS", s.m_EPSINT.GetValue());
    SetIfSet(set, "CPLEX.ZTOLRI", s.m_EPSMRK.GetValue());
    set("CPLEX.ITLIM", IterationLimit(s.m_ICMAX.GetValue(), s.m_LPMatrixRows.GetValue()));
    // Zero or a negative interval means no choice was made, and the option is left out.
    if (s.m_IREINV.GetValue() > 0)
        set("CPLEX.REINV", Int(s.m_IREINV.GetValue()));
    set("CPLEX.MIPDISPLAY", Int(s.m_INODEINF.GetValue()));
    set("CPLEX.BRDIR", Int(s.m_IBRDIR.GetValue()));
    set("CPLEX.VARSEL", Int(s.m_IVARSEL.GetValue()));
    // A positive value only says that the interval comes from m_IHEURFREQ: with 1 here and 20
    // there the option is 20. Zero or a negative value is itself the option, so -1 stays -1.
    const int heurfreq = s.m_HEURFREQ.GetValue();
    set("CPLEX.HEURFREQ", Int(heurfreq > 0 ? s.m_IHEURFREQ.GetValue() : heurfreq));
    set("CPLEX.COVERS", Int(s.m_ICOVER.GetValue()));
    set("CPLEX.FLOWCOVERS", Int(s.m_FLOWCOVERS.GetValue()));
    set("CPLEX.GUBCOVERS", Int(s.m_GUBCOVERS.GetValue()));
    set("CPLEX.IMPLBD", Int(s.m_IMPLBD.GetValue()));
    set("CPLEX.PROBE", Int(s.m_PROBE.GetValue()));
    set("CPLEX.INTSOLLIM", Int(s.m_ISOLMAX.GetValue()));
    set("CPLEX.PRICELIM", Int(s.m_IPLIM.GetValue()));
    // Unlike the integer settings around it, this real one can be unset and is then skipped.
    SetIfSet(set, "CPLEX.CUTLO", s.m_LOWCUT.GetValue());
    set("CPLEX.PPRIIND", Int(s.m_IPRICE.GetValue()));
    set("CPLEX.KAPPA", Int(s.m_IKAPPA.GetValue()));
    set("CPLEX.WSTART", s.m_QLAV_StartWithExistingLpBasisOn.GetValue() != 0 ? "1" : "0");
    set("CPLEX.REPORT", ReportLevel(control));
}

} // namespace

// Gives the text of the FEASREDUCTION option from two settings: the switch is looked at first, and
// the choice counts only when the switch is exactly 1.
CString GetFeasReductionMode(const CModelSettingValues& s)
{
    if (s.m_QLAV_IncludeInfeasibilityBreakers.GetValue() != 1)
        return "NO";
    // With the switch at 1, choice 0 gives AUTOFEAS and choice 3 still gives NO; a number outside
    // 0 to 5 falls back to YES.
    switch (s.m_QLAV_InfeasibilityBreakersOption.GetValue())
    {
    case 0: return "AUTOFEAS";
    case 1: return "ADD";
    case 2: return "YES";
    case 3: return "NO";
    case 4: return "RONLY";
    case 5: return "REXCLUDED";
    default: return "YES";
    }
}

// Sets the options on the control one by one and writes the file at the end. The control must
// outlive the call only as far as the setter uses it, since nothing here keeps a reference
// afterwards.
void WriteQlavOptionsFile(IQLAV_Control& control, const CModelSettingValues& s, const QlavRunFacts& facts)
{
    // One place through which the options reach the control; the group functions receive it as a
    // std::function and need not know the control's SetOption.
    auto set = [&](const char* keyword, const std::string& value) { control.SetOption(keyword, value); };
    set("OPTDIRECTION", facts.shortcutCalibration ? "MINIMIZE" : "MAXIMIZE");
    set("OBJROWNAME", facts.shortcutCalibration ? "RECONOBJ" : "OBJFN");
    set("PERIODTAGS", facts.periodTags.str());
    // The path is used up to 298 characters. An empty one, or one of 299 or more, is replaced by
    // the word Empty, so the option is present in either case.
    const bool progress = !facts.caseProgressFile.IsEmpty() && facts.caseProgressFile.GetLength() < 299;
    set("CASEPROGRESSFILE", progress ? facts.caseProgressFile.str() : "Empty");
    set("SCREENDISPLAY", "NO");
    set("NLPRESOLVE", YesNo(s.m_VENK_NonlinearPresolve.GetValue() != 0));
    set("COMPLEMENTALG", YesNo(s.m_QLAV_ComplementAlg.GetValue() != 0));
    set("FEASREDUCTION", GetFeasReductionMode(s).str());
    // Has to follow the line that sets the mode from GetFeasReductionMode, so that NO is the last
    // value given.
    if (s.m_VENK_ShortcutDistlOn.GetValue() != 0)
        set("FEASREDUCTION", "NO");
    set("FEASREDUCTIONLAST", YesNo(s.m_QLAV_InfBrkRemoveAtSolution.GetValue() == 1));
    // This option goes on the attached problem's list and not through the setter, so the control
    // must already hold a problem when the breakers are switched off.
    if (s.m_QLAV_IncludeInfeasibilityBreakers.GetValue() == 0)
    {
        IQVTMgr* problem = nullptr;
        control.AttachToProblem(problem);
        problem->SetListOption("MININFTR", "NONE");
    }
    set("AUTOSCALEOBJ", YesNo(s.m_QLAV_AutoPenaltyAdjustmentOn.GetValue() != 0));
    set("STEPMODE", YesNo(s.m_QLAV_StepBoundOn.GetValue() != 0));
    set("STEPSIZE", Real(s.m_QLAV_StepBoundSize.GetValue()));
    set("TRUSTMODE", s.m_QLAV_TrustRegionOn.GetValue() != 0 ? "GLOBAL" : "NONE");
    // Only 1 and 2 have their own algorithm; 0 and other numbers mean AGGRESSIVE. The option is
    // written even when TRUSTMODE is NONE.
    const int trust = s.m_QLAV_TrustRegionAlgorithm.GetValue();
    set("TRUSTALG", trust == 1 ? "CONSERVATIVE" : trust == 2 ? "PASSIVE" : "AGGRESSIVE");
    set("RELAXOBJCVG", Int(s.m_RelaxObjConvCriteriaOn.GetValue()));
    set("VARCNVGTOL", Real(1e12));
    set("RESCNVGTOL", Real(s.m_QLAV_ResidualConvergenceTolerance.GetValue()));
    set("QRELTOL", Real(s.m_RTOL.GetValue()));
    set("QABSTOL", Real(s.m_ATOL.GetValue()));
    set("RESCNVGTOLABS", Real(1e8));
    set("OBJCNVGTOL", Real(s.m_QLAV_ObjectiveConvergenceTolerance.GetValue()));
    set("BASEOBJFACT", Real(s.m_QLAV_BaseObjectiveFactor.GetValue()));
    set("FEASOBJFACT", Real(s.m_QLAV_FeasibilityObjectiveFactor.GetValue()));
    set("MAXITERATIONS", Int(s.m_QLAV_MaxIterations.GetValue()));
    set("LPPRESMAXITER", Int(s.m_MAXPRES.GetValue()));
    set("LPMAXNEWTON", Int(s.m_MAXNEWT.GetValue()));
    set("VAROPTCR", Int(s.m_VAROPTCR.GetValue()));
    set("VAROPTCRRATIO", Real(s.m_VAROPTCRRATIO.GetValue()));
    set("RELMIPITERATIONS", Int(s.m_QLAV_IterationsBeforeMIP.GetValue()));
    set("MAXMIPITERATIONS", Int(s.m_QLAV_IterationsAfterMIP.GetValue()));
    set("SECONDORDERALG", Int(s.m_QuadraticAcceleratorOn.GetValue()));
    set("GLOBALOPTIM", Int(s.m_ImproveLocalSolutionOn.GetValue()));
    set("MAXIMPROVELOCALITER", Int(s.m_QLAV_ImproveLocalSolutionIterations.GetValue()));
    set("TRUSTSTEPMAXITER", Int(s.m_QLAV_StepBndMaxIterations.GetValue()));
    set("TRUSTSTEPMARGIN", Real(s.m_QLAV_StepBndMarginalThreshold.GetValue()));
    set("QINITCONFLEVEL", Real(s.m_VENK_PGuessConfLevel.GetValue()));
    set("RELAXQBOUNDS", Int(s.m_QLAV_RelaxQBoundsOn.GetValue()));
    set("CREATEXLR", Int(s.m_CreateXlr.GetValue()));
    set("GET_VENK_BASIS_IN", Int(facts.startSolutionNumber));
    set("USE_PREVIOUS_QLAV_SOLUTION", facts.usePreviousSolution ? "1" : "0");
    // The group functions run after the general options above, because the Xpress group reads the
    // basis number back from the control.
    const int solver = s.m_VENK_Solver.GetValue();
    // CPLEX needs both solver 0 or 2 and m_UseCplex. Solver 0 without it gives QLAV_XPRESS, and so
    // does solver 3 even with it; solver 1 gives CONOPT whatever m_UseCplex says.
    const char* name = solver == 1                                                    ? "CONOPT"
                       : (solver == 0 || solver == 2) && s.m_UseCplex.GetValue() != 0 ? "QLAV_CPLEX"
                                                                                      : "QLAV_XPRESS";
    // The LP sub-solver's own group: its limits, gaps and tolerances travel
    // with the other options (CONOPT, not available here, has none).
    if (std::string_view(name) == "QLAV_CPLEX")
        SetCplexGroup(set, control, s);
    else if (std::string_view(name) == "QLAV_XPRESS")
        SetXpressGroup(set, control, s);
    set("SOLVER", name);
    set("SOFTBNDPENALTY", Real(s.m_QLAV_ImproveLocalSolutionPenalty.GetValue()));
    set("SOFTBNDMODE", Int(s.m_QLAV_ImproveLocalSolutionAlgorithm.GetValue()));
    // Written whether or not the multistart is switched on, so these options are present in each
    // file.
    SetMultiStartGroup(set, s);
    // The multiprocess options need both the optimality proof and the multistart; with either one
    // off, neither option is set here.
    if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 && s.m_VENK_MS_On.GetValue() != 0)
    {
        set("MP_MULTIPROCESS", Int(s.m_VENK_GO_MultiProcess_On.GetValue()));
        set("MP_NOOFPROCESSORS", Int(s.m_VENK_GO_NumberOfProcessors.GetValue()));
    }
    set("RESOLVEONOROFF", Int(s.m_VENK_ResolveOn.GetValue()));
    set("RELRESOLVETOL", Real(s.m_RelativeResolveTolerance.GetValue()));
    set("MAXRESOLVEPASSES", Int(s.m_VENK_MaxResolvePasses.GetValue()));
    set("EPSILON_ON", Int(s.m_QLAV_ImposeNonzeroPoolFlows.GetValue()));
    set("EPSILON_VALUE", Real(s.m_QLAV_MinimumPoolFlow.GetValue()));
    set("ZTOLZEFOREPSILON", Real(s.m_ZTOLZE.GetValue()));
    set("GENEPSILON", Int(facts.genEpsilonMode));
    set("MAXEPSILONITER", Int(s.m_QLAV_MaxEpsilonIter.GetValue()));
    set("INITIALIZATIONTYPE", Int(s.m_VENK_InitializationType.GetValue()));
    set("USEMAXTIMEBASE", Int(s.m_VENK_UseMaxTimeBase.GetValue()));
    set("MAXTIMEBASEVALUE", Real(s.m_VENK_MaxTimeBaseValue.GetValue()));
    set("USEMAXTIMEMS", Int(s.m_VENK_UseMaxTimeMS.GetValue()));
    set("MAXTIMEMSVALUE", Real(s.m_VENK_MaxTimeMSValue.GetValue()));
    set("USEPGUESSFORQBAR", Int(s.m_QLAV_UsePGUESSForQbar.GetValue()));
    set("TRANCOLREPORT", TrancolReportWanted(s) ? "1" : "0");
    set("LINEARINITSOLVE", Int(s.m_VENK_UseLinearInitialization.GetValue()));
    set("AUTOMATICPENALTIESMODE", Int(s.m_ApplyPenalties.GetValue()));
    // Must stay last: an option set on the control after this call would not be in the file just
    // written.
    control.WriteOptionsFile(control.GetWorkDirectory() + "/QLAV_Options.dat");
}
