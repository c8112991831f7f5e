#include "run/MipDetection.h"

#include "appcore/ModelDatabase.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "cases/CaseAssembly.h"
#include "cases/AssembledCase.h"
#include "host/ModelTableReader.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/TableText.h"
#include "tables/worksheet/WksFileStamp.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
const char* const kPriorityTables[] = {"BUY", "SELL", "UTILBUY", "UTILSEL"};

// What the questions below look at in a table: its columns and which of
// their cells hold a value.
struct TableCells
{
    bool read = false;
    std::vector<CString> columns;
    std::vector<std::vector<bool>> present; // by row, then column

    bool ColumnHasValue(const CString& column) const
    {
        const auto it = std::find(columns.begin(), columns.end(), column);
        if (it == columns.end())
            return false;
        const auto c = static_cast<std::size_t>(it - columns.begin());
        return std::any_of(present.begin(), present.end(), [&](const std::vector<bool>& row) { return row[c]; });
    }
};

// The model's table as the model file lists it, or from the model database
// that keeps it (a model kept there lists few tables or none; its MIP table
// and priorities count as a workbook model's do).
TableCells ReadTableCells(const CQuorModelFile& model, const char* tableName)
{
    TableCells cells;
    if (TableComesFromDatabase(model, tableName))
    {
        CResultsTable table;
        CString error;
        if (!Services::Get().modelDb().ReadTable(model.m_strModelName, tableName, table, error))
            return cells;
        cells.read = true;
        for (std::size_t c = 2; c < table.m_columns.size(); ++c)
            cells.columns.push_back(table.m_columns[c].name);
        for (const std::vector<CResultsValue>& row : table.m_rows)
        {
            cells.present.emplace_back();
            for (std::size_t c = 2; c < row.size(); ++c)
                cells.present.back().push_back(!std::holds_alternative<std::monostate>(row[c]));
        }
        return cells;
    }
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table(tableName, &sources, nullptr);
    if (table.GetReadStatus() != 0)
        return cells;
    cells.read = true;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        cells.columns.push_back(table.GetColumnNameText(c));
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        cells.present.emplace_back();
        for (int c = 0; c < table.GetColumnCount(); ++c)
            cells.present.back().push_back(!table.IsNull(r, c));
    }
    return cells;
}

// What a table's workbooks answered, kept while every source keeps its
// stamp: the run asks before every case, and reading the purchase and sale
// tables from their workbooks again each time cost a large model a few per
// cent of its run. Only settled stamps are kept (see WksFileStamp.h), so a
// workbook written during the run is read again.
struct KeptAnswer
{
    std::vector<WksFileStamp> stamps;
    bool answer = false;
};

constexpr std::int64_t kSettledMarginNs = 2'000'000'000;

std::map<std::string, KeptAnswer>& KeptAnswers()
{
    static std::map<std::string, KeptAnswer> kept;
    return kept;
}

// The answer of `read` for the table of `model`, from the kept answers when
// the table's sources are the ones it was read from. `question` tells apart
// what is asked of the same table.
template <class Read>
bool AnswerForTable(const CQuorModelFile& model, const char* tableName, const std::string& question, Read read)
{
    CTableSourceListOf<CQuorModelFile> list(model);
    CStringArray paths, sheets;
    std::vector<WksFileStamp> stamps;
    bool keepable = list.GetTableSources(tableName, paths, sheets) != FALSE;
    std::string key = question + '\n' + tableName;
    const std::int64_t now = WksWallClockNs();
    for (int i = 0; keepable && i < paths.GetSize(); ++i)
    {
        // The model names its workbooks as they were named where it was made
        // (separators and letter case); the stamp is the file's on disk.
        stamps.push_back(GetWksFileStamp(ResolveExistingPath(paths[i])));
        keepable = stamps.back().IsSet() && IsWksFileStampSettled(stamps.back(), now, kSettledMarginNs);
        key += '\n' + std::string(paths[i].GetString()) + '[' + sheets[i].GetString() + ']';
    }
    auto& kept = KeptAnswers();
    if (keepable)
        if (auto it = kept.find(key); it != kept.end() && it->second.stamps == stamps)
            return it->second.answer;
    const bool answer = read();
    if (keepable)
        kept[key] = KeptAnswer{std::move(stamps), answer};
    else
        kept.erase(key);
    return answer;
}

// A PRIORITY column with a value, or one per period (PRIORITY:JAN with
// extended tags, PRIORITYJAN without).
bool ReadPriorities(const CQuorModelFile& model, const char* tableName, const CQuorModelFile& current)
{
    const TableCells table = ReadTableCells(model, tableName);
    if (!table.read)
        return false;
    if (std::find(table.columns.begin(), table.columns.end(), CString("PRIORITY")) != table.columns.end())
        return table.ColumnHasValue("PRIORITY");
    const bool tags = current.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const CQuorPeriodList& periods = AppSession().Periods();
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
    {
        const CString column = CString("PRIORITY") + (tags ? ":" : "") + periods.m_periods[i]->name;
        if (table.ColumnHasValue(column))
            return true;
    }
    return false;
}

bool HasPriorities(const CQuorModelFile& model, const char* tableName, const CQuorModelFile& current)
{
    std::string question = current.m_settings.m_UseExtendedTagsOn.GetValue() != 0 ? "priority:" : "priority";
    const CQuorPeriodList& periods = AppSession().Periods();
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        question += std::string(" ") + periods.m_periods[i]->name.GetString();
    return AnswerForTable(model, tableName, question, [&] { return ReadPriorities(model, tableName, current); });
}

bool CaseSetsPriority(CCaseState& state, const char* tableName, int caseNumber, const CString& modelName)
{
    CAssembledCase* assembled = FindAssembledCase(state.m_arrAssembledCases, caseNumber, modelName);
    if (assembled == nullptr)
        return false;
    if (!assembled->m_bFlagB)
        BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *assembled);
    for (int t = 0; t < assembled->m_arrTables.GetSize(); ++t)
    {
        const CCaseTable* table = assembled->m_arrTables[t];
        if (table == nullptr || table->m_strName != tableName)
            continue;
        std::vector<const CCaseValue*> values;
        for (int v = 0; v < table->m_arrValues.GetSize(); ++v)
            values.push_back(table->m_arrValues[v]);
        std::sort(values.begin(), values.end(), [](const CCaseValue* a, const CCaseValue* b) { return *a < *b; });
        for (const CCaseValue* v : values)
            if (v->m_strColumn.Left(8) == "PRIORITY" && v->m_dValue > 0)
                return true;
    }
    return false;
}

bool TableHasRows(const CQuorModelFile& model, const char* tableName)
{
    return AnswerForTable(model, tableName, "rows",
                          [&]
                          {
                              const TableCells table = ReadTableCells(model, tableName);
                              return table.read && !table.present.empty();
                          });
}

std::vector<const CQuorModelFile*> LocalModels()
{
    std::vector<const CQuorModelFile*> models;
    const CLocalModelLists* lists = AppSession().LocalModels();
    if (!lists)
        return models;
    const auto& files = lists->m_localModelFiles;
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i] != nullptr)
            models.push_back(files[i]);
    return models;
}

bool DetermineMip(CQuorModelFile& model, CCaseState& state, int caseNumber)
{
    if (IsPeriodicScheduleModel(model))
        return true;
    const std::vector<const CQuorModelFile*> locals = LocalModels();
    for (const char* name : kPriorityTables)
    {
        if (HasPriorities(model, name, model))
            return true;
        for (const CQuorModelFile* local : locals)
            if (HasPriorities(*local, name, model))
                return true;
        if (CaseSetsPriority(state, name, caseNumber, model.m_strModelName))
            return true;
    }
    if (TableHasRows(model, "MIP"))
        return IsMipTableActive(model, model) != FALSE;
    if (TableHasRows(model, "BLNMIP"))
        return true;
    for (const CQuorModelFile* local : locals)
        if (TableHasRows(*local, "MIP") && IsMipTableActive(*local, model))
            return true;
    return false;
}
} // namespace

BOOL IsMipTableActive(const CQuorModelFile& model, const CQuorModelFile& currentModel)
{
    if (!model.IsPeriodic())
        return TRUE;
    if (&model == &currentModel)
    {
        const CQuorPeriodList& periods = AppSession().Periods();
        for (int i = 0; i < periods.m_periods.GetSize(); ++i)
            if (periods.m_periods[i]->mip != 0)
                return TRUE;
        return FALSE;
    }
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable periods("PERIODS", &sources, nullptr);
    if (periods.GetReadStatus() != 0 || periods.FindColumn("MIP") < 0)
        return TRUE;
    for (int r = 0; r < periods.GetRowCount(); ++r)
    {
        double value = 0;
        if (periods.GetValueByColumnName(r, "MIP", value) && value != 0)
            return TRUE;
    }
    return FALSE;
}

int DetermineMipUse(CQuorModelFile& model, CCaseState& state, int caseNumber)
{
    IAppSession& session = AppSession();
    session.SetMipModel(DetermineMip(model, state, caseNumber));
    return session.MipModel() ? 1 : 0;
}
