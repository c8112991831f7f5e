// The "Invert PDIST Distributions" dialog: the input and the output
// distribution table (file names in the model folder).
#pragma once

#include "platform/afx/String.h"

class QWidget;

// Shows the dialog with the two names; true after OK (the names changed in place).
bool RunInvertDistributionsDialog(CString& input, CString& output, QWidget* parent = nullptr);
