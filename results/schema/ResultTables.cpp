/*
 * Creates the results tables a run's settings ask for, and fills the code tables that give result
 * codes their texts. Declaring a table opens it from its schema definition and stamps it, so a
 * later case can leave it standing. BuildReferenceTables builds the code tables in memory and
 * WriteTable stores them, rebuilding a table only when neither the file's image nor its present
 * contents will do; the version table is rewritten each time. A key hashed from the settings'
 * names and types ties image rows to those settings. The setting defaults are numbered in the same
 * way as the PrSettingType rows.
 */
#include "results/schema/ResultTables.h"

#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "results/ResultsContext.h"
#include "results/ResultsFileTemplate.h"
#include "results/ResultsSchema.h"

#include <iterator>

namespace
{

bool AccessWanted(const CModelSettingValues& s)
{
    return ResultsFileTablesDeclared(s);
}

bool AlternateColumns(const CResultsContext& e)
{
    return e.Settings().m_AlternateDatabaseCols.GetValue() != 0;
}

// Opens the table under the main model's name and defines its columns in the order of the
// definition. Null when the table cannot be opened or a column or the closing step is refused.
COpenResultsTable* OpenDeclared(CResultsContext& e, const CResultsTableDef& def)
{
    COpenResultsTable* t = e.Tables().OpenTable(def.name, e.MainModelName());
    BOOL ok = t != nullptr;
    // The loop stops at the first refused column, and a null table never enters it.
    for (size_t i = 0; ok && i < def.columns.size(); ++i)
        ok = e.Tables().CDefineField(t, def.columns[i].name, def.columns[i].kind, def.columns[i].size, TRUE);
    if (!ok || !e.Tables().CEndDefineFields(t, TRUE))
        return nullptr;
    // Stamped only after the declaration has ended, so StillDeclared cannot match a table that
    // failed half-way. The definition is kept by address: the match needs the same definition
    // object, not an equal one.
    t->m_pDeclaredAs = &def;
    t->m_bDeclaredAlternate = AlternateColumns(e);
    return t;
}

// The table is open in the results file as this run declared it from the
// same declaration, with the column names made alike, and ready for rows.
bool StillDeclared(CResultsContext& e, const CResultsTableDef& def)
{
    CResultsDatabaseFile* db = e.Tables().GetOpenDatabase();
    const COpenResultsTable* t = db ? db->FindTable(def.name) : nullptr;
    // The column-name setting is compared with the one in force when the table was declared,
    // because a change between cases would leave the table with the other set of names.
    return t && t->m_pDeclaredAs == &def && t->m_bEnded && t->HasInsert() && t->m_pDb == db &&
           t->m_bDeclaredAlternate == AlternateColumns(e);
}

} // namespace

// Goes through the schema once per call and declares the wanted tables that do not already stand.
// The first failure ends it with FALSE, leaving the tables declared before it in place; two
// ranging tables are excepted.
BOOL CreateResultTables(CResultsContext& e)
{
    const CModelSettingValues& s = e.Settings();
    // The tables an earlier case declared stand unless another program
    // changed the file since (then every table is looked up again).
    const bool stand = e.Tables().DeclarationsStand();
    for (const CResultsTableDef& def : GetResultsSchema())
    {
        // Definitions marked writtenBefore are passed over here even when wanted; OpenResultTable
        // can still open them by name.
        if (def.writtenBefore || !IsResultsTableWanted(def, s))
            continue;
        if (stand && StillDeclared(e, def))
            continue;
        const CString name = def.name;
        // OpenDeclared comes first in the condition, so the two ranging tables are tried like the
        // others; only their failure is let pass and the loop goes on.
        if (!OpenDeclared(e, def) && name != "PrRangeRHS" && name != "PrRangeCost")
            return FALSE;
    }
    return TRUE;
}

// Finds the definition by its exact name and declares it again on each call, without asking
// whether the settings want it or whether it still stands. Null for a name the schema lacks as
// well as for a failed declaration.
COpenResultsTable* OpenResultTable(CResultsContext& e, const CString& table)
{
    for (const CResultsTableDef& def : GetResultsSchema())
        if (table == def.name)
            return OpenDeclared(e, def);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Code and version tables

namespace
{

// The fixed part of one code table. Tables 11, 20 and 21 have no rows here and table 19 has only
// its first; BuildReferenceTables adds the rest by testing the number.
struct CodeTableText
{
    // Selects the special cases in BuildReferenceTables, Columns, StoredRows and WriteTable, so
    // renumbering a table means changing those tests too.
    int number;
    const char* name;
    const char* key;
    std::vector<std::pair<long, const char*>> rows;
};

// Texts of the penalty and economic-summary codes.
const char* const kPenaltyTexts[][3] = {
    {"Unknown", "", ""},
    {"Purchase minimum", "Stream", ""},
    {"Purchase maximum", "Purchase maximum", ""},
    {"Blend specification minimum", "Blend", "Quality"},
    {"Blend specification maximum", "Stream", "Quality"},
    {"Sale minimum", "Blend", ""},
    {"Sale maximum", "Stream", ""},
    {"Capacity minimum", "Stream", ""},
    {"Capacity maximum", "Stream", "Capacity"},
    {"Material balance", "Stream", ""},
    {"Inventory", "Stream", "Quality"},
    {"Utility balance", "Utility", ""},
    {"Process limit", "Process limit", ""},
    {"Recursion", "Recursion", ""},
};

// The economic-summary categories, by EconomicSummaryTypeID: 1 to 6 are the
// lines of a global model and of its local models' plant economics, 7 to 14
// those of every model, 15 and 16 a local model's share of transfer costs,
// 17 the penalties.
const char* const kEconomicTexts[] = {
    "Unknown",
    "Total sales",
    "Global purchases",
    "Total purchases",
    "Plant utilities",
    "Transfers",
    "Plant inventory change",
    "Purchases",
    "Sales",
    "Utility purchases",
    "Utility sales",
    "Inventory change",
    "Inventory holding cost",
    "Target inventory holding cost",
    "Operating cost",
    "Transfer cost, receiving plant",
    "Transfer cost, shipping plant",
    "Penalties",
};

// Built at the first call and kept for the life of the program; callers share the one list and
// read it only.
const std::vector<CodeTableText>& CodeTables()
{
    static const std::vector<CodeTableText> tables = {
        {1, "PrDBVersion", "DatabaseVersion", {{1, "V7.3.1"}}},
        {2, "PrVWBasis", "VWBasisID", {{0, "Weight"}, {1, "Volume"}}},
        {3, "PrBlendType", "BlendTypeID", {{0, "Unknown"}, {1, "Formula"}, {2, "Specification"}}},
        {4, "PrDataType", "DataTypeID", {{0, "Unknown"}, {1, "Text"}, {2, "Integer"}, {3, "Double"}, {4, "Date"}}},
        {5,
         "PrRangeType",
         "RangeTypeID",
         {{0, "Unknown"},
          {1, "FeedstockRanging"},
          {2, "ProductRanging"},
          {3, "CapacityRanging"},
          {4, "FeedstockBasketReduction"}}},
        {6,
         "PrQualityOrigin",
         "OriginID",
         {{0, "Unknown"},
          {1, "Fixed"},
          {2, "Recursed"},
          {3, "Pcalced"},
          {4, "Index Table"},
          {5, "Property Calculator"},
          {6, "SI Updated"},
          {7, "N/X Row in BLNSPEC"},
          {8, "P Row in BLNSPEC"},
          {9, "Transferred"}}},
        {7,
         "PrModelType",
         "ModelTypeID",
         {{0, "Standard"}, {1, "MultiPeriod"}, {2, "MultiPlant"}, {3, "MultiPeriodPlant"}}},
        {8, "PrPRowType", "PRowTypeID", {{1, "R - Only Text"}, {2, "T - Total"}, {3, "A - Average"}, {4, "N - Ratio"}}},
        {9,
         "PrSolutionStatus",
         "StatusID",
         {{0, "Unknown"},
          {1, "Optimal"},
          {2, "MaxPass Exceeded"},
          {3, "MaxIPass Exceeded"},
          {4, "Unbounded"},
          {5, "Infeasible"},
          {6, "Non Recursed Model"},
          {7, "User Exit"},
          {8, "System Error"},
          {9, "Max Time Exceeded"},
          {10, "Active Penalties"}}},
        {10, "PrRecursionType", "RecursionTypeID", {{0, "Unknown"}, {1, "Regular"}, {2, "Pre MIP"}, {3, "Post MIP"}}},
        {11, "PrPenaltyType", "PenaltyTypeID", {}},
        {12, "PrInteractionType", "InteractionTypeID", {{1, "Bonus"}, {2, "Interaction"}}},
        {13, "PrUnitType", "UnitTypeID", {{0, "BUY"}, {1, "Submod"}, {2, "Blend"}, {3, "SELL"}, {4, "Tank"}}},
        {14, "PrRFGEquation", "RFGEquationID", {{0, "Unknown"}, {1, "Complex"}, {2, "Simple"}, {3, "Alt Complex"}}},
        {15, "PrRFGArea", "RFGAreaID", {{0, "Unknown"}, {1, "Geographic Area B"}, {2, "Geographic Area C"}}},
        {16, "PrRFGSeason", "RFGSeasonID", {{0, "Unknown"}, {1, "Summer Blend"}, {2, "Winter Blend"}}},
        {17, "PrRFGPhase", "RFGPhaseID", {{0, "Unknown"}, {1, "Pre 1/1/2000"}, {2, "Post 1/1/2000"}}},
        {18,
         "PrRFGBlendType",
         "RFGBlendTypeID",
         {{0, "Unknown"}, {1, "RFG"}, {2, "CONV"}, {3, "CARB"}, {4, "CARB3 HC Emission"}, {5, "CARB3 No Emission"}}},
        {19, "PrRFGQualityType", "RFGQualityID", {{0, "Unknown"}}},
        {20, "PrEconomicSummaryType", "EconomicSummaryTypeID", {}},
        {21, "PrSettingType", "SettingTypeID", {}},
    };
    return tables;
}

// The answers are the ids of the PrDataType rows, so a DataTypeID in PrSettingType can be looked
// up there: a double setting gives 3, "Double". A type not listed gives 0, "Unknown".
long DataTypeOf(int valueType)
{
    switch (valueType)
    {
    case SETTING_TYPE_STRING: return 1;
    case SETTING_TYPE_INT: return 2;
    case SETTING_TYPE_DOUBLE: return 3;
    case SETTING_TYPE_DATETIME: return 4;
    default: return 0;
    }
}

} // namespace

// Replaces the contents of both outputs and writes nothing to a database. The export may be null,
// as when the image's rows are built; the build text is then left empty and the tables must not be
// asked to write themselves.
void BuildReferenceTables(CResultsContext* pExport, const CModelSettingValues& settings, double dNow,
                          std::vector<CDbEnumTable>& tables, CDbDatabaseVersion& version)
{
    version.m_records.clear();
    CDbDatabaseVersionRecord v;
    v.m_strVersion = "V12";
    v.m_strBuild = pExport ? pExport->m_strSystemVersion : CString();
    v.m_dCreated = dNow;
    version.m_records.push_back(v);

    tables.clear();
    // One key serves all the tables, although only PrSettingType draws on the settings. A renamed
    // setting therefore changes the key of every code table.
    const std::uint64_t source = CodeTablesSourceKey(settings);
    for (const CodeTableText& text : CodeTables())
    {
        CDbEnumTable t(text.number, pExport);
        t.m_strName = text.name;
        t.m_strKeyColumn = text.key;
        t.m_nSourceKey = source;
        // Room for the rows at once: PrSettingType's hundreds grown a row at a
        // time touched twice its own size of new pages at every case.
        t.m_records.reserve(text.rows.size() +
                            (text.number == 21 ? static_cast<size_t>(settings.m_list.GetCount()) : 18));
        for (const auto& [id, desc] : text.rows)
            t.m_records.push_back({id, desc, 0, CString(), CString()});
        // The bound must equal the number of entries in kPenaltyTexts, since the id is the index:
        // ids 0 to 13 for its 14 entries. Id 3 gives "Blend specification minimum" with the tags
        // "Blend" and "Quality".
        if (text.number == 11)
            for (long id = 0; id < 14; ++id)
                t.m_records.push_back({id, kPenaltyTexts[id][0], 0, kPenaltyTexts[id][1], kPenaltyTexts[id][2]});
        // Ids 1 to 14 follow the "Unknown" row 0 from the fixed list, making 15 rows; the added
        // ones carry no description.
        if (text.number == 19)
            for (long id = 1; id <= 14; ++id)
                t.m_records.push_back({id, CString(), 0, CString(), CString()});
        // The id indexes kEconomicTexts directly, so a text inserted in the middle would shift the
        // meaning of the ids after it.
        if (text.number == 20)
            for (long id = 0; id <= 17; ++id)
                t.m_records.push_back({id, kEconomicTexts[id], 0, CString(), CString()});
        if (text.number == 21)
        {
            // Ids follow the order of the settings list, starting at 1. WriteSettingDefaults
            // counts its list the same way, so the two tables agree on an id only while both lists
            // hold the same settings in the same order.
            long id = 1;
            for (POSITION pos = settings.m_list.GetHeadPosition(); pos;)
            {
                const CSettingItem* item = settings.m_list.GetNext(pos);
                t.m_records.push_back({id++, item->GetName(), DataTypeOf(item->GetValueType()), CString(), CString()});
            }
        }
        tables.push_back(std::move(t));
    }
}

// Needs the export set in the object, as it is used without a test.
BOOL CDbDatabaseVersion::WriteTable()
{
    CResultsContext& e = *m_pExport;
    // Written whole each time, so the table holds exactly its rows.
    e.Tables().DeleteTableForRewrite("PrDatabaseVersion");
    COpenResultsTable* t = e.Tables().OpenTable("PrDatabaseVersion", e.MainModelName());
    if (!t)
        return FALSE;
    // When tables are not declared the work ends here with success and no row is added.
    if (!AccessWanted(e.Settings()))
        return TRUE;
    if (!e.Tables().CDefineTextField(t, "Version", 20) || !e.Tables().CDefineTextField(t, "Build", 10) ||
        !e.Tables().CDefineTextField(t, "CompatibleWith", 50) || !e.Tables().CDefineTextField(t, "Note", 100) ||
        !e.Tables().CDefineDateField(t, "DateCreated") || !e.Tables().CEndDefineFields(t))
        return FALSE;
    // The calls are chained, so the first failure skips the rest of the record, including its
    // update, and ends the method.
    for (const CDbDatabaseVersionRecord& r : m_records)
        if (!e.Tables().CAddNewRecord(t) || !e.Tables().CSetTextValue(t, "Version", r.m_strVersion) ||
            !e.Tables().CSetTextValue(t, "Build", r.m_strBuild) ||
            !e.Tables().CSetTextValue(t, "CompatibleWith", r.m_strCompatibleWith) ||
            !e.Tables().CSetTextValue(t, "Note", r.m_strNote) ||
            !e.Tables().CSetDateTimeValue(t, "DateCreated", r.m_dCreated) || !e.Tables().CUpdateRecord(t))
            return FALSE;
    return TRUE;
}

// The one definition of a code table's columns, used for the image, for the comparison with an
// existing file and for the declaration. StoredRows fills its cells by position in this order, so
// a column added here needs a cell there and in WriteTable.
std::vector<COpenResultsTable::Column> CDbEnumTable::Columns() const
{
    std::vector<COpenResultsTable::Column> columns;
    if (m_nNumber == 21)
        columns = {{m_strKeyColumn, ResultsColumnKind::Long, 0},
                   {"Keyword", ResultsColumnKind::Text, 50},
                   {"DataTypeID", ResultsColumnKind::Short, 0}};
    else
        columns = {{m_strKeyColumn, ResultsColumnKind::Short, 0}, {"Description", ResultsColumnKind::Text, 50}};
    if (m_nNumber == 11)
        columns.insert(columns.end(), {{"Tag1", ResultsColumnKind::Text, 50}, {"Tag2", ResultsColumnKind::Text, 50}});
    return columns;
}

// Gives the rows in the form the file stores them, so that they can stand in an image or be
// compared with a table already there.
std::vector<std::vector<CDbValue>> CDbEnumTable::StoredRows() const
{
    const bool settingTable = m_nNumber == 21;
    const bool penaltyTable = m_nNumber == 11;
    std::vector<std::vector<CDbValue>> rows;
    rows.reserve(m_records.size());
    for (const CDbEnumRecord& r : m_records)
    {
        // Ids and data types are narrowed to short as WriteTable does, then widened for the value
        // type. An id of 70000 would become 4464 (70000 - 65536) in both places; PrSettingType
        // keeps its id as a long.
        std::vector<CDbValue>& row = rows.emplace_back();
        if (settingTable)
            row = {CDbValue(r.m_nId), CResultsTableWriter::StoredText(r.m_strText, 50),
                   CDbValue(static_cast<int>(static_cast<short>(r.m_nDataType)))};
        else
            row = {CDbValue(static_cast<int>(static_cast<short>(r.m_nId))),
                   CResultsTableWriter::StoredText(r.m_strText, 50)};
        if (penaltyTable)
            row.insert(row.end(), {CResultsTableWriter::StoredText(r.m_strTag1, 50),
                                   CResultsTableWriter::StoredText(r.m_strTag2, 50)});
    }
    return rows;
}

// Depends on the order of the settings as well as on their names and types. Their values and the
// fixed texts of CodeTables play no part in it.
std::uint64_t CodeTablesSourceKey(const CModelSettingValues& settings)
{
    // FNV-1a over each setting's name and data type.
    std::uint64_t h = 14695981039346656037ull;
    // The cast to unsigned char keeps a byte above 127 from being sign-extended and flipping the
    // upper bits of the hash.
    const auto add = [&](const char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    };
    for (POSITION pos = settings.m_list.GetHeadPosition(); pos;)
    {
        const CSettingItem* item = settings.m_list.GetNext(pos);
        const CString& name = item->GetName();
        add(name.GetString(), static_cast<std::size_t>(name.GetLength()));
        // The type digit and line end also part the names. Text settings "AB" and "C" feed in
        // "AB1\nC1\n", while "A" and "BC" feed in "A1\nBC1\n"; without the parting both pairs
        // would give "ABC".
        const char type[2] = {static_cast<char>('0' + DataTypeOf(item->GetValueType())), '\n'};
        add(type, sizeof type);
    }
    // Zero is kept free to mean "no key": WriteTable does not try the image for a table whose key
    // is 0.
    return h == 0 ? 1 : h;
}

namespace
{
// The code tables a new results file's image holds with their rows (all but
// the version table, whose row names the run's time), each with the columns
// WriteTable declares, the rows built only when asked.
std::vector<CResultsImageCodeTable> ImageCodeTables(const CModelSettingValues& settings, bool bRows)
{
    std::vector<CResultsImageCodeTable> out;
    if (bRows)
    {
        std::vector<CDbEnumTable> tables;
        // BuildReferenceTables fills a version record too; it is dropped here, which is why a null
        // export and a time of 0 will do.
        CDbDatabaseVersion version(nullptr);
        BuildReferenceTables(nullptr, settings, 0, tables, version);
        out.reserve(tables.size());
        for (const CDbEnumTable& t : tables)
            out.push_back({t.m_strName, t.Columns(), t.StoredRows()});
        return out;
    }
    // Columns reads only the number and the key column's name, so these tables need no records.
    for (const CodeTableText& text : CodeTables())
    {
        CDbEnumTable t(text.number, nullptr);
        t.m_strName = text.name;
        t.m_strKeyColumn = text.key;
        out.push_back({t.m_strName, t.Columns(), {}});
    }
    return out;
}

// Given to the results files' images as the program starts.
const bool kImageCodeTablesGiven = (SetResultsImageCodeTables({CodeTablesSourceKey, ImageCodeTables}), true);
} // namespace

// Tries the cheapest way first: take over the image's table, then keep a table with equal
// contents, and only then delete and write anew. Both short cuts need declared tables; otherwise
// the table is always rewritten.
BOOL CDbEnumTable::WriteTable()
{
    CResultsContext& e = *m_pExport;
    const bool settingTable = m_nNumber == 21;
    const bool penaltyTable = m_nNumber == 11;
    const bool declared = AccessWanted(e.Settings());
    const std::vector<COpenResultsTable::Column> columns = Columns();
    // Passed as a function, so the rows need be built only if the comparison comes to need them.
    const auto rowsAsWritten = [&] { return StoredRows(); };
    // A new file made from an image whose table holds the rows built from
    // the same settings' names keeps them: the image's rows were stored as
    // the rows below would be.
    if (declared && m_nSourceKey != 0 && e.Tables().TakeImageTableAsWritten(m_strName, columns, m_nSourceKey))
        return TRUE;
    // A file that holds the table as this run would write it keeps it: the
    // drop and the table made again cost a catalogue change each.
    if (declared && e.Tables().HoldsTableAsWritten(m_strName, columns, rowsAsWritten))
        return TRUE;
    e.Tables().DeleteTableForRewrite(m_strName);
    COpenResultsTable* t = e.Tables().OpenTable(m_strName, e.MainModelName());
    if (!t)
        return FALSE;
    if (declared)
    {
        // After the first refused column the remaining ones are not defined.
        BOOL ok = TRUE;
        for (const auto& c : columns)
            ok = ok && e.Tables().CDefineField(t, c.name, c.kind, c.size);
        if (!ok || !e.Tables().CEndDefineFields(t))
            return FALSE;
    }
    // The rows built whole: the key, the text and the data type or the tags.
    std::vector<const char*> names = {m_strKeyColumn, settingTable ? "Keyword" : "Description"};
    // The names must stand in the order of the indexes used below: key 0, text 1, then DataTypeID
    // at 2 for PrSettingType, or Tag1 at 2 and Tag2 at 3 for PrPenaltyType.
    if (settingTable)
        names.push_back("DataTypeID");
    if (penaltyTable)
        names.insert(names.end(), {"Tag1", "Tag2"});
    CWholeRows built(e.Tables(), t, names.data(), names.size(), false);
    for (const CDbEnumRecord& r : m_records)
    {
        BOOL ok = built.Begin();
        if (settingTable)
            ok = ok && built.Long(0, r.m_nId) && built.Text(1, r.m_strText) &&
                 built.Short(2, static_cast<short>(r.m_nDataType));
        else
            ok = ok && built.Short(0, static_cast<short>(r.m_nId)) && built.Text(1, r.m_strText);
        // Index 2 is free here, because no table is both the setting and the penalty table.
        if (penaltyTable)
            ok = ok && built.Text(2, r.m_strTag1) && built.Text(3, r.m_strTag2);
        if (!ok || !built.End())
            return FALSE;
    }
    return TRUE;
}

// The values come from `defaults`, while the export's own settings decide on declaring the columns
// and on writing dates. Each row sets its id and at most the one value column that fits the
// setting's type.
BOOL WriteSettingDefaults(CResultsContext& e, const CModelSettingValues& defaults)
{
    // Written whole: a table that gained a full set of rows at every run would
    // hold each setting many times.
    e.Tables().DeleteTableForRewrite("PrSettingDefault");
    COpenResultsTable* t = e.Tables().OpenTable("PrSettingDefault", e.MainModelName());
    if (!t)
        return FALSE;
    const CModelSettingValues& s = e.Settings();
    if (AccessWanted(s) &&
        !(e.Tables().CDefineLongIntegerField(t, "SettingTypeID") && e.Tables().CDefineTextField(t, "TextValue", 255) &&
          e.Tables().CDefineLongIntegerField(t, "IntegerValue") && e.Tables().CDefineDoubleField(t, "DoubleValue") &&
          e.Tables().CDefineDateField(t, "DateValue") && e.Tables().CEndDefineFields(t)))
        return FALSE;
    // The table's hundreds of rows built whole, the columns looked up once;
    // a column the table lacks is set by its name, which names it in the failure.
    enum Column
    {
        kType,
        kText,
        kInteger,
        kDouble,
        kDate
    };
    // Indexed by the Column enumerators, so the two lists must keep the same order.
    static const char* const kNames[] = {"SettingTypeID", "TextValue", "IntegerValue", "DoubleValue", "DateValue"};
    CWholeRows built(e.Tables(), t, kNames);
    // Advanced for every setting, including those stored without a value, so that a gap never
    // shifts the later ids.
    long id = 1;
    for (POSITION pos = defaults.m_list.GetHeadPosition(); pos; ++id)
    {
        const CSettingItem* item = defaults.m_list.GetNext(pos);
        BOOL ok = built.Begin() && built.Long(kType, id);
        switch (item->GetValueType())
        {
        case SETTING_TYPE_STRING:
        {
            // A copy is trimmed, so the setting itself keeps its trailing blanks.
            CString text = static_cast<const CSettingStr*>(item)->GetValue();
            text.TrimRight();
            ok = ok && built.Text(kText, text, 254);
            break;
        }
        case SETTING_TYPE_INT:
            ok = ok && built.Long(kInteger, static_cast<const CSettingInt*>(item)->GetValue());
            break;
        case SETTING_TYPE_DOUBLE:
        {
            const double d = static_cast<const CSettingDouble*>(item)->GetValue();
            // A value of exactly 1e30 is left out: the row is still added with its id, but
            // DoubleValue is not set.
            if (d != 1e30)
                ok = ok && built.Double(kDouble, d);
            break;
        }
        case SETTING_TYPE_DATETIME:
            // For other output the date setting's row carries its id alone.
            if (s.IsAccessOutput())
                ok = ok &&
                     built.Date(kDate, static_cast<double>(static_cast<const CSettingDateTime*>(item)->GetValue()));
            break;
        // A setting of another type still gets its row, matching its PrSettingType row with
        // DataTypeID 0.
        default: break;
        }
        // A failed value or row ends the method at once, leaving the table with the rows added so
        // far.
        if (!ok || !built.End())
            return FALSE;
    }
    return TRUE;
}
