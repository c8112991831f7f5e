// Receipts and shipments of a model kept in the model database: receipts in
// (material, start) order with a column for every allocated tank and every
// composition crude, shipments in the database's order, missing costs and
// prices as 1e30, rows of another model never read; then the rows of the
// RECEIVE and SHIP workbooks (also of a model kept in workbooks), with the
// warnings of a malformed table.
#include "ModelDbFixture.h"

#include "modeldb/ModelDbReceipts.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

// Puts a headless presenter in place of message boxes for the length of each test, so that a
// warning raised by the readers is kept in m_presenter, where the tests count it and read its
// text.
class ReceiptsAndShipmentsTest : public modeldbtest::ModelDbFixture
{
protected:
    void SetUp() override
    {
        ModelDbFixture::SetUp();
        m_presenter.SetLogSink(nullptr);
        // The global presenter now points at a member of this object, so TearDown has to clear it
        // before the fixture is destroyed. Otherwise a later message would go through a dangling
        // pointer.
        SetMessagePresenter(&m_presenter);
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        ModelDbFixture::TearDown();
    }

    CHeadlessMessagePresenter m_presenter;
};

// 2026-01-12 and 2026-01-14 as day numbers.
constexpr const char* kJan12 = "46034";
// Day numbers count from 1899-12-30, as COleDateTime::m_dt does: 46023 is 2026-01-01, so 46036 is
// 13 days later. They are text because the workbook cells below are given as text.
constexpr const char* kJan14 = "46036";

} // namespace

TEST_F(ReceiptsAndShipmentsTest, ReadFromTheModelDatabase)
{
    KeepModelIn(MakeDatabase("model.db"), 1);
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    CString error;
    ASSERT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << error.GetString();
    ASSERT_EQ(receipts.size(), 3u) << "the receipt without a rate and model 9's receipt are not read";
    EXPECT_STREQ(receipts[0].material, "ANS");
    EXPECT_EQ(receipts[0].start, COleDateTime(2026, 1, 3, 0, 0, 0).m_dt);
    EXPECT_STREQ(receipts[1].material, "ANS");
    // Six in the morning is a quarter of a day, which a double holds exactly, so m_dt can be
    // compared without a tolerance.
    EXPECT_EQ(receipts[1].start, COleDateTime(2026, 1, 10, 6, 0, 0).m_dt) << "by material, then start";
    EXPECT_EQ(receipts[1].cost, 1e30) << "a NULL cost";
    EXPECT_STREQ(receipts[2].material, "NSF");
    for (const RawReceipt& r : receipts)
    {
        // Each receipt carries the same two tanks and two crudes whether or not it has amounts for
        // them, so tanks[1] means REF in all three.
        ASSERT_EQ(r.tanks.size(), 2u);
        EXPECT_STREQ(r.tanks[0].tank, "LSR");
        EXPECT_STREQ(r.tanks[1].tank, "REF");
        ASSERT_EQ(r.crudes.size(), 2u);
    }
    EXPECT_EQ(receipts[0].tanks[0].amount, 400.0);
    EXPECT_EQ(receipts[0].tanks[1].amount, 1e30) << "no allocation to that tank";
    EXPECT_TRUE(receipts[0].crudeMix);
    EXPECT_EQ(receipts[0].crudes[0].percent, 60.0);
    EXPECT_EQ(receipts[0].crudes[1].percent, 40.0);
    // This receipt has both crude entries and still no mix: crudeMix, not the size of crudes,
    // tells whether a composition was given.
    EXPECT_FALSE(receipts[1].crudeMix);
    EXPECT_EQ(receipts[2].tanks[1].amount, 250.0);

    std::vector<RawShipment> shipments;
    ASSERT_TRUE(readers.ReadShipments("TBLMODEL", shipments, error)) << error.GetString();
    // URG before LPG shows that shipments, unlike receipts, are not sorted by material.
    ASSERT_EQ(shipments.size(), 2u);
    EXPECT_STREQ(shipments[0].material, "URG");
    EXPECT_EQ(shipments[0].price, 52.0);
    EXPECT_STREQ(shipments[1].material, "LPG");
    EXPECT_EQ(shipments[1].price, 1e30);
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL")) << "opened for the read and closed again";
}

TEST_F(ReceiptsAndShipmentsTest, WorkbookRowsFollowTheDatabaseRecords)
{
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    std::vector<RawShipment> shipments;
    CString error;
    // The model is not in a database yet and has no RECEIVE table, which counts as success with an
    // empty list and not as an error.
    ASSERT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << "a workbook model without RECEIVE";
    EXPECT_TRUE(receipts.empty());

    // The header decides what a column is: TK9 becomes a tank, %ANS the crude ANS, and Comment is
    // accepted although it holds text. Only the LSR row has an amount above 0, a rate and a cost.
    AddTable("RECEIVE", {{"receive.xlsx", "RECEIVE"}},
             {{"RECEIVE",
               {{"Code", "Date", "Time", "Amount", "Rate", "Cost", "CrudeMode", "TK9", "%ANS", "Comment"},
                {"LSR", kJan12, "0.25", "100", "5", "30", "Fast", "40", "", "first"},
                {"REF", kJan12, "", "0", "5", "30"},
                {"GRP", kJan12, "", "10", "5", ""},
                {"LPG", kJan14, "", "10", "", "30"}}}});
    // A missing price keeps its row, unlike a missing cost in RECEIVE: URG stays without a price,
    // and LPG goes because of its rate of 0.
    AddTable("SHIP", {{"ship.xlsx", "SHIP"}},
             {{"SHIP",
               {{"Code", "Date", "Amount", "Rate", "Price", "Line", "TK9"},
                {"URG", kJan14, "50", "2", "", "L1", "3"},
                {"LPG", kJan14, "50", "0", "4"}}}});
    ASSERT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << error.GetString();
    ASSERT_EQ(receipts.size(), 1u) << "amount 0, an empty cost and an empty rate drop their rows";
    const RawReceipt& lsr = receipts[0];
    EXPECT_STREQ(lsr.material, "LSR");
    // Date and time are added: 46034 + 0.25 = 46034.25, which is 06:00 on 12 January.
    EXPECT_EQ(lsr.start, COleDateTime(2026, 1, 12, 6, 0, 0).m_dt);
    EXPECT_EQ(lsr.amount, 100.0);
    EXPECT_EQ(lsr.cost, 30.0);
    EXPECT_STREQ(lsr.crudeMode, "Fast");
    ASSERT_EQ(lsr.tanks.size(), 1u);
    EXPECT_STREQ(lsr.tanks[0].tank, "TK9");
    EXPECT_EQ(lsr.tanks[0].amount, 40.0);
    ASSERT_EQ(lsr.crudes.size(), 1u);
    EXPECT_STREQ(lsr.crudes[0].crude, "ANS");
    // An empty percentage becomes 1e30 and not 0, so a share that was not given differs from a
    // share of nothing.
    EXPECT_EQ(lsr.crudes[0].percent, 1e30);

    // A model kept in the database: its records first, then the rows.
    KeepModelIn(MakeDatabase("model.db"), 1);
    ASSERT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << error.GetString();
    // The vector still held LSR from the read before, so 3 records and 1 row making 4, not 5,
    // shows that a read replaces what it is given.
    ASSERT_EQ(receipts.size(), 4u);
    EXPECT_STREQ(receipts[3].material, "LSR");
    ASSERT_TRUE(readers.ReadShipments("TBLMODEL", shipments, error)) << error.GetString();
    ASSERT_EQ(shipments.size(), 3u) << "a rate of 0 drops its row";
    EXPECT_STREQ(shipments[2].material, "URG");
    EXPECT_EQ(shipments[2].price, 1e30) << "an empty price";
    EXPECT_STREQ(shipments[2].line, "L1");
    // Dropped rows are silent; only a malformed table raises a message.
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

TEST_F(ReceiptsAndShipmentsTest, AMalformedReceiveOrShipTableIsNamed)
{
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    std::vector<RawShipment> shipments;
    CString error;
    // Remark is a text column the reader does not know, and it refuses the whole table although
    // the LSR row itself is complete.
    AddTable("RECEIVE", {{"receive.xlsx", "RECEIVE"}},
             {{"RECEIVE", {{"Code", "Date", "Amount", "Rate", "Remark"}, {"LSR", kJan12, "1", "1", "late"}}}});
    EXPECT_FALSE(readers.ReadReceipts("TBLMODEL", receipts, error));
    AddTable("SHIP", {{"ship.xlsx", "SHIP"}}, {{"SHIP", {{"Code", "Date", "Amount"}, {"URG", kJan14, "5"}}}});
    EXPECT_FALSE(readers.ReadShipments("TBLMODEL", shipments, error));
    // One message for each refused table, in the order of the reads, which the two indexes below
    // rely on.
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_GE(m_presenter.GetMessages()[0].text.Find("Text column [Remark] detected in"), 0)
        << m_presenter.GetMessages()[0].text.GetString();
    EXPECT_GE(m_presenter.GetMessages()[1].text.Find("Required column Rate is missing in"), 0)
        << m_presenter.GetMessages()[1].text.GetString();
}

TEST_F(ReceiptsAndShipmentsTest, ADamagedReceiptTableNamesModelTableAndSql)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    // Only the composition table goes, so the other receipt tables still answer and the failure
    // comes from this one.
    Sqlite(db, "DROP TABLE EE_RECEIPTCRUDECOMPOSITION;");
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    CString error;
    EXPECT_FALSE(readers.ReadReceipts("TBLMODEL", receipts, error));
    EXPECT_GE(error.Find("TBLMODEL"), 0);
    EXPECT_GE(error.Find("EE_RECEIPTCRUDECOMPOSITION"), 0);
}
