// The records that carry assay data between the workstation and the outside
// assay products: assay libraries with their crudes, cuts and cut
// properties, crude purchase values from BUY, the distillation towers of
// CRDDISTL, the entries of ASSAYLIB, and the cell record of the assay
// workbook writers. Plain records of standard strings; every list owns what
// it holds, so a record destroyed releases its whole tree. The free
// operations empty a list (and the lists below it), leaving the list object
// to its owner. 1e30 means "no value" in every value field.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace assay
{

inline constexpr double kNoValue = 1e30;

// The names that go with a record: the crudes ASSAYLIB lists for a table,
// or a cached table's own name. Null when there are none.
using AssayNameList = std::vector<std::string>;

struct AssayExportBaseRecord
{
    std::string name;        // tag: table, crude, cut, row or crude-unit column
    std::string description; // the row's TEXT, or a composed text
    std::unique_ptr<AssayNameList> tableNames;
};

// One named value of a crude or of a tower.
struct AssayExportValueRecord : AssayExportBaseRecord
{
    double value = kNoValue;
    std::string text; // the cell's formula, or its text for a text cell
};

struct AssayTowerRecord : AssayExportBaseRecord
{
    double value = kNoValue; // the unit's cell of ATMTWR or VACTWR
    std::vector<std::unique_ptr<AssayExportValueRecord>> values;
};

struct AssayPropertyRecord
{
    std::string name; // property tag from the row name
    std::string description;
    double value = kNoValue;
    std::string text; // the cell's formula
};

struct AssayCutRecord : AssayExportBaseRecord
{
    std::vector<std::unique_ptr<AssayPropertyRecord>> properties;
};

struct AssayCrudeHeaderRecord : AssayExportBaseRecord
{
    std::vector<std::unique_ptr<AssayExportValueRecord>> values;
    int code = 999;
    double fix = kNoValue, iprice = kNoValue, max = kNoValue, min = kNoValue, cost = kNoValue;
    int group = -1;
    bool liquid = false;
};

struct AssayCrudeRecord : AssayCrudeHeaderRecord
{
    std::vector<std::unique_ptr<AssayCutRecord>> cuts;
};

struct AssayLibraryRecord : AssayExportBaseRecord
{
    AssayTowerRecord atmosphericTower;
    AssayTowerRecord vacuumTower;
    std::string source; // "QUOR " + model name for assay libraries, the model name for crude units
    std::vector<std::unique_ptr<AssayCrudeRecord>> crudes;
};

struct AssayCrudeList
{
    std::vector<std::unique_ptr<AssayCrudeRecord>> crudes;
    std::vector<std::unique_ptr<AssayCrudeHeaderRecord>> crudeHeaders;
};

// One cell for the assay workbook writers.
struct AssayDataEntry
{
    std::string text; // empty: write value; "COPY FORMULA": copy the formula of column `value`
    double value = 0;
    std::string rowName;
    std::string columnName;
    int row = -1;
    int column = -1;
    int tag = 0;
};

using AssayTableList = std::vector<std::unique_ptr<AssayExportBaseRecord>>;
using AssayLibraryList = std::vector<std::unique_ptr<AssayLibraryRecord>>;
using AssayCrudeRecords = std::vector<std::unique_ptr<AssayCrudeRecord>>;
using AssayCrudeHeaders = std::vector<std::unique_ptr<AssayCrudeHeaderRecord>>;
using AssayCrudeLists = std::vector<std::unique_ptr<AssayCrudeList>>;

void InitAssayDataEntry(AssayDataEntry& entry);
void CopyAssayDataEntry(AssayDataEntry& to, const AssayDataEntry& from);
void FreeAssayDataEntry(AssayDataEntry& entry);

// Each does nothing when given no list and leaves the list empty.
void FreeAssayNameList(AssayNameList* list);
void FreeAssayTableList(AssayTableList* list);
void FreeAssayLibraryList(AssayLibraryList* list);
void ReleaseAssayLibraries(AssayLibraryList* list);
void FreeAssayCrudeRecords(AssayCrudeRecords* list);
void FreeAssayCrudeHeaders(AssayCrudeHeaders* list);
void FreeAssayCrudeLists(AssayCrudeLists* list);

} // namespace assay
