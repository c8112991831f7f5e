// The external models tree's commands, run through the trees' feature
// handler once the window installs them.
#pragma once

#include "platform/afx/Types.h"

class CQuorTreeViewBase;
struct TreeCommandUi;

// Add External Model (33168), Export (33246) and Import (33247) of a block;
// every other command of the external models says it is not available.
void RunExternalModelTreeCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id);
void InstallExternalModelTreeCommands();
