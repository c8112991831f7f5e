// Updating an external model's block from a worksheet of parameters and
// variables. The blocks live in the external-model engine, reached through
// the external-models service of appcore.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// Opens the sheet of the workbook and hands its rows to the block of that
// name of the model. FALSE, with the reason in strError, when the sheet
// cannot be opened or is empty ("Worksheet [sheet] is empty or bad."), or
// when no external-model engine is available to take the values.
BOOL ReadExternalModelWorksheet(const CQuorModelFile& model, const CString& strBlock, const CString& strWorkbook,
                                const CString& strSheet, CString& strError);
