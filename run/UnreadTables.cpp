#include "run/UnreadTables.h"

#include "appcore/RunLog.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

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
    };
    return tables;
}

void NameTablesNoRunReads(const CQuorModelFile& model)
{
    for (const auto& [name, what] : TablesNoRunReads())
    {
        const CQuorModelFileTable* table = model.FindTableLinear(name);
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        CString text;
        text.Format("*** Warning: the table %s (%s) is not used by this engine: nothing in the run reads its rows",
                    name, what);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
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
                                                   "RESTARTEXCEL",
                                                   "LOCCASE",
                                                   "SAVESVF",
                                                   "GOGEN",
                                                   "MaterialBalance",
                                                   "DefaultMaxWarn",
                                                   "ShowHistoryOn",
                                                   "TankToTankThreshold",
                                                   "MinimumFeasibleBatchSize",
                                                   "ObjCrudeReduce",
                                                   "XWRITE",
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
                                                   "PresolveOptions",
                                                   "SwingCutGradientsOn",
                                                   "UseTighterBoundsOnQualitiesOnOld",
                                                   "QLAV_AutoVariableScaling",
                                                   "VENK_MS_MinPlotValue",
                                                   "VENK_MS_YAxisMinFixed",
                                                   "VENK_MS_YAxisMinValue",
                                                   "DatabaseOutputUserName",
                                                   "DatabaseOutputPassword",
                                                   "DatabaseOutputDataSource",
                                                   "DatabaseOutputTrustedConnectionOn",
                                                   "VENK_AllowVPOOLZeroPurchase",
                                                   "ESObjFnSectionOn",
                                                   "VENK_UseCaseParallel",
                                                   "BlendSpecReportValueFilter",
                                                   "MIPWARMSTART",
                                                   "ReportQueryTimeout",
                                                   "VENK_SCDModelOption",
                                                   "SuppressCaseGenerationWarnings",
                                                   "RecursedItems",
                                                   "RecursedCoefficients",
                                                   "MaxValidationSummaryLineLength",
                                                   "MaxValidationTagDisplayWidth"};
    return names;
}

void NameSettingsNoRunReads(const CModelSettingValues& settings)
{
    const CModelSettingValues& defaults = GetDefaultModelSettings();
    for (const char* name : SettingsNoRunReads())
    {
        const CSettingItem* item = settings.m_list.FindByName(name);
        const CSettingItem* standard = defaults.m_list.FindByName(name);
        if (item == nullptr || standard == nullptr || item->GetValueText() == standard->GetValueText())
            continue;
        // The value is not shown: some of these settings hold passwords.
        WriteRunMessage(CString("*** Warning: the setting ") + name +
                            " is not used by this engine: a value other than its default changes nothing in the run",
                        RUNMSG_WARNING);
    }
}
