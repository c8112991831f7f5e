// The BUY, CRDMIX and SELL workbooks generated from receipts and shipments,
// and the workbooks of the scheduling product's tables.
#include "appcore/QUOR32App.h"
#include "appcore/ReceiptsAndShipments.h"
#include "appcore/RunLog.h"
#include "appcore/SchedulingProduct.h"
#include "appcore/Services.h"
#include "host/PseudoTables.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "tests/host/EngineTestServices.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Answers each read with a copy of its public list and reports success. A test can therefore
// change the lists between two builds and the next build sees the change.
class CFixedReceipts : public IReceiptsAndShipments
{
public:
    std::vector<RawReceipt> receipts;
    std::vector<RawShipment> shipments;
    BOOL ReadReceipts(const CString&, std::vector<RawReceipt>& out, CString&) override
    {
        out = receipts;
        return TRUE;
    }
    BOOL ReadShipments(const CString&, std::vector<RawShipment>& out, CString&) override
    {
        out = shipments;
        return TRUE;
    }
};

// Stands in for the connection: it hands out one fixed table, ends with the step chosen in answer
// and notes which tables were asked for.
class CFixedSchedulingProduct : public ISchedulingProduct
{
public:
    SchedulingProductTable table;
    SchedulingProductStep answer = SchedulingProductStep::Done;
    std::vector<CString> reads;
    SchedulingProductStep ReadTable(const CString&, const CString& name, SchedulingProductTable& out,
                                    CString& error) override
    {
        reads.push_back(name);
        out = table;
        // The table and the error text are filled whatever the answer is, Done included, so the
        // caller has to go by the returned step and not by whether these are empty.
        error = "connection lost";
        return answer;
    }
};

// Sets up a periodic model PLAN in a temporary folder, with two periods of seven days from 1
// January 2026. The horizon is thus 14 days, and a daily rate in the expected values is a period's
// quantity divided by 7.
class GeneratedTableWorkbooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log = ResetServicesWithRecordingRunLog();
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);

        fs::create_directories(m_home / "PLAN");
        // Taken before SetCurrentModelFolder overwrites them, so that TearDown can put the same
        // folder and model back.
        m_previousHome = GetHomeDirectory();
        m_previousModel = GetCurrentModelName();
        theApp.SetCurrentModelFolder(CString(m_home.string()), "PLAN");
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "PLAN";
        model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        model.m_settings.m_CommonStartDate.SetValue(COleDateTime(2026, 1, 1, 0, 0, 0));
        // The tags become the end of the generated row names, as in ARL1 and ARL2. The periods are
        // added to the application's list, which TearDown drops so that the next test does not
        // start with four.
        for (const char* tag : {"1", "2"})
        {
            auto* period = new CQuorPeriod(tag);
            period->length = 7.0;
            GetPeriodList(theApp).m_periods.Add(period);
        }
    }
    void TearDown() override
    {
        // Later tests count on finding no readers installed. This also ends the life of the object
        // that InstallReceipts returned a reference to.
        SetReceiptsAndShipments(nullptr);
        SetSchedulingProduct(nullptr);
        theApp.SetCurrentModelFolder(m_previousHome, m_previousModel);
        theApp.m_periods.reset();
    }

    CFixedReceipts& InstallReceipts()
    {
        auto readers = std::make_unique<CFixedReceipts>();
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so the
        // reference stays good until the readers are replaced in TearDown.
        CFixedReceipts& ref = *readers;
        SetReceiptsAndShipments(std::move(readers));
        return ref;
    }
    // Dates are counted in days, so Start(3) is midnight on 4 January.
    static double Start(double days = 0.0) { return double(COleDateTime(2026, 1, 1, 0, 0, 0)) + days; }

    // Reads a generated workbook back as a table keyed by ROWNAMES.
    static std::unique_ptr<CQuorIoTable> ReadBack(const CString& path)
    {
        CStringArray paths, sheets;
        paths.Add(path);
        sheets.Add(CString());
        auto table = std::make_unique<CQuorIoTable>("T", paths, sheets, "ROWNAMES", "*", "*", nullptr);
        EXPECT_EQ(table->GetReadStatus(), 0) << path.GetString();
        return table;
    }
    static double Value(const CQuorIoTable& t, const char* row, const char* column)
    {
        // No expected value here is negative, so a lookup that leaves d untouched cannot pass for
        // a real cell, least of all for the zeros some tests expect. Empty cells are checked with
        // IsNullByNames instead.
        double d = -1;
        EXPECT_TRUE(t.GetValueByNames(row, column, d)) << row << "/" << column;
        return d;
    }

    // Owned by the services; kept here only to read the lines back.
    CHeadlessRunLog* m_log = nullptr;
    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"generated"};
    const fs::path m_home = m_homeFolder.path();
    CString m_previousHome, m_previousModel;
    // Declared last: gone first, before the presenter it uninstalls; the
    // options, the model and the services go back.
    testsupport::AppStateGuard m_state;
};

} // namespace

TEST_F(GeneratedTableWorkbooksTest, WithoutReceiptReadersNothingIsGeneratedAndTheRunLogSaysWhy)
{
    CQuorModelFile& model = *theApp.m_model;
    GeneratedTableWorkbook buy = BuildBuyFromReceiptsPseudoTable(model);
    EXPECT_FALSE(buy.success);
    EXPECT_TRUE(buy.path.Find("RECEIVE_BUY") >= 0) << "the paths are set before any test";
    EXPECT_TRUE(buy.crdmixPath.Find("RECEIVE_CRDMIX") >= 0);
    GeneratedTableWorkbook sell = BuildSellFromShipmentsPseudoTable(model);
    EXPECT_FALSE(sell.success);
    const auto lines = m_log->GetLines();
    // One line for each of the two builds: the missing CRDMIX workbook does not add a line of its
    // own.
    ASSERT_EQ(lines.size(), 2u);
    for (const RunLogLine& line : lines)
    {
        EXPECT_EQ(line.severity, RUNMSG_ERROR);
        EXPECT_NE(line.text.Find("not available"), -1) << line.text.GetString();
    }
    // A filled path does not mean a file; success is what tells.
    EXPECT_FALSE(PathExists(buy.path));
}

TEST_F(GeneratedTableWorkbooksTest, ReceiptsSpreadIntoBuyWithTankSplitAndCosts)
{
    CFixedReceipts& readers = InstallReceipts();
    RawReceipt crude;
    crude.start = Start();
    crude.material = "ARL";
    crude.amount = 240;
    crude.ratePerHour = 5; // 120 a day: two days
    crude.cost = 50;
    crude.tanks = {{"T1", 240}, {"T2", 100}};
    // The copy keeps the material and changes the rest. Both receipts fall in the first period, so
    // they merge into one row with 240 + 10 = 250, or 250 / 7 a day. An amount of 1e30 counts as
    // no value, which leaves T1 as the second receipt's only tank.
    RawReceipt second = crude; // the same material later in the first period: 10 a day for one day
    second.start = Start(3);
    second.amount = 10;
    second.ratePerHour = 10.0 / 24;
    second.cost = 60;
    second.tanks = {{"T1", 10}, {"T2", 1e30}};
    readers.receipts = {crude, second};

    GeneratedTableWorkbook buy = BuildBuyFromReceiptsPseudoTable(*theApp.m_model);
    ASSERT_TRUE(buy.success);
    EXPECT_FALSE(buy.hasCrdmix);
    auto t = ReadBack(buy.path);
    ASSERT_EQ(t->GetRowCount(), 2);
    EXPECT_DOUBLE_EQ(Value(*t, "ARL1", "FIX"), 250.0 / 7);
    EXPECT_DOUBLE_EQ(Value(*t, "ARL2", "FIX"), 0.0);
    EXPECT_TRUE(t->IsNullByNames("ARL2", "COST"));
    // Costs weighted by each receipt's share of the period's quantity.
    EXPECT_NEAR(Value(*t, "ARL1", "COST"), (240 * 50.0 + 10 * 60.0) / 250, 1e-9);
    // Two tanks in the first receipt: only MAX; one in the second: MIN and MAX.
    EXPECT_NEAR(Value(*t, "ARL1", "MINT1"), 10.0 / 7, 1e-9);
    // The maximum adds up both receipts, 240 + 10, while the minimum above has only the 10 of the
    // single-tank receipt. T2 is never the only tank, so its minimum stays empty.
    EXPECT_NEAR(Value(*t, "ARL1", "MAXT1"), 250.0 / 7, 1e-9);
    EXPECT_NEAR(Value(*t, "ARL1", "MAXT2"), 100.0 / 7, 1e-9);
    EXPECT_TRUE(t->IsNullByNames("ARL1", "MINT2"));
    // The CRDMIX workbook is written even without a crude mix, so hasCrdmix and not the file tells
    // whether there is one.
    EXPECT_TRUE(PathExists(buy.crdmixPath));
}

TEST_F(GeneratedTableWorkbooksTest, CrudeMixesAndTheirConflicts)
{
    CFixedReceipts& readers = InstallReceipts();
    RawReceipt mix;
    mix.start = Start();
    mix.material = "MIX";
    mix.amount = 24;
    mix.ratePerHour = 1;
    mix.cost = 10;
    mix.crudeMix = true;
    mix.crudes = {{"ARL", 40}, {"BRT", 60}};
    // The same mix received twice is no conflict as long as its percentages agree.
    readers.receipts = {mix, mix};
    GeneratedTableWorkbook buy = BuildBuyFromReceiptsPseudoTable(*theApp.m_model);
    ASSERT_TRUE(buy.success);
    ASSERT_TRUE(buy.hasCrdmix);
    auto t = ReadBack(buy.crdmixPath);
    EXPECT_DOUBLE_EQ(Value(*t, "MIX", "ARL"), 40.0);
    EXPECT_DOUBLE_EQ(Value(*t, "MIX", "BRT"), 60.0);

    ASSERT_TRUE(PathExists(buy.path));
    // The first build left this workbook behind. Without removing it, the check after the conflict
    // could not tell an old file from a new one.
    ASSERT_EQ(unlink(PathToUtf8(buy.path).c_str()), 0);
    // The first receipt still says 40 for ARL, so the second now disagrees with it.
    readers.receipts[1].crudes[0].percent = 45;
    GeneratedTableWorkbook conflict = BuildBuyFromReceiptsPseudoTable(*theApp.m_model);
    EXPECT_FALSE(conflict.success);
    EXPECT_FALSE(PathExists(buy.path)) << "no workbook written";
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text.Find("Crude mix for row MIX column %ARL has conflicting values of 40"),
              0);
}

TEST_F(GeneratedTableWorkbooksTest, ShipmentsSpreadIntoSell)
{
    CFixedReceipts& readers = InstallReceipts();
    RawShipment gas;
    gas.start = Start(1);
    gas.material = "GAS";
    gas.amount = 480;
    gas.ratePerHour = 10; // 240 a day: two days
    gas.price = 30;
    // Day 30 lies past the 14-day horizon. Were it counted, GAS would show more than its 480 / 7 a
    // day.
    RawShipment late = gas; // after the horizon
    late.start = Start(30);
    RawShipment unpriced = gas;
    unpriced.material = "DSL";
    unpriced.price = 1e30;
    readers.shipments = {gas, late, unpriced};
    // Set before the build, as it decides the row names: GAS:1 here, where the BUY test without it
    // reads ARL1.
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);

    GeneratedTableWorkbook sell = BuildSellFromShipmentsPseudoTable(*theApp.m_model);
    ASSERT_TRUE(sell.success);
    auto t = ReadBack(sell.path);
    // Two materials times two periods; a period without shipments still gets its row, with zero
    // quantities.
    ASSERT_EQ(t->GetRowCount(), 4);
    EXPECT_DOUBLE_EQ(Value(*t, "GAS:1", "FIX"), 480.0 / 7);
    EXPECT_DOUBLE_EQ(Value(*t, "GAS:1", "RATE"), 480.0 / 7 / 24);
    EXPECT_DOUBLE_EQ(Value(*t, "GAS:1", "PRICE"), 30.0);
    EXPECT_DOUBLE_EQ(Value(*t, "GAS:2", "FIX"), 0.0);
    EXPECT_DOUBLE_EQ(Value(*t, "GAS:2", "RATE"), 0.0);
    EXPECT_TRUE(t->IsNullByNames("DSL:1", "PRICE"));
}

// The steps build on each other: no linked table, then no process name, then no connection, then a
// good read and finally each way a read can fail.
TEST_F(GeneratedTableWorkbooksTest, SchedulingProductTables)
{
    CQuorModelFile& model = *theApp.m_model;
    CStringArray paths, sheets;
    // No linked table: nothing to do, whatever the connection.
    EXPECT_TRUE(ReadSchedulingProductTable(model, "BUY", paths, sheets));
    EXPECT_EQ(paths.GetSize(), 0);

    model.m_tiboTables.Add(new CQuorTiboTable("TANKS", "BUY"));
    // Linked to SELL, so a request for BUY must pass it by; the list of reads below holds TANKS
    // alone.
    model.m_tiboTables.Add(new CQuorTiboTable("OTHER", "SELL"));
    // A linked table without a process name.
    EXPECT_FALSE(ReadSchedulingProductTable(model, "BUY", paths, sheets));
    ASSERT_FALSE(m_log->GetLines().empty());
    EXPECT_EQ(m_log->GetLines().back().text, "A valid Tibo Process Name is required to access Tibo table TANKS.");

    // A linked table while the scheduling product is not available.
    GetProgramOptions().TiboProcName = "PROC";
    EXPECT_FALSE(ReadSchedulingProductTable(model, "BUY", paths, sheets));
    EXPECT_EQ(m_log->GetLines().back().severity, RUNMSG_ERROR);
    EXPECT_NE(m_log->GetLines().back().text.Find("not available"), -1);
    EXPECT_EQ(paths.GetSize(), 0);

    auto product = std::make_unique<CFixedSchedulingProduct>();
    CFixedSchedulingProduct& fixed = *product;
    SetSchedulingProduct(std::move(product));
    fixed.table.columns = {"MIN", "MAX"};
    fixed.table.rowNames = {"ARL", "BRT"};
    fixed.table.rowTexts = {"Arab light", "Brent"};
    // One inner list per row, in column order: ARL has "5 kbd" for MIN and blanks for MAX.
    fixed.table.cells = {{"5 kbd", "  "}, {"abc", "12.5"}};
    ASSERT_TRUE(ReadSchedulingProductTable(model, "BUY", paths, sheets));
    ASSERT_EQ(paths.GetSize(), 1);
    EXPECT_EQ(sheets[0], "");
    EXPECT_NE(paths[0].Find("TIBO_BUY_TANKS."), -1) << paths[0].GetString();
    EXPECT_EQ(fixed.reads, std::vector<CString>{"TANKS"});
    auto t = ReadBack(paths[0]);
    EXPECT_EQ(t->GetRowTextByName("ARL"), "Arab light");
    EXPECT_DOUBLE_EQ(Value(*t, "ARL", "MIN"), 5.0); // a number followed by a unit
    EXPECT_TRUE(t->IsNullByNames("ARL", "MAX"));    // blank after trimming
    EXPECT_DOUBLE_EQ(Value(*t, "BRT", "MIN"), 0.0); // not a number
    EXPECT_DOUBLE_EQ(Value(*t, "BRT", "MAX"), 12.5);

    struct Case
    {
        SchedulingProductStep step;
        const char* begins;
    };
    for (Case c : {Case{SchedulingProductStep::ProcessName, "Unable to set Tibo process name PROC"},
                   Case{SchedulingProductStep::Table, "Unable to open Tibo table TANKS"},
                   Case{SchedulingProductStep::ColumnSet, "Unable to open Tibo col set for table TANKS"},
                   Case{SchedulingProductStep::Read, "Unable to read Tibo table TANKS"}})
    {
        fixed.answer = c.step;
        // Fresh lists, since the earlier ones already hold the workbook of the good read. They
        // must stay empty although the product fills its table on a failure too.
        CStringArray p, s;
        EXPECT_FALSE(ReadSchedulingProductTable(model, "BUY", p, s)) << c.begins;
        EXPECT_EQ(m_log->GetLines().back().text.Find(c.begins), 0) << m_log->GetLines().back().text.GetString();
        EXPECT_EQ(p.GetSize(), 0);
    }
}
