// Run > Solution Comparison: the dialog seeded from the model's seven
// solution comparison settings over the solutions its results database
// holds; after OK the settings are stored back into the model and every
// local model, and the listing is opened when asked.
#pragma once

#include "platform/afx/Types.h"

// FALSE without a model, after Cancel or without a dialog.
BOOL SolutionComparisonCommand();
