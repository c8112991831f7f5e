// The schedule's deviations as matrix changes for the next planning solve
// (SKEDBLDMODIFY): for every material (a stream with an inventory) and
// period, the largest underflow below the tank's minimum and the largest
// overflow above its maximum that the schedule found inside the period.
// An overflow lowers the closing stock's room above its target (the upper
// bound of IEXC + stream + period) by that amount, an underflow the room
// below it (IDEF ...), so that the next plan leaves the schedule the
// margin it lacked; each pass starts from the bounds the last one left in
// MODIFY.DAT. The mode transition conflicts have no columns in the planning
// matrix: a positive one asks for the integer solve instead.
#pragma once

#include "formats/ModifyFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/LpMatrix.h"

#include <string>
#include <vector>

namespace qengine
{

// The arrays the schedule document hands over, as they arrive.
struct ScheduleDeviations
{
    int materials = 0;
    int rows = 0; // 6 x periods
    const char* materialNames = nullptr;
    int materialNameLength = 0; // 8
    const char* rowNames = nullptr;
    int rowNameLength = 0;         // 8
    const float* values = nullptr; // materials x rows
    int conflicts = 0;
    const char* conflictNames = nullptr;
    int conflictNameLength = 0;            // 7
    const float* conflictValues = nullptr; // conflicts x periods
};

// The answers of SKEDBLDMODIFY.
inline constexpr int kScheduleModified = 0;
inline constexpr int kScheduleModifyFailed = 1;
inline constexpr int kScheduleNeedsMip = 2;

// Checks the arrays against each other and against the model's periods
// (`periodCodes`, in order): false with `error` when they do not agree.
bool CheckScheduleDeviations(const ScheduleDeviations& d, const std::string& periodCodes, std::string& error);

// The bound records for `matrix` (the base matrix, rows numbered from 0,
// columns from its row count), starting from `earlier` (the records of the
// MODIFY.DAT in force, kept); true in `needsMip` when a conflict is positive.
std::vector<ModifyRecord> ScheduleModificationRecords(const ScheduleDeviations& d, const LpMatrix& matrix,
                                                      const std::vector<ModifyRecord>& earlier, bool& needsMip);

} // namespace qengine
