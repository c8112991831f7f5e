#include "nonlinear/solve/QlavOptionsFile.h"

#include "nonlinear/solve/QlavTrancol.h"

#include "model/settings/ModelSettingValues.h"
#include "lib/slp/QLAV_Control.h"

#include <cstdio>
#include <functional>

namespace
{

std::string Int(int v)
{
    return std::to_string(v);
}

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

} // namespace

CString GetFeasReductionMode(const CModelSettingValues& s)
{
    if (s.m_QLAV_IncludeInfeasibilityBreakers.GetValue() != 1)
        return "NO";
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

void WriteQlavOptionsFile(IQLAV_Control& control, const CModelSettingValues& s, const QlavRunFacts& facts)
{
    auto set = [&](const char* keyword, const std::string& value) { control.SetOption(keyword, value); };
    set("OPTDIRECTION", facts.shortcutCalibration ? "MINIMIZE" : "MAXIMIZE");
    set("OBJROWNAME", facts.shortcutCalibration ? "RECONOBJ" : "OBJFN");
    set("PERIODTAGS", facts.periodTags.str());
    const bool progress = !facts.caseProgressFile.IsEmpty() && facts.caseProgressFile.GetLength() < 299;
    set("CASEPROGRESSFILE", progress ? facts.caseProgressFile.str() : "Empty");
    set("SCREENDISPLAY", "NO");
    set("NLPRESOLVE", YesNo(s.m_VENK_NonlinearPresolve.GetValue() != 0));
    set("COMPLEMENTALG", YesNo(s.m_QLAV_ComplementAlg.GetValue() != 0));
    set("FEASREDUCTION", GetFeasReductionMode(s).str());
    if (s.m_VENK_ShortcutDistlOn.GetValue() != 0)
        set("FEASREDUCTION", "NO");
    set("FEASREDUCTIONLAST", YesNo(s.m_QLAV_InfBrkRemoveAtSolution.GetValue() == 1));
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
    const int solver = s.m_VENK_Solver.GetValue();
    const char* name = solver == 1                                                    ? "CONOPT"
                       : (solver == 0 || solver == 2) && s.m_UseCplex.GetValue() != 0 ? "QLAV_CPLEX"
                                                                                      : "QLAV_XPRESS";
    set("SOLVER", name);
    set("SOFTBNDPENALTY", Real(s.m_QLAV_ImproveLocalSolutionPenalty.GetValue()));
    set("SOFTBNDMODE", Int(s.m_QLAV_ImproveLocalSolutionAlgorithm.GetValue()));
    SetMultiStartGroup(set, s);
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
    control.WriteOptionsFile(control.GetWorkDirectory() + "/QLAV_Options.dat");
}
