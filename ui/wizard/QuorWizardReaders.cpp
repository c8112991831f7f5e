// The readers of the wizard core: each opens its table through the table
// library from every enabled source the model lists, answers the read
// status, notes the access flags, finds its columns by exact name and
// builds one record per data row in table order.
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/TableReadHelpers.h"
#include "util/MessageBoxes.h"

// A null result has two meanings, told apart by bFailed: FALSE for a table that is simply missing,
// TRUE for one that could not be used. The readers therefore return !bFailed, so a missing table
// counts as a successful read with an empty list.
std::unique_ptr<CQuorIoTable> CQuorWizard::OpenTable(const CString& strTable, BOOL bReferenceOnly, BOOL& bFound,
                                                     CString* pFormat, BOOL& bFailed)
{
    auto table = OpenTableStatus(strTable, bFound, pFormat, bFailed);
    if (!table)
        return nullptr;
    if (!CheckTableColumns(*table))
    {
        bFailed = TRUE;
        return nullptr;
    }
    // Reached only by a table that passed the checks, so a missing or failed table does not alter
    // the access flags.
    NoteTableAccess(*table, bReferenceOnly);
    return table;
}

// Opens the table and turns its read status into the two flags. bFound stays TRUE in all cases but
// the missing table, even when the read fails. A null pModel means the wizard's own model.
std::unique_ptr<CQuorIoTable> CQuorWizard::OpenTableStatus(const CString& strTable, BOOL& bFound, CString* pFormat,
                                                           BOOL& bFailed, const CQuorModelFile* pModel)
{
    bFailed = FALSE;
    bFound = TRUE;
    CTableSourceListOf<CQuorModelFile> sources(pModel ? *pModel : *m_pModel);
    auto table = std::make_unique<CQuorIoTable>(strTable, "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
    // Copied before the status is looked at, so the caller receives the format name even when no
    // table is returned.
    if (pFormat)
        *pFormat = table->formatName;
    switch (table->readStatus)
    {
    case 1:
    {
        // A table listed in a workbook that is there but cannot be opened is
        // not a missing table: it fails, naming the workbook and its sheet.
        CString path, part, resolved;
        const CQuorModelFile& model = pModel ? *pModel : *m_pModel;
        // Falls through to the missing-table answer when the model lists no source, when the path
        // resolves to no file, or when the workbook does open and so the table is just not in it.
        if (model.GetFirstTableSource(strTable, path, part) && ResolvePathNoCase(path, resolved))
        {
            CWorkbook workbook;
            if (!workbook.Open(resolved))
            {
                bFailed = TRUE;
                // The part names the sheet in the warning; if the source gives none, the table
                // name stands in for it.
                ShowTableWarning(IDS_EXISTING_TABLE_UNREADABLE, resolved + "\n" + workbook.GetErrorMessage() + "\n\n",
                                 part.IsEmpty() ? strTable : part);
                return nullptr;
            }
        }
        bFound = FALSE;
        return nullptr;
    }
    case 2:
        bFailed = TRUE;
        ShowTableWarning(IDS_EXISTING_TABLE_UNREADABLE, table->sourceName, table->sheetName);
        return nullptr;
    case 4:
        bFailed = TRUE;
        ShowWarningId(IDS_DATA_ASSISTANT_ERROR);
        return nullptr;
    case 21:
        bFailed = TRUE;
        ShowTableWarning(IDS_MIXED_ROWNAMES, table->sourceName, table->sheetName);
        return nullptr;
    default: break;
    }
    return table;
}

// More than one column is needed, since a sheet with a single column has no room for data beside
// its row names. Below that the user is warned and the warning's return value is the answer.
BOOL CQuorWizard::CheckTableColumns(const CQuorIoTable& table)
{
    if (table.GetColumnCount() > 1)
        return TRUE;
    return ShowTableWarning(IDS_NO_COLUMNS_DETECTED, table.sourceName, table.sheetName);
}

// Both flags move one way only: m_bWritable is cleared and m_bReadOnly set, and neither is put
// back here. After several tables are opened they reflect the most restricted one.
void CQuorWizard::NoteTableAccess(const CQuorIoTable& table, BOOL bReferenceOnly)
{
    for (int i = 0; i < table.tableSources.GetSize(); ++i)
    {
        CString reason, path = table.tableSources.GetAt(i)->sourceText, resolved;
        // The resolved spelling replaces the listed one so that the lock test looks at the file
        // actually on disk; an unresolved path is tested as listed.
        if (ResolvePathNoCase(path, resolved))
            path = resolved;
        // This applies to reference tables as well: a locked workbook clears the flag whatever the
        // table is read for.
        if (!table.sourceOpenFlag || IsWorkbookLockedByOther(path, reason))
            m_bWritable = FALSE;
    }
    // A table gathered from two or more sources counts as read-only even if each file could be
    // written. Tables read just for reference are exempt.
    if ((table.sourceReadOnly || table.tableSources.GetSize() > 1) && !bReferenceOnly)
        m_bReadOnly = TRUE;
}

using namespace wizardread;

// Fills the period list that ReadSupplyDemandTable matches its column names against, so it has to
// run before that reader for per-period columns to be recognised.
BOOL CQuorWizard::ReadPeriodsTable()
{
    m_periods.DeleteAll();
    // A model without periods needs no table: it is reported as found, with an empty list, and
    // nothing is opened.
    if (!m_pModel->IsPeriodic())
    {
        m_bPeriodsFound = TRUE;
        return TRUE;
    }
    BOOL bFailed = FALSE;
    auto table = OpenTable("PERIODS", FALSE, m_bPeriodsFound, &m_strPeriodsFormat, bFailed);
    if (!table)
        return !bFailed;
    // Tested before any record is built, so a table that is too long leaves the list empty rather
    // than cut off at the limit.
    if (table->GetRowCount() > kMaxWizardPeriods)
    {
        CString text;
        text.Format("Table PERIODS lists %d periods; the data assistants hold at most %d.\n\n", table->GetRowCount(),
                    kMaxWizardPeriods);
        return ShowWarning(text + table->sourceName + "[" + table->sheetName + "]");
    }
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const int len = ColumnIndex(*table, "LEN");
    const int pvf = ColumnIndex(*table, "PVF");
    const int recurse = ColumnIndex(*table, "RECURSE");
    const int mip = ColumnIndex(*table, "MIP");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* period = new CPeriod;
        LoadCode(*period, *table, r, rowNames);
        LoadText(period->m_text, *table, r, text);
        // Each field starts at 1 and is then loaded from its cell. The defaults must come first;
        // set afterwards they would overwrite what the sheet holds.
        LoadNullable(period->m_length, 1.0, FALSE);
        LoadNullable(period->m_pvf, 1.0, FALSE);
        LoadNullable(period->m_recurse, 1, FALSE);
        LoadNullable(period->m_mip, 1, FALSE);
        LoadDouble(period->m_length, *table, r, len);
        LoadDouble(period->m_pvf, *table, r, pvf);
        LoadInt(period->m_recurse, *table, r, recurse);
        LoadInt(period->m_mip, *table, r, mip);
        m_periods.Add(period);
    }
    return TRUE;
}

namespace
{
// Describes which columns one of the supply and demand tables may have, so that a single reader
// can serve them all.
struct SupplyDemandLayout
{
    // When set, a sheet without a TEXT column is refused instead of being read without
    // descriptions.
    BOOL bTextRequired;
    std::vector<SupplyDemandColumn> scalars;
    // The order counts: for a given period the first prefix that fits a column name is taken and
    // the rest are not tried.
    std::vector<SupplyDemandPeriodColumn> prefixes;
    // When set, a row whose volume flag is still null after loading takes the default from the
    // model's VOLBASIS setting.
    BOOL bVolDefault;
};

// The entries are picked by enum value, so their order must follow SupplyDemandTable: an entry
// inserted or moved without the enum would give tables each other's columns. The array is built
// once, at the first call.
const SupplyDemandLayout& LayoutOf(SupplyDemandTable table)
{
    static const SupplyDemandLayout kLayouts[SDT_COUNT] = {
        {FALSE,
         {SD_COST, SD_MIN, SD_MAX, SD_FIX, SD_GROUP, SD_VOL, SD_LIQ, SD_IPRICE, SD_API, SD_SPG},
         {SDP_MIN, SDP_MAX, SDP_FIX, SDP_COST},
         FALSE},
        {FALSE,
         {SD_PRICE, SD_MIN, SD_MAX, SD_FIX, SD_GROUP, SD_VOL, SD_LIQ, SD_ICOST, SD_VPRICE},
         {SDP_MIN, SDP_MAX, SDP_FIX, SDP_PRICE, SDP_VPRICE},
         FALSE},
        {TRUE, {SD_COST, SD_MIN, SD_MAX, SD_FIX}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_COST}, FALSE},
        {TRUE, {SD_PRICE, SD_MIN, SD_MAX, SD_FIX}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_PRICE}, FALSE},
        {TRUE, {SD_COST, SD_MIN, SD_MAX, SD_FIX, SD_VOL}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_COST}, TRUE},
        {TRUE, {SD_COST, SD_MIN, SD_MAX, SD_FIX, SD_VOL}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_COST}, TRUE},
        {TRUE, {SD_PRICE, SD_MIN, SD_MAX, SD_FIX, SD_VOL}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_PRICE}, TRUE},
        {TRUE, {SD_COST, SD_MIN, SD_MAX, SD_FIX}, {SDP_MIN, SDP_MAX, SDP_FIX, SDP_COST}, FALSE},
    };
    return kLayouts[table];
}
} // namespace

// Works in two passes. The column names are first resolved into a list of targets, then each row
// visits just those targets, so no names are compared while the rows are loaded.
BOOL CQuorWizard::ReadSupplyDemandTable(SupplyDemandTable nTable, BOOL bReferenceOnly)
{
    const SupplyDemandLayout& layout = LayoutOf(nTable);
    // Any nonzero VOLBASIS becomes 1.0, so the default is a plain flag.
    const double volDefault = m_pModel->m_settings.m_VOLBASIS.GetValue() != 0 ? 1.0 : 0.0;
    CSupplyDemandArray& list = *m_sdRows[nTable];
    // Emptied before the table is opened, so after a failed or missing table the list holds no
    // rows from an earlier read.
    list.DeleteAll();
    BOOL bFailed = FALSE;
    auto table =
        OpenTable(SupplyDemandTableName(nTable), bReferenceOnly, m_bFound[nTable], &m_strFormat[nTable], bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    if (text < 0 && layout.bTextRequired)
        return ShowColumnMissing("TEXT", table->sourceName, table->sheetName);

    // Each data column once: the scalar field it fills, and the per-period
    // slots (prefix, period) whose names it carries, in comparison order.
    struct ColumnTarget
    {
        int column;
        int scalar = -1;
        // More than one slot is possible because prefix and code are simply joined: prefix A with
        // period B1 and prefix AB with period 1 both spell AB1, and that column then fills both
        // slots.
        std::vector<std::pair<int, int>> slots;
    };
    std::vector<ColumnTarget> targets;
    // Bounds k, which later indexes m_periodValues, by the same limit that ReadPeriodsTable
    // enforces.
    const int periods = std::min(m_periods.GetSize(), kMaxWizardPeriods);
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnName(c);
        ColumnTarget target{c};
        for (SupplyDemandColumn s : layout.scalars)
        {
            if (name == SupplyDemandColumnName(s))
                target.scalar = s;
        }
        for (int k = 0; k < periods; ++k)
        {
            const CString& code = m_periods.GetAt(k)->m_code.GetText();
            for (SupplyDemandPeriodColumn p : layout.prefixes)
            {
                if (name == CString(SupplyDemandPeriodPrefix(p)) + code)
                {
                    target.slots.emplace_back(p, k);
                    // Leaves only the prefix loop; the remaining periods are still compared with
                    // this column.
                    break;
                }
            }
        }
        // A column that fits no field is dropped here, so unknown columns in the sheet are ignored
        // without a message.
        if (target.scalar >= 0 || !target.slots.empty())
            targets.push_back(std::move(target));
    }

    // The size stays 0 and only the growth step is set: 5 rows give a step of 16, 500 rows a step
    // of 500, which spares repeated reallocation in the loop.
    list.SetSize(0, std::max(16, table->GetRowCount()));
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CSupplyDemandRow* row = InitSupplyDemandRow();
        row->m_loadedCode = LoadCode(*row, *table, r, rowNames);
        LoadText(row->m_text, *table, r, text);
        for (const ColumnTarget& target : targets)
        {
            // The two tests are independent, as one column may fill a scalar field and period
            // slots at once.
            if (target.scalar >= 0)
                LoadDouble(row->m_values[target.scalar], *table, r, target.column);
            for (auto [prefix, k] : target.slots)
                LoadDouble(row->m_periodValues[prefix][k], *table, r, target.column);
        }
        // Has to follow the cell loads, so that a volume flag given in the sheet wins and only a
        // null one is filled in.
        if (layout.bVolDefault && row->Value(SD_VOL).IsNull())
            LoadNullable(row->Value(SD_VOL), volDefault, FALSE);
        list.Add(row);
    }
    return TRUE;
}

// Shared reader for the tables that are just a list of codes with texts. TEXT is mandatory here:
// without it the user is warned, and the list, already emptied, stays empty.
BOOL CQuorWizard::ReadCodeTextList(const CString& strTable, CCodeTextArray& list, BOOL& bFound, CString& strFormat,
                                   BOOL bReferenceOnly)
{
    list.DeleteAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable(strTable, bReferenceOnly, bFound, &strFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    if (text < 0)
        return ShowColumnMissing("TEXT", table->sourceName, table->sheetName);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* record = new CCodeText;
        LoadText(record->m_code, *table, r, rowNames);
        LoadText(record->m_text, *table, r, text);
        list.Add(record);
    }
    return TRUE;
}

BOOL CQuorWizard::ReadAltTagsTable(BOOL bReferenceOnly)
{
    return ReadCodeTextList("ALTTAGS", m_altTags, m_bAltTagsFound, m_strAltTagsFormat, bReferenceOnly);
}

BOOL CQuorWizard::ReadMarketsTable(BOOL bReferenceOnly)
{
    return ReadCodeTextList("MARKETS", m_markets, m_bMarketsFound, m_strMarketsFormat, bReferenceOnly);
}

BOOL CQuorWizard::ReadModelsTable(BOOL bReferenceOnly)
{
    return ReadCodeTextList("MODELS", m_models, m_bModelsFound, m_strModelsFormat, bReferenceOnly);
}

BOOL CQuorWizard::ReadLocTagsTable(BOOL bReferenceOnly)
{
    return ReadCodeTextList("LOCTAGS", m_locTags, m_bLocTagsFound, m_strLocTagsFormat, bReferenceOnly);
}

// Keeps only the row keys, in table order. No column is looked up, so none can be reported
// missing, and repeated keys are kept.
BOOL CQuorWizard::ReadGroupsTable(BOOL bReferenceOnly)
{
    m_groups.RemoveAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("GROUPS", bReferenceOnly, m_bGroupsFound, &m_strGroupsFormat, bFailed);
    if (!table)
        return !bFailed;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetKeyText(key, r, 0);
        m_groups.AddTail(key);
    }
    return TRUE;
}

// Stores rows sparsely: an empty cell yields no CNamedValue. With columns A and B and a row where
// B is empty, pColumns lists both names while the row holds only A. Code that looks a name up in a
// row must therefore expect not to find it.
BOOL CQuorWizard::ReadRowsWithValues(const CString& strTable, CWizRowColArray& list, CStringArray* pColumns,
                                     BOOL& bFound, CString* pFormat, BOOL bReferenceOnly)
{
    list.DeleteAll();
    if (pColumns)
        pColumns->RemoveAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable(strTable, bReferenceOnly, bFound, pFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    if (pColumns)
    {
        // Lists every data column, even one that is empty in all rows, which the sparse rows alone
        // could not tell. The name tests also keep out a second ROWNAMES or TEXT column, which the
        // index tests would let through.
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            if (c != rowNames && c != text && CString(table->GetColumnName(c)) != "ROWNAMES" &&
                CString(table->GetColumnName(c)) != "TEXT")
                pColumns->Add(table->GetColumnName(c));
        }
    }
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* row = new CRowCol;
        row->m_loadedCode = LoadCode(*row, *table, r, rowNames);
        LoadText(row->m_text, *table, r, text);
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            const CString name = table->GetColumnName(c);
            if (name == "ROWNAMES" || name == "TEXT" || table->IsNull(r, c))
                continue;
            // The formula flag travels with the number, so a computed cell can be told from a
            // typed one.
            row->m_values.Add(new CNamedValue(name, table->GetDouble(r, c), table->IsFormula(r, c)));
        }
        list.Add(row);
    }
    return TRUE;
}

// The shared reader fills a CWizRowColArray, so the rows are read into a local list and their
// pointers handed over to m_blnMixRows. After a failed read the local list is empty and nothing is
// moved.
BOOL CQuorWizard::ReadBlnMixTable(BOOL bReferenceOnly)
{
    CWizRowColArray rows;
    m_blnMixRows.DeleteAll();
    const BOOL ok =
        ReadRowsWithValues("BLNMIX", rows, &m_blnMixColumns, m_bBlnMixFound, &m_strBlnMixFormat, bReferenceOnly);
    for (int i = 0; i < rows.GetSize(); ++i)
        m_blnMixRows.Add(rows.GetAt(i));
    // RemoveAll and not DeleteAll: the row objects now belong to m_blnMixRows, and the local list
    // must let go of them without destroying them.
    rows.RemoveAll();
    return ok;
}

BOOL CQuorWizard::ReadBlnSpecTable(BOOL bReferenceOnly)
{
    return ReadRowsWithValues("BLNSPEC", m_blnSpecRows, &m_blnSpecColumns, m_bBlnSpecFound, &m_strBlnSpecFormat,
                              bReferenceOnly);
}

// Passes no column list, so for PCALC only the values in the rows are kept.
BOOL CQuorWizard::ReadPCalcTable(BOOL bReferenceOnly)
{
    return ReadRowsWithValues("PCALC", m_pcalcRows, nullptr, m_bPcalcFound, &m_strPcalcFormat, bReferenceOnly);
}

// One set of members serves whichever table is named, so each call replaces the rows and columns
// of the table read before it.
BOOL CQuorWizard::ReadNamedTable(const CString& strTable, BOOL bReferenceOnly)
{
    return ReadRowsWithValues(strTable, m_namedTableRows, &m_namedTableColumns, m_bNamedTableFound,
                              &m_strNamedTableFormat, bReferenceOnly);
}

BOOL CQuorWizard::ReadBlendsTable(BOOL bReferenceOnly)
{
    m_blends.DeleteAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("BLENDS", bReferenceOnly, m_bBlendsFound, &m_strBlendsFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const int spec = ColumnIndex(*table, "SPEC");
    const int form = ColumnIndex(*table, "FORM");
    // At least one of the two columns is needed, because the type of a blend is derived from
    // nothing else.
    if (spec < 0 && form < 0)
        return ShowColumnMissing("SPEC " + LoadResourceString(IDS_WIZ_OR) + " FORM", table->sourceName,
                                 table->sheetName);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* blend = new CBlend;
        blend->m_loadedCode = LoadCode(*blend, *table, r, rowNames);
        LoadText(blend->m_text, *table, r, text);
        // With a FORM column an empty FORM cell makes a specification blend;
        // with SPEC only a filled SPEC cell does. Only emptiness counts.
        const int decisive = form >= 0 ? form : spec;
        const BOOL bEmpty = table->IsNull(r, decisive);
        // The comparison covers all four cases. With FORM, empty gives 1 and filled gives 0; with
        // only SPEC, empty gives 0 and filled gives 1. If both columns exist, FORM decides and
        // SPEC is not read.
        LoadNullable(blend->m_blendType, (form >= 0) == bEmpty ? 1 : 0, table->IsFormula(r, decisive));
        m_blends.Add(blend);
    }
    return TRUE;
}

BOOL CQuorWizard::ReadScaleTable(BOOL bReferenceOnly)
{
    m_scaleRows.DeleteAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("SCALE", bReferenceOnly, m_bScaleFound, &m_strScaleFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    // The enum indexes both this array and m_values, so a column added to CScale is read without a
    // change here. The indices are looked up once, not per row, and an absent column is not
    // reported.
    int columns[CScale::ColumnCount];
    for (int c = 0; c < CScale::ColumnCount; ++c)
        columns[c] = ColumnIndex(*table, CScale::ColumnName(static_cast<CScale::Column>(c)));
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* scale = new CScale;
        scale->m_loadedCode = LoadCode(*scale, *table, r, rowNames);
        for (int c = 0; c < CScale::ColumnCount; ++c)
            LoadDouble(scale->m_values[c], *table, r, columns[c]);
        m_scaleRows.Add(scale);
    }
    return TRUE;
}

// TEXT is the one column whose absence stops the read; without REPORT or COMBINE the records keep
// the values set before the cell tests.
BOOL CQuorWizard::ReadSubModsTable(BOOL bReferenceOnly)
{
    m_subMods.DeleteAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("SUBMODS", bReferenceOnly, m_bSubModsFound, &m_strSubModsFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const int report = ColumnIndex(*table, "REPORT");
    const int combine = ColumnIndex(*table, "COMBINE");
    if (text < 0)
        return ShowColumnMissing("TEXT", table->sourceName, table->sheetName);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* subMod = new CSubMod;
        subMod->m_loadedCode = LoadCode(*subMod, *table, r, rowNames);
        LoadText(subMod->m_text, *table, r, text);
        // An empty REPORT cell reports the submodel; a 0 does not.
        LoadNullable(subMod->m_report, 1, FALSE);
        // Overrides the default of 1 only when there is a filled cell, and reduces it to a flag: 0
        // gives 0, while 1 or 2.5 gives 1.
        if (report >= 0 && !table->IsNull(r, report))
            LoadNullable(subMod->m_report, table->GetDouble(r, report) != 0 ? 1 : 0, table->IsFormula(r, report));
        // The cast cuts off decimals, so 2.9 is kept as 2. For an empty cell nothing is loaded and
        // the field stays as the new record has it.
        if (combine >= 0 && !table->IsNull(r, combine))
            LoadNullable(subMod->m_combine, static_cast<int>(table->GetDouble(r, combine)),
                         table->IsFormula(r, combine));
        m_subMods.Add(subMod);
    }
    return TRUE;
}

// No column is checked for here, so a sheet lacking MIN, MAX or OPEN still gives one record per
// row.
BOOL CQuorWizard::ReadPInvTable(BOOL bReferenceOnly)
{
    m_pinvRows.DeleteAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("PINV", bReferenceOnly, m_bPinvFound, &m_strPinvFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const int min = ColumnIndex(*table, "MIN");
    const int max = ColumnIndex(*table, "MAX");
    const int open = ColumnIndex(*table, "OPEN");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* pinv = new CPInv;
        LoadCode(*pinv, *table, r, rowNames);
        LoadText(pinv->m_text, *table, r, text);
        LoadDouble(pinv->m_min, *table, r, min);
        LoadDouble(pinv->m_max, *table, r, max);
        LoadDouble(pinv->m_open, *table, r, open);
        m_pinvRows.Add(pinv);
    }
    return TRUE;
}
