// The Blending assistant without windows: the blend window's four grids over
// the blending records, its commands, the quality-limit, stock and property
// windows' edits applied to the records, and a save read back.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/assistants/BlendBinding.h"
#include "ui/assistants/BlendSubBindings.h"

#include "tests/ui/assistants/AnsweringPresenter.h"

#include <gtest/gtest.h>

using namespace wizardtest;

namespace
{

// BlendModel hands the address of this list to WizardModel, so it has to outlive the model;
// namespace scope gives it that lifetime.
const std::vector<std::string> kBlendingSheets = {"BLENDS", "SELL", "BLNMIX", "BLNSPEC", "BLNTARG", "BLNPROP"};

// The fixture behind the tests in this suite. The document is declared after the presenter and so
// is destroyed before it, which leaves the presenter alive for messages raised while the document
// goes away.
struct BlendModel : WizardModel
{
    BlendModel() : WizardModel("Tables.xlsx", false, &kBlendingSheets)
    {
        // The order counts here: the model type is set and the presenter installed before
        // OnNewDocument runs, and the model is handed over just for that call and withdrawn after
        // it. The result is checked with EXPECT because the fatal ASSERT macros cannot be used in
        // a constructor.
        model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
        answering.SetLogSink({});
        answering.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&answering);
        SetAssistantModel(&model, nullptr);
        document = std::make_unique<CBlendDoc>();
        EXPECT_TRUE(document->OnNewDocument()) << LastMessage();
        SetAssistantModel(nullptr, nullptr);
    }
    CBlendingWizard& Wizard() { return document->BlendingWizard(); }
    // Reads the rows from the top, blank ones included. The tests often ask for one row more than
    // they expect to be filled, so a closing "" proves that the list ends there.
    std::vector<std::string> Column(CWizGrid& grid, int col, int rows)
    {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r)
            out.emplace_back(grid.GetCellText(r, col).GetString());
        return out;
    }
    // Counts exact matches of the row code: 1 proves that a row was reused and not doubled, 0 that
    // a renamed row is gone.
    int CountRows(const char* code)
    {
        int n = 0;
        for (int i = 0; i < Wizard().m_blnSpecRows.GetSize(); ++i)
            n += Wizard().m_blnSpecRows.GetAt(i)->m_code.GetText() == code;
        return n;
    }
    std::string LastMessage() const
    {
        return answering.GetMessages().empty() ? "" : answering.GetMessages().back().text.GetString();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : answering.GetMessages())
            out.emplace_back(r.text.GetString());
        return out;
    }
    AnsweringPresenter answering;
    std::unique_ptr<CBlendDoc> document;
};

// Starts from -1 so that a lookup which writes nothing differs from a stored 0, a value the tests
// expect for a freshly added specification.
double NamedValue(const CValueArray& values, const char* name)
{
    double d = -1;
    values.GetValue(name, d);
    return d;
}

TEST(BlendAssistant, GridsFollowTheSelectedBlend)
{
    BlendModel m;
    CBlendViewBinding b(*m.document);
    b.FillAll();
    CWizGrid& blends = b.Grid(BLEND_GRID_BLENDS);
    EXPECT_EQ(m.Column(blends, 0, 3), (std::vector<std::string>{"PGS", "RGS", ""}));
    EXPECT_EQ(m.Column(blends, 2, 2), (std::vector<std::string>{"Specification Blend", "Formula"}));
    EXPECT_TRUE(blends.IsCellReadOnly(2, 0));
    // PGS: its price and minimum, its specifications sorted, its stocks without targets.
    EXPECT_EQ(b.Grid(BLEND_GRID_SALES).GetCellValue(0, 1), 120.0);
    EXPECT_EQ(m.Column(b.Grid(BLEND_GRID_SPECS), 0, 3), (std::vector<std::string>{"NRON", "XSUL", ""}));
    EXPECT_EQ(m.Column(b.Grid(BLEND_GRID_STOCKS), 0, 2), (std::vector<std::string>{"NAP", "REF"}));
    EXPECT_EQ(b.Grid(BLEND_GRID_STOCKS).GetColumn(2).m_headerLines.front(), "Specification Blend");

    // RGS, a formula blend: the recipe fractions and their total.
    blends.SelectCell(1, 0);
    // Following the selected cell is a call of its own, made here by the test because there is no
    // view to make it. The checks below read the other grids after it has moved them to RGS.
    ASSERT_TRUE(b.FollowBlendsRow());
    EXPECT_EQ(m.document->m_nSelBlend, 1);
    EXPECT_EQ(b.Grid(BLEND_GRID_STOCKS).GetColumn(2).m_headerLines.front(), "Formula");
    EXPECT_EQ(m.Column(b.Grid(BLEND_GRID_STOCKS), 0, 2), (std::vector<std::string>{"NAP", ""}));
    EXPECT_EQ(b.Grid(BLEND_GRID_STOCKS).GetColumnTotalText(2), "1.000");
    // A specification is refused on a formula blend.
    EXPECT_FALSE(b.CanAddSpec());
    EXPECT_EQ(m.LastMessage(), "Can not add a spec to a formula blend.");
}

TEST(BlendAssistant, NewBlendSalesRowAndSpecificationShareRows)
{
    BlendModel m;
    CBlendViewBinding b(*m.document);
    b.FillAll();
    // Four cases: an empty code and the existing PGS are refused, pgs passes because it differs in
    // case, and PGSX fails on length, four characters against a limit of three.
    EXPECT_FALSE(CheckNewBlendCode(m.Wizard(), "", b.BlendCodes()));
    EXPECT_FALSE(CheckNewBlendCode(m.Wizard(), "PGS", b.BlendCodes()));
    EXPECT_TRUE(CheckNewBlendCode(m.Wizard(), "pgs", b.BlendCodes())); // case counts
    EXPECT_FALSE(CheckNewBlendCode(m.Wizard(), "PGSX", b.BlendCodes()));
    EXPECT_NE(m.LastMessage().find("3 characters"), std::string::npos);

    b.AddBlend("PGN", "New premium", "Specification Blend");
    b.AddBlend("PGM", "", "Formula");
    // A new blend gets a placeholder as its loaded code, numbered from NEW1, beside the code the
    // user typed. The sales row and the specification values further down are keyed by the
    // placeholder, so look for NEW1 there and not for PGN.
    EXPECT_EQ(m.Wizard().m_blends.GetAt(2)->m_loadedCode, "NEW1");
    EXPECT_EQ(m.Wizard().m_blends.GetAt(3)->m_loadedCode, "NEW2");
    EXPECT_EQ(b.m_nSelBlend, 3);
    EXPECT_EQ(b.Grid(BLEND_GRID_BLENDS).GetCellText(3, 0), "PGM");

    // A price for a blend without a SELL row makes one row, updated by later stores.
    b.Grid(BLEND_GRID_BLENDS).SelectCell(2, 0);
    ASSERT_TRUE(b.FollowBlendsRow());
    b.Grid(BLEND_GRID_SALES).CommitText(0, 1, "125");
    // CommitText changes the grid and StoreAll carries it into the records. The second store has
    // to find the row made by the first: two loaded rows plus one new row give the 3 asserted
    // below, and both price and minimum end up in that third row.
    b.StoreAll();
    b.Grid(BLEND_GRID_SALES).CommitText(0, 2, "3");
    b.StoreAll();
    ASSERT_EQ(m.Wizard().m_sellRows.GetSize(), 3);
    const CSupplyDemandRow& sale = *m.Wizard().m_sellRows.GetAt(2);
    EXPECT_EQ(sale.m_code.GetText(), "NEW1");
    EXPECT_EQ(sale.m_text.GetText(), "New premium");
    EXPECT_EQ(sale.Value(SD_PRICE).GetValue(), 125.0);
    EXPECT_EQ(sale.Value(SD_MIN).GetValue(), 3.0);

    // NRON exists for the other blends: the new blend's value goes into that row.
    ASSERT_TRUE(b.CanAddSpec());
    // The code is a prefix chosen by the number plus the property: 0 with RON gives NRON, and 2
    // with SUL gives PSUL further down. An empty result means the code was refused.
    EXPECT_EQ(MakeBlendSpecCode(m.Wizard(), "NEW1", 0, "RON", 0), "NRON");
    b.AddSpec("NRON");
    EXPECT_EQ(m.CountRows("NRON"), 1);
    EXPECT_EQ(NamedValue(m.Wizard().m_blnSpecRows.GetAt(0)->m_values, "NEW1"), 0.0);
    // Now that it has one, the dialog refuses the same code for this blend only.
    EXPECT_EQ(MakeBlendSpecCode(m.Wizard(), "NEW1", 0, "RON", 0), "");
    EXPECT_EQ(m.LastMessage(), "Duplicate Blend Spec [NRON]");
    EXPECT_EQ(MakeBlendSpecCode(m.Wizard(), "PGS", 2, "SUL", 0), "PSUL");
    EXPECT_EQ(BlendSpecProperties(m.Wizard()), (std::vector<CString>{"RON", "SUL"}));

    // A blank code stops the save before anything is asked.
    b.Grid(BLEND_GRID_BLENDS).CommitText(2, 0, "");
    EXPECT_FALSE(b.Save());
    EXPECT_EQ(m.LastMessage(), "A blank Blend Code has been detected.");
}

TEST(BlendAssistant, SpecificationWindowEditsAndRenames)
{
    BlendModel m;
    CBlendViewBinding b(*m.document);
    b.FillAll();
    b.Grid(BLEND_GRID_SPECS).SelectCell(0, 0);
    ASSERT_TRUE(b.PrepareSpecView());
    // PrepareSpecView has to come first, because the binding takes its starting property from the
    // document when it is built. The selected row NRON arrives as RON, without its prefix, even
    // before Fill.
    CBlendSpecBinding s(*m.document);
    EXPECT_EQ(s.m_strInitialProperty, "RON");
    s.Fill();
    EXPECT_EQ(s.Grid().GetCellValue(0, 2), 95.0);
    EXPECT_EQ(s.Grid().GetCellText(0, 4), "No");

    // Report only beside a minimum is refused; nothing is applied.
    s.Grid().CommitText(0, 4, "Yes");
    EXPECT_FALSE(s.Ok("RON"));
    EXPECT_NE(m.LastMessage().find("mutually exclusive"), std::string::npos);
    // Puts the report-only cell back to No, so the next refusal can come from the blank property
    // code alone.
    s.Grid().CommitText(0, 4, "No");
    EXPECT_FALSE(s.Ok(""));
    EXPECT_EQ(m.LastMessage(), "A blank property code has been detected.");

    // A maximum makes the X row; the rename reaches BLNSPEC and BLNPROP.
    s.Grid().CommitText(0, 3, "99");
    ASSERT_TRUE(s.Ok("RVP"));
    EXPECT_EQ(m.CountRows("NRVP"), 1);
    EXPECT_EQ(m.CountRows("NRON"), 0);
    // The result is an index into m_blnSpecRows, checked against -1 before it is used. The new
    // XRVP row holds 99 for PGS and has no entry for RGS, since the window was opened for PGS.
    const int x = m.Wizard().FindInRecordList2("XRVP");
    ASSERT_GE(x, 0);
    EXPECT_EQ(NamedValue(m.Wizard().m_blnSpecRows.GetAt(x)->m_values, "PGS"), 99.0);
    EXPECT_EQ(m.Wizard().m_blnSpecRows.GetAt(x)->m_values.FindName("RGS"), -1);
    EXPECT_EQ(m.Wizard().m_blnPropTables.GetAt(0)->m_columns.GetAt(0), "RVP");

    // A code the window cannot open.
    EXPECT_FALSE(IsModifiableSpecCode(m.Wizard(), "NRONAB"));
    // Three property characters may be followed by one more, as in XSUL1; NRONAB has two and is
    // refused.
    EXPECT_TRUE(IsModifiableSpecCode(m.Wizard(), "XSUL1"));
}

TEST(BlendAssistant, StockWindowMovesRemovesAndChecks)
{
    BlendModel m;
    CBlendViewBinding b(*m.document);
    b.FillAll();
    b.Grid(BLEND_GRID_BLENDS).SelectCell(1, 0); // RGS, formula
    b.FollowBlendsRow();
    ASSERT_TRUE(b.PrepareStockView());
    {
        // The block ends this binding before a second one is built from the same document further
        // down, so the second starts from the records as Ok left them.
        CBlendStockBinding s(*m.document);
        s.FillAvailable();
        s.FillCurrent();
        EXPECT_FALSE(s.IsSpecification());
        EXPECT_EQ(s.Available().GetCellText(0, 0), "REF");
        EXPECT_EQ(s.Current().GetCellText(0, 0), "NAP");
        // REF into the blend without a fraction: refused.
        s.Available().SelectCell(0, 0);
        ASSERT_TRUE(s.MoveIn());
        EXPECT_FALSE(s.Ok());
        EXPECT_EQ(m.LastMessage(), "A blank Formula Value has been detected.");
        // A fraction above 1 does not enter.
        EXPECT_FALSE(s.Current().CommitText(1, 2, "1.5"));
        EXPECT_TRUE(s.Current().IsCellEmpty(1, 2));
        // REF was moved in below NAP, so it sits in row 1. Its 0.25 and the 0.75 of NAP make the
        // total of 1.000 that the stocks grid shows after FillStocks.
        s.Current().CommitText(1, 2, "0.25");
        s.Current().CommitText(0, 2, "0.75");
        ASSERT_TRUE(s.Ok());
    }
    const CRowCol& ref = *m.Wizard().m_blnMixRows.GetAt(m.Wizard().FindInRecordList1("REF"));
    EXPECT_EQ(NamedValue(ref.m_values, "RGS"), 0.25);
    // PGS keeps its own entry for REF, which shows that Ok wrote the RGS column and left the other
    // blend alone.
    EXPECT_EQ(NamedValue(ref.m_values, "PGS"), 1.0);
    b.FillStocks();
    EXPECT_EQ(b.Grid(BLEND_GRID_STOCKS).GetColumnTotalText(2), "1.000");

    // NAP is used by PGS too: removing it from the available list asks, No keeps it.
    ASSERT_TRUE(b.PrepareStockView());
    CBlendStockBinding s(*m.document);
    s.FillAvailable();
    s.FillCurrent();
    s.Current().SelectCell(0, 0);
    ASSERT_TRUE(s.MoveOut());
    s.Available().SelectCell(0, 0);
    ASSERT_EQ(s.Available().GetCellText(0, 0), "NAP");
    m.answering.yesNo = IDNO;
    EXPECT_FALSE(s.Remove());
    EXPECT_NE(m.LastMessage().find("used by other blends"), std::string::npos);
    m.answering.yesNo = IDYES;
    EXPECT_TRUE(s.Remove());
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(m.Wizard().FindInRecordList1("NAP"), -1);
    EXPECT_EQ(m.Wizard().m_deletedMixRows.GetSize(), 1);
    // The property table began with rows for NAP and REF. Removing NAP from the mix takes its
    // property row along, which leaves one.
    EXPECT_EQ(m.Wizard().m_blnPropTables.GetAt(0)->m_rows.GetSize(), 1);
}

TEST(BlendAssistant, PropertyWindowAndSaveReadBack)
{
    BlendModel m;
    CBlendViewBinding b(*m.document);
    b.FillAll();
    b.Grid(BLEND_GRID_STOCKS).SelectCell(0, 0); // NAP
    ASSERT_TRUE(b.PreparePropertyView());
    {
        CBlendPropBinding p(*m.document);
        p.Fill();
        EXPECT_EQ(p.StockLine(), "NAP Naphtha");
        EXPECT_EQ(p.Grid().GetCellText(0, 0), "RON");
        EXPECT_EQ(p.Grid().GetCellValue(0, 1), 70.0);
        EXPECT_EQ(p.Grid().GetCellText(1, 0), "SUL");
        p.Grid().CommitText(0, 1, "72");
        // An added entry needs its code.
        p.Add();
        EXPECT_EQ(p.Grid().GetCellText(2, 2), "BLNPROP");
        EXPECT_FALSE(p.Ok());
        EXPECT_EQ(m.LastMessage(), "A blank Property Code has been detected.");
        // The fourth character of the property code moves to the stock code on saving: RONa
        // entered for NAP is read back as row NAPa in column RON, with 0 because no value was
        // typed.
        p.Grid().CommitText(2, 0, "RONa");
        ASSERT_TRUE(p.Ok());
    }
    // Stock code renamed in the stocks grid: BLNMIX and BLNPROP follow.
    b.FillAll();
    b.Grid(BLEND_GRID_STOCKS).CommitText(1, 0, "RFM");
    b.Grid(BLEND_GRID_SALES).CommitText(0, 1, "121");
    m.answering.yesNo = IDYES;
    ASSERT_TRUE(b.Save()) << testing::PrintToString(m.Messages());

    // A second wizard on the same model builds records of its own, so the checks below see what
    // Save stored and not the edited records still held by the document.
    CBlendingWizard again(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(again.m_bFailed);
    EXPECT_GE(again.FindInRecordList1("RFM"), 0);
    EXPECT_EQ(again.FindInRecordList1("REF"), -1);
    EXPECT_EQ(again.m_sellRows.GetAt(0)->Value(SD_PRICE).GetValue(), 121.0);
    const CWizRowColArray& props = again.m_blnPropTables.GetAt(0)->m_rows;
    std::vector<std::string> rows;
    for (int i = 0; i < props.GetSize(); ++i)
    {
        const CRowCol& row = *props.GetAt(i);
        rows.push_back(std::string(row.m_code.GetText().GetString()) + "=" + Number(NamedValue(row.m_values, "RON")));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"NAP=72", "RFM=100", "NAPa=0"}));
}

} // namespace
