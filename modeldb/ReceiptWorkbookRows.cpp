#include "modeldb/ReceiptWorkbookRows.h"

#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tables/IoCell.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/TableText.h"
#include "util/MessageBoxes.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr double kNone = 1e30;

bool IsTextColumn(const CIoTable& table, int column)
{
    const int type = table.GetColumnType(column);
    return type == IOSQL_CHAR || type == IOSQL_VARCHAR || type == IOSQL_LONGVARCHAR;
}

bool NumberCell(const CIoTable& table, int row, int column, double& value)
{
    if (column < 0 || table.IsNull(row, column))
        return false;
    value = table.GetDouble(row, column);
    return true;
}

// The start of a row: its date (a number is a day number) joined with its
// time when the Time column has one.
bool DateCell(const CIoTable& table, int row, int dateColumn, int timeColumn, double& start)
{
    COleDateTime date;
    if (table.IsNull(row, dateColumn) || !CellDateTime(table, row, dateColumn, date))
        return false;
    if (timeColumn >= 0 && !table.IsNull(row, timeColumn))
    {
        COleDateTime time, combined;
        if (!CellDateTime(table, row, timeColumn, time) || CombineDateAndTime(date, time, combined) == 0 ||
            combined.GetStatus() != COleDateTime::valid)
            return false;
        date = combined;
    }
    start = date.m_dt;
    return true;
}

// The table read from every workbook source the model lists, keyed by Code;
// null when it has none or after the warning of an unreadable table.
std::unique_ptr<CQuorIoTable> ReadTable(const CQuorModelFile& model, const char* name, bool& failed)
{
    failed = false;
    CTableSourceListOf<CQuorModelFile> sources(model);
    auto table = std::make_unique<CQuorIoTable>(name, "*", "*", &sources, nullptr, "Code", FALSE);
    CString source;
    table->GetSourceText(source);
    switch (table->GetReadStatus())
    {
    case 0: return table;
    case 2: ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, source, CString()); break;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); break;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, source, CString()); break;
    case 1:
        // A sheet the model names that its workbook lacks is no table left out.
        if (table->sourceName.IsEmpty())
            return nullptr;
        ShowWarning(MissingSheetText(name, table->sourceName, table->sheetName));
        break;
    default: return nullptr;
    }
    failed = true;
    return nullptr;
}

// The first of the required columns the table lacks, warned about; true when
// it has them all.
bool HasRequiredColumns(const CIoTable& table, const CString& source)
{
    for (const char* name : {"Date", "Code", "Amount", "Rate"})
    {
        const bool present = CString(name) == "Code" ? table.FindKeyColumn(name) >= 0 || table.FindColumn(name) >= 0
                                                     : table.FindColumn(name) >= 0;
        if (!present)
        {
            ShowWarningFormat2(IDS_COLUMN_MISSING_IN_TABLE, name, source);
            return false;
        }
    }
    return true;
}

bool IsOneOf(const CString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

void InstallReceiptWorkbookStrings()
{
    static const StringTableEntry kEntries[] = {
        {IDS_EXISTING_TABLE_UNREADABLE, "Unable to retrieve data from existing table"},
        {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
        {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
        {IDS_TEXT_COLUMN_DETECTED, "Text column [%1] detected in [%2].\n\nThis column must be numeric."},
        {IDS_COLUMN_MISSING_IN_TABLE, "Required column %1 is missing in %2"},
        {IDS_RECEIPT_DUPLICATE_COLUMN, "Duplicate column [%1] in [%2]."},
    };
    AddStringTableEntries(kEntries, sizeof kEntries / sizeof kEntries[0]);
}

BOOL AppendReceiveRows(const CQuorModelFile& model, std::vector<RawReceipt>& receipts)
{
    InstallReceiptWorkbookStrings();
    bool failed = false;
    std::unique_ptr<CQuorIoTable> table = ReadTable(model, "RECEIVE", failed);
    if (!table)
        return failed ? FALSE : TRUE;
    CString source;
    table->GetSourceText(source);

    // Crude columns ("%" and the crude) and tank columns (any other name).
    struct Extra
    {
        int column;
        CString name;
        bool crude;
    };
    std::vector<Extra> extras;
    std::set<std::string> tanks, crudes;
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnNameText(c);
        if (IsOneOf(name, {"Code", "Date", "Time", "Amount", "Rate", "Cost", "CrudeMix", "CrudeMode", "Line", "Batch",
                           "Source", "Tank", "TankOrder", "Client", "Vessel", "Comment", "Description"}))
            continue;
        if (IsTextColumn(*table, c))
        {
            ShowWarningFormat2(IDS_TEXT_COLUMN_DETECTED, name, source);
            return FALSE;
        }
        const bool crude = name.Left(1) == "%";
        const CString tag = crude ? name.Mid(1) : name;
        if (!(crude ? crudes : tanks).insert(tag.str()).second)
        {
            ShowWarningFormat2(IDS_RECEIPT_DUPLICATE_COLUMN, name, source);
            return FALSE;
        }
        extras.push_back({c, tag, crude});
    }
    if (!HasRequiredColumns(*table, source))
        return FALSE;

    const int date = table->FindColumn("Date"), time = table->FindColumn("Time");
    const int amount = table->FindColumn("Amount"), rate = table->FindColumn("Rate");
    const int cost = table->FindColumn("Cost"), mix = table->FindColumn("CrudeMix");
    const int mode = table->FindColumn("CrudeMode");
    std::vector<int> quantities = {amount, rate};
    for (const Extra& e : extras)
        quantities.push_back(e.column);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (const CString fault = RowCellFault(*table, "RECEIVE", r, {date, time}, quantities, {cost});
            !fault.IsEmpty())
        {
            ShowWarning(fault);
            return FALSE;
        }
        RawReceipt receipt;
        if (!DateCell(*table, r, date, time, receipt.start) || !NumberCell(*table, r, amount, receipt.amount) ||
            receipt.amount <= 0 || !NumberCell(*table, r, rate, receipt.ratePerHour) || receipt.ratePerHour <= 0)
            continue;
        if (cost >= 0 && !NumberCell(*table, r, cost, receipt.cost))
            continue;
        table->GetRowName(receipt.material, r);
        receipt.material.TrimRight();
        receipt.crudeMix = mix >= 0 && !table->IsNull(r, mix);
        if (mode >= 0 && !table->IsNull(r, mode))
            table->GetText(receipt.crudeMode, r, mode);
        for (const Extra& e : extras)
        {
            double value = kNone;
            NumberCell(*table, r, e.column, value);
            if (e.crude)
                receipt.crudes.push_back({e.name, value});
            else
                receipt.tanks.push_back({e.name, value});
        }
        receipts.push_back(receipt);
    }
    return TRUE;
}

BOOL AppendShipRows(const CQuorModelFile& model, std::vector<RawShipment>& shipments)
{
    InstallReceiptWorkbookStrings();
    bool failed = false;
    std::unique_ptr<CQuorIoTable> table = ReadTable(model, "SHIP", failed);
    if (!table)
        return failed ? FALSE : TRUE;
    CString source;
    table->GetSourceText(source);
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnNameText(c);
        if (!IsOneOf(name, {"Code", "Date", "Time", "Amount", "Rate", "Price", "Line", "Batch", "Dest", "Tank",
                            "TankOrder", "Client", "Vessel", "Comment", "Follow", "Description"}) &&
            IsTextColumn(*table, c))
        {
            ShowWarningFormat2(IDS_TEXT_COLUMN_DETECTED, name, source);
            return FALSE;
        }
    }
    if (!HasRequiredColumns(*table, source))
        return FALSE;

    const int date = table->FindColumn("Date"), time = table->FindColumn("Time");
    const int amount = table->FindColumn("Amount"), rate = table->FindColumn("Rate");
    const int price = table->FindColumn("Price"), line = table->FindColumn("Line");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (const CString fault = RowCellFault(*table, "SHIP", r, {date, time}, {amount, rate}, {price});
            !fault.IsEmpty())
        {
            ShowWarning(fault);
            return FALSE;
        }
        RawShipment shipment;
        if (!DateCell(*table, r, date, time, shipment.start) || !NumberCell(*table, r, amount, shipment.amount) ||
            shipment.amount <= 0 || !NumberCell(*table, r, rate, shipment.ratePerHour) || shipment.ratePerHour <= 0)
            continue;
        NumberCell(*table, r, price, shipment.price);
        table->GetRowName(shipment.material, r);
        shipment.material.TrimRight();
        if (line >= 0 && !table->IsNull(r, line))
            table->GetText(shipment.line, r, line);
        shipments.push_back(shipment);
    }
    return TRUE;
}
