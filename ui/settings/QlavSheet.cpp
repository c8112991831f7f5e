/*
 * Builds and runs the four-page sheet that edits a model file's QLAV settings.
 * RunQlavSettingsSheet takes limits from the open model, turns the settings into text values for
 * the pages, and after OK passes those texts through WriteBackQlavSettings, so Cancel drops what
 * was typed. While the sheet is up, the Advanced 1 page corrects its own boxes through
 * LeaveAdvanced1, which runs when a box is left and again over four boxes when the page opens or
 * its defaults are restored.
 */
#include "ui/settings/QlavSheet.h"

#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Some texts serve two lists: 759 is an entry of both the infeasibility breaker and the presolve
// list, 970 of both the local improvement and the trust region algorithm. Rewording one changes
// both boxes.
const StringTableEntry kStrings[] = {
    {759, "Auto"},
    {760, "Xpress Default"},
    {761, "Dual Reduction 1"},
    {762, "Dual Reduction 2"},
    {766, "Yes"},
    {810, "QLAV Settings"},
    {849, "Auto Remove"},
    {921, "Auto Add"},
    {944, "Conservative"},
    {945, "Aggressive"},
    {970, "Passive"},
    {1829, "R-rows Only"},
    {1830, "R-rows Excluded"},
    {1966, "Active"},
    {2644, "Please use a positive value for Epsilon between ZTOLZE (from L.P. Settings) and 1000"},
};

CString Res(UINT id)
{
    AddSettingsSheetStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);
    return LoadResourceString(id);
}

CString Format(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString FormatInt(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The Advanced 1 page's corrections of a box when it is left.
void LeaveAdvanced1(UINT id, ControlValues& c, const QlavLimits& limits)
{
    const double value = std::atof(ControlText(c, id));
    switch (id)
    {
    case 1365: // without an initial activity there is no local improvement
        // Clearing the tick in 1400 also closes the boxes that follow it (1384, 1366 and 1561). An
        // empty box reads as 0 here too.
        if (value == 0)
            c[1400] = "0";
        break;
    case 1366:
        // A value inside the range keeps its text as typed. An empty box reads as 0 and becomes
        // 1e-06; 5e12 becomes 1e+12.
        if (value < 1e-6 || value > 1e12)
            c[1366] = Format("%g", std::clamp(value, 1e-6, 1e12));
        break;
    case 1870:
    {
        // The accepted range is above 0 up to 1000, and not below ZTOLZE. With ZTOLZE at 1e-9, a
        // typed 0 is replaced by 1e-09 and 5000 by 1000. When ZTOLZE is not positive there is no
        // lower limit to show, so 0 becomes 1e-20, which passes the test next time.
        const double lowest = limits.ztolze;
        if (value > 0 && value <= 1000 && value >= lowest)
            break;
        double shown = lowest <= 0 ? 1e-20 : std::min(lowest, 1000.0);
        if (value > 1000)
            shown = 1000;
        c[1870] = Format("%g", shown);
        // The result is dropped: the call registers the string table, because ShowWarningId gets
        // only the number of the text.
        Res(2644);
        ShowWarningId(2644);
        break;
    }
    case 1871:
    {
        const int count = std::atoi(ControlText(c, 1871));
        // The upper bound lies ten below the iteration maximum but not under 4. A maximum of 30
        // gives 20, so 25 becomes 20 and 2 becomes 4. A maximum of 12 gives 4, which is then the
        // only count kept.
        const int upper = std::max(4, limits.maxIterations - 10);
        const int lower = std::min(4, limits.maxIterations);
        if (count >= 4 && count >= lower && count <= upper)
            break;
        c[1871] = FormatInt(count > upper ? upper : lower);
        break;
    }
    default: break;
    }
}

} // namespace

std::vector<PropertySheetPage> MakeQlavPages(const SettingsSheetContext& c, const QlavLimits& limits)
{
    std::vector<PropertySheetPage> pages;
    pages.push_back(
        SettingsPage("General", 16199,
                     {SettingAtoi(1356, "QLAV_MaxIterations", "Maximum Number of Iterations"),
                      SettingAtoi(1362, "QLAV_IterationsBeforeMIP", "Maximum Number of Iterations Before MIP Invoked"),
                      SettingAtoi(1363, "QLAV_IterationsAfterMIP", "Maximum Number of MIP Iterations After Invoked")}));
    pages.push_back(
        SettingsPage("Tolerances", 15003,
                     {SettingDouble(1360, "QLAV_ResidualConvergenceTolerance", "Residual Convergence Tolerance"),
                      SettingDouble(1361, "QLAV_ObjectiveConvergenceTolerance", "Objective Convergence Tolerance")}));

    // A control number identifies a box only within its page: 1384 is the improvement iterations
    // here and the step bound iterations on Advanced 2, and 1363 also stands on General. In list
    // 1560 "Auto" must stay the first entry, since RunQlavSettingsSheet stores 0 to choose it.
    PropertySheetPage advanced1 = SettingsPage(
        "Advanced 1", 16199,
        {SettingCheck(1402, "QLAV_AutoVariableScaling", "Automatic Variable Scaling"),
         SettingCheck(1357, "QLAV_AutoPenaltyAdjustmentOn", "Automatic &Objective Function Scaling"),
         SettingDouble(1364, "QLAV_BaseObjectiveFactor", "Base Objective Factor"),
         SettingCheck(1400, "ImproveLocalSolutionOn", "&Improve Local Solution (Enter Non-Zero SIPCCA to Activate)"),
         SettingAtoi(1384, "QLAV_ImproveLocalSolutionIterations", "Improve Local Solution Iterations"),
         SettingDouble(1365, "QLAV_SmallestNzPoolColActivity", "Smallest Initial Pool Collector Column Activity "),
         SettingList(1561, "QLAV_ImproveLocalSolutionAlgorithm", "Algorithm", {Res(970), Res(1966)}),
         SettingDouble(1366, "QLAV_ImproveLocalSolutionPenalty", "Penalty"),
         SettingCheck(1404, "QLAV_ImposeNonzeroPoolFlows", "Use Epsilon"),
         SettingDouble(1870, "QLAV_MinimumPoolFlow", "Epsilon Value"),
         SettingAtoi(1871, "QLAV_MaxEpsilonIter", "Max Iteration Using Epsilon"),
         SettingCheck(1405, "QLAV_UsePGUESSForQbar", "Use PGUESS for Quality Values"),
         SettingCheck(1401, "QLAV_IncludeInfeasibilityBreakers", "Use Infeasibility Breakers"),
         SettingList(1560, "QLAV_InfeasibilityBreakersOption", "Infeasibility Breakers Options",
                     {Res(759), Res(921), Res(849), Res(766), Res(1829), Res(1830)}),
         SettingDouble(1363, "QLAV_FeasibilityObjectiveFactor", "Feasibility Objective Factor"),
         SettingCheck(1403, "QLAV_InfBrkRemoveAtSolution", "Remove at Solution")});
    // This box follows the number in 1365, not a tick, so a 0 there closes the whole local
    // improvement group.
    PageField(advanced1, 1400).enabled = [](const ControlValues& v) { return std::atof(ControlText(v, 1365)) != 0; };
    for (UINT id : {1384u, 1366u, 1561u})
        PageField(advanced1, id).enabled = WhileChecked(1400);
    PageField(advanced1, 1364).enabled = WhileChecked(1357, false);
    for (UINT id : {1560u, 1363u, 1403u})
        PageField(advanced1, id).enabled = WhileChecked(1401);
    for (UINT id : {1870u, 1871u, 1405u})
        PageField(advanced1, id).enabled = WhileChecked(1404);
    // The limits are captured by value because the pages are used after this function has
    // returned.
    advanced1.onLeave = [limits](UINT id, ControlValues& v) { LeaveAdvanced1(id, v, limits); };
    // Opening and Defaults correct the boxes as leaving them does.
    auto opening = [limits](ControlValues& v)
    {
        for (UINT id : {1365u, 1366u, 1870u, 1871u})
            LeaveAdvanced1(id, v, limits);
    };
    advanced1.onShow = opening;
    advanced1.onDefaults = opening;
    // The list gets a copy, so the rules of the page must be set before this line.
    pages.push_back(advanced1);

    PropertySheetPage advanced2 = SettingsPage(
        "Advanced 2", 16199,
        {SettingCheck(1358, "QLAV_TrustRegionOn", "&Trust Region"),
         SettingCheck(1524, "RelaxObjConvCriteriaOn", "&Relax Objective Convergence Criteria"),
         SettingCheck(1399, "QuadraticAcceleratorOn", "&Use Quadratic Accelerator"),
         SettingCheck(1424, "QLAV_ExcludeDerivedProperties", "E&xclude Properties Derived from other Properties"),
         SettingList(1372, "QLAV_TrustRegionAlgorithm", "Trust Region Algorithm", {Res(945), Res(944), Res(970)}),
         SettingAtoi(1384, "QLAV_StepBndMaxIterations", "Step Bound Max Iteration"),
         SettingDouble(1385, "QLAV_StepBndMarginalThreshold", "Step Bound Marginal Threshold"),
         SettingCheck(1401, "QLAV_StartWithExistingLpBasisOn", "Start with Associated LP Basis"),
         SettingCheck(1402, "QLAV_RelaxQBoundsOn", "Relax Quality Bounds"),
         SettingCheck(1422, "QLAV_StepBoundOn", "U&se Independent Variable Step Bounding"),
         SettingDouble(1316, "QLAV_StepBoundSize", "Step Bound Fraction"),
         SettingCheck(1423, "QLAV_ComplementAlg", "Fix &Qualities of Zero Flow Pools to Initial Values"),
         SettingList(1369, "PresolveOptions", "Presolve Algorithm", {Res(759), Res(760), Res(761), Res(762)})});
    for (UINT id : {1524u, 1399u, 1424u, 1372u})
        PageField(advanced2, id).enabled = WhileChecked(1358);
    PageField(advanced2, 1316).enabled = WhileChecked(1422);
    // Read once while the pages are built, and from the open model, not the settings being edited.
    // With no open model the presolve list stays enabled.
    const bool cplex = c.openModel && c.openModel->m_settings.m_UseCplex.GetValue() != 0;
    PageField(advanced2, 1369).enabled = [cplex](const ControlValues&) { return !cplex; };
    pages.push_back(advanced2);
    return pages;
}

void WriteBackQlavSettings(PropertyValues values, CModelSettingValues& settings)
{
    // The count tests keep a value that no page supplied from being added here. The map is the
    // function's own copy, so the caller's values stay as they were.
    if (values.count("QLAV_IterationsAfterMIP") && std::atoi(ValueText(values, "QLAV_IterationsAfterMIP")) < 0)
        values["QLAV_IterationsAfterMIP"] = "0";
    if (values.count("QLAV_BaseObjectiveFactor") && std::atof(ValueText(values, "QLAV_BaseObjectiveFactor")) == 0)
        values["QLAV_BaseObjectiveFactor"] = "1";
    ValuesToSettings(values, settings);
}

BOOL RunQlavSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    CModelSettingValues& settings = model.m_settings;
    // An old infeasibility-breaker choice becomes breakers on, option Auto.
    if (settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue() > 3)
    {
        settings.m_QLAV_IncludeInfeasibilityBreakers.SetValue(1);
        settings.m_QLAV_InfeasibilityBreakersOption.SetValue(0);
    }
    if (!HasPropertySheetRunner())
    {
        ShowWarning("QLAV Settings: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    const SettingsSheetContext c = MakeSettingsSheetContext(model, settings);
    QlavLimits limits;
    // The limits are fixed before the sheet shows, so a new iteration maximum typed on General
    // moves the epsilon bound only at the next run. Without an open model both are 0: an epsilon
    // of 0 is then shown as 1e-20, and an iteration count above 4 comes back as 4.
    if (const CQuorModelFile* open = c.openModel)
    {
        limits.ztolze = open->m_settings.m_ZTOLZE.GetValue();
        limits.maxIterations = open->m_settings.m_QLAV_MaxIterations.GetValue();
    }
    PropertySheetRun run;
    run.title = Res(810);
    run.sheetId = IDD_QLAV_SHEET;
    run.pages = MakeQlavPages(c, limits);
    // Reads the settings named by the pages' fields, so the pages have to be in place first.
    run.values = SettingsToValues(settings, run.pages);
    run.startPage = static_cast<int>(options.QLAV_SettingsStartPage);
    const bool ok = RunPropertySheet(run);
    // The last page is remembered after Cancel as well.
    options.QLAV_SettingsStartPage = static_cast<DWORD>(run.lastPage);
    if (ok)
        WriteBackQlavSettings(run.values, settings);
    return TRUE;
}
