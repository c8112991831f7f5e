// Receipts and shipments of a model kept in the model database: receipts in
// (material, start) order with a column for every allocated tank and every
// composition crude, shipments in the database's order, missing costs and
// prices as 1e30, rows of another model never read; a model whose RECEIVE
// or SHIP table has workbook sources is refused instead of half read.
#include "ModelDbFixture.h"

#include "model/database/ModelDbReceipts.h"

#include <gtest/gtest.h>

namespace {

class ReceiptsAndShipmentsTest : public modeldbtest::ModelDbFixture
{
};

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
    EXPECT_EQ(receipts[1].start, COleDateTime(2026, 1, 10, 6, 0, 0).m_dt) << "by material, then start";
    EXPECT_EQ(receipts[1].cost, 1e30) << "a NULL cost";
    EXPECT_STREQ(receipts[2].material, "NSF");
    for (const RawReceipt& r : receipts)
    {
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
    EXPECT_FALSE(receipts[1].crudeMix);
    EXPECT_EQ(receipts[2].tanks[1].amount, 250.0);

    std::vector<RawShipment> shipments;
    ASSERT_TRUE(readers.ReadShipments("TBLMODEL", shipments, error)) << error.GetString();
    ASSERT_EQ(shipments.size(), 2u);
    EXPECT_STREQ(shipments[0].material, "URG");
    EXPECT_EQ(shipments[0].price, 52.0);
    EXPECT_STREQ(shipments[1].material, "LPG");
    EXPECT_EQ(shipments[1].price, 1e30);
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL")) << "opened for the read and closed again";

    // A model that also lists RECEIVE workbooks is refused, not half read.
    AddTable("RECEIVE", {{"receive.xlsx", "RECEIVE"}}, {});
    EXPECT_FALSE(readers.ReadReceipts("TBLMODEL", receipts, error));
    EXPECT_GE(error.Find("not available"), 0);
}

TEST_F(ReceiptsAndShipmentsTest, ADamagedReceiptTableNamesModelTableAndSql)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    Sqlite(db, "DROP TABLE EE_RECEIPTCRUDECOMPOSITION;");
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    CString error;
    EXPECT_FALSE(readers.ReadReceipts("TBLMODEL", receipts, error));
    EXPECT_GE(error.Find("TBLMODEL"), 0);
    EXPECT_GE(error.Find("EE_RECEIPTCRUDECOMPOSITION"), 0);
}
