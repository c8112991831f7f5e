#include "analysis/basket/BasketCandidates.h"

#include "app/core/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"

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
    return column >= 0 && !table.IsNull(row, column) ? table.GetDouble(row, column) : otherwise;
}

} // namespace

std::vector<CString> PeriodsBefore(const CString& period)
{
    std::vector<CString> tags;
    const CString list = theApp.GetPeriodNameList();
    for (int at = 0; at < list.GetLength();)
    {
        int end = list.Find(':', at);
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
    for (int r = 0; r < table->GetRowCount(); ++r)
        tags.push_back(Key(*table, r).Left(3));
    return tags;
}

BOOL LoadBasketCandidates(CQuorModelFile& model, const CString& period, const CString& plant,
                          std::vector<BasketCandidate>& candidates, CString& error)
{
    candidates.clear();
    const bool global = model.IsGlobal();
    const char* tableName = !global ? "BUY" : (plant.IsEmpty() || plant == model.m_strModelName) ? "GSUPPLY" : "SUPPLY";
    std::set<CString> disabled;
    if (const auto table = ReadTable(model, "DISABLE"); table->GetReadStatus() == 0)
    {
        const int column = table->FindColumn("DISABLE");
        for (int r = 0; column >= 0 && r < table->GetRowCount(); ++r)
            if (!table->IsNull(r, column))
                disabled.insert(Key(*table, r));
    }
    const auto table = ReadTable(model, tableName);
    if (table->GetReadStatus() == 1)
    {
        error.Format("The model has no %s table: there are no candidate feedstocks", tableName);
        return FALSE;
    }
    if (table->GetReadStatus() != 0)
    {
        error.Format("Unable to retrieve data from the %s table (read status %d)", tableName, table->GetReadStatus());
        return FALSE;
    }
    const int minColumn = table->FindColumn("MIN"), maxColumn = table->FindColumn("MAX"),
              fixColumn = table->FindColumn("FIX"), reportColumn = table->FindColumn("REPORT"),
              disableColumn = table->FindColumn("DISABLE");
    const bool periodic = model.IsPeriodic() && !period.IsEmpty();
    const int minPeriod = periodic ? table->FindColumn("MIN" + period) : -1;
    const int maxPeriod = periodic ? table->FindColumn("MAX" + period) : -1;
    const int fixPeriod = periodic ? table->FindColumn("FIX" + period) : -1;
    const bool localPlant = global && tableName == CString("SUPPLY") && plant.GetLength() == 1;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString name = Key(*table, r);
        if (name.IsEmpty())
            continue;
        if (Cell(*table, r, reportColumn, 0) == -1)
            continue;
        if ((disableColumn >= 0 && !table->IsNull(r, disableColumn)) || disabled.count(name))
            continue;
        if (localPlant && (name.GetLength() < 4 || name.Mid(3, 1) != plant))
            continue;
        const double fix = Cell(*table, r, fixPeriod, Cell(*table, r, fixColumn, 1e30));
        if (fix != 1e30)
            continue;
        BasketCandidate c;
        c.tag = name;
        c.text = table->GetRowText(r);
        c.table = tableName;
        c.minimum = Cell(*table, r, minPeriod, Cell(*table, r, minColumn, 1e30));
        c.maximum = Cell(*table, r, maxPeriod, Cell(*table, r, maxColumn, 1e30));
        candidates.push_back(c);
    }
    return TRUE;
}
