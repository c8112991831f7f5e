// The engine parameter block of a run, filled from the model's settings and
// the program options.
#include "run/StandardModelRun.h"
#include "model/settings/SettingLimits.h"

#include "appcore/AppSession.h"
#include "host/HostCallbackTable.h"
#include "formats/engine/EngineContract.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/SystemUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Copies the text into the field: at most width - 1 characters, the rest of
// the field blanks, no terminator.
void BlankField(char* field, std::size_t width, const CString& text)
{
    std::memset(field, ' ', width);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), width - 1);
    std::memcpy(field, text.GetString(), n);
}

// Copies the text with its terminating NUL, cut to the field.
void TextField(char* field, std::size_t width, const CString& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.GetString(), std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), width - 1));
}
} // namespace

void PrepareEngineParameterBlock(const CQuorModelFile& model)
{
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    const CModelSettingValues& s = model.m_settings;
    IAppSession& session = AppSession();
    const int dataValidation = p.dataValidationRunning;
    std::memset(&p, 0, sizeof p);
    p.dataValidationRunning = dataValidation;

    // The run's texts.
    p.textLinesPerPage = s.m_TextLinesPerPage.GetValue();
    p.quorOption = static_cast<std::int32_t>(GetProgramOptions().Quor);
    CString workbook = model.GetWorkbookExtension();
    CString spreadsheet = workbook;
    spreadsheet.MakeLower();
    TextField(p.spreadsheetExtension, sizeof p.spreadsheetExtension, spreadsheet);
    CString home = GetProgramOptions().HomeDirectory;
    if (home.Right(1) == ":")
        home += "\\";
    TextField(p.homeDirectory, sizeof p.homeDirectory, home);
    TextField(p.dbfText, sizeof p.dbfText, "DBF");
    TextField(p.workbookExtension, sizeof p.workbookExtension, workbook);
    std::memset(p.blankWord, ' ', sizeof p.blankWord);
    std::memset(p.blankField, ' ', sizeof p.blankField);
    CString version;
    GetProgramVersionText(version);
    BlankField(p.programVersion, sizeof p.programVersion, version);
    std::memcpy(p.runIdPrefix, (session.RunIdText() + "    ").GetString(), sizeof p.runIdPrefix);

    // The model's sizes and options.
    // The table cache's capacity: the engine gives a model of more tables
    // one slot per table, so the setting is only the least it holds.
    p.modelTables = s.m_ModelTables.GetValue() > 0 ? s.m_ModelTables.GetValue() : 500;
    // The engine grows its table buffers as a table needs; a setting beyond
    // what a table may hold starts them no larger than that.
    p.tableRows = SizeSettingCapacity(s.m_TableRows.GetValue(), "TableRows");
    p.tableColumns = SizeSettingCapacity(s.m_TableColumns.GetValue(), "TableColumns");
    p.tableRowColumns = SizeSettingCapacity(s.m_TableRowColumns.GetValue(), "TableRowColumns");
    p.lpMatrixRows = s.m_LPMatrixRows.GetValue();
    p.lpMatrixColumns = s.m_LPMatrixColumns.GetValue();
    // The engine's matrix and its recursion grow as the model needs, with no
    // capacity of their own: lpNonZeros, recursedItems, recursedCoefficients
    // and maxCuts (the crude cuts) stay 0.
    const CQuorPeriodList* periods = session.PeriodsIfMade();
    p.periodCount = periods ? periods->m_nPeriodCount : 0;
    std::memset(p.blankBlock, ' ', sizeof p.blankBlock - 1);
    p.one640 = 1;
    p.commonStartDate = static_cast<double>(s.m_CommonStartDate.GetValue());
    // The listings' section switches. The outside scheduler's link (its
    // volume switch, its conversion factor, and its product-ratio, recipe,
    // blend, unit-operation and yield sections) stays 0: the engine writes no
    // such link, and the run log names those settings as not used when a
    // model sets them.
    const std::pair<QuorSectionFlag, int> sections[] = {
        {kSectionBlendsSectionOn, s.m_BlendsSectionOn},   {kSectionBoundsSectionOn, s.m_BoundsSectionOn},
        {kSectionSDMapSectionOn, s.m_SDMapSectionOn},     {kSectionUTMapSectionOn, s.m_UTMapSectionOn},
        {kSectionSubmodsSectionOn, s.m_SubmodsSectionOn}, {kSectionRecurseSectionOn, s.m_RecurseSectionOn},
        {kSectionPRMapSectionOn, s.m_PRMapSectionOn},     {kSectionBlValSectionOn, s.m_BlValSectionOn},
        {kSectionZeroPSSectionOn, s.m_ZeroPSSectionOn},   {kSectionPenaltySectionOn, s.m_PenaltySectionOn}};
    for (const auto& [flag, on] : sections)
        p.sectionFlags[flag] = on;
    p.sectionFlags[kSectionSignReverseSectionOn] = s.m_SignReverseSectionOn;
    p.modelType = s.m_ModelType.GetValue();
    p.useCplex = s.m_UseCplex.GetValue();
    p.pguessOptions = s.m_xdr.m_XDR_PGuessOptions.GetValue();
    p.two1492 = 2;
    TextField(p.decimalSeparator, sizeof p.decimalSeparator, "."); // numbers are written in the C locale
    p.zeroTolerance = p.useCplex != 0 ? s.m_EPSRHS.GetValue() : s.m_ZTOLZE.GetValue();
    p.caseBound = s.m_CaseBound.GetValue();
    p.bldSlack = s.m_BLDSLACK.GetValue();
    // The annual discount rate stays 0: the engine discounts no period's
    // objective, and the run log names APDR as not used when a model sets it.
    // The least batch and the least bound update of the scheduling engine's
    // search (minBatchThreshold, minTfcBoundUpdate) stay 0 too: this engine
    // runs no such search.
    p.source = s.m_SOURCE.GetValue();
    // Penalty escalation between recursion passes.
    p.penesc = s.m_PENESC.GetValue();
    p.maxesc = s.m_MAXESC.GetValue();
    p.npenesc = s.m_NPENESC.GetValue();
    p.tankToleranceOn = s.m_TankToleranceOn.GetValue();
    p.one1592 = 1;
    p.restPeriods = s.m_RestPeriods.GetValue();
    p.one1604 = 1;
    p.useExtendedTagsOn = s.m_UseExtendedTagsOn.GetValue();
    p.useQlavOn = s.m_UseQlavOn.GetValue();
    p.outputMpsDatabaseTables = s.m_OutputMpsDatabaseTables.GetValue();
    p.globalOptimizationBounding = s.m_VENK_GO_UseGlobalOptimizationBounding.GetValue();
    // This engine extrapolates no missing microcut data: the field says so
    // (-1, off) whatever the setting, which the run log names when set.
    p.microcutExtrapOn = -1;
    TextField(p.periodCharacter, sizeof p.periodCharacter, " ");
    // The engine's validation summary writes whole lines and whole tags:
    // maxValidationSummaryLineLength and maxValidationTagDisplayWidth stay 0.
    p.useQuorSxDllOn = s.m_UseQuorSxDllOn.GetValue();
    p.solutionId = session.SolutionId();
    p.solutionTrackingDatabaseTables = s.m_SolutionTrackingDatabaseTables.GetValue();
    p.mipOn = session.MipModel() ? 1 : 0;
    // No spreadsheet program is driven on this platform: level 0 unless the
    // nonlinear matrix generator takes the spreadsheets' place.
    p.excelLevel = s.m_UseVenkMGOn.GetValue() != 0 ? 1 : 0;
    p.automateMixedWeightVolOn = s.m_AutomateMixedWeightVolOn.GetValue() != 0 ? 1 : 0;
    p.convertPropSpecsToIndexOn = s.m_ConvertPropSpecsToIndexOn.GetValue() != 0 ? 1 : 0;
    // The optimizer's price of semi-continuous columns (lbdPrice) stays 0:
    // this engine's branching prices no column, and the run log names
    // plex_LBDPRICE and Xpress_LBDPRICE as not used when a model sets them.
    session.SetModelDirectory(model.GetModelDirectory());
}
