// Reporting of services that this platform does not offer (yet).
#pragma once

#include "platform/afx/String.h"

// Writes "<service> is not available on this platform; <operation> was not done."
// to the run log as an error, so an unattended run shows why a step failed.
void ReportNotAvailable(const char* service, const char* operation);
// The text of that message.
CString FormatNotAvailable(const char* service, const char* operation);
