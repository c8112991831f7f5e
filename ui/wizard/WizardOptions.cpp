/*
 * Moves the assistants' shared options between a CWizardOptions and the current user's registry,
 * with small typed helpers that fix the product and subkey. Loading reads the home folder first
 * and gives up without it, then brings the update and row removal methods into their known values.
 * Saving uses the same names and text forms that loading expects, so an option added to one side
 * must be added to the other and to the defaults.
 */
#include "ui/wizard/WizardOptions.h"

#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

const char* const kWizardOptionsProduct = "Wizard";
const char* const kWizardOptionsSubKey = "Options";
const char* const kDefaultCellFont = "-12 0 0 0 400 0 0 0 0 3 2 1 49 Courier New";
const char* const kDefaultColumnNameFont = "-14 0 0 0 700 0 0 0 0 3 2 1 18 Times New Roman";
const char* const kDefaultTotalFont = "-12 0 0 0 700 0 0 0 0 3 2 1 18 Times New Roman";
const char* const kDefaultButtonFont = "-11 0 0 0 400 0 0 0 0 1 2 1 18 MS Serif";

namespace
{

// The number passes through DWORD and back, so a negative one keeps its bits.
int ReadInt(const char* pszName, int nDefault)
{
    DWORD dw = 0;
    ReadUserRegistryDword(dw, kWizardOptionsProduct, kWizardOptionsSubKey, pszName, static_cast<DWORD>(nDefault));
    return static_cast<int>(dw);
}

CString ReadText(const char* pszName, const char* pszDefault)
{
    CString s;
    ReadUserRegistryString(s, kWizardOptionsProduct, kWizardOptionsSubKey, pszName, pszDefault);
    return s;
}

// The default applies only when the read reports failure. A stored text other than "True", in
// whatever case, is FALSE: "1" turns an option off even if its default is TRUE.
BOOL ReadBool(const char* pszName, BOOL bDefault)
{
    CString s;
    if (!ReadUserRegistryString(s, kWizardOptionsProduct, kWizardOptionsSubKey, pszName, ""))
        return bDefault;
    return s.CompareNoCase("True") == 0;
}

void WriteInt(const char* pszName, int nValue)
{
    WriteUserRegistryDword(static_cast<DWORD>(nValue), kWizardOptionsProduct, kWizardOptionsSubKey, pszName);
}

void WriteText(const char* pszName, const CString& strValue)
{
    WriteUserRegistryString(strValue, kWizardOptionsProduct, kWizardOptionsSubKey, pszName);
}
} // namespace

// The numeric members have no initializers, so an options object may hold indeterminate numbers
// until this has run; run it before a load that may fail.
void InitWizardOptions(CWizardOptions& options)
{
    options.UpdateMethod = WIZ_UPDATE_EDIT;
    options.RemoveRowMethod = WIZ_REMOVE_TO_STAR;
    options.RemoveColMethod = 1;
    options.Excel5FormatMethod = 1;
    options.BackupTables = TRUE;
    options.Excel5Visible = TRUE;
    options.OverwriteFormulas = FALSE;
    options.BackupExtension = "BAK";
    options.Home = CWizardHomeDirectory();
    options.CellFont = kDefaultCellFont;
    options.ColumnNameFont = kDefaultColumnNameFont;
    options.TotalFont = kDefaultTotalFont;
    options.ButtonFont = kDefaultButtonFont;
}

BOOL ReadHomeDirectory(CWizardHomeDirectory& home)
{
    ReadUserRegistryString(home.SpreadSheetExt, "QuorWin", "Options", "SpreadSheetExt", "WK1");
    // Both reads run before the test, so MODEL is filled even when HomeDirectory is missing. On
    // failure ModelDirectory keeps its earlier value.
    const BOOL bHome = ReadUserRegistryString(home.HomeDirectory, "QuorWin", "Options", "HomeDirectory", "");
    const BOOL bModel = ReadUserRegistryString(home.MODEL, "QuorWin", "Options", "MODEL", "");
    if (!bHome || !bModel)
        return FALSE;
    home.ModelDirectory = JoinPath(home.HomeDirectory, home.MODEL);
    return TRUE;
}

BOOL LoadWizardOptions(CWizardOptions& options)
{
    if (!ReadHomeDirectory(options.Home))
        return ShowWarningId(IDS_WIZ_NO_CONFIGURATION);
    options.UpdateMethod = ReadInt("UpdateMethod", WIZ_UPDATE_EDIT);
    // A range test would not do here: 2 lies between the accepted 1 and 3 but is no method.
    if (options.UpdateMethod != WIZ_UPDATE_EDIT && options.UpdateMethod != WIZ_UPDATE_READ_ONLY)
        options.UpdateMethod = WIZ_UPDATE_EDIT;
    options.RemoveRowMethod = ReadInt("RemoveRowMethod", WIZ_REMOVE_TO_STAR);
    // These methods run from 0 to 2 without a gap, so two bounds suffice; -1 or 3 becomes 1.
    if (options.RemoveRowMethod < WIZ_REMOVE_COMMENT || options.RemoveRowMethod > WIZ_REMOVE_WHOLE_ROW)
        options.RemoveRowMethod = WIZ_REMOVE_TO_STAR;
    // This and Excel5FormatMethod are taken as stored, with no range check.
    options.RemoveColMethod = ReadInt("RemoveColMethod", 1);
    options.Excel5FormatMethod = ReadInt("Excel5FormatMethod", 1);
    options.BackupTables = ReadBool("BackupTables", TRUE);
    options.Excel5Visible = ReadBool("Excel5Visible", TRUE);
    options.OverwriteFormulas = ReadBool("OverwriteFormulas", FALSE);
    options.BackupExtension = ReadText("BackupExtension", "BAK").Left(kMaxBackupExtension);
    options.CellFont = ReadText("CellFont", kDefaultCellFont);
    options.ColumnNameFont = ReadText("ColumnNameFont", kDefaultColumnNameFont);
    options.TotalFont = ReadText("TotalFont", kDefaultTotalFont);
    options.ButtonFont = ReadText("ButtonFont", kDefaultButtonFont);
    return TRUE;
}

BOOL SaveWizardOptions(const CWizardOptions& options)
{
    WriteText("CellFont", options.CellFont);
    WriteText("ColumnNameFont", options.ColumnNameFont);
    WriteText("TotalFont", options.TotalFont);
    WriteText("ButtonFont", options.ButtonFont);
    // Stores the method number, not the button index of the options sheet: read only is 3. A
    // stored 2 would load as 1.
    WriteInt("UpdateMethod", options.UpdateMethod);
    WriteInt("RemoveRowMethod", options.RemoveRowMethod);
    WriteInt("RemoveColMethod", options.RemoveColMethod);
    WriteInt("Excel5FormatMethod", options.Excel5FormatMethod);
    WriteText("Excel5Visible", options.Excel5Visible ? "True" : "False");
    WriteText("BackupTables", options.BackupTables ? "True" : "False");
    WriteText("BackupExtension", options.BackupExtension);
    WriteText("OverwriteFormulas", options.OverwriteFormulas == 1 ? "True" : "False");
    return TRUE;
}
