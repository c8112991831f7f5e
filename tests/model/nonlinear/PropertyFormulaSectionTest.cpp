/*
 * Feeds small XML documents through ReadFormulas and WriteFormulasSection and checks the formulas,
 * the notices and the text that come out. ReadText goes from text to formula objects and WriteBack
 * from objects to text, so a round trip is one after the other. Whether a range was emptied is
 * kept in a flag outside the formula list, so a test that looks at it clears it before reading.
 * Notices are seen through a CapturedMessages, which has to exist before the read starts. The last
 * test needs no document: it parses formulas directly and checks their inversion and slope.
 */
#include "model/nonlinear/PropertyFormulaSection.h"

#include "NonlinearTestSupport.h"

namespace
{
// Answers the whole document, declaration and root included, so the result can be compared with a
// complete fixture and not just with the section.
std::string WriteBack(const CPropertyFormulaArray& formulas)
{
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    WriteFormulasSection(root, formulas);
    return doc.SaveToString();
}

// The formulas go in as raw XML; a caller whose expression holds < or & has to escape it first.
std::string FormulaDocument(const std::string& formulas)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration><Formulas>" + formulas +
           "</Formulas></QuorConfiguration>";
}

// The document is gone when this returns, so the formulas must not depend on it. By default the
// load counts as attended, which lets notices appear.
void ReadText(const std::string& text, CPropertyFormulaArray& formulas, BOOL bUnattended = FALSE)
{
    CXmlDocument doc;
    ReadFormulas(LoadSection(doc, text, "Formulas"), formulas, bUnattended);
}
} // namespace

TEST(PropertyFormulaSection, HandWrittenSectionReadsAndWritesBackIdentically)
{
    CapturedMessages captured;
    // A range emptied by an earlier test would otherwise still be reported at the end of this one.
    ClearFormulaRangeEmptied();
    const std::string text = ReadFixture("Formulas.xml");
    CPropertyFormulaArray formulas;
    ReadText(text, formulas);

    ASSERT_EQ(formulas.GetSize(), 2);
    // The comparison is byte for byte, so element order, indentation and number format all count.
    EXPECT_EQ(WriteBack(formulas), text);
    EXPECT_TRUE(formulas[0]->m_bDecreasing);
    // The result falls from 99 at the starting end to 0.5 at the ending one, which is what makes
    // this formula a decreasing one.
    EXPECT_EQ(formulas[0]->m_dStartResult, 99.0);
    EXPECT_EQ(formulas[0]->m_dEndResult, 0.5);
    EXPECT_EQ(formulas[1]->m_strComment, CString());
    EXPECT_TRUE(formulas[1]->m_bSuppressed);
    EXPECT_TRUE(captured.Messages().empty());
    EXPECT_FALSE(WasFormulaRangeEmptied());
}

TEST(PropertyFormulaSection, EmptyListWritesNoSection)
{
    CPropertyFormulaArray formulas;
    // With nothing to write the root has no Formulas child at all and closes itself.
    EXPECT_EQ(WriteBack(formulas), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration />\n");
}

TEST(PropertyFormulaSection, DecreasingFormulas)
{
    struct Case
    {
        const char* expression;
        const char* ranges;
        bool bDecreasing;
    };
    // Between 1 and 100, X*2 runs from 2 up to 200 and 100-X from 99 down to 0, so only the second
    // is decreasing.
    const Case cases[] = {
        {"X*2",
         "<StartingRanges><StartingRange>1</StartingRange></StartingRanges>"
         "<EndingRanges><EndingRange>100</EndingRange></EndingRanges>",
         false},
        {"100-X",
         "<StartingRanges><StartingRange>1</StartingRange></StartingRanges>"
         "<EndingRanges><EndingRange>100</EndingRange></EndingRanges>",
         true},
        // Empty range values stand for 1 and 100.
        {"100-X",
         "<StartingRanges><StartingRange>1e+30</StartingRange></StartingRanges>"
         "<EndingRanges><EndingRange>1e+30</EndingRange></EndingRanges>",
         true},
        // Without an ending value the test does not apply.
        {"100-X", "<StartingRanges><StartingRange>1</StartingRange></StartingRanges>", false},
    };
    for (const Case& c : cases)
    {
        CapturedMessages captured;
        CPropertyFormulaArray formulas;
        ReadText(FormulaDocument(std::string("<Formula><PropertyName>P</PropertyName><Expression>") + c.expression +
                                 "</Expression><Ranges>" + c.ranges + "</Ranges></Formula>"),
                 formulas);
        // Stops here when nothing was read, since the next line indexes the first formula.
        ASSERT_EQ(formulas.GetSize(), 1);
        EXPECT_EQ(formulas[0]->m_bDecreasing, c.bDecreasing) << c.expression << " " << c.ranges;
    }
}

TEST(PropertyFormulaSection, RangeThatCannotBeEvaluatedIsEmptied)
{
    struct Case
    {
        const char* expression;
        const char* start;
        const char* end;
        const char* notice;  // empty when none
        const char* written; // the Ranges element written back
    };
    // The notice names the end that fails: sqrt(4) is 2 but sqrt(-1) has no value, so the ending
    // range is blamed, while ln(-2.5) puts it on the starting one. Both ends become 1e+30 even
    // though the other was usable.
    const Case cases[] = {
        {"sqrt(X)", "4", "-1",
         "The ending range -1 is invalid for dependent property X in property calculator P.  Setting both range "
         "values to EMPTY.",
         "<Ranges><StartingRanges><StartingRange>1e+30</StartingRange></StartingRanges><EndingRanges><EndingRange>1e+"
         "30</EndingRange></EndingRanges></Ranges>"},
        {"ln(X)", "-2.5", "10",
         "The starting range -2.5 is invalid for dependent property X in property calculator P.  Setting both range "
         "values to EMPTY.",
         "<Ranges><StartingRanges><StartingRange>1e+30</StartingRange></StartingRanges><EndingRanges><EndingRange>1e+"
         "30</EndingRange></EndingRanges></Ranges>"},
        // Already empty: no notice, no save after loading.
        {"sqrt(X)", "1e+30", "1e+30", "",
         "<Ranges><StartingRanges><StartingRange>1e+30</StartingRange></StartingRanges><EndingRanges><EndingRange>1e+"
         "30</EndingRange></EndingRanges></Ranges>"},
        // Formulas of two properties are not checked.
        {"sqrt(X)+Y", "-1", "-1", "",
         "<Ranges><StartingRanges><StartingRange>-1</StartingRange></StartingRanges><EndingRanges><EndingRange>-1</"
         "EndingRange></EndingRanges></Ranges>"},
    };
    for (const Case& c : cases)
    {
        CapturedMessages captured;
        // Cleared for each case, as the first two set the flag and the last two expect it unset.
        ClearFormulaRangeEmptied();
        CPropertyFormulaArray formulas;
        ReadText(FormulaDocument(std::string("<Formula><PropertyName>P</PropertyName><Expression>") + c.expression +
                                 "</Expression><Ranges><StartingRanges><StartingRange>" + c.start +
                                 "</StartingRange></StartingRanges><EndingRanges><EndingRange>" + c.end +
                                 "</EndingRange></EndingRanges></Ranges></Formula>"),
                 formulas);
        // In an attended load the notice and the flag go together, so one expectation serves for
        // both.
        const bool bNotice = *c.notice != 0;
        ASSERT_EQ(captured.Messages().size(), bNotice ? 1u : 0u) << c.expression << " " << c.start;
        if (bNotice)
        {
            EXPECT_EQ(captured.Text(0), CString(c.notice));
        }
        EXPECT_EQ(WasFormulaRangeEmptied(), bNotice);

        CXmlDocument doc;
        WriteFormulasSection(doc.Create("R"), formulas);
        // Only the Ranges element is compared, which keeps the other elements of the formula out
        // of the expected text.
        const std::string raw = doc.GetRoot().GetChild("Formulas").GetChild("Formula").GetChild("Ranges").GetOuterXml();
        EXPECT_EQ(raw, c.written) << c.expression << " " << c.start;
    }
}

TEST(PropertyFormulaSection, UnattendedLoadEmptiesTheRangeSilently)
{
    CapturedMessages captured;
    ClearFormulaRangeEmptied();
    CPropertyFormulaArray formulas;
    ReadText(FormulaDocument("<Formula><PropertyName>P</PropertyName><Expression>sqrt(X)</Expression><Ranges>"
                             "<StartingRanges><StartingRange>4</StartingRange></StartingRanges><EndingRanges>"
                             "<EndingRange>-1</EndingRange></EndingRanges></Ranges></Formula>"),
             formulas, TRUE);
    // Unattended loading drops the notice alone; the range is still emptied and the flag still
    // set, so a caller can learn of the change afterwards.
    EXPECT_TRUE(captured.Messages().empty());
    EXPECT_TRUE(WasFormulaRangeEmptied());
    EXPECT_EQ(formulas[0]->m_endingValues[0], 1e30);
}

TEST(PropertyFormulaSection, InvertAndSlopeOfOneInputFormulas)
{
    // A formula is parsed before it is inverted or asked for its slope. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    auto make = [](const char* expression)
    {
        auto f = std::make_unique<CPropertyCalculation>();
        f->SetExpression(expression);
        int pos = 0;
        EXPECT_TRUE(f->ParseFormula(pos));
        return f;
    };
    // Increasing and decreasing formulas are inverted alike, whichever end comes first.
    auto square = make("X^2");
    EXPECT_NEAR(square->Invert(0, 10, 49), 7, 1e-9);
    EXPECT_NEAR(square->Invert(10, 0, 49), 7, 1e-9);
    auto falling = make("100-2*X");
    // 100 - 2*35 = 30, with results falling from 100 to 0 across the range.
    EXPECT_NEAR(falling->Invert(0, 50, 30), 35, 1e-9);
    // The starting end itself when it already meets the target.
    EXPECT_EQ(square->Invert(3, 10, 9), 3);
    // A target outside the range gives the end nearest to it after 100 halvings.
    EXPECT_NEAR(square->Invert(0, 10, 400), 10, 1e-9);
    // A failed evaluation (a division by zero at the starting end) answers 1e30.
    auto reciprocal = make("1/X");
    // X = 1 would solve 1/X = 1 and lies inside the range, but the evaluation at 0 comes first and
    // decides the answer.
    EXPECT_EQ(reciprocal->Invert(0, 5, 1), 1e30);
    // The derivative 2*X is 6 at 3.
    EXPECT_NEAR(square->GetSlope(3), 6, 1e-6);
    EXPECT_NEAR(falling->GetSlope(-20), -2, 1e-6);
}
