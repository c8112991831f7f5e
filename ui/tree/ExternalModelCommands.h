// The external models tree's commands, run through the trees' feature
// handler once the window installs them.
#pragma once

#include "platform/afx/Types.h"

class CQuorTreeViewBase;
struct TreeCommandUi;

// The commands of the external models' menus 843, 844, 847 and 849.
void RunExternalModelTreeCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id);
void InstallExternalModelTreeCommands();
