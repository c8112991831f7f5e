// The candidate feedstocks of a basket reduction: the rows of the model's
// purchase table (BUY; GSUPPLY for the multi-plant model itself, SUPPLY for
// its local plants) that are reported, not disabled (their DISABLE cell or
// the DISABLE table) and not fixed, with their minimum and maximum purchase
// (the period's MIN and MAX columns over the plain ones); and the group tags
// of the GROUPS table.
#pragma once

#include "platform/afx/String.h"

#include <map>
#include <vector>

class CQuorModelFile;

// The feedstocks' bounds of the analysis maps, from a name to its bound
// (1e30: no value).
std::map<CString, double>& FeedstockMinima();
std::map<CString, double>& FeedstockMaxima();

struct BasketCandidate
{
    CString tag;   // the row name
    CString text;  // its TEXT
    CString table; // the purchase table it came from
    double minimum = 1e30;
    double maximum = 1e30;
};

// What the candidates of an analysis are read for: the kind (0 feedstocks,
// 1 products, 2 capacities), the case whose modifications apply (0 the base
// model), the period and the plant of a multi-plant model (its own name:
// the model's own purchase table; "All Local Plants": every local plant;
// a local plant's name, or its one-character tag: that plant's rows).
struct AnalysisCandidateChoice
{
    int type = 0;
    int caseNumber = 0;
    CString period;
    CString plant;
};

inline constexpr const char* kAllLocalPlants = "All Local Plants";

// The candidates of the choice: the rows of BUY (GSUPPLY, SUPPLY), SELL
// (DEMAND) or CAPS as the case modifies them, that are reported, not
// disabled and not fixed (capacities only with a MIN or MAX), with their
// bounds. FALSE with the reason when the table cannot be read; `missing`
// tells that the model has no such table.
BOOL LoadAnalysisCandidates(CQuorModelFile& model, const AnalysisCandidateChoice& choice,
                            std::vector<BasketCandidate>& candidates, CString& error, bool* missing = nullptr);

// FALSE with the reason when the purchase table cannot be read.
BOOL LoadBasketCandidates(CQuorModelFile& model, const CString& period, const CString& plant,
                          std::vector<BasketCandidate>& candidates, CString& error);
// The model's period tags before `period`, in the model's order.
std::vector<CString> PeriodsBefore(const CString& period);
// The first three characters of every row name of GROUPS (none without the table).
std::vector<CString> LoadBasketGroupTags(CQuorModelFile& model);
