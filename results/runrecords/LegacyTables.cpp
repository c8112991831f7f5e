/*
 * Fills the older QR* result tables of one model, and PrSpreadsheetTables, from the model
 * settings, the period list, the DEPOTS input table, the flow file and the solution file. A writer
 * first asks the settings whether its table is wanted and answers TRUE when it is not, so FALSE
 * stands for a real failure. It then declares the table and adds rows in a chain of calls from Add
 * to Update, where the first call that fails ends the writing. The run id, case number and run
 * results come from the shared results context, which has to be set for the case before a writer
 * is called.
 */
#include "results/runrecords/LegacyTables.h"
#include "results/runrecords/DbExportTableWriter.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "formats/FixedFields.h"
#include "formats/Negligible.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/PerCaseTables.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorPeriod.h"
#include "model/settings/SettingItem.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"
#include "results/runrecords/ExportTable.h"
#include "results/runrecords/RunRecords.h"
#include "tables/QuorIoTable.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace
{

// The first gate of the QR* writers. It reads the settings of the model passed in, not those of
// the main model, and either switch is enough.
bool AccessWanted(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    return s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue() != 0;
}

int ModelType(const CQuorModelFile& model)
{
    return model.m_settings.m_ModelType.GetValue();
}

// Takes the time from the fraction of an OLE date: 45000.75 gives "18:00:00". The eight characters
// fit the text fields of width 8 used for times.
CString TimeOfDay(double oleDate)
{
    const COleDateTime t(oleDate);
    CString text;
    text.Format("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

// The folder of the model's run files: home directory, model name.
CString ModelFolder(const CResultsContext& e, const CQuorModelFile& model)
{
    return JoinPath(e.m_strBaseDirectory, model.m_strModelName);
}

// Works on its own copy and removes trailing blanks only; leading ones stay.
CString Trimmed(CString text)
{
    text.TrimRight();
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Run tables

BOOL WriteQrRunIdTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    CExportTable t(e, "QRRUNID", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"DATE", kColDate, 0},
                    {"TIME", kColText, 8},
                    {"DESC", kColText, 22},
                    {"SYSTEM", kColText, 4},
                    {"MODEL", kColText, 254},
                    {"HOMEDIR", kColText, 254},
                    {"MODTYPE", kColText, 8}}))
        return FALSE;
    const int type = ModelType(model);
    // Stays "QUOR" for a model that is neither periodic nor global. A periodic model becomes
    // "QUOR-SX" with QuorSkedOn and "PQUOR" without it.
    CString modelType = "QUOR";
    if (type == MODELTYPE_PERIODIC)
        modelType = model.m_settings.m_QuorSkedOn.GetValue() != 0 ? "QUOR-SX" : "PQUOR";
    else if (type == MODELTYPE_GLOBAL)
        modelType = "MQUOR";
    else if (type == MODELTYPE_GLOBAL_PERIODIC)
        modelType = "XQUOR";
    // The cut is stored back in the context, so later readers of the description see the 22
    // characters as well.
    e.m_strRunDescription = e.m_strRunDescription.Left(22);
    // A lone underscore stands for no description and is written as empty text.
    const CString desc = e.m_strRunDescription == "_" ? CString() : e.m_strRunDescription;
    // DATE and TIME are both taken from the run's start, so the two columns describe the same
    // moment.
    return t.Add() && t.Text("RUNID", e.m_strRunId) && t.Date("DATE", e.m_dRunStart) &&
           t.Text("TIME", TimeOfDay(e.m_dRunStart)) && t.Text("DESC", desc) &&
           t.Text("SYSTEM", GetRunLogState().systemCode) && t.Text("MODEL", model.m_strModelName.Left(254)) &&
           t.Text("HOMEDIR", e.m_strBaseDirectory.Left(254)) && t.Text("MODTYPE", modelType) && t.Update();
}

// One row per local model of a global model; the global model itself gets none.
BOOL WriteQrModelsTable(CResultsContext& e, CQuorModelFile& model)
{
    const int type = ModelType(model);
    if (!AccessWanted(model) || !IsGlobalModelType(type) || model.m_settings.m_CreateQRMODELS.GetValue() == 0)
        return TRUE;
    CExportTable t(e, "QRMODELS", model.m_strModelName);
    if (!t.Declare(
            {{"RUNID", kColText, 4}, {"Code", kColText, 1}, {"Model", kColText, 254}, {"Directory", kColText, 254}}))
        return FALSE;
    const CLocalModelLists& lists = AppSession().EnsureLocalModels();
    for (int h = 0; h < lists.m_localModelNames.GetSize(); ++h)
    {
        const CString name = lists.m_localModelNames[h];
        // The code list may be shorter than the name list; a model beyond its end is written with
        // an empty code.
        const CString code = h < lists.m_localModelCodes.GetSize() ? lists.m_localModelCodes[h] : CString();
        if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Text("Code", code) && t.Text("Model", name) &&
              t.Text("Directory", e.m_strBaseDirectory + "\\" + name) && t.Update()))
            return FALSE;
    }
    return TRUE;
}

// Collects where each input table of the model comes from. The result is plain data: the caller
// can write it at once, as QRTABLES does, or keep it in the context for PrSpreadsheetTables. The
// model number is only carried along.
CResultsContext::CModelTableSources ReadTableSources(const CResultsContext& e, CQuorModelFile& model, long nModelId)
{
    const CModelSettingValues& main = e.Settings();
    // Both switches of the main model must be on. The flag is handed to IsSourceUsable the other
    // way round, as whether such sources count.
    const BOOL excludeShortcut = main.m_UseQlavOn.GetValue() != 0 && main.m_VENK_ShortcutDistlOn.GetValue() != 0;
    CResultsContext::CModelTableSources out;
    out.m_strModelName = model.m_strModelName;
    out.m_nModelId = nModelId;
    CStringArray names;
    model.GetTableNames(names);
    for (int n = 0; n < names.GetSize(); ++n)
    {
        // A listed name for which no table is found is passed over without a message.
        const CQuorModelFileTable* table = model.FindTable(names[n]);
        if (!table)
            continue;
        // One entry per source, so a table put together from three sheets gives three entries with
        // the same name. The name is cut to the 8 characters of its column.
        for (int j = 0; j < table->GetSourceCount(); ++j)
            out.m_sources.push_back({names[n].Left(8), table->GetSourceFullPath(model.GetModelDirectory(), j),
                                     table->GetSourceBracketPart(j), table->IsSourceUsable(j, !excludeShortcut) != 0});
    }
    return out;
}

BOOL WriteQrTablesTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model) || model.m_settings.m_CreateQRTABLES.GetValue() == 0)
        return TRUE;
    CExportTable t(e, "QRTABLES", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"TABLE", kColText, 8},
                    {"WORKBOOK", kColText, 254},
                    {"SHEET", kColText, 254},
                    {"ENABLED", kColShort, 0}}))
        return FALSE;
    // The loop refers to a member of the returned object, which keeps that object alive until the
    // loop ends. SHEET stays null for a source without a bracket part, and ENABLED stays null, not
    // 0, for a source that is not usable, so queries should test for 1. The model number 0 is not
    // written here.
    for (const CResultsContext::CTableSource& source : ReadTableSources(e, model, 0).m_sources)
        if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Text("TABLE", source.m_strTable) &&
              t.Text("WORKBOOK", source.m_strWorkbook) &&
              (source.m_strSheet.IsEmpty() || t.Text("SHEET", source.m_strSheet)) &&
              (!source.m_bEnabled || t.Short("ENABLED", 1)) && t.Update()))
            return FALSE;
    return TRUE;
}

// Writes the sources collected earlier by ReadTableSources. It does not ask AccessWanted, as this
// table does not belong to the QR* set.
BOOL WriteSpreadsheetTablesTable(CResultsContext& e, const CResultsContext::CModelTableSources& model)
{
    if (e.m_nExportKind == CResultsContext::EXPORT_SMC)
        return TRUE;
    // The rows of every model go into the main model's table, and ModelID tells them apart. The
    // model's own name serves when there is no main model.
    const CString main = e.m_pMainModel ? e.m_pMainModel->m_strModelName : model.m_strModelName;
    CExportTable t(e, "PrSpreadsheetTables", main);
    // Tested by itself because the declaration below is conditional; without this an unopened
    // table would get as far as Add.
    if (!t.IsOpen())
        return FALSE;
    // Declared in the results file also with SQL Server output, which the file stages.
    if (ResultsFileTablesDeclared(e.Settings()) && !t.Declare({{"SolutionID", kColLong, 0},
                                                               {"ModelID", kColLong, 0},
                                                               {"TableName", kColText, 8},
                                                               {"Workbook", kColText, 254},
                                                               {"Sheet", kColText, 254},
                                                               {"Enabled", kColShort, 0}}))
        return FALSE;
    // As in QRTABLES, an empty sheet and an unusable source leave their columns null.
    for (const CResultsContext::CTableSource& source : model.m_sources)
        if (!(t.Add() && t.Long("SolutionID", e.m_nRunSolutionId) && t.Long("ModelID", model.m_nModelId) &&
              t.Text("TableName", source.m_strTable) && t.Text("Workbook", source.m_strWorkbook) &&
              (source.m_strSheet.IsEmpty() || t.Text("Sheet", source.m_strSheet)) &&
              (!source.m_bEnabled || t.Short("Enabled", 1)) && t.Update()))
            return FALSE;
    return TRUE;
}

BOOL WriteQrEcoIdTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    CExportTable t(e, "QRECOID", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4}, {"CATEGORY", kColShort, 0}, {"DESC", kColText, 50}}))
        return FALSE;
    const int type = ModelType(model);
    // CATEGORY runs from 1 to this count: 1 to 8 for a global periodic model, 1 to 5 for a global
    // one, 1 to 15 for the others.
    const int count = type == MODELTYPE_GLOBAL ? 5 : type == MODELTYPE_GLOBAL_PERIODIC ? 8 : 15;
    // The category descriptions are empty entries of the program: DESC stays null.
    for (int i = 0; i < count; ++i)
        if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CATEGORY", i + 1) && t.Update()))
            return FALSE;
    return TRUE;
}

BOOL WriteQrFilterTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    // Removed before it is declared again, so that the single row added below does not join one
    // left by an earlier run.
    e.Tables().DeleteTable("QRFILTER", &model);
    CExportTable t(e, "QRFILTER", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4}, {"QUORRWOK", kColShort, 0}, {"RWGRPON", kColShort, 0}}))
        return FALSE;
    const CModelSettingValues& s = e.Settings();
    // QUORRWOK is 1 when the main model keeps unique cases, does not purge the database and writes
    // Access output; if one of the three fails it is 0.
    const bool ok =
        s.m_OnlyUniqueCasesInTablesOn.GetValue() != 0 && s.m_DatabasePurgeOn.GetValue() == 0 && s.IsAccessOutput();
    // The grouping flag belongs to the model being written, while QUORRWOK above comes from the
    // main settings.
    return t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("QUORRWOK", ok ? 1 : 0) &&
           t.Short("RWGRPON", IsReportWriterGroupingOn(model) ? 1 : 0) && t.Update();
}

// Leaves the table declared and empty. CompleteLegacyTables fills it after the last case, with one
// row per stream.
BOOL CreateQrVtwSortTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    e.Tables().DeleteTable("QRVTWSRT", &model);
    CExportTable t(e, "QRVTWSRT", model.m_strModelName);
    return t.Declare({{"STRMID", kColText, 3}, {"VTWSORT", kColDouble, 0}});
}

namespace
{

// The flags are kept by the address of the model object, not by its name, and last for the life of
// the program. Holding the map in a function creates it on first use, whatever the order of static
// initialization.
std::map<const CQuorModelFile*, BOOL>& GroupingFlags()
{
    static std::map<const CQuorModelFile*, BOOL> flags;
    return flags;
}

} // namespace

BOOL IsReportWriterGroupingOn(const CQuorModelFile& model)
{
    // Uses find, not the index operator, so that asking adds no entry; a model nobody has set
    // counts as off.
    auto it = GroupingFlags().find(&model);
    return it != GroupingFlags().end() && it->second;
}

void SetReportWriterGroupingOn(const CQuorModelFile& model, BOOL bOn)
{
    GroupingFlags()[&model] = bOn;
}

// ---------------------------------------------------------------------------
// Case tables

BOOL WriteQrCaseTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model) || model.m_settings.m_CreateQRCASE.GetValue() == 0)
        return TRUE;
    CExportTable t(e, "QRCASE", model.m_strModelName);
    if (!t.IsOpen())
        return FALSE;
    const CExportTable::Field fields[] = {{"RUNID", kColText, 4},   {"CASE", kColShort, 0},   {"TITLE", kColText, 72},
                                          {"OBJFN", kColDouble, 0}, {"PASSES", kColShort, 0}, {"IOT", kColLong, 0},
                                          {"STATUS", kColText, 18}};
    for (const auto& f : fields)
        if (!t.Define(f))
            return FALSE;
    // Defines NOTE01 to NOTE10. The loop that fills them builds the names with the same format, so
    // a change to one has to be made in both.
    for (int n = 1; n <= 10; ++n)
    {
        CString name;
        name.Format("NOTE%02d", n);
        if (!t.Define({name, kColText, 24}))
            return FALSE;
    }
    // The definition must be closed by End before the first row can be added.
    if (!t.End() || !t.Add())
        return FALSE;
    const CModelSettingValues& s = model.m_settings;
    // The three title settings are joined without a separator and used when the case has no name
    // of its own.
    const CString titles = s.m_TITLE1.GetValue() + s.m_TITLE2.GetValue() + s.m_TITLE3.GetValue();
    CString title;
    // Case 0 has no assembled case and goes straight to the titles. Otherwise the first entry with
    // the case's number gives the name, and null entries are passed over.
    if (e.m_nCase > 0 && e.m_pAssembledCases)
        for (int i = 0; i < e.m_pAssembledCases->GetSize(); ++i)
            if (const CAssembledCase* c = e.m_pAssembledCases->GetAt(i); c && c->m_nCase == e.m_nCase)
            {
                title = Trimmed(c->m_strName);
                break;
            }
    // Reached also when the case was found but its name is blank, since the name has been trimmed
    // by then.
    if (title.IsEmpty())
        title = titles;
    // Trimming comes before the cut to 72, the width of TITLE. The objective, pass count and
    // status word are those the context holds for the current case.
    bool ok = t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase) && t.Text("TITLE", Trimmed(title).Left(72)) &&
              t.Double("OBJFN", e.m_dObjective) && t.Short("PASSES", e.m_nPasses) &&
              t.Long("IOT", GetRunLogState().iotCount) && t.Text("STATUS", e.m_strRunStatusWord);
    const CString notes[10] = {s.m_NOTE1.GetValue(), s.m_NOTE2.GetValue(), s.m_NOTE3.GetValue(), s.m_NOTE4.GetValue(),
                               s.m_NOTE5.GetValue(), s.m_NOTE6.GetValue(), s.m_NOTE7.GetValue(), s.m_NOTE8.GetValue(),
                               s.m_NOTE9.GetValue(), s.m_NOTE10.GetValue()};
    // The array starts at 0 and the columns at 1, so notes[0] goes to NOTE01. Each note is cut to
    // the column's 24 characters, and an empty one is written as empty text.
    for (int n = 0; n < 10 && ok; ++n)
    {
        CString name;
        name.Format("NOTE%02d", n + 1);
        ok = t.Text(name, Trimmed(notes[n]).Left(24));
    }
    return ok && t.Update();
}

// Periodic models get one row per period, other models one row for the case. The dates are not
// stored anywhere: they are added up from the common start date and the period lengths.
BOOL WriteQrPeriodTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    const CModelSettingValues& s = model.m_settings;
    const int type = ModelType(model);
    // A periodic model with QuorSkedOn gets the table even with its own switch off.
    if (!((type == MODELTYPE_PERIODIC && s.m_QuorSkedOn.GetValue() != 0) || s.m_CreateQRPERIOD.GetValue() != 0))
        return TRUE;
    const CLocalModelLists& lists = AppSession().EnsureLocalModels();
    // A global periodic model whose local models are not listed writes nothing, and this is no
    // failure.
    if (type == MODELTYPE_GLOBAL_PERIODIC && lists.m_localModelFiles.GetSize() == 0)
        return TRUE;
    // The main settings decide the shape of the table, the model's own settings the lengths and
    // dates in it.
    const CModelSettingValues& main = e.Settings();
    // PeriodOrder exists with Access output only, so the same flag guards its definition and both
    // places that write it.
    const bool access = main.IsAccessOutput() != FALSE;
    CExportTable t(e, "QRPERIOD", model.m_strModelName);
    if (!t.IsOpen())
        return FALSE;
    const CExportTable::Field fields[] = {{"RUNID", kColText, 4},
                                          {"CASE", kColShort, 0},
                                          {"PERIOD", kColText, main.m_UseExtendedTagsOn.GetValue() != 0 ? 20 : 1},
                                          {"DESC", kColText, 8},
                                          {"DAYS", kColDouble, 0},
                                          {"StartDate", kColDate, 0},
                                          {"StartTime", kColText, 8},
                                          {"StopDate", kColDate, 0},
                                          {"StopTime", kColText, 8},
                                          {"PVF", kColDouble, 0},
                                          {"RECURSE", kColShort, 0},
                                          {"MIP", kColShort, 0}};
    for (const auto& f : fields)
        if (!t.Define(f))
            return FALSE;
    if (access && !t.Define({"PeriodOrder", kColShort, 0}))
        return FALSE;
    if (!t.End())
        return FALSE;
    const double periodTime = s.m_PERIODTIME.GetValue();
    // An OLE date counted in days, so a length in days can be added to it directly.
    double start = s.m_CommonStartDate.GetValue();
    if (IsPeriodicModelType(type))
    {
        const auto& periods = AppSession().Periods().m_periods;
        for (int i = 0; i < periods.GetSize(); ++i)
        {
            const CQuorPeriod& p = *periods.GetAt(i);
            // The length is counted in units of PERIODTIME. With a start of 100, PERIODTIME 1 and
            // lengths 10 and 5, the periods run from 100 to 110 and from 110 to 115; a fraction of
            // a day shows up in the time columns.
            const double days = p.length * periodTime;
            const double stop = start + days;
            if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase) && t.Text("PERIOD", p.name) &&
                  t.Text("DESC", p.text) && t.Double("DAYS", days) && t.Date("StartDate", start) &&
                  t.Text("StartTime", TimeOfDay(start)) && t.Date("StopDate", stop) &&
                  t.Text("StopTime", TimeOfDay(stop)) && t.Double("PVF", p.pvf) &&
                  t.Short("RECURSE", p.recurse ? 1 : 0) && t.Short("MIP", p.mip ? 1 : 0) &&
                  (!access || t.Short("PeriodOrder", i + 1)) && t.Update()))
                return FALSE;
            // The next period begins exactly where this one stops, so the list order fixes the
            // dates and no gap can arise.
            start = stop;
        }
        return TRUE;
    }
    // Other models: one row for the case, from its PERCASE record when it has one.
    const CPerCaseList& records = lists.m_perCaseRows;
    const CPerCase* record = nullptr;
    // Length of the records that stand before the case's own in the list, by list order and not by
    // case number. With PERIODTIME 1, case 1 of length 10 and case 2 of length 20, case 2 runs
    // from start + 10 to start + 30. It is used only when a record is found.
    double before = 0;
    for (int i = 0; i < records.GetSize() && !record; ++i)
    {
        const CPerCase* r = records.GetAt(i);
        if (r->m_nCase == e.m_nCase)
            record = r;
        else
            before += r->m_dLength * periodTime;
    }
    bool ok = t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase);
    double days;
    if (record)
    {
        days = record->m_dLength * periodTime;
        const double from = start + before;
        const double to = from + days;
        // Cut to the widths of the columns: the first character of the row key for PERIOD, eight
        // characters for DESC.
        ok = ok && t.Text("PERIOD", record->m_strRowKey.Left(1)) && t.Text("DESC", record->m_strDescription.Left(8)) &&
             t.Date("StartDate", from) && t.Text("StartTime", TimeOfDay(from)) && t.Date("StopDate", to) &&
             t.Text("StopTime", TimeOfDay(to));
    }
    else
    {
        // Without a record the row has period "0" and the model's own period length; description,
        // dates and times stay null.
        days = s.m_PeriodLength.GetValue() * periodTime;
        ok = ok && t.Text("PERIOD", "0");
    }
    // A length of zero is written as 1.0 day, in this branch only; the stop date above keeps the
    // real length. PeriodOrder is the case number here, as each case has a single row.
    return ok && t.Double("DAYS", days == 0 ? 1.0 : days) && (!access || t.Short("PeriodOrder", e.m_nCase)) &&
           t.Update();
}

BOOL WriteQrDepotsTable(CResultsContext& e, CQuorModelFile& model)
{
    const int type = ModelType(model);
    if (!AccessWanted(model) || !IsGlobalModelType(type))
        return TRUE;
    std::unique_ptr<CQuorIoTable> depots;
    // An absent table is normal and writes nothing, a failed read stops the export. Past the
    // switch the pointer is filled.
    switch (ReadModelInputTableReported("DEPOTS", model, depots))
    {
    case ModelTableOutcome::Failed: return FALSE;
    case ModelTableOutcome::Absent: return TRUE;
    case ModelTableOutcome::Read: break;
    }
    if (depots->GetTextColumn() < 0)
    {
        // The text has to be registered before the warning below asks for it by its id.
        static const StringTableEntry kMissing[] = {
            {IDS_COLUMN_MISSING_IN_TABLE, "Required column %1 is missing in %2"}};
        AddStringTableEntries(kMissing, 1);
        CString source;
        depots->GetSourceText(source);
        ShowWarningFormat2(IDS_COLUMN_MISSING_IN_TABLE, "TEXT", source);
        return FALSE;
    }
    CExportTable t(e, "QRDEPOTS", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4}, {"CASE", kColShort, 0}, {"Code", kColText, 1}, {"DESC", kColText, 20}}))
        return FALSE;
    for (int r = 0; r < depots->GetRowCount(); ++r)
    {
        CString code;
        depots->GetRowName(code, r);
        // DEPOTS has no period: the same rows are written again for each case and differ in CASE.
        if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase) && t.Text("Code", code) &&
              t.Text("DESC", depots->GetRowText(r).Left(20)) && t.Update()))
            return FALSE;
    }
    return TRUE;
}

// One row per setting of the model. TYPE tells which of the four value columns is filled (1 text,
// 2 integer, 3 double, 4 date), and the other three stay null.
BOOL WriteQrSettingsTable(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model) || model.m_settings.m_CreateQRSETTNG.GetValue() == 0)
        return TRUE;
    CExportTable t(e, "QRSETTNG", model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"CASE", kColShort, 0},
                    {"KEYWORD", kColText, 254},
                    {"TEXT_VAL", kColText, 254},
                    {"INT_VAL", kColLong, 0},
                    {"DOUBLE_VAL", kColDouble, 0},
                    {"DATE_VAL", kColDate, 0},
                    {"TYPE", kColShort, 0}}))
        return FALSE;
    CSettingItemList& list = model.m_settings.m_list;
    // GetNext moves the position on as it returns the item, so the loop header has no step of its
    // own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    {
        CSettingItem* item = list.GetNext(pos);
        bool ok = t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase) &&
                  t.Text("KEYWORD", item->GetName());
        // Kept for a setting of some other kind: its row is still written, with the keyword, TYPE
        // -1 and no value.
        int type = -1;
        // The casts below rely on the reported type to match the item's class, so a new kind of
        // setting needs its own case here.
        switch (item->GetValueType())
        {
        case SETTING_TYPE_STRING:
            type = 1;
            ok = ok && t.Text("TEXT_VAL", Trimmed(item->GetValueText()).Left(253));
            break;
        case SETTING_TYPE_INT:
            type = 2;
            ok = ok && t.Long("INT_VAL", static_cast<CSettingInt*>(item)->GetValue());
            break;
        case SETTING_TYPE_DOUBLE:
        {
            type = 3;
            const double v = static_cast<CSettingDouble*>(item)->GetValue();
            // 1e30 marks a missing number. The row is written with TYPE 3 and DOUBLE_VAL null,
            // which keeps the marker out of sums and averages.
            ok = ok && (v == 1e30 || t.Double("DOUBLE_VAL", v));
            break;
        }
        case SETTING_TYPE_DATETIME:
            type = 4;
            ok = ok && t.Date("DATE_VAL", static_cast<CSettingDateTime*>(item)->GetValue());
            break;
        default: break;
        }
        if (!(ok && t.Short("TYPE", type) && t.Update()))
            return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Link tables from the flow file

namespace
{

// A line shorter than the keyword compares as different, so short lines need no test of their own.
bool StartsWith(const std::string& line, const char* keyword)
{
    return line.compare(0, std::strlen(keyword), keyword) == 0;
}

// Characters from..to (counted from 1) of the line, trailing blanks removed.
CString Field(const std::string& line, std::size_t from, std::size_t to)
{
    // Without this test a short line would make substr throw. A line that ends inside the field is
    // no problem, as substr stops at the end. Columns 7 to 10, for example, become offset 6 and
    // length 4.
    if (line.size() < from)
        return CString();
    CString text(line.substr(from - 1, to - from + 1).c_str());
    text.TrimRight();
    return text;
}

// A blank or absent field gives 0, since atof answers 0 for text without a number.
double NumberField(const std::string& line, std::size_t from, std::size_t to)
{
    const CString text = Field(line, from, to);
    return std::atof(text);
}

} // namespace

// Called once for the stream links and once for the utility links; each call reads the whole file
// and picks out its own sections. Global models have no such tables.
BOOL WriteQrLinksTables(CResultsContext& e, CQuorModelFile& model, BOOL bUtilities)
{
    const int type = ModelType(model);
    if (!AccessWanted(model) || IsGlobalModelType(type) || model.m_settings.m_CreateQRLINKS.GetValue() == 0)
        return TRUE;
    CString name;
    // Case 7 reads "Resul007.flo"; without a case number the plain flowsheet file is read.
    if (e.m_nCase > 0)
        name.Format("%s%03d%s", "Resul", e.m_nCase, ".flo");
    else
        name = runfiles::kFlowsheet;
    CString actual;
    const CString folder = ModelFolder(e, model);
    // No flow file means no table, not even an empty one, and the export goes on.
    if (!FindFileInFolder(folder, name, actual))
        return TRUE;
    const char* table = bUtilities ? "QRULINKS" : "QRLINKS";
    const char* id = bUtilities ? "UTILID" : "STRMID";
    const char* wanted = bUtilities ? "UTLINKS" : "LINKS";
    const char* other = bUtilities ? "LINKS" : "UTLINKS";
    CExportTable t(e, table, model.m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"CASE", kColShort, 0},
                    {"PERIOD", kColText, 1},
                    {"NodeFrom", kColText, 4},
                    {"NodeTo", kColText, 4},
                    {id, kColText, 3},
                    {"RateFrom", kColDouble, 0},
                    {"RateTo", kColDouble, 0}}))
        return FALSE;
    // The flowsheet file as the run holds it (in memory during the run).
    std::string text;
    CString readError;
    formats::ReadWholeFile(JoinPath(folder, actual), text, readError);
    std::istringstream in(text);
    static const char* const kSections[] = {"VERSION", "COMPANY",   "MODEL", "TITLE",      "SHEET", "UNITS",
                                            "PERIODS", "UTILITIES", "TANKS", "PROPERTIES", "PROWS", "ENDATA"};
    // True between a wanted heading and the next heading of whatever kind. Lines are taken as data
    // only while it is set, so sections that are not handled need no parsing.
    bool inSection = false;
    CString period;
    std::string line;
    const int caseNumber = e.m_nCase > 0 ? e.m_nCase : 0;
    while (std::getline(in, line))
    {
        // The stream splits at the line feed and leaves a carriage return behind. With it, a bare
        // "LINKS" would be 6 characters long, fail the size test below and lose its period "0".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*')
            continue;
        // Headings are recognized by how the line begins, whatever follows the word.
        bool keyword = false;
        for (const char* k : kSections)
            keyword = keyword || StartsWith(line, k);
        // "UTLINKS" is tested before "LINKS" would match inside it: it does not, as
        // the keywords are compared at the start of the line.
        if (keyword)
            inSection = false;
        else if (StartsWith(line, wanted))
        {
            inSection = true;
            const std::size_t at = std::strlen(wanted) + 2; // the character after one separator
            // "LINKS 2" gives at = 7 and period "2", and "UTLINKS 2" gives at = 9. A bare heading
            // gives "0". A heading followed by one blank only gives an empty period, which leaves
            // PERIOD null in the rows below.
            period = line.size() <= std::strlen(wanted) ? CString("0") : Field(line, at, at);
        }
        else if (StartsWith(line, other))
            inSection = false;
        else if (inSection)
        {
            // The fields stand at fixed columns counted from 1: nodes at 1-4 and 7-10, the stream
            // or utility at 15-17, the two rates at 22-32 and 37-47. Shifting a line by one
            // character would spoil them all.
            if (!(t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", caseNumber) &&
                  (period.IsEmpty() || t.Text("PERIOD", period)) && t.Text("NodeFrom", Field(line, 1, 4)) &&
                  t.Text("NodeTo", Field(line, 7, 10)) && t.Text(id, Field(line, 15, 17)) &&
                  t.Double("RateFrom", NumberField(line, 22, 32)) && t.Double("RateTo", NumberField(line, 37, 47)) &&
                  t.Update()))
                return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Primal solution tables

CString BasisStatusText(int nCode)
{
    // A negative code has no text at all, which differs from the two blanks given for an unknown
    // one.
    if (nCode < 0)
        return CString();
    // Keeps the index inside the table: 0 and codes above 8 take entry 7, the two blanks, while
    // code 2, for example, gives "BS".
    if (nCode == 0 || nCode > 8)
        nCode = 7;
    static const char* const kTexts[] = {"", "FR", "BS", "EQ", "UL", "LL", "**", "  ", "++"};
    return kTexts[nCode];
}

namespace
{

// The period character of a row (bRow) or column name by the model type.
CString PeriodOfName(const CString& name, int type, bool bRow, bool& balSeen, const CQuorPeriodList& periods)
{
    const int n = name.GetLength();
    // These models have no periods in their names, so the whole solution carries period "0".
    if (type == MODELTYPE_STANDARD || type == MODELTYPE_GLOBAL)
        return "0";
    if (!bRow && (name == "OBJFN" || name == "MINOBJ"))
        return CString();
    // The period is the eighth and last character of a full name: "ABCDEFG2" gives "2". A shorter
    // name, such as the objective row's, has no period.
    if (type == MODELTYPE_PERIODIC)
        return n == 8 ? name.Mid(7, 1) : CString();
    // Global periodic.
    if (bRow)
    {
        if (name == "OBJFN" || name == "MINOBJ")
            return CString();
        // Marks the first row with "BAL" as its second to fourth characters. The flag stays set
        // for the rows that follow, so the rows must be passed in file order.
        if (!balSeen && name.Mid(1, 3) == "BAL")
            balSeen = true;
        // Ahead of the BAL rows a name of more than 8 characters has its period in the ninth:
        // "LABCDEFG2" gives "2". The exception is an EPUR row whose eighth character is a known
        // period: "EPURABC1X" gives "1" when there is a period 1.
        if (!balSeen && n > 8)
        {
            const bool purchase = name.Left(4) == "EPUR" && periods.Find(name.Mid(7, 1)) != nullptr;
            if (!purchase)
                return name.Mid(8, 1);
        }
        return n >= 8 ? name.Mid(7, 1) : CString();
    }
    // Among the columns, long ASUP names have the period in the ninth character; the others have
    // it in the eighth, and names under 8 characters have none.
    if (name.Left(4) == "ASUP" && n > 8)
        return name.Mid(8, 1);
    return n >= 8 ? name.Mid(7, 1) : CString();
}

} // namespace

// Reads the solution file once and writes it as two tables, rows first and columns second. Both
// come from one record list, with the rows ahead of the columns.
BOOL WriteQrPrimalTables(CResultsContext& e, CQuorModelFile& model)
{
    if (!AccessWanted(model))
        return TRUE;
    const CModelSettingValues& s = model.m_settings;
    const int type = ModelType(model);
    // A periodic model with QuorSkedOn gets both tables, whatever their own switches say.
    const bool sked = type == MODELTYPE_PERIODIC && s.m_QuorSkedOn.GetValue() != 0;
    const bool rows = sked || s.m_CreateQRPRIMLR.GetValue() != 0;
    const bool columns = sked || s.m_CreateQRPRIMLC.GetValue() != 0;
    if (!rows && !columns)
        return TRUE;
    const CString path = CRunFolderReader::FindRunFile(ModelFolder(e, model), runfiles::kSolution);
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFileWithDoubles(path, data, error))
    {
        // A missing, damaged or short file writes nothing.
        const CString text = "The solution file " + path + " cannot be read: " + error;
        e.SendHostMessage(text, text.GetLength(), 2);
        // Kept in the context besides being sent to the host, because the export sequence adds the
        // last error to its reason for stopping.
        e.SetLastError(text);
        return FALSE;
    }
    const CQuorPeriodList& periods = AppSession().Periods();
    // Declared outside the loops because PeriodOfName remembers in it, from one row to the next,
    // that the BAL rows have begun.
    bool balSeen = false;
    const int rowCount = data.RowCount();
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool rowPass = pass == 0;
        // A table that is switched off skips its pass before anything is declared.
        if (rowPass ? !rows : !columns)
            continue;
        CExportTable t(e, rowPass ? "QRPRIMLR" : "QRPRIMLC", model.m_strModelName);
        if (!t.Declare({{"RUNID", kColText, 4},
                        {"CASE", kColShort, 0},
                        {"PERIOD", kColText, 1},
                        {"NAME", kColText, 9},
                        {"STATUS", kColText, 2},
                        {"ACTIVITY", kColDouble, 0},
                        {rowPass ? "SLACK" : "COST", kColDouble, 0},
                        {rowPass ? "LORHS" : "LOBND", kColDouble, 0},
                        {rowPass ? "HIRHS" : "HIBND", kColDouble, 0},
                        {"MARVALUE", kColDouble, 0}}))
            return FALSE;
        // With 100 rows among 250 records, the first pass takes records 0 to 99 and the second 100
        // to 249.
        const int from = rowPass ? 0 : rowCount;
        const int to = rowPass ? rowCount : static_cast<int>(data.records.size());
        for (int i = from; i < to; ++i)
        {
            const SolutionRecord& r = data.records[static_cast<size_t>(i)];
            // In order: activity, slack or cost, lower limit, upper limit, marginal value.
            // Negligible amounts become a plain 0.
            double v[5];
            for (int k = 0; k < 5; ++k)
                v[k] = ZeroIfNegligible(r.values[k]);
            double second = v[1];
            // A column whose cost is zero or negligible shows the alternate cost instead: with
            // values[1] at 0 and values[5] at 3.5, COST is 3.5. The alternate is taken as it
            // stands in the file.
            if (!rowPass && second == 0)
                second = r.values[5]; // the alternate cost
            CString name = r.name;
            name.TrimRight();
            CString period = PeriodOfName(name, type, rowPass, balSeen, periods);
            // A blank period character ends up empty, and PERIOD is then left null.
            period.TrimRight();
            bool ok = t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase) &&
                      (period.IsEmpty() || t.Text("PERIOD", period)) && t.Text("NAME", name) &&
                      t.Text("STATUS", BasisStatusText(r.status)) && t.Double("ACTIVITY", v[0]) &&
                      t.Double(rowPass ? "SLACK" : "COST", second) &&
                      (IsSolutionMinusInfinity(r.values[2]) || t.Double(rowPass ? "LORHS" : "LOBND", v[2])) &&
                      (IsSolutionPlusInfinity(r.values[3]) || t.Double(rowPass ? "HIRHS" : "HIBND", v[3])) &&
                      t.Double("MARVALUE", v[4]) && t.Update();
            if (!ok)
                return FALSE;
        }
    }
    return TRUE;
}

int CQUOR32App::WriteQrPeriodTable(CQuorModelFile* model)
{
    CResultsContext* e = GetPreparedExport();
    // The leading :: is needed: inside the member function the plain name would find the member
    // and not the writer above. The answer is 0 without an export context or model, and nonzero
    // also when the table is not wanted.
    return e != nullptr && model != nullptr ? ::WriteQrPeriodTable(*e, *model) : 0;
}

int CQUOR32App::WriteQrLinksTables(CQuorModelFile* model, BOOL bUtility)
{
    CResultsContext* e = GetPreparedExport();
    // Calls the free function through :: for the same reason, and turns whatever nonzero value
    // bUtility has into TRUE.
    return e != nullptr && model != nullptr ? ::WriteQrLinksTables(*e, *model, bUtility ? TRUE : FALSE) : 0;
}
