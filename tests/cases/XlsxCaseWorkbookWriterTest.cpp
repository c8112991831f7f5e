// The CASE table written as .xlsx and read back through the CASE sheet
// reader gives the cases of the document; an existing workbook keeps its
// other sheets.
#include "appcore/Services.h"
#include "cases/CaseTableReader.h"
#include "cases/XlsxCaseWorkbookWriter.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace
{
// Gives each test its own folder and a model M whose CASE table points at out.xlsx[Sheet1] there.
// AddCasesFromXml writes that workbook and ReadRawCases finds it again through the table's source
// text, so both sides must agree on the file and sheet name.
class XlsxCaseWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get();
        InstallWorksheetTableReaders();
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink({});
        // The random suffix keeps test programs that run at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("quor-casexlsx-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_dir);
        m_model.m_strModelName = "M";
        m_model.SetModelDirectory(m_dir.string().c_str());
        for (const char* t : {"BUY", "CAPS"})
            m_model.m_tables.Add(new CQuorModelFileTable(t, 0));
        auto* caseTable = new CQuorModelFileTable("CASE", 0);
        // The source names no folder, so the workbook is looked for in the model directory set
        // above.
        caseTable->AddSourceText("out.xlsx[Sheet1]", true, COleDateTime());
        m_model.m_tables.Add(caseTable);
        m_model.SortTables();
        m_state.m_pModel = &m_model;
    }
    void TearDown() override
    {
        // The presenter is a member of the fixture, so the previous one is put back before the
        // fixture is destroyed. TearDown also runs after a failed ASSERT in a test body.
        SetMessagePresenter(m_previous);
        // With an error code, a file that cannot be removed does not throw out of the clean-up.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CString Path() const { return (m_dir / "out.xlsx").string().c_str(); }
    // Supplies the failure text of the assertions, as the tested calls return only a flag and
    // report the reason to the presenter.
    CString LastMessage() const
    {
        const auto& m = m_presenter.GetMessages();
        return m.empty() ? CString() : m.back().text;
    }

    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::filesystem::path m_dir;
    CQuorModelFile m_model;
    CCaseState m_state;
};

// The three cases form a chain, 3 modifying 2 and 2 modifying 1. They also mix the kinds of cell
// that have to survive: a fraction, a row text, the word empty and a plain 0, which must not come
// back as empty.
const std::string kDoc =
    "<Cases>"
    "<Case Id=\"1\" Name=\"Base\"><Table Name=\"CAPS\"><Row Name=\"CRU\"><Column Name=\"MAX\" Value=\"120.5\"/>"
    "<Column Name=\"TEXT\" Value=\"Crude unit\"/></Row><Row Name=\"VAC\"><Column Name=\"MIN\" Value=\"5\"/></Row>"
    "</Table></Case>"
    "<Case Id=\"2\" Name=\"High feed\" Modifies=\"1\" SaveSol=\"2\"><Table Name=\"BUY\"><Row Name=\"ANS\">"
    "<Column Name=\"MAX\" Value=\"100\"/><Column Name=\"COST\" Value=\"empty\"/></Row></Table></Case>"
    "<Case Id=\"3\" Name=\"Third\" Modifies=\"2\"><Table Name=\"CAPS\"><Row Name=\"CRU\">"
    "<Column Name=\"MAX\" Value=\"0\"/></Row></Table></Case>"
    "</Cases>";

int CountValues(const CCaseTable& table)
{
    int n = 0;
    // The comparison adds 1 for each real column and 0 for DUMMY.
    for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
        n += table.m_arrValues[v]->m_strColumn != "DUMMY";
    return n;
}

// Cases are compared by index, so both arrays must be in the same order, while tables, values and
// texts are looked up by name. A failed ASSERT leaves only this function, and the calling test
// goes on.
void ExpectSameCases(const CRawCaseArray& want, const CRawCaseArray& got)
{
    ASSERT_EQ(want.GetSize(), got.GetSize());
    for (int i = 0; i < want.GetSize(); ++i)
    {
        const CRawCase& a = *want[i];
        const CRawCase& b = *got[i];
        EXPECT_EQ(a.m_nCase, b.m_nCase);
        EXPECT_EQ(a.m_strName, b.m_strName);
        EXPECT_EQ(a.m_nModifies, b.m_nModifies);
        EXPECT_EQ(a.m_nSaveSol, b.m_nSaveSol);
        ASSERT_EQ(a.m_arrTables.GetSize(), b.m_arrTables.GetSize()) << a.m_nCase;
        for (int t = 0; t < a.m_arrTables.GetSize(); ++t)
        {
            const CCaseTable& ta = *a.m_arrTables[t];
            const CCaseTable* tb = FindCaseTable(b.m_arrTables, ta.m_strName);
            ASSERT_NE(tb, nullptr) << ta.m_strName.GetString();
            // The sheet reader keeps a DUMMY entry for a row that carries a text.
            ASSERT_EQ(CountValues(ta), CountValues(*tb)) << ta.m_strName.GetString();
            // Looking up the expected values alone would miss extra ones in the result, which is
            // why the counts are compared first. In case 1 table CAPS has 120.5 and 5, so both
            // sides count 2 even if the read side also holds a DUMMY for the text of CRU.
            for (int v = 0; v < ta.m_arrValues.GetSize(); ++v)
            {
                const CCaseValue* vb = tb->FindValue(ta.m_arrValues[v]->m_strRow, ta.m_arrValues[v]->m_strColumn);
                ASSERT_NE(vb, nullptr) << ta.m_arrValues[v]->m_strRow.GetString();
                // The values are compared exactly, so writing and reading must not round. An entry
                // given as empty is compared by its stored number like the rest.
                EXPECT_EQ(ta.m_arrValues[v]->m_dValue, vb->m_dValue);
            }
            ASSERT_EQ(ta.m_arrTexts.GetSize(), tb->m_arrTexts.GetSize());
            for (int k = 0; k < ta.m_arrTexts.GetSize(); ++k)
                EXPECT_EQ(tb->FindText(ta.m_arrTexts[k]->m_strRow)->m_strText, ta.m_arrTexts[k]->m_strText);
        }
    }
}
} // namespace

TEST_F(XlsxCaseWriterTest, WrittenWorkbookReadsBackAsTheSameCases)
{
    // A bare workbook name goes into the model folder.
    CString sheet;
    // No writer is passed here, so the call gets its own.
    ASSERT_TRUE(AddCasesFromXml(kDoc, "out.xlsx", sheet, m_model)) << LastMessage().GetString();
    EXPECT_EQ(sheet, "Sheet1");
    ASSERT_TRUE(std::filesystem::exists(m_dir / "out.xlsx"));

    CRawCaseArray want;
    // The expected cases come straight from the document, without a workbook in between, so any
    // difference was made by writing or reading the sheet.
    ASSERT_TRUE(ReadCasesXml(kDoc, "M", want));
    ASSERT_TRUE(ReadRawCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases))
        << LastMessage().GetString();
    ExpectSameCases(want, m_state.m_arrRawCases);
}

TEST_F(XlsxCaseWriterTest, ExistingWorkbookKeepsItsOtherSheetsAndLosesStaleCases)
{
    {
        // The inner block ends the editor's life before the same file is rewritten below.
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew("Sheet1"));
        // A longer earlier table: its rows below the new table must not survive.
        for (int r = 0; r < 60; ++r)
            editor.SetText(0, r, 0, r % 2 ? "*" : "CASE 9");
        // The second sheet gets one text and one number, so both kinds of cell are checked after
        // the rewrite.
        const int notes = editor.AddSheet("Notes");
        ASSERT_GE(notes, 0);
        editor.SetText(notes, 0, 0, "kept");
        editor.SetNumber(notes, 1, 2, 42.0);
        ASSERT_TRUE(editor.SaveAs(Path())) << editor.GetErrorMessage().GetString();
    }
    CString sheet;
    ASSERT_TRUE(AddCasesFromXml(kDoc, Path(), sheet, m_model)) << LastMessage().GetString();

    CRawCaseArray want;
    ASSERT_TRUE(ReadCasesXml(kDoc, "M", want));
    ASSERT_TRUE(ReadRawCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases))
        << LastMessage().GetString();
    // A leftover "CASE 9" line from the old 60 rows would appear as an additional case and break
    // the size check.
    ExpectSameCases(want, m_state.m_arrRawCases);

    CXlsxEditor check;
    ASSERT_TRUE(check.Open(Path()));
    const int notes = check.FindSheet("Notes");
    ASSERT_GE(notes, 0);
    // The cell is returned as XML, so the content is searched for within it and not compared as a
    // whole.
    EXPECT_NE(check.GetCellXml(notes, 0, 0).find("kept"), std::string::npos);
    EXPECT_NE(check.GetCellXml(notes, 1, 2).find("42"), std::string::npos);
}

TEST_F(XlsxCaseWriterTest, UnwritableWorkbookFailsAndInstalledFactoryIsUsed)
{
    CXlsxCaseWorkbookWriter writer;
    // A folder already has the name of the workbook, so no file can be written there.
    std::filesystem::create_directories(m_dir / "dir.xlsx");
    EXPECT_FALSE(writer.Create((m_dir / "dir.xlsx").string().c_str()));
    // Closing after a failed Create reports failure too.
    EXPECT_FALSE(writer.Close());

    int created = 0;
    // The factory counts its calls through a reference to the local variable, so it is removed
    // again before the test ends.
    SetCaseWorkbookWriterFactory(
        [&created]()
        {
            ++created;
            return std::make_unique<CXlsxCaseWorkbookWriter>();
        });
    CString sheet;
    EXPECT_TRUE(AddCasesFromXml(kDoc, Path(), sheet, m_model));
    SetCaseWorkbookWriterFactory({});
    // One writer object is enough for the whole call when the first attempt to create the workbook
    // succeeds.
    EXPECT_EQ(created, 1);
}
