// The schedule document as a periodic run's scheduling passes drive it, the
// factory the programs install so that a run builds real schedules, and the
// window program's QUOR-SX Graphics command.
#pragma once

#include "appcore/SchedulePasses.h"

#include <memory>

class CSchedDoc;

// The run's case as a 0-based position among the assembled cases; -1 when
// no case runs.
int CurrentRunCaseIndex();

// A pass document over a new schedule document.
std::unique_ptr<ISchedulePassDocument> MakeSchedulePassDocument(const ScheduleModifyTarget& engine);
// Installs MakeSchedulePassDocument as the run's factory.
void InstallSchedulePassDocuments();

// QUOR-SX Graphics: unless the schedule template holds a document already,
// builds the schedule of the solved plan on a new document (views updated,
// no case, no recursion pass) and shows it in a window; a failed build
// closes the document again. FALSE when nothing is shown.
BOOL LoadAndViewScheduleGraphics();
