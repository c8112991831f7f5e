// Paths as messages show them to a person.
#pragma once

#include "platform/afx/String.h"

// A path as messages show it: the file system's, '/' between its parts, and
// each part that exists spelled as on disk (a model's "..\refinery.xlsx"
// shows as the "../Refinery.xlsx" it names).
CString PathForMessage(const CString& path);
