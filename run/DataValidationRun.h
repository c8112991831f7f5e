// The data validation run: the engine validates the model's input tables and
// writes the validation summary, then lists the matrix; the case documentor
// lists the raw and assembled cases. Nothing is solved.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CModelSettingValues;

// What the Data Validation dialog stores in the model's settings.
class CQuorModelFile;

struct CValidationChoices
{
    bool summary = true;                // ValidationSummaryOn
    bool matrixListing = true;          // MatrixListingOn
    bool caseDocumentor = false;        // CaseDocumentorOn
    bool modelDocumentor = false;       // ModelDocumentorOn
    bool alphabetic = true;             // MatrixListingSequence 0: alphabetic, else matrix order
    bool bcdSource = false;             // MatrixListingSource nonzero: the listing is named by MatrixBCDListing
    CString summaryFile = "Validation"; // without extension
    CString listingFile = "MatrixListingFileReport";
    CString caseDocumentorFile = "CaseDocumentorReport";
    CString modelDocumentorFile = "ModelDocumentorReport";
};

CValidationChoices ValidationChoicesFromSettings(const CModelSettingValues& settings);
void StoreValidationChoices(const CValidationChoices& choices, CModelSettingValues& settings);

struct CValidationReport
{
    BOOL completed = FALSE;
    CString failure;              // why the run failed
    std::vector<CString> written; // the files written, in order
    CString runLogPath;           // the run log the validation added its section to; empty: none
};

// The validation and listing steps for the open model.
// The run log (ExecutionLog.lst) gets the engine's messages of the
// validation as a dated section after what the last run wrote there. FALSE when a step failed or a stop was asked.
BOOL ValidateAndListModel(const CValidationChoices& choices, CValidationReport& report);

// The engine's validation entry of the current edition for the model, its
// summary listing at `summaryPath` (replaced); FALSE with the reason. The
// matrix generator component validates through it within a validation run.
BOOL RunEngineValidationEntry(const CQuorModelFile& model, const CString& summaryPath, CString& failure);

// The Data Validation command without its dialog: the choices come from the
// model's settings; the run, then the case documentor (written whatever the
// run's result), and m_bRunFailed set from the run. Without
// `matrixListingOffered` (the dialog showed the matrix listing greyed) no
// matrix listing is written, whatever the settings hold.
BOOL RunDataValidation(CValidationReport& report, bool matrixListingOffered = true);
