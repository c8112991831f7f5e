// The model documentor: every input table of the model, its cells as the
// table's workbook shows them, in one report: a title page, then each table's
// rows page by page, each page headed with the date, the model, the table
// and its file. A path ending in ".htm" or ".html" gets the HTML form (with a
// table of contents), any other the paged text form (131-character lines,
// a wide table printed once per column group with the row names repeated).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// TRUE when the report was written; FALSE (after message 81) when its file
// cannot be opened.
BOOL DocumentModel(const CQuorModelFile& model, const CString& outputPath);
