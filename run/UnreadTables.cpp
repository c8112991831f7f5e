#include "run/UnreadTables.h"

#include "appcore/RunLog.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

#include <string_view>

const std::vector<std::pair<const char*, const char*>>& TablesNoRunReads()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"NCRDROWS", "rows of the shortcut crude units"},
        {"PRNTABS", "the tables the validation report prints"},
        {"ACCUQUAL", "qualities accumulated over the periods"},
        {"STATTANK", "the scheduling tanks"},
        {"SKDSLICE", "the scheduling time slices"},
        {"EDITBNDS", "the scheduling bound edits"},
        {"RWXLTS", "the report writer's translations"},
        {"DISPLAY", "the display variables and equations of the nonlinear parametric analysis"},
    };
    return tables;
}

namespace
{
// A warning for each table of the list the model gives an enabled source:
// `why` follows "is not used by this engine".
void NameTablesLeftUnread(const CQuorModelFile& model, const std::vector<std::pair<const char*, const char*>>& tables,
                          const char* why)
{
    for (const auto& [name, what] : tables)
    {
        const CQuorModelFileTable* table = model.FindTableLinear(name);
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        CString text;
        text.Format("*** Warning: the table %s (%s) is not used by this engine%s", name, what, why);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}
} // namespace

void NameTablesNoRunReads(const CQuorModelFile& model)
{
    NameTablesLeftUnread(model, TablesNoRunReads(), ": nothing in the run reads its rows");
}

const std::vector<std::pair<const char*, const char*>>& TablesOnlyTheNonlinearRoadReads()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"XBOUNDS", "the nonlinear solve's column bounds and derived-property sets"},
        {"GOBOUNDS", "the bounds of the global optimisation"},
        {"PROPRNG", "the pools' property ranges of the nonlinear generation"},
    };
    return tables;
}

void NameTablesTheLpRoadLeaves(const CQuorModelFile& model)
{
    NameTablesLeftUnread(model, TablesOnlyTheNonlinearRoadReads(),
                         " on the LP road: only the nonlinear solve (setting UseQlavOn) reads its rows");
}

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
                                                   "ALTBASIS"};
    return names;
}

namespace
{
// The setting has a value other than its default.
bool AwayFromDefault(const CModelSettingValues& settings, const char* name)
{
    const CSettingItem* item = settings.m_list.FindByName(name);
    const CSettingItem* standard = GetDefaultModelSettings().m_list.FindByName(name);
    return item != nullptr && standard != nullptr && item->GetValueText() != standard->GetValueText();
}
} // namespace

void NameSettingsNoRunReads(const CModelSettingValues& settings)
{
    for (const char* name : SettingsNoRunReads())
    {
        if (!AwayFromDefault(settings, name))
            continue;
        // The value is not shown: some of these settings hold passwords.
        WriteRunMessage(CString("*** Warning: the setting ") + name +
                            " is not used by this engine: a value other than its default changes nothing in the run",
                        RUNMSG_WARNING);
    }
}

const std::vector<const char*>& SettingsOnlyTheNonlinearRoadTakes()
{
    static const std::vector<const char*> names = {
        "CRASH",       "IPHSF",     "ITRLOG",          "ZTETA",
        "ZTOLPV",      "ZTOLRI",    "NDSEL2",          "MAXSCALEFACTOR",
        "PARALLElMIP", "GUBCOVERS", "IMPLBD",          "BTTOL",
        "IHEURFREQ",   "XWRITE",    "PresolveOptions", "QLAV_AutoVariableScaling",
        "MIPWARMSTART"};
    return names;
}

void NameSettingsTheLpRoadLeaves(const CModelSettingValues& settings)
{
    for (const char* name : SettingsOnlyTheNonlinearRoadTakes())
    {
        // The LP layer's CPLEX path takes one value of IHEURFREQ: -1, with
        // HEURFREQ asking for a frequency, turns its heuristics off.
        const bool heuristicsOff = std::string_view(name) == "IHEURFREQ" && settings.m_UseCplex.GetValue() != 0 &&
                                   settings.m_HEURFREQ.GetValue() > 0 && settings.m_IHEURFREQ.GetValue() == -1;
        if (!AwayFromDefault(settings, name) || heuristicsOff)
            continue;
        WriteRunMessage(CString("*** Warning: the setting ") + name +
                            " has no effect on the LP road: only the nonlinear solve's LP sub-solver options take it "
                            "(setting UseQlavOn)",
                        RUNMSG_WARNING);
    }
}

void NameUnknownModelSettings(const CQuorModelFile& model)
{
    for (const CString& note : UnknownSettingNotes(model))
        WriteRunMessage("*** Warning: " + note, RUNMSG_WARNING);
}

const std::vector<const char*>& SettingsTheLpSolverLeaves()
{
    static const std::vector<const char*> names = {
        "IFLOG",  "IREINV",  "IPLIM",   "ICRASH", "IPRICE",   "DPRIIND",  "IPERT",  "EPSMRK",       "INODESEL",
        "IBRDIR", "IVARSEL", "ICLIQUE", "ICOVER", "INODEINF", "INODEINT", "GPRINT", "PrintNthNode", "IHEUR"};
    return names;
}

void NameSettingsTheLpSolverLeaves(const CModelSettingValues& settings)
{
    for (const char* name : SettingsTheLpSolverLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage(CString("*** Warning: the setting ") + name +
                                " is not used by this engine: the LP solver has no such option, so a value other "
                                "than its default changes nothing in the solve",
                            RUNMSG_WARNING);
}

const std::vector<const char*>& SettingsThePeriodicReportsLeave()
{
    static const std::vector<const char*> names = {"PAS", "UTL", "ECO", "CAP", "REC", "INV",
                                                   "SPC", "FRM", "SUB", "MBR", "PEN", "GLOBAL"};
    return names;
}

void NameSettingsThePeriodicReportsLeave(const CModelSettingValues& settings)
{
    for (const char* name : SettingsThePeriodicReportsLeave())
    {
        const CSettingItem* item = settings.m_list.FindByName(name);
        const CSettingItem* standard = GetDefaultModelSettings().m_list.FindByName(name);
        if (item == nullptr || standard == nullptr)
            continue;
        // PAS's first flag is "?" until the model's RFORMAT table is taken
        // over at open, which makes it "1".
        CString value = item->GetValueText(), fallback = standard->GetValueText();
        for (CString* text : {&value, &fallback})
            if (text->Left(1) == "?")
                *text = "1" + text->Mid(1);
        if (value == fallback)
            continue;
        WriteRunMessage(CString("*** Warning: the setting ") + name +
                            " is not used by this engine: the periodic reports do not take the report format's flags "
                            "(RFORMAT), so a value other than its default changes nothing in them",
                        RUNMSG_WARNING);
    }
}

const std::vector<std::pair<const char*, const char*>>& SettingsOfUnavailableComponents()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"RESTARTEXCEL", "spreadsheet-program automation"},
        {"SAVESVF", "the LP solver's own save file of the problem"},
        {"VENK_MS_MinPlotValue", "the multistart progress chart"},
        {"VENK_MS_YAxisMinFixed", "the multistart progress chart"},
        {"VENK_MS_YAxisMinValue", "the multistart progress chart"},
    };
    return settings;
}

void NameSettingsOfUnavailableComponents(const CModelSettingValues& settings)
{
    for (const auto& [name, component] : SettingsOfUnavailableComponents())
    {
        if (!AwayFromDefault(settings, name))
            continue;
        CString text;
        text.Format("*** Warning: the setting %s belongs to %s: it is not available on this platform, so a value "
                    "other than its default changes nothing",
                    name, component);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}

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

void NameSettingsTheMultistartLeaves(const CModelSettingValues& settings)
{
    for (const char* name : SettingsTheMultistartLeaves())
        if (AwayFromDefault(settings, name))
            WriteRunMessage(CString("*** Warning: the setting ") + name +
                                " is not used by this engine: the multistart takes its number of starts, seed, "
                                "limits and comparison tolerance alone, so a value other than its default changes "
                                "nothing",
                            RUNMSG_WARNING);
}
