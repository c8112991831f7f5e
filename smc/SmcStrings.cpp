#include "smc/SmcStrings.h"

#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

namespace
{
const StringTableEntry kSmcStrings[] = {
    {538, "Submodel Calculator for: "},
    {539, "Balance"},
    {540, "Use"},
    {543, "Calc"},
    {544, "Reset"},
    {545, "Help"},
    {546, "%1 Cols"},
    {547, "%1 Rows"},
    {548, "%1 -999"},
    {549, "Unable to find a solution with the column activities specified."},
    {63120, "Resolve"},
    {624, "Legend"},
    {768, "Import Solution"},
    {769, ">> Clipboard"},
    {771, "Reset Placeholder"},
    {790, "Invalid submodel calculator SMC file detected.\n\nA version >= %1 is required.\n\nPlease resave your SMC "
          "file."},
    {809, "Refresh"},
    {2691, "Error performing Calc for Submodel Calculator.  System is no longer square."},
    {10183, "Row"},
    {10240, "Text"},
    {15619, "Unable to open table %1"},
    {15620, "Duplicate values %1 %2 detected in Submodel %3 for row %4 column %5."},
    {63101, "Select an SMC file"},
    {63102, "Added New Column: %s\n"},
    {63103, "Deleted Existing Column: %s\n"},
    {63104, "Added/replaced/deleted -999/999: %s/%s\n"},
    {63105, "Used in Calc"},
    {63106, "not Used in Calc"},
    {63107, "Added Coefficient to %s/%s - %s\n"},
    {63108, "Deleted Coefficient from %s/%s - %s\n"},
    {63109, "Added New Row: %s - %s\n"},
    {63110, "Deleted Existing Row: %s - %s\n"},
    {63111, "Results of refreshing: %s\n"},
    {63112, "Done refreshing ..."},
    {63113, "Error: SMC file is not loaded\n"},
    {63114, "Row: %s Col: %s Old: %g New: %g\n"},
    {175, "Description"},
    {62645, "Date Time"},
    {62647, "Tag"},
    {63167, "Case ID"},
    {63169, "Solution ID"},
    {63170, "Node ID"},
    {63171, "Period ID"},
    {63172, "Model Name"},
};
} // namespace

void InstallSmcStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kSmcStrings, std::size(kSmcStrings)); });
}
