/*
 * Builds the message texts apart from writing them, so the same words can go to the run log as an
 * error or as information.
 */
#include "appcore/NotAvailable.h"

#include "appcore/RunLog.h"

CString FormatNotAvailable(const char* service, const char* operation)
{
    CString text;
    // %s must not receive a null pointer, so general words replace it: two nulls give "A service
    // is not available on this platform; the operation was not done."
    text.Format("%s is not available on this platform; %s was not done.", service ? service : "A service",
                operation ? operation : "the operation");
    return text;
}

CString FormatNotAvailableWithoutWindow(const char* service, const char* operation)
{
    CString text;
    text.Format("%s: not available without the window; %s was not done.", service ? service : "A service",
                operation ? operation : "the operation");
    return text;
}

void ReportNotAvailableWithoutWindow(const char* service, const char* operation)
{
    WriteRunMessage(FormatNotAvailableWithoutWindow(service, operation), RUNMSG_ERROR);
}

void ReportNotAvailable(const char* service, const char* operation)
{
    WriteRunMessage(FormatNotAvailable(service, operation), RUNMSG_ERROR);
}

void NoteNotAvailable(const char* service, const char* operation)
{
    WriteRunMessage(FormatNotAvailable(service, operation), RUNMSG_INFO);
}
