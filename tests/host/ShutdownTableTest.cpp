// The SHUTDOWN table: outages spread over the model periods.
#include "PseudoTableBuffers.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/PseudoTables.h"
#include "host/ShutdownTable.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "tables/excel/WksWriter.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/host/EngineTestServices.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{

// Gives the date as a plain number of days, so tests can add or subtract days directly and a time
// of day is a fraction: Date(5, 12) is Date(5) + 0.5.
double Date(int day, int hour = 0)
{
    return COleDateTime(2026, 3, day, hour, 0, 0);
}

// Builds an entry that counts unless its unit, date or length rules it out. Tests of ignored
// entries start from this and clear one flag, so that flag alone is the cause.
ShutdownEntry Entry(const char* unit, double start, double days)
{
    ShutdownEntry e;
    e.usable = true;
    e.start = start;
    e.hasDays = true;
    e.days = days;
    e.unit = unit;
    return e;
}

class ShutdownTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log = ResetServicesWithRecordingRunLog();
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        // Two periods of 7 and 14 days from 1 March 00:00.
        m_horizon.start = Date(1);
        // Period 1 runs from 1 March to 8 March 00:00 and period 2 from there to 22 March 00:00,
        // 21 days in all. The expected fractions in these tests are worked out from these two
        // boundaries.
        m_horizon.periodLengths = {7.0, 14.0};
    }

    CHeadlessRunLog* m_log = nullptr;
    CHeadlessMessagePresenter m_presenter;
    ShutdownHorizon m_horizon;
    // Declared last: gone first, before the presenter it uninstalls.
    testsupport::AppStateGuard m_state;
};

} // namespace

TEST_F(ShutdownTableTest, OutagesSpreadOverThePeriods)
{
    struct Case
    {
        const char* what;
        ShutdownEntry entry;
        double per1, per2;
    };
    // Each expected value is the days of the outage inside a period divided by that period's
    // length. Four days from 5 March 00:00 end on 9 March, so 3 days fall before 8 March and 1
    // after: 3/7 and 1/14. Starting at 12:00 moves half a day across the boundary: 2.5/7 and
    // 1.5/14.
    const Case cases[] = {
        {"5 March for 4 days", Entry("CDU", Date(5), 4.0), 3.0 / 7, 1.0 / 14},
        {"the same from 12:00", Entry("CDU", Date(5, 12), 4.0), 2.5 / 7, 1.5 / 14},
        {"ends on the horizon start", Entry("CDU", Date(1) - 2.0, 2.0), 0.0, 0.0},
        {"begins before the horizon", Entry("CDU", Date(1) - 1.0, 3.0), 2.0 / 7, 0.0},
        {"a whole period", Entry("CDU", Date(8), 14.0), 0.0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PseudoTableBuffers b(10, 10, 100);
        ASSERT_EQ(DeliverShutdownTable({c.entry}, m_horizon, b.req), 0);
        // The outage that ends exactly on the horizon start still gets its row, filled with zeros.
        ASSERT_EQ(b.rows, 1);
        ASSERT_EQ(b.columns, 2);
        EXPECT_EQ(b.textColumns, 0);
        EXPECT_EQ(b.ColumnKey(0), Padded("PER1", 8));
        EXPECT_EQ(b.ColumnKey(1), Padded("PER2", 8));
        EXPECT_EQ(b.RowKey(0), Padded("CDU", 8));
        // The table holds floats, so the double fraction is narrowed before the comparison.
        EXPECT_FLOAT_EQ(b.Value(0, 0), static_cast<float>(c.per1));
        EXPECT_FLOAT_EQ(b.Value(0, 1), static_cast<float>(c.per2));
        EXPECT_TRUE(b.GuardsIntact());
    }
    // No case may log anything, not even the one whose outage only touches the start of the
    // horizon.
    EXPECT_TRUE(m_log->GetLines().empty());
}

TEST_F(ShutdownTableTest, UnitsInOrderOfFirstEntryAndIgnoredEntries)
{
    ShutdownEntry unusable = Entry("X", Date(2), 1.0);
    unusable.usable = false;
    ShutdownEntry noDays = Entry("Y", Date(2), 1.0);
    noDays.hasDays = false;
    // Rows follow the first appearance of each unit, so B comes before A, and the second B entry
    // adds to the existing row. LATE starts on 23 March, past the 21 days.
    const std::vector<ShutdownEntry> entries = {
        Entry("B", Date(2), 1.0),
        Entry("A", Date(3), 1.0),
        Entry("B", Date(4), 1.0),
        Entry("b", Date(4), 1.0),         // another unit: names are compared with their case
        Entry("Z", Date(2), 0.0),         // no days
        Entry("Z", Date(2), -1.0),        // negative days
        Entry("", Date(2), 1.0),          // no unit
        Entry("LATE", Date(1) + 22, 1.0), // after the horizon
        unusable,
        noDays,
    };
    PseudoTableBuffers b(10, 10, 100);
    ASSERT_EQ(DeliverShutdownTable(entries, m_horizon, b.req), 0);
    ASSERT_EQ(b.rows, 3);
    EXPECT_EQ(b.RowKey(0), Padded("B", 8));
    EXPECT_EQ(b.RowKey(1), Padded("A", 8));
    EXPECT_EQ(b.RowKey(2), Padded("b", 8));
    // B is out for one day on 2 March and one on 4 March, both in period 1, which sums to 2/7.
    EXPECT_FLOAT_EQ(b.Value(0, 0), 2.0f / 7);
}

TEST_F(ShutdownTableTest, PeriodTimeStretchesOnlyTheHorizon)
{
    // Starts after the 21 days of the periods but within twice that.
    const std::vector<ShutdownEntry> entries = {Entry("CDU", Date(1) + 30, 2.0)};
    PseudoTableBuffers plain(10, 10, 100);
    ASSERT_EQ(DeliverShutdownTable(entries, m_horizon, plain.req), 0);
    // Having no entry in range is not a failure: the call returns 0 with no rows, but still
    // delivers both period columns and logs one warning.
    EXPECT_EQ(plain.rows, 0);
    EXPECT_EQ(plain.columns, 2);
    ASSERT_EQ(m_log->GetLines().size(), 1u);
    EXPECT_EQ(m_log->GetLines()[0].severity, RUNMSG_WARNING);
    EXPECT_EQ(m_log->GetLines()[0].text,
              "None of the entries in table SHUTDOWN have dates within the range of the specified Start Date. [WAVC]");

    // The factor doubles the range used to accept entries, from 21 to 42 days, so a start on day
    // 30 now counts. The period windows keep their 7 and 14 days, which is why the accepted row
    // holds only zeros.
    m_horizon.periodTime = 2.0;
    PseudoTableBuffers stretched(10, 10, 100);
    ASSERT_EQ(DeliverShutdownTable(entries, m_horizon, stretched.req), 0);
    ASSERT_EQ(stretched.rows, 1); // inside the horizon, touching no period window
    EXPECT_EQ(stretched.Value(0, 0), 0.0f);
    EXPECT_EQ(stretched.Value(0, 1), 0.0f);
}

TEST_F(ShutdownTableTest, Failures)
{
    // Two entries of one unit covering more than the first period.
    PseudoTableBuffers b(10, 10, 100);
    // The outages cover 1 to 5 March and 3 to 7 March. Their union is 6 days and would fit, but
    // overlapping days are counted for each entry, so the sum is 4 + 4 = 8 against a period of 7.
    EXPECT_EQ(DeliverShutdownTable({Entry("CDU", Date(1), 4.0), Entry("CDU", Date(3), 4.0)}, m_horizon, b.req), 10);
    EXPECT_EQ(b.rows, 0);
    EXPECT_EQ(b.columns, 0);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text,
              "Accumulated shutdown days requested shutdown 8 days for unit CDU exceeds the period length 7.");

    // A request too small for the units, periods or values: a code, nothing written.
    const std::vector<ShutdownEntry> two = {Entry("A", Date(2), 1.0), Entry("B", Date(2), 1.0)};
    struct Case
    {
        int maxRows, maxColumns, valueCapacity, rowKeyWidth, expected;
    };
    // Two units over two periods need 2 rows, 2 columns and 4 values. Each case falls short in one
    // respect: 12 for rows, 13 for columns, 14 for values. A row key width of 0 also gives 12.
    for (Case c : {Case{1, 10, 100, 8, 12}, Case{10, 1, 100, 8, 13}, Case{10, 10, 3, 8, 14}, Case{10, 10, 100, 0, 12}})
    {
        PseudoTableBuffers small(c.maxRows, c.maxColumns, c.valueCapacity, c.rowKeyWidth);
        EXPECT_EQ(DeliverShutdownTable(two, m_horizon, small.req), c.expected) << c.expected;
        EXPECT_EQ(small.rows, 0);
        EXPECT_EQ(small.columns, 0);
        EXPECT_TRUE(small.GuardsIntact());
    }

    // No periods: 10, without a message.
    PseudoTableBuffers none(10, 10, 100);
    EXPECT_EQ(DeliverShutdownTable(two, ShutdownHorizon{}, none.req), 10);
}

TEST_F(ShutdownTableTest, ModelWithoutShutdownTableGetsAnEmptyTable)
{
    CQuorModelFile& model = CreateApplicationModel(theApp);
    PseudoTableBuffers b(10, 10, 100);
    // A marker value, so that the check at the end can tell an overwritten buffer from an
    // untouched one.
    b.values[0] = 5.0f;
    EXPECT_EQ(BuildShutdownPseudoTable(model, b.req), 10) << "no periods";

    // Periods are required even when the model has no SHUTDOWN table: the same call returns 10
    // before this one is added and 0 after.
    auto* period = new CQuorPeriod("1");
    period->length = 7.0;
    GetPeriodList(theApp).m_periods.Add(period);
    EXPECT_EQ(BuildShutdownPseudoTable(model, b.req), 0);
    EXPECT_EQ(b.rows, 0);
    // Without the table there are no columns either, unlike a table whose entries are all out of
    // range, which keeps its period columns.
    EXPECT_EQ(b.columns, 0);
    EXPECT_EQ(b.values[0], 1e30f);
    EXPECT_TRUE(b.GuardsIntact());
    // The application object outlives the test, so its periods and model are dropped here. The
    // model reference must not be used after this.
    theApp.m_periods.reset();
    theApp.m_model.reset();
}

TEST_F(ShutdownTableTest, ReadFromTheModelsWorkbook)
{
    namespace fs = std::filesystem;
    const testsupport::TempFolder folder("shutdown");
    const std::filesystem::path dir = folder.path();
    // Writes a one-sheet workbook of the given rows (texts, or numbers when they parse).
    auto write = [&](const char* name, const std::vector<std::vector<std::string>>& rows)
    {
        const CString path = PathFromUtf8((dir / name).string());
        WksWriter writer(WksWriter::WorkbookMode);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns a path.
        EXPECT_EQ(writer.WksWriterCreate(path), 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                const std::string& cell = rows[r][c];
                char* end = nullptr;
                const double number = std::strtod(cell.c_str(), &end);
                // This must come before the number check: strtod stops at once on an empty text,
                // where *end is also the terminator, and the cell would be written as 0 instead of
                // being left out.
                if (cell.empty())
                    continue;
                // A cell is a number only if strtod consumed all of it, so "0.5" is written as a
                // number and "soon" as text.
                if (*end == '\0')
                    writer.WksWriterWriteNumber(int(r), int(c), number, -1);
                else
                    writer.WksWriterWriteText(int(r), int(c), cell.c_str(), TRUE);
            }
        EXPECT_EQ(writer.WksWriterClose(), 0);
        return path;
    };
    const std::string march5 = std::to_string(Date(5));
    // The time is a fraction of a day, so 0.5 on 5 March means 12:00, and CDU must give the same
    // 2.5/7 and 1.5/14 as the direct test of that outage.
    const CString good = write("good.xlsx", {{"Unit", "Date", "Time", "Days"},
                                             {"CDU", march5, "0.5", "4"},
                                             {"FCC", march5, "", "4"},      // no time: ignored
                                             {"VDU", "soon", "0.5", "4"}}); // not a date: ignored
    const CString missing = write("missing.xlsx", {{"Unit", "Date"}, {"CDU", march5}});

    CQuorModelFile& model = CreateApplicationModel(theApp);
    // This setting supplies the start of the horizon, and the periods added below supply its
    // lengths.
    model.m_settings.m_CommonStartDate.SetValue(COleDateTime(2026, 3, 1, 0, 0, 0));
    for (double length : {7.0, 14.0})
    {
        auto* period = new CQuorPeriod(length == 7.0 ? "1" : "2");
        period->length = length;
        GetPeriodList(theApp).m_periods.Add(period);
    }
    auto* table = new CQuorModelFileTable("SHUTDOWN", 0);
    table->AddSourceText(good, true, COleDateTime());
    model.m_tables.Add(table);
    model.SortTables();

    PseudoTableBuffers b(10, 10, 100);
    ASSERT_EQ(BuildShutdownPseudoTable(model, b.req), 0);
    ASSERT_EQ(b.rows, 1);
    EXPECT_EQ(b.RowKey(0), Padded("CDU", 8));
    EXPECT_FLOAT_EQ(b.Value(0, 0), 2.5f / 7);
    EXPECT_FLOAT_EQ(b.Value(0, 1), 1.5f / 14);

    // Only the sources go. The table stays in the model, so the pointer is still good for adding
    // the next workbook.
    model.RemoveAllTableSources("SHUTDOWN");
    table->AddSourceText(missing, true, COleDateTime());
    PseudoTableBuffers none(10, 10, 100);
    EXPECT_EQ(BuildShutdownPseudoTable(model, none.req), 10);
    EXPECT_EQ(none.rows, 0);
    // The workbook lacks both Time and Days, yet a single message appears, and it names Days.
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    // A result of 0 from Find means the message begins with this text; what follows it is not
    // compared.
    EXPECT_EQ(m_presenter.GetMessages()[0].text.Find("Required column Days is missing in "), 0)
        << m_presenter.GetMessages()[0].text.GetString();

    theApp.m_periods.reset();
    theApp.m_model.reset();
    std::error_code ec;
    // The overload taking an error code does not throw on a file system error, so a failed
    // clean-up does not fail the test.
    fs::remove_all(dir, ec);
}
