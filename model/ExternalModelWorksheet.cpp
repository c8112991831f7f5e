#include "model/ExternalModelWorksheet.h"

#include "app/core/NotAvailable.h"
#include "model/QuorModelFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"

BOOL ReadExternalModelWorksheet(const CQuorModelFile& /*model*/, const CString& /*strBlock*/,
                                const CString& strWorkbook, const CString& strSheet, CString& strError)
{
    strError.Empty();
    CWorkbook workbook;
    const CSheetCells* sheet = nullptr;
    if (workbook.Open(strWorkbook) && workbook.FindSheet(strSheet) >= 0)
        sheet = workbook.GetSheet(strSheet);
    if (!sheet || sheet->GetCells().empty())
    {
        strError = "Worksheet [" + strSheet + "] is empty or bad.";
        return FALSE;
    }
    // The parameters and variables go to the block in the external-model
    // engine; the external-models service offers no block values on this
    // platform, so nothing can take them.
    strError = FormatNotAvailable("External models", "Update from a worksheet");
    return FALSE;
}
