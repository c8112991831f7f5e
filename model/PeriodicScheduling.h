// The scheduling switch of a periodic model: the scheduling code turns it on
// while the open periodic model schedules; the solvers, the table list and
// the generated receipt tables ask it.
#pragma once
#include "platform/afx/Types.h"

class CQuorModelFile;

void SetPeriodicSchedulingFlag(BOOL bOn);
BOOL IsPeriodicSchedulingOn();
// TRUE for a periodic model (type 1) whose scheduling flag QuorSkedOn is set,
// or while scheduling is switched on.
BOOL IsPeriodicScheduleModel(const CQuorModelFile& model);
// The same for the application's current model (FALSE without one).
BOOL IsPeriodicScheduleModel();
