/*
 * Empties the record lists from the leaves upward: the list operations walk their records, release
 * names and values through the small helpers, then clear the list. The outer lists hand their
 * inner ones to the same public operations, so a library and a purchase list release their crudes
 * alike. Since unique_ptr owns the records, clearing a list destroys them too.
 */
#include "integration/assay/AssayRecords.h"

namespace assay
{
namespace
{

void FreeNames(AssayExportBaseRecord& record)
{
    // The pointer may be null here; FreeAssayNameList accepts that.
    FreeAssayNameList(record.tableNames.get());
    record.tableNames.reset();
}

void FreeValues(std::vector<std::unique_ptr<AssayExportValueRecord>>& values)
{
    for (auto& v : values)
        FreeNames(*v);
    values.clear();
}

void FreeTower(AssayTowerRecord& tower)
{
    FreeNames(tower);
    FreeValues(tower.values);
}

void FreeHeader(AssayCrudeHeaderRecord& header)
{
    FreeNames(header);
    FreeValues(header.values);
}

} // namespace

void InitAssayDataEntry(AssayDataEntry& entry)
{
    entry.text.clear();
    entry.rowName.clear();
    entry.columnName.clear();
}

void CopyAssayDataEntry(AssayDataEntry& to, const AssayDataEntry& from)
{
    to = from;
}

void FreeAssayDataEntry(AssayDataEntry& entry)
{
    // Swapping with a temporary gives the old buffer away at once, where clear() may keep the
    // capacity. Row, column, value and tag stay as they were.
    std::string().swap(entry.text);
    std::string().swap(entry.rowName);
    std::string().swap(entry.columnName);
}

void FreeAssayNameList(AssayNameList* list)
{
    if (list != nullptr)
        list->clear();
}

void FreeAssayTableList(AssayTableList* list)
{
    if (list == nullptr)
        return;
    for (auto& record : *list)
        FreeNames(*record);
    list->clear();
}

void FreeAssayCrudeRecords(AssayCrudeRecords* list)
{
    if (list == nullptr)
        return;
    for (auto& crude : *list)
    {
        for (auto& cut : crude->cuts)
        {
            FreeNames(*cut);
            cut->properties.clear();
        }
        crude->cuts.clear();
        // A crude record is also a header record, so its names and values go through the header
        // helper.
        FreeHeader(*crude);
    }
    list->clear();
}

void FreeAssayLibraryList(AssayLibraryList* list)
{
    if (list == nullptr)
        return;
    for (auto& library : *list)
    {
        FreeNames(*library);
        FreeAssayCrudeRecords(&library->crudes);
        // The towers are members of the library, not pointers: they are emptied here and destroyed
        // with the record.
        FreeTower(library->atmosphericTower);
        FreeTower(library->vacuumTower);
    }
    list->clear();
}

void ReleaseAssayLibraries(AssayLibraryList* list)
{
    FreeAssayLibraryList(list);
}

void FreeAssayCrudeHeaders(AssayCrudeHeaders* list)
{
    if (list == nullptr)
        return;
    for (auto& header : *list)
        FreeHeader(*header);
    list->clear();
}

void FreeAssayCrudeLists(AssayCrudeLists* list)
{
    if (list == nullptr)
        return;
    for (auto& crudes : *list)
    {
        FreeAssayCrudeRecords(&crudes->crudes);
        FreeAssayCrudeHeaders(&crudes->crudeHeaders);
    }
    list->clear();
}

} // namespace assay
