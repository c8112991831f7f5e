// Helpers shared by the model-opening code: its message texts, the table
// readers it installs in the model file, and reading a model's input table.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <memory>

class CQuorIoTable;
class CQuorModelFile;

// The archive that opening an older model offers before converting it
// ("Archive"): true once the model's archive was written. Model management
// installs it; without it the answer leaves the model read-only.
using ArchiveBeforeConversionHook = bool (*)();
void SetArchiveBeforeConversionHook(ArchiveBeforeConversionHook hook);

// Message ids of the model-opening code.
enum : UINT
{
    IDS_LOCAL_CAPS_ROWNAMES = 972,
    IDS_CONVERSION_REQUIRED_ARCHIVE = 2000,
    IDS_CONVERTING_MODEL = 2001,
    IDS_CONVERT_CONTINUE = 2002,
    IDS_CONVERT_ARCHIVE = 2003,
    IDS_CONVERSION_QUESTION = 2618,
    IDS_CANCEL_BUTTON = 605,
    IDS_ORIGINAL_SAVE_ERROR = 61451,
    IDS_PROFIT = 2626,
    IDS_PROFIT_THOUSANDS = 2627,
    IDS_LEGACY_TABLE_MISSING = 153,
    IDS_MODEL_CONVERSION_ERROR = 154,
    IDS_LEGACY_SETUP_INVALID = 155,
    IDS_RFORMAT_IMPORTED = 481,
    IDS_UNABLE_TO_COPY_MODEL = 882,
    IDS_TABLE_RETRIEVE_ERROR = 10262,
    IDS_DATA_ASSISTANT_ERROR = 15026,
    IDS_MIXED_ROWNAMES = 15289,
    IDS_REQUIRED_COLUMN_MISSING = 15016,
    IDS_NO_COLUMNS_DETECTED = 15355,
    IDS_SERVERS_IMPORTED = 208,
    IDS_MODEL_FOLDER_MISSING = 61460,
    IDS_MODEL_WORKBOOKS_MISSING = 61461,
};

// Adds the texts above to the string table (once).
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
