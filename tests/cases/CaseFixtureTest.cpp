// CASE workbooks made with LibreOffice (tests/data/cases/make-fixtures.sh),
// read through the model's table list, the worksheet front end and the whole
// read, check, assemble and merge path.
#include "appcore/ModelDatabase.h"
#include "appcore/Services.h"
#include "cases/AssayRecords.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseChecks.h"
#include "cases/CaseDatabase.h"
#include "cases/CaseListing.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "tables/WksTbl.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Gives each test its own model "M", whose workbooks are looked up in the test data directory, and
// a case state that points to it. Messages go to a presenter that keeps them, so that a failed
// read can print the reason.
class CaseFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get();
        InstallWorksheetTableReaders();
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink({});
        m_model.m_strModelName = "M";
        m_model.SetModelDirectory(QUOR_TEST_DATA_DIR "/cases");
        m_state.m_pModel = &m_model;
    }
    // The presenter is a member and dies with the fixture, so the previous one must be back in
    // place before that.
    void TearDown() override { SetMessagePresenter(m_previous); }

    // Without a source the table is listed by the model but has no base rows. The list is sorted
    // after each addition, so tests may add tables in any order.
    void AddTable(const char* name, const char* source)
    {
        auto* t = new CQuorModelFileTable(name, 0);
        if (source)
            t->AddSourceText(source, true, COleDateTime());
        m_model.m_tables.Add(t);
        m_model.SortTables();
    }
    // Empty when nothing was reported.
    CString LastMessage() const
    {
        const auto& m = m_presenter.GetMessages();
        return m.empty() ? CString() : m.back().text;
    }
    // Reading comes first because it fills the raw lists that the assembly works on; if it fails,
    // the assembled cases stay as they are.
    BOOL ReadAndAssemble()
    {
        if (!ReadRawCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases))
            return FALSE;
        return AssembleCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases,
                             m_state.m_arrAssembledCases);
    }

    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    // Declared after m_model, so it is destroyed first and its pointer to the model never outlives
    // the model.
    CCaseState m_state;
};

// A model database that hands out fixed tables.
class CFixedModelDatabase : public CUnavailableModelDatabase
{
public:
    // Filled by the test before the database is handed to the services.
    CResultsTable m_cases, m_links;
    BOOL IsAvailable() override { return TRUE; }
    BOOL OpenModelDatabase(const CString&, CString&) override { return TRUE; }
    BOOL CloseModelDatabase(const CString&) override { return TRUE; }
    BOOL ReadTable(const CString&, const CString& table, CResultsTable& out, CString&) override
    {
        // Any table other than EE_CASES is answered with the links. The table is copied, so it can
        // be read again with the same result.
        out = table == "EE_CASES" ? m_cases : m_links;
        return TRUE;
    }
};
} // namespace

// Reads the same three cases from two workbooks laid out differently and compares the merged
// results cell by cell. The first part also fixes the expected values of case 3, so the two
// readers cannot pass by agreeing on a wrong result.
TEST_F(CaseFixtureTest, BothLayoutsGiveTheSameMergedCases)
{
    AddTable("BUY", nullptr);
    AddTable("CAPS", nullptr);
    AddTable("CASE", "caseblock.xlsx[caseblock]");
    ASSERT_TRUE(ReadAndAssemble()) << LastMessage().GetString();
    ASSERT_EQ(m_state.m_arrAssembledCases.GetSize(), 3);
    CAssembledCase* c3 = FindAssembledCase(m_state.m_arrAssembledCases, 3, "M");
    ASSERT_TRUE(BuildCaseModifications(m_state, m_state.m_arrRawCases, m_state.m_arrLocalRawCases, *c3));
    // Case 3 modifies 2, and 2 modifies 1; the nearest one comes first.
    ASSERT_EQ(c3->m_arrInts1.GetSize(), 2);
    EXPECT_EQ(c3->m_arrInts1[0], 2);
    EXPECT_EQ(c3->m_nSaveSol, 3);
    const CCaseTable* caps = FindCaseTable(c3->m_arrTables, "CAPS");
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->FindValue("CRU", "MAX")->m_dValue, 0); // the third generation wins
    EXPECT_EQ(caps->FindValue("VAC", "MIN")->m_dValue, 5); // inherited from case 1
    EXPECT_EQ(caps->FindText("CRU")->m_strText, "Crude unit");
    // 1e30 is how an EMPTY cell is held; case 3 gets it from case 2.
    EXPECT_EQ(FindCaseTable(c3->m_arrTables, "BUY")->FindValue("ANS", "COST")->m_dValue, 1e30);
    EXPECT_TRUE(c3->m_bGenerate); // case 2's EMPTY cell travels down the chain
    ASSERT_EQ(c3->m_arrSettings.GetSize(), 1);
    EXPECT_EQ(c3->m_arrSettings[0]->m_strText, "three");

    // A second model and state, built by hand because AddTable works only on the fixture's own
    // model.
    CCaseState dbState;
    CQuorModelFile dbModel;
    dbModel.m_strModelName = "M";
    dbModel.SetModelDirectory(QUOR_TEST_DATA_DIR "/cases");
    for (const char* t : {"BUY", "CAPS"})
        dbModel.m_tables.Add(new CQuorModelFileTable(t, 0));
    auto* caseTable = new CQuorModelFileTable("CASE", 0);
    caseTable->AddSourceText("casedb.xlsx[casedb]", true, COleDateTime());
    dbModel.m_tables.Add(caseTable);
    dbModel.SortTables();
    dbState.m_pModel = &dbModel;
    ASSERT_TRUE(ReadRawCases(dbState, dbModel, dbState.m_arrRawCases, dbState.m_arrLocalRawCases))
        << LastMessage().GetString();
    AssembleCases(dbState, dbModel, dbState.m_arrRawCases, dbState.m_arrLocalRawCases, dbState.m_arrAssembledCases);
    for (int n = 1; n <= 3; ++n)
    {
        CAssembledCase* a = FindAssembledCase(m_state.m_arrAssembledCases, n, "M");
        CAssembledCase* b = FindAssembledCase(dbState.m_arrAssembledCases, n, "M");
        ASSERT_NE(b, nullptr);
        // Case 3 was merged above already; merging it again changes nothing.
        BuildCaseModifications(m_state, m_state.m_arrRawCases, m_state.m_arrLocalRawCases, *a);
        BuildCaseModifications(dbState, dbState.m_arrRawCases, dbState.m_arrLocalRawCases, *b);
        EXPECT_EQ(a->m_strName, b->m_strName);
        EXPECT_EQ(a->m_bGenerate, b->m_bGenerate);
        for (const char* t : {"BUY", "CAPS"})
        {
            const CCaseTable* ta = FindCaseTable(a->m_arrTables, t);
            const CCaseTable* tb = FindCaseTable(b->m_arrTables, t);
            // A table must be missing on both sides or on neither; one that is missing on both is
            // skipped.
            ASSERT_EQ(ta == nullptr, tb == nullptr) << n << t;
            if (!ta)
                continue;
            ASSERT_EQ(ta->m_arrValues.GetSize(), tb->m_arrValues.GetSize()) << n << t;
            for (int v = 0; v < ta->m_arrValues.GetSize(); ++v)
            {
                // Looked up by row and column, because the two layouts may give the values in a
                // different order. Together with the equal sizes this also rules out extra cells
                // in the second table.
                const CCaseValue* vb = tb->FindValue(ta->m_arrValues[v]->m_strRow, ta->m_arrValues[v]->m_strColumn);
                ASSERT_NE(vb, nullptr);
                EXPECT_EQ(ta->m_arrValues[v]->m_dValue, vb->m_dValue);
            }
        }
    }
}

// CAPS has a source here, so reading the cases also compares their changes with the base table.
// The reasons are stored in the raw cases, which is why nothing is assembled in this test.
TEST_F(CaseFixtureTest, BoundChecksRecordReasonsAgainstTheBaseTable)
{
    AddTable("BUY", nullptr);
    AddTable("CAPS", "caps.xlsx[caps]");
    AddTable("CASE", "caseblock.xlsx[caseblock]");
    ASSERT_TRUE(ReadRawCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases));
    // Case 1: CRU MAX 100 -> 120 and VAC MAX 50 -> 60: nothing structural.
    const CRawCase* c1 = FindRawCase(m_state.m_arrRawCases, 1, "M");
    EXPECT_FALSE(c1->m_bFlag4);
    EXPECT_EQ(c1->m_arrStrings.GetSize(), 0);
    // Case 3: CRU MAX 100 -> 0.
    const CRawCase* c3 = FindRawCase(m_state.m_arrRawCases, 3, "M");
    // A bound that changes between two values other than zero was fine for case 1, but going from
    // 100 to 0 needs a new matrix.
    EXPECT_TRUE(c3->m_bFlag4);
    ASSERT_EQ(c3->m_arrStrings.GetSize(), 1);
    EXPECT_EQ(c3->m_arrStrings[0], "Modifications to column MAX row CRU in table CAPS causes generate in case 3");

    // New row, MIN on an empty base MIN, FIX over a MAX bound.
    CRawCaseArray cases;
    // These cases are built by hand and passed straight to the check, to reach changes that the
    // workbook does not contain.
    auto* c = new CRawCase(9, "M", "");
    CCaseTable* t = FindOrAddCaseTable(c->m_arrTables, "CAPS", 9);
    t->m_arrValues.Add(new CCaseValue("CRU", "MIN", 1, nullptr, 0));
    cases.Add(c);
    auto* d = new CRawCase(10, "M", "");
    FindOrAddCaseTable(d->m_arrTables, "CAPS", 10)->m_arrValues.Add(new CCaseValue("NEW", "MAX", 1, nullptr, 0));
    cases.Add(d);
    auto* e = new CRawCase(11, "M", "");
    FindOrAddCaseTable(e->m_arrTables, "CAPS", 11)->m_arrValues.Add(new CCaseValue("CRU", "FIX", 5, nullptr, 0));
    cases.Add(e);
    EXPECT_TRUE(CheckCaseBoundChanges(m_model, "CAPS", cases));
    EXPECT_EQ(c->m_arrStrings[0],
              "Modifications to column MIN by row CRU in table CAPS by case column MIN causes generate in case 9");
    EXPECT_EQ(d->m_arrStrings[0], "New row NEW in table CAPS causes generate in case 10");
    // The reason names both columns: FIX, which the case used, and MAX, the base bound of 100 that
    // it touches.
    EXPECT_EQ(e->m_arrStrings[0],
              "Modifications to column MAX by row CRU in table CAPS by case column FIX causes generate in case 11");
    // A table without a source: no checks, no message.
    EXPECT_TRUE(CheckCaseBoundChanges(m_model, "BUY", cases));
}

TEST_F(CaseFixtureTest, ListingsShowRawAndAssembledCases)
{
    AddTable("BUY", nullptr);
    AddTable("CAPS", nullptr);
    AddTable("CASE", "caseblock.xlsx[caseblock]");
    ASSERT_TRUE(ReadAndAssemble());
    std::ostringstream raw, assembled;
    WriteRawCaseListing(m_state, m_state.m_arrRawCases, raw);
    // No case was merged before this call, yet the listing below shows the ancestors 2 and 1 and
    // inherited cells, so the listing merges the chain by itself.
    WriteAssembledCaseListing(m_state, m_state.m_arrRawCases, m_state.m_arrLocalRawCases, m_state.m_arrAssembledCases,
                              assembled);
    const std::string r = raw.str(), a = assembled.str();
    EXPECT_NE(r.find("Raw Case Information"), std::string::npos);
    EXPECT_NE(r.find("Case:  2\nTitle: More crude\nModel: M\n\nMODIFIES: 1\n"), std::string::npos);
    EXPECT_NE(r.find("ANS       COST       (EMPTY) caseblock.xlsx[caseblock]"), std::string::npos) << r;
    EXPECT_EQ(r.find("DUMMY"), std::string::npos);
    EXPECT_NE(a.find("MODIFIES: 2, 1\n"), std::string::npos);
    // Case 2 needs a new matrix because of its merged reasons; the listing's
    // reason lines are those the regeneration test itself adds (none here).
    EXPECT_NE(a.find("MODIFIES: 1\nMatrix will be regenerated.\n\n"), std::string::npos) << a;
    EXPECT_NE(a.find("ROWNAMES                      TEXT       MAX       MIN\n"), std::string::npos) << a;
    // The numbers are right-aligned: 3 letters, 35 blanks and 6 digits put the end of MAX at
    // column 44, and MIN ends ten columns later. Both bounds come from case 1.
    EXPECT_NE(a.find("VAC" + std::string(35, ' ') + "60.000     5.000\n"), std::string::npos) << a;
    EXPECT_NE(a.find("ANS          (EMPTY)   200.000\n"), std::string::npos) << a;
}

TEST_F(CaseFixtureTest, CasesFromTheModelDatabase)
{
    // Shows the input: DatabaseModelID
    auto db = std::make_unique<CFixedModelDatabase>();
    db->m_cases.m_columns = {{"MODELID"}, {"CASEID"}, {"CASENAME"}, {"GENERATEFLAG"}, {"EXPERTFLAG"}, {"FBRFLAG"}};
    // Only rows with model number 7 and a case number count. That leaves three: case 1 and two
    // records of case 2, one of them without a name. The row of model 8 and the one without a
    // CASEID are dropped.
    db->m_cases.m_rows = {
        {7LL, 1LL, CString("one"), 0LL, CResultsValue(), 3LL},
        {7LL, 2LL, CResultsValue(), 1LL, 0LL, 0LL},
        {7LL, 2LL, CString("again"), 0LL, 0LL, 0LL},
        {8LL, 5LL, CString("other model"), 0LL, 0LL, 0LL},
        {7LL, CResultsValue(), CString("no id"), 0LL, 0LL, 0LL},
    };
    db->m_links.m_columns = {{"CASEID"}, {"MODIFYCASEID"}, {"MODELID"}};
    // Case 2 modifies 1 and case 1 modifies 2, which makes a loop. The link of case 9 has no case
    // to belong to and creates none, and the last link has no target and does not disturb the one
    // already set for case 1.
    db->m_links.m_rows = {{2LL, 1LL, 7LL}, {1LL, 2LL, 7LL}, {9LL, 1LL, 7LL}, {1LL, CResultsValue(), 7LL}};
    Services::Get().SetModelDb(std::move(db));
    m_model.m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    // Selects the rows of the database that belong to this model.
    m_model.m_settings.m_DatabaseModelID.SetValue(7);
    AddTable("CASE", nullptr);
    ASSERT_TRUE(ReadAndAssemble());
    const CRawCaseArray& raw = m_state.m_arrRawCases;
    ASSERT_EQ(raw.GetSize(), 3); // two records of case 2 stay two
    EXPECT_EQ(FindRawCase(raw, 1, "M")->m_strName, "one");
    // The stored flag is 3, not 1, and still counts as set.
    EXPECT_TRUE(FindRawCase(raw, 1, "M")->m_bFbr);
    EXPECT_EQ(FindRawCase(raw, 1, "M")->m_nModifies, 2); // taken as stored: 1 modifies 2 modifies 1
    EXPECT_EQ(FindRawCase(raw, 2, "M")->m_nModifies, 1);
    // The cycle ends the chain instead of looping.
    CAssembledCase* a1 = FindAssembledCase(m_state.m_arrAssembledCases, 1, "M");
    ASSERT_TRUE(BuildCaseModifications(m_state, m_state.m_arrRawCases, m_state.m_arrLocalRawCases, *a1));
    // From 1 the chain reaches 2 and would return to 1, so 2 is the only ancestor.
    EXPECT_EQ(a1->m_arrInts1.GetSize(), 1);
    // Takes the fixed database out of the services, which are shared with the other tests.
    Services::Get().SetModelDb(nullptr);
}

TEST(AssayRecords, MovingEntriesAndBuildingSources)
{
    AssayCellChange a;
    a.m_strText = "=A1";
    a.m_strRow = "R";
    a.m_strColumn = "C";
    a.m_dValue = 3;
    AssayCellChange b;
    // Despite its name the call moves: b receives the texts and those of a are empty afterwards.
    CopyAssayCellChange(b, a);
    EXPECT_EQ(b.m_strText, "=A1");
    EXPECT_EQ(b.m_strRow, "R");
    EXPECT_TRUE(a.m_strText.empty());
    EXPECT_TRUE(a.m_strColumn.empty());
    // Assigning an entry to itself must be caught, since moving a text out and then clearing the
    // source would lose it.
    AssignAssayCellChange(b, b);
    EXPECT_EQ(b.m_strColumn, "C");

    CTableFile source("Assays\\Crude.XLSX", true, COleDateTime());
    const AssayTableSource s = MakeAssayTableSource(source, "ASSAYS", "M Single Assay Sheet");
    EXPECT_EQ(s.m_strSheet, "");
    // The workbook name is turned to lower case, while the backslash stays.
    EXPECT_EQ(s.m_strWorkbook, "assays\\crude.xlsx");
    const AssayPropertyFormula f = MakeAssayPropertyFormula("SUL", "", "", false, {}, {});
    EXPECT_TRUE(f.m_vecRanges.empty());
}

TEST_F(CaseFixtureTest, ModelsCaseListOfAGlobalModel)
{
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    // No MODELS table: FALSE and the list stays as it was.
    m_state.m_lstModelsCaseModels.AddTail("KEEP");
    EXPECT_FALSE(ReadModelsCaseList(m_state));
    EXPECT_EQ(m_state.m_lstModelsCaseModels.GetCount(), 1);

    AddTable("MODELS", "models.xlsx[models]");
    ASSERT_TRUE(ReadModelsCaseList(m_state));
    // "KEEP" is gone as well, so a successful read replaces the list instead of adding to it.
    ASSERT_EQ(m_state.m_lstModelsCaseModels.GetCount(), 1); // the row without a CASE value is skipped
    EXPECT_EQ(m_state.m_lstModelsCaseModels.GetHead(), "LOCALA");
    // The case numbers run parallel to the list of models: index 0 belongs to LOCALA.
    EXPECT_EQ(m_state.m_pnModelsCases[0], 2);

    // Every case of the global CASE table gets the default link.
    AddTable("BUY", nullptr);
    AddTable("CAPS", nullptr);
    AddTable("CASE", "caseblock.xlsx[caseblock]");
    ASSERT_TRUE(ReadRawCases(m_state, m_model, m_state.m_arrRawCases, m_state.m_arrLocalRawCases));
    const CRawCase* c2 = FindRawCase(m_state.m_arrRawCases, 2, "M");
    // The workbook gives case 2 no link of its own that would add to the count; its single link
    // carries LOCALA and 2, the pair read from the MODELS table above.
    ASSERT_EQ(c2->m_arrLocalModifies.GetSize(), 1);
    EXPECT_EQ(c2->m_arrLocalModifies[0]->m_strModel, "LOCALA");
    EXPECT_EQ(c2->m_arrLocalModifies[0]->m_nLocalCase, 2);
}
