// The input image: every input table as the engine received it, one
// worksheet per table, in one .xlsx workbook per case in the model folder
// ("QuorInputImage-005.xlsx" while case 5 runs, "QuorInputImage.xlsx" while
// none does). The workbooks stay open in the reports workbook application
// between tables and are saved and closed by Finish (when the run's output
// files are closed).
//
// A table is written when the model's SaveInputToSpreadsheetsOn is on or the
// model is being converted to extended tags (m_bInputImageExportRunning); in
// a global model's run only the global model's own tables are written. Names
// are written as text cells, values as numbers; a missing value (1e30) leaves
// its cell as the sheet had it. While converting, row and column names go
// through the short-name conversions (host/ExtendedTagNames.h) and a table
// "Sxxx" (other than SELL) gets the sheet "xxx"; otherwise, with extended
// tags, the names are expanded by the tag look-up.
#pragma once

#include "appcore/InputImage.h"

#include <memory>

class CWorkbookApplication;
class CXlsxEditor;

class CInputImageWorkbooks : public IInputImage
{
public:
    CInputImageWorkbooks();
    ~CInputImageWorkbooks() override;

    BOOL IsAvailable() override { return TRUE; }
    // A table whose first column is "ROWNAMES" (Text) is keyed: its row names
    // go down column A, an optional "TEXT" column next, then the numeric
    // columns. Any other table is written column by column as it stands.
    BOOL WriteTable(const CString& modelName, const CString& modelFolder, int caseNumber,
                    const CResultsTable& table) override;
    // Saves and closes every image workbook, the last opened first; FALSE
    // (each failure in the run log, naming the file) when one cannot be saved.
    BOOL Finish(const CString& modelName) override;

    // The sheet of an image workbook, added when missing (for callers that
    // fill a sheet themselves); null with a run message when it cannot be made.
    CXlsxEditor* PrepareSheet(const CString& modelName, const CString& modelFolder, int caseNumber,
                              const CString& sheetName, int& sheet);

    // The image workbook's path for a case (0: no case).
    static CString ImagePath(const CString& modelFolder, int caseNumber);

private:
    std::unique_ptr<CWorkbookApplication> m_reports;
};

// Installs the input image as the application's IInputImage.
void InstallInputImage();
