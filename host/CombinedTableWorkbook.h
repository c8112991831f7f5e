// The combined workbook of an input table that has several sources: every
// source read into one table, written on the first sheet of a new workbook
// "<table>_NEW" in the model's folder, so that the blend-optimisation table
// service can read the table from one sheet (and the planner can look at it).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

class CQuorModelFile;

struct CombinedTableWorkbookResult
{
    // TRUE when the workbook was written: `path` is to be read from its first
    // sheet and `shownSheet` names it in messages. FALSE when the read ends
    // here with `code` (a warning has been shown; the engine gets no rows).
    BOOL written = FALSE;
    int code = 0;
    CString path;
    CString shownSheet;
};

// Reads the table from every source the model lists for it and writes the
// combined workbook in the folder of the model named `modelName`. A table
// with a key column (GetTableKeyColumnName) is merged by its key; the rows of
// a table without one are appended source after source, so that rows sharing
// their first cell (a blend and each of its components) are all kept. The
// requested names (the engine's text columns, then its number columns) give
// the columns their kinds; columns not requested are written with their
// heading only.
CombinedTableWorkbookResult WriteCombinedTableWorkbook(const CQuorModelFile& model, const CString& modelName,
                                                       const CString& tableName, const CStringArray& textNames,
                                                       const CStringArray& numberNames);

// Adds the texts of the messages the engine's table services show, unless
// the string table already has them (once per process).
void InstallBlendTableStrings();
