/*
 * Describes two solver option sheets as data and runs them against a model file. The page builders
 * produce fields keyed by setting name, a run copies the stored settings into a value map, the
 * sheet edits that map, and the write-back functions correct it before it goes into the model. The
 * CPLEX path also repairs stored list values before the sheet opens. List entries stand for
 * numeric setting values, so the order of string ids in a list is part of what gets stored. The
 * last page used is remembered in the global options.
 */
#include "ui/settings/LpSheets.h"

#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <cstdlib>

namespace
{
// Captions for the list entries, looked up by id. Some texts occur under two ids, such as
// "Disable" at 15458 and 15537, because different lists refer to them separately.
const StringTableEntry kStrings[] = {
    {89, "Use DEVEX Pricing"},
    {315, "Dual"},
    {317, "Primal"},
    {318, "Newton-Barrier"},
    {319, "All Crash Procedures Off"},
    {320, "Singletons Only (1 Pass)"},
    {321, "Singletons Only (Multi-Pass)"},
    {322, "Multiple Passes Considering Slacks"},
    {323, "Multiple Passes Slacks at the End"},
    {324, "DEVEX Pricing Determined Automatically"},
    {325, "Use Partial Pricing"},
    {326, "Select from Descendent Nodes if Possible"},
    {327, "Select from All Nodes"},
    {328, "Strict Depth First Search"},
    {329, "Select from All Nodes for First 10 Selections"},
    {331, "Automatic"},
    {332, "Use smallest estimate"},
    {333, "Use smallest bound"},
    {346, "No output"},
    {347, "Only Integer Feasible solutions"},
    {348, "Line when search terminates"},
    {349, "All nodes logged"},
    {526, "Default Strategy"},
    {527, "No Cuts"},
    {528, "Conservative Cut Strategy"},
    {529, "Aggressive Cut Strategy"},
    {664, "Print global summary at every nth node"},
    {2697, "Concurrent"},
    {15206, "Every Nth node but add node cut information"},
    {15351, "Every Nth node but add LP display for root node"},
    {15426, "L.P. Model Settings"},
    {15427, "No iteration log"},
    {15428, "Every iteration"},
    {15429, "Every reinversion"},
    {15430, "Primal simplex"},
    {15431, "Dual simplex"},
    {15432, "Network primal"},
    {15433, "Network dual"},
    {15434, "Barrier (interior point)"},
    {15435, "Reduced cost pricing"},
    {15436, "Hybrid reduced cost/Devex"},
    {15437, "Devex pricing"},
    {15438, "Steepest edge pricing"},
    {15439, "Steepest edge with slack norms"},
    {15440, "Reversed ordering relative to OBJ"},
    {15441, "No ordering"},
    {15442, "Default ordering relative to OBJ"},
    {15443, "No scaling"},
    {15444, "Standard scaling"},
    {15445, "Aggressive scaling"},
    {15446, "Depth first search"},
    {15447, "Best bound search"},
    {15448, "Best estimate search"},
    {15449, "No node log information until optimal"},
    {15450, "Display integer feasible nodes only"},
    {15451, "Display every Nth node defined by INODEINT"},
    {15452, "Down branch selected first"},
    {15453, "Algorithmn decides"},
    {15454, "Up branch selected first"},
    {15455, "Branch on variable with minimum infeasibility"},
    {15456, "Branch on variable auto selected"},
    {15457, "Branch of variable with maximum infeasibility"},
    {15458, "Disable"},
    {15459, "Automatic"},
    {15460, "Enable"},
    {15533, "Every Nth node but add LP display for all nodes"},
    {15534, "Branch on pseudo costs"},
    {15535, "Strong branching"},
    {15536, "Branch on pseudo reduced costs"},
    {15537, "Disable"},
    {15538, "Automatic"},
    {15539, "Cuts at root"},
    {15540, "Cuts at root and nodes"},
    {15541, "Limited probing"},
    {15542, "Full probing"},
    {15543, "Apply heuristic every IHEURFREQ"},
    {15544, "Full pricing"},
    {15545, "Determined automatically"},
    {15546, "Standard dual pricing"},
    {15547, "Steepest edge with unit initial norms"},
};

CString Res(UINT id)
{
    // The table is registered ahead of every lookup, so a caller need not have set anything up
    // first, whichever sheet is built first.
    AddSettingsSheetStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);
    return LoadResourceString(id);
}

std::vector<CString> Choices(std::initializer_list<UINT> ids)
{
    std::vector<CString> texts;
    for (UINT id : ids)
        texts.push_back(Res(id));
    return texts;
}

// A list whose entries stand for the values first, first + 1, ...
PropertyField List(UINT id, const char* name, const char* caption, std::initializer_list<UINT> entries, int first,
                   const char* defaultValue)
{
    // Choices fixes the order of the entries and the loop numbers them from first. With first = -1
    // and three entries, listValues becomes -1, 0, 1. The default is a stored value in text form,
    // not a position in the list.
    PropertyField f = SettingList(id, name, caption, Choices(entries));
    for (int i = 0; i < f.listCount; ++i)
        f.listValues.push_back(first + i);
    f.defaultValue = defaultValue;
    return f;
}

PropertyField With(PropertyField f, const char* defaultValue)
{
    // The field arrives by value, so this changes and returns a copy. That lets the page tables
    // below wrap one field expression inside another.
    f.defaultValue = defaultValue;
    return f;
}

PropertyField Exact(UINT id, const char* name, const char* caption, const char* defaultValue)
{
    // Fifteen significant digits keep small tolerances such as 1e-13 legible, where a fixed number
    // of decimals could round them to zero.
    return With(SettingDouble(id, name, caption, "%.15g"), defaultValue);
}

PropertyField Count(UINT id, const char* name, const char* caption, const char* defaultValue)
{
    return With(SettingAtoi(id, name, caption), defaultValue);
}

PropertyField Check(UINT id, const char* name, const char* caption, const char* defaultValue)
{
    return With(SettingCheck(id, name, caption), defaultValue);
}

// A no-limit box: blank stores 1e30.
void BlankIsNoLimit(PropertyValues& values, const char* name)
{
    // A name that is not in the map is left absent, so no setting is invented for it. Other text
    // is stored back trimmed: " 500 " becomes "500", while "" or "   " becomes "1e30".
    auto it = values.find(name);
    if (it == values.end())
        return;
    CString text = it->second;
    text.Trim();
    it->second = text.IsEmpty() ? CString("1e30") : text;
}
} // namespace

// --- Xpress.

std::vector<PropertySheetPage> MakeXpressPages()
{
    std::vector<PropertySheetPage> pages;
    // Numbering follows the order of the ids. NIALG starts at 2, so Dual is 2, Primal 3,
    // Newton-Barrier 4 and Concurrent 5, and its default "3" means Primal. IPHSF starts at -1,
    // which makes partial pricing -1, the automatic choice 0 and DEVEX 1. Inserting an entry in
    // the middle would change the meaning of values already stored in models.
    PropertySheetPage options = SettingsPage(
        "Options", 1237,
        {List(1238, "NIALG", "NIALG  Optimization algorithm", {315, 317, 318, 2697}, 2, "3"),
         List(1239, "CRASH", "CRASH  Crash procedure", {319, 320, 321, 322, 323}, 0, "2"),
         List(1241, "IPHSF", "IPHSF  Pricing method", {325, 324, 89}, -1, "0"),
         Check(1243, "IFPRES", "I&FPRES  Pre-solve enabled", "1"),
         Check(1240, "ITRACE", "I&TRACE  Infeasibility tracing", "0"),
         Check(1247, "XWRITE", "&XWRITE  Write Intermediate Solution to Disk", "0"),
         Count(1244, "MAXPRES", "MAXPRES  Turn off pre-solve after specified number of passes", "100000000"),
         Count(1245, "BASISOFF", "BASISOFF  Turn off basis until specified number of passes", "0"),
         Count(1242, "ITRLOG", "ITRLOG  Iteration log print frequency (Negative values for extended detail)", "100"),
         Count(1246, "MAXNEWT", "MAXNEWT  Maximum Netwon-Barrier passes before switching to Primal algorithm", "1"),
         EmptyMeans(Exact(1316, "MAXLPITER", "MAXLPITER  Maximum number of LP iterations", "1e30"), "1e30"),
         Count(1317, "MAXSCALEFACTOR", "MAXSCALEFACTOR  Maximum exponent for LP scaling factor", "64")});
    // Control ids are unique within a page, not across the sheet: 1243 is the IFPRES check box
    // here and the ZTCOST tolerance on the next page. Conditions therefore have to be attached
    // through the page that owns the control.
    PageField(options, 1244).enabled = WhileChecked(1243);
    PageField(options, 1246).enabled = [](const ControlValues& c) { return ControlText(c, 1238) == "2"; };
    pages.push_back(options);

    pages.push_back(SettingsPage("Tolerances", 1237,
                                 {Exact(1243, "ZTCOST", "ZTCOST  Optimality Tolerance", "1e-06"),
                                  Exact(1244, "ZTOLPV", "ZTOLPV  Pivot tolerance", "1e-09"),
                                  Exact(1245, "ZTOLZE", "ZTOLZE  Feasibility tolerance", "1e-06"),
                                  Exact(1246, "ZTOLRI", "ZTOLRI  Markowitz relative invert pivot tolerance", "0.01"),
                                  Exact(1247, "ZTETA", "ZTETA  Zero tolerance in the eta files", "1e-13")}));

    PropertyField nodeCriterion = List(1247, "NDSEL2", "NDSEL2  Node selection criterion", {331, 332, 333}, 1, "3");
    // These values are not consecutive, so the 1, 2, 3 that List filled in is replaced:
    // "Automatic" stores -1, while the two estimate and bound entries keep 2 and 3. The default
    // "3" is thus "Use smallest bound".
    nodeCriterion.listValues = {-1, 2, 3};
    // GPRINT lists string 348 before 347 on purpose of its numbering: the line at termination is 1
    // and integer feasible solutions are 2. Its default 4 is the "every nth node" entry. CUTSTRAT
    // starts at -1, so "Default Strategy" is -1 and "No Cuts" is 0.
    PropertySheetPage mipOptions = SettingsPage(
        "MIP Options", 1237,
        {List(1246, "NDSEL1", "NDSEL1  Define candidate set for node selection", {326, 327, 328, 329}, 1, "1"),
         nodeCriterion, List(1245, "CUTSTRAT", "CUTSTRAT  Cut Strategy", {526, 527, 528, 529}, -1, "-1"),
         List(1248, "GPRINT", "GPRINT  Global print options", {346, 348, 347, 349, 664}, 0, "4"),
         With(SettingInteger(1316, "PrintNthNode", "Print nth Node", 1, 2147483647), "100"),
         With(SettingDouble(16287, "Xpress_LBDPRICE", "Price applied to LBD integer variables"), "0.0001"),
         Check(1422, "PARALLElMIP", "Enable Parallel MIP", "0"),
         Check(1525, "MIPWARMSTART", "Enable MIP Warm Start", "0")});
    // GPRINT numbers its entries from 0, so position and stored value agree, and 4 is the one
    // choice that makes use of a node interval.
    PageField(mipOptions, 1316).enabled = [](const ControlValues& c) { return ControlText(c, 1248) == "4"; };
    pages.push_back(mipOptions);

    pages.push_back(SettingsPage(
        "MIP Limits", 1237,
        {EmptyMeans(Exact(1244, "CUTOFF", "CUTOFF  Cuts off nodes with objective function below value", "1e30"),
                    "1e30"),
         Exact(1245, "N_OPTCR", "N_OPTCR  Relative OBJFN gap tolerance between integer and remaining nodes", "0.0001"),
         Check(1422, "VAROPTCR", "VAROPTCR  Gradually decrease N_OPTCR until it reaches its final value above", "0"),
         Exact(1250, "N_OPTCA", "N_OPTCA  Absolute OBJFN gap tolerance between integer and remaining nodes", "0"),
         Exact(1246, "ZTOLIS", "ZTOLIS  Integer feasibility tolerance", "0.0005"),
         Count(1247, "MAXNOD", "MAXNOD  Maximum number of nodes to explore", "100000000"),
         Count(1248, "MAXSOL", "MAXSOL  Maximum number of integer solutions", "100000000")}));
    return pages;
}

void WriteBackXpressSettings(PropertyValues values, bool optionsShown, CModelSettingValues& settings)
{
    // The map is this function's own copy, so the corrections do not show in the caller's. An
    // out-of-range factor goes to 64 and not to the nearer bound: both 70 and -3 become 64. Text
    // without a leading number reads as 0, which is within range and is passed on as it stands.
    if (optionsShown && values.count("MAXSCALEFACTOR"))
    {
        const int factor = std::atoi(ValueText(values, "MAXSCALEFACTOR"));
        if (factor < 0 || factor > 64)
            values["MAXSCALEFACTOR"] = "64";
    }
    BlankIsNoLimit(values, "MAXLPITER");
    BlankIsNoLimit(values, "CUTOFF");
    ValuesToSettings(values, settings);
}

void RunXpressSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    if (!HasPropertySheetRunner())
    {
        ShowWarning("Xpress L.P. Model Settings: not available in this build (no window to show the sheet).");
        return;
    }
    PropertySheetRun run;
    // The options of the XPRESS solve sequence, which COIN-OR CLP solves.
    run.title = "COIN-OR CLP (XPRESS path) " + Res(15426);
    run.sheetId = IDD_XPRESS_SHEET;
    run.pages = MakeXpressPages();
    run.values = SettingsToValues(model.m_settings, run.pages);
    run.startPage = static_cast<int>(options.XpressStartPage);
    const bool ok = RunPropertySheet(run);
    // Stored before the result is looked at, so the sheet reopens on the last page even after
    // Cancel. The CPLEX sheet differs here and returns first.
    options.XpressStartPage = static_cast<DWORD>(run.lastPage);
    // Index 0 is the Options page, which holds MAXSCALEFACTOR, so this test depends on the page
    // order in MakeXpressPages. The emptiness check guards the index when the run reports no
    // pages.
    if (ok)
        WriteBackXpressSettings(run.values, !run.pagesShown.empty() && run.pagesShown[0], model.m_settings);
}

// --- CPLEX.

namespace
{
PropertyField Fallback(PropertyField f, int entry)
{
    // The entry is a zero-based position in the list, not a stored value. For a list that starts
    // at -1, position 1 stands for the value 0.
    f.listFallback = entry;
    return f;
}

// Shared by the five cut lists, which all number it from -1: Disable is -1, Automatic 0, cuts at
// root 1, cuts at root and nodes 2. An initializer_list merely refers to its array; being a
// namespace-scope variable keeps that array alive for the later calls.
std::initializer_list<UINT> kCuts = {15537, 15538, 15539, 15540};
} // namespace

std::vector<PropertySheetPage> MakeCplexPages()
{
    std::vector<PropertySheetPage> pages;
    // Every list on the CPLEX pages carries a fallback position, because CorrectCplexListValues
    // uses it as an index without checking it. A list added here needs one too. ICRASH shows how
    // it relates to the value: position 2 of a list starting at -1 is the value 1, which is also
    // its default.
    PropertySheetPage options = SettingsPage(
        "Options", 15003,
        {Check(16215, "IPERT", "I&PERT  Always use perturbation", "0"),
         Check(16219, "IKAPPA", "I&KAPPA  Calculate matrix condition number", "0"),
         Check(16222, "PREIND", "&PREIND  Use Presolve", "1"),
         Fallback(List(16207, "IFLOG", "IFLOG  Iteration log print frequency", {15427, 15428, 15429}, 0, "2"), 2),
         Fallback(
             List(16209, "IMETHOD", "IMETHOD  Optimization algorithm", {15430, 15431, 15432, 15433, 15434}, 0, "0"), 0),
         Fallback(List(16216, "IPRICE", "IPRICE  Primal Pricing method", {15435, 15436, 15437, 15438, 15439, 15544}, -1,
                       "0"),
                  1),
         Fallback(List(16220, "DPRIIND", "DPRIIND  Dual Pricing method", {15545, 15546, 15438, 15439, 15547}, 0, "0"),
                  0),
         Fallback(List(16217, "ICRASH", "ICRASH  Crash method", {15440, 15441, 15442}, -1, "1"), 2),
         Fallback(List(16218, "ISCALE", "ISCALE  Matrix scaling method", {15443, 15444, 15445}, -1, "0"), 1),
         EmptyMeans(Exact(16210, "ICMAX", "ICMAX  Maximum LP iterations", "1e30"), "1e30"),
         Count(16213, "IREINV", "IREINV  Reinvert every N iterations (0 for auto determine)", "0"),
         Count(16214, "IPLIM", "IPLIM  Pricing list size", "0"),
         Count(16221, "MAXBAR", "MAXBAR  Maximum Number of Barrier Passes", "3")});
    // IMETHOD is numbered from 0, so position and value are the same number. Methods 0 and 2 are
    // the primal ones and open primal pricing, 1 and 3 are the dual ones and open dual pricing,
    // and 4 is the barrier method, which opens the pass limit. The helper is captured by copy
    // because the conditions live on after this function returns.
    auto method = [](const ControlValues& c) { return std::atoi(ControlText(c, 16209)); };
    PageField(options, 16216).enabled = [method](const ControlValues& c) { return method(c) == 0 || method(c) == 2; };
    PageField(options, 16220).enabled = [method](const ControlValues& c) { return method(c) == 1 || method(c) == 3; };
    PageField(options, 16221).enabled = [method](const ControlValues& c) { return method(c) == 4; };
    pages.push_back(options);

    pages.push_back(SettingsPage("Tolerances", 15003,
                                 {Exact(16212, "EPSOPT", "EPSOPT  Optimality tolerance", "1e-06"),
                                  Exact(16215, "EPSRHS", "EPSRHS  Feasibility tolerance", "1e-06"),
                                  Exact(16216, "EPSMRK", "EPSMRK  Markowitz pivot tolerance", "0.01")}));

    // A fallback need not equal the default. IHEUR defaults to -1 (Disable) but falls back to
    // position 1, the value 0 (Automatic); PROBE defaults to 0 (Automatic) and falls back to
    // position 0, the value -1 (Disable).
    pages.push_back(SettingsPage(
        "MIP Options", 15003,
        {Fallback(List(16219, "INODESEL", "INODESEL  Node selection strategy", {15446, 15447, 15448}, 0, "1"), 1),
         Fallback(
             List(16220, "INODEINF", "INODEINF  MIP log frequency", {15449, 15450, 15451, 15206, 15351, 15533}, 0, "2"),
             2),
         Fallback(List(16221, "IBRDIR", "IBRDIR  Branch direction strategy", {15452, 15453, 15454}, -1, "0"), 1),
         Fallback(List(16222, "IVARSEL", "IVARSEL  Variable selection strategy",
                       {15455, 15456, 15457, 15534, 15535, 15536}, -1, "0"),
                  1),
         Fallback(List(16223, "IHEUR", "IHEUR  Root heuristic strategy", {15458, 15459, 15460}, -1, "-1"), 1),
         Fallback(List(16226, "HEURFREQ", "HEURFREQ  Node heuristic strategy", {15458, 15459, 15543}, -1, "0"), 1),
         Fallback(List(16224, "ICLIQUE", "ICLIQUE  Clique cut strategy", kCuts, -1, "0"), 1),
         Fallback(List(16225, "ICOVER", "ICOVER  Cover cut strategy", kCuts, -1, "0"), 1),
         Fallback(List(16227, "FLOWCOVERS", "FLOWCOVERS  Flow covers cut strategy", kCuts, -1, "0"), 1),
         Fallback(List(16228, "GUBCOVERS", "GUBCOVERS  GUB covers cut strategy", kCuts, -1, "0"), 1),
         Fallback(List(16229, "IMPLBD", "IMPLBD  Implied Bounds", kCuts, -1, "0"), 1),
         Fallback(List(16230, "PROBE", "PROBE  Probing", {15537, 15538, 15541, 15542}, -1, "0"), 0),
         With(SettingDouble(16287, "plex_LBDPRICE", "LBDPRICE  Price applied to LBD integer variables"), "0.0001")}));

    // In Windows captions a doubled ampersand shows as one, whereas a single one would turn the
    // character after it into an access key.
    pages.push_back(SettingsPage(
        "MIP Limits", 15003,
        {Count(16233, "INODEINT", "INODEINT  Node information print frequency", "100"),
         Count(16236, "IHEURFREQ", "IHEURFREQ  Node freqency for applying heuristic", "10"),
         Count(16228, "INODEMAX", "INODEMAX  Maximum number of nodes", "200000"),
         Count(16229, "ISOLMAX", "ISOLMAX  Maximum integer solutions", "10000"),
         Exact(16230, "LOWCUT", "LOWCUT  Cuts off nodes with objective function below value", "1e+30"),
         Exact(16231, "EPSINT", "EPSINT  Amount integer variable can differ from true integer", "1e-05"),
         Exact(16232, "EPSGAP", "EPSGAP  Relative OBJFN gap tolerance between best integer && remaining nodes",
               "0.0001"),
         Exact(16234, "ABSGAP", "ABSGAP  Absolute OBJFN gap tolerance between best integer && remaining nodes", "0"),
         With(SettingDouble(16235, "BTTOL", "BTTOL  Backtrack tolerance"), "0.01")}));
    return pages;
}

void CorrectCplexListValues(const std::vector<PropertySheetPage>& pages, PropertyValues& values)
{
    for (const PropertySheetPage& page : pages)
        for (const PropertyField& f : page.fields)
        {
            // Settings missing from the map are skipped, since indexing the map further down would
            // otherwise add them.
            if (f.kind != FieldKind::ListIndex || !values.count(f.name))
                continue;
            const int value = std::atoi(ValueText(values, f.name));
            int entry = -1;
            for (int i = 0; i < static_cast<int>(f.listValues.size()); ++i)
                if (f.listValues[static_cast<size_t>(i)] == value)
                    entry = i;
            if (entry >= 0)
                continue;
            // The log frequency falls back by its side of the list.
            if (f.name == "IFLOG")
                entry = value > 2 ? 2 : 1;
            else
                entry = f.listFallback;
            // The entry is translated back to a stored value: IPRICE with an unknown 9 takes
            // position 1, and listValues[1] is 0, so "0" is written.
            values[f.name].Format("%d", f.listValues[static_cast<size_t>(entry)]);
        }
}

void WriteBackCplexSettings(PropertyValues values, CModelSettingValues& settings)
{
    BlankIsNoLimit(values, "ICMAX");
    ValuesToSettings(values, settings);
}

BOOL RunCplexSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    if (!HasPropertySheetRunner())
    {
        ShowWarning("CPLEX L.P. Model Settings: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    PropertySheetRun run;
    // The options of the CPLEX solve sequence, which COIN-OR CLP solves.
    run.title = "COIN-OR CLP (CPLEX path) " + Res(15426);
    run.sheetId = IDD_CPLEX_SHEET;
    run.pages = MakeCplexPages();
    run.values = SettingsToValues(model.m_settings, run.pages);
    // Must come before the sheet runs, so that each list starts from a value it contains. The
    // repair touches the run's own map, so after Cancel the model still holds what was stored
    // before.
    CorrectCplexListValues(run.pages, run.values);
    run.startPage = static_cast<int>(options.CplexStartPage);
    if (!RunPropertySheet(run))
        return TRUE;
    options.CplexStartPage = static_cast<DWORD>(run.lastPage);
    WriteBackCplexSettings(run.values, model.m_settings);
    return TRUE;
}
