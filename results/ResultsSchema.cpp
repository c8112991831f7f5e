/*
 * Answers which results tables exist, what columns and keys they have, and whether given settings
 * ask for them. The definitions are static data built on first use and never changed afterwards,
 * so references and pointers to them stay good until the program ends. Lookups by name go through
 * the schema list alone; the reference tables are a separate list that a name search does not
 * reach. Conditions are plain text, evaluated against the settings at each call.
 */
#include "results/ResultsSchema.h"

#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

#include <cctype>
#include <cstring>

namespace
{

// Only an integer setting can be on. An unknown name or a setting of another type counts as off,
// so a misspelt name in a condition drops its table, while the same name after "!" lets the table
// through.
bool SettingOn(const CModelSettingValues& s, const std::string& name)
{
    const CSettingItem* item = s.m_list.FindByName(name.c_str());
    if (!item)
        return false;
    if (item->GetValueType() == SETTING_TYPE_INT)
        return static_cast<const CSettingInt*>(item)->GetValue() != 0;
    return false;
}

} // namespace

// All words must hold, and the first that fails ends the search. With "A !B", A on and B off give
// true; A on and B on fail at the second word. A null or empty condition is always met.
bool IsResultsTableWanted(const CResultsTableDef& table, const CModelSettingValues& settings)
{
    // The condition's words, split at blanks in place (most tables have none).
    const char* p = table.condition;
    while (p && *p)
    {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* end = p;
        while (*end && !std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        // Blanks at the end of the condition leave an empty word here, which must not be looked up
        // as a setting.
        if (end == p)
            break;
        const bool negate = *p == '!';
        // A plain word fails when its setting is off (false == false), a negated one when it is on
        // (true == true).
        if (SettingOn(settings, std::string(negate ? p + 1 : p, end)) == negate)
            return false;
        p = end;
    }
    return true;
}

bool ResultsFileTablesDeclared(const CModelSettingValues& s)
{
    // The format's name is compared whole and with case.
    return s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue() != 0 ||
           s.m_DatabaseOutputFormat.GetValue().Compare("SQL Server") == 0;
}

const std::vector<CResultsTableDef>& GetResultsSchema()
{
    static const std::vector<CResultsTableDef> tables = {
#include "results/ResultsSchemaTable.inc"
    };
    return tables;
}

// None of these definitions carries a condition or key columns; the one key a table here gets is
// named in GetTableKeyColumns.
const std::vector<CResultsTableDef>& GetResultsReferenceTables()
{
    static const std::vector<CResultsTableDef> tables = []
    {
        constexpr ResultsColumnKind kText = ResultsColumnKind::Text;
        std::vector<CResultsTableDef> made;
        made.push_back({"PrDatabaseVersion",
                        "",
                        true,
                        {{"Version", kText, 20},
                         {"Build", kText, 10},
                         {"CompatibleWith", kText, 50},
                         {"Note", kText, 100},
                         {"DateCreated", ResultsColumnKind::Date, 0}},
                        {}});
        // The code tables: a number and its text.
        static const char* const kCodes[][2] = {
            {"PrDBVersion", "DatabaseVersion"},   {"PrVWBasis", "VWBasisID"},
            {"PrBlendType", "BlendTypeID"},       {"PrDataType", "DataTypeID"},
            {"PrRangeType", "RangeTypeID"},       {"PrQualityOrigin", "OriginID"},
            {"PrModelType", "ModelTypeID"},       {"PrPRowType", "PRowTypeID"},
            {"PrSolutionStatus", "StatusID"},     {"PrRecursionType", "RecursionTypeID"},
            {"PrPenaltyType", "PenaltyTypeID"},   {"PrInteractionType", "InteractionTypeID"},
            {"PrUnitType", "UnitTypeID"},         {"PrRFGEquation", "RFGEquationID"},
            {"PrRFGArea", "RFGAreaID"},           {"PrRFGSeason", "RFGSeasonID"},
            {"PrRFGPhase", "RFGPhaseID"},         {"PrRFGBlendType", "RFGBlendTypeID"},
            {"PrRFGQualityType", "RFGQualityID"}, {"PrEconomicSummaryType", "EconomicSummaryTypeID"},
        };
        for (const auto& [name, key] : kCodes)
        {
            // The number column's name differs from table to table, while the text column is
            // always Description.
            CResultsTableDef def{name, "", true, {{key, ResultsColumnKind::Short, 0}, {"Description", kText, 50}}, {}};
            // The penalty types alone have two more texts, placed after Description because column
            // order is part of the definition.
            if (std::strcmp(name, "PrPenaltyType") == 0)
                def.columns.insert(def.columns.end(), {{"Tag1", kText, 50}, {"Tag2", kText, 50}});
            made.push_back(std::move(def));
        }
        made.push_back({"PrSettingType",
                        "",
                        true,
                        {{"SettingTypeID", ResultsColumnKind::Long, 0},
                         {"Keyword", kText, 50},
                         {"DataTypeID", ResultsColumnKind::Short, 0}},
                        {}});
        made.push_back({"PrSettingDefault",
                        "",
                        true,
                        {{"SettingTypeID", ResultsColumnKind::Long, 0},
                         {"TextValue", kText, 255},
                         {"IntegerValue", ResultsColumnKind::Long, 0},
                         {"DoubleValue", ResultsColumnKind::Double, 0},
                         {"DateValue", ResultsColumnKind::Date, 0}},
                        {}});
        return made;
    }();
    return tables;
}

// A linear search with case. The pointer returned is into the static list, so the caller must not
// free it.
const CResultsTableDef* FindResultsTable(const CString& strName)
{
    for (const CResultsTableDef& t : GetResultsSchema())
        if (std::strcmp(t.name, strName) == 0)
            return &t;
    return nullptr;
}

// Names are added after whatever `keys` already holds, so a caller that reuses the vector must
// clear it first. The two tables named here return early and never take keys from the schema as
// well.
void GetTableKeyColumns(const CString& strTable, std::vector<CString>& keys)
{
    if (strTable == "PrSpreadsheetTables")
    {
        for (const char* k : {"SolutionID", "TableName", "Workbook", "Sheet"})
            keys.emplace_back(k);
        return;
    }
    // The setting names, one row per setting of the program (some 750): every
    // case's settings are joined to them by their number.
    if (strTable == "PrSettingType")
    {
        keys.emplace_back("SettingTypeID");
        return;
    }
    if (const CResultsTableDef* t = FindResultsTable(strTable))
        for (const char* k : t->keys)
            keys.emplace_back(k);
}
