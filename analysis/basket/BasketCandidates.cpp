/*
 * Lists the rows of a model table that an analysis may vary, with the bounds that hold for them.
 * LoadAnalysisCandidates picks the table by type, plant and kind of model, lays the changes of the
 * chosen case over the table's cells, and drops rows that are excluded, disabled, of another plant
 * or fixed. LoadBasketCandidates is the same with the case taken from the model's settings.
 * Throughout, 1e30 stands for no value, both in a cell that is not filled and in a case that
 * removes one.
 */
#include "analysis/basket/BasketCandidates.h"

#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"

#include <algorithm>
#include <memory>
#include <set>

namespace
{

std::unique_ptr<CQuorIoTable> ReadTable(CQuorModelFile& model, const char* name)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    return std::make_unique<CQuorIoTable>(name, &sources, nullptr);
}

CString Key(const CQuorIoTable& table, int row)
{
    CString key;
    table.GetRowName(key, row);
    key.TrimRight();
    return key;
}

// The cell's number, or `otherwise` when the column is missing or the cell empty.
double Cell(const CQuorIoTable& table, int row, int column, double otherwise)
{
    // A column of -1 counts as missing, so calls can be nested: the period's cell is tried first
    // and the general cell is its fallback.
    return column >= 0 && !table.IsNull(row, column) ? table.GetDouble(row, column) : otherwise;
}

} // namespace

std::map<CString, double>& FeedstockMinima()
{
    return AppSession().Minima(AnalysisBoundKind::Feedstock);
}

std::map<CString, double>& FeedstockMaxima()
{
    return AppSession().Maxima(AnalysisBoundKind::Feedstock);
}

// Reads a list separated by colons. From A:B:C the period C gives A and B, and the period A gives
// nothing. A period that is not in the list gives all the tags.
std::vector<CString> PeriodsBefore(const CString& period)
{
    std::vector<CString> tags;
    const CString list = AnalysisApp().PeriodNameList();
    for (int at = 0; at < list.GetLength();)
    {
        int end = list.Find(':', at);
        // The last tag has no colon after it and runs to the end of the list.
        if (end < 0)
            end = list.GetLength();
        CString tag = list.Mid(at, end - at);
        tag.Trim();
        at = end + 1;
        if (tag == period)
            break;
        if (!tag.IsEmpty())
            tags.push_back(tag);
    }
    return tags;
}

std::vector<CString> LoadBasketGroupTags(CQuorModelFile& model)
{
    std::vector<CString> tags;
    const auto table = ReadTable(model, "GROUPS");
    if (table->GetReadStatus() != 0)
        return tags;
    // Keeps one entry for each row, cut to three characters, so rows that share their first three
    // characters give the same tag more than once.
    for (int r = 0; r < table->GetRowCount(); ++r)
        tags.push_back(Key(*table, r).Left(3));
    return tags;
}

namespace
{

// The changes the chosen case makes to the candidate tables: the case's
// modifications are built (its MODIFIES chain merged) before they are read.
struct CaseChanges
{
    CCaseState state;
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    CAssembledCase* chosen = nullptr;

    // With a case number of 0 or below, or when the cases cannot be read or assembled, chosen
    // stays null. Table then returns null and the model's own cells apply unchanged.
    CaseChanges(const CQuorModelFile& model, int caseNumber)
    {
        if (caseNumber <= 0)
            return;
        AppSession().RefreshCases(state);
        if (!ReadRawCases(state, model, raw, localRaw) || !AssembleCases(state, model, raw, localRaw, assembled))
            return;
        // The pointer is found in assembled, so the tables that Table returns are to be used only
        // while this object lives. LoadAnalysisCandidates keeps it to the end for that reason.
        chosen = FindAssembledCase(assembled, caseNumber, model.m_strModelName);
        if (chosen != nullptr && chosen->m_bFlagB == 0)
            BuildCaseModifications(state, raw, localRaw, *chosen);
    }
    const CCaseTable* Table(const CString& name) const
    {
        return chosen == nullptr ? nullptr : FindCaseTable(chosen->m_arrTables, name);
    }
};

// The case's value of (row, column): TRUE with the value (1e30 for a
// value the case removes) when the case sets that cell.
bool CaseCell(const CCaseTable* table, const CString& row, const CString& column, double& value)
{
    // An empty column name is the normal case for a model without periods: the period lookups pass
    // one and leave the value as it was.
    if (table == nullptr || column.IsEmpty())
        return false;
    const CCaseValue* v = table->FindValue(row, column);
    if (v == nullptr)
        return false;
    value = v->m_dValue;
    return true;
}

} // namespace

BOOL LoadAnalysisCandidates(CQuorModelFile& model, const AnalysisCandidateChoice& choice,
                            std::vector<BasketCandidate>& candidates, CString& error, bool* missing)
{
    candidates.clear();
    if (missing != nullptr)
        *missing = false;
    const bool global = model.IsGlobal();
    const CString& plant = choice.plant;
    // An empty plant means the model itself, as does its own name.
    const bool ownPlant = plant.IsEmpty() || plant == model.m_strModelName;
    CString tableName;
    switch (choice.type)
    {
    case 1: tableName = !global ? "SELL" : "DEMAND"; break;
    case 2: tableName = "CAPS"; break;
    default: tableName = !global ? "BUY" : ownPlant ? "GSUPPLY" : "SUPPLY"; break;
    }
    // The plant tags the rows of a local plant carry as their fourth character.
    std::vector<CString> plantTags;
    // Only a named local plant of a global model narrows the rows. Type 2 is not narrowed, and
    // neither is the choice of all local plants.
    const bool filtered = global && choice.type != 2 && !ownPlant && plant != kAllLocalPlants;
    if (filtered)
    {
        if (const CLocalModelLists* localModels = AppSession().LocalModels())
        {
            const CLocalModelLists& lists = *localModels;
            for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
                if (const CLocalModel* local = lists.m_localModelList[i];
                    local != nullptr && local->TextString == plant)
                    plantTags.push_back(local->CodeString.Left(1));
        }
        // A single character that names no local plant is taken as the tag itself, so K keeps rows
        // such as ABCK.
        if (plantTags.empty() && plant.GetLength() == 1)
            plantTags.push_back(plant);
        if (plantTags.empty())
            return TRUE; // no local plant of that name: nothing to list
    }
    // The products of a multi-plant model are those of its plants.
    if (global && choice.type == 1 && ownPlant)
        return TRUE;
    const CaseChanges changes(model, choice.caseNumber);
    const CCaseTable* caseTable = changes.Table(tableName);
    std::set<CString> disabled;
    if (const auto table = ReadTable(model, "DISABLE"); table->GetReadStatus() == 0)
    {
        const int column = table->FindColumn("DISABLE");
        // Without a DISABLE column the loop does not start and nothing is disabled. With one, any
        // filled cell counts, whatever its value.
        for (int r = 0; column >= 0 && r < table->GetRowCount(); ++r)
            if (!table->IsNull(r, column))
                disabled.insert(Key(*table, r));
    }
    const auto table = ReadTable(model, tableName.GetString());
    // Status 1 is told apart from the other failures, so that a caller can treat a model without
    // the table differently from one whose table cannot be read.
    if (table->GetReadStatus() == 1)
    {
        if (missing != nullptr)
            *missing = true;
        error.Format("The model has no %s table: there are no candidates to list", tableName.GetString());
        return FALSE;
    }
    if (table->GetReadStatus() != 0)
    {
        error.Format("Unable to retrieve data from the %s table (read status %d)", tableName.GetString(),
                     table->GetReadStatus());
        return FALSE;
    }
    const int minColumn = table->FindColumn("MIN"), maxColumn = table->FindColumn("MAX"),
              fixColumn = table->FindColumn("FIX"), reportColumn = table->FindColumn("REPORT"),
              disableColumn = table->FindColumn("DISABLE");
    const bool periodic = model.IsPeriodic() && !choice.period.IsEmpty();
    const CString minName = periodic ? "MIN" + choice.period : CString();
    const CString maxName = periodic ? "MAX" + choice.period : CString();
    const CString fixName = periodic ? "FIX" + choice.period : CString();
    // The value -1 makes Cell fall back to the general column when there is no period.
    const int minPeriod = periodic ? table->FindColumn(minName.GetString()) : -1;
    const int maxPeriod = periodic ? table->FindColumn(maxName.GetString()) : -1;
    const int fixPeriod = periodic ? table->FindColumn(fixName.GetString()) : -1;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString name = Key(*table, r);
        if (name.IsEmpty())
            continue;
        double value = 0;
        // In the table only -1 excludes the row. The case overrides this both ways: a value of
        // 1e30 brings the row back, any other value takes it out.
        bool excluded = Cell(*table, r, reportColumn, 0) == -1;
        if (CaseCell(caseTable, name, "REPORT", value))
            excluded = value != 1e30;
        if (excluded)
            continue;
        // The table's own column and the separate DISABLE table count alike, and a value in the
        // case again replaces both answers.
        excluded = (disableColumn >= 0 && !table->IsNull(r, disableColumn)) || disabled.count(name) != 0;
        if (CaseCell(caseTable, name, "DISABLE", value))
            excluded = value != 1e30;
        if (excluded)
            continue;
        // The fourth character of the name tells the plant, so a shorter name cannot belong to the
        // chosen one.
        if (filtered &&
            (name.GetLength() < 4 || std::find(plantTags.begin(), plantTags.end(), name.Mid(3, 1)) == plantTags.end()))
            continue;
        // Later sources win: the general cell, the period's cell, the case's general value, then
        // the case's value for the period. If the table fixes a row at 5 and the case removes that
        // with 1e30, the row is not fixed and stays in the list.
        double fix = Cell(*table, r, fixPeriod, Cell(*table, r, fixColumn, 1e30));
        if (CaseCell(caseTable, name, "FIX", value))
            fix = value;
        if (CaseCell(caseTable, name, fixName, value))
            fix = value;
        // A fixed row leaves no range to vary.
        if (fix != 1e30)
            continue;
        BasketCandidate c;
        c.tag = name;
        c.text = table->GetRowText(r);
        c.table = tableName;
        // The bounds follow the same order of sources as FIX. With MIN 10 in the table, 12 for the
        // period and 8 as the case's MIN, the minimum is 8, unless the case also sets the period's
        // own.
        c.minimum = Cell(*table, r, minPeriod, Cell(*table, r, minColumn, 1e30));
        c.maximum = Cell(*table, r, maxPeriod, Cell(*table, r, maxColumn, 1e30));
        if (CaseCell(caseTable, name, "MIN", value))
            c.minimum = value;
        if (CaseCell(caseTable, name, minName, value))
            c.minimum = value;
        if (CaseCell(caseTable, name, "MAX", value))
            c.maximum = value;
        if (CaseCell(caseTable, name, maxName, value))
            c.maximum = value;
        // For type 2 a row without either bound limits nothing and is left out; for the other
        // types it stays, with 1e30 in both.
        if (choice.type == 2 && c.minimum == 1e30 && c.maximum == 1e30)
            continue;
        candidates.push_back(c);
    }
    return TRUE;
}

// Leaves the type at its default and passes no missing flag, so a model without the table is told
// by FALSE and the error text.
BOOL LoadBasketCandidates(CQuorModelFile& model, const CString& period, const CString& plant,
                          std::vector<BasketCandidate>& candidates, CString& error)
{
    AnalysisCandidateChoice choice;
    choice.period = period;
    choice.plant = plant;
    choice.caseNumber = model.m_settings.m_CaseToAnalyze.GetValue();
    return LoadAnalysisCandidates(model, choice, candidates, error);
}
