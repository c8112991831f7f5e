/*
 * Answers which result tables belong to which family, so that the drop operations know what to
 * delete by name. The names sit in constant arrays and leave by two routes. Fixed families are
 * handed out as a pointer and count over the array itself, while the families that end up in a
 * CStringArray are copied name by name into the caller's array. Only the general output list
 * depends on the open model, whose settings and tables decide which optional groups join it.
 * Nothing here touches a database, and a name being listed does not mean that the table exists.
 */
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/OutputTableCatalogue.h"

#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "platform/afx/StringArray.h"

#include <iterator>

namespace
{

// The part of the output list that depends on no setting and needs no model. A new table that
// should go in every full drop belongs here. PrUpdatedPDist and PrUpdatedPGuess also stand in
// kMpsTables, so they are listed even when the MPS output setting is off.
const char* const kAlwaysTables[] = {"PrSolution",
                                     "PrSolutionID",
                                     "PrCase",
                                     "PrMode",
                                     "PrMarket",
                                     "PrStream",
                                     "PrGroup",
                                     "PrPeriod",
                                     "PrUtility",
                                     "PrQuality",
                                     "PrBlend",
                                     "PrBlendTarget",
                                     "PrCapacity",
                                     "PrBlenderCapacity",
                                     "PrBlenderCapacityLimit",
                                     "PrBlenderCapacityMember",
                                     "PrPumpCapacityLimit",
                                     "PrUnit",
                                     "PrPurchase",
                                     "PrSale",
                                     "PrGasStream",
                                     "PrInventory",
                                     "PrGroupPurchase",
                                     "PrGroupSale",
                                     "PrGroupInventory",
                                     "PrGroupQuality",
                                     "PrGroupMember",
                                     "PrUtilityPurchase",
                                     "PrUtilitySale",
                                     "PrCapacityLimit",
                                     "PrAlternateStream",
                                     "PrAlternateUtility",
                                     "PrRFGBlend",
                                     "PrBlendQuality",
                                     "PrStreamQuality",
                                     "PrBlendQuantity",
                                     "PrBlendRecipe",
                                     "PrBound",
                                     "PrGeneralRecursion",
                                     "PrPenalty",
                                     "PrEconomicSummary",
                                     "PrBonusInteraction",
                                     "PrRecursionLog",
                                     "PrRecursionLogModel",
                                     "PrErrorMessage",
                                     "PrUnitOperationMaterial",
                                     "PrUnitOperationCapacity",
                                     "PrUnitOperationUtility",
                                     "PrGroupUnit",
                                     "PrGroupUnitMember",
                                     "PrGroupUnitMaterial",
                                     "PrGroupUnitCapacity",
                                     "PrGroupUnitUtility",
                                     "PrGroupUtilityMember",
                                     "PrGroupUtilityPurchase",
                                     "PrGroupUtilitySale",
                                     "PrSusceptibility",
                                     "PrTransfer",
                                     "PrSpreadsheetTables",
                                     "PrQuorMsg",
                                     "PrPrimalRow",
                                     "PrPrimalColumn",
                                     "PrPRow",
                                     "PrVTW",
                                     "PrUnitofMeasure",
                                     "PrMaterialBalance",
                                     "PrFixedCost",
                                     "PrSetting",
                                     "PrGlobalStreamLookup",
                                     "PrHydrogenQuality",
                                     "PrHydrogenStream",
                                     "PrUtilityBalance",
                                     "PrCrdBlend",
                                     "PrKpiAnchor",
                                     "PrGroupPlantPeriodSpanning",
                                     "PrGroupInventoryQuantity",
                                     "PrGroupPeriodSpanning",
                                     "PrGroupPlantSpanning",
                                     "PrGroupDemandMarket",
                                     "PrGroupDemandPlant",
                                     "PrKpi",
                                     "PrKpiValue",
                                     "PrUpdatedPDist",
                                     "PrUpdatedPGuess",
                                     "PrLocalCostPrice",
                                     "PrReceive",
                                     "PrShip",
                                     "PrUnitQuality",
                                     "PrBlenderBlendQuantity",
                                     "PrRWBlend",
                                     "PrRWBlendQuantity",
                                     "PrRWBlendRecipe",
                                     "PrRWStream",
                                     "PrRWUnit",
                                     "PrRWUnitCapacity",
                                     "PrRWUnitMaterial",
                                     "PrRWUnitUtility",
                                     "PrRWVTW",
                                     "PrReportRow",
                                     "PrProcessCapacity",
                                     "PrProcessCapacityLimit",
                                     "PrUnitProcessLimit",
                                     "PrTrancolBasis",
                                     "PrTrancolNonBasis",
                                     "PrLink",
                                     "PrUtilityLink",
                                     "PrRangeCost",
                                     "PrRangeRHS",
                                     "PrRangeType",
                                     "PrMSSolutions"};

// Also listed without any condition; the split from kAlwaysTables only groups the names, since
// GetOutputTableNames appends both one after the other.
const char* const kEnumerationTables[] = {"PrUnitType",
                                          "PrSolutionStatus",
                                          "PrDBVersion",
                                          "PrDatabaseVersion",
                                          "PrRFGArea",
                                          "PrRFGPhase",
                                          "PrRFGEquation",
                                          "PrRFGSeason",
                                          "PrRFGBlendType",
                                          "PrRFGQualityType",
                                          "PrModelType",
                                          "PrPenaltyType",
                                          "PrEconomicSummaryType",
                                          "PrBlendType",
                                          "PrQualityOrigin",
                                          "PrPRowType",
                                          "PrVWBasis",
                                          "PrDataType",
                                          "PrSettingDefault",
                                          "PrSettingType",
                                          "PrUOMType",
                                          "PrRecursionType",
                                          "PrInteractionType"};

// Listed for every model and even with no model open; no check of the model's kind guards these
// three.
const char* const kNetworkTables[] = {"PrNode", "PrDepot", "PrModel"};

// The same ten names are repeated in kGlobalAndTagMappingTables. Here they follow the extended
// tags setting, there they are unconditional, so a name added to this array alone would be dropped
// only while the setting is on.
const char* const kTagMappingTables[] = {"PrTagMappingModes",     "PrTagMappingOthers",    "PrTagMappingPlants",
                                         "PrTagMappingMarkets",   "PrTagMappingPeriods",   "PrTagMappingMaterials",
                                         "PrTagMappingQualities", "PrTagMappingUtilities", "PrTagMappingSubmodels",
                                         "PrTagMappingCapacities"};

// The last two names repeat entries of kAlwaysTables; the other five reach the output list only
// through the MPS setting.
const char* const kMpsTables[] = {"PrMpsBound", "PrMpsCols",       "PrMpsRange",    "PrMpsRhs",
                                  "PrMpsRows",  "PrUpdatedPGuess", "PrUpdatedPDist"};

// Reaches the output list only through the solution tracking setting; no other array here holds
// these names.
const char* const kSolutionTrackingTables[] = {"PrStCaseInfo", "PrStQuality", "PrStDistribution", "PrStPeriodDesc",
                                               "PrStModelDesc"};

// All four names are in kAnalysisTables too, so DropAnalysisTables removes them whatever the model
// holds, while the full drop removes them only when the model has PARAOBJ enabled.
const char* const kParametricTables[] = {"PrParaObj", "PrParaResult", "PrDisplay", "PrDisplayResult"};

// Covers the RW* report-writer tables as well as the QR* and MPS* ones. It is not the whole QR*
// set: names such as QRDEPOTS and QRMARKET are in kGlobalAndTagMappingTables, so a caller that
// wants all of them gone must use both lists, as DropOutputTables does.
const char* const kOlderTables[] = {
    "QUORMSG",  "MPSROWS",  "MPSCOLS",  "MPSRHS",   "MPSRANGE", "MPSBOUND", "QRPCALC",  "QRPDIST",  "QRPGUESS",
    "QRBCAPBL", "QRBCAPID", "QRBLENDS", "QRBLNCAP", "QRBOUNDS", "QRBUY",    "QRCAPID",  "QRCAPS",   "QRCASE",
    "QRECOID",  "QRECOSUM", "QRERRMSG", "QRFILTER", "QRGENREC", "QRGROUPS", "QRGRPID",  "QRGRQUAL", "QRINTBON",
    "QRINV",    "QRLINKS",  "QRMULPAT", "QRPBMIX",  "QRPBSPEC", "QRPENALT", "QRPERIOD", "QRPNTYID", "QRPRIMLC",
    "QRPRIMLR", "QRPROWS",  "QRQUALID", "QRQUALTY", "QRRECINI", "QRRECIPE", "QRRECLOG", "QRRECVAL", "QRRUNID",
    "QRSDSUM",  "QRSELL",   "QRSETTNG", "QRSKDMAP", "QRSKDOPS", "QRSKDYLD", "QRSKDYQL", "QRSOLUTN", "QRSTKCAP",
    "QRSTRMID", "QRSUSCEP", "QRTABLES", "QRTITLE",  "QRTRNCOL", "QRULINKS", "QRUNITID", "QRUNITOP", "QRUNTOPC",
    "QRUTILID", "QRUTLBUY", "QRVTWSRT", "QRUTLSEL", "RWRECIPE", "RWSDSUM",  "RWSTRMID", "RWUNITID", "RWUNITOP"};

// Kept apart from the older tables because DropScheduleTables can be called by itself; the QRSKD*
// names are not here but in kOlderTables, and so stay when only this family is dropped.
const char* const kScheduleTables[] = {"SXDEBUG",  "SXLINKS",  "SXRQREC",  "SXRECPTS", "SXRQRECT", "SXSKDOPS",
                                       "SXSKDYLD", "SXSKDYQL", "SXTNKINV", "SXUNITFD", "SXUNITOP", "SXTKXFER"};

// Twelve QR* names followed by the ten tag mapping names. Because DropOutputTables deletes this
// list without looking at a setting, tag mapping tables left from an earlier run go even after
// extended tags were switched off.
const char* const kGlobalAndTagMappingTables[] = {"QRDAYDEM",
                                                  "QRDAYSUP",
                                                  "QRDEMAND",
                                                  "QRDEPOTS",
                                                  "QRDINV",
                                                  "QRGSUPLY",
                                                  "QRGBSPEC",
                                                  "QRGBMIX",
                                                  "QRMARKET",
                                                  "QRMODES",
                                                  "QRSUPPLY",
                                                  "QRTRXFS",
                                                  "PrTagMappingModes",
                                                  "PrTagMappingOthers",
                                                  "PrTagMappingPlants",
                                                  "PrTagMappingMarkets",
                                                  "PrTagMappingPeriods",
                                                  "PrTagMappingMaterials",
                                                  "PrTagMappingQualities",
                                                  "PrTagMappingUtilities",
                                                  "PrTagMappingSubmodels",
                                                  "PrTagMappingCapacities"};

// A family with its own drop, DropAnalysisTables. Apart from the four names shared with
// kParametricTables, none of these is in the general output list, so a full drop leaves them in
// place.
const char* const kAnalysisTables[] = {"PrSolutionAnalysis",
                                       "PrGoalAnalysis",
                                       "PrRangeAnalysis",
                                       "PrAnalysisVariable",
                                       "PrAnalysisVariableResult",
                                       "PrAnalysisVariableIndex",
                                       "PrAnalysis",
                                       "PrDisplay",
                                       "PrDisplayResult",
                                       "PrAnalysisDisplayResult",
                                       "PrFeedstockRange",
                                       "PrProductRange",
                                       "PrCapacityRange",
                                       "PrGoalProgramming",
                                       "PrParametricAnalysis",
                                       "PrParaObj",
                                       "PrParaResult"};

// Dropped only through DropCrudeModelTables; no other array repeats these names, so
// DropOutputTables does not remove them.
const char* const kCrudeModelTables[] = {"PrScd",        "PrScdTempType", "PrScdUnit",       "PrScdCut",
                                         "PrScdQuality", "PrScdUnitTbp",  "PrScdCutQuality", "PrScdCutControl",
                                         "PrScdCharge",  "PrScdCutTbp"};

// Adds to what the array already holds, without clearing it or looking for duplicates, which is
// what lets GetOutputTableNames build its list group by group. The public functions clear the
// array first.
template <std::size_t N>
void Append(CStringArray& names, const char* const (&list)[N])
{
    for (const char* name : list)
        names.Add(name);
}

// Taking the array by reference lets the compiler deduce N, so the count follows the initialiser
// when a name is added or removed. A plain pointer would not compile here, which rules out a count
// that disagrees with the array.
template <std::size_t N>
CTableNameList ListOf(const char* const (&list)[N])
{
    // The result points into the array and owns nothing. It stays valid for the whole program
    // because the arrays have static storage, so callers must not free it.
    return CTableNameList{list, N};
}

} // namespace

// Needs no application or model, unlike the Get... functions, so the answer is the same on each
// call.
CTableNameList OlderResultTableNames()
{
    return ListOf(kOlderTables);
}
CTableNameList ScheduleTableNames()
{
    return ListOf(kScheduleTables);
}
// The second of the unconditional lists in a full drop; it runs before the names from
// GetOutputTableNames, so with extended tags on the tag mapping names are passed to DeleteTable
// twice.
CTableNameList GlobalAndTagMappingTableNames()
{
    return ListOf(kGlobalAndTagMappingTables);
}

// Builds the list from the model's state at the moment of the call, not from what an earlier run
// wrote: PrMpsRows, for instance, is missing once the MPS setting is off. The fixed groups give
// 110 + 23 + 3 = 136 names; with extended tags and MPS output on, 10 + 7 more make 153 entries,
// two of them repeats. Callers must therefore tolerate a name occurring twice.
void GetOutputTableNames(CQUOR32App& app, CStringArray& names)
{
    // Whatever the caller had in the array is discarded, so lists from several calls cannot be
    // gathered in one array.
    names.RemoveAll();
    Append(names, kAlwaysTables);
    Append(names, kEnumerationTables);
    Append(names, kNetworkTables);
    // The optional groups below read the model, so without one the list ends here with the 136
    // fixed names, which is a usable answer and not an error.
    if (!app.m_model)
        return;
    const CModelSettingValues& s = app.m_model->m_settings;
    // Any non-zero value switches a group on; each test is independent, so the groups can join in
    // any combination.
    if (s.m_UseExtendedTagsOn.GetValue() != 0)
        Append(names, kTagMappingTables);
    if (s.m_OutputMpsDatabaseTables.GetValue() != 0)
        Append(names, kMpsTables);
    if (s.m_SolutionTrackingDatabaseTables.GetValue() != 0)
        Append(names, kSolutionTrackingTables);
    // The condition is an enabled table of the model, not a setting, so disabling PARAOBJ takes
    // the parametric names out of the list.
    if (app.m_model->HasEnabledTable("PARAOBJ"))
        Append(names, kParametricTables);
}

// Takes the application although the list is fixed, because DropFamily calls its list function
// through a pointer of exactly this signature. Changing the parameters here means changing
// DropFamily and GetCrudeModelTableNames as well.
void GetAnalysisTableNames(CQUOR32App& app, CStringArray& names)
{
    names.RemoveAll();
    Append(names, kAnalysisTables);
}

// The other list function passed to DropFamily; the names are the same with or without an open
// model.
void GetCrudeModelTableNames(CQUOR32App& app, CStringArray& names)
{
    names.RemoveAll();
    Append(names, kCrudeModelTables);
}
