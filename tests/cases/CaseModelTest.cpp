/*
 * Exercises the in-memory case types on hand-built data, with no sheet reader involved: text
 * cutting, case lookup, period codes, bound partners, submodel moves, the printed grid and the
 * regeneration rules. The tests share no state. Most of them build a case or table, hang values on
 * its arrays, call one operation and then inspect the same arrays, since the operations work in
 * place. The table-driven tests build a fresh object for each row, so one row cannot influence the
 * next. Throughout, 1e30 plays the part of "no number".
 */
#include "cases/AssembledCase.h"
#include "cases/CaseStrings.h"
#include "cases/RawCase.h"
#include "platform/afx/Exception.h"

#include <gtest/gtest.h>

namespace
{
// The table takes its case number from the case. The array stores the pointer itself, so the
// caller can go on filling the returned table.
CCaseTable* AddTable(CRawCase& c, const char* name)
{
    auto* t = new CCaseTable(name, c.m_nCase);
    c.m_arrTables.Add(t);
    return t;
}
void AddValue(CCaseTable* t, const char* row, const char* col, double v)
{
    t->m_arrValues.Add(new CCaseValue(row, col, v, nullptr, 0));
}
} // namespace

TEST(CaseModel, TextsAreCutByTable)
{
    // Has 25 letters, so both limits show: without a table name the text is cut to 20 (ends in T),
    // with DORF to 24 (ends in X). The BUY line checks that a text of exactly 20 stays whole.
    const CString s25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    EXPECT_EQ(CCaseText("R", s25, 0).m_strText, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(CCaseText("R", s25, 0, "DORF").m_strText, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(CCaseText("R", s25.Left(20), 0, "BUY").m_strText, s25.Left(20));
}

TEST(CaseModel, LookupsCompareCaseNumberThenModelCaseSensitively)
{
    CRawCaseArray cases;
    // The key carries just a case number and a model, the two parts that are compared. An empty
    // array must yield null, not fail.
    CRawCase key(1, "A");
    EXPECT_EQ(cases.Find(&key), nullptr);
    EXPECT_EQ(cases.BinarySearch(&key), nullptr);
    // Added out of order on purpose: BinarySearch relies on the Sort below having used the same
    // comparison. The lower-case "a" of case 2 is what the later search for model "A" must not
    // match.
    cases.Add(new CRawCase(2, "a", "x"));
    cases.Add(new CRawCase(1, "B", "y"));
    cases.Add(new CRawCase(1, "A", "z"));
    cases.Sort(cases.m_pfnCompare);
    EXPECT_EQ(cases[0]->m_strModel, "A");
    EXPECT_EQ(cases[1]->m_strModel, "B");
    EXPECT_EQ(cases.BinarySearch(&key)->m_strName, "z");
    CRawCase other(2, "A");
    EXPECT_EQ(cases.BinarySearch(&other), nullptr);

    CAssembledCaseArray assembled;
    assembled.Add(new CAssembledCase(1, 1, "M", "one"));
    assembled.Add(new CAssembledCase(2, 2, "M", "two"));
    // Returns the number removed, so a repeat for the same case and model gives 0.
    EXPECT_EQ(RemoveAssembledCase(assembled, 2, "M"), 1);
    EXPECT_EQ(RemoveAssembledCase(assembled, 2, "M"), 0);
    EXPECT_EQ(assembled.GetSize(), 1);
    // MFC exceptions are thrown as pointers, hence the pointer type. One element is left here, so
    // index 5 is out of range.
    EXPECT_THROW(assembled.DeleteAt(5), CInvalidArgException*);
}

TEST(CaseModel, NumberedConstructorsSetTheDefaults)
{
    CRawCase r(7, "M", "name");
    EXPECT_EQ(r.m_nModifies, -1);
    EXPECT_EQ(r.m_nLoadSol, -1);
    EXPECT_EQ(r.m_chPeriod, ' ');
    EXPECT_EQ(r.GetCaseNumberText(), "7");
    // The first number is the case's own, the second its source case.
    CAssembledCase a(3, 5, "M", FormatCaseString(IDS_CASE_EMPTY_CASE));
    EXPECT_TRUE(a.IsEmptyCase());
    EXPECT_EQ(a.m_nSourceCase, 5);
    CCaseSetting text("S", "abc", 1e30, nullptr);
    EXPECT_EQ(text.m_dValue, 1e30);
}

TEST(CaseModel, PeriodCodeGoesToThePeriodDependentKeys)
{
    // Per row, the code goes to the row name, to the column name or to neither. In PDIST the
    // three-letter row ABC becomes ABCb while ABCD stays; in ROWS a seven-letter row name takes
    // the code, otherwise the seven-letter column does.
    struct Row
    {
        const char* table;
        const char* row;
        const char* col;
        const char* wantRow;
        const char* wantCol;
    } rows[] = {
        {"BUY", "ANS", "COST", "ANS", "COSTb"},
        {"BUY", "ANS", "PRICE", "ANS", "PRICE"},
        {"SELL", "LPG", "PRICE", "LPG", "PRICEb"},
        {"PINV", "X", "HCOST", "X", "HCOSTb"},
        {"BLNSPEC", "TYPE", "PG", "TYPE", "PG"},
        {"BLNSPEC", "SPG", "PG", "SPGb", "PG"},
        {"PDIST", "ABC", "X", "ABCb", "X"},
        {"PDIST", "ABCD", "X", "ABCD", "X"},
        {"ROWS", "ABCDEFG", "MIN", "ABCDEFGb", "MIN"},
        {"ROWS", "ABC", "ABCDEFG", "ABC", "ABCDEFGb"},
        {"CAPS", "CRU", "MAX", "CRU", "MAXb"},
    };
    for (const Row& t : rows)
    {
        CRawCase c(1, "M", "");
        c.m_chPeriod = 'b';
        AddValue(AddTable(c, t.table), t.row, t.col, 1);
        c.ApplyPeriodCode();
        const CCaseValue* v = c.m_arrTables[0]->m_arrValues[0];
        EXPECT_EQ(v->m_strRow, t.wantRow) << t.table << " " << t.row;
        EXPECT_EQ(v->m_strColumn, t.wantCol) << t.table << " " << t.col;
    }
}

TEST(CaseModel, BoundPartnersAreAddedOnceOutsideRows)
{
    // Y shows that a one-character suffix is carried over (MINX gives MAXX), Z that the longer
    // name MINIMUM gets no partner. BOUNDS starts with five values and gains X/MAX and Y/MAXX,
    // which makes the seven checked below.
    CRawCase c(1, "M", "");
    CCaseTable* b = AddTable(c, "BOUNDS");
    AddValue(b, "X", "MIN", 5);
    AddValue(b, "Y", "MINX", 5);
    AddValue(b, "Z", "MINIMUM", 5);
    AddValue(b, "W", "MAX", 5);
    AddValue(b, "W", "MIN", 1);
    AddValue(AddTable(c, "ROWS"), "R", "MIN", 1);
    c.AddBoundPartners();
    ASSERT_NE(b->FindValue("X", "MAX"), nullptr);
    EXPECT_EQ(b->FindValue("X", "MAX")->m_dValue, 1e30);
    EXPECT_EQ(b->FindValue("X", "MAX")->m_nOrder, -1);
    EXPECT_NE(b->FindValue("Y", "MAXX"), nullptr);
    EXPECT_EQ(b->FindValue("Z", "MAXIMUM"), nullptr);
    EXPECT_EQ(b->FindValue("W", "MIN")->m_dValue, 1); // existing partner kept
    EXPECT_EQ(b->m_arrValues.GetSize(), 7);
    EXPECT_EQ(c.m_arrTables[1]->m_arrValues.GetSize(), 1);
}

TEST(CaseModel, SubmodelEntriesMoveToRows)
{
    CStringArray submodels;
    submodels.Add("SCRU");
    CRawCase c(4, "M", "");
    CCaseTable* s = AddTable(c, "SCRU");
    AddValue(s, "ABCDEFG", "CAP1", 3);
    AddValue(s, "OBJFN", "CAP2", 4);
    AddValue(s, "X", "DUMMY", 1e30);
    AddValue(s, "X", "LONGER", 1);
    CString msg;
    EXPECT_TRUE(c.MoveSubmodelEntriesToRows(submodels, msg));
    // The case had no ROWS table before, so the move has to create it. Columns are named table
    // plus column, SCRU + CAP1. The row ABCDEFG takes the column's last character, and OBJFN takes
    // it padded to three digits, 002.
    CCaseTable* rows = FindCaseTable(c.m_arrTables, "ROWS");
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows->FindValue("ABCDEFG1", "SCRUCAP1"), nullptr);
    EXPECT_NE(rows->FindValue("OBJFN002", "SCRUCAP2"), nullptr);
    EXPECT_EQ(s->m_arrValues.GetSize(), 2); // DUMMY and the non-4-character column stay

    // A second entry landing on the same ROWS cell is a conflict: FALSE, rest unmoved.
    CRawCase d(5, "M", "");
    CCaseTable* s2 = AddTable(d, "SCRU");
    AddValue(s2, "R", "CAP1", 1);
    AddValue(AddTable(d, "ROWS"), "R", "SCRUCAP1", 2);
    EXPECT_FALSE(d.MoveSubmodelEntriesToRows(submodels, msg));
    EXPECT_EQ(s2->m_arrValues.GetSize(), 1);
}

TEST(CaseModel, FormatCaseTextGrid)
{
    CCaseTable t("BUY", 1);
    t.m_arrValues.Add(new CCaseValue("ANS", "MAX", 100, nullptr, 0));
    t.m_arrValues.Add(new CCaseValue("ANS", "MIN", 1e30, nullptr, 0));
    t.m_arrValues.Add(new CCaseValue("BRT", "MIN", 2.5, nullptr, 0));
    t.FormatCaseText(CStringArray());
    ASSERT_EQ(t.m_arrLines.GetSize(), 3);
    EXPECT_EQ(t.m_arrLines[0], "     Tag       MAX       MIN");
    // The 1e30 under MIN prints as ten blanks, just like the value BRT lacks under MAX below.
    EXPECT_EQ(t.m_arrLines[1], "     ANS        100          ");
    EXPECT_EQ(t.m_arrLines[2], "     BRT                  2.5");
    t.m_arrTexts.Add(new CCaseText("ANS", "Alaska", 0));
    // Formatting again replaces the earlier lines. One text is enough to add the TEXT field, 21
    // wide in heading and row alike (TEXT + 17 blanks, Alaska + 15).
    t.FormatCaseText(CStringArray());
    EXPECT_EQ(t.m_arrLines[0], CString("     Tag TEXT") + CString(' ', 17) + "       MAX       MIN");
    EXPECT_EQ(t.m_arrLines[1], CString("     ANS Alaska") + CString(' ', 15) + "       100          ");
}

TEST(CaseModel, TableRegenerationRules)
{
    // Names decide the outcome: VPRICE in SELL regenerates but VPRICE2 does not, and in CAPS the
    // row CRUDE does but CRU does not.
    struct Row
    {
        const char* table;
        const char* row;
        const char* col;
        BOOL global;
        BOOL want;
        const char* reason;
    } rows[] = {
        {"BUY", "ANS", "DUMMY", FALSE, FALSE, ""},
        {"BUY", "ANS", "PRICE", TRUE, TRUE, "Modifications to column PRICE in table BUY causes generate in case 9"},
        {"SELL", "LPG", "VPRICE", FALSE, TRUE,
         "Modifications to column VPRICE in table SELL causes generate in case 9"},
        {"SELL", "LPG", "PRICE3", FALSE, FALSE, ""},
        {"SELL", "LPG", "VPRICE2", FALSE, FALSE, ""},
        {"SCRU", "X", "CAP1", FALSE, TRUE, "Table SCRU modified in case 9"},
        {"CAPS", "CRUDE", "MAX", FALSE, TRUE, "Table CAPS modified in case 9"},
        {"CAPS", "CRU", "MAX", FALSE, FALSE, ""},
        {"GBLNSPEC", "X", "Y", TRUE, FALSE, ""},
        {"SUPPLY", "X", "MAX", TRUE, TRUE, "Modifications to column MAX in table SUPPLY causes generate in case 9"},
    };
    for (const Row& r : rows)
    {
        CCaseTable t(r.table, 9);
        t.m_arrValues.Add(new CCaseValue(r.row, r.col, 1, nullptr, 0));
        CStringArray reasons;
        EXPECT_EQ(t.CausesRegeneration(9, r.global, FALSE, reasons), r.want) << r.table << " " << r.col;
        if (r.want)
        {
            // ASSERT leaves the test here, so index 0 of an empty array is never read.
            ASSERT_EQ(reasons.GetSize(), 1);
            EXPECT_EQ(reasons[0], r.reason);
        }
    }
    CAssembledCase a(2, 2, "M", "");
    // A note setting alone must not ask for generation; the flag set below must.
    a.m_arrSettings.Add(new CCaseSetting("NOTE01", "x", 1e30, nullptr));
    CStringArray reasons;
    EXPECT_FALSE(a.NeedsGeneration(FALSE, FALSE, reasons));
    a.m_bGenerate = 1;
    EXPECT_TRUE(a.NeedsGeneration(FALSE, FALSE, reasons));
    EXPECT_EQ(reasons[0], "GENERATE keyword in case 2");
}
