// The writers of the supply and demand tables: only the columns that some
// record changed are defined, only the changed records become rows, and in
// them only the changed values are cells to write; every other cell is a
// blank marker that leaves the sheet cell as it is.
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/WriterCells.h"

using namespace wizardwrite;

namespace
{
// The field is a plain int because its meaning depends on the list that holds it: scalars are cast
// to SupplyDemandColumn, prefixes to SupplyDemandPeriodColumn. An entry put in the wrong list
// would select another column.
struct WriterColumn
{
    int field; // SupplyDemandColumn or SupplyDemandPeriodColumn
    BOOL bDecimal;
};

// The order within the two lists is the order in which BuildSupplyDemandRows defines the columns,
// scalars first.
struct WriterLayout
{
    std::vector<WriterColumn> scalars;
    std::vector<WriterColumn> prefixes;
    // Emptied rows are deleted and names follow renamed blends (BUY, SELL,
    // UTILBUY, UTILSEL); else every changed record is a row.
    BOOL bPurchaseOrSale;
    int nGroup;
};

const WriterLayout& WriterLayoutOf(SupplyDemandTable table)
{
    // Entries are matched to SupplyDemandTable by position alone, so they must stand in the order
    // of its values. A table added to the enum without an entry here would still compile, but with
    // empty column lists.
    static const WriterLayout kLayouts[SDT_COUNT] = {
        {{{SD_COST, TRUE},
          {SD_MIN, FALSE},
          {SD_MAX, FALSE},
          {SD_FIX, FALSE},
          {SD_GROUP, FALSE},
          {SD_LIQ, FALSE},
          {SD_API, FALSE},
          {SD_SPG, FALSE},
          {SD_VOL, FALSE},
          {SD_IPRICE, TRUE}},
         {{SDP_COST, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         TRUE,
         WIZ_GROUP_SUPPLY_DEMAND},
        {{{SD_PRICE, TRUE},
          {SD_MIN, FALSE},
          {SD_MAX, FALSE},
          {SD_FIX, FALSE},
          {SD_GROUP, FALSE},
          {SD_LIQ, FALSE},
          {SD_VOL, FALSE},
          {SD_ICOST, TRUE},
          {SD_VPRICE, TRUE}},
         {{SDP_PRICE, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}, {SDP_VPRICE, TRUE}},
         TRUE,
         WIZ_GROUP_SUPPLY_DEMAND},
        {{{SD_COST, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}},
         {{SDP_COST, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         TRUE,
         WIZ_GROUP_SUPPLY_DEMAND},
        {{{SD_PRICE, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}},
         {{SDP_PRICE, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         TRUE,
         WIZ_GROUP_SUPPLY_DEMAND},
        {{{SD_COST, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}, {SD_VOL, FALSE}},
         {{SDP_COST, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         FALSE,
         WIZ_GROUP_GLOBAL},
        {{{SD_COST, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}, {SD_VOL, FALSE}},
         {{SDP_COST, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         FALSE,
         WIZ_GROUP_GLOBAL},
        {{{SD_PRICE, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}, {SD_VOL, FALSE}},
         {{SDP_PRICE, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         FALSE,
         WIZ_GROUP_GLOBAL},
        {{{SD_COST, TRUE}, {SD_MIN, FALSE}, {SD_MAX, FALSE}, {SD_FIX, FALSE}},
         {{SDP_COST, TRUE}, {SDP_MIN, FALSE}, {SDP_MAX, FALSE}, {SDP_FIX, FALSE}},
         FALSE,
         WIZ_GROUP_GLOBAL},
    };
    return kLayouts[table];
}

// No value at all: the text and every value empty (the code does not count).
BOOL IsEmptied(const CSupplyDemandRow& row)
{
    return row.m_text.IsNull() && !row.HasAnyValue();
}
} // namespace

int CQuorWizard::BuildSupplyDemandRemovedRows(SupplyDemandTable table)
{
    AddNamedRows(m_rowsToDelete, m_sdDeleted[table]);
    return 1;
}

// Defines the columns first and notes in scalars and periodCells which value each belongs to, then
// fills each row by walking the same two lists. Both must keep the order of the addColumn calls,
// or values would land under the wrong column.
int CQuorWizard::BuildSupplyDemandRows(SupplyDemandTable table)
{
    const WriterLayout& layout = WriterLayoutOf(table);
    const CSupplyDemandArray& list = *m_sdRows[table];
    m_rowsToUpdate.RemoveAll();
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();

    AddKeyColumn("ROWNAMES", 8);
    AddTextColumn("ROWNAMES", 8);
    AddTextColumn("TEXT", 20);
    auto addColumn = [&](const CString& name, BOOL bDecimal)
    {
        if (bDecimal)
            AddDecimalColumn(name, 8);
        else
            AddDoubleColumn(name, 8);
    };
    std::vector<int> scalars;
    for (const WriterColumn& column : layout.scalars)
    {
        // One changed record is enough to define the column; every row written then needs a cell
        // for it, changed there or not.
        if (!list.IsColumnChanged(static_cast<SupplyDemandColumn>(column.field)))
            continue;
        scalars.push_back(column.field);
        addColumn(SupplyDemandColumnName(static_cast<SupplyDemandColumn>(column.field)), column.bDecimal);
    }
    std::vector<std::pair<int, int>> periodCells;
    const int periods = std::min(m_periods.GetSize(), kMaxWizardPeriods);
    for (const WriterColumn& column : layout.prefixes)
    {
        const auto prefix = static_cast<SupplyDemandPeriodColumn>(column.field);
        for (int k = 0; k < periods; ++k)
        {
            if (!list.IsPeriodColumnChanged(prefix, k))
                continue;
            // The pair leads back to the value when the rows are filled. With three periods and
            // SDP_MIN changed only in the second, the list gets (SDP_MIN, 1) and one column, named
            // by the prefix text followed by that period's code.
            periodCells.emplace_back(prefix, k);
            addColumn(SupplyDemandPeriodPrefix(prefix) + m_periods.GetAt(k)->m_code.GetText(), column.bDecimal);
        }
    }

    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CSupplyDemandRow& record = *list.GetAt(i);
        if (!record.IsChanged())
            continue;
        CString code = record.m_code.GetText();
        CString key = record.m_loadedCode;
        if (layout.bPurchaseOrSale)
        {
            if (IsEmptied(record))
            {
                // Joins the deletions already listed by BuildSupplyDemandRemovedRows, which is why
                // this method does not clear m_rowsToDelete. An emptied row without a loaded code
                // has nothing to delete in the sheet and is just passed over.
                if (!record.m_loadedCode.IsEmpty())
                    m_rowsToDelete.AddStringRow(record.m_loadedCode, FALSE);
                continue;
            }
            // Only the code is mapped; a row that was read keeps its loaded name as key, since the
            // sheet still has it under that name. A row without a loaded code is keyed by the
            // mapped name.
            code = MapRenamedBlendName(code);
            if (key.IsEmpty())
                key = code;
        }
        else if (key.IsEmpty())
            key = code;
        const int r = m_rowsToUpdate.AddStringRow(key, FALSE);
        AppendCodeCell(m_rowsToUpdate, r, record.m_code, code);
        AppendTextCell(m_rowsToUpdate, r, record.m_text);
        for (int field : scalars)
            AppendValueCell(m_rowsToUpdate, r, record.m_values[field]);
        for (auto [prefix, k] : periodCells)
            AppendValueCell(m_rowsToUpdate, r, record.m_periodValues[prefix][k]);
    }
    return 1;
}

BOOL CQuorWizard::UpdateSupplyDemandTable(SupplyDemandTable table)
{
    m_columnRenames.RemoveAll();
    // Comes before the row builder, which adds the emptied rows to the same deletion list.
    BuildSupplyDemandRemovedRows(table);
    BuildSupplyDemandRows(table);
    // The rename list was emptied above and neither builder fills it, so these two lists tell
    // whether there is anything to write.
    if (m_rowsToUpdate.GetSize() == 0 && m_rowsToDelete.GetSize() == 0)
        return TRUE;
    return UpdateTable(SupplyDemandTableName(table), m_strFormat[table], "*", "*", TRUE, FALSE,
                       WriterLayoutOf(table).nGroup) == WIZ_UPDATE_OK;
}
