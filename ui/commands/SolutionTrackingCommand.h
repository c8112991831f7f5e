// Model > Data Assistants > Solution Tracking: the checks of the model's
// output settings and results database, then the solution tracking
// component, which this platform does not have.
#pragma once

#include "platform/afx/Types.h"

// FALSE after a refused check or when the component is not there.
BOOL SolutionTrackingCommand();
