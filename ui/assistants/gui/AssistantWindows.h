// The data assistants' windows in the program: the templates' document and
// window factories, and the road from a "Data Assistants" command to its
// windows.
#pragma once

#include "platform/afx/Types.h"

// Gives the assistants' templates their factories (at start-up, after the
// program's templates were made).
void RegisterDataAssistantWindows();
// TRUE when the command's first view has a window in this build.
BOOL HasDataAssistantWindow(UINT nCommand);
// Opens the command's assistant on the open model: no window when its
// wizard failed. Periods of a global model opens one window per local model
// and one for the global model, then cascades the windows.
BOOL OpenDataAssistant(UINT nCommand);
