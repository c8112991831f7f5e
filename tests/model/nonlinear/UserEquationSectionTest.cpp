/*
 * Checks user equations, groups, variables and parameters in their two stored forms, XML and
 * versioned binary records, along with the suppression, bound and label rules that depend on them.
 * Reading a section fills two lists, one with the tree of groups and equations and one with the
 * variables, and the equations then point into the variable list. WriteBack turns both lists into
 * text again, which lets a test compare a whole document. The binary tests use one callback for
 * writing and reading, so that both directions see the same version.
 */
#include "model/nonlinear/UserEquationSection.h"

#include "NonlinearTestSupport.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"

#include <memory>

namespace
{
// Both lists live and die together because equations in nodes point to objects in variables.
struct Lists
{
    CUserEquationNodeArray nodes;
    CUserEquationVariableArray variables;
};

std::string WriteBack(const Lists& lists)
{
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    WriteUserEquationSection(root, lists.nodes, lists.variables);
    return doc.SaveToString();
}

// The line breaks around the section match what WriteBack produces, so the result can serve as
// expected text as well as input.
std::string Document(const std::string& section)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n" + section + "</QuorConfiguration>\n";
}
} // namespace

TEST(UserEquationSection, HandWrittenSectionReadsAndWritesBackIdentically)
{
    const std::string text = ReadFixture("UserEquationSection.xml");
    CXmlDocument doc;
    Lists lists;
    ReadUserEquationSection(LoadSection(doc, text, "UserEquationSection"), lists.nodes, lists.variables, TRUE);

    ASSERT_EQ(lists.variables.GetSize(), 2);
    ASSERT_EQ(lists.nodes.GetSize(), 4);
    // Compared before anything else is done to the lists, and byte for byte.
    EXPECT_EQ(WriteBack(lists), text);

    // The tree as the file describes it.
    auto* eq1 = dynamic_cast<CUserDefinedEquation*>(lists.nodes.FindByName("EQ1"));
    auto* reactor = dynamic_cast<CUserEquationGroup*>(lists.nodes.FindByName("Reactor"));
    auto* plant = dynamic_cast<CUserEquationGroup*>(lists.nodes.FindByName("Plant"));
    // A missing name or a node of the wrong kind gives null, so the test stops before the pointers
    // are used.
    ASSERT_TRUE(eq1 && reactor && plant);
    EXPECT_EQ(eq1->GetParent(), reactor);
    EXPECT_EQ(reactor->GetParent(), plant);
    ASSERT_EQ(eq1->m_variables.GetSize(), 2);
    // The equation holds the very object from the variable list, not a copy with the same name.
    EXPECT_EQ(eq1->m_variables[0], lists.variables.FindByName("FEED"));
    EXPECT_EQ(eq1->GetDisplayText(), CString("EQ1 : FEED*2 + TEMP/10 <= 1500"));
    EXPECT_EQ(lists.variables.FindByName("FEED")->m_periodicMin.GetSize(), 2);
    // Suppression is inherited from a suppressed group, however deep.
    EXPECT_TRUE(eq1->IsSuppressed(true));
    // With false only the node's own flag counts.
    EXPECT_FALSE(eq1->IsSuppressed(false));
    // Plant is not suppressed and EQ1 has no flag of its own, so what EQ1 inherits comes from
    // Reactor, the group between them.
    EXPECT_FALSE(plant->IsSuppressed(true));
}

TEST(UserEquationSection, EmptyTreeStillWritesTheSection)
{
    Lists lists;
    // An empty tree still leaves its element in the document, closed in itself.
    EXPECT_EQ(WriteBack(lists), Document("  <UserEquationSection />\n"));
}

TEST(UserEquationSection, ReadingRulesForVariablesAndParents)
{
    // Equations before (and without) their variables, a duplicate variable,
    // a parent naming nothing, an equation as parent, and two groups naming
    // each other as parent.
    const std::string text = Document(R"(  <UserEquationSection>
    <UserEquations>
      <UserEquation><Row>E1</Row><ParentGroup>Nowhere</ParentGroup><EquationType></EquationType><Equation>A+B</Equation><EquationVariable>A</EquationVariable><EquationVariable>B</EquationVariable></UserEquation>
      <UserEquation><Row>E2</Row><ParentGroup>E1</ParentGroup><Equation>A</Equation></UserEquation>
      <EquationGroup><Name>G1</Name><ParentGroup>G2</ParentGroup></EquationGroup>
      <EquationGroup><Name>G2</Name><ParentGroup>G1</ParentGroup></EquationGroup>
      <Unknown><Row>X</Row></Unknown>
    </UserEquations>
    <UserEquationVariables>
      <UserEquationVariable><Name>A</Name><Description>first</Description></UserEquationVariable>
      <UserEquationVariable><Name>A</Name><Description>second</Description></UserEquationVariable>
    </UserEquationVariables>
  </UserEquationSection>
)");
    CXmlDocument doc;
    Lists lists;
    ReadUserEquationSection(LoadSection(doc, text, "UserEquationSection"), lists.nodes, lists.variables, TRUE);

    // The second A is dropped, and the first keeps its description.
    ASSERT_EQ(lists.variables.GetSize(), 1);
    EXPECT_EQ(lists.variables[0]->m_strDescription, CString("first"));
    EXPECT_EQ(lists.variables[0]->m_strQuorName, CString("A")); // empty QuorName takes Name

    // E1, E2, G1 and G2; the element of unknown kind adds no node.
    ASSERT_EQ(lists.nodes.GetSize(), 4);
    auto* e1 = dynamic_cast<CUserDefinedEquation*>(lists.nodes.FindByName("E1"));
    ASSERT_TRUE(e1);
    // An empty EquationType is read as Free.
    EXPECT_EQ(e1->m_strEquationType, CString("Free"));
    // A parent name that matches no node leaves the equation at the top of the tree.
    EXPECT_EQ(e1->GetParent(), nullptr);
    EXPECT_EQ(e1->m_variables.GetSize(), 0); // variables were read after the equations
    // E1 exists but is an equation, and only a group can be a parent.
    EXPECT_EQ(lists.nodes.FindByName("E2")->GetParent(), nullptr);
    // One of the two groups gets the other as parent; the loop is refused.
    IUserEquationGroup* g1 = lists.nodes.FindByName("G1");
    IUserEquationGroup* g2 = lists.nodes.FindByName("G2");
    // True only when exactly one of the two has no parent, whichever it is. Both null would mean
    // that a valid parent was lost, both set that the loop was accepted.
    EXPECT_TRUE((g1->GetParent() == nullptr) != (g2->GetParent() == nullptr));
    EXPECT_FALSE(g1->IsSuppressed(true)); // terminates

    // Names that bound nothing are still written back.
    std::string written = WriteBack(lists);
    // The names from the file are kept apart from the bound variables, so a load and save does not
    // lose them even when m_variables is empty.
    EXPECT_NE(written.find("<EquationVariable>A</EquationVariable>"), std::string::npos);
    EXPECT_NE(written.find("<EquationVariable>B</EquationVariable>"), std::string::npos);
}

TEST(UserEquationSection, OverlongEquationIsSuppressedWithNotice)
{
    struct Case
    {
        int nNameLength;
        int nFormulaLength;
        BOOL bUnattended;
        bool bSuppressed;
        size_t nNotices;
    };
    // Name length + formula length + 8 has to stay below 500. 300 + 200 + 8 = 508 is too long, and
    // 291 and 292 sit on either side of the limit.
    const Case cases[] = {
        {300, 200, FALSE, true, 1},  {300, 200, TRUE, true, 0},
        {100, 200, FALSE, false, 0}, {291, 200, FALSE, false, 0}, // 291 + 200 + 8 = 499
        {292, 200, FALSE, true, 1},                               // 500
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that the notice count starts at zero.
        CapturedMessages captured;
        const std::string name(c.nNameLength, 'N');
        const std::string formula(c.nFormulaLength, 'X');
        const std::string text =
            Document("<UserEquationSection><UserEquations><UserEquation><Row>" + name + "</Row><Equation>" + formula +
                     "</Equation></UserEquation></UserEquations></UserEquationSection>");
        CXmlDocument doc;
        Lists lists;
        ReadUserEquationSection(LoadSection(doc, text, "UserEquationSection"), lists.nodes, lists.variables,
                                c.bUnattended);
        ASSERT_EQ(lists.nodes.GetSize(), 1);
        // Unattended loading suppresses the equation as well; it differs only in showing no
        // notice.
        EXPECT_EQ(lists.nodes[0]->IsSuppressed(false), c.bSuppressed) << c.nNameLength;
        ASSERT_EQ(captured.Messages().size(), c.nNotices) << c.nNameLength;
        if (c.nNotices)
        {
            // The notice carries the name in full, even at 300 characters.
            EXPECT_EQ(captured.Text(0), CString(("The expression for user-defined equation " + name +
                                                 " has too many characters and will be suppressed.")
                                                    .c_str()));
        }
    }
}

TEST(UserEquationSection, SuppressingAGroupReachesEveryMember)
{
    auto outer = std::make_unique<CUserEquationGroup>("Outer");
    auto inner = std::make_unique<CUserEquationGroup>("Inner");
    auto equation = std::make_unique<CUserDefinedEquation>("E");
    // The tree is linked by hand in both directions, child to parent and parent to child.
    inner->SetParent(outer.get());
    outer->AddChild(inner.get());
    equation->SetParent(inner.get());
    inner->AddChild(equation.get());

    outer->SetSuppressed(true, false);
    // Without the second argument only Outer's own flag is set, and the equation is suppressed
    // just by inheritance.
    EXPECT_FALSE(equation->IsSuppressed(false));
    EXPECT_TRUE(equation->IsSuppressed(true));
    outer->SetSuppressed(true, true);
    EXPECT_TRUE(inner->IsSuppressed(false));
    // With the second argument true the flag is written into the members themselves, down through
    // the inner group.
    EXPECT_TRUE(equation->IsSuppressed(false));
}

TEST(UserEquationVariable, IsAtBound)
{
    struct Case
    {
        double dValue, dInitial, dMin, dMax;
        bool bAtBound;
    };
    // 1e30 as value means unset, and then the initial value is tested: 5 against a minimum of 5 is
    // at the bound. A value of 10 is tested itself and meets the maximum. 1000.0005 is off by
    // 0.0005, or 5e-7 of the bound 1000, which is still close enough.
    const Case cases[] = {
        {1e30, 5, 5, 10, true},
        {1e30, 0, 5, 10, false}, // a zero value is never at a bound
        {10, 5, 5, 10, true},    // the value wins over the initial value
        {7, 5, 5, 10, false},
        {5, 5, 5, 5, false},              // fixed variables are not at a bound
        {1000.0005, 1e30, 0, 1000, true}, // relative tolerance of the bound
        {1e30, 3, 1e30, 1e30, false},
    };
    for (const Case& c : cases)
    {
        CUserDefinedEquationVariable variable("V");
        variable.m_dValue = c.dValue;
        variable.m_dInitial = c.dInitial;
        variable.m_dMin = c.dMin;
        variable.m_dMax = c.dMax;
        EXPECT_EQ(variable.IsAtBound(), c.bAtBound) << c.dValue << " " << c.dInitial << " " << c.dMin << " " << c.dMax;
    }
}

TEST(UserDefinedParameter, XmlCarriesTypeAndValue)
{
    CUserDefinedParameter parameter("P");
    EXPECT_TRUE(parameter.m_bDisplayFlag);
    parameter.m_nParameterType = CUserDefinedParameter::TypeStringList;
    parameter.m_stringListValue.Add("a");
    parameter.m_stringListValue.Add("b c");

    CXmlDocument doc;
    CXmlElement root = doc.Create("Block");
    // Adds a UserDefinedParameter element below the given one, which is why the read below asks
    // for that child.
    parameter.WriteXml(root);
    CUserDefinedParameter copy;
    copy.ReadXml(root.GetChild("UserDefinedParameter"));
    EXPECT_EQ(copy.m_strName, CString("P"));
    EXPECT_EQ(copy.m_nParameterType, CUserDefinedParameter::TypeStringList);
    ASSERT_EQ(copy.m_stringListValue.GetSize(), 2);
    // A blank inside an entry does not split it.
    EXPECT_EQ(copy.m_stringListValue[1], CString("b c"));

    // A value before its type is not taken; an unknown type gives none.
    CXmlDocument doc2;
    // Elements are taken in document order. The 7 comes while the type is still unset, so m_nValue
    // stays 0, and the list value comes when the type is integer, so the list stays empty.
    ASSERT_TRUE(doc2.LoadFromString("<UserDefinedParameter><Name>Q</Name><ParameterValue>7</ParameterValue>"
                                    "<ParameterType>integer</ParameterType><ParameterListValue>x</ParameterListValue>"
                                    "</UserDefinedParameter>"));
    CUserDefinedParameter late;
    late.ReadXml(doc2.GetRoot());
    EXPECT_EQ(late.m_nParameterType, CUserDefinedParameter::TypeInteger);
    EXPECT_EQ(late.m_nValue, 0);
    EXPECT_EQ(late.m_stringListValue.GetSize(), 0);
}

namespace
{
// Writes the object's record with the version and reads it into a fresh one.
template <class T, class Fn>
void ArchiveRoundTrip(T& source, T& target, Fn archive)
{
    // The inner block ends the storing archive before a second archive is opened on the same file.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // One callback does both directions, so the version it passes is the same for writing and
        // reading.
        archive(source, ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    archive(target, ar);
    // A loading archive reads ahead into its buffer, so the file position alone proves little.
    // Only an empty buffer together with the position at the end shows that every byte was used.
    EXPECT_TRUE(ar.IsBufferEmpty() && file.GetPosition() == file.GetLength()) << "record not read to its end";
}
} // namespace

TEST(UserEquationVariable, BinaryRecordFollowsTheVersion)
{
    CUserDefinedEquationVariable source("R.BLK.OUT");
    // An empty internal name takes the variable's name on the way, as the checks below expect.
    source.m_strQuorName.Empty();
    source.m_strDescription = "kept";
    source.m_dMin = -2.5;
    source.m_periodicMax.Add(7.0);
    source.m_bBlockControlVar = true;
    source.m_nSwitchState = CUserDefinedEquationVariable::SwitchSwitchable;

    struct Case
    {
        int nMajor, nMinor;
        int nSwitchState;
    };
    // The switch state is part of the record from 16.26 on. 17.0 has it too although its minor
    // number is below 26, so the major number has to be compared first. At 16.25 the target keeps
    // SwitchUnset.
    const Case cases[] = {{16, 26, CUserDefinedEquationVariable::SwitchSwitchable},
                          {17, 0, CUserDefinedEquationVariable::SwitchSwitchable},
                          {16, 25, CUserDefinedEquationVariable::SwitchUnset}};
    for (const Case& c : cases)
    {
        CUserDefinedEquationVariable target;
        ArchiveRoundTrip(source, target,
                         [&](CUserDefinedEquationVariable& v, CArchive& ar)
                         { v.ArchiveData(ar, c.nMajor, c.nMinor, ar.IsLoading() ? CString("B7") : CString()); });
        // On loading, the block name B7 takes the place of the middle part and the dots go:
        // R.BLK.OUT becomes RB7OUT.
        EXPECT_EQ(target.m_strName, CString("RB7OUT"));
        EXPECT_EQ(target.m_strQuorName, CString("RB7OUT"));
        EXPECT_EQ(target.m_strDescription, CString("kept"));
        EXPECT_EQ(target.m_dMin, -2.5);
        ASSERT_EQ(target.m_periodicMax.GetSize(), 1);
        EXPECT_TRUE(target.m_bBlockControlVar);
        EXPECT_EQ(target.m_nSwitchState, c.nSwitchState) << c.nMajor << "." << c.nMinor;
    }
}

TEST(UserDefinedParameter, BinaryRecordCarriesTheValueFrom17_5)
{
    CUserDefinedParameter source("P");
    source.m_nParameterType = CUserDefinedParameter::TypeDouble;
    source.m_dParameterValue = 0.75;

    CUserDefinedParameter current;
    ArchiveRoundTrip(source, current, [](CUserDefinedParameter& p, CArchive& ar) { p.ArchiveParameter(ar, 17, 5); });
    EXPECT_EQ(current.m_nParameterType, CUserDefinedParameter::TypeDouble);
    EXPECT_EQ(current.m_dParameterValue, 0.75);

    CUserDefinedParameter older;
    // At 17.4 neither type nor value is in the record, so the target keeps the type it was created
    // with.
    ArchiveRoundTrip(source, older, [](CUserDefinedParameter& p, CArchive& ar) { p.ArchiveParameter(ar, 17, 4); });
    EXPECT_EQ(older.m_nParameterType, CUserDefinedParameter::TypeNone);

    CUserDefinedParameter untyped("U"), untypedCopy;
    // A parameter without a type must also be written and read to the exact end of its record,
    // even in a version that carries values.
    ArchiveRoundTrip(untyped, untypedCopy,
                     [](CUserDefinedParameter& p, CArchive& ar) { p.ArchiveParameter(ar, 18, 0); });
    EXPECT_EQ(untypedCopy.m_nParameterType, CUserDefinedParameter::TypeNone);
}

TEST(UserDefinedEquation, TreeLabel)
{
    struct Case
    {
        bool bIsNew;
        const char* type;
        const char* label;
    };
    // The right-hand side is shortened to six significant digits, from 1234.56789 to 1234.57. A
    // Free equation has no relation to show, and one that is not new leaves it out whatever its
    // type.
    const Case cases[] = {
        {true, "EQ", "E1 : A+B = 1234.57"}, {true, "GE", "E1 : A+B >= 1234.57"}, {true, "LE", "E1 : A+B <= 1234.57"},
        {true, "Free", "E1 : A+B"},         {false, "EQ", "E1 : A+B"},
    };
    for (const Case& c : cases)
    {
        CUserDefinedEquation equation("E1");
        equation.SetExpression("A+B");
        equation.m_bIsNew = c.bIsNew;
        equation.m_strEquationType = c.type;
        equation.m_dRHS = 1234.56789;
        EXPECT_EQ(equation.GetDisplayText(), CString(c.label));
    }
}
