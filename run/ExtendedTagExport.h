// Saving a model of short names as one workbook in the extended-tag format:
// the CASE and EXPERT sheets, then every input table the engine reads, each
// read through the host's table reader while the input image converts row,
// column and sheet names ("QuorInputImage" in the model folder).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

struct CExtendedTagExportReport
{
    CString failure;             // why nothing or not everything was written
    CString workbook;            // the workbook written
    CString runLog;              // the run log the export wrote into
    std::vector<CString> tables; // the tables read, in their order
};

// Runs the export on the open model, which must use short names
// (UseExtendedTagsOn 0). FALSE with the reason in `failure`; a table that
// cannot be read is said in the run log and the others are still written.
BOOL SaveModelToExtendedTagWorkbook(CExtendedTagExportReport& report);
