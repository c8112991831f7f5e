#include "host/TableRequestStrings.h"

#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

void InstallTableRequestStrings()
{
    static const StringTableEntry kEntries[] = {
        {kIdsMergingCaseValues, "Merging case values for table: %1"},
        {kIdsTableFileMissing, "Table file %1 does not exist."},
    };
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kEntries, std::size(kEntries)); });
}
