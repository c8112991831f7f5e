// The rules of the Data Validation dialog (135), without its window: the
// report choices copied from the model settings and back, which controls
// are enabled (and which boxes a missing matrix file unchecks), the list of
// M*.mps files, and OK, which checks the schedule start date and stores the
// start date and the documentor formats. Not interactive (automation), the
// dialog takes OK at once.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

class CModelSettingValues;

struct CDataValidationChoices
{
    // Values copied from and to the model settings by the command.
    int summaryOn = 0;
    CString summaryFile;
    int matrixListingOn = 0;
    CString matrixListingFile;
    int listingOrder = -1; // 0 alphabetic, 1 MPSPROB order
    CString chosenMpsFile;
    CString mpsFileCopy;
    int bcdFlag = -1;
    int modelDocumentorOn = 0;
    CString modelDocumentorFile;
    int caseDocumentorOn = 0;
    CString caseDocumentorFile;
    int openReports = 0;
    BOOL interactive = TRUE;

    // What the dialog reads and stores itself.
    int htmDocumentor = 1;
    int lstDocumentor = 0;
    bool periodic = false;
    bool matrixGeneratorOn = false; // UseVenkMGOn
    bool mpsprobExists = false;
    bool mpsBcdExists = false;
    CString startDateText;         // edit 16249, empty unless periodic
    std::vector<CString> mpsFiles; // combo box 1372, sorted
    int selectedMpsFile = -1;
    bool fromMpsFile = false; // radio 1007
    // The start date as the opening showed it, and whether the matrix
    // listing could be chosen at the last run of the rules: what the dialog
    // only showed or unchecked itself is not stored.
    CString shownStartDateText;
    bool matrixListingAvailable = true;

    // The enabled state of each control after the rules ran.
    struct Enabled
    {
        bool summaryFile, matrixListing, fromMpsFile, mpsFileList, listingFile, order, modelDocumentorFile,
            caseDocumentorFile, formats, startDate, ok;
    };

    void CopyFromSettings(const CModelSettingValues& settings);
    void StoreInSettings(CModelSettingValues& settings) const;
    // The opening: formats and start date from the settings, the rules, the
    // M*.mps files of the folder.
    void Open(const CModelSettingValues& settings, const CString& modelFolder, const COleDateTime& now);
    // The rules, run after every click (they may uncheck the matrix listing).
    Enabled UpdateControlStates();
    // A new selection of the MPS file list.
    void SelectMpsFile(int index);
    // OK: FALSE after warning 15532 (a start date that does not read);
    // otherwise the start date and the formats are stored and the copy and
    // the bcd flag derived.
    BOOL Accept(CModelSettingValues& settings);
};

// The window that shows the dialog: true after OK.
using DataValidationDialogRunner = std::function<bool(CDataValidationChoices&, CModelSettingValues&)>;
void SetDataValidationDialog(DataValidationDialogRunner runner);
// Runs the dialog, or OK at once when not interactive or without a window.
bool ShowDataValidationDialog(CDataValidationChoices& choices, CModelSettingValues& settings);
bool HasDataValidationDialog();
