// The tables the host builds from the settings: SETUP, RECURSE, BLNPROP and RFORMAT.
#include "PseudoTableBuffers.h"

#include "appcore/QUOR32App.h"
#include "host/PseudoTables.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class PseudoTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateApplicationModel(theApp); }
    void TearDown() override
    {
        theApp.m_strModelTitle.Empty();
        theApp.m_model.reset();
    }
    CModelSettingValues& Settings() { return theApp.m_model->m_settings; }
};

struct ExpectedRow
{
    int index;
    const char* name;
    const char* text;
    float value;
};

void ExpectRows(const PseudoTableBuffers& b, std::initializer_list<ExpectedRow> rows)
{
    for (const ExpectedRow& e : rows)
    {
        SCOPED_TRACE(e.name);
        ASSERT_LT(e.index, b.rows);
        EXPECT_EQ(b.RowKey(e.index), Padded(e.name, b.req.rowKeyWidth));
        if (e.text != nullptr)
        {
            EXPECT_EQ(b.Text(e.index), Padded(e.text, b.req.textWidth));
        }
        EXPECT_FLOAT_EQ(b.Value(e.index, 0), e.value);
    }
}

} // namespace

TEST_F(PseudoTablesTest, SetupFromDefaultSettings)
{
    PseudoTableBuffers b(100, 10, 1000);
    ASSERT_EQ(BuildSetupPseudoTable(Settings(), "", b.req), 0);
    EXPECT_EQ(b.rows, 59);
    EXPECT_EQ(b.columns, 1);
    EXPECT_EQ(b.textColumns, 1);
    EXPECT_EQ(b.ColumnKey(0), Padded("OPTION", 8));
    ExpectRows(b, {
                      {0, "TITLE1", "", 1e30f},
                      {3, "NOTE1", "", 1e30f},
                      {22, "NOTE20", "", 1e30f},
                      {23, "VOL", "BBLS", 1e30f},
                      {27, "TIME", "DAY", 1.0f},
                      {28, "POOLCHAR", "1234567890abcdefghij", 1e30f},
                      {29, "MSCALE", "$", 1.0f},
                      {30, "SMALL", "", 0.0f},
                      {36, "WLARGE", "", 1e30f},
                      {38, "ARANGE", "", 30.0f},
                      {39, "VTW", "", 0.1587f},
                      {50, "ALTBASIS", "", 0.0f},
                      {51, "RECINVSP", "", 0.0f},
                      {55, "INVROWS", "", 1.0f},
                      {56, "KEEPLOCL", "", 0.0f},
                      {57, "BLNREP", "VOL", 1e30f},
                      {58, "SUBREP", "WGT", 1e30f},
                  });
    EXPECT_TRUE(b.GuardsIntact());
}

TEST_F(PseudoTablesTest, SetupFollowsChangedSettingsAndTheKeptTitle)
{
    CModelSettingValues& s = Settings();
    s.m_NOTE2.SetValue("A note that is longer than the text field");
    s.m_PERIODTIME.SetValue(7.0);
    s.m_MSCALETEXT.SetValue("K$");
    s.m_MSCALE.SetValue(1000.0);
    s.m_ARANGE.SetValue(12);
    s.m_BLNREP.SetValue(1);
    s.m_SUBREP.SetValue(2);
    s.m_ALTBASIS.SetValue(1); // never handed on
    s.m_RECINVSP.SetValue(5); // the row carries the distributed-recursion setting instead
    s.m_xdr.m_XDR_InventorySpecBlendsInRecursedPools.SetValue(1);
    theApp.m_strModelTitle = "Refinery planning model  for the winter season of the year";

    PseudoTableBuffers b(100, 10, 1000, 8, 8, 24);
    ASSERT_EQ(BuildSetupPseudoTable(s, "", b.req), 0);
    ExpectRows(b, {
                      {0, "TITLE1", "Refinery planning model ", 1e30f},
                      {1, "TITLE2", " for the winter season o", 1e30f},
                      {2, "TITLE3", "f the year", 1e30f},
                      {4, "NOTE2", "A note that is longer th", 1e30f},
                      {27, "TIME", "DAY", 7.0f},
                      {29, "MSCALE", "K$", 1000.0f},
                      {38, "ARANGE", "", 12.0f},
                      {50, "ALTBASIS", "", 0.0f},
                      {51, "RECINVSP", "", 1.0f},
                      {57, "BLNREP", "WGT", 1e30f},
                      {58, "SUBREP", "BOTH", 1e30f},
                  });
    EXPECT_EQ(s.m_TITLE2.GetValue(), " for the winter season o");

    // A title longer than 72 characters leaves the titles as they are.
    theApp.m_strModelTitle = CString('x', 73);
    PseudoTableBuffers again(100, 10, 1000);
    ASSERT_EQ(BuildSetupPseudoTable(s, "", again.req), 0);
    EXPECT_EQ(s.m_TITLE1.GetValue(), "Refinery planning model ");
}

TEST_F(PseudoTablesTest, RecurseRowsInOrderWithTheDistributedRecursionPenalties)
{
    CModelSettingValues& s = Settings();
    s.m_MAXPASS.SetValue(25);
    s.m_ATOL.SetValue(0.5);
    s.m_XPENALTY.SetValue(7.0); // the older setting is not consulted
    s.m_xdr.m_XDR_PeriodSpanningBlendRecipePenalty.SetValue(40.0);
    s.m_P2P.SetValue(3.0);
    s.m_xdr.m_XDR_InitialPeriod2PeriodErrorDistributionFactor.SetValue(0.25);

    PseudoTableBuffers b(38, 1, 38);
    ASSERT_EQ(BuildRecursePseudoTable(s, "", b.req), 0);
    EXPECT_EQ(b.rows, 38);
    EXPECT_EQ(b.columns, 1);
    EXPECT_EQ(b.textColumns, 0);
    ExpectRows(b, {
                      {0, "MANUAL", nullptr, 1.0f},
                      {4, "MAXPASS", nullptr, 25.0f},
                      {15, "MAXSTEP", nullptr, 0.0f},
                      {16, "XPENALTY", nullptr, 40.0f},
                      {17, "VPENALTY", nullptr, 10.0f},
                      {21, "ATOL", nullptr, 0.5f},
                      {33, "P2P", nullptr, 0.25f},
                      {34, "M2M", nullptr, 0.01f},
                      {37, "FCONVDST", nullptr, 0.0f},
                  });
    EXPECT_TRUE(b.GuardsIntact());
}

TEST_F(PseudoTablesTest, RowsThatDoNotFitEndTheTableAndStayCounted)
{
    {
        PseudoTableBuffers b(37, 1, 100);
        EXPECT_EQ(BuildRecursePseudoTable(Settings(), "", b.req), TABLE_TOO_MANY_ROWS);
        EXPECT_EQ(b.rows, 37);
        EXPECT_EQ(b.RowKey(36), Padded("NXPASSES", 8));
        EXPECT_TRUE(b.GuardsIntact());
    }
    {
        PseudoTableBuffers b(10, 1, 100);
        EXPECT_EQ(BuildSetupPseudoTable(Settings(), "", b.req), TABLE_TOO_MANY_ROWS);
        EXPECT_EQ(b.rows, 10);
        EXPECT_TRUE(b.GuardsIntact());
    }
    {
        // The value buffer is the smaller capacity: 14, the rows before stay.
        PseudoTableBuffers b(100, 1, 5);
        EXPECT_EQ(BuildRecursePseudoTable(Settings(), "", b.req), TABLE_VALUES_FULL);
        EXPECT_EQ(b.rows, 5);
        EXPECT_TRUE(b.GuardsIntact());
    }
    {
        PseudoTableBuffers b(100, 0, 100);
        EXPECT_EQ(BuildRecursePseudoTable(Settings(), "", b.req), TABLE_TOO_MANY_COLUMNS);
        EXPECT_EQ(b.rows, 0);
        EXPECT_TRUE(b.GuardsIntact());
    }
}

TEST_F(PseudoTablesTest, NarrowAndImpossibleWidths)
{
    PseudoTableBuffers narrow(100, 1, 100, 4, 3, 2);
    ASSERT_EQ(BuildSetupPseudoTable(Settings(), "", narrow.req), 0);
    EXPECT_EQ(narrow.ColumnKey(0), "OPT");
    EXPECT_EQ(narrow.RowKey(23), "VOL ");
    EXPECT_EQ(narrow.RowKey(24), "GVOL");
    EXPECT_EQ(narrow.RowKey(28), "POOL");
    EXPECT_EQ(narrow.Text(23), "BB");
    EXPECT_TRUE(narrow.GuardsIntact());

    struct Case
    {
        int rowKeyWidth, columnKeyWidth, textWidth, expected;
    };
    for (Case c : {Case{0, 8, 24, 12}, Case{-3, 8, 24, 12}, Case{8, 0, 24, 13}, Case{8, 8, 0, 12}})
    {
        PseudoTableBuffers b(100, 1, 100, c.rowKeyWidth, c.columnKeyWidth, c.textWidth);
        EXPECT_EQ(BuildSetupPseudoTable(Settings(), "", b.req), c.expected)
            << c.rowKeyWidth << c.columnKeyWidth << c.textWidth;
        EXPECT_EQ(b.rows, 0);
        EXPECT_TRUE(b.GuardsIntact());
    }
}

TEST_F(PseudoTablesTest, BlnpropIsOneRowWithoutValues)
{
    PseudoTableBuffers b(5, 5, 25);
    ASSERT_EQ(BuildBlnallPseudoTable("", b.req), 0);
    EXPECT_EQ(b.rows, 1);
    EXPECT_EQ(b.columns, 0);
    EXPECT_EQ(b.textColumns, 1);
    EXPECT_EQ(b.RowKey(0), Padded("BLNALL", 8));
    EXPECT_EQ(b.Text(0), Padded("", 24));
    EXPECT_EQ(b.values[0], 1e30f);

    PseudoTableBuffers none(0, 5, 25);
    EXPECT_EQ(BuildBlnallPseudoTable("", none.req), TABLE_TOO_MANY_ROWS);
    EXPECT_TRUE(none.GuardsIntact());
}

TEST_F(PseudoTablesTest, RformatByModelType)
{
    CQuorModelFile& model = *theApp.m_model;
    {
        PseudoTableBuffers b(20, 10, 200);
        EXPECT_EQ(BuildRformatPseudoTable(model, b.req), 0); // a standard model: empty
        EXPECT_EQ(b.rows, 0);
        EXPECT_EQ(b.columns, 0);
        EXPECT_EQ(b.textColumns, 0);
    }
    model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    model.m_settings.m_UTL.SetValue("101"); // shorter than the eight columns
    {
        PseudoTableBuffers b(20, 10, 200);
        ASSERT_EQ(BuildRformatPseudoTable(model, b.req), 0);
        ASSERT_EQ(b.rows, 11);
        ASSERT_EQ(b.columns, 8);
        EXPECT_EQ(b.ColumnKey(2), Padded("MRATE", 8));
        EXPECT_EQ(b.ColumnKey(7), Padded("TOTAL", 8));
        EXPECT_EQ(b.RowKey(0), Padded("PAS", 8));
        EXPECT_EQ(b.RowKey(10), Padded("PEN", 8));
        // PAS "?1111111": 0 for RATE, 1 for the other seven.
        EXPECT_EQ(b.Value(0, 0), 0.0f);
        for (int c = 1; c < 8; ++c)
            EXPECT_EQ(b.Value(0, c), 1.0f);
        const float utl[] = {1, 0, 1, 0, 0, 0, 0, 0};
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(b.Value(1, c), utl[c]) << c;
    }
    {
        // Each of the settings PAS, UTL, ECO, CAP, REC, INV, SPC, FRM, SUB,
        // MBR and PEN is the flags of its row.
        const char* const names[] = {"PAS", "UTL", "ECO", "CAP", "REC", "INV", "SPC", "FRM", "SUB", "MBR", "PEN"};
        for (int r = 0; r < 11; ++r)
        {
            std::string flags(8, '0');
            flags[static_cast<std::size_t>(r % 8)] = '1';
            model.m_settings.m_list.FindByName(names[r])->SetValueText(flags.c_str());
        }
        PseudoTableBuffers b(20, 10, 200);
        ASSERT_EQ(BuildRformatPseudoTable(model, b.req), 0);
        ASSERT_EQ(b.rows, 11);
        for (int r = 0; r < 11; ++r)
        {
            EXPECT_EQ(b.RowKey(r), Padded(names[r], 8));
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(b.Value(r, c), c == r % 8 ? 1.0f : 0.0f) << names[r] << " " << c;
        }
    }
    {
        // Too small for 11 rows of 8 columns: a code, nothing written.
        PseudoTableBuffers rows(10, 8, 88), columns(11, 7, 88), values(11, 8, 87);
        EXPECT_EQ(BuildRformatPseudoTable(model, rows.req), TABLE_TOO_MANY_ROWS);
        EXPECT_EQ(BuildRformatPseudoTable(model, columns.req), TABLE_TOO_MANY_COLUMNS);
        EXPECT_EQ(BuildRformatPseudoTable(model, values.req), TABLE_VALUES_FULL);
        for (const PseudoTableBuffers* b : {&rows, &columns, &values})
        {
            EXPECT_EQ(b->rows, 0);
            EXPECT_TRUE(b->GuardsIntact());
        }
    }
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL_PERIODIC);
    model.m_settings.m_GLOBAL.SetValue("011");
    {
        PseudoTableBuffers b(20, 10, 200);
        ASSERT_EQ(BuildRformatPseudoTable(model, b.req), 0);
        ASSERT_EQ(b.rows, 1);
        ASSERT_EQ(b.columns, 3);
        EXPECT_EQ(b.ColumnKey(2), Padded("EXPANDED", 8));
        EXPECT_EQ(b.RowKey(0), Padded("GLOBAL", 8));
        EXPECT_EQ(b.Value(0, 0), 0.0f);
        EXPECT_EQ(b.Value(0, 2), 1.0f);
    }
}

// The table reader hands these builders the caller's value buffer without
// blanking it first: each writes every cell of the rows and columns it
// declares, and none beyond them.
TEST_F(PseudoTablesTest, EveryDeclaredCellIsWrittenAndNoneBeyond)
{
    constexpr float kStale = -12345.0f;
    CQuorModelFile& model = *theApp.m_model;
    struct Build
    {
        const char* what;
        int modelType;
        int (*build)(CQuorModelFile&, const EngineTableRequest&);
    };
    const Build builds[] = {
        {"SETUP", MODELTYPE_STANDARD,
         [](CQuorModelFile& m, const EngineTableRequest& r) { return BuildSetupPseudoTable(m.m_settings, "", r); }},
        {"RECURSE", MODELTYPE_STANDARD,
         [](CQuorModelFile& m, const EngineTableRequest& r)
         { return BuildRecursePseudoTable(m.m_settings, "", r, TRUE); }},
        {"BLNPROP", MODELTYPE_STANDARD,
         [](CQuorModelFile&, const EngineTableRequest& r) { return BuildBlnallPseudoTable("", r); }},
        {"RFORMAT periodic", MODELTYPE_PERIODIC,
         [](CQuorModelFile& m, const EngineTableRequest& r) { return BuildRformatPseudoTable(m, r); }},
        {"RFORMAT global periodic", MODELTYPE_GLOBAL_PERIODIC,
         [](CQuorModelFile& m, const EngineTableRequest& r) { return BuildRformatPseudoTable(m, r); }},
    };
    for (const Build& build : builds)
    {
        SCOPED_TRACE(build.what);
        model.m_settings.m_ModelType.SetValue(build.modelType);
        PseudoTableBuffers b(100, 10, 1000);
        std::fill(b.values.begin(), b.values.end() - PseudoTableBuffers::kGuard, kStale);
        ASSERT_EQ(build.build(model, b.req), 0);
        const int cells = b.rows * std::max(b.columns, 0);
        for (int i = 0; i < cells; ++i)
            EXPECT_NE(b.values[static_cast<std::size_t>(i)], kStale) << "cell " << i << " of " << cells;
        for (int i = cells; i < b.req.valueCapacity; ++i)
            ASSERT_EQ(b.values[static_cast<std::size_t>(i)], kStale) << "cell " << i << " beyond " << cells;
    }
}
