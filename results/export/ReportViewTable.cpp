// The report views built from definitions. A view over a results table
// selects the row's key columns with the texts that explain them (model,
// period, stream, unit, quality, group ... tables, joined on the keys of
// their tables), then the table's other columns. A view over another view
// selects that view's rows in report order. The report-writer views join
// the case periods of every node (RW_CasePeriod) and come in volume/weight
// pairs whose union is the plain view.
//
// SQLite views take no parameters: the views that keep only rows whose
// activity reaches a precision the reader supplies keep every row here, and
// the reader filters on the activity column. Crosstabs are plain rows of
// (row heads, column head, value).
#include "results/export/ReportViewTable.h"

#include "results/ResultsSchema.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace
{

// A table that explains one key column of a results table.
struct CDimension
{
    // The key may occur in more than one entry: BlendID is matched once against PrBlend and once
    // against PrStream, and SelectFromTable adds a join for each entry that fits.
    const char* keyColumn; // the key column of the results table
    const char* table;
    // Names the joined table in the SQL, so it must differ from the other entries' aliases and
    // from those SelectFromTable writes itself: T, CP, N, D, M, P, UM and UMT. View definitions
    // also refer to these aliases, as B.BlendTypeID = 1 does, so renaming one means going through
    // the where and extra join texts.
    const char* alias;
    const char* tableKey; // the describing table's column matched to keyColumn
    // Adds SolutionID to the join condition. The code tables leave this and byCase false and are
    // matched on their key alone.
    bool bySolution;
    // Adds CaseID to the join condition. A results table without a CaseID column then skips the
    // entry, as the condition could not be written for it.
    bool byCase;
    // When set, it is matched to the results table's NodeID or ModelID, whichever NodeColumnOf
    // picks. The names on both sides may differ: PrUnit's ModelID can be compared with a row's
    // NodeID.
    const char* nodeColumn;                                   // the describing table's node column, "" when it has none
    // The second name of each pair is what the view shows. It carries the kind of thing it
    // describes, because Tag and Description occur in many of these tables and the first column to
    // take a name keeps it.
    std::vector<std::pair<const char*, const char*>> columns; // column, shown as
};

// The order of the entries counts in two ways: the joins are written in it, and when two entries
// would show the same name the earlier one wins.
const std::vector<CDimension>& Dimensions()
{
    // Built on the first call and only read afterwards, so later calls return the same list.
    static const std::vector<CDimension> dims = {
        {"StreamID",
         "PrStream",
         "S",
         "StreamID",
         true,
         true,
         "NodeID",
         {{"Tag", "StreamTag"},
          {"ReportTag", "StreamReportTag"},
          {"Description", "StreamDescription"},
          {"ReportOrder", "StreamReportOrder"},
          {"LiquidConversion", "LiquidConversion"}}},
        {"UtilityID",
         "PrUtility",
         "U",
         "UtilityID",
         true,
         true,
         "ModelID",
         {{"Tag", "UtilityTag"}, {"Description", "UtilityDescription"}, {"ReportOrder", "UtilityReportOrder"}}},
        {"UnitID",
         "PrUnit",
         "UN",
         "UnitID",
         true,
         true,
         "ModelID",
         {{"Tag", "UnitTag"}, {"Description", "UnitDescription"}, {"ReportOrder", "UnitReportOrder"}}},
        {"CapacityID",
         "PrCapacity",
         "C",
         "CapacityID",
         true,
         true,
         "ModelID",
         {{"Tag", "CapacityTag"}, {"Description", "CapacityDescription"}, {"ReportOrder", "CapacityReportOrder"}}},
        {"ProcessCapacityID",
         "PrProcessCapacity",
         "PC",
         "ProcessCapacityID",
         true,
         true,
         "ModelID",
         {{"Tag", "ProcessCapacityTag"},
          {"Description", "ProcessCapacityDescription"},
          {"ReportOrder", "ProcessCapacityReportOrder"}}},
        {"BlenderCapacityID",
         "PrBlenderCapacity",
         "BC",
         "BlenderCapacityID",
         true,
         true,
         "ModelID",
         {{"Tag", "BlenderCapacityTag"},
          {"Description", "BlenderCapacityDescription"},
          {"ReportOrder", "BlenderCapacityReportOrder"}}},
        {"QualityID",
         "PrQuality",
         "Q",
         "QualityID",
         true,
         true,
         "ModelID",
         {{"Tag", "QualityTag"},
          {"ReportTag", "QualityReportTag"},
          {"Description", "QualityDescription"},
          {"ReportOrder", "QualityReportOrder"}}},
        {"GroupID",
         "PrGroup",
         "G",
         "GroupID",
         true,
         true,
         "NodeID",
         {{"Tag", "GroupTag"},
          {"ReportTag", "GroupReportTag"},
          {"Description", "GroupDescription"},
          {"GroupNumber", "GroupNumber"}}},
        {"GroupUnitID",
         "PrGroupUnit",
         "GU",
         "GroupUnitID",
         true,
         true,
         "ModelID",
         {{"Tag", "GroupUnitTag"}, {"ReportTag", "GroupUnitReportTag"}, {"Description", "GroupUnitDescription"}}},
        // A blend is the stream it makes.
        {"BlendID",
         "PrBlend",
         "B",
         "BlendID",
         true,
         true,
         "NodeID",
         {{"BlendTypeID", "BlendTypeID"}, {"ReportOrder", "BlendReportOrder"}}},
        {"BlendID",
         "PrStream",
         "BS",
         "StreamID",
         true,
         true,
         "NodeID",
         {{"Tag", "BlendTag"}, {"ReportTag", "BlendReportTag"}, {"Description", "BlendDescription"}}},
        {"MarketID",
         "PrMarket",
         "MK",
         "MarketID",
         true,
         true,
         "",
         {{"Tag", "MarketTag"}, {"Description", "MarketDescription"}}},
        {"ModeID", "PrMode", "MD", "ModeID", true, true, "", {{"Tag", "ModeTag"}, {"Description", "ModeDescription"}}},
        {"KpiID",
         "PrKpi",
         "K",
         "KpiID",
         true,
         true,
         "NodeID",
         {{"Tag", "KpiTag"},
          {"ReportTag", "KpiReportTag"},
          {"Description", "KpiDescription"},
          {"YellowValue", "YellowValue"},
          {"RedValue", "RedValue"},
          {"ReportOrder", "KpiReportOrder"}}},
        {"UOMTypeID", "PrUOMType", "UT", "UOMTypeID", true, true, "ModelID", {{"Description", "UOMDescription"}}},
        // The code tables.
        {"EconomicSummaryTypeID",
         "PrEconomicSummaryType",
         "ET",
         "EconomicSummaryTypeID",
         false,
         false,
         "",
         {{"Description", "EconomicSummaryDescription"}}},
        {"PenaltyTypeID",
         "PrPenaltyType",
         "PT",
         "PenaltyTypeID",
         false,
         false,
         "",
         {{"Description", "PenaltyDescription"}}},
        {"SettingTypeID",
         "PrSettingType",
         "ST",
         "SettingTypeID",
         false,
         false,
         "",
         {{"Keyword", "Keyword"}, {"DataTypeID", "DataTypeID"}}},
        {"InteractionTypeID",
         "PrInteractionType",
         "IT",
         "InteractionTypeID",
         false,
         false,
         "",
         {{"Description", "InteractionDescription"}}},
        {"PRowTypeID", "PrPRowType", "RT", "PRowTypeID", false, false, "", {{"Description", "PRowTypeDescription"}}},
        {"RecursionTypeID",
         "PrRecursionType",
         "RCT",
         "RecursionTypeID",
         false,
         false,
         "",
         {{"Description", "RecursionTypeDescription"}}},
        {"OriginID", "PrQualityOrigin", "QO", "OriginID", false, false, "", {{"Description", "OriginDescription"}}},
        {"SolutionStatus",
         "PrSolutionStatus",
         "SS",
         "StatusID",
         false,
         false,
         "",
         {{"Description", "SolutionStatusDescription"}}},
        {"RFGBlendTypeID",
         "PrRFGBlendType",
         "RBT",
         "RFGBlendTypeID",
         false,
         false,
         "",
         {{"Description", "RFGBlendTypeDescription"}}},
        {"RFGAreaID", "PrRFGArea", "RA", "RFGAreaID", false, false, "", {{"Description", "RFGAreaDescription"}}},
        {"RFGPhaseID", "PrRFGPhase", "RP", "RFGPhaseID", false, false, "", {{"Description", "RFGPhaseDescription"}}},
        {"RFGSeasonID",
         "PrRFGSeason",
         "RS",
         "RFGSeasonID",
         false,
         false,
         "",
         {{"Description", "RFGSeasonDescription"}}},
        {"RFGEquationID",
         "PrRFGEquation",
         "RE",
         "RFGEquationID",
         false,
         false,
         "",
         {{"Description", "RFGEquationDescription"}}},
    };
    return dims;
}

// How the rows of a results table are framed.
enum class Frame
{
    // Depot rows drop out here when their node has no row in PrModel. A table with neither NodeID
    // nor ModelID gets no such join and keeps its rows.
    Model,      // the model of the row (inner join), its period described
    Depot,      // the depot of the row (inner join), its period described
    CasePeriod, // the report writer's case period of the row's node (inner join)
};

// One view.
struct CViewDef
{
    // The texts are held as bare pointers and must outlive the definition. That holds for
    // literals; for names put together at run time the CViewRecipe owns the string and the pointer
    // is set again just before Build.
    const char* name;
    // FindResultsTable decides which of the two it is. Over a results table the row is called T in
    // the other texts; over a view it goes by the view's own name.
    const char* source; // a results table or a view
    // Joined to other conditions with AND and without brackets, so a text with OR at its top level
    // would have to bring its own.
    const char* where = "";
    // Plain column names separated by commas. Over a view OrderOf splits the text at the commas
    // and puts the view's name before each part, so an expression with a comma inside would be
    // torn apart.
    const char* order = ""; // sort columns after the key columns
    unsigned flags = 0;
    // Each entry needs the form "x AS Name" with a single AS in capitals, because AddExtraColumns
    // finds the shown names by that word. The names are not checked against the columns already
    // shown.
    const char* extraColumns = ""; // more select-list entries, after the others
    const char* extraJoins = "";   // more joins, after the others
};

// kNoGroupedUnits, kUtilityPrices and kZeroPrices are for views over another view: their joins and
// columns are written in that branch of Build alone. A view over a results table spells such a
// join out in extraJoins, as RN_Units does.
enum : unsigned
{
    kDown = 1u << 0,           // keys, then PeriodID, then the sort columns
    kAcross = 1u << 1,         // keys, the sort columns, then PeriodID
    kNoGroupedUnits = 1u << 2, // units that belong to no unit group
    kUtilityPrices = 1u << 3,  // utility purchase cost and sale price with their activities
    kZeroPrices = 1u << 4,     // the same four columns as constants 0.
    kDepot = 1u << 5,          // rows of depot nodes
    kCasePeriod = 1u << 6,     // joined with the report writer's case periods
    kPlainOrder = 1u << 7,     // the sort columns alone
    kTwins = 1u << 8,          // RN_x (kDown) and RN_Acrossx (kAcross) together
};

using Columns = std::vector<CString>;

// Set once the report-writer views' texts are made.
std::atomic<bool>& ReportWriterViewsMadeFlag()
{
    // Atomic, so that ReportWriterViewsMade can ask from another thread without waiting for the
    // texts or starting their making.
    static std::atomic<bool> made{false};
    return made;
}

// Column names by view name, for views that read other views. It is filled while
// GetReportWriterViews makes its list; CNewViews keeps its own columns beside each text and looks
// here only after that call has returned, so the map is no longer changing when it is read.
std::map<CString, Columns>& KnownColumns()
{
    static std::map<CString, Columns> known;
    return known;
}

bool Has(const Columns& columns, const char* name)
{
    return std::find(columns.begin(), columns.end(), CString(name)) != columns.end();
}

// The separator goes before each part but the first, so an empty list gives an empty text and a
// single part comes back as it is.
CString Join(const std::vector<CString>& parts, const char* sep)
{
    CString out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? CString(sep) : CString()) + parts[i];
    return out;
}

// The node column of a results table: NodeID, else ModelID, else empty.
CString NodeColumnOf(const CResultsTableDef& t)
{
    // NodeID wins wherever it stands: the loop returns at once on it, but only remembers a ModelID
    // and goes on looking. An empty result tells the callers to leave out the joins that need a
    // node.
    bool model = false;
    for (const CResultsColumnDef& c : t.columns)
    {
        const CString name = c.name;
        if (name == "NodeID")
            return "NodeID";
        model = model || name == "ModelID";
    }
    return model ? "ModelID" : "";
}

bool TableHas(const CResultsTableDef& t, const char* column)
{
    for (const CResultsColumnDef& c : t.columns)
        if (CString(c.name) == column)
            return true;
    return false;
}

// The select over a results table with its described keys; the columns it
// shows go to columns.
CString SelectFromTable(const CViewDef& v, const CResultsTableDef& t, Columns& columns)
{
    // Each join goes into one list and each shown column into another, and the text is put
    // together at the end. The result has neither WHERE nor ORDER BY; Build adds them, and
    // AddBasisPair relies on their absence to slip its own columns and join in.
    std::vector<CString> select, joins;
    std::set<CString> used;
    // The first expression to take a name keeps it and later ones are dropped without notice.
    // Frame columns therefore win over the table's own, and own columns win over texts that come
    // from later joins. select and columns grow together, so their order stays the same.
    auto show = [&](const CString& expr, const CString& as)
    {
        if (used.count(as))
            return;
        used.insert(as);
        columns.push_back(as);
        // Named with AS, so that the sort keys name the view's columns.
        select.push_back(expr + " AS " + as);
    };
    const CString node = NodeColumnOf(t);
    const bool hasCase = TableHas(t, "CaseID");
    const bool hasPeriod = TableHas(t, "PeriodID");
    // When both flags are set the case period frame wins over the depot frame.
    const Frame frame = (v.flags & kCasePeriod) ? Frame::CasePeriod : (v.flags & kDepot) ? Frame::Depot : Frame::Model;
    // These columns belong to the frame and are passed over in the loop over the table's own
    // columns. With no node column an empty string goes into the set, which matches no column
    // name.
    std::set<CString> handled = {"SolutionID", "CaseID", "PeriodID", node};

    // A table without a node column cannot join the report writer's nodes. It takes the other
    // branch, which in that case writes the solution, case and period columns with no node join.
    if (frame == Frame::CasePeriod && !node.IsEmpty())
    {
        // The report writer's frame: the node, case and period texts.
        if (hasPeriod && hasCase)
        {
            // An inner join, so a row stays only when its node, case and period have an entry in
            // RW_CasePeriod. The node is shown as NodeID even when the table calls it ModelID.
            joins.push_back("INNER JOIN RW_CasePeriod AS CP ON CP.SolutionID = T.SolutionID AND CP.NodeID = T." + node +
                            " AND CP.CaseID = T.CaseID AND CP.PeriodID = T.PeriodID");
            for (const char* c :
                 {"SolutionID", "NodeID", "NodeTag", "NodeDescription", "NodeType", "CaseID", "CaseName", "PeriodID",
                  "PeriodTag", "PeriodDescription", "PeriodLength", "CasePeriod"})
                show(CString("CP.") + c, c);
        }
        else
        {
            // Without both a case and a period the row cannot be matched to a case period, so just
            // the node's texts are joined, and the case is shown by its number alone.
            joins.push_back("INNER JOIN RW_Nodes AS N ON N.SolutionID = T.SolutionID AND N.NodeID = T." + node);
            show("T.SolutionID", "SolutionID");
            for (const char* c : {"NodeID", "NodeTag", "NodeDescription", "NodeType"})
                show(CString("N.") + c, c);
            if (hasCase)
                show("T.CaseID", "CaseID");
        }
    }
    else
    {
        show("T.SolutionID", "SolutionID");
        if (hasCase)
            show("T.CaseID", "CaseID");
        if (!node.IsEmpty() && frame == Frame::Depot)
        {
            // This inner join is what limits the view to depots. The node is shown as DepotID and
            // not as ModelID, and OrderOf accepts either name as a sort key.
            joins.push_back("INNER JOIN PrDepot AS D ON D.SolutionID = T.SolutionID AND D.DepotID = T." + node);
            show("T." + node, "DepotID");
            show("D.Tag", "DepotTag");
            show("D.Description", "DepotDescription");
        }
        else if (!node.IsEmpty())
        {
            // The node is shown as ModelID even when the table's column is NodeID. Views built on
            // this one depend on that name: the grouped-unit and utility price joins in Build
            // compare with the source view's ModelID.
            joins.push_back("INNER JOIN PrModel AS M ON M.SolutionID = T.SolutionID AND M.ModelID = T." + node);
            show("T." + node, "ModelID");
            show("M.ModelName", "ModelName");
            show("M.ModelTypeID", "ModelTypeID");
            show("M.Tag", "ModelTag");
        }
        if (hasPeriod && hasCase)
        {
            // A left join, so a row whose period has no entry in PrPeriod stays in the view with
            // empty period texts. The Days shown here is what RN_CapacityUtilizationSum multiplies
            // activities by.
            joins.push_back("LEFT JOIN PrPeriod AS P ON P.SolutionID = T.SolutionID AND P.CaseID = T.CaseID AND "
                            "P.PeriodID = T.PeriodID");
            show("T.PeriodID", "PeriodID");
            show("P.Tag", "PeriodTag");
            show("P.Description", "PeriodDescription");
            show("P.Days", "Days");
        }
        else if (hasPeriod)
            show("T.PeriodID", "PeriodID");
    }

    // The table's own columns in order, each described key with its texts.
    for (const CResultsColumnDef& c : t.columns)
    {
        const CString name = c.name;
        if (handled.count(name))
            continue;
        // The key is shown before its texts, so the number and the names that explain it stand
        // side by side.
        show("T." + name, name);
        for (const CDimension& d : Dimensions())
        {
            // A table is not joined to itself: PrStream shows its own Tag and Description as they
            // are, without a second copy of PrStream to explain its StreamID.
            if (name != d.keyColumn || CString(t.name) == d.table)
                continue;
            // The entry is skipped when its join condition would need a CaseID or node column that
            // this table does not have. The key column itself has been shown already.
            if ((d.byCase && !hasCase) || (*d.nodeColumn && node.IsEmpty()))
                continue;
            // For StreamID in a table with NodeID and CaseID the join becomes LEFT JOIN PrStream
            // AS S ON S.StreamID = T.StreamID AND S.SolutionID = T.SolutionID AND S.CaseID =
            // T.CaseID AND S.NodeID = T.NodeID. Leaving out a part would match the same stream
            // number of another run, case or node and multiply the rows.
            CString on = CString(d.alias) + "." + d.tableKey + " = T." + name;
            if (d.bySolution)
                on += CString(" AND ") + d.alias + ".SolutionID = T.SolutionID";
            if (d.byCase)
                on += CString(" AND ") + d.alias + ".CaseID = T.CaseID";
            if (*d.nodeColumn)
                on += CString(" AND ") + d.alias + "." + d.nodeColumn + " = T." + node;
            // A left join keeps a results row whose key has no describing row; its texts are then
            // null.
            joins.push_back(CString("LEFT JOIN ") + d.table + " AS " + d.alias + " ON " + on);
            for (const auto& [column, as] : d.columns)
                show(CString(d.alias) + "." + column, as);
        }
    }
    // The unit of measure of a stream row on its basis.
    if (TableHas(t, "StreamID") && TableHas(t, "VWBasisID") && !node.IsEmpty() && hasCase)
    {
        // Two steps: UM finds the unit type of the stream on the row's basis, then UMT finds the
        // text of that type. UMT must follow UM because its condition uses UM.UOMTypeID.
        joins.push_back("LEFT JOIN PrUnitofMeasure AS UM ON UM.SolutionID = T.SolutionID AND UM.CaseID = T.CaseID AND "
                        "UM.ModelID = T." +
                        node + " AND UM.StreamID = T.StreamID AND UM.VWBasisID = T.VWBasisID");
        joins.push_back("LEFT JOIN PrUOMType AS UMT ON UMT.SolutionID = T.SolutionID AND UMT.CaseID = T.CaseID AND "
                        "UMT.ModelID = T." +
                        node + " AND UMT.UOMTypeID = UM.UOMTypeID");
        // If the table has shown its own UOMTypeID and description already, these two are dropped
        // by show and the earlier ones stay.
        show("UM.UOMTypeID", "UOMTypeID");
        show("UMT.Description", "UOMDescription");
    }
    // Written last, so that a view's own joins can refer to T and to the aliases joined above.
    // Their aliases must be new ones, which is why definitions use names such as UM1 and GUP.
    if (*v.extraJoins)
        joins.push_back(v.extraJoins);
    // The extra columns are put into the text here but not into columns; Build adds their names
    // afterwards with AddExtraColumns.
    CString sql = "SELECT " + Join(select, ", ");
    if (*v.extraColumns)
        sql += CString(", ") + v.extraColumns;
    return sql + " FROM " + t.name + " AS T " + Join(joins, " ");
}

// The names "x AS Name" of a select-list text, in order.
void AddExtraColumns(const char* text, Columns& columns)
{
    std::string s(text);
    std::size_t at = 0;
    // From "BQ.VolActivity AS VolActivity, BQ.WgtActivity AS WgtActivity" this takes VolActivity
    // and WgtActivity. The search is for the capital word with a blank on each side, and an AS
    // inside an expression would be taken for a name too.
    while ((at = s.find(" AS ", at)) != std::string::npos)
    {
        // Steps over the four characters of " AS "; the name then runs to the first character that
        // is no letter, digit or underscore, such as the comma.
        at += 4;
        std::size_t end = at;
        while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
            ++end;
        columns.push_back(CString(s.substr(at, end - at).c_str()));
    }
}

// The ORDER BY list: the key columns the rows have, the period where the
// layout puts it, and the view's sort columns.
CString OrderOf(const CViewDef& v, const Columns& columns, const CString& strQualifier)
{
    std::vector<CString> keys;
    // The period becomes a key only if the view shows it and its layout asks for it. A definition
    // with no layout flag sorts by the solution, case and model or depot, then by its own sort
    // columns.
    const bool period = Has(columns, "PeriodID") && (v.flags & (kDown | kAcross | kCasePeriod));
    if (v.flags & kCasePeriod)
    {
        // The report writer's views sort by the node's tag, where the others use the node's
        // number.
        for (const char* k : {"SolutionID", "NodeTag", "CaseID"})
            if (Has(columns, k))
                keys.push_back(k);
    }
    else if (!(v.flags & kPlainOrder))
    {
        // Only columns the view shows are used, since naming a missing one would make the
        // statement fail. If the source view's columns are unknown no key is added here, and the
        // order rests on the view's own sort columns.
        for (const char* k : {"SolutionID", "CaseID", "ModelID", "DepotID"})
            if (Has(columns, k))
                keys.push_back(k);
    }
    // Down the page the period comes before the sort columns, so a period's rows stay together.
    // Across, it comes last, so the periods of one item follow each other and can be laid side by
    // side.
    if (period && !(v.flags & kAcross))
        keys.push_back("PeriodID");
    if (*v.order)
        keys.push_back(v.order);
    if (period && (v.flags & kAcross))
        keys.push_back("PeriodID");
    if (keys.empty())
        return CString();
    // RN_Blends over VN_Blend ends in ORDER BY VN_Blend.SolutionID, VN_Blend.CaseID,
    // VN_Blend.ModelID, VN_Blend.PeriodID, VN_Blend.BlendReportOrder. Without the prefix
    // SolutionID would be ambiguous as soon as PrGroupUnitMember or a price table is joined. The
    // sort columns must therefore come from the source view and not from the extra columns.
    if (!strQualifier.IsEmpty())
    {
        // Over a view joined with tables: every sort column is the view's.
        std::vector<CString> qualified;
        for (const CString& k : keys)
        {
            int at = 0;
            while (at < k.GetLength())
            {
                // One entry of keys can hold several columns: "BlendReportOrder,
                // QualityReportOrder" is cut at the comma, trimmed, and becomes two qualified
                // names.
                int comma = k.Find(',', at);
                if (comma < 0)
                    comma = k.GetLength();
                CString one = k.Mid(at, comma - at);
                one.Trim();
                qualified.push_back(strQualifier + "." + one);
                at = comma + 1;
            }
        }
        keys = qualified;
    }
    return " ORDER BY " + Join(keys, ", ");
}

// The view's text; `sourceColumns` are the columns of the view it reads (none
// when it reads a results table or a view not known), `columns` gets the
// columns it shows.
CReportViewText Build(const CViewDef& v, const Columns* sourceColumns, Columns& columns)
{
    CReportViewText out;
    out.name = v.name;
    CString sql;
    // A results table found under the source's name takes precedence; any other name is treated as
    // a view, whether its columns are known or not.
    const CResultsTableDef* table = FindResultsTable(v.source);
    const CString src = v.source;
    if (table)
    {
        // Filled just for views straight over a results table; a view over a view leaves it empty.
        out.sourceTable = table->name;
        sql = SelectFromTable(v, *table, columns);
    }
    else
    {
        // Over a view: every column of it.
        if (sourceColumns)
            columns = *sourceColumns;
        // The star takes over what the source view shows, so the text is complete even when
        // sourceColumns is null; what is lost then is the key columns in the ORDER BY.
        sql = "SELECT " + src + ".*";
        if (v.flags & kUtilityPrices)
            sql += ", UP.Cost AS PurchaseCost, US.Price AS SalePrice, UP.Activity AS PurchaseActivity, US.Activity AS "
                   "SaleActivity";
        if (v.flags & kZeroPrices)
            sql += ", 0. AS PurchaseCost, 0. AS SalePrice, 0. AS PurchaseActivity, 0. AS SaleActivity";
        if (*v.extraColumns)
            sql += CString(", ") + v.extraColumns;
        sql += " FROM " + src;
        // Together with the IS NULL condition below this keeps the units without a
        // PrGroupUnitMember row. A unit in several groups is matched several times, but those rows
        // all go out again. The source view has to show SolutionID, CaseID, ModelID and UnitID.
        if (v.flags & kNoGroupedUnits)
            sql += " LEFT OUTER JOIN PrGroupUnitMember ON PrGroupUnitMember.SolutionID = " + src +
                   ".SolutionID AND PrGroupUnitMember.CaseID = " + src +
                   ".CaseID AND PrGroupUnitMember.ModelID = " + src + ".ModelID AND PrGroupUnitMember.UnitID = " + src +
                   ".UnitID";
        if (v.flags & kUtilityPrices)
        {
            for (const char* j : {"PrUtilityPurchase AS UP", "PrUtilitySale AS US"})
            {
                // The alias is read off the end of the text, "PrUtilityPurchase AS UP" giving UP,
                // so an alias here must have exactly two letters.
                const CString a = CString(j).Right(2);
                // Left joins, because a utility may be bought, sold, both or neither; the missing
                // side leaves its price and activity null. The price tables call the node NodeID
                // where the source view shows ModelID.
                sql += CString(" LEFT JOIN ") + j + " ON " + a + ".SolutionID = " + src + ".SolutionID AND " + a +
                       ".CaseID = " + src + ".CaseID AND " + a + ".PeriodID = " + src + ".PeriodID AND " + a +
                       ".NodeID = " + src + ".ModelID AND " + a + ".UtilityID = " + src + ".UtilityID";
            }
        }
        if (*v.extraJoins)
            sql += CString(" ") + v.extraJoins;
    }
    // The names are added in the order of the select list: the source's columns, these four, then
    // the extra ones. Real prices and zeros show the same four names, so the down and across
    // versions of a utility view have the same columns.
    if (v.flags & (kUtilityPrices | kZeroPrices))
        for (const char* c : {"PurchaseCost", "SalePrice", "PurchaseActivity", "SaleActivity"})
            columns.push_back(c);
    AddExtraColumns(v.extraColumns, columns);
    std::vector<CString> conditions;
    if (v.flags & kNoGroupedUnits)
        conditions.push_back("PrGroupUnitMember.UnitID IS NULL");
    if (*v.where)
        conditions.push_back(v.where);
    if (!conditions.empty())
        sql += " WHERE " + Join(conditions, " AND ");
    // Over a results table the keys are left unqualified, since they name the columns the select
    // list made with AS, and those may differ from the table's own names. Over a view the view's
    // name goes before them.
    sql += OrderOf(v, columns, table ? CString() : src);
    out.sql = sql;
    return out;
}

// Takes the source's columns from KnownColumns and enters the result there, so a view has to be
// built after the view it reads. The report-writer views use this form; CNewViews calls the other
// one and keeps the columns itself.
CReportViewText Build(const CViewDef& v)
{
    const auto known = KnownColumns().find(v.source);
    Columns columns;
    CReportViewText out = Build(v, known != KnownColumns().end() ? &known->second : nullptr, columns);
    KnownColumns()[out.name] = columns;
    return out;
}

// A view given whole, with the columns it shows for the views over it.
struct CFixedView
{
    const char* name;
    const char* sql;
    // Kept by hand beside the SQL, which is not read for names. A key column left out here is
    // missing from the ORDER BY of the views that read this one. Where the list is split over
    // several literals, each piece but the last must end in a blank or two names run together.
    const char* columns; // blank-separated
};

Columns ColumnsOf(const CFixedView& f)
{
    Columns columns;
    std::string s(f.columns);
    std::size_t at = 0;
    while (at < s.size())
    {
        std::size_t end = s.find(' ', at);
        if (end == std::string::npos)
            end = s.size();
        // Skips the empty pieces that doubled blanks would give.
        if (end > at)
            columns.push_back(CString(s.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return columns;
}

// This form enters the columns in KnownColumns at once and stores the finished text. The form for
// recipes below just keeps the definition, and CNewViews works out the columns when the view is
// asked for.
void AddFixed(std::vector<CReportViewText>& out, const CFixedView& f, const char* sourceTable = "")
{
    KnownColumns()[f.name] = ColumnsOf(f);
    out.push_back({f.name, f.sql, sourceTable});
}

// A view kept as its definition until its text is first asked for.
struct CViewRecipe
{
    // The string owns the name, because an across name is made at run time and has no literal
    // behind it. def.name is not to be trusted in a recipe: for an across view it still points to
    // the down view's name.
    std::string name;
    CViewDef def{};
    bool fixed = false;
    CFixedView fixedView{};
    const char* sourceTable = "";
};

using Recipes = std::vector<CViewRecipe>;

void AddFixed(Recipes& out, const CFixedView& f, const char* sourceTable = "")
{
    CViewRecipe r;
    r.name = f.name;
    r.fixed = true;
    r.fixedView = f;
    r.sourceTable = sourceTable;
    out.push_back(std::move(r));
}

// Adds the view, or for kTwins the down and across pair RN_x and RN_Acrossx.
void Add(Recipes& out, CViewDef v)
{
    // RN_Penalty with kTwins becomes RN_Penalty sorted down and RN_AcrossPenalty sorted across.
    // The pair flag is taken off both copies, leaving each with one layout.
    if (!(v.flags & kTwins))
    {
        out.push_back({v.name, v});
        return;
    }
    const CString base = v.name;
    v.flags &= ~kTwins;
    CViewDef d = v, a = v;
    d.flags |= kDown;
    a.flags |= kAcross;
    out.push_back({v.name, d});
    // Mid(3) cuts off "RN_", so a definition with kTwins needs a name that starts with a prefix of
    // three characters.
    out.push_back({std::string(("RN_Across" + base.Mid(3)).GetString()), a});
}

// Adds the view's text, or for kTwins those of the down and across pair.
void Add(std::vector<CReportViewText>& out, const CViewDef& v)
{
    Recipes views;
    Add(views, v);
    for (const CViewRecipe& r : views)
    {
        CViewDef d = r.def;
        // Sets the name from the recipe, as an across view's definition still carries the down
        // view's. The pointer is good for the call: views lives until the loop ends and Build
        // copies the name.
        d.name = r.name.c_str();
        out.push_back(Build(d));
    }
}

bool LessNoCase(const CReportViewText& a, const CReportViewText& b)
{
    return a.name.CompareNoCase(b.name) < 0;
}

// The volume/weight pair of a report-writer quantity table and their union:
// quantities times the volume-to-weight factor give weights, values per unit
// are divided by it (the weight-basis view the other way round). A quantity
// marked with '<' uses the previous period's factor.
void AddBasisPair(std::vector<CReportViewText>& out, const char* name, const char* table,
                  const std::vector<const char*>& quantities, const std::vector<const char*>& values, const char* order)
{
    // The table has to be a results table with StreamID, VWBasisID, CaseID and PeriodID, since the
    // factor join and the basis condition below name them on T.
    const CResultsTableDef* t = FindResultsTable(table);
    const CString node = NodeColumnOf(*t);
    CViewDef base{name, table};
    base.flags = kCasePeriod;
    Columns shown;
    const CString select = SelectFromTable(base, *t, shown);
    // The finished select is cut at its first " FROM " so that the basis columns can go between
    // the two halves. No extra columns are set in base, so the select list holds no FROM of its
    // own.
    const CString from = select.Mid(select.Find(" FROM "));
    const CString head = select.Left(select.Find(" FROM "));
    for (const bool byVolume : {true, false})
    {
        std::vector<CString> cols;
        // Both halves start from the same shown columns and add the same names in the same order,
        // as the UNION needs.
        Columns columns = shown;
        cols.push_back(CString("'") + (byVolume ? "V" : "W") + "' AS VWBasis");
        cols.push_back("VT.VTW AS VTW");
        columns.push_back("VWBasis");
        columns.push_back("VTW");
        for (const char* q : quantities)
        {
            // In the volume view "<Opening" gives T.Opening AS VolOpening and T.Opening *
            // VT.PreviousVTW AS WgtOpening; in the weight view it gives T.Opening / VT.PreviousVTW
            // AS VolOpening and T.Opening AS WgtOpening. The mark itself is cut off before the
            // name is used.
            const bool previous = *q == '<';
            const CString column = previous ? q + 1 : q;
            const CString factor = previous ? "VT.PreviousVTW" : "VT.VTW";
            cols.push_back("T." + column + (byVolume ? "" : " / " + factor) + " AS Vol" + column);
            cols.push_back("T." + column + (byVolume ? " * " + factor : "") + " AS Wgt" + column);
            columns.push_back("Vol" + column);
            columns.push_back("Wgt" + column);
        }
        for (const char* p : values)
        {
            const CString column = p;
            // The factor works the other way round from the quantities, so that quantity times
            // value stays the same. With a factor of 0.8, a volume of 100 at 40 each is a weight
            // of 80 at 50 each, and both come to 4000.
            cols.push_back("T." + column + (byVolume ? "" : " * VT.VTW") + " AS Vol" + column);
            cols.push_back("T." + column + (byVolume ? " / VT.VTW" : "") + " AS Wgt" + column);
            columns.push_back("Vol" + column);
            columns.push_back("Wgt" + column);
        }
        const CString viewName = CString(name) + (byVolume ? "V" : "W");
        // VWBasisID 1 marks volume rows and 0 weight rows, so a row lands in one half at most. The
        // factor is joined from the left: a stream without one keeps its row and its quantities on
        // its own basis, while the converted columns are null.
        CString sql = head + ", " + Join(cols, ", ") + from +
                      " LEFT JOIN RW_VTW AS VT ON VT.SolutionID = T.SolutionID AND VT.CaseID = T.CaseID AND "
                      "VT.PeriodID = T.PeriodID AND VT.NodeID = T." +
                      node +
                      " AND VT.StreamID = T.StreamID WHERE "
                      "T.VWBasisID = " +
                      (byVolume ? "1" : "0");
        KnownColumns()[viewName] = columns;
        out.push_back({viewName, sql, table});
    }
    const CString n = name;
    // UNION drops equal rows, but a volume row never equals a weight row because VWBasis differs.
    // The halves carry no order of their own; the one here applies to the whole and must name
    // columns that both halves show.
    out.push_back({n, "SELECT * FROM " + n + "V UNION SELECT * FROM " + n + "W ORDER BY " + order, ""});
    // The union shows what its halves show. Adding the new entry does not move the one being
    // copied, as a std::map keeps its elements in place.
    KnownColumns()[n] = KnownColumns()[n + "V"];
}

// The VN_ views over the results tables.
void AddViewsOverResultTables(Recipes& vn)
{
    // T in these texts is the results table, M the model joined by the frame, and letters such as
    // B come from Dimensions. A condition on one of those aliases works only while that join is
    // made: VN_FormBlend needs the table's BlendID for B.BlendTypeID. Conditions on other tables
    // use EXISTS where possible, so that they filter rows without multiplying them.
    const CViewDef views[] = {
        {"VN_Blend", "PrBlendQuantity"},
        {"VN_BlendingCapacity", "PrBlenderCapacityLimit"},
        {"VN_BlendingCapacityComponents", "PrBlenderBlendQuantity"},
        {"VN_BlendingCapacityMembers", "PrBlenderCapacityMember"},
        {"VN_BlendQualities", "PrBlendQuality", "", "BlendReportOrder, QualityReportOrder", kDown},
        {"VN_BlendQualitiesNoSort", "PrBlendQuality", "", "", 0,
         "BQ.VolActivity AS VolActivity, BQ.WgtActivity AS WgtActivity",
         "LEFT JOIN PrBlendQuantity AS BQ ON BQ.SolutionID = T.SolutionID AND BQ.CaseID = T.CaseID AND "
         "BQ.PeriodID = T.PeriodID AND BQ.NodeID = T.NodeID AND BQ.BlendID = T.BlendID"},
        {"VN_BlendQualitiesWithGroups", "PrBlendQuality", "", "", 0,
         "GQ.Value AS GroupValue, GQ.MinValue AS GroupMinValue, GQ.MaxValue AS GroupMaxValue",
         "LEFT JOIN PrGroupMember AS GM ON GM.SolutionID = T.SolutionID AND GM.CaseID = T.CaseID AND "
         "GM.MemberNodeID = T.NodeID AND GM.MemberID = T.BlendID LEFT JOIN PrGroupQuality AS GQ ON "
         "GQ.SolutionID = GM.SolutionID AND GQ.CaseID = GM.CaseID AND GQ.NodeID = GM.GroupNodeID AND "
         "GQ.GroupID = GM.GroupID AND GQ.QualityID = T.QualityID AND GQ.PeriodID = T.PeriodID"},
        {"VN_BlendQualitiesWithoutGroups", "PrBlendQuality",
         "NOT EXISTS (SELECT 1 FROM PrGroupMember AS GM WHERE GM.SolutionID = T.SolutionID AND GM.CaseID = "
         "T.CaseID AND GM.MemberNodeID = T.NodeID AND GM.MemberID = T.BlendID)"},
        // The distance of the blend value to its limits: the reader keeps
        // the qualities within its precision of either.
        {"VN_BlendQualityCols", "PrBlendQuality", "", "", 0,
         "ABS(T.BlendValue - T.MinValue) AS DistanceToMin, ABS(T.MaxValue - T.BlendValue) AS DistanceToMax"},
        {"VN_BlendQualityNoAdditive", "PrBlendQuality", "T.BlendID < 10000"},
        {"VN_BlendQualityNoAdditive1", "PrBlendQuality", "T.BlendID < 10000 AND T.MarginalValue <> 0"},
        {"VN_BlendRecipeUsed", "PrBlendRecipe"},
        {"VN_BlendsWithGroupQuals", "PrBlend",
         "EXISTS (SELECT 1 FROM PrGroupMember AS GM WHERE GM.SolutionID = T.SolutionID AND GM.CaseID = T.CaseID "
         "AND GM.MemberNodeID = T.NodeID AND GM.MemberID = T.BlendID)"},
        {"VN_BonusInteract", "PrBonusInteraction"},
        {"VN_CapacityUtilization", "PrCapacityLimit"},
        {"VN_DepotInventory", "PrInventory", "", "", kDepot},
        {"VN_EconomicSummary", "PrEconomicSummary"},
        {"VN_FormBlend", "PrBlendQuantity", "B.BlendTypeID = 1"},
        {"VN_GlobalMatSale", "PrSale", "M.ModelTypeID IN (2, 3)"},
        {"VN_GlobalSpecGroup", "PrGroupQuality", "M.ModelTypeID IN (2, 3)"},
        {"VN_GroupPeriodSpanning", "PrGroupPeriodSpanning"},
        {"VN_GroupPurch", "PrGroupPurchase"},
        {"VN_GroupQualities", "PrGroupQuality"},
        {"VN_GroupSale", "PrGroupSale"},
        {"VN_GroupUnitCapacities", "PrGroupUnitCapacity"},
        {"VN_GroupUnitMaterials", "PrGroupUnitMaterial"},
        {"VN_GroupUnitMembers", "PrGroupUnitMember", "", "", 0,
         "UM1.Tag AS MemberUnitTag, UM1.Description AS MemberUnitDescription",
         "LEFT JOIN PrUnit AS UM1 ON UM1.SolutionID = T.SolutionID AND UM1.CaseID = T.CaseID AND UM1.ModelID = "
         "T.ModelID AND UM1.UnitID = T.UnitID"},
        {"VN_GroupUnitUtilities", "PrGroupUnitUtility"},
        {"VN_Hydrogen", "PrUnitOperationMaterial",
         "EXISTS (SELECT 1 FROM PrHydrogenStream AS H WHERE H.SolutionID = T.SolutionID AND H.CaseID = T.CaseID "
         "AND H.ModelID = T.ModelID AND H.StreamID = T.StreamID)"},
        {"VN_Hydrogen1", "PrStreamQuality",
         "EXISTS (SELECT 1 FROM PrHydrogenStream AS H WHERE H.SolutionID = T.SolutionID AND H.CaseID = T.CaseID "
         "AND H.ModelID = T.NodeID AND H.StreamID = T.StreamID)"},
        {"VN_HydrogenQuality", "PrStreamQuality",
         "EXISTS (SELECT 1 FROM PrHydrogenQuality AS H WHERE H.SolutionID = T.SolutionID AND H.CaseID = "
         "T.CaseID AND H.ModelID = T.NodeID AND H.QualityID = T.QualityID)"},
        {"VN_HydrogenUnitM", "PrUnitOperationMaterial",
         "EXISTS (SELECT 1 FROM PrHydrogenStream AS H WHERE H.SolutionID = T.SolutionID AND H.CaseID = T.CaseID "
         "AND H.ModelID = T.ModelID AND H.StreamID = T.StreamID)",
         "UnitReportOrder, ReportOrder", kDown},
        {"VN_MatPurch", "PrPurchase"},
        {"VN_MatSale", "PrSale"},
        {"VN_Penalty", "PrPenalty"},
        {"VN_PeriodSpanning", "PrGroupPeriodSpanning", "", "", 0,
         "GI.MinValue AS MinValue, GI.MaxValue AS MaxValue, GI.MarginalValue AS MarginalValue",
         "LEFT JOIN PrGroupInventory AS GI ON GI.SolutionID = T.SolutionID AND GI.CaseID = T.CaseID AND "
         "GI.NodeID = T.NodeID AND GI.GroupID = T.GroupID"},
        {"VN_PeriodSpanningGroupQuality", "PrGroupQuality",
         "EXISTS (SELECT 1 FROM PrGroupPeriodSpanning AS PS WHERE PS.SolutionID = T.SolutionID AND PS.CaseID = "
         "T.CaseID AND PS.NodeID = T.NodeID AND PS.GroupID = T.GroupID)"},
        {"VN_SpecBlend", "PrBlendQuantity", "B.BlendTypeID = 2"},
        {"VN_SpecGroup", "PrGroupQuality", "M.ModelTypeID IN (0, 1)"},
        {"VN_StreamByPeriod", "PrMaterialBalance"},
        {"VN_StreamDispCols", "PrUnitOperationMaterial", "T.FeedFlag = 1"},
        {"VN_SubmodCapac", "PrUnitOperationCapacity"},
        {"VN_SubmodGroupCapac", "PrGroupUnitCapacity"},
        {"VN_SubmodGroupMaterials", "PrGroupUnitMaterial"},
        {"VN_SubmodGroupUtils", "PrGroupUnitUtility"},
        {"VN_SubmodMaterials", "PrUnitOperationMaterial"},
        // Parameter rows of units; a unit group's rows carry its id.
        {"VN_SubmodParams", "PrPRow", "", "", 0, "GUP.GroupUnitID AS GroupUnitID",
         "LEFT JOIN PrGroupUnit AS GUP ON GUP.SolutionID = T.SolutionID AND GUP.CaseID = T.CaseID AND "
         "GUP.ModelID = T.ModelID AND GUP.GroupUnitID = T.UnitID AND NOT EXISTS (SELECT 1 FROM PrUnit AS U2 "
         "WHERE U2.SolutionID = T.SolutionID AND U2.CaseID = T.CaseID AND U2.ModelID = T.ModelID AND "
         "U2.UnitID = T.UnitID)"},
        {"VN_SubmodUtils", "PrUnitOperationUtility"},
        {"VN_Transfer", "PrTransfer"},
        {"VN_TransfIn", "PrTransfer", "T.NodeTo = T.ModelID"},
        {"VN_TransfOut", "PrTransfer", "T.NodeFrom = T.ModelID"},
        {"VN_UnitCapacities", "PrUnitOperationCapacity"},
        {"VN_UnitMaterials", "PrUnitOperationMaterial"},
        {"VN_UnitProcessLimits", "PrUnitProcessLimit", "", "", 0,
         "PL.PeriodID AS PeriodID, PL.Activity AS Activity, PL.MinValue AS MinValue, PL.MaxValue AS MaxValue, "
         "PL.MarginalValue AS MarginalValue",
         "LEFT JOIN PrProcessCapacityLimit AS PL ON PL.SolutionID = T.SolutionID AND PL.CaseID = T.CaseID AND "
         "PL.ModelID = T.ModelID AND PL.ProcessCapacityID = T.ProcessCapacityID"},
        {"VN_UnitUtilities", "PrUnitOperationUtility"},
        {"VN_UtilPurch", "PrUtilityPurchase"},
        {"VN_UtilSale", "PrUtilitySale"},
    };
    for (const CViewDef& v : views)
        Add(vn, v);
}

// The VN_ views over other views: totals and column heads.
void AddViewsOverViews(Recipes& vn)
{
    // Grouped views cannot be put together from a definition, so text and columns are written out.
    // VN_StreamDispTotals splits one activity column by FeedFlag: rows of 30 with flag 1 and 50
    // with flag 0 give Consumed 30 and Produced 50, and a null flag counts as produced.
    const CFixedView views[] = {
        {"VN_BlendRecipeUsedTotals",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, BlendID, BlendTag, SUM(VolActivity) AS VolActivity, "
         "SUM(WgtActivity) AS WgtActivity FROM VN_BlendRecipeUsed GROUP BY SolutionID, CaseID, ModelID, "
         "PeriodID, BlendID, BlendTag",
         "SolutionID CaseID ModelID PeriodID BlendID BlendTag VolActivity WgtActivity"},
        {"VN_MatSaleSum",
         "SELECT SolutionID, CaseID, ModelID, ModelName, PeriodID, StreamID, StreamTag, StreamDescription, "
         "StreamReportOrder, SUM(Activity) AS Activity, SUM(Activity * Price) AS Revenue FROM VN_MatSale GROUP BY "
         "SolutionID, CaseID, ModelID, ModelName, PeriodID, StreamID, StreamTag, StreamDescription, "
         "StreamReportOrder",
         "SolutionID CaseID ModelID ModelName PeriodID StreamID StreamTag StreamDescription StreamReportOrder "
         "Activity Revenue"},
        {"VN_StreamDispTotals",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, StreamID, StreamTag, StreamDescription, "
         "SUM(CASE WHEN FeedFlag = 1 THEN Activity ELSE 0 END) AS Consumed, SUM(CASE WHEN FeedFlag = 1 THEN 0 "
         "ELSE Activity END) AS Produced FROM VN_UnitMaterials GROUP BY SolutionID, CaseID, ModelID, PeriodID, "
         "StreamID, StreamTag, StreamDescription",
         "SolutionID CaseID ModelID PeriodID StreamID StreamTag StreamDescription Consumed Produced"},
        {"VN_UtilDispCols",
         "SELECT DISTINCT SolutionID, CaseID, ModelID, UnitID, UnitTag, UnitDescription, UnitReportOrder FROM "
         "VN_UnitUtilities",
         "SolutionID CaseID ModelID UnitID UnitTag UnitDescription UnitReportOrder"},
    };
    for (const CFixedView& f : views)
        AddFixed(vn, f);
}

// The RN_ views that are sorted selections of a VN_ view, down and across.
void AddSortedSelectionViews(Recipes& rn)
{
    // Sources are VN_ views, which come earlier in the definition order, as SourceColumns
    // requires. RN_SubmodGroupParams and RN_SubmodParams divide VN_SubmodParams between them by
    // whether GroupUnitID is null, so a row appears in one of the two. Names that begin with
    // RN_Across here have no down twin and set kAcross directly.
    const CViewDef views[] = {
        {"RN_BlendQualitiesWithoutGroups", "VN_BlendQualitiesWithoutGroups", "", "BlendReportOrder, QualityReportOrder",
         kTwins},
        {"RN_BlendRecipeUsed", "VN_BlendRecipeUsed", "", "BlendReportOrder, StreamReportOrder", kTwins},
        {"RN_CapacityUtilization", "VN_CapacityUtilization", "", "CapacityReportOrder", kTwins},
        {"RN_EconomicSummary", "VN_EconomicSummary", "", "EconomicSummaryTypeID", kTwins},
        {"RN_FormBlend", "VN_FormBlend", "", "BlendReportOrder", kTwins},
        {"RN_AcrossGlobalMatPurch", "VN_MatPurch", "ModelTypeID IN (2, 3)", "ReportGroup, ReportOrder", kAcross},
        {"RN_AcrossGroupInventory", "VN_PeriodSpanning", "", "GroupNumber", kAcross},
        {"RN_GroupPurch", "VN_GroupPurch", "", "GroupNumber", kTwins},
        {"RN_GroupQualities", "VN_GroupQualities", "", "GroupNumber, QualityReportOrder", kTwins},
        {"RN_GroupSale", "VN_GroupSale", "", "GroupNumber", kTwins},
        {"RN_Inventory", "VN_DepotInventory", "", "StreamReportOrder", kTwins},
        {"RN_AcrossMaterialBalance", "VN_StreamByPeriod", "", "StreamReportOrder", kAcross},
        {"RN_MatPurch", "VN_MatPurch", "", "ReportGroup, ReportOrder", kTwins},
        {"RN_MatSale", "VN_MatSale", "", "ReportGroup, ReportOrder", kTwins},
        {"RN_AcrossMatSaleByMarket", "VN_MatSale", "", "MarketID, ReportOrder", kAcross},
        {"RN_Penalty", "VN_Penalty", "", "PenaltyTypeID, Tag1, Tag2", kTwins},
        {"RN_SpecBlend", "VN_SpecBlend", "", "BlendReportOrder", kTwins},
        {"RN_SpecGroup", "VN_SpecGroup", "", "GroupNumber, QualityReportOrder", kTwins},
        {"RN_SubmodCapac", "VN_SubmodCapac", "", "UnitReportOrder, CapacityReportOrder", kTwins | kNoGroupedUnits},
        {"RN_SubmodGroupCapac", "VN_SubmodGroupCapac", "", "GroupUnitTag, CapacityReportOrder", kTwins},
        {"RN_SubmodGroupMaterials", "VN_SubmodGroupMaterials", "", "GroupUnitTag, ReportOrder", kTwins},
        {"RN_SubmodGroupParams", "VN_SubmodParams", "VN_SubmodParams.GroupUnitID IS NOT NULL", "UnitID, PRowID",
         kTwins},
        {"RN_SubmodMaterials", "VN_SubmodMaterials", "", "UnitReportOrder, ReportOrder", kTwins | kNoGroupedUnits},
        {"RN_SubmodParams", "VN_SubmodParams", "VN_SubmodParams.GroupUnitID IS NULL", "UnitID, PRowID", kTwins},
        {"RN_Transfer", "VN_Transfer", "", "StreamReportOrder", kTwins},
        {"RN_TransfIn", "VN_TransfIn", "", "StreamReportOrder", kTwins},
        {"RN_TransfOut", "VN_TransfOut", "", "StreamReportOrder", kTwins},
        {"RN_UtilPurch", "VN_UtilPurch", "", "UtilityReportOrder", kTwins},
        {"RN_UtilSale", "VN_UtilSale", "", "UtilityReportOrder", kTwins},
    };
    for (const CViewDef& v : views)
        Add(rn, v);
}

// The remaining down-page RN_ views over VN_ views.
void AddDownPageViews(Recipes& rn)
{
    // The utility views are written as separate down and across entries and not as kTwins, because
    // the down one joins real prices and the across one shows zeros. RN_AdditiveUsage takes
    // BlendID from 10000 up, where the VN_BlendQualityNoAdditive views take those below it, so the
    // two limits belong together.
    const CViewDef views[] = {
        {"RN_AdditiveUsage", "VN_BlendRecipeUsed", "BlendID >= 10000", "BlendReportOrder", kDown},
        {"RN_BlendQualitiesMap", "VN_BlendQualities", "", "BlendReportOrder, QualityReportOrder", kDown},
        {"RN_BlendQualitiesWithGroups", "VN_BlendQualitiesWithGroups", "", "BlendReportOrder, QualityReportOrder",
         kDown},
        {"RN_BlendRecipeNotUsed", "VN_BlendRecipeUsed", "VolActivity = 0 AND WgtActivity = 0",
         "BlendReportOrder, StreamReportOrder", kDown},
        {"RN_Blends", "VN_Blend", "", "BlendReportOrder", kDown},
        {"RN_BonusInteract", "VN_BonusInteract", "", "BlendReportOrder, QualityReportOrder", kDown},
        {"RN_BonusInteractCols", "VN_BonusInteract", "", "StreamReportOrder", kDown},
        {"RN_GroupUnitMembers", "VN_GroupUnitMembers", "", "GroupUnitTag, UnitID", kDown},
        {"RN_Hydrogen", "VN_Hydrogen", "", "UnitReportOrder, StreamReportOrder", kDown},
        {"RN_Hydrogen1", "VN_Hydrogen1", "", "StreamReportOrder, QualityReportOrder", kDown},
        {"RN_HydrogenGroupUnit", "VN_SubmodGroupMaterials",
         "EXISTS (SELECT 1 FROM PrHydrogenStream AS H WHERE H.SolutionID = VN_SubmodGroupMaterials.SolutionID "
         "AND H.CaseID = VN_SubmodGroupMaterials.CaseID AND H.ModelID = VN_SubmodGroupMaterials.ModelID AND "
         "H.StreamID = VN_SubmodGroupMaterials.StreamID)",
         "GroupUnitTag, StreamReportOrder", kDown},
        {"RN_HydrogenQuality", "VN_HydrogenQuality", "", "StreamReportOrder, QualityReportOrder", kDown},
        {"RN_HydrogenStreams", "VN_Hydrogen", "FeedFlag = 1", "StreamReportOrder", kDown},
        {"RN_HydrogenStreams1", "VN_Hydrogen", "FeedFlag <> 1", "StreamReportOrder", kDown},
        {"RN_HydrogenUnit", "VN_HydrogenUnitM", "", "UnitReportOrder, ReportOrder", kDown},
        {"RN_MatSaleByMarketStream", "VN_MatSale", "", "MarketTag, StreamReportOrder", kDown},
        {"RN_MatSaleByModelMarket", "VN_MatSale", "", "MarketTag, ReportGroup, ReportOrder", kDown},
        {"RN_MatSaleByModelStream", "VN_MatSale", "", "StreamReportOrder, MarketTag", kDown},
        {"RN_StreamDisp", "VN_UnitMaterials", "", "StreamReportOrder, UnitReportOrder", kDown},
        {"RN_StreamDispSummary", "VN_StreamDispTotals", "", "StreamID", kDown},
        {"RN_SubmodGroupUtils", "VN_SubmodGroupUtils", "", "GroupUnitTag, UtilityReportOrder", kDown | kUtilityPrices},
        {"RN_AcrossSubmodGroupUtils", "VN_SubmodGroupUtils", "", "GroupUnitTag, UtilityReportOrder",
         kAcross | kZeroPrices},
        {"RN_SubmodUtils", "VN_SubmodUtils", "", "UnitReportOrder, UtilityReportOrder",
         kDown | kUtilityPrices | kNoGroupedUnits},
        {"RN_AcrossSubmodUtils", "VN_SubmodUtils", "", "UnitReportOrder, UtilityReportOrder",
         kAcross | kZeroPrices | kNoGroupedUnits},
        {"RN_UtilDisp", "VN_UnitUtilities", "", "UtilityReportOrder, UnitReportOrder", kDown},
        {"RN_GlobalMatSaleSummary", "VN_GlobalMatSale", "", "StreamReportOrder, MarketTag", kDown},
    };
    for (const CViewDef& v : views)
        Add(rn, v);
}

// The RN_ views straight over the results tables, the units that belong to no
// unit group last.
void AddViewsOfResultTables(Recipes& rn)
{
    // Most of these have no layout flag and sort without the period, though the view may show it.
    // RN_Period names PeriodID as its sort column for that reason; with kDown as well it would be
    // listed twice. Conditions refer to the table as T.
    const CViewDef views[] = {
        {"RN_AlternatePurchaseAndSale", "PrAlternateStream", "", "StreamReportOrder", 0},
        {"RN_BoundedVariables", "PrBound", "", "SequenceID", kDown},
        {"RN_Case", "PrCase", "", "", 0},
        {"RN_FixedCost", "PrFixedCost", "", "SequenceID", 0},
        {"RN_GroupInfo", "PrGroup", "", "GroupNumber", 0},
        {"RN_GroupUnits", "PrGroupUnit", "", "GroupNumber", 0},
        {"RN_Models", "PrModel", "", "", 0},
        {"RN_Period", "PrPeriod", "", "PeriodID", 0},
        {"RN_PrimalColumn", "PrPrimalColumn", "", "SequenceID", kDown},
        {"RN_PrimalRow", "PrPrimalRow", "", "SequenceID", kDown},
        {"RN_Qualities", "PrQuality", "", "ReportOrder", 0},
        {"RN_RangeCost", "PrRangeCost", "", "SequenceID", 0},
        {"RN_RangeRHS", "PrRangeRHS", "", "SequenceID", 0},
        {"RN_RecursionLog", "PrRecursionLog", "", "SequenceID", 0},
        {"RN_RecursionLog2", "PrRecursionLogModel", "", "SequenceID", 0},
        {"RN_RecursionLog2general", "PrGeneralRecursion", "", "SequenceID", kDown},
        {"RN_RecursionLog2suscep", "PrSusceptibility", "", "BlendReportOrder, QualityReportOrder", kDown},
        {"RN_RFG", "PrRFGBlend", "", "BlendReportOrder", 0},
        {"RN_StreamProps", "PrStream", "", "ReportOrder", 0},
        {"RN_StreamQuality", "PrStreamQuality", "", "StreamReportOrder, QualityReportOrder", kDown},
        {"RN_Trancol", "PrTrancolBasis", "", "SequenceID", 0},
        {"RN_UnitQualityCols", "PrUnitQuality", "", "UnitReportOrder, ReportOrder", 0},
        {"RN_HydrogenQualityCols", "PrHydrogenQuality", "", "QualityReportOrder", 0},
        {"RN_BalancePurchase", "PrPurchase", "", "StreamReportOrder", kDown},
        {"RN_BalanceSale", "PrSale", "", "StreamReportOrder", kDown},
        {"RN_BalanceUnitConsumption", "PrUnitOperationMaterial", "T.FeedFlag = 1", "StreamReportOrder, UnitReportOrder",
         kDown},
        {"RN_BalanceUnitProduction", "PrUnitOperationMaterial", "T.FeedFlag <> 1", "StreamReportOrder, UnitReportOrder",
         kDown},
        {"RN_BalanceBlendConsumption", "PrBlendRecipe", "", "StreamReportOrder, BlendReportOrder", kDown},
        {"RN_BalanceBlendProduction", "PrBlendQuantity", "", "BlendReportOrder", kDown},
        {"RN_MatOutOfBal", "PrMaterialBalance", "T.OutofBalanceFlag <> 0", "StreamReportOrder", kDown},
    };
    for (const CViewDef& v : views)
        Add(rn, v);
    // Units that belong to no unit group.
    {
        CViewDef units{"RN_Units", "PrUnit", "", "ReportOrder", 0};
        // The same test as kNoGroupedUnits, written out because that flag's join is made for views
        // over views. A unit without a member row has a null GM.UnitID and is kept.
        units.extraJoins = "LEFT OUTER JOIN PrGroupUnitMember AS GM ON GM.SolutionID = T.SolutionID AND "
                           "GM.CaseID = T.CaseID AND GM.ModelID = T.ModelID AND GM.UnitID = T.UnitID";
        units.where = "GM.UnitID IS NULL";
        Add(rn, units);
    }
}

// The RN_ views with totals and counts, over views.
void AddTotalViews(Recipes& rn)
{
    // The ORDER BY is part of each text, as OrderOf is not used for fixed views.
    // RN_CapacityUtilizationSum weights by the period's length: activities of 10 over 30 days and
    // 20 over 31 days give Activity 30 and PeriodActivity 300 + 620 = 920. RN_MatSaleSum adds up
    // Revenue from VN_MatSaleSum, which has already multiplied activity by price.
    const CFixedView views[] = {
        {"RN_CapacityUtilizationSum",
         "SELECT SolutionID, CaseID, ModelID, CapacityID, CapacityTag, CapacityDescription, CapacityReportOrder, "
         "SUM(Activity) AS Activity, SUM(Activity * Days) AS PeriodActivity FROM VN_CapacityUtilization GROUP BY "
         "SolutionID, CaseID, ModelID, CapacityID, CapacityTag, CapacityDescription, CapacityReportOrder ORDER BY "
         "SolutionID, CaseID, ModelID, CapacityReportOrder",
         "SolutionID CaseID ModelID CapacityID CapacityTag CapacityDescription CapacityReportOrder Activity "
         "PeriodActivity"},
        {"RN_GlobalMatSaleSum",
         "SELECT SolutionID, CaseID, StreamTag, StreamDescription, SUM(Activity) AS Activity, SUM(Activity * "
         "Price) AS Revenue FROM VN_GlobalMatSale GROUP BY SolutionID, CaseID, StreamTag, StreamDescription "
         "ORDER BY SolutionID, CaseID, StreamTag",
         "SolutionID CaseID StreamTag StreamDescription Activity Revenue"},
        {"RN_MatPurchSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Activity * Cost) AS "
         "Expense FROM VN_MatPurch GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, "
         "ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Expense"},
        {"RN_MatSaleSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Revenue) AS Revenue FROM "
         "VN_MatSaleSum GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, ModelID, "
         "PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Revenue"},
        {"RN_PurchGroupSubtotals",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, ReportGroup, SUM(Activity) AS Activity, SUM(Activity * "
         "Cost) AS Expense FROM VN_MatPurch GROUP BY SolutionID, CaseID, ModelID, PeriodID, ReportGroup ORDER BY "
         "SolutionID, CaseID, ModelID, PeriodID, ReportGroup",
         "SolutionID CaseID ModelID PeriodID ReportGroup Activity Expense"},
        {"RN_SaleGroupSubtotals",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, ReportGroup, SUM(Activity) AS Activity, SUM(Activity * "
         "Price) AS Revenue FROM VN_MatSale GROUP BY SolutionID, CaseID, ModelID, PeriodID, ReportGroup ORDER BY "
         "SolutionID, CaseID, ModelID, PeriodID, ReportGroup",
         "SolutionID CaseID ModelID PeriodID ReportGroup Activity Revenue"},
        {"RN_TotalPrimal",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, COUNT(*) AS Columns, SUM(Activity * Cost) AS "
         "ObjectiveValue FROM RN_PrimalColumn GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY "
         "SolutionID, CaseID, ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Columns ObjectiveValue"},
        {"RN_TrancolCount",
         "SELECT SolutionID, CaseID, COUNT(*) AS NonBasisCount FROM PrTrancolNonBasis GROUP BY SolutionID, "
         "CaseID ORDER BY SolutionID, CaseID",
         "SolutionID CaseID NonBasisCount"},
        {"RN_TransfInSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Activity * Cost) AS "
         "Expense FROM VN_TransfIn GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, "
         "ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Expense"},
        {"RN_TransfOutSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Activity * Cost) AS "
         "Expense FROM VN_TransfOut GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, "
         "ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Expense"},
        {"RN_UtilPurchSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Activity * Cost) AS "
         "Expense FROM VN_UtilPurch GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, "
         "ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Expense"},
        {"RN_UtilSaleSum",
         "SELECT SolutionID, CaseID, ModelID, PeriodID, SUM(Activity) AS Activity, SUM(Activity * Price) AS "
         "Revenue FROM VN_UtilSale GROUP BY SolutionID, CaseID, ModelID, PeriodID ORDER BY SolutionID, CaseID, "
         "ModelID, PeriodID",
         "SolutionID CaseID ModelID PeriodID Activity Revenue"},
    };
    // RN_TrancolCount is the one view here that reads a results table directly, so it alone names
    // a source table. The CString makes this a comparison of texts; two bare pointers would be
    // compared by address.
    for (const CFixedView& f : views)
        AddFixed(rn, f, f.name == CString("RN_TrancolCount") ? "PrTrancolNonBasis" : "");
}

} // namespace

bool NewHtmlReportViewsWanted()
{
    // Unset or empty gives false. Otherwise the leading number decides: "0" gives true and "1"
    // gives false, and a text with no leading number counts as 0 and gives true.
    const char* value = std::getenv("NEW_HTML_REPORT_ON");
    if (!value || !*value)
        return false;
    return std::atol(value) == 0;
}

namespace
{

// The RN_ and VN_ views, each made when it is first asked for. A view over
// another view shows that view's columns as the views defined before it give
// them: the texts are the same whatever order they are asked for in.
class CNewViews
{
public:
    // Never destroyed: nothing but memory, which the process's exit hands
    // back whole, rather than the views' texts freed one by one.
    static CNewViews& Get()
    {
        static CNewViews& views = *new CNewViews;
        return views;
    }

    // Neither this nor Name takes the lock or makes a text: m_order and m_names are filled in the
    // constructor and stay as they are.
    std::size_t Count() const { return m_order.size(); }
    const CString& Name(std::size_t at) const { return m_names[at]; }

    const CReportViewText& View(std::size_t at)
    {
        // Held while the view and the views it reads are made. Make and SourceColumns call each
        // other under it and must not call View, since the mutex cannot be locked twice by one
        // thread. The returned reference stays good after the unlock: m_made keeps its size and a
        // text is written once.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The caller's position is in the sorted list; m_order turns it into the recipe's place in
        // definition order, which Make works with. It must be below Count().
        return Make(m_order[at]);
    }

private:
    // One slot for each recipe, at the same index. The columns are kept beside the text because
    // views that read this one need them later.
    struct CMade
    {
        bool made = false;
        CReportViewText text;
        Columns columns;
    };

    CNewViews()
    {
        Recipes vn, rn;
        AddViewsOverResultTables(vn);
        AddViewsOverViews(vn);
        AddSortedSelectionViews(rn);
        AddDownPageViews(rn);
        AddViewsOfResultTables(rn);
        AddTotalViews(rn);
        // Definition order: the VN_ views, then the RN_ views; the list is
        // the RN_ views sorted by name, then the VN_ views sorted.
        m_recipes = vn;
        // The recipes are joined in definition order and keep it, because SourceColumns tells from
        // the index which views were defined before another.
        m_recipes.insert(m_recipes.end(), rn.begin(), rn.end());
        // Sized once, before any text is made, so that references and pointers to its elements
        // hold for good.
        m_made.resize(m_recipes.size());
        // Indexes go in rising order, so the last one of a name is its latest definition. A name
        // defined twice has both.
        for (std::size_t i = 0; i < m_recipes.size(); ++i)
            m_definedAt[CString(m_recipes[i].name.c_str())].push_back(i);
        std::vector<std::size_t> rnOrder, vnOrder;
        // The VN_ recipes were put in first, so an index below vn.size() belongs to that group.
        for (std::size_t i = 0; i < m_recipes.size(); ++i)
            (i < vn.size() ? vnOrder : rnOrder).push_back(i);
        const auto byName = [this](std::size_t a, std::size_t b)
        { return CString(m_recipes[a].name.c_str()).CompareNoCase(m_recipes[b].name.c_str()) < 0; };
        // Stable, so that recipes whose names differ in nothing but case stay in definition order
        // and the list is the same on each run.
        std::stable_sort(rnOrder.begin(), rnOrder.end(), byName);
        std::stable_sort(vnOrder.begin(), vnOrder.end(), byName);
        m_order = rnOrder;
        m_order.insert(m_order.end(), vnOrder.begin(), vnOrder.end());
        // Copies the names in list order, so that Name can hand out a reference without touching
        // the recipes.
        for (const std::size_t i : m_order)
            m_names.push_back(m_recipes[i].name.c_str());
    }

    // The columns of the view `source` as the view defined at `at` sees them:
    // the last view of that name defined before it, else a report-writer
    // view's. The report-writer views are made only for a view that reads
    // one: a report asks for a few views over results tables, and making
    // every report-writer view's text cost more than making those.
    const Columns* SourceColumns(const CString& source, std::size_t at)
    {
        // Searches backwards for the nearest definition before at. As the index falls with each
        // step, a view can never read itself and the recursion through Make ends: RN_Blends reads
        // VN_Blend, which is recipe 0 and lies straight over a results table.
        const auto defined = m_definedAt.find(source);
        if (defined != m_definedAt.end())
            for (auto i = defined->second.rbegin(); i != defined->second.rend(); ++i)
                if (*i < at)
                {
                    Make(*i);
                    // Make has just filled this slot. The pointer stays good because m_made does
                    // not grow.
                    return &m_made[*i].columns;
                }
        GetReportWriterViews();
        const auto known = KnownColumns().find(source);
        // Null when the name is known nowhere. Build then still writes a full select over the
        // source, but without the key columns in its order.
        return known != KnownColumns().end() ? &known->second : nullptr;
    }

    const CReportViewText& Make(std::size_t at)
    {
        // This reference is kept across the recursive making of the source view, which writes to
        // another slot and does not resize m_made.
        CMade& made = m_made[at];
        if (made.made)
            return made.text;
        const CViewRecipe& r = m_recipes[at];
        if (r.fixed)
        {
            // A fixed view is copied as it stands; the views it reads are not made for it.
            made.columns = ColumnsOf(r.fixedView);
            made.text = {r.fixedView.name, r.fixedView.sql, r.sourceTable};
        }
        else
        {
            CViewDef v = r.def;
            v.name = r.name.c_str();
            // The source's columns are needed only over a view. For a results table Build reads
            // them from the table's definition, and the search, which might make the report-writer
            // views, is avoided.
            const Columns* sourceColumns = FindResultsTable(v.source) ? nullptr : SourceColumns(v.source, at);
            made.text = Build(v, sourceColumns, made.columns);
        }
        // Set after text and columns are in place, since later calls return the slot without
        // looking at it again.
        made.made = true;
        return made.text;
    }

    // In definition order, which differs from the order the callers see.
    Recipes m_recipes;
    std::vector<CMade> m_made;
    // From a view's name to the indexes of its recipes, lowest first.
    std::map<CString, std::vector<std::size_t>> m_definedAt;
    // From a position in the sorted list to the index in m_recipes and m_made.
    std::vector<std::size_t> m_order;
    std::vector<CString> m_names;
    // Guards m_made, the one member that changes after the constructor.
    std::mutex m_mutex;
};

} // namespace

std::size_t GetNewReportViewCount()
{
    // The first call builds the recipes and sorts their names; no view text is made by it.
    return CNewViews::Get().Count();
}

const CString& GetNewReportViewName(std::size_t at)
{
    return CNewViews::Get().Name(at);
}

const CReportViewText& GetNewReportView(std::size_t at)
{
    // Makes this view's text, and those of the views it reads, on the first request. The reference
    // is good until the process ends.
    return CNewViews::Get().View(at);
}

const std::vector<CReportViewText>& GetNewReportViews()
{
    static const std::vector<CReportViewText> views = []
    {
        // Asks for each view in list order and copies the texts, so a caller that needs only a few
        // views is better served by GetNewReportView.
        std::vector<CReportViewText> all;
        for (std::size_t i = 0; i < GetNewReportViewCount(); ++i)
            all.push_back(GetNewReportView(i));
        return all;
    }();
    return views;
}

const std::vector<CReportViewText>& GetReportWriterViews()
{
    // Made once, by whichever caller comes first, while others wait. Besides the list this fills
    // KnownColumns, which is why SourceColumns calls it and ignores the result.
    static const std::vector<CReportViewText> views = []
    {
        // PreviousVTW looks up the period numbered one lower. With factors 0.80 in period 1 and
        // 0.82 in period 2, the row of period 2 shows 0.82 and 0.80, and that of period 1 shows
        // 0.80 twice, since COALESCE falls back to its own value.
        std::vector<CReportViewText> rw;
        // The volume-to-weight factor of a stream in its period and the one
        // before (the same when there is none before).
        AddFixed(rw,
                 {"RW_VTW",
                  "SELECT V.SolutionID, V.CaseID, V.PeriodID, V.NodeID, V.StreamID, V.Value AS VTW, "
                  "COALESCE(PV.Value, V.Value) AS PreviousVTW FROM PrVTW AS V LEFT JOIN PrVTW AS PV ON "
                  "PV.SolutionID = V.SolutionID AND PV.CaseID = V.CaseID AND PV.NodeID = V.NodeID AND PV.StreamID "
                  "= V.StreamID AND PV.PeriodID = V.PeriodID - 1",
                  "SolutionID CaseID PeriodID NodeID StreamID VTW PreviousVTW"},
                 "PrVTW");
        // Used for the ORDER BY over a UNION, where the names have to be columns of the result.
        // StreamReportOrder is there because these tables carry StreamID.
        const char* const streamOrder = "SolutionID, NodeTag, CaseID, PeriodID, StreamReportOrder";
        // Opening carries the '<' mark and is converted with the factor of the period before; the
        // other quantities use the period's own. MarginalValue is a value per unit and goes in the
        // second list, which is converted the opposite way.
        AddBasisPair(rw, "RW_Inventory", "PrInventory", {"<Opening", "Closing", "Target", "MinValue", "MaxValue"},
                     {"MarginalValue"}, streamOrder);
        AddBasisPair(rw, "RW_MaterialBalance", "PrMaterialBalance", {"Activity", "Slack"}, {"MarginalValue"},
                     streamOrder);
        AddBasisPair(rw, "RW_Transfers", "PrTransfer", {"Activity", "MinValue", "MaxValue"}, {"Cost", "MarginalValue"},
                     streamOrder);
        // kCasePeriod gives these the node, case and period texts and the order by NodeTag;
        // RW_QUORLog has kPlainOrder instead and sorts by SequenceID alone. RW_UnitMaterialsUOM
        // takes the unit on the node's basis from PrNode, and its aliases UMM and UMT2 keep clear
        // of the UM and UMT that SelectFromTable may use.
        const CViewDef rwDefs[] = {
            {"RW_BlendActivity", "PrBlendQuantity", "", "BlendReportOrder", kCasePeriod},
            {"RW_BlendComponentActivity", "PrBlendRecipe", "", "BlendReportOrder, StreamReportOrder", kCasePeriod},
            {"RW_BlendingStreamActivity", "PrBlenderBlendQuantity", "", "BlenderCapacityReportOrder", kCasePeriod},
            {"RW_BlendQualities", "PrBlendQuality", "", "BlendReportOrder, QualityReportOrder", kCasePeriod},
            {"RW_Blends", "PrBlend", "", "ReportOrder", kCasePeriod},
            {"RW_Bounds", "PrBound", "", "SequenceID", kCasePeriod},
            {"RW_Capacities", "PrCapacityLimit", "", "CapacityReportOrder", kCasePeriod},
            {"RW_EconomicSummary", "PrEconomicSummary", "", "EconomicSummaryTypeID", kCasePeriod},
            {"RW_GroupedStreams", "PrGroup", "", "GroupNumber", kCasePeriod},
            {"RW_GroupedStreamsInventory", "PrGroupInventory", "", "GroupNumber", kCasePeriod},
            {"RW_GroupedStreamsPurchases", "PrGroupPurchase", "", "GroupNumber", kCasePeriod},
            {"RW_GroupedStreamsQualities", "PrGroupQuality", "", "GroupNumber, QualityReportOrder", kCasePeriod},
            {"RW_GroupedStreamsSales", "PrGroupSale", "", "GroupNumber", kCasePeriod},
            {"RW_GroupUnitCapacities", "PrGroupUnitCapacity", "", "GroupUnitTag, CapacityReportOrder", kCasePeriod},
            {"RW_GroupUnitMaterials", "PrGroupUnitMaterial", "", "GroupUnitTag, ReportOrder", kCasePeriod},
            {"RW_GroupUnitUtilities", "PrGroupUnitUtility", "", "GroupUnitTag, UtilityReportOrder", kCasePeriod},
            {"RW_ModelSettings", "PrSetting", "", "Keyword", kCasePeriod},
            {"RW_ObjectiveFunction", "PrPrimalRow", "T.RowName LIKE 'OBJFN%'", "SequenceID", kCasePeriod},
            {"RW_Penalties", "PrPenalty", "", "PenaltyTypeID, Tag1, Tag2", kCasePeriod},
            {"RW_PrimalColumnQUOR", "PrPrimalColumn", "", "SequenceID", kCasePeriod},
            {"RW_ProcessCapacityLimits", "PrProcessCapacityLimit", "", "ProcessCapacityReportOrder", kCasePeriod},
            {"RW_PRows", "PrPRow", "", "UnitReportOrder, PRowID", kCasePeriod},
            {"RW_QUORLog", "PrRecursionLog", "", "SequenceID", kPlainOrder},
            {"RW_StreamQualities", "PrStreamQuality", "", "StreamReportOrder, QualityReportOrder", kCasePeriod},
            {"RW_UnitCapacities", "PrUnitOperationCapacity", "", "UnitReportOrder, CapacityReportOrder", kCasePeriod},
            {"RW_UnitMaterials", "PrUnitOperationMaterial", "", "UnitReportOrder, ReportOrder", kCasePeriod},
            {"RW_UnitMaterialsUOM", "PrUnitOperationMaterial", "", "UnitReportOrder, ReportOrder", kCasePeriod,
             "UMM.UOMTypeID AS UOMTypeID, UMT2.Description AS UOMDescription",
             "LEFT JOIN PrNode AS ND ON ND.SolutionID = T.SolutionID AND ND.NodeID = T.ModelID LEFT JOIN "
             "PrUnitofMeasure AS UMM ON UMM.SolutionID = T.SolutionID AND UMM.CaseID = T.CaseID AND UMM.ModelID = "
             "T.ModelID AND UMM.StreamID = T.StreamID AND UMM.VWBasisID = ND.VWBasisID LEFT JOIN PrUOMType AS UMT2 "
             "ON UMT2.SolutionID = T.SolutionID AND UMT2.CaseID = T.CaseID AND UMT2.ModelID = T.ModelID AND "
             "UMT2.UOMTypeID = UMM.UOMTypeID"},
            {"RW_UnitOfMeasure", "PrUnitofMeasure", "", "StreamReportOrder, VWBasisID", kCasePeriod},
            {"RW_UnitUtilities", "PrUnitOperationUtility", "", "UnitReportOrder, UtilityReportOrder", kCasePeriod},
            {"RW_UtilityPurchases", "PrUtilityPurchase", "", "UtilityReportOrder", kCasePeriod},
            {"RW_UtilitySales", "PrUtilitySale", "", "UtilityReportOrder", kCasePeriod},
            {"RW_UVWBal", "PrUtilityBalance", "", "UtilityReportOrder", kCasePeriod},
            {"RW_VTWFactors", "PrVTW", "", "StreamReportOrder", kCasePeriod},
        };
        // The texts are made here at once, not on request as in CNewViews.
        for (const CViewDef& v : rwDefs)
            Add(rw, v);
        AddFixed(rw,
                 {"RW_CaseDetails",
                  "SELECT PrCase.*, PrSolutionStatus.Description AS SolutionStatusDescription FROM PrCase LEFT "
                  "JOIN PrSolutionStatus ON PrSolutionStatus.StatusID = PrCase.SolutionStatus ORDER BY "
                  "PrCase.SolutionID, PrCase.CaseID",
                  "SolutionID CaseID Description"},
                 "PrCase");
        // Basis 1 is shown as V and anything else as W, the same letters the basis pairs show in
        // VWBasis.
        AddFixed(rw,
                 {"RW_ModelVWBasisIDs",
                  "SELECT RW_Nodes.SolutionID, RW_Nodes.NodeID, RW_Nodes.NodeTag, RW_Nodes.NodeType, "
                  "PrNode.VWBasisID, CASE WHEN PrNode.VWBasisID = 1 THEN 'V' ELSE 'W' END AS VWBasis FROM "
                  "RW_Nodes INNER JOIN PrNode ON PrNode.SolutionID = RW_Nodes.SolutionID AND PrNode.NodeID = "
                  "RW_Nodes.NodeID ORDER BY RW_Nodes.SolutionID, RW_Nodes.NodeTag",
                  "SolutionID NodeID NodeTag NodeType VWBasisID VWBasis"},
                 "PrNode");
        // Sorting comes last and affects just the returned list; the columns are looked up by name
        // and do not depend on it.
        std::stable_sort(rw.begin(), rw.end(), LessNoCase);
        // Set before the static is complete. A thread that sees true and calls
        // GetReportWriterViews at that moment still waits for the list to be finished.
        ReportWriterViewsMadeFlag().store(true);
        return rw;
    }();
    return views;
}

bool ReportWriterViewsMade()
{
    // Tells whether the texts exist without making them, which a call to GetReportWriterViews
    // would do.
    return ReportWriterViewsMadeFlag().load();
}

// Takes a model name as $1, compared without regard to case, and gives each case with its highest
// SolutionID: a case stored in runs 4 and 7 comes back once, with 7. A run counts when any of its
// models has the name, and the grouping removes the repeats from the join. The quotes keep the
// mixed-case names on servers that fold unquoted ones.
const char* const kCaseSolutionListQuery =
    "SELECT c.\"CaseID\", MAX(c.\"SolutionID\") FROM \"PrCase\" c JOIN \"PrModel\" m "
    "ON m.\"SolutionID\" = c.\"SolutionID\" WHERE lower(m.\"ModelName\") = lower($1) "
    "GROUP BY c.\"CaseID\" ORDER BY 1";
