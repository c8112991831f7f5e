// Texts of the shared resource library: the messages of the expression
// evaluator and of the environment-reference expansion, looked up by id.
#pragma once

#include "platform/afx/String.h"

// The text of a shared message id; an empty text for an unknown id.
CString LoadSharedResString(UINT nID);
