// Helpers shared by the model-opening code: its message texts, the table
// readers it installs in the model file, and reading a model's input table.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"
#include "resources/StringIds.h"

#include <memory>

class CQuorIoTable;
class CQuorModelFile;

// The archive that opening an older model offers before converting it
// ("Archive"): true once the model's archive was written. Model management
// installs it; without it the answer leaves the model read-only.
using ArchiveBeforeConversionHook = bool (*)();
void SetArchiveBeforeConversionHook(ArchiveBeforeConversionHook hook);

// Adds the model-opening texts to the string table (once).
void InstallModelOpeningStrings();
// Installs the index-table reader of the model file (SUBMODS, ASSAYLIB and
// MODELS sources are read through the worksheet table reader).
void InstallModelTableReaders();
// Reads the model's input table with every row and column from its enabled
// sources; GetReadStatus tells whether it was read (1 when not listed).
std::unique_ptr<CQuorIoTable> ReadModelInputTable(const CString& strTable, const CQuorModelFile& model);
// The same with its read status reported: a table that cannot be read
// (statuses 2, 4, 21) shows its warning and gives Failed; one the model does
// not have (any other status) gives Absent.
enum class ModelTableOutcome
{
    Read,
    Absent,
    Failed
};
ModelTableOutcome ReadModelInputTableReported(const CString& strTable, const CQuorModelFile& model,
                                              std::unique_ptr<CQuorIoTable>& table);
// Reads one table from a workbook path and part (sheet), every row and column.
std::unique_ptr<CQuorIoTable> ReadTableFromSource(const CString& strTable, const CString& strPath,
                                                  const CString& strPart);
// The row names of one sheet (or file) of a source, read with a fresh worksheet
// cache; FALSE when it cannot be read.
BOOL ReadSourceRowNames(const CString& strPath, const CString& strPart, CStringArray& rows);
