/*
 * Describes the options sheet as data and holds the rules behind two small pickers.
 * GetWizardSetupPages builds the field tables once; WizardOptionsToValues fills the sheet from the
 * options and ValuesToWizardOptions takes the result back, matched by the field names, so a name
 * must be spelled alike in all three. The worksheet format functions share one entry numbering
 * from 0 to 3. CAddCrudesModel gathers its candidates on construction, and the caller then ticks
 * entries and asks for the selected ones.
 */
#include "ui/wizard/WizardSetupPages.h"

#include "resources/StringIds.h"
#include "ui/wizard/QuorWizard.h"
#include "util/MessageBoxes.h"

#include <cstdlib>

namespace
{
PropertyField Check(UINT id, const char* name, const char* caption, bool bEnabled = true)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Check;
    f.caption = caption;
    // The predicate ignores the control values, so the field stays disabled whatever the user does
    // on the page.
    if (!bEnabled)
        f.enabled = [](const ControlValues&) { return false; };
    return f;
}

// The id is that of the group's first button, and the field's value is the index of the chosen
// text, so the order of choices carries meaning.
PropertyField Radio(UINT id, const char* name, const char* caption, std::vector<CString> choices, bool bEnabled = true)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Radio;
    f.caption = caption;
    // Counted before the move below, after which the size of the source vector can't be relied on.
    f.listCount = static_cast<int>(choices.size());
    f.choices = std::move(choices);
    if (!bEnabled)
        f.enabled = [](const ControlValues&) { return false; };
    return f;
}

PropertyField Font(UINT id, const char* name, const char* caption, const char* pszDefault)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Font;
    f.caption = caption;
    f.defaultValue = pszDefault;
    f.maxLength = 255;
    return f;
}

// Any nonzero BOOL becomes "1", the one text that IsOn accepts as on.
CString Bool(BOOL b)
{
    return b ? "1" : "0";
}

// A missing name keeps the old setting, as in Index and Text, so a partial set of values changes
// only the options it names.
BOOL IsOn(const PropertyValues& values, const char* name, BOOL bOld)
{
    auto it = values.find(name);
    return it == values.end() ? bOld : it->second == "1";
}

// Text that isn't a number gives 0 from atoi, the first choice, and not nOld.
int Index(const PropertyValues& values, const char* name, int nOld)
{
    auto it = values.find(name);
    return it == values.end() ? nOld : std::atoi(it->second.GetString());
}

CString Text(const PropertyValues& values, const char* name, const CString& old)
{
    auto it = values.find(name);
    return it == values.end() ? old : it->second;
}
} // namespace

const std::vector<WizardSetupPage>& GetWizardSetupPages()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<WizardSetupPage> pages = []
    {
        // Sized by the enum so that pages are filled by index. Control ids are unique only within
        // a page: 16080 is both the formula check on General and the visibility check on Excel.
        std::vector<WizardSetupPage> p(WIZ_PAGE_COUNT);
        p[WIZ_PAGE_GENERAL].caption = "General";
        p[WIZ_PAGE_GENERAL].fields.push_back(
            Check(IDC_WIZ_BACKUP_TABLES, "BackupTables", "&Backup tables before saving", false));
        PropertyField extension;
        extension.controlId = IDC_WIZ_BACKUP_EXTENSION;
        extension.name = "BackupExtension";
        extension.kind = FieldKind::Text;
        extension.caption = "Backup Extension";
        extension.maxLength = kMaxBackupExtension;
        extension.enabled = [](const ControlValues&) { return false; };
        p[WIZ_PAGE_GENERAL].fields.push_back(extension);
        p[WIZ_PAGE_GENERAL].fields.push_back(
            Check(IDC_WIZ_OVERWRITE_FORMULAS, "OverwriteFormulas", "&Overwrite Formula Cells"));
        p[WIZ_PAGE_METHOD].caption = "Method";
        // The order of these texts must match the conversions of UpdateMethod in
        // WizardOptionsToValues and ValuesToWizardOptions.
        p[WIZ_PAGE_METHOD].fields.push_back(
            Radio(IDC_WIZ_RECREATE, "UpdateMethod", "Table Update Method",
                  {"&Recreate Tables", "&Microsoft Excel OLE2 Automation", "Read &Only (No Updates)"}));
        p[WIZ_PAGE_DELETION].caption = "Deletion";
        p[WIZ_PAGE_DELETION].fields.push_back(
            Radio(IDC_WIZ_COMMENT_ROW, "RemoveRowMethod", "Deleting Rows",
                  {"&Comment row with *", "&Remove row until * comment column", "Remove &entire row"}));
        p[WIZ_PAGE_DELETION].fields.push_back(Radio(IDC_WIZ_ERASE_CELLS, "RemoveColMethod", "Columns",
                                                    {"Era&se cells in non-comment rows", "Remo&ve entire column"},
                                                    false));
        p[WIZ_PAGE_EXCEL].caption = "Excel";
        p[WIZ_PAGE_EXCEL].fields.push_back(
            Check(IDC_WIZ_EXCEL_VISIBLE, "Excel5Visible", "&Excel visible during automation"));
        p[WIZ_PAGE_EXCEL].fields.push_back(Radio(
            IDC_WIZ_NO_FORMAT, "Excel5FormatMethod", "Excel Automation Options",
            {"&Do not format cells (Quickest)", "&Format by column (Default)", "Format &individual cells (Slowest)"}));
        p[WIZ_PAGE_FONTS].caption = "Fonts";
        p[WIZ_PAGE_FONTS].fields.push_back(Font(IDC_WIZ_CELL_FONT, "CellFont", "&Cells...", kDefaultCellFont));
        p[WIZ_PAGE_FONTS].fields.push_back(
            Font(IDC_WIZ_COLUMN_NAME_FONT, "ColumnNameFont", "Column &Names...", kDefaultColumnNameFont));
        p[WIZ_PAGE_FONTS].fields.push_back(Font(IDC_WIZ_TOTAL_FONT, "TotalFont", "&Totals...", kDefaultTotalFont));
        p[WIZ_PAGE_FONTS].fields.push_back(Font(IDC_WIZ_BUTTON_FONT, "ButtonFont", "&Buttons...", kDefaultButtonFont));
        return p;
    }();
    return pages;
}

PropertyValues WizardOptionsToValues(const CWizardOptions& options)
{
    PropertyValues v;
    v["BackupTables"] = Bool(options.BackupTables);
    v["BackupExtension"] = options.BackupExtension;
    v["OverwriteFormulas"] = Bool(options.OverwriteFormulas);
    // Method 3 is button 2 and 0 is button 0; any other number shows as button 1.
    const int method = options.UpdateMethod == WIZ_UPDATE_READ_ONLY ? 2 : (options.UpdateMethod == 0 ? 0 : 1);
    v["UpdateMethod"].Format("%d", method);
    v["RemoveRowMethod"].Format("%d", options.RemoveRowMethod);
    v["RemoveColMethod"].Format("%d", options.RemoveColMethod);
    v["Excel5Visible"] = Bool(options.Excel5Visible);
    v["Excel5FormatMethod"].Format("%d", options.Excel5FormatMethod);
    v["CellFont"] = options.CellFont;
    v["ColumnNameFont"] = options.ColumnNameFont;
    v["TotalFont"] = options.TotalFont;
    v["ButtonFont"] = options.ButtonFont;
    return v;
}

void ValuesToWizardOptions(const PropertyValues& values, CWizardOptions& options)
{
    options.BackupTables = IsOn(values, "BackupTables", options.BackupTables);
    options.BackupExtension = Text(values, "BackupExtension", options.BackupExtension).Left(kMaxBackupExtension);
    options.OverwriteFormulas = IsOn(values, "OverwriteFormulas", options.OverwriteFormulas);
    // The fallback is -1 because the old option is a method number, not a button index; a missing
    // entry then leaves it alone.
    const int method = Index(values, "UpdateMethod", -1);
    if (method >= 0)
        options.UpdateMethod = method == 2 ? WIZ_UPDATE_READ_ONLY : method;
    options.RemoveRowMethod = Index(values, "RemoveRowMethod", options.RemoveRowMethod);
    options.RemoveColMethod = Index(values, "RemoveColMethod", options.RemoveColMethod);
    options.Excel5Visible = IsOn(values, "Excel5Visible", options.Excel5Visible);
    options.Excel5FormatMethod = Index(values, "Excel5FormatMethod", options.Excel5FormatMethod);
    options.CellFont = Text(values, "CellFont", options.CellFont);
    options.ColumnNameFont = Text(values, "ColumnNameFont", options.ColumnNameFont);
    options.TotalFont = Text(values, "TotalFont", options.TotalFont);
    options.ButtonFont = Text(values, "ButtonFont", options.ButtonFont);
}

// Changes the controls only; the options keep their fonts until the sheet's values are taken back.
void RestoreDefaultFonts(ControlValues& controls)
{
    controls[IDC_WIZ_CELL_FONT] = kDefaultCellFont;
    controls[IDC_WIZ_COLUMN_NAME_FONT] = kDefaultColumnNameFont;
    controls[IDC_WIZ_TOTAL_FONT] = kDefaultTotalFont;
    controls[IDC_WIZ_BUTTON_FONT] = kDefaultButtonFont;
}

namespace
{
// The two arrays run in parallel: entry 0 is the XLW workbook and entry 3 the Excel 5 format in
// both. A change of order also affects the indexes in WorksheetFormatPreselection, and a change of
// length the bound in WorksheetFormatName.
const UINT kFormatEntries[] = {IDS_WIZ_LIST_XLW4, IDS_WIZ_LIST_XLS3, IDS_WIZ_LIST_XLS4, IDS_WIZ_LIST_XLS5};
const UINT kFormatNames[] = {IDS_WIZ_FORMAT_EXCEL4_WORKBOOK, IDS_WIZ_FORMAT_EXCEL3, IDS_WIZ_FORMAT_EXCEL4,
                             IDS_WIZ_FORMAT_EXCEL5};
} // namespace

std::vector<CString> WorksheetFormatChoices(const CWizardOptions& options)
{
    std::vector<CString> out;
    if (options.UpdateMethod != WIZ_UPDATE_EDIT)
        return out;
    for (UINT id : kFormatEntries)
        out.push_back(LoadResourceString(id));
    return out;
}

int WorksheetFormatPreselection(const CWizardOptions& options)
{
    if (options.UpdateMethod != WIZ_UPDATE_EDIT)
        return -1;
    const CString& ext = options.Home.SpreadSheetExt;
    if (ext.CompareNoCase("XLW") == 0)
        return 0;
    // Both extensions choose the last entry, although entries 1 and 2 are XLS formats too. An
    // extension such as "WK1" falls through to -1.
    if (ext.CompareNoCase("XLS") == 0 || ext.CompareNoCase("XLSX") == 0)
        return 3;
    return -1;
}

CString WorksheetFormatName(int nEntry)
{
    // Accepts the -1 of "nothing preselected" and answers it with an empty name.
    if (nEntry < 0 || nEntry >= 4)
        return CString();
    return LoadResourceString(kFormatNames[nEntry]);
}

CAddCrudesModel::CAddCrudesModel(const CQuorWizard& wizard, const CString& strColumn, const CStringArray& existing)
{
    // Without an assay library, or with one that has no columns, there is nothing to filter by, so
    // every assay table is offered.
    const BOOL bAll = !wizard.m_bAssayLibFound || wizard.m_assayLibColumns.GetSize() == 0;
    for (int i = 0; i < wizard.m_assayTables.GetSize(); ++i)
    {
        double value = 0;
        // Library row i belongs to assay table i, so both arrays must keep the same order; a table
        // beyond the last row isn't offered. GetValue serves only as a test that the row has an
        // entry for the unit, so even a stored 0 offers the table.
        const BOOL bOffered = bAll || (i < wizard.m_assayLibRows.GetSize() &&
                                       wizard.m_assayLibRows.GetAt(i)->m_values.GetValue(strColumn, value));
        if (!bOffered)
            continue;
        const CAssay& assay = *wizard.m_assayTables.GetAt(i);
        // Added before its crudes are looked at, so a table whose crudes are all in use is still
        // listed, with no entries.
        m_tables.push_back(assay.m_tableName);
        for (POSITION pos = assay.m_columns.GetHeadPosition(); pos;)
        {
            const CString crude = assay.m_columns.GetNext(pos);
            BOOL bHas = FALSE;
            // Stops at the first match. With crudes A and B in the table and A already processed,
            // only B becomes an entry.
            for (int e = 0; e < existing.GetSize() && !bHas; ++e)
                bHas = existing.GetAt(e) == crude;
            if (!bHas)
                m_entries.push_back({crude, assay.m_tableName, FALSE});
        }
    }
}

// Gives indexes rather than copies, so that a caller can set ticks through Entries(). They hold as
// long as no entry is inserted, removed or reordered.
std::vector<int> CAddCrudesModel::EntriesOf(const CString& strTable) const
{
    std::vector<int> out;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].assayTable == strTable)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

// Returns copies, so later ticks don't show in a result already taken. A crude ticked under two
// tables appears twice, told apart by assayTable.
std::vector<CAddCrudeEntry> CAddCrudesModel::Selected() const
{
    std::vector<CAddCrudeEntry> out;
    for (const CAddCrudeEntry& e : m_entries)
    {
        if (e.bSelected)
            out.push_back(e);
    }
    return out;
}
