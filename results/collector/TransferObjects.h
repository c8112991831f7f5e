// The transfer economics of a local model's economic summary, from the
// transfers between the plants of a global model (PrTransfer) and the local
// costs and prices of the transferred streams (PrLocalCostPrice).
#pragma once

#include "results/collector/CollectedSolution.h"

namespace collector
{

// Types 15, 16, 8 and 7 of a local model's economic summary in the period
// from its transfers, sales and purchases.
void ComputeTransferEconomics(const CCollectedModel& model, CCollectedPeriod& period);

} // namespace collector
