// The hand-over of a scheduling pass to the periodic engine (its entry
// SKEDBLDMODIFY): the inventory overflows and underflows of every material
// and the mode transition conflicts of every unit, in the entry's 18
// arguments. The document calls the entry through this interface so that a
// run installs the engine's entry and a test a recording one.
#pragma once

#include "appcore/SchedulePasses.h"
#include "platform/afx/String.h"

// The answers of the entry.
constexpr int kScheduleModifyFailed = 1;
constexpr int kScheduleModifyMipActivated = 2;
