/*
 * Supplies the model-opening code with its message texts, with the reader the model file uses for
 * index tables, and with the ways to read one table into a CQuorIoTable. The two Install functions
 * do their work once per process, however often they are called. The read functions hand back a
 * table object even when the reading failed, so its read status must be looked at before its rows
 * are used. The installed index reader goes through ReadSourceRowNames, which reads the sheet with
 * ReadTableFromSource.
 */
#include "model/OpenModelSupport.h"

#include "model/QuorModelFile.h"
#include "resources/StringTable.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <mutex>

namespace
{

// Texts by string id. %1 and %2 are the places that AfxFormatString1 and AfxFormatString2 fill
// with the caller's values, so a changed text must keep them.
const StringTableEntry kModelOpeningStrings[] = {
    {IDS_LOCAL_CAPS_ROWNAMES, "Please check the ROWNAMES of table CAPS for local models.\nThe length can not exceed 4 "
                              "characters long for local models."},
    {IDS_CONVERSION_REQUIRED_ARCHIVE,
     "A model conversion is required to use this version of QUOR. Once converted, you will not be able to use it "
     "with earlier versions of QUOR.\n\nPlease choose \"OK\" to continue."},
    {IDS_CONVERTING_MODEL, "Converting Model"},
    {IDS_CONVERT_CONTINUE, "Continue"},
    {IDS_CONVERT_ARCHIVE, "Archive"},
    {IDS_CONVERSION_QUESTION,
     "A model conversion is required to use this version of QUOR.  Once converted, the model cannot be used with "
     "earlier versions of QUOR.\n\nChoose \"Continue\" to proceed with the model conversion (no backward "
     "compatibility).\nChoose \"Archive\" to save a copy of this model and then proceed with the conversion.\nChoose "
     "\"Cancel\" to abort the conversion and select a different model."},
    {IDS_CANCEL_BUTTON, "Cancel"},
    {IDS_ORIGINAL_SAVE_ERROR, "Error occurred while saving the original model file."},
    {IDS_PROFIT, "Profit"},
    {IDS_PROFIT_THOUSANDS, "k"},
    {IDS_LEGACY_TABLE_MISSING,
     "Unable to find table in model: %1\n\n%2\n\nThis error usually occurs because an invalid specification in "
     "table TABLIB.\n\nAbort model conversion?\n\nIt is STRONGLY recommended that you answer Yes! "},
    {IDS_MODEL_CONVERSION_ERROR, "Model Conversion Error"},
    {IDS_LEGACY_SETUP_INVALID, "Table SETUP in model %1 is invalid.\n\nAbort model conversion? "},
    {IDS_RFORMAT_IMPORTED,
     "The Report Format settings have been imported from the RFORMAT table into the \"Report Format\" section of "
     "the General Model Specific Settings.\n\nThe RFORMAT table is no longer used."},
    {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
    {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
    {IDS_REQUIRED_COLUMN_MISSING, "Required column missing"},
    {IDS_NO_COLUMNS_DETECTED,
     "No columns were detected in the table.\n\nPlease make sure that there are no blank rows in the table."},
    {IDS_SERVERS_IMPORTED,
     "The following SERVERS tables were imported into the model file:\n\n%1\n\nYou may now delete these tables."},
    {IDS_MODEL_FOLDER_MISSING, "The model folder %1 does not exist or is not a folder."},
    {IDS_MODEL_WORKBOOKS_MISSING, "The model file of %1 names workbooks that do not exist:\n\n%2"},
};

} // namespace

void InstallModelOpeningStrings()
{
    // A concurrent first caller waits here until the texts are in; later calls cost only the check
    // of the flag.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // Ids the built-in table already holds keep their text.
                       for (const StringTableEntry& entry : kModelOpeningStrings)
                           if (!FindStringResource(entry.nID))
                               AddStringTableEntries(&entry, 1);
                   });
}

void InstallModelTableReaders()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // The reader captures nothing, so it stays usable after this call and for
                       // whichever model file asks it.
                       CQuorModelFile::SetIndexTableReader(
                           [](const CString& strPath, const CString& strPart, CStringArray& rows)
                           { return ReadSourceRowNames(strPath, strPart, rows); });
                   });
}

std::unique_ptr<CQuorIoTable> ReadModelInputTable(const CString& strTable, const CQuorModelFile& model)
{
    // The source list is a local that refers to the model, so the table may use the pointer to it
    // only while it is being constructed.
    CTableSourceListOf<CQuorModelFile> sources(model);
    return std::make_unique<CQuorIoTable>(strTable, &sources, nullptr);
}

std::unique_ptr<CQuorIoTable> ReadTableFromSource(const CString& strTable, const CString& strPath,
                                                  const CString& strPart)
{
    // The constructor takes lists of paths and sheets; index 0 of both describes the one source.
    CStringArray paths, sheets;
    paths.Add(strPath);
    sheets.Add(strPart);
    return std::make_unique<CQuorIoTable>(strTable, paths, sheets, "ROWNAMES", "*", "*", nullptr);
}

ModelTableOutcome ReadModelInputTableReported(const CString& strTable, const CQuorModelFile& model,
                                              std::unique_ptr<CQuorIoTable>& table)
{
    // The table is handed out for each outcome, so the caller can still ask a failed or absent one
    // for its status or sources.
    table = ReadModelInputTable(strTable, model);
    const int status = table->GetReadStatus();
    if (status == 0)
        return ModelTableOutcome::Read;
    CString source;
    table->GetSourceText(source);
    // Status 21 for CAPS, for example, shows the mixed ROWNAMES warning with the table name and
    // its source, while status 1 shows nothing and gives Absent.
    switch (status)
    {
    case 2: ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, strTable, source); return ModelTableOutcome::Failed;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return ModelTableOutcome::Failed;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, strTable, source); return ModelTableOutcome::Failed;
    default: return ModelTableOutcome::Absent;
    }
}

BOOL ReadSourceRowNames(const CString& strPath, const CString& strPart, CStringArray& rows)
{
    // Released before the read so that the file is read as it is now, and again after it so that
    // the sheet does not stay in the cache.
    ReleaseWksFileCache();
    // The part serves as the table name too.
    std::unique_ptr<CQuorIoTable> table = ReadTableFromSource(strPart, strPath, strPart);
    ReleaseWksFileCache();
    if (table->GetReadStatus() != 0)
        return FALSE;
    // The names are added behind whatever the caller's array holds already; a failed read has
    // returned before this and leaves the array as it was.
    for (int i = 0; i < table->GetRowCount(); ++i)
    {
        CString name;
        table->GetRowName(name, i);
        rows.Add(name);
    }
    return TRUE;
}
