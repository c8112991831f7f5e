// The candidate feedstocks of a basket reduction: the rows of the model's
// purchase table (BUY; GSUPPLY for the multi-plant model itself, SUPPLY for
// its local plants) that are reported, not disabled (their DISABLE cell or
// the DISABLE table) and not fixed, with their minimum and maximum purchase
// (the period's MIN and MAX columns over the plain ones); and the group tags
// of the GROUPS table.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CQuorModelFile;

struct BasketCandidate
{
    CString tag;   // the row name
    CString text;  // its TEXT
    CString table; // the purchase table it came from
    double minimum = 1e30;
    double maximum = 1e30;
};

// FALSE with the reason when the purchase table cannot be read.
BOOL LoadBasketCandidates(CQuorModelFile& model, const CString& period, const CString& plant,
                          std::vector<BasketCandidate>& candidates, CString& error);
// The model's period tags before `period`, in the model's order.
std::vector<CString> PeriodsBefore(const CString& period);
// The first three characters of every row name of GROUPS (none without the table).
std::vector<CString> LoadBasketGroupTags(CQuorModelFile& model);
