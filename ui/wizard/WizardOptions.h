// The options that the model wizard and every data assistant share: how
// tables are written back, how deleted rows are treated, whether formula
// cells may be overwritten, and the fonts of the assistants' grids and
// buttons. They live in the settings store of the current user under
// "Software\TarvoTech\Wizard\Options"; the home folder, the model and the
// extension of new workbooks come from the program's own options
// ("Software\TarvoTech\QuorWin\Options"), which are only read here.
//
// BackupTables has the table writer copy a workbook under BackupExtension
// before its first write. Stored but not acted on by any writer:
// RemoveColMethod (no column is deleted),
// Excel5FormatMethod and Excel5Visible (the workbook editor formats nothing
// and shows no window).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

enum WizardUpdateMethod
{
    WIZ_UPDATE_RECREATE = 0,
    WIZ_UPDATE_EDIT = 1, // through the workbook editor
    WIZ_UPDATE_READ_ONLY = 3
};

enum WizardRemoveRowMethod
{
    WIZ_REMOVE_COMMENT = 0,   // "*" before the key: a comment row
    WIZ_REMOVE_TO_STAR = 1,   // the row's cells up to the "*" comment column
    WIZ_REMOVE_WHOLE_ROW = 2, // the sheet row
};

struct CWizardHomeDirectory
{
    CString HomeDirectory;
    CString MODEL;
    CString SpreadSheetExt;
    // HomeDirectory joined with MODEL.
    CString ModelDirectory;
};

struct CWizardOptions
{
    int UpdateMethod;
    int RemoveRowMethod;
    int RemoveColMethod;
    int Excel5FormatMethod;
    BOOL BackupTables;
    BOOL Excel5Visible;
    BOOL OverwriteFormulas;
    CString BackupExtension;
    CWizardHomeDirectory Home;
    CString CellFont;
    CString ColumnNameFont;
    CString TotalFont;
    CString ButtonFont;
};

extern const char* const kWizardOptionsProduct; // "Wizard"
extern const char* const kWizardOptionsSubKey;  // "Options"
extern const char* const kDefaultCellFont;
extern const char* const kDefaultColumnNameFont;
extern const char* const kDefaultTotalFont;
extern const char* const kDefaultButtonFont;
constexpr int kMaxBackupExtension = 3;

// Every default; empty home-folder texts.
void InitWizardOptions(CWizardOptions& options);
// The extension of new workbooks (default "WK1"), then the home folder and
// the model; TRUE only when both of these are present.
BOOL ReadHomeDirectory(CWizardHomeDirectory& home);
// The home folder first: when it is missing, warning 15130 and FALSE with
// the other fields untouched; else every stored option, a missing or
// mistyped value taking its default. An update method other than 1 and 3
// reads as 1; a backup extension is cut to 3 characters.
BOOL LoadWizardOptions(CWizardOptions& options);
// Writes every option (not the home folder); failures are not reported.
BOOL SaveWizardOptions(const CWizardOptions& options);
