// The rules of Generate Global Model Tables on tables held in memory: keys
// and base names, the column rules of a local row, the group marks, and the
// order of the eight tables with a failed write.
#include "management/GlobalModelTables.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace
{

// Zero is a value and not an empty cell: 0 under DISABLE switches a row off, kU leaves it on.
constexpr float kU = 1e30f; // an empty cell

// A source row; values follow the order of the column names given to Table, with kU where a cell
// is empty.
struct Row
{
    const char* name;
    const char* text;
    std::vector<float> values;
};

// Builds a source table from literals. The values are laid out row after row: with 2 columns, the
// cell in row r and column c is at r * 2 + c.
CGlobalSourceTable Table(std::vector<const char*> columns, std::vector<Row> rows)
{
    CGlobalSourceTable t;
    for (const char* c : columns)
        t.columnNames.emplace_back(c);
    for (const Row& r : rows)
    {
        t.rowNames.emplace_back(r.name);
        t.rowTexts.emplace_back(r.text);
        // A row of another length would shift the cells of all rows after it, so the failure names
        // the row.
        EXPECT_EQ(r.values.size(), columns.size()) << r.name;
        t.values.insert(t.values.end(), r.values.begin(), r.values.end());
    }
    return t;
}

// Stands in for the storage around GenerateGlobalTables: Add fills the source tables, Generate
// connects the read and write callbacks to them, and the tests look at the output through Written,
// Header and Cells. GoogleTest builds a new fixture for each test, so no table is carried over to
// the next one.
class GlobalModelTablesTest : public ::testing::Test
{
protected:
    // Adding the same table of the same model again replaces the earlier one.
    void Add(const char* model, const char* table, CGlobalSourceTable t) { m_tables[{model, table}] = std::move(t); }

    // Tables are appended to m_written, so a second call within one test needs it cleared first.
    // An empty period list gives no period columns.
    BOOL Generate(std::vector<CGlobalLocalModel> locals, std::vector<CString> periods = {})
    {
        CGlobalTableInput input;
        input.globalModel = "GLOBAL";
        input.localModels = std::move(locals);
        input.periodTags = std::move(periods);
        input.read = [this](const CString& table, const CString& model, CGlobalSourceTable& out)
        {
            // The callback receives the table before the model, while the map key has the model
            // first.
            const auto it = m_tables.find({model.str(), table.str()});
            // A table that was never added is reported as not readable. Generation takes it as
            // absent and goes on: the supply test has only BUY tables and still succeeds.
            if (it == m_tables.end())
                return FALSE;
            out = it->second;
            return TRUE;
        };
        input.write = [this](const CGlobalOutputTable& table)
        {
            // An empty m_failAt matches none of the written names. The table that fails is not
            // recorded, so m_written ends with the one before it.
            if (table.name == m_failAt)
                return FALSE;
            m_written.push_back(table);
            return TRUE;
        };
        return GenerateGlobalTables(input);
    }

    // The reference points into m_written and is valid only until that vector is changed.
    const CGlobalOutputTable& Written(const char* name) const
    {
        for (const CGlobalOutputTable& t : m_written)
            if (t.name == name)
                return t;
        // Static because the reference outlives the call. It has no rows, so a following Cells
        // call throws from at() and does not read past the end.
        static const CGlobalOutputTable none;
        ADD_FAILURE() << name << " was not written";
        return none;
    }

    // The cells of a row as text: the texts, numbers with %.17g, "" for empty.
    static std::vector<std::string> Cells(const CGlobalOutputTable& t, size_t row)
    {
        std::vector<std::string> cells;
        for (const CGlobalCell& cell : t.rows.at(row))
        {
            // get_if gives null for an alternative the cell does not hold; a cell that is neither
            // text nor number is empty.
            if (const CString* s = std::get_if<CString>(&cell))
                cells.push_back(s->str());
            else if (const double* d = std::get_if<double>(&cell))
            {
                // %.17g needs at most 24 characters, as in a negative number with a three-digit
                // exponent, plus the ending null.
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                cells.emplace_back(buf);
            }
            else
                cells.emplace_back();
        }
        return cells;
    }
    static std::vector<std::string> Header(const CGlobalOutputTable& t)
    {
        std::vector<std::string> h;
        for (const CString& c : t.columns)
            h.push_back(c.str());
        return h;
    }

    std::map<std::pair<std::string, std::string>, CGlobalSourceTable> m_tables;
    std::vector<CGlobalOutputTable> m_written;
    CString m_failAt;
};

using Texts = std::vector<std::string>;

TEST_F(GlobalModelTablesTest, SupplyRowsAreKeyedByLocalTagAndGlobalSupplyByBaseName)
{
    // Two periods a and b; B lists its BUY rows before A's in no way: the
    // local-model order decides.
    Add("PLANTA", "BUY",
        Table({"COST", "MIN", "COSTa", "ICOSTb", "MINz", "VOL", "DISABLE"},
              {{"CRD", "Crude of A", {50, 0.1f, 51, 7, 99, 1, kU}},
               {"OLD", "Disabled by a zero", {1, kU, kU, kU, kU, kU, 0}},
               {"AB", "Short name", {kU, kU, kU, kU, kU, kU, kU}}}));
    Add("PLANTB", "BUY", Table({"MAX", "FIXb"}, {{"CRD", "Crude of B", {80, 3}}, {"", "no name", {1, 1}}}));
    ASSERT_TRUE(Generate({{"A", "PLANTA"}, {"B", "PLANTB"}}, {"a", "b"}));

    const CGlobalOutputTable& supply = Written("AUTO_GLOBAL_SUPPLY");
    // The plain columns come first, then each limit or price once per period: MINa and MINb stand
    // together before MAXa.
    EXPECT_EQ(Header(supply),
              (Texts{"ROWNAMES", "TEXT", "MIN",  "MAX",  "FIX",  "COST", "ICOST", "VOL",   "WGT",    "SPG",
                     "MINa",     "MINb", "MAXa", "MAXb", "FIXa", "FIXb", "COSTa", "COSTb", "ICOSTa", "ICOSTb"}));
    EXPECT_EQ(supply.widthEntries, 5 * 2 + 10);
    ASSERT_EQ(supply.rows.size(), 3u) << "the disabled row and the row without a name are left out";
    // 0.1 comes through single precision; MINz names no period and is ignored.
    EXPECT_EQ(Cells(supply, 0), (Texts{"CRDA", "Crude of A", "0.10000000149011612",
                                       "",     "",           "50",
                                       "",     "1",          "",
                                       "",     "",           "",
                                       "",     "",           "",
                                       "",     "51",         "",
                                       "",     "7"}));
    // The key is the row name followed directly by the local model's tag, without padding: AB and
    // A give ABA.
    EXPECT_EQ(Cells(supply, 1)[0], "ABA");
    // MAX 80 goes to the fourth column and FIXb 3 to the sixteenth. Columns that B's table does
    // not have stay empty.
    EXPECT_EQ(Cells(supply, 2),
              (Texts{"CRDB", "Crude of B", "", "80", "", "", "", "", "", "", "", "", "", "", "", "3", "", "", "", ""}));

    // One entry per base name, with the first text and no numbers.
    const CGlobalOutputTable& global = Written("AUTO_GLOBAL_GSUPPLY");
    // ICOST and WGT are missing here, so four kinds of column repeat per period where the supply
    // table has five.
    EXPECT_EQ(Header(global), (Texts{"ROWNAMES", "TEXT", "MIN", "MAX", "FIX", "COST", "VOL", "SPG", "MINa", "MINb",
                                     "MAXa", "MAXb", "FIXa", "FIXb", "COSTa", "COSTb"}));
    EXPECT_EQ(global.widthEntries, 4 * 2 + 8);
    // CRDA and CRDB share the base name CRD and give one row. Its text is A's because A comes
    // first among the local models.
    ASSERT_EQ(global.rows.size(), 2u);
    EXPECT_EQ(Cells(global, 0), (Texts{"CRD", "Crude of A", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Cells(global, 1)[0], "ABA") << "a short row name's base takes the tag's characters";
}

// What becomes of a GROUPS row depends on the rows of the same name in SELL and BUY: a sold group
// goes to the plant groups and the allocation, a bought one to the groups table, and one that is
// neither goes nowhere.
TEST_F(GlobalModelTablesTest, GroupsSoldAndBoughtMakePlantGroupsGroupsAndDemandAllocation)
{
    Add("GLOBAL", "PLANTGRP", Table({"N"}, {{"PG1", "Plant group one", {1}}}));
    // A's groups: GRP (members P1 by a zero, not P2, never GROUP) is sold;
    // BLD is bought; OFF is sold only by a disabled row.
    Add("PLANTA", "GROUPS",
        Table({"GROUP", "P1", "P2", "Q1"}, {{"GRP", "Gasoline pool", {1, 0, kU, kU}},
                                            {"BLD", "Blend stocks", {kU, 1, kU, 1}},
                                            {"OFF", "Unsold", {kU, kU, 1, kU}}}));
    Add("PLANTA", "SELL",
        Table({"MIN", "MAXa", "PRICE", "DISABLE"}, {{"GRP", "sales limit", {5, 7, 90, kU}},
                                                    {"OFF", "disabled", {1, 1, 1, 1}},
                                                    {"GRPX", "a product", {kU, kU, 60, kU}}}));
    Add("PLANTA", "BUY", Table({"COST"}, {{"BLD", "bought group", {10}}}));
    // B sells a group of its own whose base name is GRP too.
    Add("PLANTB", "GROUPS", Table({"R1"}, {{"GRP", "B's pool", {1}}}));
    Add("PLANTB", "SELL", Table({"MAX", "PRICE"}, {{"GRP", "", {9, kU}}, {"GRP", "again", {kU, kU}}}));
    ASSERT_TRUE(Generate({{"A", "PLANTA"}, {"B", "PLANTB"}}, {"a"}));

    const CGlobalOutputTable& plantGroups = Written("AUTO_GLOBAL_PLANTGRP");
    // Only members of sold groups get a column, named by member and tag. Q1 is missing because
    // only the bought BLD has it, P2 because only OFF has it.
    EXPECT_EQ(Header(plantGroups), (Texts{"ROWNAMES", "TEXT", "P1A", "R1B"}));
    ASSERT_EQ(plantGroups.rows.size(), 2u);
    // P1 holds 0 in the source and still gives the mark 1: membership means that the cell is not
    // empty, whatever its number.
    EXPECT_EQ(Cells(plantGroups, 0), (Texts{"GRP", "Gasoline pool", "1", ""}));
    // The two plants' groups share the name GRP and are kept as separate rows, told apart by their
    // member columns.
    EXPECT_EQ(Cells(plantGroups, 1), (Texts{"GRP", "B's pool", "", "1"}));

    const CGlobalOutputTable& groups = Written("AUTO_GLOBAL_GROUPS");
    // R1B has no column here, as plant B buys no group.
    EXPECT_EQ(Header(groups), (Texts{"ROWNAMES", "TEXT", "P1A", "Q1A"}));
    ASSERT_EQ(groups.rows.size(), 1u);
    EXPECT_EQ(Cells(groups, 0), (Texts{"BLDA", "Blend stocks", "1", "1"}));
    EXPECT_EQ(Written("AUTO_GLOBAL_SUPPLY").rows.size(), 1u) << "a bought group stays a supply row";

    const CGlobalOutputTable& allocation = Written("AUTO_GLOBAL_DEMALLOC");
    EXPECT_EQ(Header(allocation), (Texts{"ROWNAMES", "TEXT", "MIN", "MAX", "FIX", "MINa", "MAXa", "FIXa"}));
    // widthEntries is a count of its own and not the length of the header: 5 here for 8 columns.
    EXPECT_EQ(allocation.widthEntries, 5);
    ASSERT_EQ(allocation.rows.size(), 3u);
    // The rows of the global model's own PLANTGRP table lead, with their name untagged and their
    // limits empty.
    EXPECT_EQ(Cells(allocation, 0), (Texts{"PG1", "Plant group one", "", "", "", "", "", ""}));
    // The text is the group's, not the "sales limit" of the sales row. Its MIN 5 and MAXa 7 are
    // taken over, while PRICE 90 has no column here.
    EXPECT_EQ(Cells(allocation, 1), (Texts{"GRPA", "Gasoline pool", "5", "", "", "", "7", ""}));
    // Plant B sells GRP in two rows, which end in one allocation row with the MAX 9 of the first.
    EXPECT_EQ(Cells(allocation, 2), (Texts{"GRPB", "B's pool", "", "9", "", "", "", ""}));

    // The sales of sold groups went to the allocation; GRPX is an ordinary sale.
    const CGlobalOutputTable& demand = Written("AUTO_GLOBAL_DEMAND");
    EXPECT_EQ(Header(demand), (Texts{"ROWNAMES", "TEXT", "MIN", "MAX", "FIX", "PRICE", "VOL", "WGT", "VPRICE", "MINa",
                                     "MAXa", "FIXa", "PRICEa"}));
    // Gives 15, although the header above has 13 columns.
    EXPECT_EQ(demand.widthEntries, 5 + 10);
    ASSERT_EQ(demand.rows.size(), 1u);
    // GRPX begins like the sold group GRP but is a name of its own, so names have to match whole
    // and not by their first three characters.
    EXPECT_EQ(Cells(demand, 0)[0], "GRPXA");
    EXPECT_EQ(Cells(demand, 0)[5], "60");
}

// REPORT becomes 1 when the cell is empty, as for CDU in plant A, or when the column is missing,
// as in plant B. A stated 0 is kept, as for VDU.
TEST_F(GlobalModelTablesTest, CapacitiesAndProcessLimitsReportOneUnlessTheRowSaysOtherwise)
{
    // OLD has 3 under DISABLE and is dropped: any number there disables a row, not only 1.
    Add("PLANTA", "CAPS",
        Table({"MAX", "REPORT", "FIXa", "PENALTY", "DISABLE"}, {{"CDU", "Crude unit", {90, kU, 80, kU, kU}},
                                                                {"VDU", "Vacuum unit", {40, 0, kU, 5, kU}},
                                                                {"OLD", "Gone", {1, kU, kU, kU, 3}}}));
    Add("PLANTB", "CAPS", Table({"MAX"}, {{"CDU", "Crude unit", {70}}}));
    Add("PLANTA", "PROCLIM", Table({"MIN", "MAXa"}, {{"SUL", "Sulphur", {1, 2}}}));
    ASSERT_TRUE(Generate({{"A", "PLANTA"}, {"B", "PLANTB"}}, {"a"}));

    const CGlobalOutputTable& caps = Written("AUTO_GLOBAL_CAPS");
    EXPECT_EQ(Header(caps),
              (Texts{"ROWNAMES", "TEXT", "MIN", "MAX", "FIX", "PENALTY", "REPORT", "MINa", "MAXa", "FIXa"}));
    EXPECT_EQ(caps.widthEntries, 3 + 7);
    ASSERT_EQ(caps.rows.size(), 3u) << "rows of the same name in two plants stay apart";
    EXPECT_EQ(Cells(caps, 0), (Texts{"CDUA", "Crude unit", "", "90", "", "", "1", "", "", "80"}));
    EXPECT_EQ(Cells(caps, 1), (Texts{"VDUA", "Vacuum unit", "", "40", "", "5", "0", "", "", ""}));
    EXPECT_EQ(Cells(caps, 2), (Texts{"CDUB", "Crude unit", "", "70", "", "", "1", "", "", ""}));

    const CGlobalOutputTable& proclim = Written("AUTO_GLOBAL_PROCLIM");
    // Process limits have no FIX columns, neither plain nor per period, unlike the capacities.
    EXPECT_EQ(Header(proclim), (Texts{"ROWNAMES", "TEXT", "MIN", "MAX", "PENALTY", "REPORT", "MINa", "MAXa"}));
    // Gives 9 for a header of 8 columns.
    EXPECT_EQ(proclim.widthEntries, 2 + 7);
    ASSERT_EQ(proclim.rows.size(), 1u);
    EXPECT_EQ(Cells(proclim, 0), (Texts{"SULA", "Sulphur", "1", "", "", "1", "", "2"}));
}

TEST_F(GlobalModelTablesTest, TablesComeInTheirOrderAndAFailedWriteStopsTheRest)
{
    // Without local models every table is written with its header alone;
    // only the allocation holds rows, those of the global PLANTGRP table.
    Add("GLOBAL", "PLANTGRP", Table({}, {{"PG1", "", {}}, {"PG2", "", {}}}));
    ASSERT_TRUE(Generate({}));
    std::vector<std::string> order;
    for (const CGlobalOutputTable& t : m_written)
    {
        order.push_back(t.name.str());
        EXPECT_EQ(t.rows.size(), t.name == "AUTO_GLOBAL_DEMALLOC" ? 2u : 0u) << t.name.str();
    }
    // The order is part of the contract: a write that fails keeps the tables before it and loses
    // those after it.
    EXPECT_EQ(order, (std::vector<std::string>{"AUTO_GLOBAL_PLANTGRP", "AUTO_GLOBAL_SUPPLY", "AUTO_GLOBAL_GSUPPLY",
                                               "AUTO_GLOBAL_CAPS", "AUTO_GLOBAL_DEMAND", "AUTO_GLOBAL_PROCLIM",
                                               "AUTO_GLOBAL_GROUPS", "AUTO_GLOBAL_DEMALLOC"}));

    m_written.clear();
    m_failAt = "AUTO_GLOBAL_CAPS";
    EXPECT_FALSE(Generate({}));
    // The capacities are fourth in the order, so the plant groups and the two supply tables are
    // already out. They are not taken back.
    ASSERT_EQ(m_written.size(), 3u);
    EXPECT_EQ(m_written.back().name, "AUTO_GLOBAL_GSUPPLY");
}

} // namespace
