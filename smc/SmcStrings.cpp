/*
 * Keeps the texts of the submodel calculator in one constant table and hands that table to the
 * program's string table a single time, however often the install function is called.
 */
#include "smc/SmcStrings.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

namespace
{
// Each entry pairs an id with its text. Some texts have numbered markers such as %1, others have
// printf markers, where the order and type are part of the contract: the changed-coefficient line
// takes two strings and then two doubles, so rewording it must keep %s, %s, %g, %g in that order.
const StringTableEntry kSmcStrings[] = {
    {IDS_SMC_TITLE, "Submodel Calculator for: "},
    {IDS_SMC_BALANCE, "Balance"},
    {IDS_SMC_USE, "Use"},
    {IDS_SMC_CALC, "Calc"},
    {IDS_SMC_RESET, "Reset"},
    {IDS_SMC_HELP, "Help"},
    {IDS_SMC_COLS_COUNT, "%1 Cols"},
    {IDS_SMC_ROWS_COUNT, "%1 Rows"},
    {IDS_SMC_PLACEHOLDER_COUNT, "%1 -999"},
    {IDS_SMC_NO_SOLUTION, "Unable to find a solution with the column activities specified."},
    {IDS_SMC_RESOLVE, "Resolve"},
    {IDS_SMC_LEGEND, "Legend"},
    {IDS_SMC_IMPORT_SOLUTION, "Import Solution"},
    {IDS_SMC_CLIPBOARD, ">> Clipboard"},
    {IDS_SMC_RESET_PLACEHOLDER, "Reset Placeholder"},
    {IDS_SMC_INVALID_FILE,
     "Invalid submodel calculator SMC file detected.\n\nA version >= %1 is required.\n\nPlease resave your SMC "
     "file."},
    {IDS_SMC_REFRESH, "Refresh"},
    {IDS_SMC_NOT_SQUARE, "Error performing Calc for Submodel Calculator.  System is no longer square."},
    {IDS_SMC_ROW, "Row"},
    {IDS_SMC_TEXT, "Text"},
    {IDS_SMC_TABLE_NOT_OPENED, "Unable to open table %1"},
    {IDS_SMC_DUPLICATE_VALUES, "Duplicate values %1 %2 detected in Submodel %3 for row %4 column %5."},
    {IDS_SMC_SELECT_SMC_FILE, "Select an SMC file"},
    {IDS_SMC_ADDED_COLUMN, "Added New Column: %s\n"},
    {IDS_SMC_DELETED_COLUMN, "Deleted Existing Column: %s\n"},
    {IDS_SMC_PLACEHOLDER_CHANGED, "Added/replaced/deleted -999/999: %s/%s\n"},
    {IDS_SMC_USED_IN_CALC, "Used in Calc"},
    {IDS_SMC_NOT_USED_IN_CALC, "not Used in Calc"},
    {IDS_SMC_ADDED_COEFFICIENT, "Added Coefficient to %s/%s - %s\n"},
    {IDS_SMC_DELETED_COEFFICIENT, "Deleted Coefficient from %s/%s - %s\n"},
    {IDS_SMC_ADDED_ROW, "Added New Row: %s - %s\n"},
    {IDS_SMC_DELETED_ROW, "Deleted Existing Row: %s - %s\n"},
    {IDS_SMC_REFRESH_RESULTS, "Results of refreshing: %s\n"},
    {IDS_SMC_REFRESH_DONE, "Done refreshing ..."},
    {IDS_SMC_NOT_LOADED, "Error: SMC file is not loaded\n"},
    {IDS_SMC_COEFFICIENT_CHANGED, "Row: %s Col: %s Old: %g New: %g\n"},
    {IDS_COL_DESCRIPTION, "Description"},
    {IDS_SMC_DATE_TIME, "Date Time"},
    {IDS_SMC_TAG, "Tag"},
    {IDS_SMC_CASE_ID, "Case ID"},
    {IDS_SMC_SOLUTION_ID, "Solution ID"},
    {IDS_SMC_NODE_ID, "Node ID"},
    {IDS_SMC_PERIOD_ID, "Period ID"},
    {IDS_SMC_MODEL_NAME, "Model Name"},
};
} // namespace

void InstallSmcStrings()
{
    // The flag is static so that it outlives the call and is shared by the callers. With
    // call_once, a second thread arriving during the first call waits until the entries are in
    // place.
    static std::once_flag once;
    // The count is taken from the array itself, so adding a text above needs no change here.
    std::call_once(once, [] { AddStringTableEntries(kSmcStrings, std::size(kSmcStrings)); });
}
