// The builders of the solution collector, one function per step, each in the
// source file named beside it. The collection sequence (CollectionSequence.cpp)
// calls them in their fixed order through CCollectorContext::Step, which logs
// the step's name first. A builder reports its own problems and never stops
// the sequence; a missing table skips its section.
#pragma once

class CDbSolution;
class CDbStream;
class CTableFilTable;

namespace collector
{

class CCollectorContext;
class CCollectedSolution;

// CollectParametricOverrides.cpp: reads ParametricOverrides.dat once per solution.
void ReadParametricOverrides(CCollectorContext& c);
// The override of an LP name (period name, model code, kind); value untouched when none.
bool FindParametricOverride(const CCollectorContext& c, const char* pszName, const char* pszPeriod,
                            const char* pszModelCode, const char* pszKind, double& value);

// CollectLocalDefinitions.cpp
void BuildLocalDefinitions(CCollectorContext& c);
void ReadWeightBasisQualities(CCollectorContext& c);

// CollectBalances.cpp
void BuildBalances(CCollectorContext& c);

// CollectAlternates.cpp: the alternate streams, utilities and alternate-crude
// groups of the table map's pairs; the one bought member of an alternate-crude
// group relabelled with the group's tag (the model's purchases must exist); a
// stream's BUY and SELL flags onto the streams that name it; the
// alternates' volume-to-weight factors onto the streams that name them.
void BuildAlternateStreams(CCollectorContext& c);
void BuildAltCrudeTransactions(CCollectorContext& c, CCollectedModel& m);
void CopyBuySellFlagsToAlternates(CCollectorContext& c, const CDbStream& stream);
void CopyAlternateStreamVTW(CCollectorContext& c);

// CollectReportRows.cpp
void BuildReportRows(CCollectorContext& c);

// CollectVolumeToWeight.cpp
void BuildVTW(CCollectorContext& c);
void ConvertWeightBalanceMarginals(CCollectorContext& c);

// CollectGroups.cpp
void BuildGroups(CCollectorContext& c);

// CollectModesMarketsDepots.cpp: FALSE ends the global model's collection.
bool BuildModesMarketsAndDepots(CCollectorContext& c);

// CollectKpis.cpp: TRUE when KPI values are to be computed.
bool BuildKpis(CCollectorContext& c);
// The values of the model's other KPIs from its solved rows, columns,
// capacity limits, blend and stream qualities and report rows.
void BuildKpiValues(CCollectorContext& c);

// CollectGlobalObjects.cpp
void CreateGlobalObjects(CCollectorContext& c);
// A depot's penalty total (economic summary type 17) of each period.
void TotalDepotPenalties(CCollectorContext& c);
void BuildGlobalPurchase(CCollectorContext& c);
void BuildGlobalSale(CCollectorContext& c);

// CollectLocalPurchases.cpp, CollectLocalSales.cpp
void BuildLocalPurchase(CCollectorContext& c);
void BuildLocalSale(CCollectorContext& c);

// CollectTransfers.cpp
void BuildGlobalStreamLookups(CCollectorContext& c);
void BuildTransfer(CCollectorContext& c);
void SetStreamQualityValuesForTransfers(CCollectorContext& c);
void ReProcessPRowsForTransfers(CCollectorContext& c);
void SetStreamDescriptionsForDepots(CCollectorContext& c);
void AddReportGroupsLocalCosts(CCollectorContext& c);

// CollectTransferredQualities.cpp: after every plant of a multi-plant run.
void FillTransferredQualities(CDbSolution& solution, CCollectedSolution& results);

// CollectBounds.cpp, CollectPenalties.cpp, CollectEconomicSummary.cpp
void BuildFixedCosts(CCollectorContext& c);
void BuildBound(CCollectorContext& c);
void BuildPenalty(CCollectorContext& c);
void CreateEcoSums(CCollectorContext& c);
void BuildEcoSum(CCollectorContext& c);

// CollectBlendDefinitions.cpp: RFG blends, blender capacities, bonus interactions.
void BuildBlendDefinitions(CCollectorContext& c);
// CollectStreamQualities.cpp
void ReadRecursionFile(CCollectorContext& c);
void BuildStreamQualities(CCollectorContext& c);
// CollectRecipes.cpp
void BuildRecipes(CCollectorContext& c);
// CollectBlendTargets.cpp
void BuildBlendTargets(CCollectorContext& c);
// CollectUtilities.cpp
void BuildUtilities(CCollectorContext& c);
// CollectBlendQualities.cpp
void BuildBlendQualities(CCollectorContext& c);
void ResetBlendReportOrder(CCollectorContext& c);
void SetUserDefinedReportOrder(CCollectorContext& c);
// CollectGroupQualities.cpp
void BuildGroupQualities(CCollectorContext& c);
void BuildGlobalGroupQualities(CCollectorContext& c);
// CollectCrudeUnits.cpp
void BuildCrudeUnits(CCollectorContext& c);
// The submodel table of crude report row k (the table keeps its name).
void BuildCrudeReportTable(CCollectorContext& c, int nReport, CTableFilTable& table);
// CollectUnitOperations.cpp
void BuildUnitOps(CCollectorContext& c);
void BuildGroupUnitOps(CCollectorContext& c);
// CollectLinks.cpp
void BuildLinks(CCollectorContext& c);
// CollectInventories.cpp
void BuildInventories(CCollectorContext& c);
void BuildNodeInventories(CCollectorContext& c);
void BuildGroupInventoryQuantities(CCollectorContext& c);
// CollectNodeSteps.cpp: the volume-to-weight factors of the blend and
// quality-balance quantity columns; the case's recursion passes (solution
// states with their out-of-tolerance counts); the crude blends (CRDBLEND);
// the units of measure (UNITS), hydrogen balance definitions (HBALDEF), gas
// streams (GASES); the model's receipts and shipments; the period
// inventories in (NodeID, StreamID) order.
void BuildQualityBalanceVTW(CCollectorContext& c);
void BuildOutOfTolerance(CCollectorContext& c);
void BuildCrdBlends(CCollectorContext& c);
void ReadUnitsTable(CCollectorContext& c);
void ReadHydrogenBalance(CCollectorContext& c);
void BuildGasStreams(CCollectorContext& c);
void ReadReceiptsAndShipments(CCollectorContext& c);
void SortPeriodInventories(CCollectorContext& c);
// CollectCapacityLimits.cpp
void BuildCapacityLimits(CCollectorContext& c);
// CollectProcessLimits.cpp
void ProcessGlobalPROCLIM(CCollectorContext& c);
void SetProcLimMinMax(CCollectorContext& c);

} // namespace collector
