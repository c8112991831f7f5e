/*
 * Checks how numbered raw cases become assembled ones and how a case takes over the changes of the
 * cases it modifies. Most tests fill the raw lists of a CCaseState, let AssembleCases build the
 * assembled list from them, and then call BuildCaseModifications on one assembled case to merge
 * its chain of ancestors into it. CaseNeedsMatrixRegeneration is asked last, because it judges the
 * merged case. All these functions work on the same state, so each step sees what the one before
 * left there. Some tests near the end set up the state by hand and ask a single question of it.
 */
#include "cases/CaseAssembly.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// One global or standard model "G" and a local model "L", with a case state that points at both.
// The state keeps addresses of members of the same object, so a Fixture must not be copied or
// moved. The members are declared in the order that destroys the state before the models it points
// to.
struct Fixture
{
    CQuorModelFile model;
    CQuorModelFile local;
    CCaseState state;

    explicit Fixture(int type = MODELTYPE_STANDARD)
    {
        model.m_strModelName = "G";
        model.m_settings.m_ModelType.SetValue(type);
        local.m_strModelName = "L";
        state.m_pModel = &model;
        // Only a global model gets the local one in its list; with the standard type "L" exists
        // but the state does not know it.
        if (type == MODELTYPE_GLOBAL)
            state.m_arrLocalModelFiles.push_back(&local);
    }
    // Adds a case to the given list and returns a pointer to it for further filling; the tests
    // leave deleting it to the list. A modifies of -1 means that the case builds on no other.
    CRawCase* Raw(CRawCaseArray& list, int n, const char* model, int modifies = -1, const char* name = "")
    {
        auto* r = new CRawCase(n, model, name);
        r->m_nModifies = modifies;
        list.Add(r);
        return r;
    }
    // Can be called again after the raw lists have changed; both lists are passed from the same
    // state that receives the result.
    BOOL Assemble()
    {
        return AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    }
    // Gives nullptr when no assembled case has this number and model.
    CAssembledCase* Find(int n, const char* m) { return FindAssembledCase(state.m_arrAssembledCases, n, m); }
};

// Uses the case's table of that name or makes it, so several calls fill one table. The cell is
// added without a search for an earlier one of the same row and column. The order is the place at
// which the value counts as read, which later decides its position in the merged table.
void SetCell(CRawCase* r, const char* table, const char* row, const char* col, double v, int order = 0)
{
    CCaseTable* t = FindOrAddCaseTable(r->m_arrTables, table, r->m_nCase);
    t->m_arrValues.Add(new CCaseValue(row, col, v, nullptr, order));
}
} // namespace

// An empty raw list is no error: the call succeeds and gives no cases.
TEST(CaseAssembly, GapsBecomeEmptyCases)
{
    Fixture f;
    EXPECT_TRUE(f.Assemble());
    EXPECT_EQ(f.state.m_arrAssembledCases.GetSize(), 0);
    // Case 4 is added before case 1, so the order of the result must come from the numbers. The
    // highest number, 4, sets the length, and the missing 2 and 3 are filled in.
    f.Raw(f.state.m_arrRawCases, 4, "G", -1, "four");
    f.Raw(f.state.m_arrRawCases, 1, "G", -1, "one");
    f.Assemble();
    ASSERT_EQ(f.state.m_arrAssembledCases.GetSize(), 4);
    const char* names[] = {"one", "Empty Case", "Empty Case", "four"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(f.state.m_arrAssembledCases[i]->m_nCase, i + 1);
        EXPECT_EQ(f.state.m_arrAssembledCases[i]->m_strName, names[i]);
    }
    EXPECT_TRUE(f.state.m_arrAssembledCases[1]->IsEmptyCase());

    // With the case machinery switched off the list stays as it was.
    f.state.m_bReadCaseTables = FALSE;
    // With the raw list emptied, an assembly that did run could not give these four cases, so the
    // unchanged size shows that it was skipped.
    f.state.m_arrRawCases.DeleteAll();
    EXPECT_TRUE(f.Assemble());
    EXPECT_EQ(f.state.m_arrAssembledCases.GetSize(), 4);
}

TEST(CaseAssembly, GlobalLinksAreInheritedAlongModifies)
{
    Fixture f(MODELTYPE_GLOBAL);
    // Links case 2 of the global model to case 5 of "L". Case 3 below has no link and only
    // modifies case 2.
    f.Raw(f.state.m_arrRawCases, 2, "G")->m_arrLocalModifies.Add(new CLocalModelCaseModify("L", 2, 5));
    f.Raw(f.state.m_arrRawCases, 3, "G", 2);
    f.Raw(f.state.m_arrLocalRawCases, 5, "L", -1, "local five");
    f.Raw(f.state.m_arrLocalRawCases, 7, "L", -1, "local seven");
    f.Assemble();
    for (int n : {2, 3})
    {
        CAssembledCase* a = f.Find(n, "L");
        ASSERT_NE(a, nullptr) << n;
        // Both assembled entries for "L" keep the global number, 2 or 3, while the source case and
        // the name come from local case 5.
        EXPECT_EQ(a->m_nSourceCase, 5);
        EXPECT_TRUE(a->m_bFlagC);
        EXPECT_EQ(a->m_strName, "local five");
    }
    // An own link wins over the inherited one; a link to a missing local case makes nothing.
    FindRawCase(f.state.m_arrRawCases, 3, "G")->m_arrLocalModifies.Add(new CLocalModelCaseModify("L", 3, 7));
    f.Raw(f.state.m_arrRawCases, 4, "G")->m_arrLocalModifies.Add(new CLocalModelCaseModify("L", 4, 9));
    f.Assemble();
    // The first assembly gave 5 here, so the second one takes the changed raw cases into account
    // instead of keeping its old entry.
    EXPECT_EQ(f.Find(3, "L")->m_nSourceCase, 7);
    EXPECT_EQ(f.Find(4, "L"), nullptr);
}

TEST(CaseAssembly, GlobalTableRowsOfAncestorsMakeDummyRawCases)
{
    Fixture f(MODELTYPE_GLOBAL);
    f.Raw(f.state.m_arrRawCases, 2, "G");
    // This row belongs to "L" but stands in the global model's own list, not in the list of local
    // raw cases. Case 3 has no such row and gets one through its ancestor 2.
    f.Raw(f.state.m_arrRawCases, 2, "L");
    f.Raw(f.state.m_arrRawCases, 3, "G", 2, "three");
    f.Assemble();
    CAssembledCase* a = f.Find(3, "L");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nModifies, 2);
    EXPECT_EQ(a->m_strName, "three");
    // Assembling adds to the raw list as well: the dummy is found there afterwards. Its fixed name
    // stays in the raw case, while the assembled case carries the title of global case 3.
    CRawCase* dummy = FindRawCase(f.state.m_arrRawCases, 3, "L");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->m_strName, "Dummy Raw Case");
    EXPECT_EQ(dummy->m_nModifies, 2);
    EXPECT_NE(f.Find(2, "L"), nullptr); // the local row of case 2 itself
}

TEST(CaseAssembly, AnAncestorsLocalRowOverwritesTheModifiesOfAnExistingLocalRawCase)
{
    Fixture f(MODELTYPE_GLOBAL);
    f.Raw(f.state.m_arrRawCases, 1, "L");
    f.Raw(f.state.m_arrRawCases, 2, "G");
    f.Raw(f.state.m_arrRawCases, 2, "L");
    f.Raw(f.state.m_arrRawCases, 3, "G", 2, "three");
    // This local row names case 1 as its parent, but the global case 3 modifies case 2, and case 2
    // has a local row too. The assembly therefore changes the 1 to 2 and leaves the rest of the
    // row alone.
    f.Raw(f.state.m_arrRawCases, 3, "L", 1, "own three");
    f.Assemble();
    CRawCase* own = FindRawCase(f.state.m_arrRawCases, 3, "L");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->m_nModifies, 2) << "the global case's chain decides";
    EXPECT_EQ(own->m_strName, "own three") << "no dummy is made beside it";
    // FindRawCase returns one match and would not show a second, so the entries for case 3 of "L"
    // are counted; each comparison adds 0 or 1.
    int count = 0;
    for (int i = 0; i < f.state.m_arrRawCases.GetSize(); ++i)
        count += f.state.m_arrRawCases[i]->m_nCase == 3 && f.state.m_arrRawCases[i]->m_strModel == "L";
    EXPECT_EQ(count, 1);
}

TEST(CaseAssembly, ModifiesCycleEndsTheChain)
{
    // Cases from the model database are taken as stored, so a chain may loop.
    Fixture f(MODELTYPE_GLOBAL);
    f.Raw(f.state.m_arrRawCases, 1, "G", 2);
    f.Raw(f.state.m_arrRawCases, 2, "G", 1);
    f.Raw(f.state.m_arrRawCases, 2, "L");
    // The shortest loop, a case that modifies itself.
    f.Raw(f.state.m_arrRawCases, 5, "G", 5);
    EXPECT_TRUE(f.Assemble());
    CAssembledCase* a = f.Find(1, "G");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a));
    // From case 1 the chain goes to 2, and 2 leads back to 1, where it stops. Only 2 is recorded,
    // as the starting case is not its own ancestor; for the same reason case 5 records nothing.
    ASSERT_EQ(a->m_arrInts1.GetSize(), 1);
    EXPECT_EQ(a->m_arrInts1[0], 2);
    CAssembledCase* self = f.Find(5, "G");
    EXPECT_TRUE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *self));
    EXPECT_EQ(self->m_arrInts1.GetSize(), 0);
}

// Case 3 modifies 2, and 2 modifies 1. Each cell is merged by itself: the case nearest to the
// selected one wins, and a cell that only an ancestor sets is inherited.
TEST(CaseModifications, ChainMergesCellByCellAndReplaceAllDrops)
{
    Fixture f;
    CRawCase* c1 = f.Raw(f.state.m_arrRawCases, 1, "G");
    CRawCase* c2 = f.Raw(f.state.m_arrRawCases, 2, "G", 1);
    CRawCase* c3 = f.Raw(f.state.m_arrRawCases, 3, "G", 2);
    SetCell(c1, "CAPS", "CRU", "MAX", 100, 1);
    SetCell(c2, "CAPS", "CRU", "MAX", 110, 2);
    SetCell(c3, "CAPS", "CRU", "MAX", 120, 3);
    SetCell(c1, "BUY", "ANS", "MAX", 5, 4);
    // The order numbers 6 and 5 are the reverse of the order of adding. The merged table must
    // still give ANS MAX (4), ANS MIN (5), BRT MIN (6).
    SetCell(c2, "BUY", "BRT", "MIN", 1, 6);
    SetCell(c2, "BUY", "ANS", "MIN", 2, 5);
    c2->m_arrSettings.Add(new CCaseSetting("NOTE01", "old", 1e30, nullptr));
    c3->m_arrSettings.Add(new CCaseSetting("NOTE01", "new", 1e30, nullptr));
    c3->m_chPeriod = 'b';
    f.Assemble();
    CAssembledCase* a = f.Find(3, "G");
    ASSERT_TRUE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a));
    // The ancestors are listed from the nearest to the farthest, without case 3 itself.
    ASSERT_EQ(a->m_arrInts1.GetSize(), 2);
    EXPECT_EQ(a->m_arrInts1[0], 2);
    EXPECT_EQ(a->m_arrInts1[1], 1);
    EXPECT_EQ(FindCaseTable(a->m_arrTables, "CAPS")->FindValue("CRU", "MAX")->m_dValue, 120);
    const CCaseTable* buy = FindCaseTable(a->m_arrTables, "BUY");
    ASSERT_EQ(buy->m_arrValues.GetSize(), 3);
    // values stand in the order they were read
    EXPECT_EQ(buy->m_arrValues[0]->m_strRow, "ANS");
    EXPECT_EQ(buy->m_arrValues[1]->m_strColumn, "MIN");
    EXPECT_EQ(buy->m_arrValues[2]->m_strRow, "BRT");
    EXPECT_EQ(a->m_arrTables[0]->m_strName, "BUY"); // tables by name
    ASSERT_EQ(a->m_arrSettings.GetSize(), 1);
    EXPECT_EQ(a->m_arrSettings[0]->m_strText, "new");
    EXPECT_EQ(a->m_chPeriod, 'b');
    EXPECT_TRUE(a->m_bFlagB);
    // A second call adds nothing.
    EXPECT_TRUE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a));
    EXPECT_EQ(a->m_arrInts1.GetSize(), 2);

    // REPLACEALL in case 4 drops what its ancestor put into the table.
    CRawCase* c4 = f.Raw(f.state.m_arrRawCases, 4, "G", 2);
    SetCell(c4, "BUY", "R2", "MAX", 7);
    // Cases 1 and 2 bring three cells for BUY, and all three go; only the R2 cell of case 4 is
    // left.
    FindCaseTable(c4->m_arrTables, "BUY")->m_bReplaceAll = 1;
    f.Assemble();
    CAssembledCase* b = f.Find(4, "G");
    BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *b);
    const CCaseTable* buy4 = FindCaseTable(b->m_arrTables, "BUY");
    ASSERT_EQ(buy4->m_arrValues.GetSize(), 1);
    EXPECT_EQ(buy4->m_arrValues[0]->m_strRow, "R2");
    ASSERT_EQ(b->m_arrStrings2.GetSize(), 1);
    EXPECT_EQ(b->m_arrStrings2[0], "REPLACEALL keyword in case 4");
    CStringArray reasons;
    // The replaced table alone is enough to ask for a new matrix.
    EXPECT_TRUE(CaseNeedsMatrixRegeneration(f.state, *b, reasons));
}

TEST(CaseModifications, ValuesOfDifferentPeriodsAreBothKept)
{
    Fixture f;
    CRawCase* c1 = f.Raw(f.state.m_arrRawCases, 1, "G");
    CCaseTable* t = FindOrAddCaseTable(c1->m_arrTables, "BUY", 1);
    // Built directly, because SetCell has no argument for the period, the last one here.
    t->m_arrValues.Add(new CCaseValue("ANS", "MAX", 1, nullptr, 1, 'a'));
    CRawCase* c2 = f.Raw(f.state.m_arrRawCases, 2, "G", 1);
    FindOrAddCaseTable(c2->m_arrTables, "BUY", 2)->m_arrValues.Add(new CCaseValue("ANS", "MAX", 2, nullptr, 2, 'b'));
    f.Assemble();
    CAssembledCase* a = f.Find(2, "G");
    BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a);
    // Row and column are the same, but the periods 'a' and 'b' differ, so the period is part of
    // what identifies a cell and case 2 does not overwrite case 1.
    EXPECT_EQ(FindCaseTable(a->m_arrTables, "BUY")->m_arrValues.GetSize(), 2);
}

TEST(CaseModifications, UnknownModelAndRegenerationRules)
{
    Fixture f;
    // "NOPE" is neither the model nor a local one, so there is no list to search for its chain and
    // the call reports FALSE.
    CAssembledCase stray(1, 1, "NOPE", "");
    EXPECT_FALSE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, stray));

    CRawCase* c1 = f.Raw(f.state.m_arrRawCases, 1, "G");
    c1->m_arrSettings.Add(new CCaseSetting("NOTE01", "x", 1e30, nullptr));
    f.Assemble();
    CAssembledCase* a = f.Find(1, "G");
    BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a);
    CStringArray reasons;
    // A changed setting such as NOTE01 does not need a new matrix and adds no reason.
    EXPECT_FALSE(CaseNeedsMatrixRegeneration(f.state, *a, reasons));
    f.model.m_settings.m_UseExtendedTagsOn.SetValue(1);
    EXPECT_TRUE(CaseNeedsMatrixRegeneration(f.state, *a, reasons));
    EXPECT_TRUE(CaseNeedsMatrixRegeneration(f.state, *a, reasons));
    // The function appends to the list and does not clear it: the same reason stands there twice
    // after two calls. A caller that wants the reasons of one case must start with an empty list.
    ASSERT_EQ(reasons.GetSize(), 2);
    EXPECT_EQ(reasons[0], "Extended Tag models require case regeneration.");
}

// In a global model with ConvertPropSpecsToIndexOn, a case that changes a
// specification table (BLNSPEC, GBLNSPEC, PBLNSPEC) has its matrix generated
// again, the table named; with the setting off it does not.
TEST(CaseModifications, PropertySpecsConvertedToIndexesRegenerateACaseOfTheirTables)
{
    // Shows the input: ConvertPropSpecsToIndexOn
    struct Change
    {
        const char* table;
        int convert;
        bool regenerated;
    };
    // The third entry is the counterpart of the first: same table, setting off, no regeneration.
    for (const Change& change : {Change{"GBLNSPEC", 1, true}, Change{"PBLNSPEC", 1, true}, Change{"GBLNSPEC", 0, false},
                                 Change{"BLNSPEC", 1, true}})
    {
        SCOPED_TRACE(std::string(change.table) + " " + std::to_string(change.convert));
        Fixture f(MODELTYPE_GLOBAL);
        f.model.m_settings.m_ConvertPropSpecsToIndexOn.SetValue(change.convert);
        SetCell(f.Raw(f.state.m_arrRawCases, 1, "G"), change.table, "GSL", "RON", 92);
        f.Assemble();
        CAssembledCase* a = f.Find(1, "G");
        ASSERT_NE(a, nullptr);
        BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a);
        CStringArray reasons;
        EXPECT_EQ(CaseNeedsMatrixRegeneration(f.state, *a, reasons) != FALSE, change.regenerated);
        if (change.regenerated)
        {
            // Exactly one reason, so nothing but the changed table may have caused the
            // regeneration.
            ASSERT_EQ(reasons.GetSize(), 1);
            EXPECT_NE(reasons[0].Find(change.table), -1) << reasons[0].str();
        }
    }
}

TEST(CaseProperties, InvolvedCasesFollowTheChainOfTheSelectedCase)
{
    Fixture f;
    f.Raw(f.state.m_arrRawCases, 1, "G");
    f.Raw(f.state.m_arrRawCases, 3, "G", 1);
    f.Raw(f.state.m_arrRawCases, 5, "G", 3);
    f.Raw(f.state.m_arrRawCases, 7, "G");
    f.state.m_arrSelectedCases.Add(5);
    f.state.m_arrSelectedCases.Add(7);
    // Case 5 modifies 3, and 3 modifies 1, so the list is 1, 3, 5 in rising order. Case 7 is
    // selected as well but is not on this chain.
    BuildInvolvedCases(f.state, 5);
    ASSERT_EQ(f.state.m_arrInvolvedCases.GetSize(), 3);
    EXPECT_EQ(f.state.m_arrInvolvedCases[0]->m_nCase, 1);
    EXPECT_EQ(f.state.m_arrInvolvedCases[2]->m_nCase, 5);
    EXPECT_FALSE(IsInvolvedCase(f.state, "G", 7));
    // There is no case 4; the call still replaces the earlier list, so case 5 is no longer in it.
    BuildInvolvedCases(f.state, 4);
    EXPECT_FALSE(IsInvolvedCase(f.state, "G", 5));
}

TEST(CaseProperties, ExpertComesFromTheLocalCaseOfAGlobalModel)
{
    Fixture f(MODELTYPE_GLOBAL);
    f.state.m_arrAssembledCases.Add(new CAssembledCase(2, 2, "G", ""));
    auto* local = new CAssembledCase(2, 2, "L", "");
    local->m_bExpert = 1;
    f.state.m_arrAssembledCases.Add(local);
    // The cases were added by hand and not by AssembleCases, so the list is sorted with its own
    // comparison before anything is looked up in it.
    f.state.m_arrAssembledCases.Sort(f.state.m_arrAssembledCases.m_pfnCompare);
    // The flag is set only on the "L" entry of the same number; asking about the "G" entry finds
    // it there.
    EXPECT_TRUE(IsExpertCase(f.state, *f.Find(2, "G")));
    EXPECT_TRUE(HasLocalModelCases(f.state));
}

// A case's rows of a table the model lists with no source reach the matrix
// as the table's only rows: the warning says so.
TEST(CaseModifications, ATableWithNoSourceTakesTheCaseRowsAndTheWarningSaysSo)
{
    Fixture f;
    f.model.AddTableIfMissing("ROWS", 0);
    auto log = std::make_unique<CHeadlessRunLog>();
    // The pointer is taken before the log is moved away. The services own the log from then on, so
    // it stays valid only until the next SetRunLog at the end of the test.
    CHeadlessRunLog* lines = log.get();
    Services::Get().SetRunLog(std::move(log));
    CRawCase* c1 = f.Raw(f.state.m_arrRawCases, 99, "G");
    SetCell(c1, "ROWS", "ZLIM", "MAX", 5);
    f.Assemble();
    CAssembledCase* a = f.Find(99, "G");
    ASSERT_TRUE(BuildCaseModifications(f.state, f.state.m_arrRawCases, f.state.m_arrLocalRawCases, *a));
    EXPECT_NE(FindCaseTable(a->m_arrTables, "ROWS"), nullptr);
    // Counted, not just found, so that a warning repeated for the same table and case fails too.
    int warned = 0;
    for (const RunLogLine& line : lines->GetLines())
        if (line.text.Find("TABLE ROWS does not exist in the model") >= 0)
        {
            ++warned;
            EXPECT_GE(line.text.Find("The updates are applied as the table's only rows for CASE 99"), 0)
                << line.text.GetString();
        }
    EXPECT_EQ(warned, 1);
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
}

// The matrix generator's own case list stands for the CASE table of a
// nonlinear run through the solve server, unless the run reads a remote case
// list (CaseRemoteXml names it) or an analysis runs.
TEST(CaseAssembly, TheMatrixGeneratorsCaseListStandsUnlessARemoteOneIsNamed)
{
    // Shows the input: CaseRemoteXml
    CQuorModelFile model;
    // With both settings on, the external list is in force; each check below adds one condition
    // that must override it.
    model.m_settings.m_UseVenkMGOn.SetValue(1);
    model.m_settings.m_UseQlavOn.SetValue(1);
    CCaseState state;
    state.m_pModel = &model;
    EXPECT_TRUE(HasExternalCaseList(state));
    model.m_settings.m_CaseRemoteXml.SetValue("Cases.xml");
    EXPECT_FALSE(HasExternalCaseList(state));
    model.m_settings.m_CaseRemoteXml.SetValue("");
    state.m_nAnalysisMode = 1;
    EXPECT_FALSE(HasExternalCaseList(state));
}
