// The records of tests/data/schedule/records and the class that reads each.
#pragma once

#include "schedule/SX_Table.h"
#include "schedule/SchedulerRecords.h"
#include "schedule/network/VRKDefaultObject.h"
#include "schedule/network/VRKResultRowObjects.h"
#include "schedule/grid/VRKExcelObject.h"
#include "schedule/network/VRKNODEObject.h"
#include "schedule/Sequence.h"
#include "schedule/VRKBatchObject.h"
#include "schedule/VRKContentObject.h"
#include "schedule/VRKGLOBALObjects.h"
#include "schedule/VRKIntervalObject.h"
#include "schedule/VRKLevelObject.h"
#include "schedule/VRKMaterialObject.h"
#include "schedule/VRKModeObject.h"
#include "schedule/VRKPrimalObject.h"
#include "schedule/VRKScreenObject.h"
#include "schedule/VRKStreamObject.h"
#include "schedule/VRKTankObject.h"
#include "schedule/VRKTextValueObject.h"
#include "schedule/VRKUnitObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace scheduletest
{
// One row of the catalogue: a fixture to read, the bytes expected when the object is stored again,
// and a factory for the object. The object is handled as a CObject, so a test can run all rows
// through Serialize without knowing the classes.
struct RecordCase
{
    // Given without the .bin, which the reading test appends. It also serves as the trace text
    // when a row fails, so rows of one class need different names to be told apart.
    const char* file;   // records/<file>.bin
    // With nullptr the object must store exactly the bytes it read. Otherwise this names a second
    // fixture: CVRKNODEModeObject.v0 is read from CVRKNODEModeObject.v0.bin and must store the
    // bytes of CVRKNODEModeObject.v0.stored.bin.
    const char* stored; // the bytes it is stored as, when not its own
    // A factory and not an object, because the tests need fresh ones: the test of cut records
    // makes a new object for every cut length.
    std::function<std::unique_ptr<CObject>()> make;
};

// A screen whose reader owns the units it read, as the document does.
class CScreenWithUnits : public CVRKScreenObject
{
public:
    // Runs before the base destructor, while the unit list still exists. A plain CVRKScreenObject
    // leaves its units to the caller, so without this the units of the last read would leak.
    ~CScreenWithUnits() override { DeleteUnits(); }
    // The screen drops the units it held when it reads; their owner deletes them.
    void Serialize(CArchive& ar) override
    {
        // Must come before the base reads, since reading drops the old pointers from the list and
        // the units could no longer be found. The round trip test loads twice into one object and
        // depends on it. When storing, the units have to stay, as they are about to be written.
        if (ar.IsLoading())
            DeleteUnits();
        CVRKScreenObject::Serialize(ar);
    }
};

// Factory for classes that can be constructed without arguments. Its return type is the one
// RecordCase::make expects, so Make<T> can stand in a row as it is; classes that get constructor
// arguments use a lambda in the table instead.
template <class T>
std::unique_ptr<CObject> Make()
{
    return std::make_unique<T>();
}

// The table is a static local of an inline function: it is built on the first call, and all test
// files that include this header share the one copy.
inline const std::vector<RecordCase>& RecordCases()
{
    // Every row goes through two tests. The round trip loads and stores twice; the cut test loads
    // each shorter prefix and demands an archive error, so a 1000-byte fixture is loaded 1000
    // times, with 0 to 999 bytes. A new fixture should therefore be small, and its record must not
    // be complete before its last byte. The CVRKScreenObject row makes a CScreenWithUnits, so that
    // the units it reads are deleted.
    static const std::vector<RecordCase> cases = {
        {"CSxNumericValue", nullptr, Make<CSxNumericValue>},
        {"CSxTextValue", nullptr, Make<CSxTextValue>},
        {"CSxDateValue", nullptr, Make<CSxDateValue>},
        {"CSX_Table", nullptr, Make<CSX_Table>},
        {"CSX_Tables", nullptr, Make<CSX_Tables>},
        {"CVRKTextValueObject", nullptr, Make<CVRKTextValueObject>},
        {"CVRKLevelObject", nullptr, Make<CVRKLevelObject>},
        {"CVRKLevelObject.empty", nullptr, Make<CVRKLevelObject>},
        {"CVRKIntervalMemberObject", nullptr, Make<CVRKIntervalMemberObject>},
        {"CVRKIntervalObject", nullptr, Make<CVRKIntervalObject>},
        {"CVRKIntervalObject.empty", nullptr, Make<CVRKIntervalObject>},
        {"CVRKContentObject", nullptr, Make<CVRKContentObject>},
        {"CVRKPrimalObject", nullptr, Make<CVRKPrimalObject>},
        {"CVRKQrQualityObject", nullptr, Make<CVRKQrQualityObject>},
        {"CVRKStreamObject", nullptr, Make<CVRKStreamObject>},
        {"CStrmIdObject", nullptr, Make<CStrmIdObject>},
        {"CStrmIdObject.wide", "CStrmIdObject.wide.stored", Make<CStrmIdObject>},
        {"CSequence", nullptr, Make<CSequence>},
        {"CVRKMaterialObject", nullptr, Make<CVRKMaterialObject>},
        {"CVRKMaterialObject.schema0", "CVRKMaterialObject.schema0.stored", Make<CVRKMaterialObject>},
        {"CVRKMaterialObject.step13", "CVRKMaterialObject.step13.stored", Make<CVRKMaterialObject>},
        {"CVRKScaleObject", nullptr, Make<CVRKScaleObject>},
        {"CVRKFixedBatchObject", nullptr, Make<CVRKFixedBatchObject>},
        {"CVRKModeObject", nullptr, Make<CVRKModeObject>},
        {"CVRKUnitModeTransition", nullptr, Make<CVRKUnitModeTransition>},
        {"CVRKBatchEvent", nullptr, Make<CVRKBatchEvent>},
        {"CVRKBatchShutdownObject", nullptr, Make<CVRKBatchShutdownObject>},
        {"CVRKBatchObject", nullptr, Make<CVRKBatchObject>},
        {"CVRKTankObject", nullptr, Make<CVRKTankObject>},
        {"CVRKDestinationRefineryObject", nullptr, Make<CVRKDestinationRefineryObject>},
        {"CVRKUnitObject", nullptr, Make<CVRKUnitObject>},
        {"CVRKScreenObject", nullptr, Make<CScreenWithUnits>},
        {"CVRKGLOBALHarborObject", nullptr, [] { return std::make_unique<CVRKGLOBALHarborObject>(0); }},
        {"CVRKGLOBALRefineryObject", nullptr, Make<CVRKGLOBALRefineryObject>},
        {"CVRKGLOBALDepotObject", nullptr, Make<CVRKGLOBALDepotObject>},
        {"CVRKGLOBALPipelineObject", nullptr, Make<CVRKGLOBALPipelineObject>},
        {"CVRKGLOBALUnitObject", nullptr, Make<CVRKGLOBALUnitObject>},
        {"CVRKGLOBALModeObject", nullptr, Make<CVRKGLOBALModeObject>},
        {"CVRKGLOBALCrudeTankObject", nullptr, Make<CVRKGLOBALCrudeTankObject>},
        {"CVRKExcelCellObject", nullptr, Make<CVRKExcelCellObject>},
        {"CVRKExcelCellObject.v0", "CVRKExcelCellObject.v0.stored", Make<CVRKExcelCellObject>},
        {"CVRKExcelObject", nullptr, Make<CVRKExcelObject>},
        {"CVRKReceiveObject", nullptr, Make<CVRKReceiveObject>},
        {"CVRKShutdownObject", nullptr, Make<CVRKShutdownObject>},
        {"CVRKCrdAllocObject", nullptr, Make<CVRKCrdAllocObject>},
        {"CVRKCrdCutsObject", nullptr, Make<CVRKCrdCutsObject>},
        {"CVRKCrdPoolsObject", nullptr, Make<CVRKCrdPoolsObject>},
        {"CVRKCrdTanksObject", nullptr, Make<CVRKCrdTanksObject>},
        {"CVRKCrdcutsGroupsObject", nullptr, [] { return std::make_unique<CVRKCrdcutsGroupsObject>(1); }},
        {"CVRKCAPSObject", nullptr, Make<CVRKCAPSObject>},
        {"CVRKForwardCurveObject", nullptr, Make<CVRKForwardCurveObject>},
        {"CVRKTabuObject", nullptr, [] { return std::make_unique<CVRKTabuObject>(2, 0.5); }},
        {"CVRKCaseObject", nullptr, Make<CVRKCaseObject>},
        {"CVRKCrudeMix_CrudeObject", nullptr, [] { return std::make_unique<CVRKCrudeMix_CrudeObject>(1); }},
        {"CVRKCrudeMix_CutObject", nullptr, [] { return std::make_unique<CVRKCrudeMix_CutObject>(1); }},
        {"CVRKCrudeMix_CutPropertyObject", nullptr, [] { return std::make_unique<CVRKCrudeMix_CutPropertyObject>(1); }},
        {"CVRKNODECrudeTankObject", nullptr, Make<CVRKNODECrudeTankObject>},
        {"CVRKNODEModeObject", nullptr, Make<CVRKNODEModeObject>},
        {"CVRKNODEModeObject.v0", "CVRKNODEModeObject.v0.stored", Make<CVRKNODEModeObject>},
        {"CVRKNODEUnitObject", nullptr, [] { return std::make_unique<CVRKNODEUnitObject>(4); }},
        {"CVRKNODEPoolObject", nullptr, Make<CVRKNODEPoolObject>},
        {"CVRKMischungObject", nullptr, Make<CVRKMischungObject>},
        {"CVRKLinefillObject", nullptr, Make<CVRKLinefillObject>},
        {"CVRKLinefillObject.long", nullptr, Make<CVRKLinefillObject>},
        {"CVRKShipObject", nullptr, [] { return std::make_unique<CVRKShipObject>(3); }},
        {"CVRKNODEPipelineObject", nullptr, [] { return std::make_unique<CVRKNODEPipelineObject>(5); }},
        {"CVRKNODEObject", nullptr, Make<CVRKNODEObject>},
        {"CVRKNODEObject.v0", "CVRKNODEObject.v0.stored", Make<CVRKNODEObject>},
        {"CRecipeStruct", nullptr, Make<CRecipeStruct>},
        {"CTankRelaxCount", nullptr, Make<CTankRelaxCount>},
        {"CQrQuality", nullptr, [] { return std::make_unique<CQrQuality>("", 0); }},
        {"CVRKPrStreamObject", nullptr, Make<CVRKPrStreamObject>},
        {"CVRKPrUnitObject", nullptr, Make<CVRKPrUnitObject>},
        {"CVRKPrUnitOperationMaterialObject", nullptr, Make<CVRKPrUnitOperationMaterialObject>},
        {"CVRKPrInventoryObject", nullptr, Make<CVRKPrInventoryObject>},
        {"CVRKPrModelObject", nullptr, Make<CVRKPrModelObject>},
        {"CVRKPrPeriodObject", nullptr, Make<CVRKPrPeriodObject>},
        {"CVRKDefaultObject", nullptr, Make<CVRKDefaultObject>},
    };
    // The reference stays valid until the program ends, so callers may keep pointers to rows.
    return cases;
}
} // namespace scheduletest
