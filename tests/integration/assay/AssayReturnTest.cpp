// Data returned by the assay product, written into the fixture model's
// workbook (tests/data/integration/assay/assays) through a double of the
// integrator component: cells in place, a formula kept, a new crude column
// filled from the reference crude, a new property row, the BUY row of a new
// crude, and the copy that keeps the previous workbook as a disabled source.
#include "integration/assay/AssayManager.h"
#include "integration/assay/IntegratorWrapper.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/MessageBoxes.h"
#include "tests/integration/assay/NullIntegrator.h"

#include <gtest/gtest.h>

using namespace assay;

namespace
{

// Hands back what the test gives it; everything else is empty.
class CReturningIntegrator : public testsupport::CNullIntegrator
{
public:
    std::unique_ptr<AssayLibraryList> libraries;
    std::unique_ptr<AssayCrudeLists> purchases;
    std::unique_ptr<AssayMessageSet> messages;
    std::string table = "ASSAYS";

    bool Test() override { return false; }
    std::unique_ptr<AssayLibraryList> GetAssayLibraries() override { return Copy(); }
    std::unique_ptr<AssayCrudeLists> GetPurchases() override
    {
        auto out = std::make_unique<AssayCrudeLists>();
        if (purchases)
            for (const auto& l : *purchases)
            {
                auto list = std::make_unique<AssayCrudeList>();
                for (const auto& c : l->crudes)
                {
                    auto crude = std::make_unique<AssayCrudeRecord>();
                    crude->name = c->name;
                    crude->description = c->description;
                    crude->cost = c->cost;
                    crude->max = c->max;
                    list->crudes.push_back(std::move(crude));
                }
                out->push_back(std::move(list));
            }
        return out;
    }
    std::unique_ptr<AssayMessageSet> GetMessages() override { return std::move(messages); }
    std::unique_ptr<AssayExportBaseRecord> GetReturnedTable() override
    {
        auto r = std::make_unique<AssayExportBaseRecord>();
        r->name = table;
        return r;
    }

    // One library ASSAYS: AL1 gets VBALKER 0.25 in place and a formula text
    // for ISULKER (kept: the cell holds a formula), and a new row VBALNAP;
    // the new crude NEW gets VBALKER 0.5.
    void ReturnAssays()
    {
        auto property = [](const char* name, double value, const char* text = "")
        {
            auto p = std::make_unique<AssayPropertyRecord>();
            p->name = name;
            p->value = value;
            p->text = text;
            return p;
        };
        auto crude = [](const char* name)
        {
            auto c = std::make_unique<AssayCrudeRecord>();
            c->name = name;
            return c;
        };
        auto cut = [](const char* name, const char* description)
        {
            auto c = std::make_unique<AssayCutRecord>();
            c->name = name;
            c->description = description;
            return c;
        };
        libraries = std::make_unique<AssayLibraryList>();
        auto lib = std::make_unique<AssayLibraryRecord>();
        lib->name = "ASSAYS";
        auto al1 = crude("AL1");
        auto ker = cut("KER", "Kerosene");
        ker->properties.push_back(property("VBAL", 0.25));
        ker->properties.push_back(property("ISUL", 0.3, "=C5/7"));
        al1->cuts.push_back(std::move(ker));
        auto nap = cut("NAP", "Naphtha");
        nap->properties.push_back(property("VBAL", 0.1));
        al1->cuts.push_back(std::move(nap));
        lib->crudes.push_back(std::move(al1));
        auto fresh = crude("NEW");
        auto ker2 = cut("KER", "Kerosene");
        ker2->properties.push_back(property("VBAL", 0.5));
        fresh->cuts.push_back(std::move(ker2));
        lib->crudes.push_back(std::move(fresh));
        libraries->push_back(std::move(lib));

        purchases = std::make_unique<AssayCrudeLists>();
        auto list = std::make_unique<AssayCrudeList>();
        auto buy = crude("NEW");
        buy->description = "New crude";
        buy->max = 25;
        list->crudes.push_back(std::move(buy));
        list->crudes.push_back(crude("AL2")); // nothing to add for it
        purchases->push_back(std::move(list));
    }

private:
    std::unique_ptr<AssayLibraryList> Copy()
    {
        // The libraries are returned once, then as the copy the exchange asks for again.
        auto out = std::make_unique<AssayLibraryList>();
        if (!libraries)
            return out;
        for (const auto& l : *libraries)
        {
            auto lib = std::make_unique<AssayLibraryRecord>();
            lib->name = l->name;
            for (const auto& c : l->crudes)
            {
                auto crude = std::make_unique<AssayCrudeRecord>();
                crude->name = c->name;
                for (const auto& k : c->cuts)
                {
                    auto cut = std::make_unique<AssayCutRecord>();
                    cut->name = k->name;
                    cut->description = k->description;
                    for (const auto& p : k->properties)
                    {
                        auto q = std::make_unique<AssayPropertyRecord>(*p);
                        cut->properties.push_back(std::move(q));
                    }
                    crude->cuts.push_back(std::move(cut));
                }
                lib->crudes.push_back(std::move(crude));
            }
            out->push_back(std::move(lib));
        }
        return out;
    }
};

// A returned crude with one value: a property of one cut (and its formula text).
std::unique_ptr<AssayCrudeRecord> OneValueCrude(const char* name, const char* cutName, const char* property,
                                                double value, const char* text)
{
    auto c = std::make_unique<AssayCrudeRecord>();
    c->name = name;
    auto cut = std::make_unique<AssayCutRecord>();
    cut->name = cutName;
    auto p = std::make_unique<AssayPropertyRecord>();
    p->name = property;
    p->value = value;
    p->text = text;
    cut->properties.push_back(std::move(p));
    c->cuts.push_back(std::move(cut));
    return c;
}

class AssayReturnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        EnableMessageBoxes(FALSE);
        // Without LibreOffice: written formulas keep their cached results.
        CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
        std::filesystem::copy(testsupport::TestDataDir() / "integration/assay/assays", m_folder.path() / "assays");
        ASSERT_TRUE(m_model.LoadFromDirectory("assays", CString(m_folder.File("assays").c_str())));
    }
    void TearDown() override
    {
        ReleaseWksFileCache(TRUE);
        CXlsxEditor::SetOfficeProgramForTesting("");
    }
    std::string Log()
    {
        std::string all;
        for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
            all += std::string(line.text.GetString()) + "|";
        return all;
    }
    std::filesystem::path Book() { return m_folder.path() / "assays" / "Assays.xlsx"; }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"assayreturn"};
    CQuorModelFile m_model;
};

TEST_F(AssayReturnTest, ADataReturnWritesTheWorkbookAndKeepsTheOldOneAsADisabledSource)
{
    CReturningIntegrator product;
    product.ReturnAssays();
    CAssayManager manager(&m_model);
    ASSERT_TRUE(manager.ProcessReturnedData(product, false)) << Log();

    // The previous content lies in the copy, a disabled source of ASSAYS.
    std::filesystem::path copy;
    for (const auto& f : std::filesystem::directory_iterator(m_folder.path() / "assays"))
        if (CString(f.path().filename().string().c_str()).CompareNoCase("assays_OLD001.xlsx") == 0)
            copy = f.path();
    ASSERT_FALSE(copy.empty()) << Log();
    const CQuorModelFileTable* assays = m_model.FindTableLinear("ASSAYS");
    ASSERT_NE(assays, nullptr);
    ASSERT_EQ(assays->GetSourceCount(), 2);
    EXPECT_TRUE(assays->IsSourceEnabled(0));
    EXPECT_FALSE(assays->IsSourceEnabled(1));
    CXlsxEditor old;
    ASSERT_TRUE(old.Open(PathFromUtf8(copy.string())));
    EXPECT_NE(old.GetCellXml(1, 4, 2).find("<v>0.2</v>"), std::string::npos) << old.GetCellXml(1, 4, 2);

    CXlsxEditor book;
    ASSERT_TRUE(book.Open(PathFromUtf8(Book().string())));
    const int sheet = book.FindSheet("ASSAYS");
    EXPECT_NE(book.GetCellXml(sheet, 4, 2).find("<v>0.25</v>"), std::string::npos) << book.GetCellXml(sheet, 4, 2);
    EXPECT_EQ(book.GetFormula(sheet, 5, 2), "C5/2"); // the formula stays
    // The new crude's column after the last used one, its heading and its
    // formula row copied across from the reference crude.
    EXPECT_NE(book.GetCellXml(sheet, 0, 4).find("NEW"), std::string::npos) << book.GetCellXml(sheet, 0, 4);
    EXPECT_NE(book.GetCellXml(sheet, 4, 4).find("<v>0.5</v>"), std::string::npos) << book.GetCellXml(sheet, 4, 4);
    EXPECT_EQ(book.GetFormula(sheet, 5, 4), "E5/2");
    // Nothing recalculates them here: the run log names the formula cells
    // whose results a run would read stale.
    EXPECT_NE(Log().find("keep the results of their last recalculation (LibreOffice is not installed)"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("ASSAYS!C6"), std::string::npos) << Log();
    EXPECT_NE(Log().find("ASSAYS!E6"), std::string::npos) << Log();
    // The new property row under the last used row.
    EXPECT_NE(book.GetCellXml(sheet, 12, 0).find("VBALNAP"), std::string::npos) << book.GetCellXml(sheet, 12, 0);
    EXPECT_NE(book.GetCellXml(sheet, 12, 2).find("<v>0.1</v>"), std::string::npos);

    // BUY: one new row for NEW with its MAX and TEXT.
    const int buy = book.FindSheet("BUY");
    EXPECT_NE(book.GetCellXml(buy, 3, 0).find("NEW"), std::string::npos) << book.GetCellXml(buy, 3, 0);
    EXPECT_NE(book.GetCellXml(buy, 3, 4).find("<v>25</v>"), std::string::npos) << book.GetCellXml(buy, 3, 4);
    EXPECT_NE(book.GetCellXml(buy, 3, 1).find("New crude"), std::string::npos);
    EXPECT_EQ(book.GetCellXml(buy, 4, 0).find("AL2"), std::string::npos);
}

TEST_F(AssayReturnTest, AnErrorFromTheProductOrNoDataWritesNothing)
{
    const auto before = std::filesystem::last_write_time(Book());
    {
        CReturningIntegrator product;
        product.ReturnAssays();
        product.messages = std::make_unique<AssayMessageSet>();
        product.messages->messages = std::make_unique<std::vector<std::unique_ptr<AssayExchangeMessage>>>();
        auto m = std::make_unique<AssayExchangeMessage>();
        m->severity = 2;
        m->text = "The product failed";
        product.messages->messages->push_back(std::move(m));
        CAssayManager manager(&m_model);
        EXPECT_FALSE(manager.ProcessReturnedData(product, false));
        EXPECT_NE(Log().find("The product failed"), std::string::npos);
    }
    {
        CReturningIntegrator product; // no libraries
        CAssayManager manager(&m_model);
        EXPECT_FALSE(manager.ProcessReturnedData(product, false));
        EXPECT_NE(Log().find("No data returned from Tarvo Assay Management"), std::string::npos);
    }
    {
        CReturningIntegrator product;
        product.ReturnAssays();
        product.table = "UNKNOWN"; // a table the model does not list
        CAssayManager manager(&m_model);
        EXPECT_FALSE(manager.ProcessReturnedData(product, false));
        EXPECT_NE(Log().find("Error creating new Excel files"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::last_write_time(Book()), before);
    EXPECT_EQ(m_model.FindTableLinear("ASSAYS")->GetSourceCount(), 1);
}

} // namespace

// The micro-cut workbook as openpyxl reads it: the record named after the
// table (the second of two), its crudes' own values (a lower-case "*namcrd"
// writing its text) and their cuts' properties down each crude's column,
// row names and texts from the first crude, empty cells for 1e30.
TEST_F(AssayReturnTest, TheMicrocutWorkbookHoldsTheNamedRecordAsOpenpyxlReadsIt)
{
    const auto value = [](const char* name, const char* description, double v, const char* text = "")
    {
        auto r = std::make_unique<AssayExportValueRecord>();
        r->name = name;
        r->description = description;
        r->value = v;
        r->text = text;
        return r;
    };
    const auto property = [](const char* name, const char* description, double v)
    {
        auto p = std::make_unique<AssayPropertyRecord>();
        p->name = name;
        p->description = description;
        p->value = v;
        return p;
    };
    const auto crude = [&](const char* name, double api, double yield, double sulfur)
    {
        auto c = std::make_unique<AssayCrudeRecord>();
        c->name = name;
        c->values.push_back(value("*namcrd", "Crude name", 7, (std::string(name) + " crude").c_str()));
        c->values.push_back(value("API", "Gravity", api));
        auto cut = std::make_unique<AssayCutRecord>();
        cut->name = "M01";
        cut->description = "Micro cut 1";
        cut->properties.push_back(property("VBAL", "Micro cut 1", yield));
        cut->properties.push_back(property("SULF", "Sulfur", sulfur));
        c->cuts.push_back(std::move(cut));
        return c;
    };
    AssayLibraryList libraries;
    auto other = std::make_unique<AssayLibraryRecord>();
    other->name = "OTHER";
    other->crudes.push_back(crude("XX", 1, 1, 1));
    libraries.push_back(std::move(other));
    auto micro = std::make_unique<AssayLibraryRecord>();
    micro->name = "MICROCUT";
    micro->crudes.push_back(crude("AL1", 33.5, 0.04, kNoValue));
    micro->crudes.push_back(crude("BR2", 28.25, 0.06, 1.5));
    libraries.push_back(std::move(micro));

    CAssayManager manager(&m_model);
    manager.workbookCopies = {"Microcut.xlsx"};
    ASSERT_TRUE(manager.WriteMicrocutTable(libraries, "MICROCUT")) << Log();
    const std::filesystem::path book = m_folder.path() / "assays" / "Microcut.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book)) << Log();
    int status = 0;
    const std::string cells =
        testsupport::CommandOutput("/usr/bin/python3 -W ignore -c 'import sys, openpyxl\n"
                                   "ws = openpyxl.load_workbook(sys.argv[1])[\"MICROCUT\"]\n"
                                   "for row in ws.iter_rows(min_row=4, values_only=True):\n"
                                   "    print(\"|\".join(\"\" if v is None else str(v) for v in row))' '" +
                                       book.string() + "' 2>&1",
                                   &status);
    if (status != 0 && cells.find("No module named") != std::string::npos)
        GTEST_SKIP() << "openpyxl is not installed";
    ASSERT_EQ(status, 0) << cells;
    EXPECT_EQ(cells, "ROWNAMES|TEXT|AL1|BR2\n"
                     "* |||\n"
                     "*namcrd|Crude name|AL1 crude|BR2 crude\n"
                     "API|Gravity|33.5|28.25\n"
                     "VBALM01|Yield for cut Micro cut 1|0.04|0.06\n"
                     "SULFM01|Sulfur for cut Micro cut 1||1.5\n");
}

// Rows the product comments out: a crude value "*UBALFUL" and a cut property
// "*VBAL" of DSL write their values into the data rows UBALFUL and VBALDSL,
// whose names then get a "*"; a commented row the table does not hold adds
// nothing.
TEST_F(AssayReturnTest, CommentedRowsGetTheirValueAndAStarBeforeTheirName)
{
    AssayLibraryList libraries;
    auto lib = std::make_unique<AssayLibraryRecord>();
    lib->name = "ASSAYS";
    auto al1 = std::make_unique<AssayCrudeRecord>();
    al1->name = "AL1";
    for (const auto& [name, value] : {std::pair{"*UBALFUL", 0.02}, std::pair{"*NOSUCHX", 9.0}})
    {
        auto v = std::make_unique<AssayExportValueRecord>();
        v->name = name;
        v->value = value;
        al1->values.push_back(std::move(v));
    }
    auto dsl = std::make_unique<AssayCutRecord>();
    dsl->name = "DSL";
    dsl->description = "Diesel";
    auto p = std::make_unique<AssayPropertyRecord>();
    p->name = "*VBAL";
    p->value = 0.45;
    dsl->properties.push_back(std::move(p));
    al1->cuts.push_back(std::move(dsl));
    lib->crudes.push_back(std::move(al1));
    libraries.push_back(std::move(lib));

    CAssayManager manager(&m_model);
    ASSERT_TRUE(manager.WriteAssaysTable(libraries, "ASSAYS")) << Log();
    ReleaseWksFileCache(TRUE);
    CXlsxEditor book;
    ASSERT_TRUE(book.Open(PathFromUtf8(Book().string())));
    const int sheet = book.FindSheet("ASSAYS");
    EXPECT_NE(book.GetCellXml(sheet, 7, 0).find("*UBALFUL"), std::string::npos) << book.GetCellXml(sheet, 7, 0);
    EXPECT_NE(book.GetCellXml(sheet, 7, 2).find("<v>0.02</v>"), std::string::npos) << book.GetCellXml(sheet, 7, 2);
    EXPECT_NE(book.GetCellXml(sheet, 11, 0).find("*VBALDSL"), std::string::npos) << book.GetCellXml(sheet, 11, 0);
    EXPECT_NE(book.GetCellXml(sheet, 11, 2).find("<v>0.45</v>"), std::string::npos) << book.GetCellXml(sheet, 11, 2);
    // The other rows keep their names; nothing is appended.
    EXPECT_NE(book.GetCellXml(sheet, 10, 0).find("DBALDSL"), std::string::npos);
    EXPECT_EQ(book.GetCellXml(sheet, 10, 0).find("*"), std::string::npos);
    EXPECT_EQ(book.GetCellXml(sheet, 12, 0), "");
}

TEST_F(AssayReturnTest, ANewCrudeColumnCopiesTheReferenceCrudesStarredRowsAndTheFormulasSentForIt)
{
    // AL1, the reference crude, gets a formula for its kerosene start
    // temperature; the new crude NEW only its kerosene yield.
    AssayLibraryList libraries;
    auto lib = std::make_unique<AssayLibraryRecord>();
    lib->name = "ASSAYS";
    lib->crudes.push_back(OneValueCrude("AL1", "KER", "*IIBP", 1e30, "=C5*500"));
    lib->crudes.push_back(OneValueCrude("NEW", "KER", "VBAL", 0.5, ""));
    libraries.push_back(std::move(lib));

    CAssayManager manager(&m_model);
    ASSERT_TRUE(manager.WriteAssaysTable(libraries, "ASSAYS")) << Log();
    ReleaseWksFileCache(TRUE);
    CXlsxEditor book;
    ASSERT_TRUE(book.Open(PathFromUtf8(Book().string())));
    const int sheet = book.FindSheet("ASSAYS");
    // The formula lands in the reference crude's cell and is copied across
    // into the new column (E) of the same row.
    EXPECT_EQ(book.GetFormula(sheet, 2, 2), "C5*500");
    EXPECT_EQ(book.GetFormula(sheet, 2, 4), "E5*500");
    // The other starred row comes over as the reference crude holds it (a
    // blank), the crude row "*REFCRD" does not; the data rows as before.
    EXPECT_EQ(book.GetCellXml(sheet, 3, 4).find("<v>"), std::string::npos) << book.GetCellXml(sheet, 3, 4);
    EXPECT_EQ(book.GetCellXml(sheet, 1, 4).find("<v>"), std::string::npos) << book.GetCellXml(sheet, 1, 4);
    EXPECT_NE(book.GetCellXml(sheet, 4, 4).find("<v>0.5</v>"), std::string::npos) << book.GetCellXml(sheet, 4, 4);
    EXPECT_EQ(book.GetFormula(sheet, 5, 4), "E5/2");
    EXPECT_NE(book.GetCellXml(sheet, 6, 4).find("<v>1</v>"), std::string::npos) << book.GetCellXml(sheet, 6, 4);
}

// A sheet whose crude columns end at an asterisk column: with
// NewCrudeBeforeCommentOn a new crude takes the asterisk column's place (the
// asterisks move one to the right, the crude is processed); without it the
// crude goes after the last column and the messages say it must be moved.
TEST_F(AssayReturnTest, ANewCrudeGoesBeforeTheAsteriskColumnWhenTheSettingAsks)
{
    // Shows the input: NewCrudeBeforeCommentOn
    for (const int before : {1, 0})
    {
        SCOPED_TRACE(before);
        const std::filesystem::path folder = m_folder.path() / ("asterisk" + std::to_string(before));
        std::filesystem::copy(testsupport::TestDataDir() / "integration/assay/assays", folder);
        const std::filesystem::path workbook = folder / "Assays.xlsx";
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(PathFromUtf8(workbook.string())));
            const int sheet = book.FindSheet("ASSAYS");
            ASSERT_TRUE(book.SetText(sheet, 0, 4, "***"));
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        CQuorModelFile model;
        ASSERT_TRUE(model.LoadFromDirectory("assays", CString(folder.c_str())));
        model.m_settings.m_NewCrudeBeforeCommentOn.SetValue(before);
        AssayLibraryList libraries;
        auto lib = std::make_unique<AssayLibraryRecord>();
        lib->name = "ASSAYS";
        for (const char* name : {"AL1", "NEW"})
            lib->crudes.push_back(OneValueCrude(name, "KER", "VBAL", 0.5, ""));
        libraries.push_back(std::move(lib));
        CAssayManager manager(&model);
        ASSERT_TRUE(manager.WriteAssaysTable(libraries, "ASSAYS")) << Log();
        ReleaseWksFileCache(TRUE);
        std::string messages;
        if (manager.returnedMessages && manager.returnedMessages->messages)
            for (const auto& m : *manager.returnedMessages->messages)
                messages += m->text + "|";
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(PathFromUtf8(workbook.string())));
        const int sheet = book.FindSheet("ASSAYS");
        const auto heading = [&](int column) { return book.GetCellXml(sheet, 0, column); };
        if (before != 0)
        {
            EXPECT_NE(heading(4).find("NEW"), std::string::npos) << heading(4);
            EXPECT_NE(heading(5).find("***"), std::string::npos) << heading(5);
            EXPECT_EQ(messages.find("ACTION NEEDED"), std::string::npos) << messages;
        }
        else
        {
            EXPECT_NE(heading(4).find("***"), std::string::npos) << heading(4);
            EXPECT_NE(heading(5).find("NEW"), std::string::npos) << heading(5);
            EXPECT_NE(messages.find("ACTION NEEDED: New assay NEW added in sheet assays"), std::string::npos)
                << messages;
        }
    }
}
