/*
 * Checks the path from a case document in XML to raw cases, to the rows of a CASE table, and back.
 * ReadCasesXml fills the raw case array, WriteCaseTable lays it out through a grid kept in memory,
 * and ToSheet hands that grid to the sheet reader for the round trip. AddCasesFromXml runs reading
 * and writing in one call and also creates the workbook, so its retry can be driven by counting
 * failures. The last tests cover other sources of cases: a remote case list, the matrix generator
 * list and a submodel grid.
 */
#include "appcore/Services.h"
#include "cases/CaseTableReader.h"
#include "cases/CaseXml.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "tables/IoTable.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
// A workbook writer that keeps the grid, and can fail to create.
class CGridWriter : public ICaseWorkbookWriter
{
public:
    int m_nFailures = 0;
    int m_nCreates = 0;
    std::map<std::pair<int, int>, std::pair<CString, double>> m_cells;
    std::map<std::pair<int, int>, BOOL> m_left;

    BOOL Create(const CString&) override
    {
        // The count includes failed calls, so a test can read the number of attempts from it.
        ++m_nCreates;
        // The comparison uses the value before the decrement. With m_nFailures = 1 the first call
        // sees 1 and fails, the second sees 0 and succeeds. With the default 0 the first call
        // already succeeds.
        return m_nFailures-- <= 0;
    }
    void WriteText(int r, int c, const CString& s, BOOL left) override
    {
        // A text cell has no number, so it stores 1e30, the same value that an EMPTY entry reads
        // back as in the round trip test.
        m_cells[{r, c}] = {s, 1e30};
        m_left[{r, c}] = left;
    }
    void WriteNumber(int r, int c, double d) override
    {
        // The cell keeps both forms: the %g text lets Text() compare 100 with "100", while the
        // exact double is what ToSheet passes on. %g shows six significant digits, so tests that
        // need the full value look at the second member.
        CString s;
        s.Format("%g", d);
        m_cells[{r, c}] = {s, d};
    }
    CString GetSheetName() const override { return "Sheet1"; }
    BOOL Close() override { return TRUE; }

    CString Text(int r, int c) const
    {
        auto it = m_cells.find({r, c});
        return it == m_cells.end() ? CString() : it->second.first;
    }
    // The map is ordered by row and then by column, so its last key lies in the highest row used.
    // Rows left blank in between are counted too.
    int RowCount() const { return m_cells.empty() ? 0 : m_cells.rbegin()->first.first + 1; }
    // Copies text and number of each cell, which lets the sheet reader take the written grid as if
    // it came from a workbook.
    CMemoryCaseSheet ToSheet() const
    {
        CMemoryCaseSheet sheet;
        for (const auto& [pos, cell] : m_cells)
            sheet.SetCell(pos.first, pos.second, cell.first, cell.second);
        return sheet;
    }
};

std::string Doc(const char* body)
{
    return std::string("<Cases>") + body + "</Cases>";
}
} // namespace

TEST(CaseXml, WorkedExampleGivesTheCaseBlock)
{
    CQuorModelFile model;
    model.m_strModelName = "M";
    CGridWriter w;
    CString sheet;
    ASSERT_TRUE(
        AddCasesFromXml(Doc("<Case Id=\"2\" Name=\"High feed\" Modifies=\"1\"><Table Name=\"BUY\"><Row Name=\"ANS\">"
                            "<Column Name=\"MAX\" Value=\"100\"/><Column Name=\"TEXT\" Value=\"Alaska\"/></Row>"
                            "</Table></Case>"),
                        "cases.xlsx", sheet, model, w));
    EXPECT_EQ(sheet, "Sheet1");
    // The document gives MAX before TEXT, yet TEXT is expected in column 1 and MAX in column 2:
    // the text column comes first whatever the document order. Blank strings also match cells that
    // were not written, because Text() returns an empty string for those.
    const char* want[8][3] = {
        {"*Automatically Generated Assembled Case Table", "", ""},
        {"*", "", ""},
        {"CASE 2", "High feed", ""},
        {"MODIFIES 1", "", ""},
        {"*", "", ""},
        {"TABLE", "BUY", ""},
        {"", "TEXT", "MAX"},
        {"ANS", "Alaska", "100"},
    };
    ASSERT_EQ(w.RowCount(), 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(w.Text(r, c), want[r][c]) << r << "," << c;
    // The heading of the text column is left aligned and that of a number column is not.
    EXPECT_TRUE((w.m_left[{6, 1}]));
    EXPECT_FALSE((w.m_left[{6, 2}]));
    // Text() would accept a cell written as the string "100". The stored double shows that it went
    // through WriteNumber, since WriteText would have left 1e30 here.
    EXPECT_EQ((w.m_cells[{7, 2}].second), 100);
}

TEST(CaseXml, DocumentRules)
{
    CRawCaseArray cases;
    // An empty list of cases is a valid document and gives no cases, whereas XML that is not
    // closed properly makes the read fail.
    ASSERT_TRUE(ReadCasesXml(Doc(""), "M", cases));
    EXPECT_EQ(cases.GetSize(), 0);
    EXPECT_FALSE(ReadCasesXml("<Cases><Case>", "M", cases));

    // Four cases go in and five raw cases come out. The one without an Id is dropped, the other
    // three each give an entry for the main model M, and the two Model elements add one entry each
    // for B and A. The repeated Id 1 is not merged.
    const std::string doc = Doc(
        "<Case Name=\"no id\"><Table Name=\"BUY\"/></Case>"
        "<Case Id=\"1\" Modifies=\"0\" SaveSol=\"0\" LoadSol=\"3\"><Table Name=\"BUY\"><Row Name=\"R\">"
        "<Column Name=\"MAX\" Value=\"\"/><Column Name=\"MIN\" Value=\"empty\"/><Column Name=\"DUMMY\" Value=\"1\"/>"
        "<Column Name=\"Text\" Value=\"ABCDEFGHIJKLMNOPQRSTUVWXY\"/></Row></Table>"
        "<Table Name=\"SETTINGS\"><Row Name=\"NOTE01\"><Column Name=\"TEXT\" Value=\"hello  \"/></Row>"
        "<Row Name=\"PERIODTIME\"><Column Name=\"VALUE\" Value=\"2.5\"/></Row></Table></Case>"
        "<Case Id=\"1\"><Model Name=\"B\" Case=\"4\"/><Table Name=\"BUY\"/></Case>"
        "<Case Id=\"1\"><Model Name=\"A\" Case=\"0\"/></Case>");
    ASSERT_TRUE(ReadCasesXml(doc, "M", cases));
    ASSERT_EQ(cases.GetSize(), 5);
    // Sorted: (1,A), (1,B), (1,M) x3 by model name.
    EXPECT_EQ(cases[0]->m_strModel, "A");
    EXPECT_EQ(cases[1]->m_strModel, "B");
    // The Case attribute of a Model element ends up as the local case that the submodel entry
    // modifies.
    EXPECT_EQ(cases[1]->m_arrLocalModifies[0]->m_nLocalCase, 4);
    // Three entries share case 1 and model M, so position does not tell them apart. The one wanted
    // is the only one with two tables, BUY and SETTINGS.
    const CRawCase* c1 = nullptr;
    for (int i = 0; i < cases.GetSize(); ++i)
        if (cases[i]->m_strModel == "M" && cases[i]->m_arrTables.GetSize() == 2)
            c1 = cases[i];
    ASSERT_NE(c1, nullptr);
    // Modifies="0" takes effect as 1, while m_nModifiesGiven keeps the 0 of the document.
    EXPECT_EQ(c1->m_nModifies, 1);
    EXPECT_EQ(c1->m_nModifiesGiven, 0);
    // SaveSol="0" becomes -1, the value for no solution number, but LoadSol="3" is kept as it is.
    EXPECT_EQ(c1->m_nSaveSol, -1);
    EXPECT_EQ(c1->m_nLoadSol, 3);
    EXPECT_TRUE(c1->m_bGenerate);
    ASSERT_EQ(c1->m_arrSettings.GetSize(), 2);
    // Trailing blanks of a setting text are removed, so "hello  " with two blanks reads as
    // "hello".
    EXPECT_EQ(c1->m_arrSettings[0]->m_strText, "hello");
    EXPECT_EQ(c1->m_arrSettings[1]->m_dValue, 2.5);
    const CCaseTable* buy = c1->m_arrTables[0];
    // The two left are MIN, given as the word empty, and DUMMY, which counts as a value here
    // although it is not written to the table.
    EXPECT_EQ(buy->m_arrValues.GetSize(), 2); // empty Value skipped
    // The heading "Text" is accepted like "TEXT", and the 25 letters A to Y are cut to the first
    // 20, ending at T.
    EXPECT_EQ(buy->m_arrTexts[0]->m_strText, "ABCDEFGHIJKLMNOPQRST");

    // Written: MODEL A before MODEL B, DUMMY neither a column nor a row, SETTINGS as a settings block.
    CGridWriter w;
    // Rows 0 and 1 hold the heading lines, so the first MODEL line is row 2 and the next one row
    // 4. The third cell of B's line carries its local case, 4.
    WriteCaseTable(cases, "M", w);
    EXPECT_EQ(w.Text(2, 0), "MODEL");
    EXPECT_EQ(w.Text(2, 1), "A");
    EXPECT_EQ(w.Text(4, 1), "B");
    EXPECT_EQ(w.Text(4, 2), "4");
    bool bDummy = false, bSettingsTable = false;
    for (const auto& [pos, cell] : w.m_cells)
    {
        // The whole grid is searched for DUMMY, while SETTINGS counts only in column 1, where the
        // name of a block stands.
        bDummy = bDummy || cell.first == "DUMMY";
        bSettingsTable = bSettingsTable || (pos.second == 1 && cell.first == "SETTINGS");
    }
    EXPECT_FALSE(bDummy);
    EXPECT_TRUE(bSettingsTable);
}

TEST(CaseXml, WrittenTableReadsBackAsTheSameCases)
{
    Services::Get();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.m_tables.Add(new CQuorModelFileTable("BUY", 0));
    model.m_tables.Add(new CQuorModelFileTable("CAPS", 0));
    CRawCaseArray cases;
    ASSERT_TRUE(ReadCasesXml(Doc("<Case Id=\"1\" Name=\"base\"><Table Name=\"CAPS\"><Row Name=\"CRU\">"
                                 "<Column Name=\"MAX\" Value=\"90.5\"/></Row></Table></Case>"
                                 "<Case Id=\"3\" Name=\"three\" Modifies=\"1\" SaveSol=\"7\"><Table Name=\"BUY\">"
                                 "<Row Name=\"ANS\"><Column Name=\"MAX\" Value=\"EMPTY\"/><Column Name=\"TEXT\" "
                                 "Value=\"Alaska\"/></Row></Table></Case>"),
                             "M", cases));
    CGridWriter w;
    WriteCaseTable(cases, "M", w);
    CCaseState state;
    state.m_pModel = &model;
    CRawCaseArray back;
    CCaseSheetReader reader(state, model, back, FALSE);
    const CMemoryCaseSheet sheet = w.ToSheet();
    CCaseSheetSource src;
    // On failure the last presenter message is printed, as the reader reports the reason there and
    // returns only a flag.
    ASSERT_TRUE(reader.ReadSheet(sheet, src))
        << (presenter.GetMessages().empty() ? "" : presenter.GetMessages().back().text.GetString());
    ASSERT_EQ(back.GetSize(), 2);
    const CRawCase* c3 = FindRawCase(back, 3, "M");
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(c3->m_strName, "three");
    EXPECT_EQ(c3->m_nModifies, 1);
    EXPECT_EQ(c3->m_nSaveSol, 7);
    EXPECT_TRUE(c3->m_bGenerate);
    const CCaseTable* buy = FindCaseTable(c3->m_arrTables, "BUY");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(buy->FindValue("ANS", "MAX"), nullptr); // EMPTY survives the round trip
    // The word EMPTY is a value of its own, read as 1e30. It differs from an empty Value
    // attribute, which leaves no entry at all.
    EXPECT_EQ(buy->FindValue("ANS", "MAX")->m_dValue, 1e30);
    EXPECT_EQ(buy->FindText("ANS")->m_strText, "Alaska");
    EXPECT_EQ(FindCaseTable(FindRawCase(back, 1, "M")->m_arrTables, "CAPS")->FindValue("CRU", "MAX")->m_dValue, 90.5);
    SetMessagePresenter(previous);
}

TEST(CaseXml, UncreatableWorkbookIsRetriedThenRefused)
{
    Services::Get();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString sheet;
    CGridWriter once;
    // One failure is made good by the second attempt, so the call succeeds after two creates.
    once.m_nFailures = 1;
    EXPECT_TRUE(AddCasesFromXml(Doc("<Case Id=\"1\"/>"), "c.xlsx", sheet, model, once));
    EXPECT_EQ(once.m_nCreates, 2);
    CGridWriter never;
    never.m_nFailures = 100;
    EXPECT_FALSE(AddCasesFromXml(Doc("<Case Id=\"1\"/>"), "c.xlsx", sheet, model, never));
    // With more failures than attempts the writer is tried three times, then the call returns
    // false and leaves its message with the presenter.
    EXPECT_EQ(never.m_nCreates, 3);
    ASSERT_FALSE(presenter.GetMessages().empty());
    EXPECT_EQ(presenter.GetMessages().back().text.Find("Can't create file:"), 0);
    SetMessagePresenter(previous);
}

TEST(CaseXml, RemoteCaseListAndMatrixGeneratorList)
{
    const testsupport::TempFolder folder("cases-remote");
    const std::filesystem::path dir = folder.path();
    const auto path = dir / "remote.xml";
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // it is read.
    std::ofstream(path) << "<Root><Cases><Case><Number>1</Number><SaveSol>7</SaveSol></Case>"
                           "<Case><Number>2</Number><LoadSol>x</LoadSol></Case><Case><LoadSol>4</LoadSol></Case>"
                           "<Case><Number>5000</Number><SaveSol>3</SaveSol></Case></Cases></Root>";
    // Both arrays are indexed by case number. The preset -1 shows which entries the reader left
    // alone: case 1 gives no LoadSol, so load[1] stays -1.
    int load[10], save[10];
    for (int i = 0; i < 10; ++i)
        load[i] = save[i] = -1;
    // The last argument is the array size. Case 5000 lies outside it and must be skipped, as must
    // the case without a Number. The unreadable LoadSol "x" of case 2 is stored as 0 and does not
    // stay at -1.
    ReadCaseRemoteXml(CString(path.string().c_str()), load, save, 10);
    EXPECT_EQ(save[1], 7);
    EXPECT_EQ(save[2], -1);
    EXPECT_EQ(load[2], 0);
    EXPECT_EQ(load[1], -1);

    CCaseState state;
    auto e = std::make_shared<BasicCaseInfo>();
    e->m_nCase = 3;
    e->m_strModel = "M";
    e->m_bFlag4 = 1;
    // The spelling of the column decides here: "Text" fills the row text, while "text" is taken as
    // an ordinary number column.
    e->m_strText1 = "<T><Table Name=\"BUY\"><Row Name=\"ANS\"><Column Name=\"MAX\" Value=\"empty\"/>"
                    "<Column Name=\"text\" Value=\"abc\"/></Row></Table><Table Name=\"EMPTY\"/>"
                    "<Table Name=\"SELL\"><Row Name=\"LPG\"><Column Name=\"Text\" Value=\"gas\"/></Row></Table></T>";
    e->m_vecSettings.push_back({"NOTE", "n", 1e30});
    state.m_matrixGeneratorCases.push_back(e);
    BuildCasesFromCaseList(state);
    ASSERT_EQ(state.m_arrAssembledCases.GetSize(), 1);
    const CAssembledCase* a = state.m_arrAssembledCases[0];
    EXPECT_TRUE(a->m_bGenerate);
    EXPECT_TRUE(a->m_bFlagA);
    // Three tables are given, but EMPTY has no rows and is left out, so SELL moves up to index 1.
    ASSERT_EQ(a->m_arrTables.GetSize(), 2);
    EXPECT_EQ(a->m_arrTables[0]->FindValue("ANS", "text")->m_dValue, 0); // "abc" reads as 0
    EXPECT_EQ(a->m_arrTables[1]->FindText("LPG")->m_strText, "gas");
    // The same call fills the raw cases as well as the assembled ones, and the setting is found on
    // the raw case.
    EXPECT_EQ(state.m_arrRawCases[0]->m_arrSettings[0]->m_strText, "n");
}

TEST(CaseXml, SubmodelCaseDocumentIsWellFormed)
{
    // Data columns TEXT, UNIT, CAP1, CAP2: the first two are not written.
    CSubmodelGrid table;
    table.m_columns = {"TEXT", "UNIT", "CAP1", "CAP2"};
    // The values stand in the order of m_columns, so 2.5 belongs to CAP1. The 1e30 of CAP2 must
    // come out as EMPTY and not as a large number.
    table.m_rows.push_back({"ABC", {1e30, 1e30, 2.5, 1e30}});
    const std::string xml = BuildSubmodelCaseXml("1,2", "SCRU", table);
    ASSERT_FALSE(xml.empty());
    EXPECT_NE(xml.find("Value=\"2.500000\""), std::string::npos);
    EXPECT_NE(xml.find("Value=\"EMPTY\""), std::string::npos);
    const testsupport::TempFolder folder("cases-xml");
    const std::filesystem::path dir = folder.path();
    const auto path = dir / "case.xml";
    std::ofstream(path) << xml;
    const std::string cmd = "xmllint --noout " + path.string() + " 2>/dev/null";
    // Checked before the command runs, so that a missing program is not mistaken for a malformed
    // document. With --noout xmllint prints no document, and exit status 0 means it parsed.
    ASSERT_TRUE(testsupport::HasProgram("xmllint", "libxml2-utils"));
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    CRawCaseArray cases;
    ASSERT_TRUE(ReadCasesXml(xml, "M", cases));
    // The submodel's name and its table are looked up on the second of the two cases.
    ASSERT_EQ(cases.GetSize(), 2);
    EXPECT_EQ(cases[1]->m_strName, "SCRU Case");
    EXPECT_EQ(FindCaseTable(cases[1]->m_arrTables, "SCRU")->FindValue("ABC", "CAP1")->m_dValue, 2.5);
    EXPECT_TRUE(cases[1]->m_bGenerate);
}
