// The New Recursion Pool window without its widgets: the stream entries it
// offers (the pooled streams, each code padded to five characters and its
// text), the properties the chosen streams have in common (from PGUESS,
// BLNPROP and PCALC), the submodels it may add to, and its Save: the checks,
// then the pool's rows in its submodel table (a new one, listed in SUBMODS,
// or an existing one) and its first estimates in PGUESS, written through the
// recursion save.
#pragma once

#include "ui/wizard/RecursionWizard.h"

#include <vector>

// The entries of the available streams list, in list order.
std::vector<CString> PoolStreamEntries(const CRecursionWizard& wizard);
// The properties of a stream code: its PGUESS rows', its BLNPROP rows', and
// the first PCALC row's whose code up to its first blank is the stream.
std::vector<CString> StreamProperties(const CRecursionWizard& wizard, const CString& strStream);
// The common properties of the pool streams: pool properties not among them
// are dropped; those not yet chosen become the available properties (once
// per occurrence). No pool stream: both lists end empty.
void RefreshPoolProperties(const CRecursionWizard& wizard, const std::vector<CString>& poolStreams,
                           std::vector<CString>& poolProperties, std::vector<CString>& availableProperties);
// The Select Submodel lines: every submodel that is not a crude unit, its
// code and, when it has one, two blanks and its text.
std::vector<CString> PoolSubmodelEntries(const CRecursionWizard& wizard);

struct CNewPoolRequest
{
    CString strSubmodel, strPoolCode, strPoolName;
    std::vector<CString> streams;    // list entries
    std::vector<CString> properties; // property names
    BOOL bPropertyRows = TRUE;
};

// The Save: 15263, 15269 (lengths), 15264, 15265 (codes taken), 15266,
// 15267 (empty lists), the confirmation, 15268 for an existing submodel,
// then the rows made and the recursion tables written. strSubmodel comes
// back in upper case. TRUE when everything was written.
BOOL SaveNewPool(CRecursionWizard& wizard, CNewPoolRequest& request);
// The average rows' suffix in an existing submodel: the first character
// from '0' on that no property row uses as "AV" + c at characters 5 to 7.
char AverageRowSuffix(const std::vector<CString>& propertyRows);
