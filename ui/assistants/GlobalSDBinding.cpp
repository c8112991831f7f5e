/*
 * Shows one global supply or demand table in a grid and writes its modified cells back, and builds
 * or extends those tables from the local models' rows. The grid is a window starting at
 * m_nFirstRow, and the shared selection decides which period's fields and which case's activities
 * it shows. Commit therefore has to run before the window, the row order or the selection changes,
 * and Fill after it. The choice functions return text entries whose leading characters are the
 * code, and the matching Add functions cut that code out again.
 */
#include "ui/assistants/GlobalSDBinding.h"

#include "util/MessagePresenter.h"

#include <algorithm>
#include <unordered_set>

namespace
{
CWizGridCol NumberColumn(const char* pszHeader, int nWidth, int nDecimals)
{
    CWizGridCol column(pszHeader, WIZ_COL_NUMBER, nWidth, FALSE, TRUE);
    column.SetDecimals(nDecimals);
    return column;
}

// Demand allocation has neither an activity nor a volume column. DefineColumns and Fill both ask
// here, so that Fill does not write to columns that were not added.
BOOL HasActivity(SupplyDemandTable table)
{
    return table != SDT_DEMALLOC;
}

std::string Key(const CString& text)
{
    return text.GetString();
}

// Sets a field as an edit from a present source value.
void TakeValue(CNullableDouble& target, const CNullableDouble& source)
{
    if (!source.IsNull())
        target.SetValue(source.GetValue());
}

// The new row of a local row: its code and its present text, bounds, money
// column and VOL, each through the setters (marked changed).
CSupplyDemandRow* RowFromLocal(const CSupplyDemandRow& local, SupplyDemandColumn money)
{
    CSupplyDemandRow* row = InitSupplyDemandRow();
    row->m_code.SetText(local.m_code.GetText());
    if (!local.m_text.IsNull())
        row->m_text.SetText(local.m_text.GetText());
    // A field that is null in the local row stays null in the new one, which keeps "no bound"
    // apart from a bound of zero.
    for (SupplyDemandColumn c : {SD_MIN, SD_MAX, SD_FIX, money, SD_VOL})
        TakeValue(row->Value(c), local.Value(c));
    return row;
}

// Updates rows that exist on both sides; a local code with no global row is skipped and not added.
// A null local field does not erase the global one. A field is set when it differs, so equal
// values are not marked as changed.
void RefreshFromLocal(CSupplyDemandArray& rows, const CSupplyDemandArray& local, SupplyDemandColumn money)
{
    const CSupplyDemandIndex index(rows);
    for (int i = 0; i < local.GetSize(); ++i)
    {
        const CSupplyDemandRow& source = *local.GetAt(i);
        // The index hands out const pointers, but the rows come from the modifiable array passed
        // in, so the cast gives back access the caller already granted. Codes are not altered in
        // the loop, which keeps the index valid.
        auto* target = const_cast<CSupplyDemandRow*>(index.Find(source.m_code.GetText()));
        if (!target)
            continue;
        if (!source.m_text.IsNull() && (target->m_text.IsNull() || target->m_text.GetText() != source.m_text.GetText()))
            target->m_text.SetText(source.m_text.GetText());
        for (SupplyDemandColumn c : {SD_MIN, SD_MAX, SD_FIX, money, SD_VOL})
        {
            const CNullableDouble& value = source.Value(c);
            CNullableDouble& field = target->Value(c);
            if (!value.IsNull() && (field.IsNull() || field.GetValue() != value.GetValue()))
                field.SetValue(value.GetValue());
        }
    }
}

// Adds the code to the removed keys unless it is there already.
class CRemovedKeys
{
public:
    // Keys already in the list are loaded first, so a code removed earlier is not entered a second
    // time.
    explicit CRemovedKeys(CStringArray& keys) : m_keys(keys)
    {
        for (int i = 0; i < keys.GetSize(); ++i)
            m_known.insert(Key(keys.GetAt(i)));
    }
    void Add(const CString& strCode)
    {
        if (m_known.insert(Key(strCode)).second)
            m_keys.Add(strCode);
    }

private:
    CStringArray& m_keys;
    std::unordered_set<std::string> m_known;
};

const CCodeText* FindCode(const CCodeTextArray& list, const CString& strCode)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i)->m_code.GetText() == strCode)
            return list.GetAt(i);
    return nullptr;
}

// m_volumeBasis runs parallel to m_models by index. A missing or null entry gives 0, and as the
// callers compare with 1, such a model counts as weight based.
double VolumeBasis(const CGlobalSDWizard& wizard, int nModel)
{
    if (nModel < 0 || nModel >= wizard.m_volumeBasis.GetSize())
        return 0.0;
    const CNamedValue& basis = *wizard.m_volumeBasis.GetAt(nModel);
    return basis.m_value.IsNull() ? 0.0 : basis.m_value.GetValue();
}
} // namespace

// Columns are added in the order the GDC_ constants address them, so a new or moved column needs
// the constants changed as well.
void CGlobalSDWizGrid::DefineColumns()
{
    const BOOL bDemand = m_table == SDT_DEMAND || m_table == SDT_DEMALLOC;
    const char* pszText = m_table == SDT_GSUPPLY  ? "Global Supply"
                          : m_table == SDT_SUPPLY ? "Local Supply"
                          : m_table == SDT_DEMAND ? "Demand by Market"
                                                  : "Demand Allocation";
    const int nCodeWidth = bDemand ? 8 : (m_table == SDT_GSUPPLY ? 3 : 4);
    AddColumn(CWizGridCol("Code", WIZ_COL_TEXT, nCodeWidth, FALSE, TRUE));
    AddColumn(CWizGridCol(pszText, WIZ_COL_TEXT, 20, FALSE, TRUE));
    AddColumn(CWizGridCol(m_table == SDT_DEMAND ? "Price" : "Cost", WIZ_COL_CURRENCY, 13, FALSE, TRUE));
    AddColumn(NumberColumn("Min", 7, 3));
    AddColumn(NumberColumn("Max", 7, 3));
    AddColumn(NumberColumn("Fix", 7, 3));
    // The allocation table ends after Fix with six columns; the other tables get eight.
    if (!HasActivity(m_table))
        return;
    AddColumn(NumberColumn("Activity", 7, 3));
    CWizGridCol volume("Volume", WIZ_COL_YES_NO, 1, FALSE, TRUE);
    volume.m_listEntries = {"Yes", "No"};
    AddColumn(volume);
}

CGlobalSDGridBinding::CGlobalSDGridBinding(CGlobalSDWizard& wizard, CGlobalSDWizGrid& grid,
                                           CGlobalSDSelection& selection)
    : m_wizard(wizard), m_grid(grid), m_selection(selection)
{
}

// Returns the record's own field, which Fill reads and Commit writes. A negative period means the
// default values, otherwise the period's. If the selection changed between Fill and Commit, an
// edit made for one period would land in another.
CNullableDouble& CGlobalSDGridBinding::Field(CSupplyDemandRow& row, int col) const
{
    const BOOL bPrice = m_grid.m_table == SDT_DEMAND;
    const int k = m_selection.nPeriod;
    switch (col)
    {
    case GDC_VALUE:
        return k < 0 ? row.Value(bPrice ? SD_PRICE : SD_COST) : row.PeriodValue(bPrice ? SDP_PRICE : SDP_COST, k);
    case GDC_MIN: return k < 0 ? row.Value(SD_MIN) : row.PeriodValue(SDP_MIN, k);
    case GDC_MAX: return k < 0 ? row.Value(SD_MAX) : row.PeriodValue(SDP_MAX, k);
    default: return k < 0 ? row.Value(SD_FIX) : row.PeriodValue(SDP_FIX, k);
    }
}

// Gives the period part of an activity name: empty in a model without periods, "0" when the
// default values are selected, otherwise the period's code.
CString CGlobalSDGridBinding::PeriodText() const
{
    if (m_wizard.m_periods.GetSize() == 0)
        return CString();
    if (m_selection.nPeriod < 0 || m_selection.nPeriod >= m_wizard.m_periods.GetSize())
        return "0";
    return m_wizard.m_periods.GetAt(m_selection.nPeriod)->m_code.GetText();
}

BOOL CGlobalSDGridBinding::FindActivity(const CSupplyDemandRow& row, double& dActivity) const
{
    // The name is built from the loaded code and not the current one, so a row whose code was
    // retyped still finds its activity.
    const CString& key = row.m_loadedCode;
    const CString period = PeriodText();
    if (m_grid.m_table == SDT_DEMAND)
    {
        // The sale columns of every plant: the name without its last character.
        const CString name = "SEL" + key + period;
        BOOL found = FALSE;
        // For code ABC1 in period 2, sales named SELABC12X and SELABC12Y both match and their
        // activities are added. The found flag tells a total of zero from having no matching sale.
        dActivity = 0.0;
        for (int i = 0; i < m_wizard.m_saleActivities.GetSize(); ++i)
        {
            const CPrimal& sale = *m_wizard.m_saleActivities.GetAt(i);
            if (sale.m_nCase == m_selection.nCase && sale.m_name.GetLength() > 0 &&
                sale.m_name.Left(sale.m_name.GetLength() - 1) == name)
            {
                dActivity += sale.m_dActivity;
                found = TRUE;
            }
        }
        return found;
    }
    // A plant character in fourth place moves behind the period: in period 2, ABC looks for
    // PURCABC2 and ABCX for PURCABC2X.
    const CString name = key.GetLength() < 4 ? "PURC" + key + period : "PURC" + key.Left(3) + period + key.Mid(3, 1);
    for (int i = 0; i < m_wizard.m_purchaseActivities.GetSize(); ++i)
    {
        const CPrimal& purchase = *m_wizard.m_purchaseActivities.GetAt(i);
        if (purchase.m_nCase == m_selection.nCase && purchase.m_name == name)
        {
            dActivity = purchase.m_dActivity;
            return TRUE;
        }
    }
    return FALSE;
}

// Clears the grid and fills it from the records at m_nFirstRow on, which drops any edit not yet
// committed. Null text and values get no lock, so they can be entered; those from formulas are
// locked unless OverwriteFormulas is on.
void CGlobalSDGridBinding::Fill()
{
    m_grid.ClearCells();
    const BOOL bOverwrite = m_wizard.m_pOptions->OverwriteFormulas;
    auto locked = [bOverwrite](const CNullableValue& value) { return !bOverwrite && value.IsFromFormula(); };
    const int nColumns = m_grid.GetColumnCount();
    CSupplyDemandArray& rows = Rows();
    for (int i = 0; i < kSDGridRows; ++i)
    {
        const int nRecord = m_nFirstRow + i;
        // Rows past the last record are read-only, since Commit has no record to write them to.
        if (nRecord >= rows.GetSize())
        {
            for (int c = 0; c < nColumns; ++c)
                m_grid.SetCellReadOnly(i, c, TRUE);
            continue;
        }
        CSupplyDemandRow& row = *rows.GetAt(nRecord);
        m_grid.SetCellTextAndLock(i, GDC_CODE, row.m_code.GetText(), TRUE);
        if (!row.m_text.IsNull())
            m_grid.SetCellTextAndLock(i, GDC_TEXT, row.m_text.GetText(), locked(row.m_text));
        for (int c : {GDC_VALUE, GDC_MIN, GDC_MAX, GDC_FIX})
        {
            const CNullableDouble& value = Field(row, c);
            if (!value.IsNull())
                m_grid.SetCellValueAndLock(i, c, value.GetValue(), locked(value));
        }
        if (!HasActivity(m_grid.m_table))
            continue;
        double activity = 0.0;
        // The activity is a result looked up by name, so it is locked when found and the cell is
        // blank and read-only when not.
        if (FindActivity(row, activity))
            m_grid.SetCellValueAndLock(i, GDC_ACTIVITY, activity, TRUE);
        else
            m_grid.SetCellReadOnly(i, GDC_ACTIVITY, TRUE);
        // A null VOL leaves the cell blank, which is different from a stored 0, shown as "No"; 1
        // shows as "Yes".
        const CNullableDouble& vol = row.Value(SD_VOL);
        if (vol.IsNull())
            m_grid.SetCellReadOnly(i, GDC_VOLUME, TRUE);
        else
            m_grid.SetCellTextAndLock(i, GDC_VOLUME, static_cast<int>(vol.GetValue()) != 0 ? "Yes" : "No", TRUE);
    }
}

void CGlobalSDGridBinding::Commit()
{
    // An open editor is closed into its cell first, or the text being typed would not count as
    // modified.
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    CSupplyDemandArray& rows = Rows();
    for (int i = 0; i < kSDGridRows && m_nFirstRow + i < rows.GetSize(); ++i)
    {
        CSupplyDemandRow& row = *rows.GetAt(m_nFirstRow + i);
        // The loop stops at GDC_FIX, so the activity and volume columns are not written back.
        for (int c = GDC_CODE; c <= GDC_FIX; ++c)
        {
            if (!m_grid.IsCellModified(i, c))
                continue;
            const BOOL bEmpty = m_grid.IsCellEmpty(i, c);
            if (c == GDC_CODE)
            {
                // A row cannot lose its code: an emptied cell beeps and the record keeps the code
                // it had.
                if (bEmpty)
                {
                    GetMessagePresenter().Beep(MB_OK);
                    continue;
                }
                row.m_code.SetText(m_grid.GetCellText(i, c));
                m_grid.AcceptCellText(i, c);
            }
            else if (c == GDC_TEXT)
            {
                // Emptying the text marks it as having no value and as changed. Text that was
                // already null is left alone, so no change is recorded; the number fields below
                // follow the same rule.
                if (!bEmpty)
                    row.m_text.SetText(m_grid.GetCellText(i, c));
                else if (!row.m_text.IsNull())
                    row.m_text.SetFlags(row.m_text.GetFlags() | CNullableValue::FlagNoValue |
                                        CNullableValue::FlagChangedAny);
            }
            else
            {
                CNullableDouble& value = Field(row, c);
                if (!bEmpty)
                    value.SetValue(m_grid.GetCellValue(i, c));
                else if (!value.IsNull())
                    value.SetFlags(value.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
            }
        }
    }
}

BOOL CGlobalSDGridBinding::Scroll(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nScrollPos, nThumb, RecordCount(), kSDGridRows);
    if (p == m_nScrollPos)
        return FALSE;
    m_nScrollPos = p;
    // Commit maps grid rows through m_nFirstRow, so it runs while that still holds the old offset.
    // m_nScrollPos may already be the new one, as Commit does not use it.
    Commit();
    m_nFirstRow = p;
    Fill();
    return TRUE;
}

// Starts from position 0 and scrolls to the bottom. When the position does not move, Scroll
// returns without refilling, so the last Fill is what makes a newly added row appear. At least one
// record is expected, as the selected row is the number of rows shown minus one.
void CGlobalSDGridBinding::ShowLastRow()
{
    m_nScrollPos = 0;
    if (!Scroll(SDS_BOTTOM))
    {
        m_nFirstRow = 0;
        m_nScrollPos = 0;
    }
    m_grid.SelectCell(std::min(kSDGridRows, RecordCount()) - 1, GDC_CODE);
    Fill();
}

BOOL CGlobalSDGridBinding::Remove()
{
    const int nIndex = m_nFirstRow + m_grid.GetCurrentRow();
    if (m_grid.GetCurrentRow() < 0 || nIndex >= RecordCount())
    {
        GetMessagePresenter().Beep(MB_OK);
        return FALSE;
    }
    // Pending edits are written while grid rows and records still correspond; deleting first would
    // shift them into the next record.
    Commit();
    CSupplyDemandArray& rows = Rows();
    const CSupplyDemandRow* pRow = rows.GetAt(nIndex);
    // A row that came from the model leaves its loaded code among the deleted names. A row added
    // in this session has no loaded code and simply disappears. The code is noted before DeleteAt,
    // after which pRow is no longer valid.
    if (!pRow->m_loadedCode.IsEmpty())
        m_wizard.DeletedNames(m_grid.m_table).Add(pRow->m_loadedCode);
    rows.DeleteAt(nIndex);
    // The window moves up by one so that its last row stays filled now that the table is one
    // shorter.
    if (m_nFirstRow > 0)
    {
        --m_nFirstRow;
        m_nScrollPos = m_nFirstRow;
    }
    Fill();
    return TRUE;
}

void CGlobalSDGridBinding::Sort(BOOL bByFourthCharacter)
{
    // Sorting moves records under the grid rows, so edits have to be written before it.
    Commit();
    if (bByFourthCharacter)
        SortGlobalSupplyRecordsByPlant(Rows());
    else
        SortGlobalSupplyRecords(Rows());
    Fill();
}

std::vector<CString> GlobalModelEntries(const CGlobalSDWizard& wizard)
{
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_models.GetSize(); ++i)
    {
        const CCodeText& model = *wizard.m_models.GetAt(i);
        CString entry = model.m_code.GetText() + " " + model.m_text.GetText();
        // Code and text are padded to ten characters so that the basis lines up: "A East" gets
        // four spaces. Longer entries are not cut.
        while (entry.GetLength() < 10)
            entry += ' ';
        // A basis other than exactly 1 is shown as weight, including one that is missing.
        entry += VolumeBasis(wizard, i) == 1.0 ? " (Volume)" : " (Weight)";
        entries.push_back(entry);
    }
    return entries;
}

std::vector<CString> GlobalMarketEntries(const CGlobalSDWizard& wizard)
{
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_markets.GetSize(); ++i)
        entries.push_back(wizard.m_markets.GetAt(i)->m_code.GetText() + " " +
                          wizard.m_markets.GetAt(i)->m_text.GetText());
    return entries;
}

// Maps each code to its first row, as emplace ignores later duplicates. The index keeps pointers
// to the rows: it must not be used after a row is deleted or its code changed, and rows added
// later are not found.
CSupplyDemandIndex::CSupplyDemandIndex(const CSupplyDemandArray& rows)
{
    m_first.reserve(static_cast<size_t>(rows.GetSize()));
    for (int i = 0; i < rows.GetSize(); ++i)
        m_first.emplace(Key(rows.GetAt(i)->m_code.GetText()), rows.GetAt(i));
}

const CSupplyDemandRow* CSupplyDemandIndex::Find(const CString& strCode) const
{
    const auto found = m_first.find(Key(strCode));
    return found == m_first.end() ? nullptr : found->second;
}

// Replaces the whole SUPPLY table with one row per local BUY row. The codes have to be noted
// before DeleteAll, and each is noted even if local BUY brings it back.
void BuildSupplyFromLocalBuy(CGlobalSDWizard& wizard)
{
    CSupplyDemandArray& rows = wizard.SupplyDemandRows(SDT_SUPPLY);
    CRemovedKeys removed(wizard.DeletedNames(SDT_SUPPLY));
    for (int i = 0; i < rows.GetSize(); ++i)
        removed.Add(rows.GetAt(i)->m_code.GetText());
    rows.DeleteAll();
    for (int i = 0; i < wizard.m_localBuyRows.GetSize(); ++i)
        rows.Add(RowFromLocal(*wizard.m_localBuyRows.GetAt(i), SD_COST));
}

void RefreshSupplyFromLocalBuy(CGlobalSDWizard& wizard)
{
    RefreshFromLocal(wizard.SupplyDemandRows(SDT_SUPPLY), wizard.m_localBuyRows, SD_COST);
}

// Offers every three-character tag found in SUPPLY that has no global supply row yet. ABCX and
// ABCY give one entry for ABC, with the text of whichever comes first.
std::vector<CString> GlobalSupplyChoices(const CGlobalSDWizard& wizard)
{
    const CSupplyDemandArray& supply = wizard.m_supplyRows;
    const CSupplyDemandIndex global(wizard.m_gsupplyRows);
    std::unordered_set<std::string> offered;
    std::vector<CString> entries;
    for (int i = 0; i < supply.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *supply.GetAt(i);
        const CString tag = row.m_code.GetText().Left(3);
        if (global.Contains(tag) || !offered.insert(Key(tag)).second)
            continue;
        entries.push_back(tag + "  " + row.m_text.GetText());
    }
    return entries;
}

// Combines all local supply rows that share the tag. Minimums and fixes are summed over the rows
// that have one, while text and VOL come from the first matching row. The cost is left null.
void AddGlobalSupplyRow(CGlobalSDWizard& wizard, const CString& strEntry)
{
    CSupplyDemandRow* row = InitSupplyDemandRow();
    const CString tag = strEntry.Left(3);
    row->m_code.SetText(tag);
    double min = 0, max = 0, fix = 0;
    BOOL hasMin = FALSE, hasFix = FALSE, allMax = TRUE, any = FALSE;
    for (int i = 0; i < wizard.m_supplyRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& local = *wizard.m_supplyRows.GetAt(i);
        if (local.m_code.GetText().Left(3) != tag)
            continue;
        if (!any)
        {
            if (!local.m_text.IsNull())
                row->m_text.SetText(local.m_text.GetText());
            TakeValue(row->Value(SD_VOL), local.Value(SD_VOL));
        }
        any = TRUE;
        if (!local.Value(SD_MIN).IsNull())
            min += local.Value(SD_MIN).GetValue(), hasMin = TRUE;
        if (!local.Value(SD_FIX).IsNull())
            fix += local.Value(SD_FIX).GetValue(), hasFix = TRUE;
        // One source without a maximum makes the total unlimited. Maximums 5 and 7 give 12, but 5
        // and null give no maximum at all, since a limit of 5 would cut off the second source.
        if (local.Value(SD_MAX).IsNull())
            allMax = FALSE;
        else
            max += local.Value(SD_MAX).GetValue();
    }
    if (hasMin)
        row->Value(SD_MIN).SetValue(min);
    if (hasFix)
        row->Value(SD_FIX).SetValue(fix);
    // Testing any as well keeps a tag without a local row from getting a maximum of 0.
    if (any && allMax)
        row->Value(SD_MAX).SetValue(max);
    wizard.m_gsupplyRows.Add(row);
}

// Offers LOCTAGS codes first, then local BUY rows that no tag covers, and leaves out codes already
// in SUPPLY.
std::vector<CString> LocalSupplyChoices(const CGlobalSDWizard& wizard)
{
    const CSupplyDemandIndex supply(wizard.m_supplyRows);
    std::unordered_set<std::string> offered, locTagCodes;
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_locTags.GetSize(); ++i)
    {
        const CCodeText& tag = *wizard.m_locTags.GetAt(i);
        const CString code = tag.m_code.GetText();
        // Entered before the test below, so a BUY row covered by a tag is not offered under its
        // local name even when its global code is in SUPPLY already.
        locTagCodes.insert(Key(code));
        // The candidate is the global tag plus the plant character of the local code: ABCX tagged
        // GLO gives GLOX, listed as "GLOX  LOCTAG ABCX".
        const CString candidate = tag.m_text.GetText() + code.Mid(3, 1);
        if (supply.Contains(candidate))
            continue;
        entries.push_back(candidate + "  LOCTAG " + code);
        offered.insert(Key(candidate));
    }
    for (int i = 0; i < wizard.m_localBuyRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& buy = *wizard.m_localBuyRows.GetAt(i);
        const CString code = buy.m_code.GetText();
        if (locTagCodes.count(Key(code)) || offered.count(Key(code)) || supply.Contains(code))
            continue;
        entries.push_back(code + "  " + buy.m_text.GetText());
        offered.insert(Key(code));
    }
    return entries;
}

// Adds a SUPPLY row for an entry of LocalSupplyChoices, whose first four characters are the code.
void AddLocalSupplyRow(CGlobalSDWizard& wizard, const CString& strEntry)
{
    CSupplyDemandRow* row = InitSupplyDemandRow();
    const CString code = strEntry.Left(4);
    row->m_code.SetText(code);
    CString local = code;
    BOOL bLocTag = FALSE;
    for (int i = 0; i < wizard.m_locTags.GetSize(); ++i)
    {
        const CCodeText& tag = *wizard.m_locTags.GetAt(i);
        // Reverses the candidate made in LocalSupplyChoices. GLOX leads back to ABCX, which is the
        // code to look for in local BUY, because the BUY row does not know the global name. The
        // first matching tag is taken.
        if (tag.m_text.GetText() + tag.m_code.GetText().Mid(3, 1) == code)
        {
            row->m_text.SetText("LOCTAG " + tag.m_code.GetText());
            local = tag.m_code.GetText();
            bLocTag = TRUE;
            break;
        }
    }
    const CSupplyDemandIndex buyRows(wizard.m_localBuyRows);
    if (const CSupplyDemandRow* buy = buyRows.Find(local))
    {
        // For a tagged row the "LOCTAG" text set above stays; otherwise the BUY row's description
        // is used.
        if (!bLocTag && !buy->m_text.IsNull())
            row->m_text.SetText(buy->m_text.GetText());
        if (!buy->Value(SD_VOL).IsNull())
            row->Value(SD_VOL).SetValue(buy->Value(SD_VOL).GetValue());
        else
        {
            // Without a VOL in BUY the plant decides, found by the fourth character of the local
            // code. A volume based plant sets VOL to 1, and otherwise it stays null.
            const CString plant = local.Mid(3, 1);
            for (int i = 0; i < wizard.m_models.GetSize(); ++i)
                if (wizard.m_models.GetAt(i)->m_code.GetText() == plant)
                {
                    if (VolumeBasis(wizard, i) == 1.0)
                        row->Value(SD_VOL).SetValue(1.0);
                    break;
                }
        }
    }
    wizard.m_supplyRows.Add(row);
}

void BuildDemandFromLocalSell(CGlobalSDWizard& wizard)
{
    CSupplyDemandArray& demand = wizard.m_demandRows;
    CRemovedKeys removed(wizard.DeletedNames(SDT_DEMAND));
    // Runs from the end so that a deletion does not shift rows still to be visited.
    for (int i = demand.GetSize() - 1; i >= 0; --i)
    {
        const CString code = demand.GetAt(i)->m_code.GetText();
        // Keeps demand whose fourth character is not a local model, such as a real market. With
        // models A and B, XYZ1 stays while XYZA and the bare XYZ are removed and noted.
        if (code.GetLength() > 3 && !FindCode(wizard.m_models, code.Mid(3, 1)))
            continue;
        removed.Add(code);
        demand.DeleteAt(i);
    }
    for (int i = 0; i < wizard.m_localSellRows.GetSize(); ++i)
        demand.Add(RowFromLocal(*wizard.m_localSellRows.GetAt(i), SD_PRICE));
    const CSupplyDemandIndex allocations(wizard.m_demAllocRows);
    for (int i = 0; i < wizard.m_models.GetSize(); ++i)
    {
        const CString model = wizard.m_models.GetAt(i)->m_code.GetText();
        // Model A gets the allocation "...AA" with the text "AA": the material part "...", then A
        // as market and again as plant. An existing row with that code is kept as it is.
        const CString code = "..." + model + model;
        if (!allocations.Contains(code))
            AddGlobalRow(wizard, SDT_DEMALLOC, code, model + model);
    }
}

void RefreshDemandFromLocalSell(CGlobalSDWizard& wizard)
{
    RefreshFromLocal(wizard.m_demandRows, wizard.m_localSellRows, SD_PRICE);
}

void AddGlobalRow(CGlobalSDWizard& wizard, SupplyDemandTable table, const CString& strCode, const CString& strText)
{
    CSupplyDemandRow* row = InitSupplyDemandRow();
    row->m_code.SetText(strCode);
    // An empty text is not set, so the field stays null and is not marked as changed to an empty
    // string.
    if (!strText.IsEmpty())
        row->m_text.SetText(strText);
    wizard.SupplyDemandRows(table).Add(row);
}
