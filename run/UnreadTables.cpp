/*
 * Writes warnings to the run log for tables, settings and program options that a model or user
 * supplies but that have no effect in the run. Much of it is data: accessor functions return lists
 * of names, many paired with a phrase, and loops test each name and send one message per hit. A
 * table counts when the model gives it an enabled source, a setting or option when its value
 * differs from the default. Tables on no list are classified by name, kind and model type, and
 * that classification passes over names the lists already cover. The model is only read.
 */
#include "run/UnreadTables.h"

#include "platform/afx/NameLists.h"
#include "appcore/RunLog.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

// Each pair is a table name and the description shown in brackets after it in the warning.
// NamedElsewhere searches this list too, so a table entered here is passed over by the
// classification in WhyNoReaderReadsTable; taking a name out hands the decision back to that
// function. The vector is built on the first call, and later calls return the same object.
const std::vector<std::pair<const char*, const char*>>& TablesNoRunReads()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"NCRDROWS", "rows of the shortcut crude units"},
        {"PRNTABS", "the tables the validation report prints"},
        {"ACCUQUAL", "qualities accumulated over the periods"},
        {"STATTANK", "the scheduling tanks"},
        {"SKDSLICE", "the scheduling time slices"},
        {"EDITBNDS", "the scheduling bound edits"},
        {"OTHER", "rows the schedule hands only to the scheduling batch library, which this platform lacks"},
        {"TIMEOFF", "the units' time off, which the schedule hands only to the scheduling batch library, which this "
                    "platform lacks"},
        {"RWXLTS", "the report writer's translations"},
        {"DISPLAY", "the display variables and equations of the nonlinear parametric analysis"},
        {"USER", "user rows for the simulation servers, which take their USER: rows from their own Input sheets"},
    };
    return tables;
}

namespace
{
// A warning for each table of the list the model gives an enabled source:
// `why` follows "is not used by this engine". A plant's tables are named
// with the plant.
void NameTablesLeftUnread(const CQuorModelFile& model, const std::vector<std::pair<const char*, const char*>>& tables,
                          const char* why, bool plant = false)
{
    for (const auto& [name, what] : tables)
    {
        const CQuorModelFileTable* table = model.FindTableLinear(name);
        // A table without an enabled source brings no rows into the model, so there is nothing to
        // warn about. A name the model does not have is passed over in the same way.
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        // For PRNTABS in a plant called North the message reads "the table PRNTABS of the plant
        // North (the tables the validation report prints) is not used by this engine: nothing in
        // the run reads its rows". Without the plant flag the phrase is empty and the bracket
        // follows the table's name directly.
        const CString of = plant ? " of the plant " + model.m_strModelName : CString();
        CString text;
        text.Format("*** Warning: the table %s%s (%s) is not used by this engine%s", name, of.GetString(), what, why);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}

// Both endings are joined directly to "is not used by this engine", so each has to begin with its
// own colon or space.
const char* const kNoRunReads = ": nothing in the run reads its rows";
const char* const kLpRoadLeaves = " on the LP road: only the nonlinear solve (setting UseQlavOn) reads its rows";
} // namespace

// Checks the fixed list alone. Tables under names nobody listed are found by
// NameTablesNoReaderOfTheModelReads, so a full account of a model takes both calls. For a plant,
// NameTablesNoReaderOfThePlantReads does the two steps in one.
void NameTablesNoRunReads(const CQuorModelFile& model)
{
    NameTablesLeftUnread(model, TablesNoRunReads(), kNoRunReads);
}

// NamedElsewhere keeps these names out of the classification on either road. On a nonlinear run,
// where NameTablesTheLpRoadLeaves has no reason to be called, they therefore give no message at
// all.
const std::vector<std::pair<const char*, const char*>>& TablesOnlyTheNonlinearRoadReads()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"XBOUNDS", "the nonlinear solve's column bounds and derived-property sets"},
        {"GOBOUNDS", "the bounds of the global optimisation"},
        {"PROPRNG", "the pools' property ranges of the nonlinear generation"},
    };
    return tables;
}

// The warning is true of an LP run only, and UseQlavOn is not tested here, so the caller has to
// know which road the run takes before calling.
void NameTablesTheLpRoadLeaves(const CQuorModelFile& model)
{
    NameTablesLeftUnread(model, TablesOnlyTheNonlinearRoadReads(), kLpRoadLeaves);
}

// Plain names, since one sentence in NameSettingsNoRunReads serves them all. Each is looked up by
// name in the model's settings and in the defaults, and a name that either lacks is passed over
// silently. A misspelt entry therefore shows itself only by a warning that never comes.
const std::vector<const char*>& SettingsNoRunReads()
{
    static const std::vector<const char*> names = {"RemoteExecutionOn",
                                                   "DeleteRemoteModelsOn",
                                                   "DoNotOverwriteExistingModelsOn",
                                                   "CopyModelFileOnlyOn",
                                                   "MergeRemoteDatabasesOn",
                                                   "SplitDownPageReportOn",
                                                   "UseExcelForSolutionSpreadsheetsOn",
                                                   "SortSDMapOn",
                                                   "UseOtherNewDBReportsOn",
                                                   "HtmlFontSize",
                                                   "RemoteServers",
                                                   "DatabaseModelGUID",
                                                   "REPLACESMALL",
                                                   "LOCCASE",
                                                   "GOGEN",
                                                   "MaterialBalance",
                                                   "DefaultMaxWarn",
                                                   "ShowHistoryOn",
                                                   "TankToTankThreshold",
                                                   "MinimumFeasibleBatchSize",
                                                   "ObjCrudeReduce",
                                                   "SXBlendSequencingRelaxation",
                                                   "SXSequencingStaticRelaxation",
                                                   "SXE1FRAC",
                                                   "SXE2FRAC",
                                                   "LimitFlagAlignSectionOn",
                                                   "SDSumWksOn",
                                                   "SDMapWksOn",
                                                   "UTMapWksOn",
                                                   "PRMapWksOn",
                                                   "BlMapWksOn",
                                                   "PRowsWksOn",
                                                   "SwingCutGradientsOn",
                                                   "UseTighterBoundsOnQualitiesOnOld",
                                                   "DatabaseOutputUserName",
                                                   "DatabaseOutputPassword",
                                                   "DatabaseOutputDataSource",
                                                   "DatabaseOutputTrustedConnectionOn",
                                                   "VENK_AllowVPOOLZeroPurchase",
                                                   "ESObjFnSectionOn",
                                                   "VENK_UseCaseParallel",
                                                   "BlendSpecReportValueFilter",
                                                   "ReportQueryTimeout",
                                                   "VENK_SCDModelOption",
                                                   "SuppressCaseGenerationWarnings",
                                                   "ProdRatOn",
                                                   "RecipesOn",
                                                   "UnitOpsOn",
                                                   "YieldsOn",
                                                   "APDR",
                                                   "FormatReport",
                                                   "LocalFormatReport",
                                                   "SynchronizeUnitsDuringPermutationOn",
                                                   "SkedDate",
                                                   "SkedHalvikTanksDateOn",
                                                   "SkedOutputDatabaseVolOn",
                                                   "SimplifiedFlowRowsOn",
                                                   "StaticConflictWeighingFactor",
                                                   "StaticSettlingConflictWeighingFactor",
                                                   "CreateMpsprobBcdOn",
                                                   "Range_Analysis_Set_Minima_Zero",
                                                   "VENK_MicrocutExtrapOn",
                                                   "ITRACE",
                                                   "RecursedItems",
                                                   "RecursedCoefficients",
                                                   "MaxValidationSummaryLineLength",
                                                   "MaxValidationTagDisplayWidth",
                                                   "LPNonZeros",
                                                   "MaxCuts",
                                                   "MinBatchThreshold",
                                                   "MinTFCBoundUpdate",
                                                   "plex_LBDPRICE",
                                                   "Xpress_LBDPRICE",
                                                   "SkedOutputVolOn",
                                                   "SkedConversionFactor",
                                                   "BlendOn",
                                                   "SkedPath",
                                                   "ALTBASIS",
                                                   "XDR_MINSIPASS"};
    return names;
}

namespace
{
// The setting has a value other than its default.
bool AwayFromDefault(const CModelSettingValues& settings, const char* name)
{
    const CSettingItem* item = settings.m_list.FindByName(name);
    const CSettingItem* standard = GetDefaultModelSettings().m_list.FindByName(name);
    // The comparison is between the two values' texts, so a default of "0" and a model value of
    // "1" give true. The null tests come first because either lookup can fail; a name missing on
    // one side counts as unchanged, which keeps the callers' loops free of checks of their own.
    return item != nullptr && standard != nullptr && item->GetValueText() != standard->GetValueText();
}
} // namespace

// `who` is placed directly before "the setting", so any space or punctuation after it has to be
// part of the text the caller passes. The list is worked through first; MAXSIPASS follows on its
// own because it depends on a second setting and not just on its default.
void NameSettingsNoRunReads(const CModelSettingValues& settings, const CString& who)
{
    for (const char* name : SettingsNoRunReads())
    {
        if (!AwayFromDefault(settings, name))
            continue;
        // The value is not shown: some of these settings hold passwords.
        WriteRunMessage("*** Warning: " + who + "the setting " + name +
                            " is not used by this engine: a value other than its default changes nothing in the run",
                        RUNMSG_WARNING);
    }
    // The servers' pass window stops at XDR_MAXSIPASS; the recursion settings
    // sheet and a case's MAXSIPASS row set both, so a model file's MAXSIPASS
    // of its own, unlike its twin, changes nothing.
    const CSettingItem* last = settings.m_list.FindByName("MAXSIPASS");
    const CSettingItem* twin = settings.m_list.FindByName("XDR_MAXSIPASS");
    // Both conditions are needed. Say the default of each is 10: with both raised to 20 the pass
    // window is the one asked for and nothing is said; with MAXSIPASS at 20 and XDR_MAXSIPASS
    // still at 10 the warning appears; with MAXSIPASS left at 10 and its twin at 20 the first test
    // already fails. The null tests must stay ahead of the comparison that reads both items.
    if (AwayFromDefault(settings, "MAXSIPASS") && last != nullptr && twin != nullptr &&
        last->GetValueText() != twin->GetValueText())
        WriteRunMessage("*** Warning: " + who +
                            "the setting MAXSIPASS is not used by this engine: the servers' pass window "
                            "stops at XDR_MAXSIPASS, so a value other than XDR_MAXSIPASS's changes nothing in the run",
                        RUNMSG_WARNING);
}

// A name added here gets the plain rule of NameSettingsTheLpRoadLeaves: a warning whenever it is
// away from its default. The exception in that function is tied to IHEURFREQ by name and does not
// extend to other entries.
const std::vector<const char*>& SettingsOnlyTheNonlinearRoadTakes()
{
    static const std::vector<const char*> names = {"IHEURFREQ"};
    return names;
}

// The first of each pair is the key for the lookup in the model's settings; the second is only
// text for the message, naming the option under which the nonlinear solve's LP sub-solver keeps
// the value.
const std::vector<std::pair<const char*, const char*>>& SettingsNoSolverTakes()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"CRASH", "XPRESS.ICRASH"},
        {"IPHSF", "XPRESS.DEVEX"},
        {"ITRLOG", "XPRESS.ITRLOG"},
        {"ZTETA", "XPRESS.ZTETA"},
        {"ZTOLPV", "XPRESS.ZTOLPV"},
        {"ZTOLRI", "XPRESS.ZTOLRI"},
        {"NDSEL2", "XPRESS.BACKTRACK"},
        {"MAXSCALEFACTOR", "XPRESS.MAXSCALEFACTOR"},
        {"PARALLElMIP", "XPRESS.PARALLELMIP"},
        {"BTTOL", "CPLEX.BTTOL"},
        {"GUBCOVERS", "CPLEX.GUBCOVERS"},
        {"IMPLBD", "CPLEX.IMPLBD"},
    };
    return settings;
}

// One warning covers both roads: it says that the LP solver has no such option and that the
// sub-solver does not take it. The road of the run therefore need not be known here, unlike for
// IHEURFREQ, which the nonlinear solve does take.
void NameSettingsNoSolverTakes(const CModelSettingValues& settings)
{
    for (const auto& [name, option] : SettingsNoSolverTakes())
        if (AwayFromDefault(settings, name))
        {
            CString text;
            text.Format("*** Warning: the setting %s is not used by this engine: the LP solver has no such option and "
                        "the nonlinear solve's LP sub-solver keeps its option %s without taking it, so a value other "
                        "than its default changes nothing",
                        name, option);
            WriteRunMessage(text, RUNMSG_WARNING);
        }
}

void NameSettingsTheLpRoadLeaves(const CModelSettingValues& settings, const CString& who)
{
    for (const char* name : SettingsOnlyTheNonlinearRoadTakes())
    {
        // The LP layer's CPLEX path takes one value of IHEURFREQ: -1, with
        // HEURFREQ asking for a frequency, turns its heuristics off.
        const bool heuristicsOff = std::string_view(name) == "IHEURFREQ" && settings.m_UseCplex.GetValue() != 0 &&
                                   settings.m_HEURFREQ.GetValue() > 0 && settings.m_IHEURFREQ.GetValue() == -1;
        // With UseCplex on, HEURFREQ at 5 and IHEURFREQ at -1 the setting does act on the LP road,
        // so the warning would be false and is skipped. With IHEURFREQ at 2, or with HEURFREQ at
        // 0, the exception fails and any value away from the default is reported.
        if (!AwayFromDefault(settings, name) || heuristicsOff)
            continue;
        WriteRunMessage("*** Warning: " + who + "the setting " + name +
                            " has no effect on the LP road: only the nonlinear solve's LP sub-solver options take it "
                            "(setting UseQlavOn)",
                        RUNMSG_WARNING);
    }
}

// The notes come complete from UnknownSettingNotes, and each becomes one warning with `who` in
// front. There is no comparison with a default here, because the notes are about the model file's
// settings as a whole and not about a list of known names.
void NameUnknownModelSettings(const CQuorModelFile& model, const CString& who)
{
    for (const CString& note : UnknownSettingNotes(model))
        WriteRunMessage("*** Warning: " + who + note, RUNMSG_WARNING);
}

// The same names also stand in ProgramOptionsTheConversionCopies, apart from DPRIIND, which is in
// ProgramOptionsNoCodeReads. Those lists are checked against the program's options and this one
// against the model's settings, so one name can bring two warnings about two separate values.
const std::vector<const char*>& SettingsTheLpSolverLeaves()
{
    static const std::vector<const char*> names = {
        "IFLOG",  "IREINV",  "IPLIM",   "ICRASH", "IPRICE",   "DPRIIND",  "IPERT",  "EPSMRK",       "INODESEL",
        "IBRDIR", "IVARSEL", "ICLIQUE", "ICOVER", "INODEINF", "INODEINT", "GPRINT", "PrintNthNode", "IHEUR"};
    return names;
}

void NameSettingsTheLpSolverLeaves(const CModelSettingValues& settings, const CString& who)
{
    for (const char* name : SettingsTheLpSolverLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage("*** Warning: " + who + "the setting " + name +
                                " is not used by this engine: the LP solver has no such option, so a value other "
                                "than its default changes nothing in the solve",
                            RUNMSG_WARNING);
}

// How a section is treated depends on LayoutsTheAcrossListingShows. PAS, UTL, CAP, SPC, FRM and
// INV have layouts there and are checked flag by flag; ECO, REC, SUB, MBR, PEN and GLOBAL have
// none and are reported as a whole. A name added here without an entry there gets the whole-value
// warning.
const std::vector<const char*>& SettingsThePeriodicReportsLeave()
{
    static const std::vector<const char*> names = {"PAS", "UTL", "ECO", "CAP", "REC", "INV",
                                                   "SPC", "FRM", "SUB", "MBR", "PEN", "GLOBAL"};
    return names;
}

namespace
{

// The report format's layouts, one flag each, in the order of the flags.
constexpr const char* kReportLayouts[] = {"RATE",   "PERIOD",  "MRATE",   "MPERIOD",
                                          "EXPAND", "PRICING", "AVERAGE", "TOTAL"};

// The layouts the Across listing shows of a section (none: the listing has
// no such section by period).
std::vector<int> LayoutsTheAcrossListingShows(const std::string& section)
{
    // The numbers are positions in kReportLayouts: 0 is RATE, 1 PERIOD, 6 AVERAGE and 7 TOTAL. The
    // same positions index the characters of a setting's value, so changing the order of that
    // array would change both which flags are reported and the names they are given.
    if (section == "PAS" || section == "UTL" || section == "CAP" || section == "SPC" || section == "FRM")
        return {0, 1, 6, 7};
    if (section == "INV")
        return {0}; // closing stocks are levels: their RATE alone
    return {};
}

} // namespace

// Works on single flags where the other checks compare whole values. For a section the Across
// listing has, only changed flags whose layouts it lacks are reported, gathered into one warning;
// a change to a flag it does show has an effect and is left without a message.
void NameSettingsThePeriodicReportsLeave(const CModelSettingValues& settings)
{
    for (const char* name : SettingsThePeriodicReportsLeave())
    {
        const CSettingItem* item = settings.m_list.FindByName(name);
        const CSettingItem* standard = GetDefaultModelSettings().m_list.FindByName(name);
        // AwayFromDefault is not used here because the texts need adjusting before they are
        // compared, so its null tests are repeated. A name missing from either list is skipped.
        if (item == nullptr || standard == nullptr)
            continue;
        // PAS's first flag is "?" until the model's RFORMAT table is taken
        // over at open, which makes it "1".
        CString value = item->GetValueText(), fallback = standard->GetValueText();
        // Both texts are adjusted, so a value of "11000000" against a default of "?1000000"
        // compares as equal and the takeover at open is not mistaken for a user's change. The work
        // is done on local copies; the settings keep their "?".
        for (CString* text : {&value, &fallback})
            if (text->Left(1) == "?")
                *text = "1" + text->Mid(1);
        const std::vector<int> shown = LayoutsTheAcrossListingShows(name);
        if (shown.empty())
        {
            // Here the whole texts are compared, so a difference in length alone counts as a
            // change. The flag test further down is more lenient: it treats a missing character as
            // an off flag.
            if (value != fallback)
                WriteRunMessage(CString("*** Warning: the setting ") + name +
                                    " is not used by this engine: the periodic listings have no such section by "
                                    "period, so a value other than its default changes nothing in them",
                                RUNMSG_WARNING);
            // Has to leave before the flag loop: with no layouts shown, the loop would find each
            // changed flag unread and give a second warning for the same setting.
            continue;
        }
        // A flag is its character: one the value or the default lacks is off.
        const auto flag = [](const CString& text, int k) { return k < text.GetLength() && text[k] == '1'; };
        CString unread;
        // Take INV with a value of "11100000" and a default of "10000000". Position 0 is shown and
        // skipped, positions 1 and 2 differ, and `unread` becomes "PERIOD, MRATE". For PAS with
        // the same texts position 1 is shown as well, so only "MRATE" is named. The comma is added
        // only once the text has something in it.
        for (int k = 0; k < static_cast<int>(std::size(kReportLayouts)); ++k)
            if (std::find(shown.begin(), shown.end(), k) == shown.end() && flag(value, k) != flag(fallback, k))
                unread += CString(unread.IsEmpty() ? "" : ", ") + kReportLayouts[k];
        if (!unread.IsEmpty())
            WriteRunMessage(CString("*** Warning: the setting ") + name + " is not used by this engine in its " +
                                unread +
                                " flags: the Across listing has no such layouts of the section, so a value other "
                                "than their default changes nothing",
                            RUNMSG_WARNING);
    }
}

// The second of each pair follows "belongs to" in the message. Several settings may share a
// component; each still gets a warning of its own, so that every changed value is named.
const std::vector<std::pair<const char*, const char*>>& SettingsOfUnavailableComponents()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"RESTARTEXCEL", "spreadsheet-program automation"},
        {"VENK_MS_MinPlotValue", "the multistart progress chart"},
        {"VENK_MS_YAxisMinFixed", "the multistart progress chart"},
        {"VENK_MS_YAxisMinValue", "the multistart progress chart"},
    };
    return settings;
}

void NameSettingsOfUnavailableComponents(const CModelSettingValues& settings, const CString& who)
{
    for (const auto& [name, component] : SettingsOfUnavailableComponents())
    {
        if (!AwayFromDefault(settings, name))
            continue;
        CString text;
        text.Format("*** Warning: %sthe setting %s belongs to %s: it is not available on this platform, so a value "
                    "other than its default changes nothing",
                    who.GetString(), name, component);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}

// The number of starts, the seed, the limits and the comparison tolerance are what the warning
// says the multistart does take, so a setting that supplies one of them must stay off this list.
// The prefix alone decides nothing: the chart settings in SettingsOfUnavailableComponents begin
// with VENK_MS_ too and get a different explanation.
const std::vector<const char*>& SettingsTheMultistartLeaves()
{
    static const std::vector<const char*> names = {"VENK_MS_MaxLocal",
                                                   "VENK_MS_RandomVar",
                                                   "VENK_MS_PointGen",
                                                   "VENK_MS_K1",
                                                   "VENK_MS_K2",
                                                   "VENK_MS_MaxTrial",
                                                   "VENK_MS_DistFilter",
                                                   "VENK_MS_MeritFilter",
                                                   "VENK_MS_WaitCycle",
                                                   "VENK_MS_BasinOverlap",
                                                   "VENK_MS_CompareAlg",
                                                   "VENK_MS_LinearMerit",
                                                   "VENK_MS_BasinDecrease",
                                                   "VENK_MS_DistFactor",
                                                   "VENK_MS_ThresholdDecr"};
    return names;
}

// Whether a multistart is to run at all is not tested. A changed setting is reported on each call,
// so the choice of when the message makes sense lies with the caller.
void NameSettingsTheMultistartLeaves(const CModelSettingValues& settings, const CString& who)
{
    for (const char* name : SettingsTheMultistartLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage("*** Warning: " + who + "the setting " + name +
                                " is not used by this engine: the multistart takes its number of starts, seed, "
                                "limits and comparison tolerance alone, so a value other than its default changes "
                                "nothing",
                            RUNMSG_WARNING);
}

// The second of each pair is a clause set between "is not used by this engine: " and ", so a value
// other than its default". It therefore starts in lower case and carries no full stop, and a new
// entry has to read well in that place.
const std::vector<std::pair<const char*, const char*>>& SettingsTheEngineLeaves()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"BLNREP", "the engine's reports do not take the blend reports' basis of its SETUP table"},
        {"SUBREP", "the engine's reports do not take the submodel reports' basis of its SETUP table"},
        {"MANUAL", "the run's recursion takes its passes one after the other without a stop for the planner"},
        {"XDR_PGuessOptions", "the engine is handed the start estimates' option and has no form for it"},
    };
    return settings;
}

void NameSettingsTheEngineLeaves(const CModelSettingValues& settings, const CString& who)
{
    for (const auto& [name, why] : SettingsTheEngineLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage("*** Warning: " + who + "the setting " + name + " is not used by this engine: " + why +
                                ", so a value other than its default changes nothing in the run",
                            RUNMSG_WARNING);
}

// The phrase lands between "the engine does not read" and "of its SETUP table", so it has to be a
// noun phrase, as in "does not read the currency's text of its SETUP table".
const std::vector<std::pair<const char*, const char*>>& SettingsOnlyTheWindowShows()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"MONEY", "the currency's text"},
        {"TIME", "the time unit's text"},
    };
    return settings;
}

// These settings do have an effect, on the window's profit label. The warning is worded for that:
// it says the run's reports and results do not show the value, not that the value changes nothing.
void NameSettingsOnlyTheWindowShows(const CModelSettingValues& settings)
{
    for (const auto& [name, what] : SettingsOnlyTheWindowShows())
        if (AwayFromDefault(settings, name))
        {
            CString text;
            text.Format("*** Warning: the setting %s changes the window's profit label alone: the engine does not read "
                        "%s of its SETUP table, so the run's reports and results do not show it",
                        name, what);
            WriteRunMessage(text, RUNMSG_WARNING);
        }
}

// Pairs a model setting with the nonlinear solve's option that holds its value. A changed
// VENK_NonlinearPresolve, for instance, is reported as "the nonlinear solve keeps its option
// NLPRESOLVE without taking it". Where an entry has a second name in brackets, it is the CPLEX
// counterpart of the XPRESS option and is printed as part of the text.
const std::vector<std::pair<const char*, const char*>>& SettingsTheNonlinearSolveLeaves()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"QLAV_RelaxQBoundsOn", "RELAXQBOUNDS"},
        {"QLAV_ImposeNonzeroPoolFlows", "EPSILON_ON"},
        {"QLAV_MinimumPoolFlow", "EPSILON_VALUE"},
        {"QLAV_MaxEpsilonIter", "MAXEPSILONITER"},
        {"QLAV_UsePGUESSForQbar", "USEPGUESSFORQBAR"},
        {"VENK_NonlinearPresolve", "NLPRESOLVE"},
        {"VENK_InitializationType", "INITIALIZATIONTYPE"},
        {"QuadraticAcceleratorOn", "SECONDORDERALG"},
        {"CreateXlr", "CREATEXLR"},
        {"VAROPTCR", "VAROPTCR"},
        {"VAROPTCRRATIO", "VAROPTCRRATIO"},
        {"QLAV_StartWithExistingLpBasisOn", "XPRESS.WSTART (CPLEX.WSTART)"},
        {"MIPWARMSTART", "XPRESS.MIPWARMSTART"},
        {"PresolveOptions", "XPRESS.PRESALG"},
        {"XWRITE", "XPRESS.XWRITE"},
        {"QLAV_AutoVariableScaling", "XPRESS.IVSCAL (CPLEX.IVSCAL)"},
    };
    return settings;
}

// The message speaks of the nonlinear solve, but UseQlavOn is not looked at here. As with the LP
// road's checks, the caller picks the run for which the wording is right.
void NameSettingsTheNonlinearSolveLeaves(const CModelSettingValues& settings, const CString& who)
{
    for (const auto& [name, option] : SettingsTheNonlinearSolveLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage("*** Warning: " + who + "the setting " + name +
                                " is not used by this engine: the nonlinear solve keeps its option " + option +
                                " without taking it, so a value other than its default changes nothing",
                            RUNMSG_WARNING);
}

namespace
{
// The words carry their article because they are set into several sentences, such as "no table of
// that name is read in a standard model" and "which a global model does not read". A type without
// a case of its own is called a standard model, so a new type needs a line here before its
// messages name it correctly.
const char* ModelTypeWords(int modelType)
{
    switch (modelType)
    {
    case MODELTYPE_PERIODIC: return "a periodic model";
    case MODELTYPE_GLOBAL: return "a global model";
    case MODELTYPE_GLOBAL_PERIODIC: return "a global periodic model";
    default: return "a standard model";
    }
}

// The tables a global model's run reads: the global tables and the few of
// the whole model's (its bounds, rows, cases, reports); its plants read the
// rest from their own model files.
bool GlobalModelReads(const CString& name, int modelType)
{
    if (OneOf(name, {"MODELS",   "DISPLAY",  "PARAOBJ",  "SUPPLY",   "GROUPS",  "SOLNKPIS", "PRNTABS",  "REPORT",
                     "RATIO",    "GSUPPLY",  "UNITS",    "LOCTAGS",  "MARKETS", "MARKTGRP", "PLANTGRP", "DISABLE",
                     "DEMAND",   "DEMALLOC", "TRANSFER", "MODES",    "ROWS",    "BOUNDS",   "CAPS",     "GASES",
                     "GOBOUNDS", "XBOUNDS",  "MSGSUP",   "PROCLIM",  "BLNSPEC", "CASE",     "MIP",      "EXPERT",
                     "DEPOTS",   "WSPECS",   "GBLNMIX",  "GBLNSPEC", "SCALE",   "USER",     "RWXLTS",   "SERVERS"}))
        return true;
    // From here the two global types differ. PERCASE is read by a global model only, and the list
    // after it by a global periodic one only: PERIODS gives true there and false for a plain
    // global model. Every type other than MODELTYPE_GLOBAL ends up at that second list, so the
    // function is meaningful only for global types, and WhyNoReaderReadsTable calls it only behind
    // its test for them.
    if (modelType == MODELTYPE_GLOBAL)
        return name == "PERCASE";
    return OneOf(name, {"DINV", "GBLNPER", "ACCUQUAL", "PERIODS", "RFORMAT"});
}

// The standard tables only global models have.
bool GlobalOnly(const CString& name)
{
    // The two users draw opposite conclusions from a hit. WhyNoReaderReadsTable makes it a reason
    // for a warning in a model that is not global, while WhyNoReaderOfThePlantReadsTable makes it
    // a reason for silence. A name added here changes both.
    return OneOf(name, {"SUPPLY", "GSUPPLY", "MARKETS", "MODES", "MODELS", "DEMAND", "DEMALLOC", "MARKTGRP", "PLANTGRP",
                        "TRANSFER", "DEPOTS", "LOCTAGS", "GBLNSPEC", "GBLNMIX", "DINV", "GBLNPER"});
}

// The standard tables only models with periods have.
bool PeriodicOnly(const CString& name)
{
    return OneOf(name, {"PERIODS", "PINV", "PSPAN", "PBLNMIX", "PBLNPER", "PBLNSPEC", "ACCUQUAL", "RFORMAT"});
}

// Tables outside the catalogue that readers of every model type know: the
// nonlinear recursion's pool tables (read through the table cache), the
// schedule's blend combinations and exchange tables, the continuations of
// PGUESS and the second distribution table.
bool KnownOutsideTheCatalogue(const CString& name)
{
    if (OneOf(name, {"POOLPROP", "RECRANGE", "ZASS", "XSCALE", "POOLCOLT", "COMBINE", "PDIST2"}))
        return true;
    // Exactly one digit may follow: PGUESS0 to PGUESS9 match, while PGUESS10 is eight characters
    // long and PGUESSA has no digit, so neither does. The length test comes first so that position
    // 6 exists when it is read. PGUESS by itself is not matched and goes on to the later tests.
    if (name.GetLength() == 7 && name.Left(6) == "PGUESS" && name.GetAt(6) >= '0' && name.GetAt(6) <= '9')
        return true;
    // A test of the first two letters only, so a table whose name begins with SX counts as known
    // whatever follows, and it is not reported.
    return name.Left(2) == "SX";
}

// Tables named by other checks of the run (those no run reads, those of
// the nonlinear road, the blend correlations and the blend optimizer's).
bool NamedElsewhere(const CString& name, int modelType)
{
    // Searching the lists themselves, and not a copy of their names, means that a table added to
    // either one leaves the classification without a second edit. Without this search such a table
    // could be reported twice, with two different reasons.
    for (const auto& list : {TablesNoRunReads(), TablesOnlyTheNonlinearRoadReads()})
        for (const auto& [n, what] : list)
            if (name == n)
                return true;
    if (name.Left(4) == "ZBL_")
        return true;
    // For a global model these four are not treated as named elsewhere. They go on to the tests
    // for global models and can get a reason there.
    return !IsGlobalModelType(modelType) && OneOf(name, {"DORF", "DORFOPT", "DORFMAP", "DORFSUBF"});
}
} // namespace

// Returns the clause that completes "is not used by this engine: ", or an empty string when the
// table is read or another check speaks for it; callers print on a non-empty result. The first
// test that fits decides, so the order is part of the rule: names handled elsewhere, tables of
// older models, global models, the model's own submodels and assays, the shortcut distillation,
// tables of the wrong model type, and last the catalogue of standard names.
CString WhyNoReaderReadsTable(const CQuorModelFile& model, const CQuorModelFileTable& table)
{
    const CString& name = table.m_strName;
    const int modelType = model.GetModelType();
    const bool global = IsGlobalModelType(modelType);
    const bool periodic = modelType == MODELTYPE_PERIODIC || modelType == MODELTYPE_GLOBAL_PERIODIC;
    if (NamedElsewhere(name, modelType) || KnownOutsideTheCatalogue(name))
        return CString();
    // Stands ahead of the catalogue tests so that these three get this reason whether or not the
    // catalogue lists them, and in models of every type.
    if (OneOf(name, {"SETUP", "RECURSE", "DEDADI"}))
        return CString("only the conversion of an older model reads it: the model's settings hold its options now");
    if (global)
    {
        if (GlobalModelReads(name, modelType))
            return CString();
        // GlobalModelReads already accepts both names for a global periodic model, so only a plain
        // global one can get here with them. The test comes before the catalogue's so that the
        // message points to the model type and not to the plants.
        if (modelType == MODELTYPE_GLOBAL && OneOf(name, {"DINV", "GBLNPER"}))
            return CString("it is a table of global periodic models, which a global model does not read");
        // A standard name the global run does not take may still belong in a plant, and the
        // message says so. A name outside the catalogue falls through to the line after it. This
        // branch returns in every case, so the tests further down apply only to models that are
        // not global.
        if (CQuorModelFile::IsStandardTableName(name))
            return CString("the run of ") + ModelTypeWords(modelType) +
                   " reads its global tables; its plants read their own tables from their model files";
        return CString("no table of that name is read in ") + ModelTypeWords(modelType);
    }
    // The submodels, the assays and the program's own tables.
    if (table.m_nKind == TABLEKIND_SUBMODEL_TABLE || table.m_nKind == TABLEKIND_ASSAY ||
        table.m_nKind == TABLEKIND_INTERNAL || model.IsSubmodelTable(name))
        return CString();
    // Catches assay tables by the model's own list of names, for a table whose kind alone did not
    // show it to be an assay. Without this pass such a table would go on to the tests by name and
    // could be reported as unknown.
    for (int i = 0; i < model.m_assayTableNames.GetSize(); ++i)
        if (model.m_assayTableNames[i] == name)
            return CString();
    // The shortcut distillation's tables reach the engine with the
    // nonlinear solve's shortcut distillation only.
    if (OneOf(name, {"MICROCUT", "NCRDCUTS", "ATMDISTL", "VACDISTL", "NCUTPOOL"}) &&
        (model.m_settings.m_UseQlavOn.GetValue() == 0 || model.m_settings.m_VENK_ShortcutDistlOn.GetValue() == 0))
        return CString("the shortcut distillation's tables are read with the settings UseQlavOn and "
                       "VENK_ShortcutDistlOn on only");
    // Asked before the test for periods because DINV and GBLNPER belong to global models with
    // periods and are in this list only. A standard model holding DINV is thus told that the table
    // is one of global models.
    if (GlobalOnly(name))
        return CString("it is a table of global models, which ") + ModelTypeWords(modelType) + " does not read";
    // In a periodic model these names are not reported here and go on to the catalogue test. PINV
    // in a standard model gives "it is a table of models with periods, which a standard model does
    // not read".
    if (!periodic && PeriodicOnly(name))
        return CString("it is a table of models with periods, which ") + ModelTypeWords(modelType) + " does not read";
    // By now each reason against a known table has been tried, so a name in the catalogue counts
    // as read. SERVERS is accepted by name beside it. What remains is a table under a name no test
    // recognised, which is how a misspelt table comes to light.
    if (CQuorModelFile::IsStandardTableName(name) || name == "SERVERS")
        return CString();
    return CString("no table of that name is read in ") + ModelTypeWords(modelType);
}

// Walks the tables the model holds, where NameTablesNoRunReads walks a list of names, and so also
// finds tables nobody thought to list. The two do not report the same table, because a listed name
// gives an empty reason here.
void NameTablesNoReaderOfTheModelReads(const CQuorModelFile& model)
{
    for (int i = 0; i < model.m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable* table = model.m_tables[i];
        // The null test has to come first, since the entry is used right after it. A table without
        // an enabled source is left out before it is classified, so a disabled table with an
        // unknown name gives no warning.
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        const CString why = WhyNoReaderReadsTable(model, *table);
        if (!why.IsEmpty())
            WriteRunMessage("*** Warning: the table " + table->m_strName + " is not used by this engine: " + why,
                            RUNMSG_WARNING);
    }
}

CString WhyNoReaderOfThePlantReadsTable(const CQuorModelFile& plant, const CQuorModelFileTable& table)
{
    // The global tables a plant keeps (its supplies, demands, transfers and
    // allocations, as the global data assistants read them from a plant)
    // are the global model's to read: the run reads the global model's own.
    if (GlobalOnly(table.m_strName))
        return CString();
    // The plant takes the model's place, so its own type, assay names and settings decide. A
    // MICROCUT table, for example, is judged by the plant's UseQlavOn and VENK_ShortcutDistlOn and
    // not by those of the global model.
    return WhyNoReaderReadsTable(plant, table);
}

// Makes up to three passes: the list no run reads, the nonlinear road's list when `lpRoad` is set,
// and then the plant's own tables by classification. The passes do not overlap, because the last
// one gets an empty reason for a name on either list. When `lpRoad` is false, the nonlinear tables
// are left without a message.
void NameTablesNoReaderOfThePlantReads(const CQuorModelFile& plant, bool lpRoad)
{
    NameTablesLeftUnread(plant, TablesNoRunReads(), kNoRunReads, true);
    if (lpRoad)
        NameTablesLeftUnread(plant, TablesOnlyTheNonlinearRoadReads(), kLpRoadLeaves, true);
    for (int i = 0; i < plant.m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable* table = plant.m_tables[i];
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        const CString why = WhyNoReaderOfThePlantReadsTable(plant, *table);
        if (!why.IsEmpty())
            WriteRunMessage("*** Warning: the table " + table->m_strName + " of the plant " + plant.m_strModelName +
                                " is not used by this engine: " + why,
                            RUNMSG_WARNING);
    }
}

// Each entry has to match an option's name in QuorWinGlobalOptions.def exactly, as
// ProgramOptionAwayFromDefault compares whole names. Some, such as GUBCOVERS, IMPLBD and BTTOL,
// are model settings too, with their own warning through SettingsNoSolverTakes; here only the
// program's option of that name is meant.
const std::vector<const char*>& ProgramOptionsNoCodeReads()
{
    static const std::vector<const char*> names = {"MultipleOleInstances",
                                                   "VisibleDuringOle",
                                                   "UseDao35",
                                                   "UseODBC",
                                                   "KeepTiboServerAround",
                                                   "UseTiboDatabaseServer",
                                                   "TiboCaseFile",
                                                   "TiboHostName",
                                                   "AdditionalReportHeader",
                                                   "SolutionFilesZIZOutputExpand",
                                                   "ProgramOptionsExpand",
                                                   "ModelTreeActiveTab",
                                                   "Quor",
                                                   "DPRIIND",
                                                   "HEURFREQ",
                                                   "FLOWCOVERS",
                                                   "GUBCOVERS",
                                                   "IMPLBD",
                                                   "PROBE",
                                                   "IHEURFREQ",
                                                   "MAXBAR",
                                                   "PREIND",
                                                   "BTTOL"};
    return names;
}

// Each name stands for two things in the warning: the program's option, which is compared with its
// default, and the model's setting of the same name, which is said to be in force. An entry
// belongs here only if both exist. Capitals count in the comparison, so PARALLElMIP matches only
// an option spelt just so.
const std::vector<const char*>& ProgramOptionsTheConversionCopies()
{
    static const std::vector<const char*> names = {
        "IFLOG",       "IMETHOD",        "IPRICE",   "ICRASH",  "ISCALE",   "INODESEL",        "INODEINF",
        "IBRDIR",      "IVARSEL",        "IHEUR",    "ICLIQUE", "ICOVER",   "INODEINT",        "INODEMAX",
        "ISOLMAX",     "IREINV",         "IPLIM",    "IPERT",   "IKAPPA",   "NIALG",           "CRASH",
        "IPHSF",       "IFPRES",         "ITRACE",   "XWRITE",  "MAXPRES",  "BASISOFF",        "ITRLOG",
        "MAXNEWT",     "MAXSCALEFACTOR", "NDSEL1",   "NDSEL2",  "CUTSTRAT", "GPRINT",          "PrintNthNode",
        "PARALLElMIP", "MIPWARMSTART",   "VAROPTCR", "MAXNOD",  "MAXSOL",   "ICMAX",           "EPSOPT",
        "EPSRHS",      "EPSMRK",         "LOWCUT",   "EPSINT",  "EPSGAP",   "ABSGAP",          "MAXLPITER",
        "ZTCOST",      "ZTOLPV",         "ZTOLZE",   "ZTOLRI",  "ZTETA",    "Xpress_LBDPRICE", "CUTOFF",
        "N_OPTCR",     "VAROPTCRRATIO",  "N_OPTCA",  "ZTOLIS"};
    return names;
}

const std::vector<std::pair<const char*, const char*>>& ProgramOptionsOfUnavailableComponents()
{
    static const std::vector<std::pair<const char*, const char*>> options = {
        {"UseExcel97IO", "spreadsheet-program automation"},
        {"Excel97Visible", "spreadsheet-program automation"},
        {"LoadXlsStartupFiles", "spreadsheet-program automation"},
        {"RestartExcelBetweenCases", "spreadsheet-program automation"},
        {"NoAddinsDuringExcelLaunch", "spreadsheet-program automation"},
        {"LeaveServersOpen", "spreadsheet-program automation"},
        {"SaveSIExcelTablesOn", "spreadsheet-program automation"},
        {"RunSIExcelAutoOpenMacrosOn", "spreadsheet-program automation"},
    };
    return options;
}

// The members of the options object cannot be reached by a name held in a string, so the
// definition file is included to write out one test per option. Each entry becomes an `if` that
// compares the name and returns whether the member differs from its default. An option added to
// the definition file is covered without a change here.
bool ProgramOptionAwayFromDefault(const CQuorWinGlobalOptions& options, const char* name)
{
    const std::string_view wanted(name);
// An entry for an option called SAMPLE with a default of 0 becomes `if (wanted == "SAMPLE") return
// options.SAMPLE != (0);`. The third argument is not used, but each entry passes three, so the
// parameter has to be there. The brackets keep a default that is an expression in one piece.
#define QUOR_OPT_DWORD(option, def, stored)                                                                            \
    if (wanted == #option)                                                                                             \
        return options.option != (def);
// The default is made a CString so that the two are compared as texts.
#define QUOR_OPT_TEXT(option, def, stored)                                                                             \
    if (wanted == #option)                                                                                             \
        return options.option != CString(def);
#define QUOR_OPT_NUMBER(option, def, fmt)                                                                              \
    if (wanted == #option)                                                                                             \
        return options.option != (def);
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    // Reached when no entry has the name. An unknown option counts as unchanged, so a misspelt
    // entry in one of the lists brings no warning and no error.
    return false;
}

// Goes through three lists that share no name, so an option gets one warning at most. The first
// and last lists depend on the options alone; `model` is needed only to learn whether a conversion
// took the solver options over.
void NameProgramOptionsLeft(const CQuorWinGlobalOptions& options, const CQuorModelFile& model)
{
    // Options never loaded (a run without the program's start-up) hold zeros,
    // not values a user set.
    if (!options.Loaded)
        return;
    for (const char* name : ProgramOptionsNoCodeReads())
        if (ProgramOptionAwayFromDefault(options, name))
            WriteRunMessage(CString("*** Warning: the program option ") + name +
                                " is not used by this program: a value other than its default changes nothing",
                            RUNMSG_WARNING);
    // The solver options an older model's conversion took into this model's
    // settings are in force through them; for a model opened from its model
    // file they change nothing.
    if (!model.m_bTookProgramSolverOptions)
        for (const char* name : ProgramOptionsTheConversionCopies())
            if (ProgramOptionAwayFromDefault(options, name))
                WriteRunMessage(CString("*** Warning: the program option ") + name +
                                    " changes nothing in this run: only the conversion of an older model without its "
                                    "DEDADI table copies it into the model's settings, and this model's own setting " +
                                    name + " is in force",
                                RUNMSG_WARNING);
    // Runs whether or not a conversion took the solver options, since these belong to components
    // the platform does not have and are not copied into a model's settings by the list above.
    for (const auto& [name, component] : ProgramOptionsOfUnavailableComponents())
    {
        if (!ProgramOptionAwayFromDefault(options, name))
            continue;
        CString text;
        text.Format("*** Warning: the program option %s belongs to %s: it is not available on this platform, so a "
                    "value other than its default changes nothing",
                    name, component);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}
