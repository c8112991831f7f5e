/*
 * Holds the English texts of the model management commands, keyed by string id, and adds them to
 * the program's string table in one call. The array is private to this file, so
 * InstallManagementStrings is the way its texts get out. Code that looks up one of these ids needs
 * that call to have run first, unless the table already holds the id.
 */
#include "management/ManagementStrings.h"

#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

namespace
{
// The %1 and %2 marks are places for values put in later, so an edited text must keep the ones its
// users fill. The file filter is pairs of label and pattern split by '|' and closed by '||', the
// form MFC file dialogs parse.
const StringTableEntry kManagementStrings[] = {
    {IDS_MGMT_NOTHING_TO_CLEAN, "No models require a Cleanup based on the current Cleanup Options"},
    {IDS_MGMT_ARCHIVING_STATUS, "Archiving Status"},
    {IDS_MGMT_UNARCHIVING_STATUS, "Un-Archiving Status"},
    {IDS_MGMT_OUTPUT_ARCHIVE_FILE, "Output Archive File"},
    {IDS_MGMT_COLUMN_DATE_TIME, "Date Time"},
    {IDS_MGMT_UNZIP_FAILED, "UnZip Failed"},
    {IDS_MGMT_COLUMN_TOTAL, "Total"},
    {IDS_MGMT_COLUMN_TEMPORARY, "Temporary"},
    {IDS_MGMT_COLUMN_MODELS, "Models"},
    {IDS_MGMT_DIRECTORY_EXISTS, "The directory %1 already exists.\n\nA new directory name must be specified."},
    {IDS_COL_DESCRIPTION, "Description"},
    {IDS_MGMT_PURGE_FAILED, "An unknown error occurred during the database purge operations."},
    {IDS_MGMT_HOME_DIRECTORY_MISSING, "The Home Directory %1 does not exist."},
    {IDS_MGMT_REPLACE_FILE, "File %1 already exists\n\nWould you like to replace this file?"},
    {IDS_MGMT_COLUMN_MODEL_NAME, "MODEL NAME:"},
    {IDS_MGMT_SELECT_HOME_DIRECTORY, "Please select a QUOR Home Directory"},
    {IDS_MGMT_ARCHIVE_ALL_DESTINATION, "Archive File Output Destination Directory"},
    {IDS_MGMT_ARCHIVE_ALL_FOLDER_MISSING, "The specified archive file output destination directory does not exist."},
    {IDS_MGMT_CANT_CREATE_DIRECTORY, "Can't create directory %1"},
    {IDS_MGMT_SAVE_MODEL_AS, "Save Model As"},
    {IDS_MGMT_NEW_MODEL, "New Model"},
    {IDS_MGMT_SELECT_ARCHIVE_DIRECTORY, "Select Directory To Include In Archive"},
    {IDS_MGMT_COLUMN_CASE_ID, "Case ID"},
    {IDS_MGMT_COLUMN_CASE_NAME, "Case Name"},
    {IDS_MGMT_UNABLE_TO_DELETE_ALL, "Unable to delete all %1 in model %2"},
    {IDS_MGMT_UNABLE_TO_REMOVE_MODEL, "Unable to remove model %1"},
    {IDS_MGMT_UNABLE_TO_CLEANUP_MODEL, "Unable to cleanup model %1"},
    {IDS_MGMT_UNABLE_TO_DELETE_FILE, "Unable to delete file %1"},
    {IDS_MGMT_COLUMN_SOLUTION_STATUS, "Solution Status:"},
    {IDS_MGMT_COLUMN_OBJECTIVE, "Objective Function"},
    {IDS_MGMT_SELECT_MODELS, "Select Model(s)"},
    {IDS_MGMT_ARCHIVE_FILE_FILTER, "Archive Files (*.zip)|*.zip|All Files (*.*)|*.*||"},
};
} // namespace

void InstallManagementStrings()
{
    // A second thread arriving during the first call waits here until the entries are in, so every
    // caller returns to a filled table.
    static std::once_flag once;
    // Texts the table already holds stay as they are.
    std::call_once(once, [] { AddStringTableEntries(kManagementStrings, std::size(kManagementStrings)); });
}
