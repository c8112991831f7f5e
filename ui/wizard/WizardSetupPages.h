// The pages of the "Data Assistant Program Options" sheet as field tables
// (General, Method, Deletion, Excel, Fonts), the wizard options as the
// sheet's values and back, and the rules of the wizard's two small pickers
// (the new workbook format, the crudes to add to a crude unit), so the Qt
// dialogs only draw and take input.
#pragma once

#include "platform/afx/StringArray.h"
#include "platform/uicore/PropertyFields.h"
#include "ui/wizard/WizardOptions.h"

#include <vector>

enum WizardSetupPageIndex
{
    WIZ_PAGE_GENERAL,
    WIZ_PAGE_METHOD,
    WIZ_PAGE_DELETION,
    WIZ_PAGE_EXCEL,
    WIZ_PAGE_FONTS,
    WIZ_PAGE_COUNT
};

// Control ids of the pages.
enum : UINT
{
    IDC_WIZ_BACKUP_TABLES = 16079,
    IDC_WIZ_BACKUP_EXTENSION = 16091,
    IDC_WIZ_OVERWRITE_FORMULAS = 16080,
    IDC_WIZ_RECREATE = 16078,
    IDC_WIZ_AUTOMATION = 16081,
    IDC_WIZ_READ_ONLY = 16083,
    IDC_WIZ_COMMENT_ROW = 16088,
    IDC_WIZ_REMOVE_TO_STAR = 16089,
    IDC_WIZ_REMOVE_ROW = 16090,
    IDC_WIZ_ERASE_CELLS = 16086,
    IDC_WIZ_REMOVE_COLUMN = 16087,
    IDC_WIZ_EXCEL_VISIBLE = 16080,
    IDC_WIZ_NO_FORMAT = 16083,
    IDC_WIZ_FORMAT_COLUMN = 16084,
    IDC_WIZ_FORMAT_CELLS = 16085,
    IDC_WIZ_CELL_FONT = 16195,
    IDC_WIZ_COLUMN_NAME_FONT = 16196,
    IDC_WIZ_TOTAL_FONT = 16197,
    IDC_WIZ_BUTTON_FONT = 16198,
    IDC_WIZ_DEFAULT_FONTS = 16199,
};

struct WizardSetupPage
{
    CString caption;
    FieldTable fields;
};

const std::vector<WizardSetupPage>& GetWizardSetupPages();
// The options as the sheet's values (UpdateMethod as the index of its
// button: 0, 1 or 3 are buttons 0, 1, 2), and the values back into options.
PropertyValues WizardOptionsToValues(const CWizardOptions& options);
void ValuesToWizardOptions(const PropertyValues& values, CWizardOptions& options);
// The four default font descriptions in the Fonts page's controls.
void RestoreDefaultFonts(ControlValues& controls);

// The new workbook format picker: the list for the options (empty unless
// tables are written through the editor), the entry SpreadSheetExt
// preselects (-1: none), and the format name of an entry.
std::vector<CString> WorksheetFormatChoices(const CWizardOptions& options);
int WorksheetFormatPreselection(const CWizardOptions& options);
CString WorksheetFormatName(int nEntry);

// The crudes a crude unit may be given from the assay tables: one entry per
// crude column of every offered assay table that the unit does not process
// yet (a crude in two offered tables gives two entries), with its tick.
struct CAddCrudeEntry
{
    CString name;
    CString assayTable;
    BOOL bSelected = FALSE;
};

class CQuorWizard;

class CAddCrudesModel
{
public:
    // pWizard: a crude wizard's assay tables and ASSAYLIB; strColumn: the
    // crude unit; existing: the crudes it already processes.
    CAddCrudesModel(const CQuorWizard& wizard, const CString& strColumn, const CStringArray& existing);

    // The assay tables offered, in the wizard's order.
    const std::vector<CString>& OfferedTables() const { return m_tables; }
    // The entries of one table, by index into Entries().
    std::vector<int> EntriesOf(const CString& strTable) const;
    std::vector<CAddCrudeEntry>& Entries() { return m_entries; }
    const std::vector<CAddCrudeEntry>& Entries() const { return m_entries; }
    // The ticked entries.
    std::vector<CAddCrudeEntry> Selected() const;

private:
    std::vector<CString> m_tables;
    std::vector<CAddCrudeEntry> m_entries;
};
