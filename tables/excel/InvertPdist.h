// Inverting a PDIST distribution worksheet: each number below the header row
// is replaced by a value computed from the other numbers of its column (the
// mean of the others when all are positive; the column sum, or the sum over
// the non-positive count for the non-positive entries, when both kinds occur).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Reads the first sheet of `inputPath` and writes the inverted sheet to
// `outputPath`: through the workbook writer when the model's workbook
// extension is "Xlsx", else as a BIFF2 worksheet (whatever the output's
// name). Both paths are resolved by the caller. FALSE after a warning (the
// input cannot be read, the output cannot be written) or on an unexpected
// cell type; an existing output file is then left as it was.
BOOL InvertPdistWorkbook(const CString& inputPath, const CString& outputPath, const CString& workbookExtension);
