/*
 * Answers both solved and unsolved cases with FALSE and one shared text, reading nothing from the
 * run context or the record.
 */
#include "appcore/CaseResultsExport.h"

CString FormatResultsNotStoredMessage()
{
    return "Results are not stored: the results database is not available in this build. "
           "Listings and the run log are written as usual.";
}

BOOL CNotAvailableCaseResultsExport::ExportCase(const CRunOutputContext&, CString& message)
{
    message = FormatResultsNotStoredMessage();
    return FALSE;
}

BOOL CNotAvailableCaseResultsExport::RecordUnsolvedCase(const CRunOutputContext&, const CUnsolvedCaseRecord&,
                                                        CString& message)
{
    // Replaces any text the caller's string held before.
    message = FormatResultsNotStoredMessage();
    return FALSE;
}
