// The problem the last solve step saved in the model directory, read back by
// the LP driver of the solver path the settings pick and turned into the text
// of the matrix dump (MPSBCD.MPS layout).
#pragma once

#include "platform/afx/String.h"

#include <string>

// FALSE with "Error opening "<path>"" when the saved problem cannot be read,
// or the dump's own message.
bool BuildSavedProblemDump(const CString& modelDirectory, std::string& text, CString& error);
