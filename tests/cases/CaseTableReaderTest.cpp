/*
 * Feeds small CASE sheets held in memory to the sheet reader and checks the resulting raw cases,
 * the wording of errors and, in one test, the assembled cases. The fixture keeps the model, the
 * state, the message presenter and the case array; each Read puts a new sheet and reader over them
 * but adds to the same array, so a test that reads again empties the array first. Problems are
 * reported through the presenter, where LastMessage picks up the newest text. Both sheet layouts
 * are covered: blocks of keyword rows, and a database layout with one heading row and one entry
 * per line.
 */
#include "appcore/Services.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

namespace
{
using Rows = std::vector<std::vector<const char*>>;

// googletest builds a new fixture object for each test, so cases and messages do not carry over
// between tests, only between reads inside one test.
class CaseReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get(); // its first use installs the headless presenter; ours goes over it
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink({});
        m_model.m_strModelName = "M";
        // A TABLE row may name a table of the model, and NOSUCH further down is refused because it
        // is not in this list. A test that uses another table has to add it here; SETTINGS is
        // accepted without being listed. PERIODS is present so that the ban on replacing it is
        // tested on a known table.
        for (const char* t : {"BUY", "CAPS", "SELL", "PERIODS", "SCRU"})
            m_model.m_tables.Add(new CQuorModelFileTable(t, CString(t) == "SCRU" ? 7 : 0));
        m_model.SortTables();
        // The state points at the fixture's own model. The model is declared before the state and
        // so is destroyed after it.
        m_state.m_pModel = &m_model;
        m_state.m_arrPeriods.Add("a");
        m_state.m_arrPeriods.Add("b");
    }
    // The presenter is a member and dies with the fixture. Without this step the global presenter
    // pointer would outlive the object it points to.
    void TearDown() override { SetMessagePresenter(m_previous); }

    // Returns the reader's own result. FALSE means the read stopped, yet cases from the rows
    // before the stop remain in m_cases. With bLocal set, a conflicting repeat of a value is
    // tolerated instead of ending the read.
    BOOL Read(const Rows& rows, BOOL bLocal = FALSE)
    {
        CMemoryCaseSheet sheet(rows);
        CCaseSheetReader reader(m_state, m_model, m_cases, bLocal);
        CStringArray submodels;
        // Marks SCRU as a submodel table, which brings the length check on its row names into
        // play.
        submodels.Add("SCRU");
        reader.SetSubmodelNames(submodels);
        CCaseSheetSource src;
        // File and sheet name come back in the messages as cases.xlsx[CASE], so changing either
        // one breaks the expected texts.
        src.m_strFile = "cases.xlsx";
        src.m_strSheet = "CASE";
        return reader.ReadSheet(sheet, src);
    }
    // Gives an empty string when nothing was reported, so it can also be used in the failure
    // output of reads that should succeed. A warning followed by an error is hidden: just the last
    // message is returned.
    CString LastMessage() const
    {
        const auto& m = m_presenter.GetMessages();
        return m.empty() ? CString() : m.back().text;
    }
    // The default "M" is the model name set in SetUp. Cases that a MODEL row files under a local
    // model need that model's name.
    CRawCase* Case(int n, const char* model = "M") { return FindRawCase(m_cases, n, model); }

    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    CCaseState m_state;
    CRawCaseArray m_cases;
};
} // namespace

TEST_F(CaseReaderTest, BlockLayoutReadsKeywordsTablesAndSettings)
{
    // The sheet mixes the accepted spellings: CASE with and without a blank before its number, and
    // a heading row that starts with an empty cell or with ROWNAMES. Case 1 comes back after case
    // 2, which must continue the first case and keep its old title.
    const Rows rows = {
        {"* study", ""},
        {"CASE 1", "Base case"},
        {"TABLE", "BUY"},
        {"", "TEXT", "MAX", "!note", "!note", "COST"},
        {"ANS", "Alaska", "100", "x", "y", "EMPTY"},
        {"", ""},
        {"CASE2", "High feed", ""},
        {"MODIFIES 1", ""},
        {"SAVESOL", "12.7"},
        {"LOADSOL", ""},
        {"GENERATE", ""},
        {"PERIOD b", ""},
        {"TABLE", "SETTINGS"},
        {"ROWNAMES", "TEXT", "VALUE"},
        {"NOTE01", "hello", ""},
        {"PERIODTIME", "", "2"},
        {"CASE 1", "ignored second title"},
        {"REPLACE", "CAPS"},
        {"", "MAX"},
        {"CRU", "90"},
    };
    ASSERT_TRUE(Read(rows)) << LastMessage().GetString();
    // Three CASE rows but two cases, since the second CASE 1 block is merged into the first.
    ASSERT_EQ(m_cases.GetSize(), 2);
    CRawCase* c1 = Case(1);
    EXPECT_EQ(c1->m_strName, "Base case");
    EXPECT_TRUE(c1->m_bGenerate); // by the EMPTY cell
    ASSERT_EQ(c1->m_arrStrings.GetSize(), 1);
    // The EMPTY cell not only sets the flag but also records why, naming the column, row, table
    // and case.
    EXPECT_EQ(c1->m_arrStrings[0], "Modifications to column COST row ANS in table BUY causes generate in case 1");
    const CCaseTable* buy = FindCaseTable(c1->m_arrTables, "BUY");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->FindValue("ANS", "MAX")->m_dValue, 100);
    // EMPTY is stored as 1e30, so the value exists but holds no number.
    EXPECT_EQ(buy->FindValue("ANS", "COST")->m_dValue, 1e30);
    // The text Alaska brings a DUMMY value with it for the same row.
    EXPECT_NE(buy->FindValue("ANS", "DUMMY"), nullptr);
    EXPECT_EQ(buy->FindText("ANS")->m_strText, "Alaska");
    // Headings that begin with an exclamation mark are left out. The sheet has two equal ones side
    // by side, which shows that they do not count as duplicate columns either.
    EXPECT_EQ(buy->FindValue("ANS", "!note"), nullptr);
    const CCaseTable* caps = FindCaseTable(c1->m_arrTables, "CAPS");
    ASSERT_NE(caps, nullptr);
    // Set by the REPLACE keyword, which otherwise opens a table as TABLE does.
    EXPECT_TRUE(caps->m_bReplace);
    EXPECT_EQ(caps->FindValue("CRU", "MAX")->m_dValue, 90);

    CRawCase* c2 = Case(2);
    EXPECT_EQ(c2->m_nModifies, 1);
    // The sheet says 12.7; the fraction is dropped, not rounded.
    EXPECT_EQ(c2->m_nSaveSol, 12);
    // LOADSOL with an empty cell leaves the default of -1.
    EXPECT_EQ(c2->m_nLoadSol, -1);
    EXPECT_EQ(c2->m_chPeriod, 'b');
    ASSERT_EQ(c2->m_arrSettings.GetSize(), 2);
    EXPECT_EQ(FindCaseSetting(c2->m_arrSettings, "PERIODTIME")->m_dValue, 2);
    EXPECT_EQ(FindCaseSetting(c2->m_arrSettings, "NOTE01")->m_strText, "hello");
}

TEST_F(CaseReaderTest, ErrorsNameTheirMessageAndStopTheRead)
{
    // Most rows use case 7, which leaves room for two different smaller MODIFIES numbers. CASE
    // refuses 0 and 1000, and MODIFIES 4 is refused inside case 4, so a case cannot modify itself.
    // Row numbers in the messages count from 1 and include the CASE row: in a sheet of CASE and
    // LOADSOL, the latter is row 2.
    struct Row
    {
        Rows rows;
        const char* message;
    } cases[] = {
        {{{"CASE 0", ""}}, "Invalid CASE cell CASE 0 in table CASE cases.xlsx[CASE]."},
        {{{"CASE 1000", ""}, {"TABLE", "BUY"}}, "Invalid CASE cell CASE 1000 in table CASE cases.xlsx[CASE]."},
        {{{"CASE 4", ""}, {"MODIFIES 4", ""}},
         "The MODIFIES cell MODIFIES 4 in table cases.xlsx[CASE] is greater than the case number 4"},
        {{{"CASE 4", ""}, {"MODIFIES 0", ""}}, "Invalid MODIFIES cell MODIFIES 0 in table CASE cases.xlsx[CASE]."},
        {{{"CASE 7", ""}, {"MODIFIES 3", ""}, {"MODIFIES 4", ""}},
         "The MODIFIES cell MODIFIES 4 at row 3 is different than the previous modify 3 in case 7 of table CASE "
         "cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"LOADSOL", "1000"}},
         "The specified solution value 1000 at row 2 is invalid in case 7 of table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"PERIOD ab", ""}},
         "The PERIOD cell PERIOD ab at row 2 is invalid in case 7 of table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"PERIOD a", ""}, {"PERIOD b", ""}},
         "The PERIOD cell PERIOD b at row 3 is different than the previous period a in case 7 of table CASE "
         "cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"TABLE", ""}}, "The  TABLE name is empty in case 7 in table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"TABLE", "NOSUCH"}}, "Invalid TABLE name NOSUCH in case 7 in table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"REPLACEALL", "PERIODS"}},
         "Invalid case keyword REPLACE or REPLACEALL for TABLE PERIODS in case 7 in table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"TABLE", "BUY"}, {"", "MAX"}, {"ROWNAMES", "MIN"}},
         "Duplicate column name row detected in case 7 in row 4 of CASE table cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"TABLE", "BUY"}, {"", "MAX", "MAX"}},
         "Duplicate column MAX detected at row 3 in case 7 of table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"ANS", "1"}}, "TABLE row missing at row 2 in case 7 of table CASE cases.xlsx[CASE]"},
        {{{"CASE 7", ""}, {"TABLE", "BUY"}, {"", "MAX"}, {"ANS", "1"}, {"ANS", "2"}},
         "Value different than previous value at row 5 in case 7 of table CASE cases.xlsx[CASE]\n\nPrevious Value: 1\n"
         "Current Value: 2\n\nOffending Column: MAX"},
        {{{"CASE 7", ""}, {"TABLE", "SETTINGS"}, {"", "TEXT"}, {"NOTE", "a"}, {"NOTE", "b"}},
         "Value different than previous value at row 5 NOTE in case 7 of table CASE cases.xlsx[CASE]\n\nPrevious "
         "Value: a\n"
         "Current Value: b"},
        {{{"CASE 7", ""}, {"TABLE", "BUY"}, {"", "MAX"}, {"12", "1"}},
         "Mixed numeric/text data cells in ROWNAMES column"},
    };
    for (const Row& r : cases)
    {
        // Needed because reads accumulate. A leftover case 7 with MODIFIES 3 or an ANS/MAX value
        // would clash with the next sheet and raise a different error.
        m_cases.DeleteAll();
        m_presenter.Clear();
        EXPECT_FALSE(Read(r.rows)) << r.message;
        // Position 0 means the message starts with the expected text; whatever follows it is not
        // compared.
        EXPECT_EQ(LastMessage().Find(r.message), 0) << "want: " << r.message << "\ngot:  " << LastMessage().GetString();
    }
}

TEST_F(CaseReaderTest, RepeatedCellsAndBlocksMerge)
{
    // Same value twice is kept once; a later text wins; a second block adds to the case.
    const Rows rows = {
        {"CASE 3", "first"},  {"TABLE", "BUY"},  {"", "MAX", "TEXT"}, {"ANS", "5", "one"}, {"ANS", "5", "two"},
        {"CASE 3", "second"}, {"TABLE", "SELL"}, {"", "MIN"},         {"LPG", "1"},
    };
    ASSERT_TRUE(Read(rows)) << LastMessage().GetString();
    ASSERT_EQ(m_cases.GetSize(), 1);
    // The title of the first block stays, whereas for the texts of a row the last one wins.
    EXPECT_EQ(Case(3)->m_strName, "first");
    const CCaseTable* buy = FindCaseTable(Case(3)->m_arrTables, "BUY");
    EXPECT_EQ(buy->FindText("ANS")->m_strText, "two");
    EXPECT_EQ(buy->m_arrValues.GetSize(), 2); // MAX and the DUMMY of the text
    EXPECT_NE(FindCaseTable(Case(3)->m_arrTables, "SELL"), nullptr);

    // In a local read the first value stays instead of an error.
    m_cases.DeleteAll();
    // The same two ANS rows stop an ordinary read, as the error test above shows; TRUE selects the
    // local read.
    EXPECT_TRUE(Read({{"CASE 1", ""}, {"TABLE", "BUY"}, {"", "MAX"}, {"ANS", "1"}, {"ANS", "2"}}, TRUE));
    EXPECT_EQ(FindCaseTable(Case(1)->m_arrTables, "BUY")->FindValue("ANS", "MAX")->m_dValue, 1);
}

TEST_F(CaseReaderTest, SubmodelRowsWithLongNamesAreSkippedWithAWarning)
{
    // Both row names have eight letters, but the one that starts with P is accepted. ABCDEFGH sits
    // in row 4, counted from the CASE row, and is skipped while the read goes on and succeeds.
    ASSERT_TRUE(Read({{"CASE 1", ""}, {"TABLE", "SCRU"}, {"", "CAP1"}, {"ABCDEFGH", "1"}, {"PABCDEFG", "2"}}));
    const CCaseTable* t = FindCaseTable(Case(1)->m_arrTables, "SCRU");
    // The single value left is the one of PABCDEFG.
    EXPECT_EQ(t->m_arrValues.GetSize(), 1);
    EXPECT_NE(LastMessage().Find("Row 4 of submodel table SCRU in case 1"), -1);
}

TEST_F(CaseReaderTest, GlobalModelRowsAndModelsDefaults)
{
    CQuorModelFile local;
    local.m_strModelName = "LOCALA";
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    // The state keeps a pointer to this stack object, so it is usable for reads only within this
    // test.
    m_state.m_arrLocalModelFiles.push_back(&local);
    // "A" is what the sheet writes in its MODEL cell, "LOCALA" the model name under which the case
    // is then filed.
    m_state.m_arrLocalModels.push_back({"A", "LOCALA"});
    // Within case 2 the rows before MODEL belong to the global model and those after it to LOCALA.
    // The 5 in the MODEL row is the local case, noted in the global case. The last row names an
    // unknown model and ends the read at row 8.
    const Rows rows = {
        {"CASE 2", "global"}, {"GENERATE", ""}, {"MODEL", "A", "5"}, {"TABLE", "BUY"},
        {"", "MAX"},          {"ANS", "1"},     {"CASE 3", ""},      {"MODEL", "NOPE", ""},
    };
    // The failure is intended. The checks below rely on case 2 staying in the array although the
    // read stopped in case 3.
    EXPECT_FALSE(Read(rows));
    EXPECT_EQ(LastMessage().Find("The model name NOPE after the MODEL keyword at row 8 is invalid in case 3"), 0);
    CRawCase* g = Case(2);
    CRawCase* l = Case(2, "LOCALA");
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(g->m_arrLocalModifies.GetSize(), 1);
    EXPECT_EQ(g->m_arrLocalModifies[0]->m_nLocalCase, 5);
    EXPECT_TRUE(l->m_bGenerate); // copied from the block's own case at the MODEL row
    EXPECT_NE(FindCaseTable(l->m_arrTables, "BUY"), nullptr);
    // The table came after the MODEL row, so it must be in the local case and not here as well.
    EXPECT_EQ(FindCaseTable(g->m_arrTables, "BUY"), nullptr);
}

TEST_F(CaseReaderTest, DatabaseLayoutMatchesTheBlockLayout)
{
    // The same two cases are written in both layouts. Case 2 has an EMPTY value, a MODIFIES and a
    // setting, so generation, inheritance and settings are all compared.
    const Rows block = {
        {"CASE 1", "Base"}, {"TABLE", "BUY"},      {"", "MAX", "TEXT"}, {"ANS", "100", "Alaska"},
        {"CASE 2", "High"}, {"MODIFIES 1", ""},    {"TABLE", "BUY"},    {"", "MAX"},
        {"ANS", "EMPTY"},   {"TABLE", "SETTINGS"}, {"", "VALUE"},       {"PERIODTIME", "2"},
    };
    // The second line of case 1 leaves TABLE blank and takes BUY from the line above. A text is
    // entered with TEXT as its COLUMN, and the setting leaves COLUMN blank and puts its number in
    // VALUE.
    const Rows database = {
        {"* database layout"},
        {"CASE", "TITLE", "MODIFIES", "TABLE", "ROW", "COLUMN", "VALUE", "TEXT"},
        {"1", "Base", "", "BUY", "ANS", "MAX", "100", ""},
        {"1", "", "", "", "ANS", "TEXT", "", "Alaska"},
        {"2", "High", "1", "BUY", "ANS", "MAX", "EMPTY", ""},
        {"2", "", "", "SETTINGS", "PERIODTIME", "", "2", ""},
    };
    ASSERT_TRUE(Read(block)) << LastMessage().GetString();
    // A state of its own, so that assembling the second read cannot mix with the first.
    CCaseState stateB;
    stateB.m_pModel = &m_model;
    CAssembledCaseArray fromBlock;
    CRawCaseArray noLocal;
    AssembleCases(m_state, m_model, m_cases, noLocal, fromBlock);

    CRawCaseArray blockCases; // takes the block read's cases over
    for (int i = 0; i < m_cases.GetSize(); ++i)
        blockCases.Add(m_cases[i]);
    // RemoveAll forgets the pointers without deleting the cases. DeleteAll would destroy objects
    // that blockCases now holds and that BuildCaseModifications still reads below.
    m_cases.RemoveAll();
    ASSERT_TRUE(Read(database)) << LastMessage().GetString();
    CAssembledCaseArray fromDatabase;
    AssembleCases(stateB, m_model, m_cases, noLocal, fromDatabase);

    // The loop uses one index for both arrays, so unequal sizes have to end the test here.
    ASSERT_EQ(fromBlock.GetSize(), fromDatabase.GetSize());
    for (int i = 0; i < fromBlock.GetSize(); ++i)
    {
        CAssembledCase* a = fromBlock[i];
        CAssembledCase* b = fromDatabase[i];
        EXPECT_EQ(a->m_nCase, b->m_nCase);
        EXPECT_EQ(a->m_strName, b->m_strName);
        EXPECT_EQ(a->m_nModifies, b->m_nModifies);
        // Has to run on both sides before the flags, tables and settings are compared; each side
        // gets the raw cases and the state of its own read.
        BuildCaseModifications(m_state, blockCases, noLocal, *a);
        BuildCaseModifications(stateB, m_cases, noLocal, *b);
        EXPECT_EQ(a->m_bGenerate, b->m_bGenerate);
        // The block layout keeps an empty SETTINGS table for its TABLE row; the
        // settings themselves are compared below.
        for (int t = 0; t < a->m_arrTables.GetSize(); ++t)
        {
            const CCaseTable* ta = a->m_arrTables[t];
            if (ta->m_strName == "SETTINGS")
                continue;
            const CCaseTable* tb = FindCaseTable(b->m_arrTables, ta->m_strName);
            ASSERT_NE(tb, nullptr) << ta->m_strName.GetString();
            ASSERT_EQ(ta->m_arrValues.GetSize(), tb->m_arrValues.GetSize()) << ta->m_strName.GetString();
            for (int v = 0; v < ta->m_arrValues.GetSize(); ++v)
            {
                const CCaseValue* va = ta->m_arrValues[v];
                // Looked up by row and column, so the two layouts may store values in a different
                // order. Together with the equal sizes above, this shows that neither side has
                // extra values.
                const CCaseValue* vb = tb->FindValue(va->m_strRow, va->m_strColumn);
                ASSERT_NE(vb, nullptr);
                EXPECT_EQ(va->m_dValue, vb->m_dValue);
            }
            EXPECT_EQ(ta->m_arrTexts.GetSize(), tb->m_arrTexts.GetSize());
        }
        EXPECT_EQ(a->m_arrSettings.GetSize(), b->m_arrSettings.GetSize());
    }
    // Index 1 is case 2. Checking the number itself catches the setting going wrong in both
    // layouts alike, which the comparison would pass.
    EXPECT_EQ(fromBlock[1]->m_arrSettings[0]->m_dValue, 2);
}

// A number cell that holds text, or a number no table can hold, would leave
// the case running as the base case (or wreck its matrix): the read stops and
// names the workbook, sheet, cell, column, table and case.
TEST_F(CaseReaderTest, TextAndNonFiniteNumbersInNumberCellsStopTheRead)
{
    // The cell address comes from the position in the sheet: COST is the third column and ANS the
    // fourth row, hence C4. In the database layout the address is that of the VALUE cell, E2,
    // while the column named is the entry's own, MAX. 1e308 is a finite double but far above the
    // single-precision limit of about 3.4028e38.
    struct Row
    {
        const char* name;
        Rows rows;
        const char* message;
    } cases[] = {
        {"text in the block layout",
         {{"CASE 2", "Heavy crude"}, {"TABLE", "BUY"}, {"", "TEXT", "COST"}, {"ANS", "x", "76x"}},
         "The cell C4 (row 4, column COST) of table BUY in case 2 of table CASE cases.xlsx[CASE] holds the text "
         "\"76x\" where a number belongs"},
        {"arithmetic text, warned and refused",
         {{"CASE 2", ""}, {"TABLE", "CAPS"}, {"", "MAX"}, {"CRU", "3-4"}},
         "The cell B4 (row 4, column MAX) of table CAPS in case 2 of table CASE cases.xlsx[CASE] holds the text "
         "\"3-4\" where a number belongs"},
        {"infinity",
         {{"CASE 2", ""}, {"TABLE", "CAPS"}, {"", "MAX"}, {"CRU", "inf"}},
         "The cell B4 (row 4, column MAX) of table CAPS in case 2 of table CASE cases.xlsx[CASE] holds an infinite "
         "number"},
        {"NaN",
         {{"CASE 2", ""}, {"TABLE", "CAPS"}, {"", "MAX"}, {"CRU", "nan"}},
         "The cell B4 (row 4, column MAX) of table CAPS in case 2 of table CASE cases.xlsx[CASE] holds not a number "
         "(NaN)"},
        {"beyond single precision",
         {{"CASE 2", ""}, {"TABLE", "CAPS"}, {"", "MIN", "MAX"}, {"CRU", "1", "1e308"}},
         "The cell C4 (row 4, column MAX) of table CAPS in case 2 of table CASE cases.xlsx[CASE] holds a number "
         "beyond"},
        {"text in the database layout",
         {{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "BUY", "A", "MAX", "76x"}},
         "The cell E2 (row 2, column MAX) of table BUY in case 4 of table CASE cases.xlsx[CASE] holds the text "
         "\"76x\" where a number belongs"},
        {"NaN in the database layout",
         {{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "BUY", "A", "MAX", "nan"}},
         "The cell E2 (row 2, column MAX) of table BUY in case 4 of table CASE cases.xlsx[CASE] holds not a number"},
    };
    for (const Row& r : cases)
    {
        // Adds the row's name to each failure below, since several sheets differ in a single cell.
        SCOPED_TRACE(r.name);
        m_cases.DeleteAll();
        m_presenter.Clear();
        EXPECT_FALSE(Read(r.rows));
        EXPECT_EQ(LastMessage().Find(r.message), 0) << "want: " << r.message << "\ngot:  " << LastMessage().GetString();
    }
    // Blank and comment cells, and the largest single-precision number, are no error.
    m_cases.DeleteAll();
    // 3.4e38 lies just under the single-precision limit. The blank cell and the one starting with
    // an asterisk create no value at all, not a 1e30 entry.
    ASSERT_TRUE(Read({{"CASE 2", ""}, {"TABLE", "CAPS"}, {"", "MIN", "MAX", "FIX"}, {"CRU", "", "*later", "3.4e38"}}))
        << LastMessage().GetString();
    const CCaseTable* caps = FindCaseTable(Case(2)->m_arrTables, "CAPS");
    EXPECT_EQ(caps->FindValue("CRU", "MIN"), nullptr);
    EXPECT_EQ(caps->FindValue("CRU", "MAX"), nullptr);
    EXPECT_EQ(caps->FindValue("CRU", "FIX")->m_dValue, 3.4e38);
}

TEST_F(CaseReaderTest, DatabaseLayoutErrors)
{
    // A blank TABLE is filled from the line above only within the same case: case 4 may repeat BUY
    // that way, but the first line of case 5 may not. Rows are counted with the heading as row 1.
    struct Row
    {
        Rows rows;
        const char* message;
    } cases[] = {
        {{{"CASE", "TABLE", "ROW", "COLUMN"}},
         "The database format CASE table cases.xlsx[CASE] is missing the VALUE column."},
        {{{"TITLE", "TABLE", "ROW", "COLUMN", "VALUE"}},
         "The database format CASE table cases.xlsx[CASE] is missing the CASE column."},
        {{{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"", "BUY", "A", "MAX", "1"}},
         "An entry in required in the CASE of the database format CASE table cases.xlsx[CASE]"},
        {{{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"0", "BUY", "A", "MAX", "1"}},
         "An  invalid case number 0 was detected in the CASE column of the database format CASE table "
         "cases.xlsx[CASE]"},
        {{{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "BUY", "A", "MAX", "1"}, {"5", "", "A", "MAX", "1"}},
         "A value for column TABLE is required in row 3 of case 5 in the database format CASE table cases.xlsx[CASE]"},
        {{{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "BUY", "A", "MAX", "3"}, {"4", "", "A", "MAX", "4"}},
         "Value different than previous value at row 3 in case 4 of table CASE cases.xlsx[CASE]\n\nPrevious Value: 3\n"
         "Current Value: 4"},
        {{{"CASE", "MODEL", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "X", "BUY", "A", "MAX", "3"}},
         "The model name X at row 2 is not valid in table CASE cases.xlsx"},
        {{{"CASE", "MODIFIES", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "4", "BUY", "A", "MAX", "3"}},
         "The MODIFIES cell 4 in table cases.xlsx[CASE] is greater than the case number 4"},
    };
    for (const Row& r : cases)
    {
        m_cases.DeleteAll();
        m_presenter.Clear();
        EXPECT_FALSE(Read(r.rows)) << r.message;
        EXPECT_EQ(LastMessage().Find(r.message), 0) << "want: " << r.message << "\ngot:  " << LastMessage().GetString();
    }
    // A VALUE written "Empty" is no number and no EMPTY.
    m_cases.DeleteAll();
    // The keyword has to be in capitals. "Empty" is stored as 1e30 too, but without asking for
    // generation, and unlike a text such as 76x it does not stop the read.
    ASSERT_TRUE(Read({{"CASE", "TABLE", "ROW", "COLUMN", "VALUE"}, {"4", "BUY", "A", "MAX", "Empty"}}));
    EXPECT_FALSE(Case(4)->m_bGenerate);
    EXPECT_EQ(FindCaseTable(Case(4)->m_arrTables, "BUY")->FindValue("A", "MAX")->m_dValue, 1e30);
}
