/*
 * Builds, shows and stores the VENK settings sheet of a model. RunVenkSettingsSheet takes the
 * machine's thread count and the state of the open model, lets MakeVenkPages lay out the pages
 * with their rules, and fills them through VenkValues. While the sheet is up, the pages' rules
 * keep dependent controls consistent and ValidateVenkCluster can refuse OK; after OK,
 * WriteBackVenkSettings turns the values back into settings. A few shown values have no one-to-one
 * setting (microcut extrapolation, cluster type, processor lists), so VenkValues and
 * WriteBackVenkSettings must stay mirror images. The Global Optimization page is the exception to
 * storing on OK: its bounding choices and editor buttons act on the open model's record at once.
 */
#include "ui/settings/VenkSheet.h"

#include "appcore/ExternalModels.h"
#include "appcore/NonlinearOptionForms.h"
#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "resources/StringTable.h"
#include "ui/settings/RecursionSheet.h"
#include "util/MessageBoxes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
// Ids 912 and 913 carry the texts of solvers 6 and 5, so the solver list on the External Models
// page names 913 before 912 to read 1 to 6. Entry 62650 is a format and needs one integer.
const StringTableEntry kStrings[] = {
    {649, "VENK Settings"},
    {908, "External model solver 1"},
    {909, "External model solver 2"},
    {910, "External model solver 3"},
    {911, "External model solver 4"},
    {912, "External model solver 6"},
    {913, "External model solver 5"},
    {1633, "Low"},
    {1635, "Medium"},
    {1637, "High"},
    {2630, "Please select a cluster configuration type - node configuration or configuration file - and configure "
           "the appropriate items for the type.  "},
    {2631, "Please create the MPI_CLUSTER_CFG.DAT file for the cluster configuration file option."},
    {15509, "Do not include inventory"},
    {15510, "Include inventory"},
    {15511, "Include inventory in pool and blend specifications"},
    {15555, "Warn about missing entries in PGUESS"},
    {15556, "Add missing entries to PGUESS"},
    {15621, "Open Form"},
    {15622, "Closed Form"},
    {15623, "Closed Form External SCD Model"},
    {61454, "Node Configuration string is not valid. Kindly refer QUOR Help Documentation"},
    {61455, "Configured nodes should be between 2 and 50"},
    {62650, "All-%d"},
    {63537, "The Limits Penalty Scale Factor needs to be a number greater than 0."},
    {63538, "The Blending Penalty Scale Factor needs to be a number greater than 0."},
    {63539, "The Sales Penalty Scale Factor needs to be a number greater than 1."},
    {63540, "The Purchase Penalty Scale Factor needs to be a number between 0 and 1."},
};

// The table is added before each lookup because an id of kStrings can be loaded only once it is
// there; AddSettingsSheetStrings adds a table once, so repeated calls cost little. Some callers
// drop the returned text and call this only to have the id registered before ShowWarningId uses
// it.
CString Res(UINT id)
{
    AddSettingsSheetStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);
    return LoadResourceString(id);
}

// The order of the ids is the order of the list, and for a SettingList without listValues the
// index is the stored value. Reordering the ids therefore changes what existing models mean.
std::vector<CString> Choices(std::initializer_list<UINT> ids)
{
    std::vector<CString> texts;
    for (UINT id : ids)
        texts.push_back(Res(id));
    return texts;
}

CString Int(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// Entry 0 "All-N", then N - 1 down to `lowest` (entry i stands for N - i).
std::vector<CString> ProcessorChoices(int threads, int lowest)
{
    // With 8 threads and lowest 2 the list is "All-8", "7", "6" and so on to "2"; with lowest 1 it
    // ends at "1". With one thread the loop does not run and only "All-1" remains.
    CString all;
    all.Format(Res(62650), threads);
    std::vector<CString> choices = {all};
    for (int n = threads - 1; threads >= 2 && n >= lowest; --n)
        choices.push_back(Int(n));
    return choices;
}

// Inverse of ProcessorChoices: with 8 threads, index 0 gives 8 and index 3 gives 5. A negative
// index counts as "All". The result depends on the thread count, so the same index means another
// number on another machine.
int ProcessorCount(int index, int threads)
{
    return index <= 0 ? threads : threads - index;
}

// --- Penalties.

// A number and nothing after it (leading blanks allowed).
bool ParseWholeNumber(const CString& text, double& value)
{
    std::string s = text.GetString();
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    value = std::strtod(begin, &end);
    // Refuses text without a number, text with anything after it (even a trailing blank), and
    // numbers out of double's range such as "1e999". Despite the name, fractions pass: "0.2" is
    // accepted.
    return end != begin && *end == '\0' && errno != ERANGE;
}

// Ties a penalty class's scale factor edit to its check box, the value put back after a bad entry
// and the warning shown then. MakeVenkPages uses the pairing of edit and box for enabling,
// CheckScaleFactor uses the rest.
struct ScaleFactor
{
    UINT edit;
    UINT box;
    const char* fallback;
    UINT message;
    double low, high; // exclusive; high 0: none
};
// Both limits are exclusive: for purchases 0.2 passes while 0 and 1 are refused, and for sales 1
// is refused while 1.5 passes. The two rows with limits 0 and 0 take numbers above 0 without an
// upper limit.
const ScaleFactor kScaleFactors[] = {
    {63523, 63514, "100000", 63537, 0, 0},
    {63534, 63517, "0.2", 63540, 0, 1},
    {63535, 63518, "10", 63539, 1, 0},
    {63536, 63519, "100000", 63538, 0, 0},
};

// True in either mode that replaces the choice by class. The class boxes are then locked and the
// scale factors of all four classes can be edited, whatever their boxes say.
bool Special(const ControlValues& c)
{
    return IsControlChecked(c, 63520) || IsControlChecked(c, 1877);
}

// Limits (63514) is left out on purpose: the result decides whether Limits may be switched off,
// which needs another class to be on.
bool AnyOtherClass(const ControlValues& c)
{
    return IsControlChecked(c, 63517) || IsControlChecked(c, 63518) || IsControlChecked(c, 63519);
}

// The two special modes exclude each other; without them at least Limits is on.
void UpdatePenaltyControls(UINT changed, ControlValues& c)
{
    // The box just checked wins: checking 1877 clears 63520, and a change of another control
    // clears 1877. The init and Defaults handlers pass 63520, so if both modes arrive switched on,
    // 63520 stays.
    if (IsControlChecked(c, 63520) && IsControlChecked(c, 1877))
        c[changed == 1877 ? 63520 : 1877] = "0";
    // Unchecking the last of Purchases, Sales and Blending outside a special mode switches Limits
    // on again. Its box is disabled in that state, so the user cannot undo this without choosing
    // another class or mode.
    if (!Special(c) && !AnyOtherClass(c))
        c[63514] = "1";
}

// Runs when the focus leaves a control of the Penalties page. Controls that are no scale factor
// match no row and pass untouched; a refused entry is replaced before the warning appears, so the
// edit already holds a valid number by then.
void CheckScaleFactor(UINT edit, ControlValues& c)
{
    for (const ScaleFactor& f : kScaleFactors)
    {
        if (f.edit != edit)
            continue;
        double value = 0;
        const bool number = ParseWholeNumber(ControlText(c, edit), value);
        // high == 0 stands for no upper limit, so it has to be tested before value is compared
        // with it.
        if (number && value > f.low && (f.high == 0 || value < f.high))
            return;
        c[edit] = f.fallback;
        Res(f.message);
        ShowWarningId(f.message);
    }
}

// --- Shortcut distillation.

bool IsPlainDecimal(const CString& text)
{
    // Digits and at most one point: "12.5" passes, "-5", "1e3" and "1.2.3" do not. Empty text
    // passes as well, which is why the callers test IsEmpty first.
    int points = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] == '.')
            ++points;
        else if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return points <= 1;
}

CString OneDecimal(double value)
{
    CString text;
    text.Format("%.1f", value);
    return text;
}

// The Global Optimization page's immediate writes into the current model.
void SaveGlobalChoices(CModelSettingValues* s)
{
    // Copies what the record holds, not what the page shows, so a bounding choice changed on the
    // sheet but not yet stored is not what comes back later. Without an open model there is
    // nothing to keep.
    if (!s)
        return;
    s->m_VENK_GO_UseGlobalOptimizationBoundingOld.SetValue(s->m_VENK_GO_UseGlobalOptimizationBounding.GetValue());
    s->m_UseTighterBoundsOnQualitiesOnOld.SetValue(s->m_UseTighterBoundsOnQualitiesOn.GetValue());
}

// Puts the kept choices back into the record and returns the text for the bounding check box. With
// a kept value of 0 the box goes back to "0" after global optimality had forced it to "1". Without
// a record the shown text is returned unchanged.
CString RestoreGlobalChoices(CModelSettingValues* s, const CString& shown)
{
    if (!s)
        return shown;
    s->m_VENK_GO_UseGlobalOptimizationBounding.SetValue(s->m_VENK_GO_UseGlobalOptimizationBoundingOld.GetValue());
    s->m_UseTighterBoundsOnQualitiesOn.SetValue(s->m_UseTighterBoundsOnQualitiesOnOld.GetValue());
    return s->m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0 ? "1" : "0";
}

// Makes a button that opens one of the nonlinear option editors, picked by a member pointer. The
// editor works directly on the given record, not on the sheet's values. The click handler keeps
// the operation pointer after this call returns, so it must be a string literal or live as long.
PageButton Editor(UINT id, const char* caption, const char* operation,
                  BOOL (INonlinearOptionForms::*edit)(CModelSettingValues&), CModelSettingValues* current,
                  std::function<bool(const ControlValues&)> enabled)
{
    PageButton b;
    b.controlId = id;
    b.caption = caption;
    b.enabled = std::move(enabled);
    b.onClick = [operation, edit, current](ControlValues&)
    {
        INonlinearOptionForms* forms = GetNonlinearOptionForms();
        // Both the editors and a current record are needed; without either the click ends in a
        // message and changes nothing.
        if (!forms || !current)
        {
            ReportNotAvailableWithoutWindow("The nonlinear option editors", operation);
            return;
        }
        (forms->*edit)(*current);
    };
    return b;
}
} // namespace

// Control ids repeat between pages (1422 is a different box on six of them), so an id in a rule
// has a meaning only within its own page. The page order matters too: WriteBackVenkSettings finds
// the Shortcut Distillation page by index 6. The state is copied into the rules when the pages are
// built, so they do not follow later changes of the open model.
std::vector<PropertySheetPage> MakeVenkPages(const VenkSheetState& st)
{
    std::vector<PropertySheetPage> pages;
    const bool mg = st.mg;

    // General.
    PropertySheetPage general = SettingsPage(
        "General", 16199,
        {SettingCheck(1422, "VENK_UseLinearInitialization", "&Use Linear Initialization"),
         SettingDouble(1316, "VENK_DefaultInitialValue", "Default Initial Value"),
         SettingDouble(1384, "VENK_PGuessConfLevel", "PGUESS Confidence Level"),
         SettingCheck(1526, "VENK_InitializationType", "Hybrid Quality Initialization"),
         SettingCheck(1525, "VENK_NonlinearPresolve", "&Nonlinear Presolve"),
         SettingCheck(1527, "VENK_UseMaxTimeBase", "Use Max Time Limit for Individual Case Runs"),
         SettingDouble(1317, "VENK_MaxTimeBaseValue", "Max Time Limit (min)"),
         SettingCheck(1528, "VENK_UseMaxTimeMS", "Use Max Time Limit for Individual Multi-Start Non-Base Runs"),
         SettingDouble(1318, "VENK_MaxTimeMSValue", "Max Time Limit (min)")});
    PageField(general, 1422).enabled = [mg](const ControlValues&) { return !mg; };
    // These two start values serve a run without linear initialization. With mg the linear choice
    // is locked, so they stay open whatever its box says.
    for (UINT id : {1316u, 1384u})
        PageField(general, id).enabled = [mg](const ControlValues& c) { return mg || !IsControlChecked(c, 1422); };
    PageField(general, 1317).enabled = WhileChecked(1527);
    PageField(general, 1318).enabled = WhileChecked(1528);
    // With mg the linear initialization box is disabled; if Defaults checked it, the user could
    // not uncheck it, so it is cleared again.
    general.onDefaults = [mg](ControlValues& c)
    {
        if (mg)
            c[1422] = "0";
    };
    pages.push_back(general);

    // Penalties.
    PropertySheetPage penalties = SettingsPage(
        "Penalties", 15003,
        {SettingDouble(1368, "XDR_PeriodSpanningBlendRecipePenalty", "Period Spanning Blend Recipe Penalty"),
         SettingDouble(1369, "XDR_VirtualPoolingPenalty", "Virtual Pooling Penalty"),
         SettingDouble(1370, "XDR_PropertyRecursionPenalty",
                       "Property Recursion Penalty  (Distributive Recursion Pass Only)"),
         SettingCheck(63520, "PenaltiesCaseChangesOnly", "Apply Penalties to Case Changes Only"),
         SettingCheck(1877, "PenaltiesOnLargeMarginals", "Apply Penalties Using Marginal Values"),
         SettingCheck(63514, "LimitPenaltiesOn", "Limits"),
         SettingDouble(63523, "LimitPenalty", "Penalty Scale Factor"),
         SettingCheck(63517, "PurchasePenaltiesOn", "Purchases"),
         SettingDouble(63534, "PurchasePenalty", "Penalty Scale Factor"),
         SettingCheck(63518, "SalePenaltiesOn", "Sales"), SettingDouble(63535, "SalePenalty", "Penalty Scale Factor"),
         SettingCheck(63519, "BlendingPenaltiesOn", "Blending Specifications"),
         SettingDouble(63536, "BlendingPenalty", "Penalty Scale Factor")});
    PageField(penalties, 63520).enabled = WhileChecked(1877, false);
    PageField(penalties, 1877).enabled = WhileChecked(63520, false);
    // Limits can be switched off only while another class is on, the counterpart of
    // UpdatePenaltyControls forcing it on when none is.
    PageField(penalties, 63514).enabled = [](const ControlValues& c) { return !Special(c) && AnyOtherClass(c); };
    for (UINT id : {63517u, 63518u, 63519u})
        PageField(penalties, id).enabled = [](const ControlValues& c) { return !Special(c); };
    for (const ScaleFactor& f : kScaleFactors)
    {
        // A copy of the id is captured because the rule is called long after this loop has ended.
        const UINT box = f.box;
        PageField(penalties, f.edit).enabled = [box](const ControlValues& c)
        { return Special(c) || IsControlChecked(c, box); };
    }
    // Stored settings and catalogue defaults may hold a combination the page does not allow, so
    // the same rules run on init and Defaults as after a change by the user.
    penalties.onInit = [](ControlValues& c) { UpdatePenaltyControls(63520, c); };
    penalties.onChange = [](UINT id, ControlValues& c) { UpdatePenaltyControls(id, c); };
    penalties.onDefaults = [](ControlValues& c) { UpdatePenaltyControls(63520, c); };
    penalties.onLeave = [](UINT id, ControlValues& c) { CheckScaleFactor(id, c); };
    pages.push_back(penalties);

    // Advanced.
    PropertySheetPage advanced = SettingsPage(
        "Advanced", 16199,
        {SettingCheck(1360, "UseTighterBoundsOnQualitiesOn", "&Use Tighter Bounds on Qualities"),
         SettingDouble(1361, "QLAV_TighterBoundsTolerance", "Tighter Bounds Tolerance"),
         SettingCheck(1525, "SwingCutGradientsOn", "Build Crude Unit Swing Cut Quality Gradients"),
         SettingCheck(1359, "AutoVolumeWeightOn", "&Automatic Volume/Weight Quality Balancing"),
         SettingCheck(1362, "VENK_CaseSpecificNexfFilesOn", "&Keep Case Specific NEXF Files"),
         SettingCheck(1422, "VENK_NexfToMpsOn", "Generate MPSPROB from NEXF for Diagnostics"),
         SettingCheck(1833, "VENK_HoldingCostOnClosingInv", "Calculate Holding Costs based on Closing Inventory"),
         SettingCheck(1834, "VENK_EnforceRegulatoryBounds", "Enforce RFG/CARB Regulatory Bounds"),
         SettingCheck(1554, "VENK_AllowVPOOLZeroPurchase", "Allow Zero Purchases for VPOOL Components"),
         SettingCheck(1425, "AO_DisableSolveIfTableLoadHasErrors", "Prevent QVT Solve if Table Load has Errors"),
         SettingCheck(1872, "AO_MarkDuplicateRowsColsAsTableLoadErrors",
                      "Mark Duplicate Rows and Columns as Table Load Errors"),
         SettingDouble(1364, "XDR_InitialPeriod2PeriodErrorDistributionFactor",
                       "Initial Period to Period Error Distribution Factor"),
         SettingDouble(1365, "XDR_InitialModel2ModelErrorDistributionFactor",
                       "Initial Model to Model Error Distribution Factor"),
         SettingList(1367, "XDR_InventorySpecBlendsInRecursedPools",
                     "Inventory in Specification Blends in Recursed Pools", Choices({15509, 15510, 15511})),
         SettingList(1366, "XDR_PGuessOptions", "PGUESS Options", Choices({15555, 15556})),
         SettingList(1368, "QLAV_TraceLevel", "Trace Level", Choices({10007, 1633, 1635, 1637})),
         SettingCheck(1421, "VENK_ResolveOn", "&Verify Solution by Resolving"),
         SettingInteger(1369, "VENK_MaxResolvePasses", "Maximum Resolve Passes"),
         SettingDouble(1371, "RelativeResolveTolerance", "Relative Resolve Tolerance")});
    // Proving global optimality without multi-start needs the tighter bounds, so the box is then
    // checked and locked. This follows the open model as it was when the sheet opened, not the
    // choices on the Global Optimization page.
    const bool tighterForced = st.proveGlobal && !st.multiStart;
    const bool holdingCost = mg && st.periodic;
    PageField(advanced, 1360).enabled = [tighterForced](const ControlValues&) { return !tighterForced; };
    PageField(advanced, 1361).enabled = WhileChecked(1360);
    for (UINT id : {1525u, 1554u, 1425u, 1872u})
        PageField(advanced, id).enabled = [mg](const ControlValues&) { return mg; };
    PageField(advanced, 1833).enabled = [holdingCost](const ControlValues&) { return holdingCost; };
    for (UINT id : {1369u, 1371u})
        PageField(advanced, id).enabled = WhileChecked(1421);
    // Gives the locked boxes the value their state demands, since the user cannot correct them.
    // Without mg only 1525 and 1554 are cleared; 1425 and 1872 are disabled too but keep their
    // stored values.
    auto advancedRules = [tighterForced, mg, holdingCost](ControlValues& c)
    {
        if (tighterForced)
            c[1360] = "1";
        if (!mg)
            c[1525] = c[1554] = "0";
        if (!holdingCost)
            c[1833] = "0";
    };
    advanced.onInit = advancedRules;
    pages.push_back(advanced);

    // Global Optimization.
    PropertyField msOn = SettingList(1211, "VENK_MS_On", "", {"Multi Start Only", "Prove Global Optimality"}, {1, 0});
    // The radio buttons show an index while the setting stores the matching entry of {1, 0}:
    // "Multi Start Only" is index 0 and stored as 1, "Prove Global Optimality" is index 1 and
    // stored as 0.
    msOn.kind = FieldKind::Radio;
    msOn.defaultValue = "1";
    PropertySheetPage global =
        SettingsPage("Global Optimization", 15003,
                     {SettingCheck(1409, "VENK_GO_ProveGlobalOptimalityOn", "&Perform Global Optimization"), msOn,
                      SettingCheck(1408, "VENK_GO_UseGlobalOptimizationBounding", "&Use Global Optimization Bounding"),
                      SettingDouble(1316, "VENK_GO_UpperBound", "Upper Bound"),
                      SettingDouble(1384, "VENK_GO_LowerBound", "Lower Bound"),
                      SettingDouble(1317, "VENK_GO_SmallestAdditiveSusceptibility", "Smallest Additive Susceptibility"),
                      SettingDouble(1318, "VENK_GO_LargestAdditiveSusceptibility", "Largest Additive Susceptibility"),
                      SettingCheck(1422, "VENK_GO_MultiProcess_On", "Use Multi-Processing"),
                      SettingList(1372, "VENK_GO_ProcessorListIndex", "Number of Processors to Use",
                                  ProcessorChoices(st.threads, 2))});
    auto g = [](const ControlValues& c) { return IsControlChecked(c, 1409); };
    // These test the index of the radio button, not the stored value: "0" is multi-start although
    // the setting then holds 1.
    auto ms = [](const ControlValues& c) { return ControlText(c, 1211) == "0"; };
    auto pg = [](const ControlValues& c) { return ControlText(c, 1211) == "1"; };
    PageField(global, 1211).enabled = g;
    // While global optimality is being proved, bounding is forced on by the change handler below,
    // so its box is locked.
    PageField(global, 1408).enabled = [g, pg](const ControlValues& c) { return !(g(c) && pg(c)); };
    for (UINT id : {1316u, 1384u, 1317u, 1318u})
        PageField(global, id).enabled = WhileChecked(1408);
    const bool oneThread = st.threads < 2;
    PageField(global, 1422).enabled = [oneThread](const ControlValues&) { return !oneThread; };
    PageField(global, 1372).enabled = WhileChecked(1422);
    CModelSettingValues* current = st.current;
    // With a single thread there is nothing to share out; the box is disabled and a stored "on" is
    // cleared.
    global.onInit = [oneThread](ControlValues& c)
    {
        if (oneThread)
            c[1422] = "0";
    };
    // Bounding is forced on when proving optimality begins and restored when it ends. It begins or
    // ends in two ways: global optimization is switched while "Prove Global Optimality" is chosen,
    // or the radio choice changes. Switching 1409 while multi-start is chosen does nothing. The
    // radio branch need not test 1409 because the radio buttons are enabled only while it is
    // checked.
    global.onChange = [current, pg](UINT id, ControlValues& c)
    {
        if (id == 1409 && pg(c))
        {
            if (IsControlChecked(c, 1409))
            {
                SaveGlobalChoices(current);
                c[1408] = "1";
            }
            else
                c[1408] = RestoreGlobalChoices(current, ControlText(c, 1408));
        }
        else if (id == 1211)
        {
            if (pg(c))
            {
                SaveGlobalChoices(current);
                c[1408] = "1";
            }
            else
                c[1408] = RestoreGlobalChoices(current, ControlText(c, 1408));
        }
    };
    global.buttons = {
        Editor(15004, "&Multi Start ...", "Multi Start", &INonlinearOptionForms::EditMultiStartOptions, current,
               [g, ms](const ControlValues& c) { return g(c) && ms(c); }),
        Editor(1389, "&Global Optimality ...", "Global Optimality", &INonlinearOptionForms::EditGlobalOptimalityOptions,
               current, [g, pg](const ControlValues& c) { return g(c) && pg(c); }),
        Editor(1531, "&Bound Wizard ...", "Bound Wizard", &INonlinearOptionForms::RunBoundWizard, current, {})};
    pages.push_back(global);

    // Parallel Processing.
    PropertyField clusterType = KindField(1211, VENK_CLUSTER_TYPE, FieldKind::Radio, "");
    // The type combines two settings, VENK_UseClusterNodeCfg and VENK_UseClusterCfgFile: "0" is
    // the first, "1" the second and "-1" neither. VenkValues builds it and WriteBackVenkSettings
    // splits it again.
    clusterType.choices = {"Use Node Configuration", "Use Configuration File"};
    clusterType.listCount = 2;
    clusterType.listFallback = -1;
    clusterType.defaultValue = "-1";
    PropertySheetPage parallel = SettingsPage(
        "Parallel Processing", 16199,
        {SettingList(1561, "VENK_CaseStackProcessorListIndex", "Number of Processors to Use",
                     ProcessorChoices(st.threads, 1)),
         SettingCheck(1423, "VENK_UseCaseParallel", "Perform Single Case Optimization on Separate Process"),
         SettingCheck(1422, "VENK_UseCluster", "Use Multiple Nodes / Cluster"), clusterType,
         SettingInteger(1316, "VENK_NumberOfNodes", "Number of Nodes"),
         SettingText(1384, "VENK_Parallel_NodeConfig", "Node Configuration:")});
    PageField(parallel, 1561).enabled = WhileChecked(1422, false);
    PageField(parallel, 1211).enabled = WhileChecked(1422);
    // Node count and node configuration belong to choice "0" only; a cluster described by a
    // configuration file takes neither.
    for (UINT id : {1316u, 1384u})
        PageField(parallel, id).enabled = [](const ControlValues& c)
        { return IsControlChecked(c, 1422) && ControlText(c, 1211) == "0"; };
    pages.push_back(parallel);

    // External Models.
    pages.push_back(
        SettingsPage("External Models", 16199,
                     {SettingList(1372, "VENK_EM_ZRVSolver", "ZRV Solver", Choices({908, 909, 910, 911, 913, 912})),
                      SettingCheck(1422, "VENK_EM_InputOutputMapOn", "Use Input/Output Mapping")}));

    // Shortcut Distillation: four decimals of its own, shown with one decimal.
    auto oneDecimal = [](UINT id, const char* name, const char* caption, const char* fallback)
    {
        // The default given here must equal the fallback for the same name in
        // WriteBackVenkSettings, which also does the checking and rounding of these four texts.
        PropertyField f = SettingDouble(id, name, caption, "%.1f");
        f.defaultValue = fallback;
        f.normalize = nullptr;
        return f;
    };
    PropertyField extrapolate =
        KindField(1501, VENK_EXTRAPOLATE, FieldKind::Check, "E&xtrapolate Missing Microcut Data");
    extrapolate.defaultValue = "1";
    PropertyField count = KindField(1502, VENK_MICROCUT_COUNT, FieldKind::Text, "Number of Microcuts to Extrapolate");
    // The same 5 that WriteBackVenkSettings takes when the count is empty or not a plain decimal.
    count.defaultValue = "5";
    PropertyField formulation =
        SettingList(1372, "VENK_SCDModelOption", "Model Formulation", Choices({15621, 15622, 15623}));
    formulation.keepOnDefaults = true;
    PropertyField relative =
        SettingCheck(1503, "VENK_TestRun_RelativeWeight", "&Use Relative Weighting for Crude Mix and Cut Yields");
    relative.keepOnDefaults = true;
    PropertyField fixInput =
        SettingList(1211, "VENK_TestRun_FixInput", "Fix Input Values", {"&None", "Crude &Mix", "Cut &Yields"});
    fixInput.kind = FieldKind::Radio;
    fixInput.keepOnDefaults = true;
    PropertySheetPage shortcut = SettingsPage(
        "Shortcut Distillation", 1389,
        {SettingCheck(1791, "VENK_ShortcutDistlOn", "&Enable Shortcut Distillation"), extrapolate, count, formulation,
         SettingCheck(1423, "VENK_AdjustInitialECPs",
                      "Adjust Initial ECPs to meet Distillation Specifications (like T95)"),
         SettingCheck(1422, "VENK_MakeSoftBound", "Make Distillation Specifications (like T95) Soft Bounds"),
         oneDecimal(1316, "VENK_SoftBoundPenaltyValue", "Soft Bound Penalty Value", "10.0"),
         oneDecimal(1554, "VENK_MinCutYieldFraction", "Minimum Product Cut Yield &Fraction", "0.0"),
         oneDecimal(1504, "VENK_TestRun_EcpStepBound", "ECP Step Bound &Size (degrees)", "10.0"),
         oneDecimal(1505, "VENK_TransitionSITOPtoSIBTM", "SITOP/SIBOT Transition Range (degrees)", "0.0"), relative,
         fixInput, SettingCheck(1525, "VENK_EqualSITOPandSIBTM", "&Use Equal Values for SITOP and SIBTM")});
    // Replaces the catalogue default of these four boxes with off. The names are compared exactly,
    // and one that matches no field is passed over without a message.
    for (const char* name :
         {"VENK_ShortcutDistlOn", "VENK_AdjustInitialECPs", "VENK_MakeSoftBound", "VENK_EqualSITOPandSIBTM"})
        for (PropertyField& f : shortcut.fields)
            if (f.name == name)
                f.defaultValue = "0";
    PageField(shortcut, 1501).enabled = WhileChecked(1791);
    // A count is of use only when shortcut distillation and extrapolation are both on.
    PageField(shortcut, 1502).enabled = [](const ControlValues& c)
    { return IsControlChecked(c, 1791) && IsControlChecked(c, 1501); };
    PageField(shortcut, 1316).enabled = WhileChecked(1422);
    pages.push_back(shortcut);

    // QUOR-SI.
    pages.push_back(SettingsPage(
        "QUOR-SI", 15003,
        {EmptyMeans(SettingAtoi(16148, "XDR_MINSIPASS", "MINSIPASS  Pass to begin running QUOR-SI servers"),
                    "-1000000"),
         EmptyMeans(SettingAtoi(16149, "XDR_MAXSIPASS", "MAXSIPASS  Pass after which to stop running QUOR-SI servers"),
                    "-1000000")}));
    // -1000000 is also the value EmptyMeans shows as an empty box, so the default of both passes
    // appears as blank.
    for (PropertyField& f : pages.back().fields)
        f.defaultValue = "-1000000";
    return pages;
}

PropertyValues VenkValues(const CModelSettingValues& s, const std::vector<PropertySheetPage>& pages,
                          const VenkSheetState& st)
{
    // Comes first because the lines below replace some of the values it fills in.
    PropertyValues values = SettingsToValues(s, pages);
    const int microcuts = s.m_VENK_MicrocutExtrapOn.GetValue();
    // One setting holds both the switch and the count: -1 gives an unchecked box and an empty
    // count, 7 gives a checked box and "7", and 0 is still checked with "0".
    values[VENK_EXTRAPOLATE] = microcuts != -1 ? "1" : "0";
    values[VENK_MICROCUT_COUNT] = microcuts >= 0 ? Int(microcuts) : CString();
    // If both flags are stored, the configuration file wins; if neither is, "-1" leaves the type
    // undecided, which ValidateVenkCluster refuses once the cluster is on.
    values[VENK_CLUSTER_TYPE] = s.m_VENK_UseClusterCfgFile.GetValue() != 0   ? "1"
                                : s.m_VENK_UseClusterNodeCfg.GetValue() != 0 ? "0"
                                                                             : "-1";
    // A stored processor count above the machine's threads falls back to All-N.
    if (st.threads >= 2 && s.m_VENK_CaseStackNumberOfProcessors.GetValue() > st.threads)
        values["VENK_CaseStackProcessorListIndex"] = "0";
    if (st.threads >= 2 && s.m_VENK_GO_NumberOfProcessors.GetValue() > st.threads)
        values["VENK_GO_ProcessorListIndex"] = "0";
    // The lists then have the single entry "All-1", so an index stored on a larger machine would
    // point past their end.
    if (st.threads < 2)
        values["VENK_CaseStackProcessorListIndex"] = values["VENK_GO_ProcessorListIndex"] = "0";
    return values;
}

// Checks the cluster choice and warns about the first thing wrong; false keeps the sheet open.
// Without "Use Multiple Nodes / Cluster" nothing else is looked at, so incomplete cluster entries
// do not block OK.
bool ValidateVenkCluster(const PropertyValues& v, const VenkSheetState& st)
{
    if (std::atoi(ValueText(v, "VENK_UseCluster")) == 0)
        return true;
    const CString type = ValueText(v, VENK_CLUSTER_TYPE);
    if (type == "0")
    {
        // Empty or non-numeric text becomes 0 in atoi and so fails the range check along with real
        // numbers below 2.
        const int nodes = std::atoi(ValueText(v, "VENK_NumberOfNodes"));
        if (nodes < 2 || nodes > 50)
        {
            Res(61455);
            ShowWarningId(61455);
            return false;
        }
        std::istringstream words(ValueText(v, "VENK_Parallel_NodeConfig").GetString());
        int count = 0;
        for (std::string word; words >> word;)
            ++count;
        // Each node takes two words separated by blanks, so 3 nodes need exactly 6 words. Only the
        // number of words is checked, not their content.
        if (count != 2 * nodes)
        {
            Res(61454);
            ShowWarningId(61454);
            return false;
        }
        return true;
    }
    if (type != "1")
    {
        Res(2630);
        ShowWarningId(2630);
        return false;
    }
    bool found = false;
    std::error_code ec;
    const std::filesystem::path folder = PathToUtf8(st.modelFolder);
    // The folder is listed and the names compared without regard to case, so the file is also
    // found under another spelling where file names are case-sensitive. Subfolders are not
    // searched. A folder that cannot be opened gives an empty listing through ec and ends in the
    // same warning as a missing file.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (CString(entry.path().filename().string().c_str()).CompareNoCase("MPI_CLUSTER_CFG.DAT") == 0)
            found = true;
    if (!found)
    {
        Res(2631);
        ShowWarningId(2631);
        return false;
    }
    return true;
}

// Takes the values by copy because it adds derived settings and rewrites texts before storing
// them. Order matters: the old list indexes are read first, the values completed next, and the
// record written after that.
void WriteBackVenkSettings(PropertyValues values, const std::vector<bool>& shown, const VenkSheetState& st,
                           CModelSettingValues& s)
{
    // ValuesToSettings overwrites these indexes, and the old ones are needed to tell whether the
    // user picked another entry.
    const int oldCaseIndex = s.m_VENK_CaseStackProcessorListIndex.GetValue();
    const int oldGoIndex = s.m_VENK_GO_ProcessorListIndex.GetValue();

    // The shortcut page read its boxes: the microcut count is its absolute
    // value when extrapolating, else -1; a box that is not a plain decimal
    // takes its fallback.
    const size_t shortcutPage = 6;
    // If the page was never shown, its texts were not touched and the stored microcut setting
    // stays as it is.
    if (shortcutPage < shown.size() && shown[shortcutPage])
    {
        const bool extrapolate = ValueText(values, VENK_EXTRAPOLATE) == "1";
        CString microcuts = ValueText(values, VENK_MICROCUT_COUNT);
        microcuts.Trim();
        // "7" gives 7 and "2.9" gives 2, while "-3", "abc" and an empty box give 5. With
        // extrapolation off the count is not kept: -1 is stored, and the box is empty the next
        // time the sheet opens.
        const int count = microcuts.IsEmpty() || !IsPlainDecimal(microcuts) ? 5 : std::atoi(microcuts);
        values["VENK_MicrocutExtrapOn"] = Int(extrapolate ? std::abs(count) : -1);
        for (auto [name, fallback] :
             {std::pair{"VENK_SoftBoundPenaltyValue", "10.0"}, std::pair{"VENK_MinCutYieldFraction", "0.0"},
              std::pair{"VENK_TestRun_EcpStepBound", "10.0"}, std::pair{"VENK_TransitionSITOPtoSIBTM", "0.0"}})
        {
            CString text = ValueText(values, name);
            text.Trim();
            // "12.34" is stored as "12.3"; a signed number or one with an exponent is not a plain
            // decimal and takes the fallback.
            values[name] = text.IsEmpty() || !IsPlainDecimal(text) ? CString(fallback) : OneDecimal(std::atof(text));
        }
    }

    // The cluster type's radio pair.
    const CString type = ValueText(values, VENK_CLUSTER_TYPE);
    // Type "-1" clears both flags, and no type sets both. This runs whether or not the Parallel
    // Processing page was shown.
    values["VENK_UseClusterNodeCfg"] = type == "0" ? "1" : "0";
    values["VENK_UseClusterCfgFile"] = type == "1" ? "1" : "0";

    // The processor counts the chosen entries stand for.
    const int caseIndex = std::atoi(ValueText(values, "VENK_CaseStackProcessorListIndex"));
    // The count is rewritten only when another entry was chosen or the stored count exceeds the
    // threads. A stored count of 16 on 8 threads is shown as entry 0 and becomes 8 on OK.
    // Otherwise the count stays, because an index alone means different counts on different
    // machines: entry 2 is 6 of 8 threads but 10 of 12.
    if (st.threads >= 2 && (caseIndex != oldCaseIndex || s.m_VENK_CaseStackNumberOfProcessors.GetValue() > st.threads))
        values["VENK_CaseStackNumberOfProcessors"] = Int(ProcessorCount(caseIndex, st.threads));
    const int goIndex = std::atoi(ValueText(values, "VENK_GO_ProcessorListIndex"));
    if (st.threads >= 2 && (goIndex != oldGoIndex || s.m_VENK_GO_NumberOfProcessors.GetValue() > st.threads))
        values["VENK_GO_NumberOfProcessors"] = Int(ProcessorCount(goIndex, st.threads));

    ValuesToSettings(values, s);
    // Works on the record, so it has to follow ValuesToSettings to see the new values.
    CopyXdrTwins(s);
    // No page shows this setting; each OK sets it back to its catalogue default. The name must
    // exist in the list, as the result is used without a test.
    s.m_list.FindByName("VENK_EM_PerturbationSize")->SetValueText(DefaultSettingText("VENK_EM_PerturbationSize"));

    // A running external-model engine takes the solver and the mapping.
    IExternalModels& engine = Services::Get().externalModels();
    // Both values are read from the record after it was written, so the engine gets what was just
    // stored.
    engine.SetSolverNumber(s.m_VENK_EM_ZRVSolver.GetValue());
    engine.SetInputOutputMapOn(s.m_VENK_EM_InputOutputMapOn.GetValue() != 0);
}

// Returns TRUE in every case, also after Cancel or without a window, so the result does not tell
// whether settings changed.
BOOL RunVenkSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    if (!HasPropertySheetRunner())
    {
        ShowWarning("VENK Settings: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    CModelSettingValues& settings = model.m_settings;
    const SettingsSheetContext c = MakeSettingsSheetContext(model, settings);
    VenkSheetState st;
    st.threads = std::max(1, AppSession().HardwareThreads());
    // The edited model supplies the values, but the open model supplies the state the rules read
    // and the record the Global Optimization page writes to; the two may be different models.
    // Without an open model the defaults of VenkSheetState stay.
    if (CQuorModelFile* open = c.openModel)
    {
        const CModelSettingValues& o = open->m_settings;
        st.mg = o.m_UseVenkMGOn.GetValue() != 0;
        st.periodic = c.openPeriodic;
        st.proveGlobal = o.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0;
        st.multiStart = o.m_VENK_MS_On.GetValue() != 0;
        st.storedNodes = o.m_VENK_NumberOfNodes.GetValue();
        st.modelFolder = open->GetModelDirectory();
        st.current = &open->m_settings;
    }
    PropertySheetRun run;
    run.title = Res(649);
    run.sheetId = IDD_VENK_SHEET;
    run.pages = MakeVenkPages(st);
    run.values = VenkValues(settings, run.pages, st);
    run.startPage = static_cast<int>(options.VENK_SettingsStartPage);
    // OK is refused while the cluster choice is not valid, whether or not
    // its page was shown.
    run.sheetCheck = [st](const PropertyValues& v, const std::vector<bool>&) { return ValidateVenkCluster(v, st); };
    const bool ok = RunPropertySheet(run);
    // Kept after Cancel as well, so the sheet opens next time on the page last looked at.
    options.VENK_SettingsStartPage = static_cast<DWORD>(run.lastPage);
    if (ok)
        WriteBackVenkSettings(run.values, run.pagesShown, st, settings);
    return TRUE;
}
