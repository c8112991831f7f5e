/*
 * Registers the message texts for table requests with the string table.
 */
#include "host/TableRequestStrings.h"

#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

void InstallTableRequestStrings()
{
    static const StringTableEntry kEntries[] = {
        {IDS_MERGING_CASE_VALUES, "Merging case values for table: %1"},
        {IDS_UNABLE_TO_OPEN_FILE, "Table file %1 does not exist."},
    };
    static std::once_flag once;
    // Repeated or concurrent calls add the entries once.
    std::call_once(once, [] { AddStringTableEntries(kEntries, std::size(kEntries)); });
}
