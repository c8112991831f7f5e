/*
 * Turns model tables into the XML text that the scenario tool receives. CScenarioTableReader
 * copies a table out of the engine buffers and brings missing numbers to one marker;
 * BuildScenarioTableDocument then picks a row builder by table name, while
 * BuildScenarioPropertiesDocument merges the qualities of four tables into one list. A document is
 * put together strictly from front to back: the Column lines come first, kOpenRows closes them,
 * and the Row lines follow, so a builder has to know its columns before it adds a row.
 * ScenarioAttribute writes its value unchanged, which leaves escaping to the callers.
 */
#include "run/ScenarioTableDocuments.h"

#include "formats/engine/EngineContract.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

#include <algorithm>
#include <map>

namespace
{

// Marks a cell without a value. CScenarioTableReader::Read brings large numbers to exactly this
// one, which is why HasValue can compare for equality.
constexpr double kNoValue = 1e30;

bool HasValue(double v)
{
    return v != kNoValue;
}

// Six significant digits: 0.85 stays 0.85, and 1234567 becomes 1.23457e+06.
CString Number(double v)
{
    CString text;
    text.Format("%g", v);
    return text;
}

// `announced` changes nothing but a space before the closing slash, as the bound tables have it.
CString ColumnLine(const char* name, const char* type, bool announced = false)
{
    return ScenarioElementLine("Column", ScenarioAttribute("Name", name) + ScenarioAttribute("Type", type) +
                                             (announced ? " " : ""));
}

CString RowLine(const CString& attributes)
{
    return ScenarioElementLine("Row", attributes);
}

// These columns name or describe the row; its text reaches the documents through `texts` instead.
bool IsSkippedColumn(const CString& name)
{
    return name == "ROWNAMES" || name == "TEXT";
}

// The extra columns an empty or unreadable table announces.
CString EmptyTableColumns(const CString& table)
{
    if (table == "BUY")
        return ColumnLine("Min", "Value") + ColumnLine("Max", "Value") + ColumnLine("Cost", "Currency") +
               ColumnLine("Disable", "Bool") + ColumnLine("Period", "Text");
    if (table == "SELL")
        return ColumnLine("Min", "Value") + ColumnLine("Max", "Value") + ColumnLine("Price", "Currency") +
               ColumnLine("Disable", "Bool") + ColumnLine("Period", "Text");
    if (table == "CAPS" || table == "PROCLIM")
        return ColumnLine("Min", "Value") + ColumnLine("Max", "Value") + ColumnLine("Period", "Text");
    // Other tables, among them GROUPS and BLNSPEC, announce just Tag and Text when they are empty.
    return CString();
}

// Belongs in a document with rows exactly once, after the last Column line. BLNALL and BLNSPEC get
// it from BuildScenarioTableDocument, whereas GroupRows and BoundRows add it themselves; adding it
// in both places would break the XML.
const CString kOpenRows = "</Columns>\n<Rows>\n";

// ---- Group rows ----

struct Group
{
    CString tag;
    CString text;
    // -1 until the GROUP column or the position of the row gives a number.
    int number = -1;
    // Already escaped, like tag and text, so members are compared and written in that form.
    std::vector<CString> members;
};

// Keeps a member from being listed twice, for example a tag that is in both BUY and SELL, or one
// that is also a column of GROUPS.
void AddMember(Group& group, const CString& member)
{
    if (std::find(group.members.begin(), group.members.end(), member) == group.members.end())
        group.members.push_back(member);
}

// Members come from two sides: the columns of GROUPS that hold a value in the group's row, and the
// BUY and SELL rows that name the group's number in their own GROUP column.
void GroupRows(CScenarioTableReader& reader, const CScenarioTable& t, CString& doc)
{
    doc += kOpenRows;
    std::vector<Group> groups;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        Group g;
        g.tag = EscapeScenarioText(t.rows[static_cast<std::size_t>(r)]);
        g.text = EscapeScenarioText(t.texts[static_cast<std::size_t>(r)]);
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            const double v = t.Value(r, c);
            // The presence of a value makes the column a member, whatever the value is; a 0 counts
            // too.
            if (!HasValue(v))
                continue;
            // The fraction is cut off, here and for BUY and SELL below, so that both sides compare
            // as whole numbers.
            if (t.columns[static_cast<std::size_t>(c)] == "GROUP")
                g.number = static_cast<int>(v);
            else
                g.members.push_back(EscapeScenarioText(t.columns[static_cast<std::size_t>(c)]));
        }
        groups.push_back(std::move(g));
    }
    // A row without a number gets its position counted from 1, so the third row becomes group 3.
    // This has to be done before BUY and SELL are placed, since they look for groups by number.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].number == -1)
            groups[i].number = static_cast<int>(i) + 1;
    // Purchases and sales placed in their groups; a group number that no
    // group has makes a group of its own.
    for (const char* name : {"BUY", "SELL"})
    {
        CScenarioTable side;
        if (!reader.Read(name, side))
            continue;
        const int groupColumn = side.FindColumn("GROUP");
        if (groupColumn < 0)
            continue;
        for (int r = 0; r < side.RowCount(); ++r)
        {
            const double v = side.Value(r, groupColumn);
            if (!HasValue(v))
                continue;
            const int number = static_cast<int>(v);
            const CString tag = EscapeScenarioText(side.rows[static_cast<std::size_t>(r)]);
            // Looked up anew for each row, because adding a group can move the others in memory.
            // When two groups share a number, the first one gets the member.
            auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.number == number; });
            if (found != groups.end())
                AddMember(*found, tag);
            else
            {
                // A BUY row with GROUP 7 and no such group makes a group with tag 7 and text
                // Custom Generated. A later SELL row with GROUP 7 finds it and joins it.
                Group g;
                g.tag.Format("%d", number);
                g.text = "Custom Generated";
                g.number = number;
                g.members.push_back(tag);
                groups.push_back(std::move(g));
            }
        }
    }
    // One row per member, with the group's tag and text repeated. A group without members leaves
    // no trace in the document.
    for (const Group& g : groups)
        for (const CString& member : g.members)
            doc += RowLine(ScenarioAttribute("Tag", g.tag) + ScenarioAttribute("Text", g.text) +
                           ScenarioAttribute("GroupMember", member));
}

// ---- Cell rows (BLNALL) ----

void CellRows(const CScenarioTable& t, CString& doc)
{
    // Empty until a row of 3 or 4 characters has come, so a longer tag before that is written with
    // an empty period.
    CString lastPeriod;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        // A tag of 3 characters has no period, one of 4 ends with it; any
        // other keeps its whole tag and the period of the last row that had one.
        CString tag = t.rows[static_cast<std::size_t>(r)];
        if (tag.GetLength() == 3)
            lastPeriod = "*";
        else if (tag.GetLength() == 4)
        {
            // The rows ABC2, LONGTAG, DEF give tag ABC with period 2, LONGTAG with period 2 as
            // well, and DEF with period *. The order of the rows therefore matters.
            lastPeriod = tag.Mid(3, 1);
            tag = tag.Left(3);
        }
        const CString period = lastPeriod;
        const CString x = EscapeScenarioText(tag);
        const CString s = EscapeScenarioText(t.texts[static_cast<std::size_t>(r)]);
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            const CString& column = t.columns[static_cast<std::size_t>(c)];
            const double v = t.Value(r, c);
            if (IsSkippedColumn(column) || !HasValue(v))
                continue;
            doc += RowLine(
                ScenarioAttribute("Tag", x) + ScenarioAttribute("Text", s) + ScenarioAttribute("Period", period) +
                ScenarioAttribute("Quality", EscapeScenarioText(column)) + ScenarioAttribute("Value", Number(v)));
        }
    }
}

// ---- Specification rows (BLNSPEC) ----

struct SpecRecord
{
    // Together the key of a record: the column of BLNSPEC, the quality, and the period taken from
    // the row name.
    CString tag, quality, period;
    double min = kNoValue, max = kNoValue;
};

// Turns the table around: minimum and maximum are separate rows of BLNSPEC, and here they meet in
// one record per column, quality and period. Records are written in the order in which their first
// value was found.
void SpecificationRows(const CScenarioTable& t, CString& doc)
{
    std::vector<SpecRecord> records;
    std::map<CString, std::size_t> byKey;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        const CString& tag = t.rows[static_cast<std::size_t>(r)];
        if (tag == "TYPE" || tag == "AREA" || tag == "SEASON" || tag == "PHASE" || tag == "EQUATION" ||
            tag == "CTYPE" || tag.Left(6) == "SEASON" || tag.Left(1) == "P")
            continue;
        // The first letter tells the bound: N a minimum, X a maximum. Rows with another first
        // letter are no specifications and are passed over.
        const bool minimum = tag.Left(1) == "N";
        if (!minimum && tag.Left(1) != "X")
            continue;
        // Characters 2 to 4 are the quality and the fifth is the period. NSPG2 is the minimum of
        // SPG in period 2; XSPG is its maximum with period *. Anything after the fifth character
        // is ignored.
        const CString quality = tag.Mid(1, 3);
        const CString period = tag.GetLength() >= 5 ? tag.Mid(4, 1) : CString("*");
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            const CString& column = t.columns[static_cast<std::size_t>(c)];
            const double v = t.Value(r, c);
            if (IsSkippedColumn(column) || !HasValue(v))
                continue;
            const CString escaped = EscapeScenarioText(column);
            const CString key = escaped + ":" + quality + ":" + period;
            auto found = byKey.find(key);
            if (found == byKey.end())
            {
                // The map holds positions in `records`, not pointers, because the vector may move
                // as it grows. The size before the push is the position of the new record.
                found = byKey.emplace(key, records.size()).first;
                records.push_back({escaped, quality, period});
            }
            (minimum ? records[found->second].min : records[found->second].max) = v;
        }
    }
    for (const SpecRecord& rec : records)
    {
        if (!HasValue(rec.min) && !HasValue(rec.max))
            continue;
        CString attributes = ScenarioAttribute("Tag", rec.tag) + ScenarioAttribute("Quality", rec.quality) +
                             ScenarioAttribute("Period", rec.period);
        // A bound without a value is left out rather than written as a number, so a record may
        // carry Min alone or Max alone.
        if (HasValue(rec.min))
            attributes += ScenarioAttribute("Min", Number(rec.min));
        if (HasValue(rec.max))
            attributes += ScenarioAttribute("Max", Number(rec.max));
        doc += RowLine(attributes);
    }
}

// ---- Bound rows (BUY, SELL, CAPS, PROCLIM) ----

enum class Bound
{
    Min,
    Max,
    Fix,
    Cost,
    Price,
    Disable
};

// `base` is how the column begins in the table; `name` and `type` are what the document calls it,
// and `name` also serves as the attribute name in the rows.
struct BoundKind
{
    const char* base;
    const char* name;
    const char* type;
    Bound bound;
};

// BoundRows picks its standard columns by position in this array, so a new kind belongs at the end
// and the existing ones must keep their places.
constexpr BoundKind kBoundKinds[] = {
    {"MIN", "Min", "Value", Bound::Min},          {"MAX", "Max", "Value", Bound::Max},
    {"FIX", "Fix", "Value", Bound::Fix},          {"COST", "Cost", "Currency", Bound::Cost},
    {"PRICE", "Price", "Currency", Bound::Price}, {"DISABLE", "Disable", "Bool", Bound::Disable}};

// The kind and period letter of a column ("*" for the base name alone); null
// when the column is none of the bound columns.
const BoundKind* ClassifyBoundColumn(const CString& column, CString& period)
{
    // MIN gives period *, MIN2 gives period 2, and MINIMUM is no bound column because more than
    // one character follows the base. DISABLE has no form with a period, so DISABLE2 is none
    // either.
    for (const BoundKind& kind : kBoundKinds)
    {
        const int length = static_cast<int>(std::char_traits<char>::length(kind.base));
        if (column.Left(length) != kind.base)
            continue;
        if (column.GetLength() == length)
        {
            period = "*";
            return &kind;
        }
        if (column.GetLength() == length + 1 && kind.bound != Bound::Disable)
        {
            period = column.Mid(length, 1);
            return &kind;
        }
    }
    return nullptr;
}

// The values of one row for one period letter. `cost` takes COST and PRICE alike.
struct PeriodRecord
{
    CString period;
    double min = kNoValue, max = kNoValue, fix = kNoValue, cost = kNoValue;
};

// A table row becomes one line for period *, then one line for each period letter that has a
// value. The Column lines are written while the first row is handled, so its own lines are added
// after they are complete. The caller has ruled out a table without rows; with none, the rows
// would never be opened.
void BoundRows(const CString& table, const CScenarioTable& t, CString& doc)
{
    const int fixColumn = t.FindColumn("FIX");
    const int reportColumn = table == "CAPS" ? t.FindColumn("REPORT") : -1;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        const bool first = r == 0;
        const CString x = EscapeScenarioText(t.rows[static_cast<std::size_t>(r)]);
        const CString s = EscapeScenarioText(t.texts[static_cast<std::size_t>(r)]);
        // The FIX value of the row as a whole, fetched ahead of the loop because the FIX column
        // may stand after MIN and MAX.
        const double fix = fixColumn >= 0 ? t.Value(r, fixColumn) : kNoValue;
        // Starts empty for each row, as it has two uses: on the first row it decides which Column
        // lines are written, and on every row it limits a kind to one attribute, since XML does
        // not allow the same attribute twice.
        std::vector<CString> announced;
        std::vector<PeriodRecord> periods;
        CString line;
        bool started = false;
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            const CString& column = t.columns[static_cast<std::size_t>(c)];
            if (IsSkippedColumn(column))
                continue;
            CString period;
            const BoundKind* kind = ClassifyBoundColumn(column, period);
            if (kind == nullptr)
                continue;
            bool isAnnounced = false;
            // FIX is kept out because it has no column of its own in the document; it shows
            // through Min and Max.
            if (period == "*" && kind->bound != Bound::Fix &&
                std::find(announced.begin(), announced.end(), kind->name) == announced.end())
            {
                announced.push_back(kind->name);
                isAnnounced = true;
                if (first)
                    doc += ColumnLine(kind->name, kind->type, true);
            }
            const double v = t.Value(r, c);
            if (!HasValue(v))
                continue;
            if (period != "*")
            {
                // Periods are kept in the order in which their first value appears among the
                // columns, and their lines follow in that order.
                auto rec = std::find_if(periods.begin(), periods.end(),
                                        [&](const PeriodRecord& p) { return p.period == period; });
                if (rec == periods.end())
                {
                    periods.push_back({period});
                    // Taken again after the push, which may have moved the records and made the
                    // old iterator invalid.
                    rec = periods.end() - 1;
                }
                switch (kind->bound)
                {
                case Bound::Min: rec->min = v; break;
                case Bound::Max: rec->max = v; break;
                case Bound::Fix: rec->fix = v; break;
                case Bound::Cost:
                case Bound::Price: rec->cost = v; break;
                case Bound::Disable: break;
                }
                // Values of a period go to their own record and never reach the line for period *.
                continue;
            }
            if (!started)
            {
                line = ScenarioAttribute("Tag", x) + ScenarioAttribute("Text", s) + ScenarioAttribute("Period", "*");
                started = true;
            }
            if (!isAnnounced)
                continue;
            switch (kind->bound)
            {
            case Bound::Disable: line += ScenarioAttribute(kind->name, "True"); break;
            case Bound::Min:
            // With MIN 0, MAX 10 and FIX 5 the line gets 5 for both Min and Max.
            case Bound::Max: line += ScenarioAttribute(kind->name, Number(HasValue(fix) ? fix : v)); break;
            case Bound::Cost:
            case Bound::Price: line += ScenarioAttribute(kind->name, Number(v)); break;
            case Bound::Fix: break;
            }
        }
        // A row without any value for period * still gets a line, so its tag and text are known to
        // the tool.
        if (!started)
            line = ScenarioAttribute("Tag", x) + ScenarioAttribute("Text", s) + ScenarioAttribute("Period", "*");
        if (first)
        {
            // The columns a table of this name is expected to have, even if the model lacks them:
            // Min and Max, with Cost and Disable for BUY, or Price and Disable for SELL. Those not
            // announced during the loop are added now, the last moment before the rows open.
            std::vector<const BoundKind*> standard = {&kBoundKinds[0], &kBoundKinds[1]};
            if (table == "BUY")
                standard.insert(standard.end(), {&kBoundKinds[3], &kBoundKinds[5]});
            else if (table == "SELL")
                standard.insert(standard.end(), {&kBoundKinds[4], &kBoundKinds[5]});
            for (const BoundKind* kind : standard)
                if (std::find(announced.begin(), announced.end(), kind->name) == announced.end())
                    doc += ColumnLine(kind->name, kind->type, true);
            doc += kOpenRows;
        }
        // A REPORT of -1 in CAPS hides the line for period * alone; the lines of the period
        // letters are still written.
        const bool hidden = reportColumn >= 0 && t.Value(r, reportColumn) == -1;
        if (!hidden)
            doc += RowLine(line);
        for (PeriodRecord& p : periods)
        {
            // A fixed value fills both sides here, also when the period has no MIN or MAX column:
            // FIX2 with 5 and nothing else gives Min 5 and Max 5 for period 2.
            if (HasValue(p.fix))
                p.min = p.max = p.fix;
            CString attributes = ScenarioAttribute("Tag", x) + ScenarioAttribute("Period", p.period);
            if (HasValue(p.min))
                attributes += ScenarioAttribute("Min", Number(p.min));
            if (HasValue(p.max))
                attributes += ScenarioAttribute("Max", Number(p.max));
            // The attribute name follows the table, not the column that the value came from.
            if (HasValue(p.cost))
                attributes += ScenarioAttribute(table == "BUY" ? "Cost" : "Price", Number(p.cost));
            doc += RowLine(attributes);
        }
    }
}

} // namespace

// The ampersand has to be replaced first. Done later, it would also change the ampersands that the
// other two replacements have just put in. These three characters are enough for values between
// double quotes.
CString EscapeScenarioText(const CString& text)
{
    CString out = text;
    out.Replace("&", "&amp;");
    out.Replace("\"", "&quot;");
    out.Replace("<", "&lt;");
    return out;
}

// The leading space lets attributes be joined to each other and to the element name without
// further separators.
CString ScenarioAttribute(const char* name, const CString& value)
{
    return CString(" ") + name + "=\"" + value + "\"";
}

CString ScenarioElementLine(const char* element, const CString& attributes)
{
    return CString("\t<") + element + attributes + "/>\n";
}

// The first column with exactly this name, or -1, which callers test before they read a value.
int CScenarioTable::FindColumn(const char* name) const
{
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == name)
            return static_cast<int>(c);
    return -1;
}

// The buffers are made from the model's settings at this moment. The model name and the shape are
// kept so that MadeFor can tell later whether they still fit.
CScenarioTableReader::CScenarioTableReader(const CQuorModelFile& model)
    : m_modelName(model.m_strModelName), m_shape(Shape(model)),
      m_buffers(model.m_settings, model.m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC ? 9 : 8)
{
}

CString CScenarioTableReader::Shape(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    CString shape;
    shape.Format("%d %d %d %d", s.m_TableRows.GetValue(), s.m_TableColumns.GetValue(), s.m_TableRowColumns.GetValue(),
                 s.m_ModelType.GetValue());
    return shape;
}

// A reader that is kept can go on being used while this is true. A change of the model's name, its
// three table sizes or its type calls for a new reader.
bool CScenarioTableReader::MadeFor(const CQuorModelFile& model) const
{
    return m_modelName == model.m_strModelName && m_shape == Shape(model);
}

BOOL CScenarioTableReader::Read(const CString& tableName, CScenarioTable& table)
{
    // Cleared before the read, so after a failure the caller holds an empty table and not the
    // contents of an earlier one.
    table = CScenarioTable();
    // The tool's reads are not the run's input: no input image.
    if (m_buffers.Read(tableName, m_modelName, false) != 0 || !m_buffers.CountsFit())
        return FALSE;
    const int rows = m_buffers.Rows(), columns = m_buffers.Columns();
    for (int r = 0; r < rows; ++r)
    {
        table.rows.push_back(m_buffers.RowKey(r));
        // A table without text columns still gets one empty text per row, so `texts` can be
        // indexed like `rows`.
        table.texts.push_back(m_buffers.TextColumns() > 0 ? m_buffers.RowText(r) : CString());
    }
    for (int c = 0; c < columns; ++c)
        table.columns.push_back(m_buffers.ColumnKey(c));
    // Copied out of the buffers, so a table stays usable when the same reader goes on to another
    // one, as GroupRows does with BUY and SELL.
    table.values.assign(m_buffers.Values(), m_buffers.Values() + static_cast<std::ptrdiff_t>(rows) * columns);
    // Brings anything from 1e29 upwards to the one marker: 5e29 becomes exactly 1e30 and then
    // counts as no value.
    for (double& v : table.values)
        if (v >= 1e29)
            v = kNoValue;
    return TRUE;
}

CString BuildScenarioTableDocument(const CQuorModelFile& model, const CString& tableName)
{
    CString doc = "<Table" + ScenarioAttribute("Name", tableName) + ">\n";
    // Two names are answered from another table. The document keeps the requested name, while the
    // choices below go by the table actually read.
    const CString read = tableName == "BLNPROP"  ? CString("BLNALL")
                         : tableName == "CRUDES" ? CString("CRDDISTL")
                                                 : tableName;
    CScenarioTableReader reader(model);
    CScenarioTable t;
    const BOOL ok = reader.Read(read, t);
    const CString tagAndText = ColumnLine("Tag", "Text") + ColumnLine("Text", "Text");
    const CString defaultPeriod = RowLine(ScenarioAttribute("Tag", "*") + ScenarioAttribute("Text", "Default"));
    // In a standard model PERIODS consists of the default row alone, whatever the read gave.
    if (model.m_settings.m_ModelType.GetValue() == MODELTYPE_STANDARD && read == "PERIODS")
        return doc + "<Columns>\n" + tagAndText + kOpenRows + defaultPeriod + "</Rows>\n</Table>\n";
    // An unreadable table and one without rows give the same document, so the tool gets
    // well-formed XML either way. The builders below can rely on at least one row.
    if (!ok || t.RowCount() == 0)
        return doc + "<Columns>\n" + tagAndText + EmptyTableColumns(read) + "</Columns>\n<Rows/>\n</Table>\n";

    doc += "<Columns>\n" + tagAndText;
    if (read == "GROUPS")
        doc += ColumnLine("GroupMember", "Text");
    else if (read != "ALTTAGS" && read != "PERIODS" && read != "CRDDISTL")
        doc += ColumnLine("Period", "Text");
    // These two have fixed columns and open their rows here. The bound tables depend on what the
    // model has, so BoundRows completes their columns.
    if (read == "BLNALL")
        doc += ColumnLine("Quality", "Text") + ColumnLine("Value", "Value") + kOpenRows;
    else if (read == "BLNSPEC")
        doc += ColumnLine("Quality", "Text") + ColumnLine("Min", "Value") + ColumnLine("Max", "Value") + kOpenRows;

    auto textRow = [&](int r, const CString& tag)
    {
        return RowLine(ScenarioAttribute("Tag", EscapeScenarioText(tag)) +
                       ScenarioAttribute("Text", EscapeScenarioText(t.texts[static_cast<std::size_t>(r)])));
    };
    if (read == "CRDDISTL")
    {
        doc += kOpenRows;
        // Only rows beginning with EST count, and the prefix is cut off: ESTABC is sent as ABC
        // with the text of its row.
        for (int r = 0; r < t.RowCount(); ++r)
            if (t.rows[static_cast<std::size_t>(r)].Left(3) == "EST")
                doc += textRow(r, t.rows[static_cast<std::size_t>(r)].Mid(3));
    }
    else if (read == "PERIODS" || read == "ALTTAGS")
    {
        doc += kOpenRows;
        // The tag * stands in front of the model's own periods and matches the period that other
        // tables use for values without a period letter.
        if (read == "PERIODS")
            doc += defaultPeriod;
        for (int r = 0; r < t.RowCount(); ++r)
            doc += textRow(r, t.rows[static_cast<std::size_t>(r)]);
    }
    else if (read == "GROUPS")
        GroupRows(reader, t, doc);
    else if (read == "BLNALL")
        CellRows(t, doc);
    else if (read == "BLNSPEC")
        SpecificationRows(t, doc);
    else if (read == "BUY" || read == "SELL" || read == "CAPS" || read == "PROCLIM")
        BoundRows(read, t, doc);
    else
        doc += kOpenRows;
    return doc + "</Rows>\n</Table>\n";
}

CString BuildScenarioPropertiesDocument(const CQuorModelFile& model)
{
    struct Record
    {
        // The key joins the first three; it is used to find a record again and to sort.
        CString tag, quality, period, key;
        double value;
    };
    std::vector<Record> records;
    CScenarioTableReader reader(model);
    // The order matters: BUY can replace values that BLNALL brought, and UNITS those of the three
    // tables before it.
    for (const char* name : {"BLNALL", "BUY", "CRDQUAL", "UNITS"})
    {
        CScenarioTable t;
        if (!reader.Read(name, t))
            continue;
        const bool qualities = CString(name) == "BLNALL" || CString(name) == "CRDQUAL";
        for (int r = 0; r < t.RowCount(); ++r)
        {
            const CString tag = EscapeScenarioText(t.rows[static_cast<std::size_t>(r)]);
            for (int c = 0; c < t.ColumnCount(); ++c)
            {
                const CString& column = t.columns[static_cast<std::size_t>(c)];
                const double v = t.Value(r, c);
                // In BLNALL and CRDQUAL any column with a value is a quality. BUY and UNITS also
                // have columns of other kinds, so just API and SPG are taken from them.
                if (!HasValue(v) || (!qualities && column != "API" && column != "SPG"))
                    continue;
                const CString quality = EscapeScenarioText(column);
                const CString key = tag + ":" + quality + ":*";
                if (!qualities)
                {
                    // If BLNALL gives ABC an SPG of 0.8 and BUY gives it 0.85, one record with
                    // 0.85 remains. Values from BLNALL and CRDQUAL are added without this search,
                    // so a key may occur more than once; the first record is then the one
                    // replaced.
                    auto found =
                        std::find_if(records.begin(), records.end(), [&](const Record& x) { return x.key == key; });
                    if (found != records.end())
                    {
                        found->value = v;
                        continue;
                    }
                }
                records.push_back({tag, quality, "*", key, v});
            }
        }
    }
    // Stable, so records with the same key stay in the order in which they were read.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.key.Compare(b.key) < 0; });
    CString doc = "<Table" + ScenarioAttribute("Name", "Properties") + ">\n<Columns>\n" + ColumnLine("Tag", "Text") +
                  ColumnLine("Period", "Text") + ColumnLine("Quality", "Text") + ColumnLine("Value", "Value") +
                  kOpenRows;
    for (const Record& r : records)
        doc += RowLine(ScenarioAttribute("Tag", r.tag) + ScenarioAttribute("Quality", r.quality) +
                       ScenarioAttribute("Period", r.period) + ScenarioAttribute("Value", Number(r.value)));
    return doc + "</Rows>\n</Table>\n";
}
