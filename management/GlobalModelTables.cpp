/*
 * Builds the AUTO_GLOBAL tables of a global model by merging the tables of its local models, and
 * writes one such table to a workbook. GenerateGlobalTables runs a CGlobalTableGeneration, which
 * pulls source tables through the input's read callback and hands each finished table to its write
 * callback. Rows become records whose names are the local row name plus the model's tag, so equal
 * names from different models stay apart; GlobalBaseName leads back to the shared name. The groups
 * are read first and stay in memory, because later phases mark them as bought, filter by them and
 * write them. WriteGlobalTableWorkbook stands apart and works on any finished table.
 */
#include "management/GlobalModelTables.h"

#include "tables/excel/WksWriter.h"

#include <cstring>
#include <utility>

namespace
{

using PeriodTags = std::vector<CString>;

// 0-based position of the first period with exactly this tag; -1 for none.
int FindPeriodIndex(const PeriodTags& periods, const CString& tag)
{
    for (size_t i = 0; i < periods.size(); ++i)
        if (periods[i] == tag)
            return static_cast<int>(i);
    return -1;
}

// One entry per period, each holding the marker for "no value", which Number later turns into an
// empty cell.
std::vector<double> Unset(size_t n)
{
    return std::vector<double>(n, kGlobalTableUnset);
}

// ---- Records ----------------------------------------------------------------

// A group of a local GROUPS table, with the sales limits of its SELL row.
struct CGroups
{
    // The vectors get their full length at once, so ReadColumns can store by period index without
    // growing them.
    explicit CGroups(const CString& name, size_t n)
        : m_strName(name), m_arrMin(Unset(n)), m_arrMax(Unset(n)), m_arrFix(Unset(n))
    {
    }
    bool m_bBought = false; // a kept BUY row of its local model has its name
    bool m_bSold = false;   // a SELL row of its local model that is not disabled has its name
    CString m_strText;
    CString m_strName;     // the GROUPS row name followed by the local tag
    CString m_strLocalTag; // the tag of the SELL row that marked it sold
    // Limits from columns without a period tag. The vectors below hold those with one, indexed
    // like the input's periodTags.
    double m_dMin = kGlobalTableUnset;
    double m_dMax = kGlobalTableUnset;
    double m_dFix = kGlobalTableUnset;
    std::vector<double> m_arrMin, m_arrMax, m_arrFix;
    std::vector<CString> m_arrMembers; // GROUPS column name + local tag, in column order
};

// A BUY row, or (name and text only) a global supply entry.
struct CSupply
{
    // A global entry built with this and given only a name and text comes out with all its number
    // columns empty.
    explicit CSupply(size_t n)
        : m_arrMin(Unset(n)), m_arrMax(Unset(n)), m_arrFix(Unset(n)), m_arrCost(Unset(n)), m_arrICost(Unset(n))
    {
    }
    CString m_strName;
    CString m_strText;
    double m_dVol = kGlobalTableUnset;
    double m_dWgt = kGlobalTableUnset;
    double m_dSpg = kGlobalTableUnset;
    double m_dMin = kGlobalTableUnset;
    double m_dMax = kGlobalTableUnset;
    double m_dFix = kGlobalTableUnset;
    double m_dCost = kGlobalTableUnset;
    double m_dICost = kGlobalTableUnset;
    std::vector<double> m_arrMin, m_arrMax, m_arrFix, m_arrCost, m_arrICost;
};

struct CCaps
{
    explicit CCaps(size_t n) : m_arrMin(Unset(n)), m_arrMax(Unset(n)), m_arrFix(Unset(n)) {}
    CString m_strName;
    CString m_strText;
    double m_dPenalty = kGlobalTableUnset;
    // Starts at 1 rather than unset, so a row without a REPORT value is still written with 1 in
    // that column.
    double m_dReport = 1.0;
    double m_dMin = kGlobalTableUnset;
    double m_dMax = kGlobalTableUnset;
    double m_dFix = kGlobalTableUnset;
    std::vector<double> m_arrMin, m_arrMax, m_arrFix;
};

struct CDemand
{
    explicit CDemand(size_t n) : m_arrMin(Unset(n)), m_arrMax(Unset(n)), m_arrFix(Unset(n)), m_arrPrice(Unset(n)) {}
    CString m_strName;
    CString m_strText;
    double m_dVol = kGlobalTableUnset;
    double m_dWgt = kGlobalTableUnset;
    double m_dVPrice = kGlobalTableUnset;
    double m_dMin = kGlobalTableUnset;
    double m_dMax = kGlobalTableUnset;
    double m_dFix = kGlobalTableUnset;
    double m_dPrice = kGlobalTableUnset;
    std::vector<double> m_arrMin, m_arrMax, m_arrFix, m_arrPrice;
};

struct CProcLim
{
    explicit CProcLim(size_t n) : m_arrMin(Unset(n)), m_arrMax(Unset(n)) {}
    CString m_strName;
    CString m_strText;
    double m_dPenalty = kGlobalTableUnset;
    // As for capacities, REPORT is written as 1 when the local row gives none.
    double m_dReport = 1.0;
    double m_dMin = kGlobalTableUnset;
    double m_dMax = kGlobalTableUnset;
    std::vector<double> m_arrMin, m_arrMax;
};

// ---- Columns of a record ----------------------------------------------------

// A scalar column: its keyword and the field it fills or is written from.
template <class R>
struct ScalarField
{
    const char* keyword;
    // A pointer to the member, so that one ReadColumns and one MakeTable serve every record type.
    double R::*field;
};

// A period column family: the keyword followed by a period tag.
template <class R>
struct PeriodField
{
    const char* keyword;
    std::vector<double> R::*field;
};

// Describes a record's columns for both directions. For reading, the order of the entries has no
// effect, as columns are found by keyword; for writing, it is the order of the columns in the
// table.
template <class R>
struct RecordColumns
{
    std::vector<ScalarField<R>> scalars;
    std::vector<PeriodField<R>> periods;
};

// Visits the row's columns from first to last into the record: a scalar
// keyword fills its field, a period keyword followed by a period tag fills
// that period's entry, a later column of the same keyword overwrites an
// earlier one, empty cells and every other column are passed over. With
// `disable`, a "DISABLE" column holding any value (0 included) drops the
// row: FALSE, and no further column is read.
template <class R>
bool ReadColumns(const CGlobalSourceTable& table, size_t row, const RecordColumns<R>& columns,
                 const PeriodTags& periods, R& record, bool disable)
{
    for (size_t c = 0; c < table.columnNames.size(); ++c)
    {
        const float cell = table.Value(row, c);
        if (CGlobalSourceTable::IsUnset(cell))
            continue;
        const CString& name = table.columnNames[c];
        // Fields filled from columns left of DISABLE keep their values, so a caller that passes
        // `disable` has to throw the record away on false.
        if (disable && name == "DISABLE")
            return false;
        const double value = cell; // widened: the value keeps single precision
        bool scalar = false;
        for (const ScalarField<R>& f : columns.scalars)
            if (name == f.keyword)
            {
                record.*f.field = value;
                scalar = true;
            }
        if (scalar)
            continue;
        for (const PeriodField<R>& f : columns.periods)
        {
            const int length = static_cast<int>(std::strlen(f.keyword));
            // Exactly one character may follow the keyword, so only one-character period tags can
            // be found. "MINA" is MIN for period "A"; "ICOSTA" is not taken for COST, because its
            // first four characters are "ICOS".
            if (name.GetLength() != length + 1 || name.Left(length) != f.keyword)
                continue;
            const int p = FindPeriodIndex(periods, name.Right(1));
            // A column whose last character is no known period is passed over; without the test,
            // -1 would be used as an index far outside the vector.
            if (p >= 0)
                (record.*f.field)[static_cast<size_t>(p)] = value;
        }
    }
    return true;
}

// One local row as a record named by its key; none for an empty row name or
// a disabled row.
template <class R>
bool ReadLocalRow(const CGlobalSourceTable& table, size_t row, const CString& tag, const RecordColumns<R>& columns,
                  const PeriodTags& periods, std::vector<R>& records)
{
    // Trailing blanks go before the tag is added: "ABC " in the model with tag "1" has to become
    // "ABC1", or the key would not match and its base name could be wrong.
    CString name = table.rowNames[row];
    name.TrimRight();
    if (name.IsEmpty())
        return false;
    // A fresh record for each row, so a disabled row leaves nothing behind: the half-filled record
    // is simply dropped.
    R record(periods.size());
    record.m_strName = name + tag;
    // Needs rowTexts to have an entry for each row name.
    record.m_strText = table.rowTexts[row];
    if (!ReadColumns(table, row, columns, periods, record, true))
        return false;
    records.push_back(std::move(record));
    return true;
}

// ---- Output tables ----------------------------------------------------------

CGlobalCell Number(double value)
{
    // Compares exactly, which works because an untouched field still holds the very marker it was
    // set to.
    return value == kGlobalTableUnset ? CGlobalCell() : CGlobalCell(value);
}

// A table of records: ROWNAMES, TEXT, the scalar columns, then each period
// family over the periods in order.
template <class R>
CGlobalOutputTable MakeTable(const char* name, int widthEntries, const RecordColumns<R>& layout,
                             const std::vector<R>& records, const PeriodTags& periods)
{
    CGlobalOutputTable table;
    table.name = name;
    table.widthEntries = widthEntries;
    table.columns = {"ROWNAMES", "TEXT"};
    for (const ScalarField<R>& f : layout.scalars)
        table.columns.emplace_back(f.keyword);
    // Family by family, not period by period: with the periods "1" and "2" the headings run MIN1,
    // MIN2, MAX1, MAX2.
    for (const PeriodField<R>& f : layout.periods)
        for (const CString& tag : periods)
            table.columns.push_back(CString(f.keyword) + tag);
    for (const R& record : records)
    {
        // Cells carry no column name, so the row has to be filled in the same sequence as the
        // headings above: name, text, scalars, families. A change to one loop needs the same
        // change in the other.
        std::vector<CGlobalCell> row = {record.m_strName, record.m_strText};
        for (const ScalarField<R>& f : layout.scalars)
            row.push_back(Number(record.*f.field));
        for (const PeriodField<R>& f : layout.periods)
            for (double value : record.*f.field)
                row.push_back(Number(value));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// A membership table: ROWNAMES, TEXT and one column per member; 1 where the
// row has the member.
CGlobalOutputTable MakeMembershipTable(const char* name, const std::vector<CString>& members)
{
    // Makes the headings only. The rows come from AddMembershipRow, which must be given the same
    // member list, as it finds a column by the member's position there.
    CGlobalOutputTable table;
    table.name = name;
    table.widthEntries = static_cast<int>(members.size()) + 2;
    table.columns = {"ROWNAMES", "TEXT"};
    table.columns.insert(table.columns.end(), members.begin(), members.end());
    return table;
}

void AddMembershipRow(CGlobalOutputTable& table, const std::vector<CString>& members, const CString& rowName,
                      const CString& text, const std::vector<CString>& rowMembers)
{
    // All cells start empty, so a member the row lacks stays blank rather than 0. The 2 is for
    // ROWNAMES and TEXT.
    std::vector<CGlobalCell> row(members.size() + 2);
    row[0] = rowName;
    row[1] = text;
    // A member named twice sets the same cell again, and one that is not in the list is passed
    // over.
    for (const CString& m : rowMembers)
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == m)
                row[i + 2] = 1.0;
    table.rows.push_back(std::move(row));
}

// Keeps the order of first appearance, which becomes the order of the membership columns.
void AddOnce(std::vector<CString>& list, const CString& name)
{
    for (const CString& n : list)
        if (n == name)
            return;
    list.push_back(name);
}

// ---- The generation ---------------------------------------------------------

class CGlobalTableGeneration
{
public:
    // Keeps a reference to the input, which therefore has to outlive the object.
    explicit CGlobalTableGeneration(const CGlobalTableInput& input) : m_in(input), m_n(input.periodTags.size()) {}

    BOOL Run()
    {
        // Both reads come before any table is written: they fill the plant groups and the groups
        // with their sold marks, on which the later phases rest.
        ReadPlantGroups();
        ReadGroupsAndSales();
        // The chain ends at the first write that answers FALSE; the tables after it are not made,
        // while those before it have already been handed over. BuySupplies has to run before
        // WriteBoughtGroups, since it sets the bought marks that one looks for.
        return WritePlantGroups() && BuySupplies() && ReadCapacities() && ReadDemands() && ReadProcessLimits() &&
               WriteBoughtGroups() && WriteDemandAllocation();
    }

private:
    // Returns the first group of that name, as a pointer into m_groups. Adding a group may move
    // them all, so the pointer must not be kept past a push_back.
    CGroups* FindGroup(const CString& name)
    {
        for (CGroups& g : m_groups)
            if (g.m_strName == name)
                return &g;
        return nullptr;
    }

    // Clears the table first, so that nothing of an earlier read is left in it when the reader
    // delivers little or fails.
    bool Read(const char* table, const CString& model, CGlobalSourceTable& out) const
    {
        out = CGlobalSourceTable();
        return m_in.read(table, model, out) != FALSE;
    }

    // Reads the table of every local model into records of the phase.
    template <class R>
    std::vector<R> ReadLocalTables(const char* tableName, const RecordColumns<R>& columns,
                                   const std::function<bool(const CString& rowName)>& skip = {})
    {
        // The records follow the order of the local models, then that of their rows, and this is
        // the row order of the output.
        std::vector<R> records;
        for (const CGlobalLocalModel& local : m_in.localModels)
        {
            CGlobalSourceTable table;
            // A model without the table is no error; it merely adds no rows.
            if (!Read(tableName, local.name, table))
                continue;
            for (size_t r = 0; r < table.rowNames.size(); ++r)
            {
                CString name = table.rowNames[r];
                name.TrimRight();
                // The filter sees the trimmed row name without the model's tag, so it can't tell
                // the models apart.
                if (skip && skip(name))
                    continue;
                ReadLocalRow(table, r, local.tag, columns, m_in.periodTags, records);
            }
        }
        return records;
    }

    // Keeps the names and texts for WriteDemandAllocation, which puts them ahead of the sold
    // groups.
    void ReadPlantGroups()
    {
        // The reader's answer is not looked at: whatever rows it delivered count.
        CGlobalSourceTable table;
        Read("PLANTGRP", m_in.globalModel, table);
        // A row without a text gets an empty one.
        for (size_t r = 0; r < table.rowNames.size(); ++r)
            m_plantGroups.emplace_back(table.rowNames[r], r < table.rowTexts.size() ? table.rowTexts[r] : CString());
    }

    // Collects the groups of each local model and then looks through its SELL table for rows that
    // sell one of them. Such a row marks the group as sold and puts its limits into the group's
    // own record.
    void ReadGroupsAndSales()
    {
        // Used for reading only; WriteDemandAllocation has its own list, which sets the column
        // order of the output.
        static const RecordColumns<CGroups> sales = {
            {{"FIX", &CGroups::m_dFix}, {"MIN", &CGroups::m_dMin}, {"MAX", &CGroups::m_dMax}},
            {{"MIN", &CGroups::m_arrMin}, {"MAX", &CGroups::m_arrMax}, {"FIX", &CGroups::m_arrFix}}};
        for (const CGlobalLocalModel& local : m_in.localModels)
        {
            CGlobalSourceTable groups;
            // Without groups there is nothing a SELL row could mark, so the model's SELL table
            // isn't read here either; ReadDemands still reads it.
            if (!Read("GROUPS", local.name, groups))
                continue;
            for (size_t r = 0; r < groups.rowNames.size(); ++r)
            {
                // The tag makes the key unique to the model: group "ABC" of the models tagged "1"
                // and "2" becomes "ABC1" and "ABC2".
                CGroups group(groups.rowNames[r] + local.tag, m_n);
                group.m_strText = groups.rowTexts[r];
                // A filled cell makes its column a member, whatever the number in it. Column "XYZ"
                // in the model tagged "1" gives the member "XYZ1".
                for (size_t c = 0; c < groups.columnNames.size(); ++c)
                    if (groups.columnNames[c] != "GROUP" && !CGlobalSourceTable::IsUnset(groups.Value(r, c)))
                        group.m_arrMembers.push_back(groups.columnNames[c] + local.tag);
                m_groups.push_back(std::move(group));
            }
            CGlobalSourceTable sell;
            // The groups read above stay even so; they are unsold but can still be marked as
            // bought.
            if (!Read("SELL", local.name, sell))
                continue;
            // The DISABLE column is found beforehand because ReadColumns fills the group directly.
            // Left to find it on its way, it could have stored limits from columns further left
            // before stopping, and here there is no record to throw away.
            int disable = -1;
            for (size_t c = 0; c < sell.columnNames.size() && disable < 0; ++c)
                if (sell.columnNames[c] == "DISABLE")
                    disable = static_cast<int>(c);
            for (size_t r = 0; r < sell.rowNames.size(); ++r)
            {
                if (disable >= 0 && !CGlobalSourceTable::IsUnset(sell.Value(r, static_cast<size_t>(disable))))
                    continue;
                CGroups* group = FindGroup(sell.rowNames[r] + local.tag);
                if (group == nullptr)
                    continue; // an ordinary sale: the demand phase takes it
                group->m_bSold = true;
                group->m_strLocalTag = local.tag;
                // Passes false for `disable`, as disabled rows were left out above. If two rows
                // sell the same group, the later one replaces only the limits it has values for.
                ReadColumns(sell, r, sales, m_in.periodTags, *group, false);
            }
        }
    }

    // Writes the sold groups with their members. The rows carry the base name and the columns the
    // tagged members, so "ABC1" and "ABC2", both sold, give two rows called "ABC", each with the
    // members of its own model.
    BOOL WritePlantGroups()
    {
        // The columns have to be known before the first row is built, hence two passes over the
        // groups.
        std::vector<CString> members;
        for (const CGroups& g : m_groups)
            if (g.m_bSold)
                for (const CString& m : g.m_arrMembers)
                    AddOnce(members, m);
        CGlobalOutputTable table = MakeMembershipTable("AUTO_GLOBAL_PLANTGRP", members);
        for (const CGroups& g : m_groups)
            if (g.m_bSold)
                AddMembershipRow(table, members, GlobalBaseName(g.m_strName), g.m_strText, g.m_arrMembers);
        return m_in.write(table);
    }

    // Writes the BUY rows twice: each local row in full to AUTO_GLOBAL_SUPPLY, and one entry per
    // base name to AUTO_GLOBAL_GSUPPLY. On the way it marks the groups that are bought.
    BOOL BuySupplies()
    {
        static const RecordColumns<CSupply> buy = {{{"MIN", &CSupply::m_dMin},
                                                    {"MAX", &CSupply::m_dMax},
                                                    {"FIX", &CSupply::m_dFix},
                                                    {"COST", &CSupply::m_dCost},
                                                    {"ICOST", &CSupply::m_dICost},
                                                    {"VOL", &CSupply::m_dVol},
                                                    {"WGT", &CSupply::m_dWgt},
                                                    {"SPG", &CSupply::m_dSpg}},
                                                   {{"MIN", &CSupply::m_arrMin},
                                                    {"MAX", &CSupply::m_arrMax},
                                                    {"FIX", &CSupply::m_arrFix},
                                                    {"COST", &CSupply::m_arrCost},
                                                    {"ICOST", &CSupply::m_arrICost}}};
        // Fewer columns than the local rows have: ICOST and WGT are left out. The entries never
        // get a number, so these columns appear with headings and empty cells.
        static const RecordColumns<CSupply> global = {{{"MIN", &CSupply::m_dMin},
                                                       {"MAX", &CSupply::m_dMax},
                                                       {"FIX", &CSupply::m_dFix},
                                                       {"COST", &CSupply::m_dCost},
                                                       {"VOL", &CSupply::m_dVol},
                                                       {"SPG", &CSupply::m_dSpg}},
                                                      {{"MIN", &CSupply::m_arrMin},
                                                       {"MAX", &CSupply::m_arrMax},
                                                       {"FIX", &CSupply::m_arrFix},
                                                       {"COST", &CSupply::m_arrCost}}};
        const std::vector<CSupply> supplies = ReadLocalTables("BUY", buy);
        std::vector<CSupply> entries;
        for (const CSupply& s : supplies)
        {
            // Disabled BUY rows were dropped while reading, so they don't mark a group as bought.
            if (CGroups* group = FindGroup(s.m_strName))
                group->m_bBought = true;
            const CString base = GlobalBaseName(s.m_strName);
            bool known = false;
            for (const CSupply& e : entries)
                known = known || e.m_strName == base;
            // The first row of a base name gives the entry its text. "CRU1" and "CRU2" from two
            // models lead to one entry "CRU" with the text of "CRU1", if that model comes first.
            if (known)
                continue;
            CSupply entry(m_n);
            entry.m_strName = base;
            entry.m_strText = s.m_strText;
            entries.push_back(std::move(entry));
        }
        const int n = static_cast<int>(m_n);
        // The width counts match the columns: name, text, 8 scalars and 5 families make 5n + 10,
        // which is 25 for 3 periods; the global table has 6 scalars and 4 families, so 4n + 8, or
        // 20.
        return m_in.write(MakeTable("AUTO_GLOBAL_SUPPLY", 5 * n + 10, buy, supplies, m_in.periodTags)) &&
               m_in.write(MakeTable("AUTO_GLOBAL_GSUPPLY", 4 * n + 8, global, entries, m_in.periodTags));
    }

    // Copies the local CAPS rows into one table, with no link to the groups. Name, text, 5 scalars
    // and 3 families give the 3n + 7 width entries.
    BOOL ReadCapacities()
    {
        static const RecordColumns<CCaps> caps = {
            {{"MIN", &CCaps::m_dMin},
             {"MAX", &CCaps::m_dMax},
             {"FIX", &CCaps::m_dFix},
             {"PENALTY", &CCaps::m_dPenalty},
             {"REPORT", &CCaps::m_dReport}},
            {{"MIN", &CCaps::m_arrMin}, {"MAX", &CCaps::m_arrMax}, {"FIX", &CCaps::m_arrFix}}};
        const int n = static_cast<int>(m_n);
        return m_in.write(
            MakeTable("AUTO_GLOBAL_CAPS", 3 * n + 7, caps, ReadLocalTables("CAPS", caps), m_in.periodTags));
    }

    // Writes the ordinary sales. It relies on the sold marks of ReadGroupsAndSales, since a sold
    // group's limits go out through WriteDemandAllocation instead.
    BOOL ReadDemands()
    {
        static const RecordColumns<CDemand> sell = {{{"MIN", &CDemand::m_dMin},
                                                     {"MAX", &CDemand::m_dMax},
                                                     {"FIX", &CDemand::m_dFix},
                                                     {"PRICE", &CDemand::m_dPrice},
                                                     {"VOL", &CDemand::m_dVol},
                                                     {"WGT", &CDemand::m_dWgt},
                                                     {"VPRICE", &CDemand::m_dVPrice}},
                                                    {{"MIN", &CDemand::m_arrMin},
                                                     {"MAX", &CDemand::m_arrMax},
                                                     {"FIX", &CDemand::m_arrFix},
                                                     {"PRICE", &CDemand::m_arrPrice}}};
        // The sales rows of sold groups went to the demand allocation: a row
        // named like the base name of any sold group is left out.
        const auto soldGroup = [this](const CString& rowName)
        {
            // The tag is cut from the group's key, so the filter reaches across models: once
            // "ABC1" is sold, a SELL row "ABC" is left out for the model tagged "2" as well.
            for (const CGroups& g : m_groups)
                if (g.m_bSold && GlobalBaseName(g.m_strName) == rowName)
                    return true;
            return false;
        };
        const int n = static_cast<int>(m_n);
        return m_in.write(MakeTable("AUTO_GLOBAL_DEMAND", 5 * n + 10, sell, ReadLocalTables("SELL", sell, soldGroup),
                                    m_in.periodTags));
    }

    // Works like ReadCapacities on the PROCLIM tables, but without FIX: a FIX column in a local
    // table is passed over.
    BOOL ReadProcessLimits()
    {
        static const RecordColumns<CProcLim> proclim = {{{"MIN", &CProcLim::m_dMin},
                                                         {"MAX", &CProcLim::m_dMax},
                                                         {"PENALTY", &CProcLim::m_dPenalty},
                                                         {"REPORT", &CProcLim::m_dReport}},
                                                        {{"MIN", &CProcLim::m_arrMin}, {"MAX", &CProcLim::m_arrMax}}};
        const int n = static_cast<int>(m_n);
        return m_in.write(
            MakeTable("AUTO_GLOBAL_PROCLIM", 2 * n + 7, proclim, ReadLocalTables("PROCLIM", proclim), m_in.periodTags));
    }

    // The reverse of WritePlantGroups in its naming: the rows keep the tagged group key and the
    // columns are base names, so members "XYZ1" and "XYZ2" of two groups share the column "XYZ".
    BOOL WriteBoughtGroups()
    {
        std::vector<CString> bases;
        for (const CGroups& g : m_groups)
            if (g.m_bBought)
                for (const CString& m : g.m_arrMembers)
                    AddOnce(bases, GlobalBaseName(m));
        CGlobalOutputTable table = MakeMembershipTable("AUTO_GLOBAL_GROUPS", bases);
        for (const CGroups& g : m_groups)
            if (g.m_bBought)
            {
                // Cut the same way as the headings; with their tags the members would match no
                // column and the row would stay blank.
                std::vector<CString> memberBases;
                for (const CString& m : g.m_arrMembers)
                    memberBases.push_back(GlobalBaseName(m));
                AddMembershipRow(table, bases, g.m_strName, g.m_strText, memberBases);
            }
        return m_in.write(table);
    }

    // Lists the plant groups of the global model and after them the sold groups with the limits of
    // their SELL rows. A sold group keeps its tagged key here.
    BOOL WriteDemandAllocation()
    {
        static const RecordColumns<CGroups> limits = {
            {{"MIN", &CGroups::m_dMin}, {"MAX", &CGroups::m_dMax}, {"FIX", &CGroups::m_dFix}},
            {{"MIN", &CGroups::m_arrMin}, {"MAX", &CGroups::m_arrMax}, {"FIX", &CGroups::m_arrFix}}};
        std::vector<CGroups> rows;
        // The global model's plant groups first, with their own texts and no numbers.
        for (const auto& [name, text] : m_plantGroups)
        {
            // All limits start unset, so the plant group rows show empty cells for someone to see
            // rather than zeros, which would read as limits of 0.
            CGroups row(name, m_n);
            row.m_strText = text;
            rows.push_back(std::move(row));
        }
        for (const CGroups& g : m_groups)
            if (g.m_bSold)
                rows.push_back(g);
        return m_in.write(MakeTable("AUTO_GLOBAL_DEMALLOC", 5, limits, rows, m_in.periodTags));
    }

    const CGlobalTableInput& m_in;
    const size_t m_n; // periods
    // Name and text of each PLANTGRP row of the global model, in table order.
    std::vector<std::pair<CString, CString>> m_plantGroups;
    std::vector<CGroups> m_groups; // every local model's, in order of creation; live to the end
};

} // namespace

// Keys are a row name plus the model's tag, and the first three characters are taken as the shared
// name: "ABC1" gives "ABC". This removes the tag only when the row name has at least three
// characters.
CString GlobalBaseName(const CString& key)
{
    return key.Left(3);
}

// FALSE means that a write was refused. Source tables that can't be read don't fail the run; they
// only add no rows.
BOOL GenerateGlobalTables(const CGlobalTableInput& input)
{
    return CGlobalTableGeneration(input).Run();
}

BOOL WriteGlobalTableWorkbook(const CGlobalOutputTable& table, const CString& path, bool xlsx, CString& error)
{
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    // The writer answers 0 for success. On failure its message is taken over before the writer is
    // destroyed on return.
    if (writer.WksWriterCreate(path) != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    std::vector<int> columns, widths;
    // The count comes from widthEntries and not from the number of headings. Column 1, TEXT, gets
    // 24 and the others 9.
    for (int i = 0; i < table.widthEntries; ++i)
    {
        columns.push_back(i);
        widths.push_back(i == 1 ? 24 : 9);
    }
    writer.WksWriterWriteHeader(columns.data(), widths.data(), static_cast<int>(columns.size()));
    for (size_t c = 0; c < table.columns.size(); ++c)
        writer.WksWriterWriteText(0, static_cast<int>(c), table.columns[c], TRUE);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c)
        {
            // Row 0 holds the headings, so the data start one row lower.
            const int row = static_cast<int>(r) + 1;
            const int column = static_cast<int>(c);
            const CGlobalCell& cell = table.rows[r][c];
            if (const CString* text = std::get_if<CString>(&cell))
            {
                // Empty texts are not written, and a cell holding neither text nor number is
                // passed over too, so both leave the sheet's cell untouched.
                if (!text->IsEmpty())
                    writer.WksWriterWriteText(row, column, *text, TRUE);
            }
            else if (const double* number = std::get_if<double>(&cell))
                writer.WksWriterWriteNumber(row, column, *number, -1);
        }
    // The write calls above aren't checked one by one, so their error is asked for here, before
    // closing. The last check catches an error that shows up only while the workbook is closed.
    if (writer.GetError() != 0 || writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    return TRUE;
}
