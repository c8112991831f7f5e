// The engine's table request against a host that answers from a table held
// in the test: a table read again is recognised as the same only when its
// keys, texts and every value are the same to the bit, and a different
// answer is delivered whole.
#include "lib/engine/EngineHost.h"
#include "formats/engine/TableRequest.h"
#include "lib/engine/GeneratedModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using qengine::EngineHost;
using qengine::EngineIssue;
using qengine::InputTable;

namespace
{

constexpr float kNone = InputTable::kMissing;

// What the fake host answers: fixed-width fields as the host writes them.
struct Answer
{
    std::vector<std::string> rows, columns, texts;
    std::vector<float> values;
};

Answer g_answer;

void PutField(char* at, int width, const std::string& text)
{
    std::memset(at, ' ', static_cast<std::size_t>(width));
    std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
}

int FakeReadModelTable(const char*, const char*, int, int, int, int rowKeyWidth, int columnKeyWidth, int textWidth,
                       int* rows, int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                       float* values, char*, char*, int)
{
    *rows = static_cast<int>(g_answer.rows.size());
    *columns = static_cast<int>(g_answer.columns.size());
    *textColumns = 1;
    for (std::size_t r = 0; r < g_answer.rows.size(); ++r)
    {
        PutField(rowKeys + r * static_cast<std::size_t>(rowKeyWidth), rowKeyWidth, g_answer.rows[r]);
        PutField(texts + r * static_cast<std::size_t>(textWidth), textWidth, g_answer.texts[r]);
    }
    for (std::size_t c = 0; c < g_answer.columns.size(); ++c)
        PutField(columnKeys + c * static_cast<std::size_t>(columnKeyWidth), columnKeyWidth, g_answer.columns[c]);
    std::memcpy(values, g_answer.values.data(), g_answer.values.size() * sizeof(float));
    return 0;
}

class EngineHostTable : public ::testing::Test
{
protected:
    EngineHostTable()
    {
        m_callbacks.ReadModelTable = FakeReadModelTable;
        m_parameters.tableRows = 16;
        m_parameters.tableColumns = 8;
        m_parameters.tableRowColumns = 128;
    }

    QuorHostCallbackTable m_callbacks{};
    QuorEngineParameterBlock m_parameters{};
};

Answer Base()
{
    return {{"ANS", "BRT"}, {"COST", "MAX"}, {"Crude one", ""}, {20.5f, kNone, 0.0f, 300}};
}

} // namespace

TEST_F(EngineHostTable, AnUnchangedTableIsRecognisedAndAnyChangeIsDelivered)
{
    EngineHost host(&m_callbacks, &m_parameters, "/tmp/model", 10);
    g_answer = Base();
    InputTable known;
    std::vector<EngineIssue> issues;
    ASSERT_EQ(host.ReadTable("BUY", known, issues), 0);
    ASSERT_EQ(known.RowCount(), 2);
    ASSERT_FALSE(known.DeliveredFields().empty());
    // The same table made in the engine, without the host's fields: its
    // names and texts are compared one by one.
    const Answer base = Base();
    const InputTable made("BUY", base.rows, base.columns, base.texts, base.values);

    struct Change
    {
        const char* what;
        void (*apply)(Answer&);
        bool same;
    };
    const Change changes[] = {
        {"nothing", [](Answer&) {}, true},
        {"a value", [](Answer& a) { a.values[3] = 301; }, false},
        {"zero's sign", [](Answer& a) { a.values[2] = -0.0f; }, false},
        {"an empty cell filled", [](Answer& a) { a.values[1] = 0; }, false},
        {"a row key", [](Answer& a) { a.rows[1] = "BRU"; }, false},
        {"a column key", [](Answer& a) { a.columns[0] = "COSTS"; }, false},
        {"a text", [](Answer& a) { a.texts[1] = "Light"; }, false},
        {"a trailing blank of a text", [](Answer& a) { a.texts[0] = "Crude one "; }, true},
        {"a row more",
         [](Answer& a)
         {
             a.rows.push_back("CRD");
             a.texts.push_back("");
             a.values.insert(a.values.end(), {1, 2});
         },
         false},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        g_answer = Base();
        change.apply(g_answer);
        for (const InputTable* against : std::initializer_list<const InputTable*>{&made, &known})
        {
            InputTable ignored;
            bool same = !change.same;
            ASSERT_EQ(host.ReadTableUnlessSame("BUY", *against, ignored, same, issues), 0);
            EXPECT_EQ(same, change.same) << (against == &made ? "made in the engine" : "as delivered");
        }
        if (change.same)
            continue;
        InputTable fresh;
        bool same = true;
        ASSERT_EQ(host.ReadTableUnlessSame("BUY", known, fresh, same, issues), 0);
        // The different answer is the table ReadTable gives.
        InputTable expected;
        ASSERT_EQ(host.ReadTable("BUY", expected, issues), 0);
        EXPECT_EQ(fresh.Name(), expected.Name());
        EXPECT_EQ(fresh.Rows(), expected.Rows());
        EXPECT_EQ(fresh.Columns(), expected.Columns());
        EXPECT_EQ(fresh.Texts(), expected.Texts());
        ASSERT_EQ(fresh.Values().size(), expected.Values().size());
        EXPECT_EQ(std::memcmp(fresh.Values().data(), expected.Values().data(), fresh.Values().size() * sizeof(float)),
                  0);
    }
    // Another table's name is never the same table.
    g_answer = Base();
    InputTable other;
    bool same = true;
    ASSERT_EQ(host.ReadTableUnlessSame("SELL", known, other, same, issues), 0);
    EXPECT_FALSE(same);
    EXPECT_EQ(other.Name(), "SELL");
    EXPECT_TRUE(issues.empty());
}

// A table's names are found by their index: the first of two equal names,
// -1 for a name the table does not hold (also one that hashes beside a held
// one), and every name of a table large enough to fill its slots' clusters.
TEST(InputTableIndex, FindsEveryNameAndTheFirstOfEqualNames)
{
    std::vector<std::string> rows, columns = {"A", "B", "A", ""};
    for (int i = 0; i < 3000; ++i)
        rows.push_back("R" + std::to_string(i));
    rows.push_back("R17");
    const InputTable t("T", rows, columns, {}, {});
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ(t.FindRow("R" + std::to_string(i)), i);
    }
    EXPECT_EQ(t.FindRow("R3000"), -1);
    EXPECT_EQ(t.FindRow(""), -1);
    EXPECT_EQ(t.FindColumn("A"), 0);
    EXPECT_EQ(t.FindColumn(""), 3);
    EXPECT_EQ(t.FindColumn("C"), -1);
    EXPECT_TRUE(t.ColumnAsked(0));
    EXPECT_FALSE(t.ColumnAsked(1));
    EXPECT_FALSE(t.ColumnAsked(2));

    // A copy made after the index was built finds the same.
    const InputTable copy = t;
    EXPECT_EQ(copy.FindRow("R2999"), 2999);
    const InputTable empty("E", {}, {}, {}, {});
    EXPECT_EQ(empty.FindRow("R1"), -1);
    EXPECT_EQ(empty.FindColumn("A"), -1);
}

// A copy of a model (a case's patched copy of the matrix's model) holds the
// tables it did not replace in the same place as the model it was copied
// from; what a copy changes or asks of a table stays its own.
TEST_F(EngineHostTable, AModelsCopySharesTheTablesItDoesNotReplace)
{
    EngineHost host(&m_callbacks, &m_parameters, "/tmp/model", 10);
    g_answer = Base();
    qengine::GeneratedModel base;
    std::vector<EngineIssue> issues;
    ASSERT_EQ(host.ReadTable("BUY", base.tables.emplace_back(), issues), 0);
    const Answer b = Base();
    base.tables.emplace_back("SELL", b.rows, b.columns, b.texts, b.values);
    ASSERT_EQ(base.tables[1].FindRow("BRT"), 1);
    const std::string delivered = base.tables[0].DeliveredFields();

    qengine::GeneratedModel copy(base);
    copy.tables[1] = InputTable("SELL", {"GSL"}, {"PRICE"}, {""}, {95});
    EXPECT_TRUE(copy.tables[0].SharesCellsWith(base.tables[0]));
    EXPECT_FALSE(copy.tables[1].SharesCellsWith(base.tables[1]));
    EXPECT_EQ(base.tables[1].RowCount(), 2);
    EXPECT_EQ(base.tables[1].Value(0, 0), 20.5);
    EXPECT_TRUE(copy.tables[0].SameAs(base.tables[0]));

    // The columns a copy's reader asks for are not the model's.
    EXPECT_EQ(copy.tables[0].FindColumn("MAX"), 1);
    EXPECT_TRUE(copy.tables[0].ColumnAsked(1));
    EXPECT_FALSE(base.tables[0].ColumnAsked(1));
    // New fields on a copy leave the model's as they were.
    copy.tables[0].SetDeliveredFields("other");
    EXPECT_EQ(base.tables[0].DeliveredFields(), delivered);
    EXPECT_EQ(copy.tables[0].DeliveredFields(), "other");
    EXPECT_FALSE(copy.tables[0].SharesCellsWith(base.tables[0]));
    EXPECT_EQ(copy.tables[0].Rows(), base.tables[0].Rows());
}

namespace
{
// The capacities each request was made with (columns, values), answering
// "too many columns" while the table does not fit.
std::vector<std::pair<int, int>> g_requests;

int WideReadModelTable(const char*, const char*, int, int maxColumns, int valueCapacity, int rowKeyWidth,
                       int columnKeyWidth, int textWidth, int* rows, int* columns, int* textColumns, char* rowKeys,
                       char* columnKeys, char* texts, float* values, char*, char*, int)
{
    g_requests.emplace_back(maxColumns, valueCapacity);
    if (static_cast<int>(g_answer.columns.size()) > maxColumns)
        return TABLE_TOO_MANY_COLUMNS;
    return FakeReadModelTable("", "", 0, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth, rows,
                              columns, textColumns, rowKeys, columnKeys, texts, values, nullptr, nullptr, 0);
}
} // namespace

// The first request of a table takes its buffers' sizes from the settings
// TableColumns and TableRowColumns (the parameter block's tableColumns and
// tableRowColumns; at least 64 columns and 16 values a row): a table of 100
// columns fits at once in 128 columns, and is asked for again, with four
// times the columns, after the 64 that a smaller setting gives.
TEST_F(EngineHostTable, TheFirstRequestTakesTheTableSizesOfTheSettings)
{
    // Shows the input: TableColumns, TableRowColumns
    m_callbacks.ReadModelTable = WideReadModelTable;
    g_answer = {{"ANS"}, {}, {""}, {}};
    for (int c = 0; c < 100; ++c)
    {
        g_answer.columns.push_back("C" + std::to_string(c));
        g_answer.values.push_back(static_cast<float>(c));
    }
    struct Sizes
    {
        const char* model;
        int tableColumns, tableRowColumns;
        std::vector<std::pair<int, int>> requests;
    };
    for (const Sizes& s : {Sizes{"WIDE1", 128, 8192, {{128, 8192}}}, Sizes{"WIDE2", 8, 128, {{64, 4096}, {256, 4096}}}})
    {
        SCOPED_TRACE(s.model);
        // As the host fills them from TableColumns and TableRowColumns.
        m_parameters.tableColumns = s.tableColumns;
        m_parameters.tableRowColumns = s.tableRowColumns;
        g_requests.clear();
        EngineHost host(&m_callbacks, &m_parameters, s.model, static_cast<int>(std::strlen(s.model)));
        InputTable table;
        std::vector<EngineIssue> issues;
        ASSERT_EQ(host.ReadTable("WIDE", table, issues), 0);
        EXPECT_EQ(table.ColumnCount(), 100);
        EXPECT_EQ(g_requests, s.requests);
    }
}

namespace
{
// Writes the keys and texts of the answer and only its first value: a host
// leaves a table's empty cells as the buffers hold them.
int SparseReadModelTable(const char*, const char*, int, int, int, int rowKeyWidth, int columnKeyWidth, int textWidth,
                         int* rows, int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                         float* values, char*, char*, int)
{
    const std::vector<float> all = std::move(g_answer.values);
    g_answer.values.clear();
    FakeReadModelTable("", "", 0, 0, 0, rowKeyWidth, columnKeyWidth, textWidth, rows, columns, textColumns, rowKeys,
                       columnKeys, texts, values, nullptr, nullptr, 0);
    values[0] = all[0];
    g_answer.values = all;
    return 0;
}

bool IsNone(float value)
{
    return std::memcmp(&value, &kNone, sizeof value) == 0;
}
} // namespace

// A global model's host and its plant's read tables at once: both give their
// buffers back, so that the next host finds a set while another holds one.
TEST_F(EngineHostTable, TwoHostsReadingAtOnceBothGiveTheirBuffersBack)
{
    std::vector<EngineIssue> issues;
    g_answer = Base();
    const auto read = [&](const EngineHost& host)
    {
        InputTable table;
        ASSERT_EQ(host.ReadTable("BUY", table, issues), 0);
    };
    {
        const EngineHost global(&m_callbacks, &m_parameters, "GLOBAL", 6);
        const EngineHost plant = global.PlantHost("PLANT", MODELTYPE_STANDARD);
        const EngineHost other = global.PlantHost("OTHER", MODELTYPE_STANDARD);
        read(global);
        read(plant);
        read(other);
    }
    const EngineHost next(&m_callbacks, &m_parameters, "GLOBAL", 6);
    read(next);
    EXPECT_GT(EngineHost::KeptTableBufferBytes(), 0u) << "a second set waits for the next plant's host";
    EXPECT_TRUE(issues.empty());
}

// Each engine call makes hosts of its own; the table buffers a host is done
// with serve the next one, which still finds every cell the last table wrote
// blank again, and buffers grown past their bound are let go.
TEST_F(EngineHostTable, AHostsTableBuffersServeTheNextHostBlankedAgain)
{
    std::vector<EngineIssue> issues;
    {
        EngineHost first(&m_callbacks, &m_parameters, "KEPT1", 5);
        g_answer = Base();
        InputTable table;
        ASSERT_EQ(first.ReadTable("BUY", table, issues), 0);
        EXPECT_EQ(table.Values()[3], 300);
    }
    EXPECT_GT(EngineHost::KeptTableBufferBytes(), 0u);
    EXPECT_LE(EngineHost::KeptTableBufferBytes(), EngineHost::kKeptTableBufferBytes);

    m_callbacks.ReadModelTable = SparseReadModelTable;
    {
        EngineHost next(&m_callbacks, &m_parameters, "KEPT2", 5);
        g_answer = Base();
        g_answer.values = {7, 8, 9, 10};
        InputTable table;
        ASSERT_EQ(next.ReadTable("BUY", table, issues), 0);
        ASSERT_EQ(table.Values().size(), 4u);
        EXPECT_EQ(table.Values()[0], 7);
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_TRUE(IsNone(table.Values()[i])) << "cell " << i << ": " << table.Values()[i];
    }
    EXPECT_GT(EngineHost::KeptTableBufferBytes(), 0u);

    // A model whose tables need buffers past the bound: they are not kept.
    m_parameters.tableRowColumns = 4'000'000;
    {
        EngineHost large(&m_callbacks, &m_parameters, "KEPT3", 5);
        g_answer = Base();
        InputTable table;
        ASSERT_EQ(large.ReadTable("BUY", table, issues), 0);
    }
    EXPECT_LE(EngineHost::KeptTableBufferBytes(), EngineHost::kKeptTableBufferBytes);
    EXPECT_TRUE(issues.empty());
}

namespace
{
int g_expertAsks = 0;
int CountedNotExpert()
{
    ++g_expertAsks;
    return 0;
}
} // namespace

// Whether the current case uses the EXPERT rules is asked once by a host (it
// serves one engine call, in which the case stays the same), not at every
// table it reads; the next call's host asks again.
TEST_F(EngineHostTable, AHostAsksOnceWhetherTheCaseUsesTheExpertRules)
{
    m_callbacks.HostIsCurrentCaseExpert = CountedNotExpert;
    g_expertAsks = 0;
    g_answer = Base();
    std::vector<EngineIssue> issues;
    {
        const EngineHost host(&m_callbacks, &m_parameters, "EXPERT1", 7);
        for (const char* name : {"BUY", "SELL", "CAPS"})
        {
            InputTable table;
            ASSERT_EQ(host.ReadTable(name, table, issues), 0);
        }
        EXPECT_EQ(g_expertAsks, 1);
    }
    const EngineHost next(&m_callbacks, &m_parameters, "EXPERT1", 7);
    InputTable table;
    ASSERT_EQ(next.ReadTable("BUY", table, issues), 0);
    EXPECT_EQ(g_expertAsks, 2);
    EXPECT_TRUE(issues.empty());
}
