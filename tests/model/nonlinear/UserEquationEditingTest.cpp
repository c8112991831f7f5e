// Editing user equations: binding variables to a changed formula, the
// refresh after a bulk import, finite-difference gradients and the texts the
// trees show.
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserEquationSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Gives the names in the order in which the variables are bound, so the tests check order as well
// as content.
std::vector<CString> Names(const CUserDefinedEquation& equation)
{
    std::vector<CString> names;
    for (int i = 0; i < equation.m_variables.GetSize(); ++i)
        names.push_back(equation.m_variables[i]->m_strName);
    return names;
}

// The same for a plain list of names, such as the one an equation keeps beside its bound
// variables.
std::vector<CString> Names(const CStringArray& array)
{
    std::vector<CString> names;
    for (int i = 0; i < array.GetSize(); ++i)
        names.push_back(array[i]);
    return names;
}
} // namespace

TEST(UserEquationEditing, UpdateVariablesFollowsTheFormulaAndKeepsTheModelList)
{
    // Stands for the variable list shared by all equations of a model; UpdateVariables adds the
    // names it lacks.
    CUserEquationVariableArray model;
    CUserDefinedEquation equation("R1");
    int position = 0;
    equation.SetExpression("sqrt(x1) + x2");
    ASSERT_TRUE(equation.UpdateVariables(model, position));
    // -1 means that no error position was found. sqrt is taken as a function and so does not turn
    // up among the names.
    EXPECT_EQ(position, -1);
    EXPECT_EQ(Names(equation), (std::vector<CString>{"x1", "x2"}));
    ASSERT_EQ(model.GetSize(), 2);

    equation.SetExpression("x1 + x3");
    ASSERT_TRUE(equation.UpdateVariables(model, position));
    EXPECT_EQ(Names(equation), (std::vector<CString>{"x1", "x3"}));
    // x2 stays in the model's list, which is kept in name order.
    ASSERT_EQ(model.GetSize(), 3);
    // x2 keeps its place between x1 and x3 although no formula uses it any more.
    EXPECT_STREQ(model[1]->m_strName, "x2");
    EXPECT_NE(model.FindByName("x3"), nullptr);

    // A formula that does not compile changes nothing and gives the position.
    equation.SetExpression("x1 + * x4");
    EXPECT_FALSE(equation.UpdateVariables(model, position));
    // The position points into the formula text. Neither the bound variables nor the model list
    // change, so x4 is not added.
    EXPECT_GE(position, 0);
    EXPECT_EQ(Names(equation), (std::vector<CString>{"x1", "x3"}));
    EXPECT_EQ(model.GetSize(), 3);

    // Capital Sqrt is a variable, not the function.
    equation.SetExpression("Sqrt * x1");
    ASSERT_TRUE(equation.UpdateVariables(model, position));
    // x1 was bound before and comes first, although Sqrt stands first in the formula.
    EXPECT_EQ(Names(equation), (std::vector<CString>{"x1", "Sqrt"}));
}

TEST(UserEquationEditing, RebindSortsEverythingAndSparesAnEquationThatDoesNotCompile)
{
    CQuorModelFile model;
    model.FindOrAddUserEquation("b", "", "zeta + alpha", "Free", "", false, true, false, 0);
    // "b" and "B" are two different equations, so names are told apart by case. This one cannot
    // compile because of the "+*".
    CUserDefinedEquation* bad = model.FindOrAddUserEquation("B", "", "p +* q", "Free", "", false, true, false, 0);
    // A name from before, which must still be there when the rebind has failed for this equation.
    bad->m_variableNames.Add("old");
    model.FindOrAddUserEquationGroup("a");
    model.RebindUserEquationVariables();

    // Upper case sorts before lower case.
    ASSERT_EQ(model.m_userEquations.GetSize(), 3);
    // In character codes B is 66, a is 97 and b is 98, which gives the order B, a, b. The group is
    // sorted in among the equations.
    EXPECT_STREQ(model.m_userEquations[0]->GetName(), "B");
    EXPECT_STREQ(model.m_userEquations[1]->GetName(), "a");
    auto* good = dynamic_cast<CUserDefinedEquation*>(model.m_userEquations.FindByName("b"));
    ASSERT_NE(good, nullptr);
    // The names come out sorted, although zeta stands first in the formula.
    EXPECT_EQ(Names(good->m_variableNames), (std::vector<CString>{"alpha", "zeta"}));
    EXPECT_EQ(Names(bad->m_variableNames), (std::vector<CString>{"old"}));
    // Only alpha and zeta; p and q of the formula that does not compile are not added.
    EXPECT_EQ(model.m_userEquationVariables.GetSize(), 2);

    CQuorModelFile empty;
    empty.RebindUserEquationVariables();
    EXPECT_EQ(empty.m_userEquations.GetSize(), 0);
}

TEST(UserEquationEditing, GradientStepsForwardBackwardOrNotAtAll)
{
    struct Case
    {
        const char* what;
        double x, min, max;
        double expected; // d(x*x)/dx by the one-sided difference the step gives
    };
    // The expected values follow from a step h = 1e-6*(1+|x|). Forward, x*x gives 2x+h: 1e-6 at 0,
    // and -4000+0.002001 at -2000, where h is 0.002001. Backward it gives 2x-h, which is 2-2e-6 at
    // 1.
    const Case cases[] = {
        {"no upper bound: forward", 0.0, 0.0, 1e30, 1e-6},
        {"at the upper bound: backward", 1.0, 0.0, 1.0, 2.0 - 2e-6},
        {"fixed: no step", 1.0, 1.0, 1.0, 0.0},
        {"negative: forward with a larger step", -2000.0, -1e30, 1e30, -4000.0 + 0.002001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CUserEquationVariableArray model;
        CUserDefinedEquation equation("R");
        equation.SetExpression("x*x");
        int position = 0;
        ASSERT_TRUE(equation.UpdateVariables(model, position));
        // The bounds can be set only now, because UpdateVariables creates the variable. The
        // equation uses this same object, so it sees them.
        model[0]->m_dMin = c.min;
        model[0]->m_dMax = c.max;
        double f = 0, g = 0;
        // A return value of 0 means success. The values and gradients are arrays with one entry
        // for each variable, here just one.
        ASSERT_EQ(equation.EvaluateWithGradient(&c.x, f, &g), 0);
        EXPECT_DOUBLE_EQ(f, c.x * c.x);
        EXPECT_NEAR(g, c.expected, 1e-6 * (std::abs(c.expected) + 1));
    }
    CUserDefinedEquation empty("E");
    double f = 0, g = 0, x = 0;
    // Without a formula the code is 11 and the result is 1e30, the value that stands for empty.
    EXPECT_EQ(empty.EvaluateWithGradient(&x, f, &g), 11);
    EXPECT_EQ(f, 1e30);

    // Where the formula's domain ends beyond x the difference is taken on the
    // other side; where it ends on both, the evaluation fails.
    const double h = 2e-6, one = 1.0;
    struct Edge
    {
        const char* formula;
        int code;
        double gradient;
    };
    // At x = 1 the first formula gives 1. A step forward needs sqrt(-h), so the step goes back,
    // and the slope is 1 - 1/sqrt(h), about -706. The second formula exists only at x = 1 itself,
    // so neither side can be used and the code is 6.
    for (const Edge& e :
         {Edge{"sqrt(1-x)+x", 0, (1.0 - (std::sqrt(h) + 1.0 - h)) / h}, Edge{"sqrt(1-x)+sqrt(x-1)", 6, 0.0}})
    {
        SCOPED_TRACE(e.formula);
        CUserEquationVariableArray model;
        CUserDefinedEquation equation("R");
        equation.SetExpression(e.formula);
        int position = 0;
        ASSERT_TRUE(equation.UpdateVariables(model, position));
        // Wide bounds leave the domain of the formula as the only limit on the step.
        model[0]->m_dMin = -1e30;
        model[0]->m_dMax = 1e30;
        g = 0;
        EXPECT_EQ(equation.EvaluateWithGradient(&one, f, &g), e.code);
        if (e.code == 0)
        {
            EXPECT_NEAR(g, e.gradient, 1e-6 * std::abs(e.gradient));
        }
    }
}

TEST(UserEquationEditing, DisplayTextsOfNodesVariablesAndParameters)
{
    CUserDefinedEquation equation("R1");
    equation.SetExpression("x*y");
    equation.m_strEquationType = "L";
    equation.m_dRHS = 5;
    // The type "L" shows as <=. Relation and right-hand side appear only while the equation counts
    // as new, as the next check shows.
    EXPECT_STREQ(equation.GetDisplayText(), "R1 : x*y <= 5");
    equation.m_bIsNew = false;
    EXPECT_STREQ(equation.GetDisplayText(), "R1 : x*y");
    CUserEquationGroup group("G");
    EXPECT_STREQ(group.GetDisplayText(), "G");
    group.SetDescription("reactor");
    EXPECT_STREQ(UserEquationNodeLabel(group), "G -- reactor");

    struct VariableCase
    {
        const char* what;
        double min, max, value, initial;
        const char* label;
    };
    // A bound of 1e30 or -1e30 shows as infinite, and a value of 1e30 is left out. The mark ***
    // follows a value outside its bounds: 10.1 gets it against 10, but 10.0000001 is within the
    // tolerance and prints as 10. The first part of the dotted name is dropped.
    const VariableCase cases[] = {
        {"bounded with a value", 0, 10, 4, 1e30, "B.C [0, 10] (4)"},
        {"no upper bound", 1, 1e30, 2, 1e30, "B.C [1, +inf] (2)"},
        {"no bounds", -1e30, 1e30, 1e30, 1e30, "B.C [-inf, +inf]"},
        {"no lower bound", -1e30, 3, 1e30, 1e30, "B.C [-inf, 3]"},
        {"just outside", 0, 10, 10.1, 1e30, "B.C [0, 10] (10.1) ***"},
        {"within the tolerance", 0, 10, 10.0000001, 1e30, "B.C [0, 10] (10)"},
        {"unset value outside its bounds shows no mark", 1, 10, 1e30, 1e30, "B.C [1, 10]"},
    };
    for (const VariableCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CUserDefinedEquationVariable variable("A.B.C");
        variable.m_dMin = c.min;
        variable.m_dMax = c.max;
        variable.m_dValue = c.value;
        variable.m_dInitial = c.initial;
        EXPECT_STREQ(variable.GetDisplayText(), c.label);
    }
    CUserDefinedEquationVariable unset("A.B.C");
    unset.m_dMin = 1;
    unset.m_dMax = 10;
    // The function itself does count an unset value as outside; the display text leaves out the
    // mark, as in the last case above.
    EXPECT_TRUE(CUserDefinedEquationVariable::IsVariableOutsideBounds(unset)) << "1e30 lies above 10";

    CUserDefinedEquationVariable dotted("A.B.C");
    EXPECT_STREQ(dotted.GetShortName(), "B.C");
    // With a prefix given, that part of the path goes too.
    EXPECT_STREQ(dotted.GetShortName("B"), "C");
    CStringArray parts;
    dotted.SplitObjectPath(parts);
    // Only the parts between the first and the last are kept, so "A.B.C" leaves just B.
    EXPECT_EQ(Names(parts), (std::vector<CString>{"B"}));
    dotted.m_strQuorName = "FEED";
    dotted.SetDisplayInternalName(true);
    dotted.m_dMax = 5;
    // The lower bound was never set and shows its default of 0.
    EXPECT_STREQ(dotted.GetDisplayText(), "B.C : FEED [0, 5]");

    CUserDefinedParameter parameter("P");
    parameter.m_nParameterType = CUserDefinedParameter::TypeDouble;
    parameter.m_dParameterValue = 1e30;
    // The display text writes 1e30 as inf, while the value text keeps the number.
    EXPECT_STREQ(parameter.GetDisplayText(), "P (inf)");
    EXPECT_STREQ(parameter.GetValueText(), "1e+30");
    parameter.m_nParameterType = CUserDefinedParameter::TypeStringList;
    parameter.m_stringListValue.Add("a");
    parameter.m_stringListValue.Add("b");
    EXPECT_STREQ(parameter.GetValueText(), "a,b");
    // A string list has a value text but an empty display text.
    EXPECT_STREQ(parameter.GetDisplayText(), "");
    parameter.m_nParameterType = CUserDefinedParameter::TypeBool;
    EXPECT_STREQ(parameter.GetDisplayText(), "P (false)");
}
