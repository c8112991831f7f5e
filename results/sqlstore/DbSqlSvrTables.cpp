// The store's two table catalogues and its read-back queries.
#include "results/sqlstore/DbSqlSvr.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "results/ResultsSchema.h"

#include <cstring>

namespace
{

// One line of the static table from which both catalogues are built. The order of the keys carries
// meaning: it sets the order of the terms in a row condition, and the last key is the table's id
// column unless IdColumnOf names another.
struct CRowKeyEntry
{
    const char* table;
    const char* keys; // blank-separated, in catalogue order
};

// The row-key columns of every results table the store writes.
const CRowKeyEntry kRowKeys[] = {
    {"PrAlternateStream", "SolutionID NodeID CaseID StreamID"},
    {"PrAlternateUtility", "SolutionID ModelID CaseID UtilityID"},
    {"PrAnalysis", "SolutionID CaseID AnalysisID"},
    {"PrAnalysisDisplayResult", "SolutionID CaseID AnalysisID DisplayID"},
    {"PrAnalysisVariable", "SolutionID CaseID VariableID"},
    {"PrAnalysisVariableIndex", "SolutionID CaseID VariableID"},
    {"PrAnalysisVariableResult", "SolutionID CaseID AnalysisID VariableID"},
    {"PrBlend", "SolutionID NodeID CaseID BlendID"},
    {"PrBlenderBlendQuantity", "SolutionID ModelID CaseID PeriodID BlendID BlenderCapacityID"},
    {"PrBlenderCapacity", "SolutionID ModelID CaseID BlenderCapacityID"},
    {"PrBlenderCapacityLimit", "SolutionID ModelID CaseID PeriodID BlenderCapacityID"},
    {"PrBlenderCapacityMember", "SolutionID ModelID CaseID BlendID BlenderCapacityID"},
    {"PrBlendQuality", "SolutionID NodeID CaseID PeriodID BlendID QualityID"},
    {"PrBlendQuantity", "SolutionID NodeID CaseID PeriodID BlendID"},
    {"PrBlendRecipe", "SolutionID NodeID CaseID PeriodID BlendID StreamID"},
    {"PrBlendTarget", "SolutionID ModelID CaseID BlendID StreamID"},
    {"PrBonusInteraction", "SolutionID NodeID CaseID PeriodID BlendID QualityID StreamID"},
    {"PrBound", "SolutionID ModelID CaseID PeriodID SequenceID"},
    {"PrCapacity", "SolutionID ModelID CaseID CapacityID"},
    {"PrCapacityLimit", "SolutionID ModelID CaseID PeriodID CapacityID"},
    {"PrCapacityRange", "SolutionID QuorCaseID RangeCase VariableName"},
    {"PrCase", "SolutionID CaseID"},
    {"PrCaseSet", "SolutionID CaseID"},
    {"PrCrdBlend", "SolutionID CaseID ModelID BlendID StreamID"},
    {"PrDepot", "SolutionID DepotID"},
    {"PrDisplay", "SolutionID CaseID DisplayID"},
    {"PrEconomicSummary", "SolutionID CaseID PeriodID ModelID EconomicSummaryTypeID"},
    {"PrErrorMessage", "SolutionID CaseID ModelID SequenceID"},
    {"PrFeedstockRange", "SolutionID QuorCaseID RangeCase VariableName"},
    {"PrFixedCost", "SolutionID CaseID ModelID SequenceID"},
    {"PrGasStream", "SolutionID CaseID ModelID StreamID"},
    {"PrGeneralRecursion", "SolutionID CaseID PeriodID ModelID SequenceID"},
    {"PrGlobalStreamLookup", "SolutionID CaseID ModelID StreamID GlobalStreamID"},
    {"PrGoalAnalysis", "SolutionID CaseID"},
    {"PrGoalProgramming", "SolutionID QuorCaseID GoalCase VariableName"},
    {"PrGroup", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupDemandMarket", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupDemandPlant", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupInventory", "SolutionID CaseID NodeID PeriodID GroupID"},
    {"PrGroupInventoryQuantity", "SolutionID CaseID NodeID PeriodID GroupID"},
    {"PrGroupMember", "SolutionID CaseID GroupNodeID GroupPeriodID GroupID MemberNodeID MemberPeriodID MemberID"},
    {"PrGroupPeriodSpanning", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupPlantPeriodSpanning", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupPlantSpanning", "SolutionID CaseID NodeID GroupID"},
    {"PrGroupPurchase", "SolutionID CaseID NodeID PeriodID GroupID"},
    {"PrGroupQuality", "SolutionID CaseID NodeID PeriodID GroupID QualityID"},
    {"PrGroupSale", "SolutionID CaseID NodeID PeriodID GroupID"},
    {"PrGroupUnit", "SolutionID CaseID ModelID GroupUnitID"},
    {"PrGroupUnitCapacity", "SolutionID CaseID PeriodID ModelID GroupUnitID CapacityID"},
    {"PrGroupUnitMaterial", "SolutionID CaseID PeriodID ModelID GroupUnitID StreamID"},
    {"PrGroupUnitMember", "SolutionID CaseID ModelID GroupUnitID UnitID"},
    {"PrGroupUnitUtility", "SolutionID CaseID PeriodID ModelID GroupUnitID UtilityID"},
    {"PrGroupUtilityMember", "SolutionID CaseID ModelID GroupID UtilityID"},
    {"PrGroupUtilityPurchase", "SolutionID CaseID PeriodID NodeID GroupID"},
    {"PrGroupUtilitySale", "SolutionID CaseID PeriodID NodeID GroupID"},
    {"PrHydrogenQuality", "SolutionID CaseID ModelID QualityID"},
    {"PrHydrogenStream", "SolutionID CaseID ModelID StreamID"},
    {"PrInventory", "SolutionID CaseID PeriodID NodeID StreamID"},
    {"PrKpi", "SolutionID CaseID NodeID KpiID"},
    {"PrKpiAnchor", "SolutionID CaseID NodeID KpiID"},
    {"PrKpiValue", "SolutionID CaseID PeriodID NodeID KpiID"},
    {"PrLink", "SolutionID CaseID PeriodID ModelID SourceID"},
    {"PrLocalCostPrice", "SolutionID CaseID PeriodID ModelID StreamID"},
    {"PrMarket", "SolutionID CaseID MarketID"},
    {"PrMaterialBalance", "SolutionID CaseID PeriodID ModelID StreamID"},
    {"PrMode", "SolutionID CaseID ModeID"},
    {"PrModel", "SolutionID ModelID"},
    {"PrMpsBound", "SolutionID CaseID NodeID SequenceIDCol"},
    {"PrMpsCols", "SolutionID CaseID NodeID SequenceIDCol SequenceIDRow"},
    {"PrMpsRange", "SolutionID CaseID NodeID SequenceIDRow"},
    {"PrMpsRhs", "SolutionID CaseID NodeID SequenceIDRow"},
    {"PrMpsRows", "SolutionID CaseID NodeID SequenceIDRow"},
    {"PrNode", "SolutionID NodeID"},
    {"PrOpenInventoryQuality", "SolutionID CaseID NodeID StreamID QualityID"},
    {"PrParaObj", "SolutionID CaseID VariableID GroupID"},
    {"PrParametricAnalysis", "SolutionID CaseID"},
    {"PrPenalty", "SolutionID CaseID ModelID PeriodID PenaltyTypeID Tag1 Tag2"},
    {"PrPeriod", "SolutionID CaseID PeriodID"},
    {"PrQuorMsg", "SolutionID CaseID Pass MessageText"},
    {"PrPrimalColumn", "SolutionID CaseID PeriodID NodeID SequenceID"},
    {"PrPrimalRow", "SolutionID CaseID PeriodID NodeID SequenceID"},
    {"PrProcessCapacity", "SolutionID CaseID ModelID ProcessCapacityID"},
    {"PrProcessCapacityLimit", "SolutionID CaseID PeriodID ModelID ProcessCapacityID"},
    {"PrProductRange", "SolutionID QuorCaseID RangeCase VariableName"},
    {"PrPRow", "SolutionID CaseID PeriodID ModelID UnitID PRowID"},
    {"PrPumpCapacityLimit", "SolutionID CaseID PeriodID ModelID StreamID"},
    {"PrPurchase", "SolutionID CaseID PeriodID NodeID StreamID"},
    {"PrQuality", "SolutionID CaseID ModelID QualityID"},
    {"PrRangeAnalysis", "SolutionID CaseID RangeTypeID"},
    {"PrRangeCost", "SolutionID CaseID SequenceID"},
    {"PrRangeRHS", "SolutionID CaseID SequenceID"},
    {"PrReceive", "SolutionID CaseID ModelID StreamID"},
    {"PrRecursionLog", "SolutionID CaseID SequenceID"},
    {"PrRecursionLogModel", "SolutionID CaseID ModelID SequenceID"},
    {"PrReportRow", "SolutionID CaseID ModelID PeriodID SequenceID"},
    {"PrRFGBlend", "SolutionID CaseID NodeID PeriodID BlendID"},
    {"PrRWBlend", "SolutionID CaseID NodeID BlendID"},
    {"PrRWBlendQuantity", "SolutionID CaseID NodeID PeriodID BlendID"},
    {"PrRWBlendRecipe", "SolutionID CaseID NodeID PeriodID BlendID StreamID"},
    {"PrRWStream", "SolutionID CaseID NodeID StreamID"},
    {"PrRWUnit", "SolutionID CaseID ModelID UnitID"},
    {"PrRWUnitCapacity", "SolutionID CaseID PeriodID ModelID UnitID CapacityID"},
    {"PrRWUnitMaterial", "SolutionID CaseID PeriodID ModelID UnitID StreamID"},
    {"PrRWUnitUtility", "SolutionID CaseID PeriodID ModelID UnitID UtilityID"},
    {"PrRWVTW", "SolutionID CaseID PeriodID NodeID StreamID"},
    {"PrSale", "SolutionID CaseID PeriodID NodeID StreamID MarketID"},
    {"PrScd", "SolutionID CaseID"},
    {"PrScdUnit", "SolutionID CaseID UnitID"},
    {"PrScdUnitTbp", "SolutionID CaseID UnitID SequenceID"},
    {"PrScdCut", "SolutionID CaseID UnitID CutID"},
    {"PrScdQuality", "SolutionID CaseID QualityID"},
    {"PrScdCutQuality", "SolutionID CaseID UnitID CutID QualityID"},
    {"PrScdCutControl", "SolutionID CaseID UnitID CutID QualityID"},
    {"PrScdCharge", "SolutionID CaseID UnitID SequenceID"},
    {"PrScdCutTbp", "SolutionID CaseID UnitID CutID SequenceID"},
    {"PrSetting", "SolutionID CaseID ModelID SettingTypeID"},
    {"PrSettingDefault", "SettingTypeID"},
    {"PrSettingType", "SettingTypeID"},
    {"PrShip", "SolutionID CaseID ModelID StreamID"},
    {"PrSolutionAnalysis", "SolutionID CaseID"},
    {"PrSolution", "SolutionID"},
    {"PrSolutionID", "SolutionID"},
    {"PrSpreadsheetTables", "SolutionID ModelID TableName Workbook Sheet"},
    {"PrStream", "SolutionID CaseID NodeID StreamID"},
    {"PrStreamQuality", "SolutionID CaseID PeriodID NodeID StreamID QualityID"},
    {"PrSusceptibility", "SolutionID CaseID PeriodID NodeID BlendID QualityID UtilityID"},
    {"PrTrancolBasis", "SolutionID CaseID SequenceID"},
    {"PrTrancolNonBasis", "SolutionID CaseID SequenceID ColumnID"},
    {"PrTransfer", "SolutionID CaseID PeriodID ModelID StreamID NodeFrom FromStreamID NodeTo ToStreamID ModeID"},
    {"PrTagMappingModes", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrTagMappingPlants", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrTagMappingMarkets", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrTagMappingPeriods", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrTagMappingMaterials", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrTagMappingSubmodels", "SolutionID CaseID ShortTag ExtendedTag"},
    {"PrUnit", "SolutionID CaseID ModelID UnitID"},
    {"PrUnitofMeasure", "SolutionID CaseID ModelID StreamID VWBasisID"},
    {"PrUnitOperationCapacity", "SolutionID CaseID PeriodID ModelID UnitID CapacityID"},
    {"PrUnitOperationMaterial", "SolutionID CaseID PeriodID ModelID UnitID StreamID"},
    {"PrUnitOperationUtility", "SolutionID CaseID PeriodID ModelID UnitID UtilityID"},
    {"PrUnitProcessLimit", "SolutionID CaseID ModelID UnitID ProcessCapacityID"},
    {"PrUnitQuality", "SolutionID CaseID ModelID UnitID QualityID"},
    {"PrUOMType", "SolutionID CaseID ModelID UOMTypeID"},
    {"PrUpdatedPDist", "SolutionID CaseID PeriodID NodeID FromStreamID ToStreamID"},
    {"PrUpdatedPGuess", "SolutionID CaseID PeriodID NodeID StreamID QualityID"},
    {"PrUpdatedQuality", "SolutionID CaseID PeriodID NodeID QualityID"},
    {"PrUtility", "SolutionID CaseID ModelID UtilityID"},
    {"PrUtilityBalance", "SolutionID CaseID PeriodID ModelID UtilityID"},
    {"PrUtilityLink",
     "SolutionID CaseID PeriodID ModelID SourceID SourceUnitTypeID DestinationID DestinationUnitTypeID UtilityID"},
    {"PrUtilityPurchase", "SolutionID CaseID PeriodID NodeID UtilityID"},
    {"PrUtilitySale", "SolutionID CaseID PeriodID NodeID UtilityID"},
    {"PrVTW", "SolutionID CaseID PeriodID NodeID StreamID"},
};

// Key columns that hold text. Any key not listed here is typed as LongInteger, so a new text key
// in kRowKeys must be added here as well. KeyTypeName compares with case, so the spelling has to
// match that of kRowKeys.
const char* const kTextKeyColumns[] = {"VariableName", "Tag1",  "Tag2",     "MessageText", "TableName",
                                       "Workbook",     "Sheet", "ShortTag", "ExtendedTag"};

// Cuts a blank-separated list into names and keeps their order, so "SolutionID CaseID" gives two
// entries. Repeated blanks yield no empty names, because Tokenize skips leading delimiters.
std::vector<CString> SplitNames(const char* text)
{
    std::vector<CString> out;
    CString s(text);
    int start = 0;
    for (;;)
    {
        CString name = s.Tokenize(" ", start);
        // Tokenize sets start to -1 only on the call that finds no further token. The test
        // therefore comes after the call and before the push; otherwise an empty name would end
        // the list.
        if (start < 0)
            break;
        out.push_back(name);
    }
    return out;
}

// Gives the declared type of a row-key column: Tag1 is Text, PeriodID is LongInteger. WhereOf does
// not use this type; it formats a literal by the type the record itself carries for the field.
const char* KeyTypeName(const CString& column)
{
    for (const char* t : kTextKeyColumns)
        if (column == t)
            return SqlValueType::Text;
    return SqlValueType::LongInteger;
}

// Picks the one column that identifies an entry within its table. The named exceptions are tried
// first, then the PrScd prefix, and last the final row key, so PrBlend gets BlendID. The key list
// must not be empty, since back() on an empty vector is undefined.
CString IdColumnOf(const CString& table, const std::vector<CString>& rowKeys)
{
    struct Exception
    {
        const char* table;
        const char* id;
    };
    // Tables whose last row key is not the id wanted. PrSale ends in MarketID but is identified by
    // StreamID, and PrPenalty ends in Tag2 but is identified by PenaltyTypeID. The names are
    // compared with case, so they must be spelled as in kRowKeys.
    static const Exception kIds[] = {
        {"PrCapacityRange", "RangeCase"}, {"PrFeedstockRange", "RangeCase"},
        {"PrProductRange", "RangeCase"},  {"PrGoalProgramming", "GoalCase"},
        {"PrGroupMember", "GroupID"},     {"PrParaObj", "VariableID"},
        {"PrPenalty", "PenaltyTypeID"},   {"PrSale", "StreamID"},
        {"PrTransfer", "StreamID"},       {"PrUnitofMeasure", "StreamID"},
    };
    for (const Exception& e : kIds)
        if (table == e.table)
            return e.id;
    // Covers PrScd and each table whose name starts with it: PrScdCut gets CaseID although its
    // last row key is CutID. A new table with this prefix falls under the rule too, unless it is
    // listed above.
    if (table.Left(5) == "PrScd")
        return "CaseID";
    return rowKeys.back();
}

// Chooses the wider key that selects a whole set of rows rather than one row. Most tables are
// scoped by solution and case; the lists and tests below hold those that differ. Each column
// returned should also be a row key of the table, as it is for the present entries.
std::vector<CString> ScopeKeysOf(const CString& table)
{
    // The row keys of these tables contain no CaseID, so their rows belong to the solution alone.
    static const char* const kSolutionOnly[] = {"PrDepot",    "PrModel",      "PrNode",
                                                "PrSolution", "PrSolutionID", "PrSpreadsheetTables"};
    // These tables carry QuorCaseID where the others have CaseID, so the default scope would name
    // a column that is not among their keys.
    static const char* const kQuorCase[] = {"PrCapacityRange", "PrFeedstockRange", "PrGoalProgramming",
                                            "PrProductRange"};
    for (const char* t : kSolutionOnly)
        if (table == t)
            return {"SolutionID"};
    for (const char* t : kQuorCase)
        if (table == t)
            return {"SolutionID", "QuorCaseID"};
    // Narrower than the default: the capacity is part of the scope, so records of one
    // BlenderCapacityID do not reach the rows of another in the same case.
    if (table == "PrBlenderBlendQuantity")
        return {"SolutionID", "CaseID", "BlenderCapacityID"};
    // The scope is the whole row key except StreamID, so it takes in the rows of all streams for
    // one blend and quality in a period.
    if (table == "PrBonusInteraction")
        return {"SolutionID", "CaseID", "NodeID", "PeriodID", "BlendID", "QualityID"};
    return {"SolutionID", "CaseID"};
}

// Assembles a descriptor for either catalogue. With bTyped the key types come from KeyTypeName;
// without it each key is LongInteger, which fits the scope keys because none of them is in
// kTextKeyColumns.
SqlTableDescriptor MakeDescriptor(const CString& table, const CString& id, const std::vector<CString>& keys,
                                  bool bTyped)
{
    SqlTableDescriptor d;
    d.tableName = table;
    d.idColumn = id;
    for (const CString& k : keys)
        d.keyColumns.emplace_back(k, bTyped ? KeyTypeName(k) : SqlValueType::LongInteger, 0);
    return d;
}

// A linear search that ignores case and returns the first match, or null for an unknown table. The
// pointer leads into the vector, so it is valid only while the catalogue is not changed.
const SqlTableDescriptor* FindIn(const std::vector<SqlTableDescriptor>& catalogue, const CString& table)
{
    for (const SqlTableDescriptor& d : catalogue)
        if (d.tableName.CompareNoCase(table) == 0)
            return &d;
    return nullptr;
}

// The condition of a catalogue entry applied to a record: one term per key
// column the record holds; a parameter marker ("?") when pFields is given,
// which then receives the record's field of each term, else the literal.
CString WhereOf(const SqlTableDescriptor* d, const SqlRecord& r, std::vector<int>* pFields)
{
    // Stays empty when there is no descriptor or the record holds none of its keys. An empty
    // result means no restriction at all, so a caller has to test for it before adding it to a
    // statement.
    CString where;
    if (!d)
        return where;
    // The catalogue drives the outer loop, so the terms follow the key order and not the order of
    // the record's fields. For PrCase and a record with the fields CaseID, X, SolutionID, the text
    // is "SolutionID"=? AND "CaseID"=? and pFields receives 2, 0.
    for (const SqlColumnDescriptor& k : d->keyColumns)
        for (int i = 0; i < r.m_nCount; ++i)
            if (r.m_fieldNames[i].CompareNoCase(k.columnName) == 0)
            {
                if (!where.IsEmpty())
                    where += " AND ";
                CString name = k.columnName;
                name.Replace("\"", "\"\"");
                where += "\"" + name + "\"=";
                if (pFields)
                {
                    where += "?";
                    // Indexes are appended in step with the markers, which lets the caller bind
                    // values by position. The vector is not cleared here, so it should be empty on
                    // entry.
                    pFields->push_back(i);
                }
                else
                    where += DbSqlSvr::FormatSqlValue(r.m_valueTexts[i], r.m_typeNames[i]);
                // Only the first field with a given name is used, which keeps it to one term and
                // one index per key even if the record holds the name twice.
                break;
            }
    return where;
}

// The tables GetSelectStatement names its columns for; the others are read with "*".
const char* const kSelectTables[] = {
    "PrAlternateStream",
    "PrAlternateUtility",
    "PrAnalysis",
    "PrAnalysisDisplayResult",
    "PrAnalysisVariable",
    "PrAnalysisVariableIndex",
    "PrAnalysisVariableResult",
    "PrBlend",
    "PrBlenderBlendQuantity",
    "PrBlenderCapacity",
    "PrBlenderCapacityLimit",
    "PrBlenderCapacityMember",
    "PrBlendQuality",
    "PrBlendQuantity",
    "PrBlendRecipe",
    "PrBlendTarget",
    "PrBonusInteraction",
    "PrBound",
    "PrCapacity",
    "PrCapacityLimit",
    "PrCapacityRange",
    "PrCase",
    "PrCaseSet",
    "PrCrdBlend",
    "PrDepot",
    "PrDisplay",
    "PrEconomicSummary",
    "PrErrorMessage",
    "PrFeedstockRange",
    "PrFixedCost",
    "PrGasStream",
    "PrGeneralRecursion",
    "PrGlobalStreamLookup",
    "PrGoalAnalysis",
    "PrGoalProgramming",
    "PrGroup",
    "PrGroupDemandMarket",
    "PrGroupDemandPlant",
    "PrGroupInventory",
    "PrGroupInventoryQuantity",
    "PrGroupMember",
    "PrGroupPeriodSpanning",
    "PrGroupPlantPeriodSpanning",
    "PrGroupPlantSpanning",
    "PrGroupPurchase",
    "PrGroupQuality",
    "PrGroupSale",
    "PrGroupUnit",
    "PrGroupUnitCapacity",
    "PrGroupUnitMaterial",
    "PrGroupUnitMember",
    "PrGroupUnitUtility",
    "PrGroupUtilityMember",
    "PrGroupUtilityPurchase",
    "PrGroupUtilitySale",
    "PrHydrogenQuality",
    "PrHydrogenStream",
    "PrInventory",
    "PrKpi",
    "PrKpiAnchor",
    "PrKpiValue",
    "PrLink",
    "PrLocalCostPrice",
    "PrMarket",
    "PrMaterialBalance",
    "PrMode",
    "PrModel",
    "PrMpsBound",
    "PrMpsCols",
    "PrMpsRange",
    "PrMpsRhs",
    "PrMpsRows",
    "PrNode",
    "PrOpenInventoryQuality",
    "PrParaObj",
    "PrParametricAnalysis",
    "PrPenalty",
    "PrPeriod",
    "PrQuorMsg",
    "PrPrimalColumn",
    "PrPrimalRow",
    "PrProcessCapacity",
    "PrProcessCapacityLimit",
    "PrProductRange",
    "PrPRow",
    "PrPumpCapacityLimit",
    "PrPurchase",
    "PrQuality",
    "PrRangeAnalysis",
    "PrRangeCost",
    "PrRangeRHS",
    "PrReceive",
    "PrRecursionLog",
    "PrRecursionLogModel",
    "PrReportRow",
    "PrRFGBlend",
    "PrRWBlend",
    "PrRWBlendQuantity",
    "PrRWBlendRecipe",
    "PrRWStream",
    "PrRWUnit",
    "PrRWUnitCapacity",
    "PrRWUnitMaterial",
    "PrRWUnitUtility",
    "PrRWVTW",
    "PrSale",
    "PrScd",
    "PrScdUnit",
    "PrScdUnitTbp",
    "PrScdCut",
    "PrScdQuality",
    "PrScdCutQuality",
    "PrScdCutControl",
    "PrSetting",
    "PrSettingDefault",
    "PrSettingType",
    "PrShip",
    "PrSolutionAnalysis",
    "PrSolution",
    "PrSolutionID",
    "PrSpreadsheetTables",
    "PrStream",
    "PrStreamQuality",
    "PrSusceptibility",
    "PrTrancolBasis",
    "PrTrancolNonBasis",
    "PrTransfer",
    "PrTagMappingModes",
    "PrTagMappingPlants",
    "PrTagMappingMarkets",
    "PrTagMappingMaterials",
    "PrTagMappingSubmodels",
    "PrUnit",
    "PrUnitofMeasure",
    "PrUnitOperationCapacity",
    "PrUnitOperationMaterial",
    "PrUnitOperationUtility",
    "PrUnitProcessLimit",
    "PrUnitQuality",
    "PrUOMType",
    "PrUpdatedPDist",
    "PrUpdatedQuality",
    "PrUtility",
    "PrUtilityBalance",
    "PrUtilityLink",
    "PrUtilityPurchase",
    "PrUtilitySale",
    "PrVTW",
};

} // namespace

// Fills the catalogue on the first call and does nothing afterwards, so descriptors handed out by
// FindRowKeyDescriptor are not moved by a repeated call. It must have run before a row condition
// is built, because the lookup does not build it on demand.
void DbSqlSvr::BuildRowKeyCatalogue()
{
    if (!m_rowKeyCatalogue.empty())
        return;
    for (const CRowKeyEntry& e : kRowKeys)
    {
        // The same split list serves twice: its last name may become the id column, and all of its
        // names become the typed key columns.
        const std::vector<CString> keys = SplitNames(e.keys);
        m_rowKeyCatalogue.push_back(MakeDescriptor(e.table, IdColumnOf(e.table, keys), keys, true));
    }
}

// Builds the second catalogue from the same table list, also once only. It keeps the id column of
// the row key but replaces the keys with the scope keys: PrBlend has the id BlendID and the keys
// SolutionID and CaseID.
void DbSqlSvr::BuildScopeKeyCatalogue()
{
    if (!m_scopeKeyCatalogue.empty())
        return;
    for (const CRowKeyEntry& e : kRowKeys)
    {
        const CString table = e.table;
        // The row key of these two tables is SettingTypeID alone, without a solution or case to
        // scope by. Leaving them out makes FindScopeKeyDescriptor return null and
        // BuildKeyWhereClause return an empty string for them.
        if (table == "PrSettingDefault" || table == "PrSettingType")
            continue;
        m_scopeKeyCatalogue.push_back(
            MakeDescriptor(table, IdColumnOf(table, SplitNames(e.keys)), ScopeKeysOf(table), false));
    }
}

// Returns null for a table that is not listed, and for every table until BuildRowKeyCatalogue has
// run.
const SqlTableDescriptor* DbSqlSvr::FindRowKeyDescriptor(const CString& strTable) const
{
    return FindIn(m_rowKeyCatalogue, strTable);
}

// Returns null for the two setting tables skipped by BuildScopeKeyCatalogue as well as for
// unlisted names, and for every table until that method has run.
const SqlTableDescriptor* DbSqlSvr::FindScopeKeyDescriptor(const CString& strTable) const
{
    return FindIn(m_scopeKeyCatalogue, strTable);
}

// Builds the scope condition, which can match many rows: for a PrBlend record with all its keys it
// names only SolutionID and CaseID. The record's table name must be set, as it selects the
// descriptor.
CString DbSqlSvr::BuildKeyWhereClause(const SqlRecord& record, std::vector<int>* pFields) const
{
    return WhereOf(FindScopeKeyDescriptor(record.m_strTableName), record, pFields);
}

// Builds the row condition from the full row key. The same PrBlend record gives four terms here,
// SolutionID, NodeID, CaseID and BlendID. FlushQueueToRecordset passes pFields to get markers;
// with null the values are written into the text through FormatSqlValue.
CString DbSqlSvr::BuildRecordWhereClause(const SqlRecord& record, std::vector<int>* pFields) const
{
    return WhereOf(FindRowKeyDescriptor(record.m_strTableName), record, pFields);
}

// Naming the columns fixes their order in the result, whatever order the database keeps them in. A
// listed table gets the schema's columns; another name, such as PrScdCharge, gets "*". A null or
// empty name gives an empty string.
CString DbSqlSvr::GetSelectStatement(const char* pszTable)
{
    if (!pszTable || !*pszTable)
        return CString();
    const CString name = pszTable;
    for (const char* t : kSelectTables)
    {
        if (name.CompareNoCase(t) != 0)
            continue;
        // The columns as the results schema defines them, in its order.
        const CResultsTableDef* def = FindResultsTable(t);
        // A listed table without a schema definition leaves the loop and is read with "*" like an
        // unlisted one.
        if (!def)
            break;
        CString list;
        for (const CResultsColumnDef& c : def->columns)
            list += (list.IsEmpty() ? "" : ", ") + CString(c.name);
        // The table name is written in the caller's spelling, while the schema lookup above used
        // the spelling of the list.
        return "select " + list + " from " + name;
    }
    return "select * from " + name;
}

// Counts the rows that agree with the current record in the given key columns. Unlike WhereOf, it
// takes the terms in the order of the record's fields and consults no catalogue, so the caller
// decides which columns make up the key.
bool DbSqlSvr::CurrentRecordExists(const std::vector<CString>& keyColumns, const CString& strTable)
{
    CString t = strTable;
    t.Replace("\"", "\"\"");
    const CString sql = "SELECT COUNT(*) FROM \"" + t + "\"";
    std::vector<CDbValue> params;
    CString where;
    const SqlRecord& r = m_currentRecord;
    // Each pass adds one marker and one value, so the two stay aligned. With keyColumns SolutionID
    // and CaseID and a record holding CaseID 2, X 5, SolutionID 7, the condition is "CaseID"=? AND
    // "SolutionID"=? with the values 2, 7.
    for (int i = 0; i < r.m_nCount; ++i)
        if (IsNameInList(r.m_fieldNames[i], keyColumns))
        {
            CString name = r.m_fieldNames[i];
            name.Replace("\"", "\"\"");
            where += (where.IsEmpty() ? " WHERE " : " AND ") + CString("\"") + name + "\"=?";
            const CString& type = r.m_typeNames[i];
            // Values are bound by type as in BoundValue, including the shift of 2.0 for DateTime,
            // so that a comparison sees the form that was stored. Text is bound in full here,
            // because no column sizes are at hand.
            if (type == SqlValueType::LongInteger)
                params.emplace_back(static_cast<long long>(r.RawLong(i)));
            else if (type == SqlValueType::ShortInteger)
                params.emplace_back(static_cast<long long>(r.RawShort(i)));
            else if (type == SqlValueType::Double)
                params.emplace_back(r.RawDouble(i));
            else if (type == SqlValueType::DateTime)
                params.push_back(CDbValue::FromDate(r.RawDouble(i) + 2.0));
            else if (type == SqlValueType::Date)
                params.push_back(CDbValue::FromDate(r.RawDouble(i)));
            else
                params.emplace_back(r.m_valueTexts[i]);
        }
    // The connection is opened only after the statement is complete, and is closed again below
    // once the query has run or failed.
    OpenConnection();
    if (!m_pConnection)
        return true; // unknown: the caller must not add a duplicate
    bool exists = false;
    try
    {
        exists = m_pConnection->QueryValue(sql + where, params).AsInt() > 0;
    }
    catch (CException* e)
    {
        // An MFC exception caught by pointer must be released with Delete. It is not passed on, so
        // control still reaches CloseConnection, and a query that failed is answered with false.
        e->Delete();
        exists = false;
    }
    CloseConnection();
    return exists;
}
