// The scheduling batch library: given the scheduling input tables and the
// schedule document's plan data it builds the batches of a schedule and
// saves the schedule as "QUOR-SX.shd" in the model folder (the schedule
// document's archive layout). The schedule build calls it through this
// interface; without an installed library the built-in schedule build is
// used and the run log says so once per run.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringList.h"

#include <memory>

// The library's parameter record, field by field.
struct SchedulingBatchParameters
{
    int nReserved0 = 0;
    int nSolutionId = 0;
    CString strModelName;
    CString strModelDir;
    CString strShdFile;
    int nPeriods = 0;
    int nLastScheduledPeriod = 0;
    int nFirstRestPeriod = 0;
    int nCaseIndex = -1;
    int nVolumeBasis = 0;
    double dObjectiveValue = 0.0;
    double dRelativeTankTolerance = 0.0;
    double dInfeasibilityTolerance = 0.0;
    bool bRecursionPass = false;
    bool bExecuteSearch = false;
    COleDateTime dtScheduleStart;
    int nRelax = 2;
    double dFlowReductionFactor = 1.0;
    double dEqualTime = 0.0;
    double dEqualLevel = 0.0;
    double dEqualSlope = 0.0;
    double dEqualTotalInfeasibility = 0.0;
    double dTruncateToZero = 0.0;
    double dReportActivePenalties = 0.0;
    double dReserved[3] = {0.0, 0.0, 0.0};
    int nReserved[3] = {0, 0, 0};
    bool bReserved[3] = {false, false, false};
    CString strReserved[3];
};

// What the library receives of the schedule document: the input tables and
// the ten plan members, each the document's own object (the library knows
// their types), and the lists of volume-balanced materials and messages.
struct SchedulingBatchInput
{
    const void* tables = nullptr; // the document's scheduling input tables
    const void* dayFlags = nullptr;
    const void* periodDays = nullptr;
    const void* periodStarts = nullptr;
    const void* periodEnds = nullptr;
    const void* periodNames = nullptr;
    const void* compositePrimals = nullptr;
    const void* solutionColumns = nullptr;
    const void* solutionRows = nullptr;
    const void* streamQualities = nullptr;
    const void* materials = nullptr;
    const CStringList* volumeMaterials = nullptr;
    const CStringList* messages = nullptr;
};

class ISchedulingBatchLibrary
{
public:
    virtual ~ISchedulingBatchLibrary() = default;
    // Builds the batches and leaves QUOR-SX.shd in parameters.strModelDir.
    // 0: the outer scheduling recursion goes on; any other value ends it
    // after this pass.
    virtual int BuildSXBatches(const SchedulingBatchInput& input, const SchedulingBatchParameters& parameters) = 0;
};

// The installed library; null when none is (the headless form).
ISchedulingBatchLibrary* GetSchedulingBatchLibrary();
void SetSchedulingBatchLibrary(std::shared_ptr<ISchedulingBatchLibrary> library);
// Writes, once until ResetSchedulingBatchLibraryNote, the run log's line that
// the built-in schedule build is used; true when it wrote it now.
bool NoteSchedulingBatchLibraryMissing();
void ResetSchedulingBatchLibraryNote();
