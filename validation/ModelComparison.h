// The model comparison: two model folders' input tables, model settings and
// case definitions compared into one plain-text report. Tables that hold a
// matrix block (row names by column names of numbers, or row names with
// texts) are read through the host's table reader into fixed-width buffers
// and compared cell by cell in single precision; the scheduling and rule
// tables are read whole and their rows matched by key columns. The settings
// and case sections follow (validation/ModelComparisonSections.h).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <vector>

// FALSE for the tables compared by key (and CASE), TRUE for every matrix table.
BOOL IsMatrixCompareTable(const CString& tableName);

// The key columns of a keyed table, in order; `skipped` is set for the keyed
// tables that are not compared at all.
std::vector<CString> KeyColumnsOfComparedTable(const CString& tableName, bool& skipped);

// What the Compare Models command compares: two model files (or folders), the
// report name, the tolerance and the number format.
struct CModelComparisonRequest
{
    CString model1Path;
    CString model2Path;
    CString reportFileName;
    double tolerance = 0.001;
    bool scientific = true;
};

// The command's work after its dialog: both models loaded into the compare
// model slots, the table list built, the comparison run, the slots emptied
// again. FALSE when a model file could not be loaded (the reason is shown) or
// the report could not be written.
BOOL RunModelComparison(const CModelComparisonRequest& request);

// The folder and model name of a chosen model path: a model file's folder, or
// the folder itself; the name is the folder's last part.
void SplitComparedModelPath(const CString& path, CString& folder, CString& modelName, CString& homeDirectory);

// Adds the comparison run's texts to the string table (once).
void InstallModelComparisonRunStrings();
