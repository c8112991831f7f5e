// The full primal/dual solution of a case as a paged text listing, read from
// the model's SOLUTION.FIL.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// Writes the listing `listingName` (a report name with ".lst"; with the model
// setting CaseStackOn the case-numbered name) into the model's folder. 0 when
// it was written, 1 when not (the reason is in the run log).
int WriteFullSolutionListing(const CQuorModelFile& model, const CString& listingName);

// The case-numbered listing name: the part before the first '#' (else the
// file title), the case number with three digits, '.' and the extension.
CString MakeCaseListingFileName(const CString& name, int caseNumber);
// A listing number in 12 characters without a negative zero.
CString FormatListingNumber(double value);
