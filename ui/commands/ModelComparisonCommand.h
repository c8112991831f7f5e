// Model > Compare Models: the dialog filled from the program options that
// remember the last comparison, the choices stored back, the two models
// compared into the report and the report opened when asked.
#pragma once

#include "platform/afx/Types.h"

// FALSE after Cancel, without a dialog, or when the comparison failed.
BOOL CompareModelsCommand();
